// What the uninstaller's tests share: installations made from the installed
// programs, the shortcuts and keys an installation leaves on the machine,
// the real program started and its windows found, and the fake timeout.exe.
#pragma once

#include "prefix_state.hpp"
#include "window_search.hpp"

#include <windows.h>
#include <shtypes.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vek::test {

// The programs as `cmake --install` placed them (installation.sh).
std::filesystem::path installed_programs();

// The folder of the user's files that the fixture's Unix links lead to
// (installation.sh), outside the prefix's drive C:.
std::filesystem::path uninstall_outside();

// The folder that the fixture's drive W: maps (installation.sh), by its path
// on drive Z:.
std::filesystem::path drive_w_folder();

// A folder holding copies of some installed programs (by default the
// uninstaller and the console cleaner) and, if asked, files of the user's. A
// folder left from an earlier run is cleared first; what is left of it goes
// when the object goes, and a folder that was there before (a known folder)
// is there again.
class Installation {
public:
    explicit Installation(std::filesystem::path folder,
                          std::vector<std::wstring> programs = {L"vek-uninstall.exe",
                                                                L"vek-cleaner-cli.exe"});
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;
    ~Installation();

    const std::filesystem::path &folder() const { return folder_; }
    std::filesystem::path uninstaller() const { return folder_ / L"vek-uninstall.exe"; }

private:
    std::filesystem::path folder_;
    bool existed_ = false;
    std::vector<std::filesystem::path> made_;
};

// Every file below `folder` by its relative path, with its bytes.
using FolderSnapshot = std::map<std::wstring, std::string>;
FolderSnapshot snapshot(const std::filesystem::path &folder);

// The shell folders as the test prefix resolves them (SHGetFolderPathW and
// SHGetKnownFolderPath).
std::filesystem::path shell_folder(int csidl);
std::wstring known_folder(const KNOWNFOLDERID &id);

// What an installation leaves on the machine: the desktop shortcuts in both
// desktop folders, the Start-menu folders with their three shortcuts (the
// user's one also holds a file of the user's), the uninstall key under
// HKEY_CURRENT_USER and under HKEY_LOCAL_MACHINE, there with a sub-key unless
// asked otherwise. All of it goes when the object goes.
class InstallationTraces {
public:
    enum class MachineKey { with_sub_key, plain };
    explicit InstallationTraces(MachineKey machine_key = MachineKey::with_sub_key);
    InstallationTraces(const InstallationTraces &) = delete;
    InstallationTraces &operator=(const InstallationTraces &) = delete;
    ~InstallationTraces();

    // The shortcut files among those made that still exist.
    std::vector<std::filesystem::path> shortcuts_left() const;
    std::size_t shortcut_count() const { return shortcuts_.size(); }
    std::filesystem::path user_start_menu_folder() const;
    std::filesystem::path users_own_file() const;
    bool machine_key_exists() const;
    bool user_key_exists() const;
    // The machine's key as the uninstaller names it when it stays.
    static std::wstring machine_key_name();

private:
    std::vector<std::filesystem::path> shortcuts_;
};

// The machine's and the user's `Path` values, each holding the folder, saved
// and put back when the object goes.
class PathValues {
public:
    explicit PathValues(const std::filesystem::path &folder);

    // The machine's value before the folder was added, and the user's value
    // without the folder.
    const std::wstring &machine_without_folder() const { return machine_before_; }
    static constexpr const wchar_t *USER_WITHOUT_FOLDER = L"D:\\Tools";

    // The bytes the two values hold now.
    std::optional<RegistryValue> machine() const;
    std::optional<RegistryValue> user() const;
    // The bytes they held right after the folder was added.
    const std::optional<RegistryValue> &machine_at_start() const { return machine_at_start_; }
    const std::optional<RegistryValue> &user_at_start() const { return user_at_start_; }

private:
    SavedRegistryValue saved_machine_, saved_user_;
    std::wstring machine_before_;
    std::optional<RegistryValue> machine_at_start_, user_at_start_;
};

// A value's text and type (its bytes up to the first NUL).
std::wstring value_text(const std::optional<RegistryValue> &value);

// The fake timeout.exe found first by the command interpreter (through PATH
// of this process, which the uninstaller and its interpreter inherit), with
// a log of its command lines.
class FakeTimeout {
public:
    FakeTimeout();
    // The command lines logged so far.
    std::vector<std::wstring> calls() const;

private:
    std::filesystem::path log_;
    EnvironmentOverride path_, log_variable_;
};

// A program started with a command-line text in its own folder (as a double
// click starts it), not waited for; ended if it still runs when the object
// goes. It runs in a job, which the programs it starts join.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path &program, const std::wstring &arguments);
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;
    ~RunningProgram();

    DWORD id() const { return id_; }
    // The exit code, or nullopt when the program still runs after `limit`.
    std::optional<DWORD> wait(std::chrono::milliseconds limit);
    // The file names of the programs it started (and those they started)
    // that still run.
    std::vector<std::wstring> programs_running() const;

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// A message box as another process shows it.
struct MessageBoxView {
    std::wstring title;
    std::wstring text;
    HWND owner = nullptr;
};
MessageBoxView read_message_box(HWND box);

// The text of any window, through WM_GETTEXT.
std::wstring window_text(HWND hwnd);

// Polls `done` until it holds or `limit` has passed.
bool wait_until(const std::function<bool()> &done, std::chrono::milliseconds limit);

} // namespace vek::test

// What the black-box runs of the installed vek-uninstall.exe share: the
// traces an installation leaves, the fake timeout.exe first on PATH (unless
// a test takes it away), and the checks of what the program did.
#pragma once

#include "temp_tree.hpp"
#include "uninstall_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vek::test {

constexpr const wchar_t *UNINSTALLER_CLASS = L"VEKCleanerUninstallerClass";
constexpr int IDC_UNINSTALL = 1001;
constexpr int IDC_UNINSTALL_CANCEL = 1002;
constexpr DWORD EXIT_FOLDER_KEPT = 2;
constexpr DWORD EXIT_PROGRAMS_LEFT = 3;

// The three programs of an installation, the uninstaller first.
inline const std::vector<std::wstring> ALL_THREE{L"vek-uninstall.exe", L"vek-cleaner.exe",
                                                 L"vek-cleaner-cli.exe"};

bool same(const std::optional<RegistryValue> &a, const std::optional<RegistryValue> &b);

void press(HWND window, int id);

// Files a test writes into folders it did not make; removed when it goes.
class WrittenFiles {
public:
    WrittenFiles() = default;
    WrittenFiles(const WrittenFiles &) = delete;
    WrittenFiles &operator=(const WrittenFiles &) = delete;
    ~WrittenFiles();
    void write(const std::filesystem::path &path, std::string_view bytes);

private:
    std::vector<std::filesystem::path> written_;
};

class UninstallProgram : public ::testing::Test {
protected:
    // Shortcuts deleted, the Start-menu folder kept for the user's file, the
    // user's key deleted and the machine's (it has a sub-key) kept.
    void expect_steps_done() const;
    void expect_nothing_touched() const;
    static void expect_path_values_edited(const PathValues &paths);
    static void expect_path_values_untouched(const PathValues &paths);

    // The folder outlives the program until its uninstaller's file can go,
    // then goes; no timeout.exe is needed for the wait.
    void expect_folder_goes_soon(const RunningProgram &program,
                                 const std::filesystem::path &folder) const;
    // A command interpreter of the program's is about to remove its file (or
    // a timeout.exe was asked to wait for one).
    bool is_removing(const RunningProgram &program) const;
    // Every command the program started has ended.
    static bool wait_for_its_commands(const RunningProgram &program);

    // The program ends by itself, with that code.
    static void expect_exit_code(RunningProgram &program, DWORD expected);
    // Waits for the program's window, presses its uninstall button and reads
    // the message box that comes, which stays open.
    static HWND press_uninstall(const RunningProgram &program, MessageBoxView &view);
    // The same, then answers the box; the program ends with 0.
    static MessageBoxView uninstall_in_the_window(RunningProgram &program);

    // Runs without a timeout.exe anywhere, as under Wine 8.
    void without_fake_timeout() { timeout_.reset(); }

    std::optional<FakeTimeout> timeout_{std::in_place};
    std::optional<InstallationTraces> traces_{std::in_place};
};

} // namespace vek::test

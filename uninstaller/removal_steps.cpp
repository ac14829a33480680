#include "removal_steps.hpp"

#include "path_value.hpp"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>

namespace vek::uninstall {

namespace {

constexpr std::array<int, 2> DESKTOP_FOLDERS{CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY};
constexpr std::array<const wchar_t *, 2> DESKTOP_SHORTCUTS{L"VEK Varuvid.lnk",
                                                           L"VEK Varuvid CLI.lnk"};

constexpr std::array<int, 2> START_MENU_FOLDERS{CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS};
constexpr const wchar_t *START_MENU_FOLDER = L"VEK Varuvid";
constexpr std::array<const wchar_t *, 3> START_MENU_SHORTCUTS{
    L"VEK Varuvid.lnk", L"VEK Varuvid CLI.lnk", L"Gỡ cài đặt VEK Varuvid.lnk"};

constexpr const wchar_t *UNINSTALL_KEY =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VEKCleaner";

struct UninstallKey {
    HKEY root;
    const wchar_t *root_name;
};
const std::array<UninstallKey, 2> UNINSTALL_KEYS{{
    {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"},
    {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"},
}};

struct PathValueKey {
    HKEY root;
    const wchar_t *sub_key;
    const wchar_t *name; // as the box names it
};
const std::array<PathValueKey, 2> PATH_VALUE_KEYS{{
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
     L"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"},
    {HKEY_CURRENT_USER, L"Environment", L"HKEY_CURRENT_USER\\Environment"},
}};

// Tries of the deferred command, a second apart: the uninstaller has ended
// within the first, a loaded machine gets the rest.
constexpr int DEFERRED_TRIES = 10;

// Empty when the shell cannot say.
std::wstring shell_folder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return buffer;
}

std::wstring joined(const std::wstring &folder, const wchar_t *name) {
    return folder + L"\\" + name;
}

// As the programs: only a plain file of the folder, never through a link.
void delete_shortcut(const std::wstring &folder, const wchar_t *name, StepReport &report) {
    const ProgramFile shortcut = delete_plain_file(folder, name);
    if (shortcut.state == ProgramState::removed)
        report.shortcuts_deleted = true;
    else if (shortcut.state != ProgramState::absent)
        report.not_deleted.push_back(shortcut.path);
}

void remove_desktop_shortcuts(StepReport &report) {
    for (int csidl : DESKTOP_FOLDERS) {
        const std::wstring folder = shell_folder(csidl);
        if (folder.empty())
            continue;
        for (const wchar_t *name : DESKTOP_SHORTCUTS)
            delete_shortcut(folder, name, report);
    }
}

void remove_start_menu_folders(StepReport &report) {
    for (int csidl : START_MENU_FOLDERS) {
        const std::wstring programs = shell_folder(csidl);
        if (programs.empty())
            continue;
        const std::wstring folder = joined(programs, START_MENU_FOLDER);
        for (const wchar_t *name : START_MENU_SHORTCUTS)
            delete_shortcut(folder, name, report);
        // Goes only when empty: a file of the user's keeps it, as it should.
        const ProgramFile removed = remove_plain_folder(programs, START_MENU_FOLDER);
        if (removed.state == ProgramState::removed)
            report.shortcuts_deleted = true;
        else if (removed.state != ProgramState::absent && removed.error != ERROR_DIR_NOT_EMPTY)
            report.not_deleted.push_back(folder);
    }
}

void remove_uninstall_keys(StepReport &report) {
    for (const UninstallKey &key : UNINSTALL_KEYS) {
        // RegDeleteKeyW leaves a key that has sub-keys: it was not deleted.
        const LSTATUS status = RegDeleteKeyW(key.root, UNINSTALL_KEY);
        if (status == ERROR_SUCCESS)
            report.entries_deleted = true;
        else if (!is_not_found(static_cast<DWORD>(status)))
            report.not_deleted.push_back(std::wstring(key.root_name) + L"\\" + UNINSTALL_KEY);
    }
}

void announce_environment_change() {
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 2000, nullptr);
}

std::wstring system_folder() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring quoted(const std::wstring &text) {
    return L"\"" + text + L"\"";
}

} // namespace

ModuleFolder own_folder() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0)
        return {};
    // A name that fills the buffer was cut short: it names another file.
    return module_folder(std::wstring(buffer, length), length >= MAX_PATH);
}

ModuleFolder module_folder(const std::wstring &module_path, bool cut_short) {
    std::wstring path = module_path;
    if (!cut_short) {
        std::wstring long_path(32768, L'\0');
        const DWORD length = GetLongPathNameW(module_path.c_str(), long_path.data(),
                                              static_cast<DWORD>(long_path.size()));
        if (length > 0 && length < long_path.size())
            path.assign(long_path, 0, length);
    }
    const std::size_t name_start = path.find_last_of(L"\\/") + 1; // 0 without a separator
    ModuleFolder module{path.substr(0, name_start > 0 ? name_start - 1 : 0),
                        path.substr(name_start), cut_short};
    if (!module.path.empty() && module.path.back() == L':')
        module.path += L'\\';
    return module;
}

UninstallOutcome run_uninstall() {
    const ModuleFolder module = own_folder();
    UninstallOutcome outcome;
    outcome.install_dir = module.path;
    outcome.verdict = check_install_folder(module.path, module.cut_short);
    remove_desktop_shortcuts(outcome.steps);
    remove_start_menu_folders(outcome.steps);
    remove_uninstall_keys(outcome.steps);
    if (edits_path_values(outcome.verdict))
        for (const PathValueKey &key : PATH_VALUE_KEYS)
            if (remove_folder_from_path_value(key.root, key.sub_key, module.path) ==
                PathEdit::failed)
                outcome.steps.path_values_kept.push_back(key.name);
    announce_environment_change();
    if (removes_programs(outcome.verdict))
        outcome.folder = remove_program_files(module.path, module.file_name);
    return outcome;
}

std::wstring deferred_removal_parameters(const std::wstring &pending_file,
                                         const std::wstring &folder,
                                         const std::wstring &ping_program) {
    // One command per try, each in its own brackets: an `if` takes the rest
    // of its line. `%i` is the only percent sign (the guard refuses one in
    // the folder), so nothing is expanded; /v:off keeps `!` as it is.
    const std::wstring file_path = comparable_folder(pending_file);
    const std::wstring file = quoted(file_path);
    // By its pattern, so that a folder put in the file's place is not emptied.
    const std::size_t name_start = file_path.find_last_of(L'\\') + 1;
    const std::wstring by_pattern =
        quoted(file_path.substr(0, name_start) + deferred_pattern(file_path.substr(name_start)));
    std::wstring tries = L"(if exist " + file + L" del /f /q /a:-d " + by_pattern + L")";
    std::wstring waited_for = file;
    if (!folder.empty()) {
        const std::wstring dir = quoted(comparable_folder(folder));
        // A plain rmdir: it removes the folder only when it is empty.
        tries += L" & (if exist " + dir + L" if not exist " + file + L" rmdir " + dir + L")";
        waited_for = dir;
    }
    tries += L" & (if exist " + waited_for + L" " + quoted(ping_program) + L" -n 2 127.0.0.1 >nul)";
    return L"/d /e:on /v:off /c for /l %i in (1,1," + std::to_wstring(DEFERRED_TRIES) + L") do (" +
           tries + L")";
}

DeferredStart start_deferred_removal(const UninstallOutcome &outcome) {
    if (!outcome.folder.needs_deferred_command())
        return DeferredStart::not_needed;
    // The interpreter by its full path and started in the system folder: a
    // cmd.exe or ping.exe beside the uninstaller is never run, and neither
    // its working folder nor this program's keeps the installation folder.
    const std::wstring system = system_folder();
    if (system.empty())
        return DeferredStart::failed;
    SetCurrentDirectoryW(system.c_str());
    const std::wstring parameters = deferred_removal_parameters(
        outcome.folder.pending_file,
        outcome.folder.removes_folder() ? outcome.install_dir : std::wstring(),
        joined(system, L"PING.EXE"));
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", joined(system, L"cmd.exe").c_str(), parameters.c_str(),
                      system.c_str(), SW_HIDE));
    return result > 32 ? DeferredStart::started : DeferredStart::failed;
}

} // namespace vek::uninstall

#include "removal_steps.hpp"

#include "path_value.hpp"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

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

struct PathValueKey {
    HKEY root;
    const wchar_t *sub_key;
};
const std::array<PathValueKey, 2> PATH_VALUE_KEYS{{
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"},
    {HKEY_CURRENT_USER, L"Environment"},
}};

constexpr const wchar_t *DEFERRED_REMOVAL_COMMAND = L"/c timeout /t 1 /nobreak >nul & rmdir /s /q ";

// Empty when the shell cannot say.
std::wstring shell_folder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return buffer;
}

std::wstring joined(const std::wstring &folder, const wchar_t *name) {
    return folder + L"\\" + name;
}

void remove_desktop_shortcuts() {
    for (int csidl : DESKTOP_FOLDERS) {
        const std::wstring folder = shell_folder(csidl);
        if (folder.empty())
            continue;
        for (const wchar_t *name : DESKTOP_SHORTCUTS)
            DeleteFileW(joined(folder, name).c_str());
    }
}

void remove_start_menu_folders() {
    for (int csidl : START_MENU_FOLDERS) {
        const std::wstring programs = shell_folder(csidl);
        if (programs.empty())
            continue;
        const std::wstring folder = joined(programs, START_MENU_FOLDER);
        for (const wchar_t *name : START_MENU_SHORTCUTS)
            DeleteFileW(joined(folder, name).c_str());
        // Goes only when empty: a file of the user's keeps it.
        RemoveDirectoryW(folder.c_str());
    }
}

void remove_uninstall_keys() {
    // RegDeleteKeyW leaves a key that has sub-keys.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
    RegDeleteKeyW(HKEY_CURRENT_USER, UNINSTALL_KEY);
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

} // namespace

ModuleFolder own_folder() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0)
        return {};
    // A name that fills the buffer was cut short: it names another file.
    const bool cut_short = length >= MAX_PATH;
    PathRemoveFileSpecW(buffer);
    return {buffer, cut_short};
}

UninstallOutcome run_uninstall() {
    const ModuleFolder folder = own_folder();
    const FolderVerdict verdict = check_install_folder(folder.path, folder.cut_short);
    remove_desktop_shortcuts();
    remove_start_menu_folders();
    remove_uninstall_keys();
    if (verdict == FolderVerdict::installation)
        for (const PathValueKey &key : PATH_VALUE_KEYS)
            remove_folder_from_path_value(key.root, key.sub_key, folder.path);
    announce_environment_change();
    return {folder.path, verdict};
}

std::wstring deferred_removal_parameters(const std::wstring &install_dir) {
    return DEFERRED_REMOVAL_COMMAND + (L"\"" + install_dir + L"\"");
}

void start_deferred_removal(const std::wstring &install_dir) {
    // The interpreter by its full path and started in the system folder: a
    // cmd.exe or timeout.exe beside the uninstaller is never run, and the
    // interpreter's working folder does not keep the installation folder.
    const std::wstring system = system_folder();
    if (system.empty())
        return;
    const std::wstring parameters = deferred_removal_parameters(install_dir);
    ShellExecuteW(nullptr, L"open", joined(system, L"cmd.exe").c_str(), parameters.c_str(),
                  system.c_str(), SW_HIDE);
}

} // namespace vek::uninstall

#include "vek/tools/tuning_tools.hpp"

#include "system_commands.hpp"
#include "vek/unique.hpp"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace vek::tools {

namespace {

constexpr DWORD AFTER_KILL_PAUSE_MS = 500;
constexpr DWORD BEFORE_START_PAUSE_MS = 600;
// taskkill's answer when no process of the name runs.
constexpr unsigned long TASKKILL_NOT_FOUND = 128;

// True when no Explorer runs any more: ended now, or none was running.
bool end_explorer(const detail::SystemCommands &system) {
    const std::optional<unsigned long> code = system.run(L"taskkill /f /im explorer.exe");
    return code == 0ul || code == TASKKILL_NOT_FOUND;
}

bool start_explorer(const detail::SystemCommands &system) {
    return system.open(L"explorer.exe");
}

// Deletes the files (never the folders) in `folder` whose names match `pattern`;
// a file that stays is not an error.
void delete_matching_files(const std::wstring &folder, const wchar_t *pattern) {
    WIN32_FIND_DATAW entry{};
    const win::unique_find find(FindFirstFileW((folder + pattern).c_str(), &entry));
    if (!find)
        return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
    } while (FindNextFileW(find.get(), &entry));
}

void delete_icon_cache_files(const std::wstring &local_app_data) {
    DeleteFileW((local_app_data + L"\\IconCache.db").c_str());
    const std::wstring cache = local_app_data + L"\\Microsoft\\Windows\\Explorer";
    delete_matching_files(cache, L"\\iconcache*");
    delete_matching_files(cache, L"\\thumbcache*");
}

} // namespace

namespace detail {

ToolResult restart_explorer(const SystemCommands &system) {
    const bool ended = end_explorer(system);
    Sleep(AFTER_KILL_PAUSE_MS);
    // Started again whatever the end gave: a user without Explorer has no taskbar.
    const bool started = start_explorer(system);
    if (!ended || !started)
        return {false, L"Không thể khởi động lại Windows Explorer."};
    return {true, L"Đã khởi động lại Windows Explorer thành công! Thanh Taskbar và giao diện đã "
                  L"được làm mới."};
}

ToolResult rebuild_icon_cache(const SystemCommands &system) {
    // Explorer holds the cache files open while it runs.
    const bool ended = end_explorer(system);
    Sleep(AFTER_KILL_PAUSE_MS);
    wchar_t folder[MAX_PATH] = {};
    // Without the folder no cache file was even looked for.
    const bool found = SUCCEEDED(
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder));
    if (found)
        delete_icon_cache_files(folder);
    Sleep(BEFORE_START_PAUSE_MS);
    const bool started = start_explorer(system);
    if (!ended || !found || !started)
        return {false, L"Không thể làm mới bộ nhớ đệm Icon & Thumbnail."};
    return {true, L"Đã làm mới bộ nhớ đệm Icon & Thumbnail! Các biểu tượng ứng dụng bị trắng/lỗi "
                  L"đã được sửa hoàn toàn."};
}

} // namespace detail

ToolResult restart_explorer() {
    return detail::restart_explorer(detail::real_system_commands());
}

ToolResult rebuild_icon_cache() {
    return detail::rebuild_icon_cache(detail::real_system_commands());
}

} // namespace vek::tools

#include "vek/tools/tuning_tools.hpp"

#include "vek/tools/command_runner.hpp"
#include "vek/unique.hpp"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace vek::tools {

namespace {

constexpr DWORD AFTER_KILL_PAUSE_MS = 500;
constexpr DWORD BEFORE_START_PAUSE_MS = 600;

void end_explorer() {
    run_hidden(L"taskkill /f /im explorer.exe");
}

void start_explorer() {
    ShellExecuteW(nullptr, L"open", L"explorer.exe", nullptr, nullptr, SW_SHOWNORMAL);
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

ToolResult restart_explorer() {
    end_explorer();
    Sleep(AFTER_KILL_PAUSE_MS);
    start_explorer();
    return {true, L"Đã khởi động lại Windows Explorer thành công! Thanh Taskbar và giao diện đã "
                  L"được làm mới."};
}

ToolResult rebuild_icon_cache() {
    // Explorer holds the cache files open while it runs.
    end_explorer();
    Sleep(AFTER_KILL_PAUSE_MS);
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(
            SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        delete_icon_cache_files(folder);
    Sleep(BEFORE_START_PAUSE_MS);
    start_explorer();
    return {true, L"Đã làm mới bộ nhớ đệm Icon & Thumbnail! Các biểu tượng ứng dụng bị trắng/lỗi "
                  L"đã được sửa hoàn toàn."};
}

} // namespace vek::tools

// BrowserCacheModule: cache folders found under the browsers' profile folders.
#include "folder_lists.hpp"

#include "vek/file_status.hpp"
#include "vek/path_text.hpp"
#include "vek/unique.hpp"

#include <windows.h>

namespace vek::cleaner {

namespace {

std::filesystem::path child(const std::filesystem::path &folder, std::wstring_view name) {
    std::wstring text = folder.native();
    utils::append_component(text, name);
    return std::filesystem::path(std::move(text));
}

// Calls `visit(path, find_data)` for each entry of `folder` (one level) in
// the order the system lists them. A folder that cannot be opened lists
// nothing, silently; a failure while advancing ends the listing with a line.
template <typename Visit>
void list_entries(FolderList &list, const std::filesystem::path &folder, Visit &&visit) {
    std::wstring pattern = utils::to_long_path(folder.native());
    utils::append_component(pattern, L"*");
    WIN32_FIND_DATAW data;
    win::unique_find find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    if (!find)
        return;
    for (;;) {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            visit(child(folder, name), data);
        if (!FindNextFileW(find.get(), &data)) {
            const utils::Win32Result advanced = utils::Win32Result::last_error();
            if (!advanced.is(ERROR_NO_MORE_FILES))
                list.errors.push_back("Cannot list " + detail::narrow(folder) + ": " +
                                      advanced.text());
            return;
        }
    }
}

// Whether a listed entry is a folder, links followed. An entry that vanished
// or whose link leads nowhere is simply not one; any other failure to tell
// becomes one line and the entry is passed over.
bool is_folder(FolderList &list, const std::filesystem::path &entry, const WIN32_FIND_DATAW &data) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const utils::FileStatus status =
        utils::status_following_links(utils::to_long_path(entry.native()));
    if (status.result.ok())
        return status.is_directory;
    if (!utils::is_not_found_error(status.result.code()))
        list.errors.push_back("Cannot read the type of " + detail::narrow(entry) + ": " +
                              status.result.text());
    return false;
}

} // namespace

std::string BrowserCacheModule::name() const {
    return "Web Browser Caches";
}
std::string BrowserCacheModule::category() const {
    return "Browsers";
}
std::string BrowserCacheModule::description() const {
    return "Safe volatile web caches for Chrome, Edge, Brave, Firefox, Opera (Keeps history, "
           "cookies & logins intact)";
}

void collect_chromium_cache_dirs(FolderList &folders, const std::filesystem::path &user_data_root) {
    if (user_data_root.empty() || !detail::folder_exists(folders.errors, user_data_root))
        return;
    list_entries(folders, user_data_root,
                 [&](const std::filesystem::path &entry, const WIN32_FIND_DATAW &data) {
                     if (!is_chromium_profile_name(data.cFileName) ||
                         !is_folder(folders, entry, data))
                         return;
                     for (const FolderComponents &cache : CHROMIUM_PROFILE_CACHE_DIRS)
                         folders.folders.push_back(folder_path(entry, cache));
                 });
    // Also when the listing could not be opened: these belong to the root.
    for (std::wstring_view cache : CHROMIUM_SHARED_CACHE_DIRS)
        folders.folders.push_back(child(user_data_root, cache));
}

FolderList browser_cache_folders() {
    FolderList list;
    detail::BaseFolders bases;
    for (const FolderEntry &entry : CHROMIUM_USER_DATA_DIRS) {
        const std::filesystem::path root = folder_path(bases.get(entry.base), entry.components);
        if (!root.empty())
            collect_chromium_cache_dirs(list, root);
    }
    const std::filesystem::path profiles =
        folder_path(bases.get(FIREFOX_PROFILES_DIR.base), FIREFOX_PROFILES_DIR.components);
    if (profiles.empty() || !detail::folder_exists(list.errors, profiles))
        return list;
    list_entries(list, profiles,
                 [&](const std::filesystem::path &entry, const WIN32_FIND_DATAW &data) {
                     if (!is_folder(list, entry, data))
                         return;
                     for (std::wstring_view cache : FIREFOX_PROFILE_CACHE_DIRS)
                         list.folders.push_back(child(entry, cache));
                 });
    return list;
}

FolderList BrowserCacheModule::folder_list() const {
    return browser_cache_folders();
}

} // namespace vek::cleaner

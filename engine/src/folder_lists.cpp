/*
 * Turns base folders and components into folder lists, and checks whether a folder exists. An
 * entry passes from add_entry through BaseFolders::get and folder_path to add_folder, where an
 * empty path drops out. Entries that share a BaseFolders object also share its lookups.
 */
#include "folder_lists.hpp"

#include "failure_guard.hpp"
#include "vek/file_status.hpp"
#include "vek/path_text.hpp"
#include "vek/system_folders.hpp"
#include "vek/text.hpp"

#include <exception>

namespace vek::cleaner {

bool is_chromium_profile_name(std::wstring_view name) noexcept {
    constexpr std::wstring_view NUMBERED = L"Profile ";
    // The bare prefix "Profile " passes too, since its size equals the minimum; "profile 1" does
    // not.
    return name == L"Default" || name == L"System Profile" ||
           (name.size() >= NUMBERED.size() && name.substr(0, NUMBERED.size()) == NUMBERED);
}

std::vector<std::filesystem::path> pattern_default_roots() {
    FolderList defaults;
    detail::BaseFolders bases;
    for (const FolderEntry &entry : PATTERN_DEFAULT_ROOTS)
        detail::add_entry(defaults, bases, entry);
    // A member is not moved implicitly on return, so without std::move the vector would be copied.
    return std::move(defaults.folders);
}

namespace detail {

const std::filesystem::path &BaseFolders::get(BaseFolder base) {
    // The enumerator's value is the index, so a new base folder needs a larger array as well as a
    // case below.
    auto &slot = found[static_cast<std::size_t>(base)];
    // An empty path found earlier still fills the slot, so a failed lookup is not repeated.
    if (!slot) {
        switch (base) {
        case BaseFolder::local_app_data:
            slot = utils::local_app_data_dir();
            break;
        case BaseFolder::roaming_app_data:
            slot = utils::roaming_app_data_dir();
            break;
        case BaseFolder::program_data:
            slot = utils::program_data_dir();
            break;
        case BaseFolder::user_profile:
            slot = utils::user_profile_dir();
            break;
        case BaseFolder::windows:
            slot = utils::windows_dir();
            break;
        case BaseFolder::windows_temp:
            slot = utils::windows_temp_dir();
            break;
        }
    }
    return *slot;
}

void add_folder(FolderList &list, const std::filesystem::path &folder) {
    if (!folder.empty())
        list.folders.push_back(folder);
}

void add_entry(FolderList &list, BaseFolders &bases, const FolderEntry &entry) {
    add_folder(list, folder_path(bases.get(entry.base), entry.components));
}

std::string narrow(const std::filesystem::path &path) {
    return utils::to_utf8_lossy(path.native());
}

bool folder_exists(std::vector<std::string> &errors, const std::filesystem::path &folder) {
    const utils::FileStatus status =
        utils::status_following_links(utils::to_long_path(folder.native()));
    if (status.result.ok())
        return true;
    // The answer is false either way; the error line is what sets an unreadable folder apart from
    // an absent one.
    if (!utils::is_not_found_error(status.result.code()))
        errors.push_back("Cannot access " + narrow(folder) + ": " + status.result.text());
    return false;
}

} // namespace detail

} // namespace vek::cleaner

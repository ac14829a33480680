// How each folder module builds its list, looked up afresh at every call, and
// the pieces the lists share.
#pragma once

#include "folder_walk.hpp"
#include "vek/modules.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::cleaner {

FolderList system_temp_folders(const ElevationCheck &elevated);
FolderList windows_cache_folders();
FolderList app_cache_folders();
FolderList browser_cache_folders();

// Appends the cache folders of one Chromium user-data folder.
void collect_chromium_cache_dirs(FolderList &folders, const std::filesystem::path &user_data_root);

// "Default", "System Profile", or "Profile " followed by anything; case-sensitive.
bool is_chromium_profile_name(std::wstring_view name) noexcept;

// The pattern module's roots when none is set, those on an empty base left out.
std::vector<std::filesystem::path> pattern_default_roots();

namespace detail {

// The base folders of one scan or clean, each looked up when first needed, so
// the list of one call is built on one answer per folder.
class BaseFolders {
public:
    const std::filesystem::path &get(BaseFolder base);

private:
    std::array<std::optional<std::filesystem::path>, 6> found;
};

// Appends the entry's folder unless its base folder is empty.
void add_entry(FolderList &list, BaseFolders &bases, const FolderEntry &entry);
void add_folder(FolderList &list, const std::filesystem::path &folder);

// UTF-8 form of a path for error lines.
std::string narrow(const std::filesystem::path &path);

// True when `folder` exists (links followed). Not-found answers are silent;
// any other failure appends one line naming the folder and the system's message.
[[nodiscard]] bool folder_exists(std::vector<std::string> &errors,
                                 const std::filesystem::path &folder);

} // namespace detail

} // namespace vek::cleaner

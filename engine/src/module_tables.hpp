// The fixed folder tables and default filters of the cleaner modules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vek::cleaner {

// The system folder a table entry is built on (the lookups of system_folders.hpp).
enum class BaseFolder {
    // BaseFolders in module_support.hpp keeps an array of six optional paths, as many as there are
    // values here; a new value needs a larger array there.
    local_app_data,
    roaming_app_data,
    program_data,
    user_profile,
    windows,
    windows_temp,
};

// The longest entry, the DeliveryOptimization cache below ServiceProfiles, fills all eight slots.
// A ninth name does not compile, so a path cannot be cut short unnoticed.
inline constexpr std::size_t MAX_FOLDER_COMPONENTS = 8;

// Plain folder names appended one at a time; the unused slots are empty.
using FolderComponents = std::array<std::wstring_view, MAX_FOLDER_COMPONENTS>;

struct FolderEntry {
    BaseFolder base;
    FolderComponents components;
};

// `base` with each component appended by the path-append rule. An empty base
// gives an empty path: callers leave such folders out.
std::filesystem::path folder_path(const std::filesystem::path &base,
                                  const FolderComponents &components);

// The count must match the rows. One row too many does not compile, but a count set too high adds
// zeroed entries at the end: local_app_data with no component, which stands for that whole base
// folder.
inline constexpr std::array<FolderEntry, 11> WINDOWS_CACHE_DIRS = {{
    {BaseFolder::local_app_data, {L"CrashDumps"}},
    {BaseFolder::local_app_data, {L"Microsoft", L"Windows", L"WER", L"ReportArchive"}},
    {BaseFolder::local_app_data, {L"Microsoft", L"Windows", L"WER", L"ReportQueue"}},
    {BaseFolder::program_data, {L"Microsoft", L"Windows", L"WER", L"ReportArchive"}},
    {BaseFolder::program_data, {L"Microsoft", L"Windows", L"WER", L"ReportQueue"}},
    {BaseFolder::windows, {L"SoftwareDistribution", L"Download"}},
    {BaseFolder::windows, {L"Logs", L"CBS"}},
    {BaseFolder::windows, {L"Logs", L"DISM"}},
    {BaseFolder::windows, {L"Logs", L"MoSetup"}},
    {BaseFolder::windows,
     {L"ServiceProfiles", L"NetworkService", L"AppData", L"Local", L"Microsoft", L"Windows",
      L"DeliveryOptimization", L"Cache"}},
    {BaseFolder::local_app_data, {L"Microsoft", L"Windows", L"DeliveryOptimization"}},
}};

// The discord, Slack and Code rows name single cache folders and not the program's own folder,
// because settings are kept beside the caches.
inline constexpr std::array<FolderEntry, 19> APP_CACHE_DIRS = {{
    {BaseFolder::local_app_data, {L"Spotify", L"Storage"}},
    {BaseFolder::local_app_data, {L"Spotify", L"Data"}},
    {BaseFolder::local_app_data, {L"Spotify", L"Users"}},
    {BaseFolder::roaming_app_data, {L"discord", L"Cache", L"Cache_Data"}},
    {BaseFolder::roaming_app_data, {L"discord", L"Code Cache"}},
    {BaseFolder::roaming_app_data, {L"discord", L"GPUCache"}},
    {BaseFolder::roaming_app_data, {L"Slack", L"Cache"}},
    {BaseFolder::roaming_app_data, {L"Slack", L"Code Cache"}},
    {BaseFolder::roaming_app_data, {L"Slack", L"Service Worker", L"CacheStorage"}},
    {BaseFolder::roaming_app_data, {L"Telegram Desktop", L"tdata", L"user_data", L"cache"}},
    {BaseFolder::local_app_data, {L"Steam", L"htmlcache"}},
    {BaseFolder::roaming_app_data, {L"Code", L"Cache"}},
    {BaseFolder::roaming_app_data, {L"Code", L"CachedData"}},
    {BaseFolder::roaming_app_data, {L"Code", L"CachedExtensions"}},
    {BaseFolder::roaming_app_data, {L"Code", L"GPUCache"}},
    {BaseFolder::local_app_data, {L"pip", L"cache"}},
    {BaseFolder::local_app_data, {L"npm-cache"}},
    {BaseFolder::local_app_data, {L"NuGet", L"v3-cache"}},
    {BaseFolder::user_profile, {L".cache"}},
}};

// Starting points for the two tables below, not folders to empty: user data also holds bookmarks
// and saved passwords. The Opera rows lie under roaming_app_data and have no "User Data" level.
inline constexpr std::array<FolderEntry, 6> CHROMIUM_USER_DATA_DIRS = {{
    {BaseFolder::local_app_data, {L"Google", L"Chrome", L"User Data"}},
    {BaseFolder::local_app_data, {L"Microsoft", L"Edge", L"User Data"}},
    {BaseFolder::local_app_data, {L"BraveSoftware", L"Brave-Browser", L"User Data"}},
    {BaseFolder::local_app_data, {L"Vivaldi", L"User Data"}},
    {BaseFolder::roaming_app_data, {L"Opera Software", L"Opera Stable"}},
    {BaseFolder::roaming_app_data, {L"Opera Software", L"Opera GX Stable"}},
}};

// Under each Chromium profile folder.
inline constexpr std::array<FolderComponents, 6> CHROMIUM_PROFILE_CACHE_DIRS = {{
    {L"Cache", L"Cache_Data"},
    {L"Code Cache", L"js"},
    {L"Code Cache", L"wasm"},
    {L"GPUCache"},
    {L"DawnCache"},
    {L"GrShaderCache"},
}};

// Directly under each Chromium user-data folder.
inline constexpr std::array<std::wstring_view, 3> CHROMIUM_SHARED_CACHE_DIRS = {
    L"ShaderCache", L"GrShaderCache", L"GraphiteDawnCache"};

// Firefox splits a profile: the caches lie here under local_app_data, the bookmarks and passwords
// under the roaming folder.
inline constexpr FolderEntry FIREFOX_PROFILES_DIR = {BaseFolder::local_app_data,
                                                     {L"Mozilla", L"Firefox", L"Profiles"}};

// Under each Firefox profile folder.
inline constexpr std::array<std::wstring_view, 3> FIREFOX_PROFILE_CACHE_DIRS = {
    L"cache2", L"startupCache", L"jumpListCache"};

// The leading dot is part of each entry, since extension_of returns the dot as well; "tmp" without
// it would match no file name.
inline constexpr std::array<std::string_view, 13> PATTERN_DEFAULT_EXTENSIONS = {
    ".bak", ".old",  ".tmp", ".~tmp", ".orig", ".swp", ".swo",
    ".dmp", ".mdmp", ".chk", ".gid",  ".fts",  ".~df"};

// Whole names, because ".db" as an extension would also take in ordinary databases.
inline constexpr std::array<std::string_view, 3> PATTERN_DEFAULT_FILE_NAMES = {
    "thumbs.db", "ehthumbs.db", "ehthumbs_vista.db"};

// A .bak or .old file inside these version-control, package and system folders may belong to what
// they keep, which its name alone cannot show.
inline constexpr std::array<std::string_view, 7> PATTERN_DEFAULT_EXCLUSIONS = {
    ".git", ".svn", ".hg", "node_modules", "WinSxS", "System32", "SysWOW64"};

// A fresh .tmp or .swp file may still be in use by the program that wrote it.
inline constexpr std::uint32_t PATTERN_DEFAULT_MIN_AGE_HOURS = 24;

// The windows_temp row has no component, so it stands for the base folder itself.
inline constexpr std::array<FolderEntry, 2> PATTERN_DEFAULT_ROOTS = {{
    {BaseFolder::local_app_data, {L"Temp"}},
    {BaseFolder::windows_temp, {}},
}};

} // namespace vek::cleaner

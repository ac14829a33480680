// Lookups of the system folders the cleaner modules build on. Each looks the
// folder up afresh; an empty path means the folder cannot be found.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::utils {

std::filesystem::path local_app_data_dir();
std::filesystem::path roaming_app_data_dir();
std::filesystem::path program_data_dir(); // never empty
std::filesystem::path user_profile_dir();
// TMP, then TEMP, the first that is set and absolute, ending with a backslash.
// Throws std::filesystem::filesystem_error when neither is, and when the folder
// is a drive root, the profile or Windows folder, or holds one of them.
std::filesystem::path user_temp_dir();

// Pure: whether `folder` (a \\?\ path) is a drive or share root, or one of
// `kept` (the same form) or a folder that holds one of them.
bool is_broad_folder(std::wstring_view folder, const std::vector<std::wstring> &kept);

// The same test told by identity, for folders that exist: another path to the
// same folder (a drive mapped to a share of the same disk, say) resolves to
// other text, never to another volume and file id.
bool is_broad_by_identity(const std::wstring &folder, const std::vector<std::wstring> &kept);
std::filesystem::path windows_dir();      // never empty
std::filesystem::path windows_temp_dir(); // never empty

// A Win32 call that fills a wide buffer the way GetWindowsDirectoryW and
// GetTempPathW do: 0 on failure, the length without the NUL when the text
// fits, else the size it needs.
using BufferQuery = std::function<unsigned(wchar_t *buffer, unsigned size)>;

// The text of `query`, asked first with 260 characters and again with the size
// it asks for; only what the call reported as filled is read. nullopt when it
// fails or keeps asking for more.
[[nodiscard]] std::optional<std::wstring> read_system_buffer(const BufferQuery &query);

// windows_dir and windows_temp_dir on a given Windows-folder query: the system
// call cannot be made to fail, so only a replacement shows the fallbacks.
std::filesystem::path windows_dir_from(const BufferQuery &windows_directory);
std::filesystem::path windows_temp_dir_from(const BufferQuery &windows_directory);

} // namespace vek::utils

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
// is one that TempFolderLimits refuses.
std::filesystem::path user_temp_dir();

// The folders a temporary folder may not be, all in the \\?\ form: never a
// drive or share root; never one of `kept` (the profile, the Windows folder)
// nor a folder that holds one; never one of `trees` (the Program Files
// folders, the System folder), what lies below them or what holds them; and
// inside `windows` only `windows_temp` (its Temp and SystemTemp) and below.
struct TempFolderLimits {
    std::vector<std::wstring> kept;
    std::vector<std::wstring> trees;
    std::wstring windows;
    std::vector<std::wstring> windows_temp;
};

// The limits of this system, each folder resolved as the file system names it.
TempFolderLimits temp_folder_limits();

// Pure: whether `folder` (a \\?\ path) is refused, by its text.
bool is_refused_temp_folder(std::wstring_view folder, const TempFolderLimits &limits);

// The same test told by identity, for folders that exist: another path to the
// same folder (a drive mapped to a share of the same disk, say) resolves to
// other text, never to another volume and file id.
bool is_refused_by_identity(const std::wstring &folder, const TempFolderLimits &limits);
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

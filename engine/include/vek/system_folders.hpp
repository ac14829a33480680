// Lookups of the system folders the cleaner modules build on. Each looks the
// folder up afresh; an empty path means the folder cannot be found.
#pragma once

#include <filesystem>

namespace vek::utils {

std::filesystem::path local_app_data_dir();
std::filesystem::path roaming_app_data_dir();
std::filesystem::path program_data_dir(); // never empty
std::filesystem::path user_profile_dir();
// Throws std::filesystem::filesystem_error when no temporary folder is found.
std::filesystem::path user_temp_dir();
std::filesystem::path windows_dir();      // never empty
std::filesystem::path windows_temp_dir(); // never empty

} // namespace vek::utils

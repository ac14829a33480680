// The two name filters of ScanOptions; both ignore the case of A to Z only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vek::utils {

bool matches_extension(const std::filesystem::path &path, const std::vector<std::string> &extensions);
bool matches_file_name(const std::filesystem::path &path, const std::vector<std::string> &file_names);

// The same tests on a file name (the last component) already in UTF-8.
bool name_matches_extension(std::string_view file_name, const std::vector<std::string> &extensions);
bool name_matches_file_name(std::string_view file_name, const std::vector<std::string> &file_names);

// The extension of a file name by the standard path rule: up to the first
// colon, from the last dot; a leading dot starts none; "." and ".." have none.
std::string_view extension_of(std::string_view file_name);

} // namespace vek::utils

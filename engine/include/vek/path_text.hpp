// Path building: the ordinary path-append rule and the \\?\ form for Win32.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vek::utils {

// Appends one component: a backslash between, unless `path` is empty, already
// ends with a backslash or a slash, or is a bare drive name such as C:.
void append_component(std::wstring &path, std::wstring_view component);
// Whether append_component puts a backslash after `path`.
bool needs_separator(std::wstring_view path) noexcept;

// Names compared as the file system compares them: letter case aside.
bool equal_ignoring_case(std::wstring_view a, std::wstring_view b) noexcept;
std::filesystem::path join_components(const std::filesystem::path &base,
                                      std::initializer_list<std::wstring_view> components);

// The \\?\ form of a path, so Win32 calls take paths past 260 characters and
// names with trailing dots or blanks as they are. Separators become
// backslashes and "." and ".." components are resolved; nothing else of an
// absolute path changes. A relative path is taken from the current folder
// (of its drive); an empty path stays empty.
std::wstring to_long_path(const std::wstring &path);

// A \\?\ path split into the folder that holds its last component (in the
// same form) and that component; for the root of a volume the name is empty
// and the parent is the root itself.
struct LongPathSplit {
    std::wstring parent;
    std::wstring name;
};
LongPathSplit split_long_path(std::wstring_view long_path);

} // namespace vek::utils

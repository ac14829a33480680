// Takes the installation folder out of a `Path` value in the registry.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vek::uninstall {

// Whether a `Path` entry names `folder`: both without their trailing
// separators, the letters A to Z in either case and a slash equal to a
// backslash; every other character must match exactly.
[[nodiscard]] bool names_folder(std::wstring_view entry, std::wstring_view folder);

// `path` without its empty entries and the entries that name `folder`, the
// others unchanged and joined with single semicolons.
[[nodiscard]] std::wstring path_without_folder(std::wstring_view path, std::wstring_view folder);

enum class PathEdit {
    rewritten, // the folder's entries are gone
    absent,    // no such key or value, or a value of no text type: nothing to take out
    failed,    // the value stays as it was, entries of the folder perhaps with it
};

// Rewrites the value "Path" of root\sub_key without `install_dir`, keeping its
// type. A key or value that cannot be opened or read (a value larger than
// 65,536 bytes included) stays as it is, and a missing value is not created.
[[nodiscard]] PathEdit remove_folder_from_path_value(HKEY root, const wchar_t *sub_key,
                                                     const std::wstring &install_dir);

} // namespace vek::uninstall

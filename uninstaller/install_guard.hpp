// Decides what the uninstaller may do with its folder: delete its programs
// there and the folder when that leaves it empty, and edit the `Path` values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek::uninstall {

enum class FolderVerdict {
    installation,          // programs removed, folder when empty, Path values edited
    no_programs,           // no cleaner beside the uninstaller: the same, Path values kept
    unknown_folder,        // empty, or the module file name was cut short
    expanding_character,   // '%' or '!': the command interpreter would read another path
    trailing_blank_or_dot, // a name the system trims: its path names another folder
    too_long_for_command,  // a program's path would not fit the interpreter's 260 characters
    drive_root,            // a drive, a share or a volume as a whole
    own_folder,            // is or holds a folder of the user or of the system
};

// The folder step (the three programs, then the folder if empty) runs.
[[nodiscard]] constexpr bool removes_programs(FolderVerdict verdict) {
    return verdict == FolderVerdict::installation || verdict == FolderVerdict::no_programs;
}
// The folder's entries leave the `Path` values.
[[nodiscard]] constexpr bool edits_path_values(FolderVerdict verdict) {
    return verdict == FolderVerdict::installation;
}

struct FolderFacts {
    std::wstring install_dir;
    bool cut_short = false;
    // The folder as named and as the file system resolves it (links,
    // short names and mapped drives), each in comparable form.
    std::vector<std::wstring> install_forms;
    // The user's and the system's own folders, each in the same two forms.
    std::vector<std::wstring> protected_forms;
    bool holds_programs = false;
};

// A path as one folder to compare: without the \\?\ prefix (\\?\UNC\ becomes
// \\), with backslashes for slashes and no trailing separators.
[[nodiscard]] std::wstring comparable_folder(std::wstring_view path);

// For a comparable folder: a drive (C:), a share (\\server\share), a volume
// (Volume{...}), or anything else without a folder below a root.
[[nodiscard]] bool names_a_root(std::wstring_view folder);

// Whether `inner` is `outer` or lies below it (comparable forms, case ignored).
[[nodiscard]] bool is_same_or_inside(std::wstring_view inner, std::wstring_view outer);

// Equal texts, case ignored as the file system ignores it.
[[nodiscard]] bool same_path(std::wstring_view a, std::wstring_view b);

// Whether a name of the path ends in a blank or a dot, which the system and
// the command interpreter drop (\\?\ aside), so that the path names another.
[[nodiscard]] bool has_name_ending_in_blank_or_dot(std::wstring_view path);

[[nodiscard]] FolderVerdict judge_folder(const FolderFacts &facts);

// Looks the facts up for `install_dir` on this machine.
[[nodiscard]] FolderFacts gather_folder_facts(const std::wstring &install_dir, bool cut_short);

[[nodiscard]] inline FolderVerdict check_install_folder(const std::wstring &install_dir,
                                                        bool cut_short) {
    return judge_folder(gather_folder_facts(install_dir, cut_short));
}

} // namespace vek::uninstall

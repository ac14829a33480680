// Decides whether the uninstaller's folder is a real installation, the only
// kind of folder whose `Path` entries it edits and that it deletes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek::uninstall {

enum class FolderVerdict {
    installation,        // edit the Path values and delete the folder
    unknown_folder,      // empty, or the module file name was cut short
    expanding_character, // '%' or '!': the command interpreter would read another path
    drive_root,          // a drive, a share or a volume as a whole
    own_folder,          // is or holds a folder of the user or of the system
    no_programs,         // neither cleaner program lies beside the uninstaller
};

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

[[nodiscard]] FolderVerdict judge_folder(const FolderFacts &facts);

// Looks the facts up for `install_dir` on this machine.
[[nodiscard]] FolderFacts gather_folder_facts(const std::wstring &install_dir, bool cut_short);

[[nodiscard]] inline FolderVerdict check_install_folder(const std::wstring &install_dir,
                                                        bool cut_short) {
    return judge_folder(gather_folder_facts(install_dir, cut_short));
}

} // namespace vek::uninstall

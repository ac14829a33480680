// The files an installation lays down, and their removal: only those three,
// each only as a plain file of the folder itself, never through a link.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vek::uninstall {

// What `cmake --install` puts into the installation folder, and nothing else.
constexpr std::array<const wchar_t *, 3> PROGRAM_FILES{L"vek-cleaner.exe", L"vek-cleaner-cli.exe",
                                                       L"vek-uninstall.exe"};
// The longest of them, for the length a path in the folder can reach.
constexpr std::size_t LONGEST_PROGRAM_NAME = [] {
    std::size_t longest = 0;
    for (const wchar_t *name : PROGRAM_FILES)
        longest = std::max(longest, std::char_traits<wchar_t>::length(name));
    return longest;
}();

enum class ProgramState {
    absent,
    removed,
    removal_pending,  // the running uninstaller: the deferred command deletes it
    not_a_plain_file, // a link, a folder or a device by that name: kept
    failed,
};

struct ProgramFile {
    std::wstring path;
    ProgramState state = ProgramState::absent;
    DWORD error = ERROR_SUCCESS; // for `failed`
};

// What the folder step did in the installation folder.
struct FolderRemoval {
    bool run = false; // false: the folder was refused and nothing in it touched
    std::vector<ProgramFile> programs;
    // The running uninstaller's own file, left to the deferred command; empty
    // when there is none to delete.
    std::wstring pending_file;
    // Something lies in the folder besides the pending file and the programs
    // that stayed (or the folder could not be listed).
    bool holds_other_entries = false;

    [[nodiscard]] bool programs_left() const;
    // Whether anything is left for the deferred command.
    [[nodiscard]] bool needs_deferred_command() const { return !pending_file.empty(); }
    // Whether the deferred command removes the folder after the pending file.
    [[nodiscard]] bool removes_folder() const {
        return run && !holds_other_entries && !programs_left();
    }
};

// The name by which the deferred command deletes the program file `name`:
// its last letter a wildcard, so that `del` matches entries of the folder
// and never takes the name of a folder for all the files inside it.
[[nodiscard]] std::wstring deferred_pattern(std::wstring_view name);

// Whether `del` would take `entry` for that pattern too: the name without
// its last letter, or with another one in its place (case ignored).
[[nodiscard]] bool matches_deferred_pattern(std::wstring_view entry, std::wstring_view name);

// The folder as the system resolves it: one name for it, whatever drive
// letter or link led to it. Empty, with the error, when it cannot be named.
[[nodiscard]] std::wstring folder_final_path(const std::wstring &folder, DWORD &error);

// Whether the error says that the entry, or a folder on its way, is not there.
[[nodiscard]] bool is_not_found(DWORD error);

// How an entry opened without following links looks on its handle.
struct OpenedEntry {
    DWORD attributes = 0;
    DWORD reparse_tag = 0;
    // GetFinalPathNameByHandleW's answer: where the system really opened it.
    std::wstring final_path;
};

// Whether the entry is a plain file lying in the folder whose final path is
// `folder_final_path` under the name `name`: not a folder, not a name
// surrogate (symbolic link, junction), and not reached through a link (under
// Wine a Unix link to a file opens as a plain file, but at its target's path).
[[nodiscard]] bool is_plain_file_in(const OpenedEntry &entry, std::wstring_view folder_final_path,
                                    std::wstring_view name);

// Whether the entry is the folder `name` itself of the folder whose final
// path is `folder_final_path`: not a name surrogate, and not reached through
// a link (under Wine a Unix link to a folder opens as its target).
[[nodiscard]] bool is_plain_folder_in(const OpenedEntry &entry, std::wstring_view folder_final_path,
                                      std::wstring_view name);

// Deletes `name` in `folder` only as a plain file of that folder (as the
// programs, never through a link); a folder that is not there is `absent`.
[[nodiscard]] ProgramFile delete_plain_file(const std::wstring &folder, const wchar_t *name);

// Removes the folder `name` in `parent` when it is empty, only as a plain
// folder of `parent` (a link to a folder stays, and so does its target); one
// that is not empty is `failed` with ERROR_DIR_NOT_EMPTY.
[[nodiscard]] ProgramFile remove_plain_folder(const std::wstring &parent, const wchar_t *name);

// Deletes vek-cleaner.exe and vek-cleaner-cli.exe in `folder` at once, checks
// that the running uninstaller's file (`own_file_name` in `folder`) can be
// left to the deferred command, and lists what else the folder holds.
[[nodiscard]] FolderRemoval remove_program_files(const std::wstring &folder,
                                                 const std::wstring &own_file_name);

} // namespace vek::uninstall

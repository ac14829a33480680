// The steps that remove an installation: shortcuts, the Start-menu folder,
// the uninstall entry, the `Path` entries, and last the programs with their
// folder.
#pragma once

#include "install_guard.hpp"
#include "program_files.hpp"

#include <string>
#include <vector>

namespace vek::uninstall {

// What the shortcut and uninstall-entry steps did.
struct StepReport {
    bool shortcuts_deleted = false; // a shortcut or the Start-menu folder
    bool entries_deleted = false;   // an uninstall key
    // The shortcuts, folders and keys that were there and stayed.
    std::vector<std::wstring> not_deleted;
    // The keys whose `Path` value could not be rid of the folder.
    std::vector<std::wstring> path_values_kept;
};

struct UninstallOutcome {
    std::wstring install_dir;
    FolderVerdict verdict = FolderVerdict::unknown_folder;
    StepReport steps;
    FolderRemoval folder; // not run when the verdict refuses the folder
};

// The folder of the running program, its file name, and whether its path
// filled the 260-character buffer (then the folder is not known).
struct ModuleFolder {
    std::wstring path;
    std::wstring file_name;
    bool cut_short = false;
};
[[nodiscard]] ModuleFolder own_folder();

// The folder and file name of `module_path`, by their long names: a program
// started by its 8.3 path (as an old uninstall entry may name it) looks for
// its programs and its `Path` entries by the names they were installed with.
// A drive root keeps its backslash; a cut-short path stays as it is.
[[nodiscard]] ModuleFolder module_folder(const std::wstring &module_path, bool cut_short);

// Deletes the shortcuts, the Start-menu folder (when nothing else is left in
// it) and the uninstall keys without sub-keys; for a real installation it
// takes the folder out of the machine's and the user's `Path`; tells the
// running programs that the environment changed; and, unless the folder is
// refused, deletes the two cleaners there and checks the uninstaller's own
// file for the deferred command.
UninstallOutcome run_uninstall();

// The command interpreter's parameters that delete `pending_file` once this
// program has ended and then, if `folder` is not empty, that folder when
// nothing else is left in it. They retry for about ten seconds, waiting
// with `ping_program` between tries (no timeout.exe needed).
[[nodiscard]] std::wstring deferred_removal_parameters(const std::wstring &pending_file,
                                                       const std::wstring &folder,
                                                       const std::wstring &ping_program);

enum class DeferredStart { not_needed, started, failed };

// Starts the hidden command interpreter for what the folder step left to it:
// the program's last act.
DeferredStart start_deferred_removal(const UninstallOutcome &outcome);

} // namespace vek::uninstall

// The steps that remove an installation: shortcuts, the Start-menu folder,
// the uninstall entry, the `Path` entries, and last the folder itself.
#pragma once

#include "install_guard.hpp"

#include <string>

namespace vek::uninstall {

struct UninstallOutcome {
    std::wstring install_dir;
    FolderVerdict verdict = FolderVerdict::unknown_folder;

    // Only then may the folder be deleted.
    [[nodiscard]] bool removable() const { return verdict == FolderVerdict::installation; }
};

// The folder of the running program, and whether its file name filled the
// 260-character buffer (then the folder is not known).
struct ModuleFolder {
    std::wstring path;
    bool cut_short = false;
};
[[nodiscard]] ModuleFolder own_folder();

// Deletes the shortcuts, the Start-menu folder (when nothing else is left in
// it) and the uninstall keys without sub-keys; for a real installation it
// takes the folder out of the machine's and the user's `Path`; then tells
// the running programs that the environment changed.
UninstallOutcome run_uninstall();

// The command interpreter's parameters that delete `install_dir` after one second.
[[nodiscard]] std::wstring deferred_removal_parameters(const std::wstring &install_dir);

// Starts a hidden command interpreter that deletes `install_dir` once this
// program has ended: the program's last act.
void start_deferred_removal(const std::wstring &install_dir);

} // namespace vek::uninstall

// What the uninstaller tells after its steps: the window's message boxes and
// the silent form's exit code, each from what the steps really did.
#pragma once

#include "removal_steps.hpp"

#include <windows.h>

#include <string>

namespace vek::uninstall {

// The window's title, and the title of its boxes that report no success.
constexpr const wchar_t *PROGRAM_TITLE = L"Gỡ cài đặt VEK Varuvid";

struct MessageBoxText {
    std::wstring text;
    std::wstring title;
    UINT flags = 0;
};

// The box after the steps: the plain success box when everything is gone or
// going, else what was deleted, what stayed and why, with the paths.
[[nodiscard]] MessageBoxText outcome_message(const UninstallOutcome &outcome);

// The box when the deferred command for the folder could not be started.
[[nodiscard]] MessageBoxText deferred_start_failed_message(const UninstallOutcome &outcome);

constexpr int EXIT_DONE = 0;
constexpr int EXIT_NO_WINDOW = 1;
// The folder was refused: nothing in it or of it was touched.
constexpr int EXIT_FOLDER_KEPT = 2;
// A program file stayed, or its removal could not be started.
constexpr int EXIT_PROGRAMS_LEFT = 3;

[[nodiscard]] int silent_exit_code(const UninstallOutcome &outcome, DeferredStart start);

} // namespace vek::uninstall

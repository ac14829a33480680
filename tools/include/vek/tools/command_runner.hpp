// The two ways the tools run a system command.
#pragma once

#include <string>
#include <string_view>

namespace vek::tools {

inline constexpr unsigned long RUN_HIDDEN_TIMEOUT_MS = 15000;

// Starts `command_line` (program name first, found by the system's usual search)
// without a window and waits at most RUN_HIDDEN_TIMEOUT_MS. True only when the
// program ended in time with exit code 0; a program that runs longer is left
// running.
bool run_hidden(std::wstring_view command_line);

// Runs `command` through the command interpreter and returns everything it wrote
// to its standard output, with LF line ends; empty when the pipe cannot be
// opened. No time-out: returns when the command has ended.
[[nodiscard]] std::wstring run_and_capture(std::wstring_view command);

} // namespace vek::tools

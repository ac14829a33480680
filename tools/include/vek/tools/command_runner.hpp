// The two ways the tools run a system command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vek::tools {

inline constexpr unsigned long RUN_HIDDEN_TIMEOUT_MS = 15000;

// Starts `command_line` (program name first, found by the system's usual search)
// without a window and waits at most `timeout_ms`. Its exit code; nullopt when
// it could not be started or was still running at the limit, where it is left
// to run on.
[[nodiscard]] std::optional<unsigned long>
run_hidden_for_exit_code(std::wstring_view command_line,
                         unsigned long timeout_ms = RUN_HIDDEN_TIMEOUT_MS);

// True only when the program ended within RUN_HIDDEN_TIMEOUT_MS with exit code 0.
bool run_hidden(std::wstring_view command_line);

// Runs `command` through the command interpreter and returns everything it wrote
// to its standard output, with LF line ends; empty when the pipe cannot be
// opened. No time-out: returns when the command has ended.
[[nodiscard]] std::wstring run_and_capture(std::wstring_view command);

} // namespace vek::tools

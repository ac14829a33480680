// The two ways the tools run a system command.
#pragma once

#include <cstddef>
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

// Output past this is not read: the one caller needs the first line.
inline constexpr std::size_t CAPTURE_LIMIT_BYTES = std::size_t{1} << 20;

// Runs `command` through the command interpreter without a window and returns
// what it wrote to its standard output, with LF line ends; empty when it could
// not be started. Returns when the command has ended, and at the latest after
// `timeout_ms` or CAPTURE_LIMIT_BYTES with what came so far; a command still
// running then is left to run on.
[[nodiscard]] std::wstring run_and_capture(std::wstring_view command,
                                           unsigned long timeout_ms = RUN_HIDDEN_TIMEOUT_MS);

} // namespace vek::tools

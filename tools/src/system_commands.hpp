// How the tools reach the system's programs: a seam, so that a test can make a
// command that cannot be found or that runs past a shorter limit, with the
// real runners underneath.
#pragma once

#include "vek/tools/tool_result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vek::tools::detail {

struct SystemCommands {
    // As run_hidden_for_exit_code: the exit code, nullopt when the program could
    // not start or ran past the limit.
    std::function<std::optional<unsigned long>(std::wstring_view command_line)> run;
    // As run_and_capture.
    std::function<std::wstring(std::wstring_view command)> capture;
    // ShellExecuteW "open" of a program, no owner, shown normally; true when
    // the shell started it.
    std::function<bool(std::wstring_view file)> open;
};

// The real ones, with the 15-second limit.
[[nodiscard]] SystemCommands real_system_commands();

// A command counts as done when it ended within the limit with exit code 0.
[[nodiscard]] inline bool succeeded(const SystemCommands &system, std::wstring_view command_line) {
    return system.run(command_line) == 0ul;
}

ToolResult flush_dns(const SystemCommands &system);
ToolResult enable_ultimate_performance(const SystemCommands &system);
ToolResult restart_explorer(const SystemCommands &system);
ToolResult rebuild_icon_cache(const SystemCommands &system);

} // namespace vek::tools::detail

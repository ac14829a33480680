// The program's work between the console set-up and the exit code.
#pragma once

#include "console_context.hpp"

#include "vek/engine_parts.hpp"

#include <string>
#include <vector>

namespace vek::console {

// Banner, administrator notice, command line, then exactly one action.
// `args` are the wide arguments as the C runtime split them, argument 0 first.
// Answers the exit code: 0, or 1 for a missing or undeterminable --path folder
// and an unusable --min-age value.
int run_cli(Console &console, const std::vector<std::wstring> &args, cleaner::EngineParts &parts);

} // namespace vek::console

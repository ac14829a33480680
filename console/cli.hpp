// The program's work between the console set-up and the exit code.
#pragma once

#include "console_context.hpp"

#include "vek/cleaner_engine.hpp"
#include "vek/modules.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vek::console {

struct EngineParts {
    cleaner::CleanerEngine engine;
    // A second share of the engine's last module, for the custom-folder runs.
    std::shared_ptr<cleaner::PatternFileModule> pattern;
};

// The six modules in their fixed order; only the pattern module starts disabled.
EngineParts create_engine();

// Banner, administrator notice, command line, then exactly one action.
// `args` are the wide arguments as the C runtime split them, argument 0 first.
// Answers the exit code: 0, or 1 for a missing or undeterminable --path folder
// and an unusable --min-age value.
int run_cli(Console &console, const std::vector<std::wstring> &args, EngineParts &parts);

} // namespace vek::console

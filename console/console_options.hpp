// The command line of vek-cleaner-cli, read by a pure function.
#pragma once

#include "console_output.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vek::console {

struct ConsoleOptions {
    bool scan_requested = false;
    bool clean_requested = false;
    bool dry_run = false;
    // The value of the last -p or --path, as given; nullopt: no folder. An
    // empty value is a folder that does not exist, never "no folder".
    std::optional<std::wstring> target_path;
};

enum class CommandLineOutcome {
    run,         // do the action the options choose
    help,        // print the usage and end with 0
    bad_min_age, // an unusable --min-age value: one error line and exit code 1
};

struct CommandLine {
    CommandLineOutcome outcome = CommandLineOutcome::run;
    ConsoleOptions options;
    std::uint32_t min_age_hours = 0;
    std::wstring bad_min_age_value; // the value that stopped the reading
};

// Reads `args` (wide, as the C runtime split the command line) from index 1
// on, left to right; -h and a bad --min-age value end the reading where they
// stand, so later arguments have no effect.
CommandLine parse_command_line(const std::vector<std::wstring> &args);

// The usage text; `program` is argument 0 as UTF-8.
void print_usage(Output &out, std::string_view program);

} // namespace vek::console

/*
 * Turns the console program's arguments into one action and an exit code. After the banner and a
 * line on privileges, help or a bad minimum age ends the run at once. Otherwise a folder path
 * comes first, then a quick scan, then a quick clean, and with none of these the interactive menu
 * opens. Whichever action is chosen gets the same scan options, with item recording on and the
 * parsed minimum age.
 */
#include "cli.hpp"

#include "console_options.hpp"
#include "menu.hpp"
#include "quick_runs.hpp"

#include "vek/error_text.hpp"
#include "vek/text.hpp"

namespace vek::console {

namespace {

// The folder stays wide from the command line to the engine: only the text
// shown is converted.
int run_folder_action(Console &console, cleaner::PatternFileModule &pattern,
                      const std::wstring &target_path, const utils::ScanOptions &options,
                      bool clean) {
    const std::string shown = utils::to_utf8_lossy(target_path);
    const std::filesystem::path folder(target_path);
    // The probe has three answers, so a path that cannot be examined is reported with the system's
    // error rather than as missing. Either way the result is 1 and no run starts.
    const utils::PathProbe probe = utils::probe_path(folder, console.services.path_status);
    if (probe.presence == utils::PathPresence::missing) {
        print_error(console.out, "Path does not exist: " + shown);
        return 1;
    }
    if (probe.presence == utils::PathPresence::unknown) {
        print_error(console.out, "Cannot determine whether the path exists: " + shown + " (" +
                                     utils::system_error_text(probe.error) + ")");
        return 1;
    }
    run_custom_folder(console.out, pattern, folder, options, clean);
    return 0;
}

} // namespace

int run_cli(Console &console, const std::vector<std::wstring> &args, cleaner::EngineParts &parts) {
    Output &out = console.out;
    print_banner(out);
    if (console.services.is_running_as_admin())
        print_info(out, "Running with Administrator privileges (Full access enabled).");
    else
        print_warning(out, "Running without Administrator privileges. Some system folders (e.g. "
                           "C:\\Windows\\Temp, Prefetch) may have restricted access.");

    utils::ScanOptions options;
    options.record_items = true;

    const CommandLine command_line = parse_command_line(args);
    switch (command_line.outcome) {
    case CommandLineOutcome::help:
        // The argument list may be empty, so its first entry is read only after a check.
        print_usage(out, args.empty() ? std::string() : utils::to_utf8_lossy(args[0]));
        return 0;
    case CommandLineOutcome::bad_min_age:
        print_error(out, "Invalid value for --min-age: " +
                             utils::to_utf8_lossy(command_line.bad_min_age_value) +
                             " (expected whole hours from 0 to 4294967295)");
        return 1;
    case CommandLineOutcome::run:
        break;
    }
    // Copied only here, past the switch, where the value is known to have parsed.
    options.min_age_hours = command_line.min_age_hours;

    const ConsoleOptions &chosen = command_line.options;
    // A folder path outranks the quick runs. It is cleaned only when a clean was asked for without
    // a dry run; any other mix just scans it.
    if (chosen.target_path)
        return run_folder_action(console, *parts.pattern, *chosen.target_path, options,
                                 chosen.clean_requested && !chosen.dry_run);
    // A clean with a dry run becomes a scan, and a scan asked for together with a clean wins, so
    // nothing is cleaned. A dry run alone matches neither branch and opens the menu.
    if (chosen.scan_requested || (chosen.clean_requested && chosen.dry_run))
        run_quick_scan(out, parts.engine, options);
    else if (chosen.clean_requested)
        run_quick_clean(out, parts.engine, options);
    else
        run_interactive_menu(console, parts.engine, parts.pattern, options);
    return 0;
}

} // namespace vek::console

/*
 * Turns the argument list into a CommandLine value and writes the usage text. The arguments are
 * read in one pass that prints nothing itself: a bad value is only recorded, so a caller has to
 * look at the outcome before it uses the options.
 */
#include "console_options.hpp"

#include "input_reader.hpp"

#include "vek/text.hpp"

namespace vek::console {

CommandLine parse_command_line(const std::vector<std::wstring> &args) {
    CommandLine result;
    // Starting at 1 skips the program name and also covers an empty list: the loop does not run
    // and the defaults stand.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::wstring &arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == L"-h" || arg == L"--help") {
            result.outcome = CommandLineOutcome::help;
            return result;
        }
        if (arg == L"-s" || arg == L"--scan") {
            result.options.scan_requested = true;
        } else if (arg == L"-c" || arg == L"--clean") {
            result.options.clean_requested = true;
        } else if (arg == L"-d" || arg == L"--dry-run") {
            result.options.dry_run = true;
        } else if ((arg == L"-p" || arg == L"--path") && has_value) {
            // The value is taken whatever it looks like: for --path --scan the folder is "--scan"
            // and no scan is requested, since ++i steps past it.
            result.options.target_path = args[++i];
        } else if ((arg == L"-a" || arg == L"--min-age") && has_value) {
            const std::wstring &value = args[++i];
            // Only ASCII blanks, signs and digits count, so UTF-8 reads the same.
            const std::optional<std::uint32_t> hours = parse_hours(utils::to_utf8_lossy(value));
            // "24h" reads as 24, while "h24" has no digit at its start and stops here. Options
            // read so far stay in the result.
            if (!hours) {
                result.outcome = CommandLineOutcome::bad_min_age;
                result.bad_min_age_value = value;
                return result;
            }
            result.min_age_hours = *hours;
        }
        // Anything else, a trailing -p or -a included, is ignored without a word.
    }
    return result;
}

void print_usage(Output &out, std::string_view program) {
    write_pieces(out, {"Usage: ", program, " [options]\n\n"});
    out.write("Options:\n");
    out.write("  -s, --scan              Perform full junk scan (preview only, no deletion)\n");
    out.write("  -c, --clean             Perform full system and application clean\n");
    out.write(
        "  -p, --path <directory>  Scan/clean specific folder for .bak, .tmp, .old, .dmp files\n");
    out.write(
        "  -a, --min-age <hours>   Only remove files older than specified hours (default: 0)\n");
    out.write("  -d, --dry-run           Simulate cleaning without deleting anything\n");
    out.write("  -h, --help              Display this help message\n\n");
    out.write("Examples:\n");
    write_pieces(out, {"  ", program, " --scan\n"});
    write_pieces(out, {"  ", program, " --clean --min-age 24\n"});
    write_pieces(out, {"  ", program, " --path D:\\Projects --scan\n"});
}

} // namespace vek::console

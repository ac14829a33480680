/*
 * Runs the interactive menu: it prints the choices, reads a number and passes control to one
 * helper, until exit or the end of the input. The helpers share one InputReader, so what a line
 * holds beyond one answer is there for the next prompt unless it is discarded. Some changes
 * outlast the helper that makes them: the filter settings write to the caller's ScanOptions and
 * the category manager switches modules in the engine. Folder runs reuse a single
 * PatternFileModule whose roots are replaced each time.
 */
#include "menu.hpp"

#include "quick_runs.hpp"

#include "vek/error_text.hpp"
#include "vek/format_size.hpp"
#include "vek/text.hpp"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace vek::console {

namespace {

void print_menu_line(Output &out, std::string_view number, std::string_view text) {
    write_pieces(out, {"  ", ANSI_BRIGHT_CYAN, number, ANSI_RESET, text});
}

void print_menu(Output &out, std::uint32_t min_age_hours) {
    print_header(out, "MAIN MENU - CHOOSE ACTION");
    print_menu_line(out, "[1]", " 🔍 Quick Scan (Preview reclaimable space)\n");
    print_menu_line(out, "[2]", " 🧹 Quick Clean (Clean system, browsers, apps & temp)\n");
    print_menu_line(out, "[3]", " 🎯 Category Manager (Select specific modules)\n");
    print_menu_line(out, "[4]", " 📂 Scan & Clean Custom Folder (.bak, .tmp, .old, .dmp)\n");
    print_menu_line(out, "[5]", " \U0001F5D1\uFE0F Empty Windows Recycle Bin\n");
    print_menu_line(out, "[6]",
                    " \u2699\uFE0F Filter Settings (Min age: " + std::to_string(min_age_hours) +
                        " hrs)\n");
    print_menu_line(out, "[0]", " 🚪 Exit\n\n");
    write_pieces(out, {ANSI_BOLD, "Enter your choice [0-6]: ", ANSI_RESET});
}

// A number prompt without a number drops the rest of its line, so that the
// next prompt starts on fresh input.
template <typename T> NumberRead<T> finish_prompt(InputReader &in, NumberRead<T> read) {
    // Only no_number needs this: after a number the remainder may answer the next prompt, and at
    // the end of the input there is nothing to drop.
    if (read.status == ReadStatus::no_number)
        in.discard_line();
    return read;
}

// Gives a view into `text`, so the caller must copy it or keep the text alive. "  D:\Old\r" has
// its first non-blank at 2 and its last at 7, which yields the six characters "D:\Old".
std::string_view trim(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

bool is_valid_utf8(std::string_view text) {
    // MultiByteToWideChar answers 0 for a length of 0 just as it does for a failure, so an empty
    // text has to be settled first.
    if (text.empty())
        return true;
    // With no target buffer the call only counts the units needed; MB_ERR_INVALID_CHARS makes it
    // fail with 0 on a malformed sequence instead of replacing it.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                               static_cast<int>(text.size()), nullptr, 0) > 0;
}

void run_quick_clean_choice(Console &console, cleaner::CleanerEngine &engine,
                            const utils::ScanOptions &options) {
    write_pieces(console.out, {"\n", ANSI_BRIGHT_YELLOW,
                               "Are you sure you want to clean junk files? (y/N): ", ANSI_RESET});
    // One character is taken. With "yes" the "es" is left over, and the next menu read finds no
    // number there and drops the line.
    if (console.in.read_yes_no())
        run_quick_clean(console.out, engine, options);
    else
        print_info(console.out, "Cleanup cancelled.");
}

void run_category_manager(Console &console, cleaner::CleanerEngine &engine) {
    Output &out = console.out;
    print_header(out, "CATEGORY MANAGER");
    const auto &modules = engine.modules();
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const auto &module = *modules[i];
        write_pieces(out, {"  ", std::to_string(i + 1), ". [",
                           module.is_enabled() ? "✔ ENABLED " : "  DISABLED", "] ", ANSI_BOLD,
                           module.name(), ANSI_RESET, " - ", ANSI_DIM, module.description(),
                           ANSI_RESET, "\n"});
    }
    out.write("\nEnter category number to toggle (or 0 to return): ");
    const NumberRead<std::int32_t> read = finish_prompt(console.in, console.in.read_int32());
    // Testing for below 1 first keeps a negative number from turning into a huge index in the
    // cast. 0, a number past the list and a failed read all go back without a message.
    if (read.status != ReadStatus::number || read.value < 1 ||
        static_cast<std::size_t>(read.value) > modules.size())
        return;
    auto &module = *modules[static_cast<std::size_t>(read.value) - 1];
    module.set_enabled(!module.is_enabled());
    print_success(out, "Toggled " + module.name());
}

void run_folder_choice(Console &console, cleaner::PatternFileModule &pattern,
                       const utils::ScanOptions &options) {
    Output &out = console.out;
    out.write("\nEnter target folder path: ");
    // The menu read stops right after its digits. Without this, the line break behind the choice
    // would be read as an empty folder path.
    console.in.discard_line();
    const std::string line = console.in.read_line().value_or(std::string());
    const std::string text(trim(line));
    // Encoding and NUL are settled on the bytes before a path is made from them, and the action is
    // asked for only once the folder is reported neither missing nor unknown.
    if (!is_valid_utf8(text)) {
        print_error(out, "The folder path is not valid UTF-8 text.");
        return;
    }
    // Win32 would end the path at the NUL and walk the folder named before it.
    if (text.find('\0') != std::string::npos) {
        print_error(out, "The folder path holds a NUL character.");
        return;
    }
    const std::filesystem::path folder(utils::from_utf8(text));
    const utils::PathProbe probe = utils::probe_path(folder, console.services.path_status);
    if (probe.presence == utils::PathPresence::missing) {
        print_error(out, "Directory does not exist: " + text);
        return;
    }
    // A status that could not be read is kept apart from a missing folder, so the user sees the
    // system's reason for it.
    if (probe.presence == utils::PathPresence::unknown) {
        print_error(out, "Cannot determine whether the directory exists: " + text + " (" +
                             utils::system_error_text(probe.error) + ")");
        return;
    }
    out.write("Action: [1] Scan only, [2] Clean: ");
    const NumberRead<std::int32_t> action = finish_prompt(console.in, console.in.read_int32());
    // Cleaning needs an explicit 2; another number, other text or the end of the input falls back
    // to the scan.
    const bool clean = action.status == ReadStatus::number && action.value == 2;
    run_custom_folder(out, pattern, folder, options, clean);
}

void run_recycle_bin_choice(Console &console) {
    Output &out = console.out;
    const utils::RecycleBinInfo info = console.services.query_recycle_bin();
    // A negative total is raised to 0 first, as the cast would turn -1 into 18446744073709551615
    // bytes.
    const auto bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(info.total_bytes, 0));
    write_pieces(out, {"\nRecycle Bin contains: ", ANSI_BOLD, std::to_string(info.item_count),
                       " items", " (", utils::format_size(bytes), ")", ANSI_RESET, "\n"});
    if (info.item_count <= 0)
        return;
    out.write("Empty Recycle Bin now? (y/N): ");
    if (!console.in.read_yes_no())
        return;
    // The bin itself tells what went: the shell's success can leave items in it.
    const utils::RecycleBinEmptying emptying = utils::empty_and_recheck(
        info, console.services.empty_recycle_bin, console.services.query_recycle_bin);
    if (emptying.complete())
        print_success(out, "Recycle Bin emptied successfully!");
    else
        print_error(out,
                    "Failed to empty Recycle Bin: " + std::to_string(emptying.left.item_count) +
                        " items (" +
                        utils::format_size(static_cast<std::uint64_t>(emptying.left.total_bytes)) +
                        ") were not emptied.");
}

void run_filter_settings(Console &console, utils::ScanOptions &options) {
    Output &out = console.out;
    print_header(out, "FILTER SETTINGS");
    write_pieces(out,
                 {"Current Min File Age: ", std::to_string(options.min_age_hours), " hours\n"});
    out.write("Enter new minimum file age in hours (e.g., 0 for all, 24 for older than 1 day): ");
    const NumberRead<std::uint32_t> read = finish_prompt(console.in, console.in.read_hours());
    if (read.status != ReadStatus::number)
        return;
    // `options` is the caller's object, so the next menu and later runs use this value. A failed
    // read has returned above and left the old one in force.
    options.min_age_hours = read.value;
    print_success(out, "Updated min file age to " + std::to_string(read.value) + " hours.");
}

} // namespace

void run_interactive_menu(Console &console, cleaner::CleanerEngine &engine,
                          std::shared_ptr<cleaner::PatternFileModule> &pattern,
                          utils::ScanOptions &options) {
    for (;;) {
        print_menu(console.out, options.min_age_hours);
        const NumberRead<std::int32_t> choice = console.in.read_int32();
        // The menu is shown again without a warning. A number beyond 32 bits ends up here too,
        // with its digits already consumed.
        if (choice.status == ReadStatus::no_number) {
            console.in.discard_line();
            continue;
        }
        // The end of the input has to leave the loop as an exit does: further reads would keep
        // answering end_of_input and the menu would print forever.
        if (choice.status == ReadStatus::end_of_input || choice.value == MENU_EXIT) {
            write_pieces(
                console.out,
                {"\n", ANSI_GREEN, "Thank you for using VEK Varuvid! Goodbye.\n\n", ANSI_RESET});
            return;
        }
        switch (choice.value) {
        case MENU_QUICK_SCAN:
            run_quick_scan(console.out, engine, options);
            break;
        case MENU_QUICK_CLEAN:
            run_quick_clean_choice(console, engine, options);
            break;
        case MENU_CATEGORY_MANAGER:
            run_category_manager(console, engine);
            break;
        case MENU_CUSTOM_FOLDER:
            run_folder_choice(console, *pattern, options);
            break;
        case MENU_RECYCLE_BIN:
            run_recycle_bin_choice(console);
            break;
        case MENU_FILTER_SETTINGS:
            run_filter_settings(console, options);
            break;
        default:
            print_warning(console.out, "Invalid selection.");
            break;
        }
    }
}

void run_custom_folder(Output &out, cleaner::PatternFileModule &pattern,
                       const std::filesystem::path &folder, const utils::ScanOptions &options,
                       bool clean) {
    print_header(out, "SCANNING DIRECTORY: " + utils::to_utf8_lossy(folder.native()));
    // The same module serves one folder after another, so the old roots go before the new one is
    // added; otherwise an earlier folder would be processed again.
    pattern.clear_roots();
    pattern.add_root(folder);
    const utils::ModuleStats stats = clean ? pattern.clean(options) : pattern.scan(options);
    // The figures follow the run: what was removed after a clean, what matched after a scan.
    const std::uint64_t count = clean ? stats.cleaned_count : stats.matched_count;
    const std::uint64_t bytes = clean ? stats.cleaned_bytes : stats.matched_bytes;
    print_module_result(out, "FOLDER", pattern.name(), count, bytes, clean);
    print_summary(out, count, bytes, stats.failed, !clean);
}

} // namespace vek::console

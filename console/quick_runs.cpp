/*
 * Runs a scan or a clean over the engine's enabled modules and prints a header, one row per module
 * through the engine's callback, then the totals from the returned report.
 */
#include "quick_runs.hpp"

namespace vek::console {

void on_module_scanned(Output &out, const std::string &name, const utils::ModuleStats &stats) {
    print_module_result(out, "SCAN", name, stats.matched_count, stats.matched_bytes, false);
}

void on_module_cleaned(Output &out, const std::string &name, const utils::ModuleStats &stats) {
    // Takes the cleaned figures, not the matched ones, so a file that matched but could not be
    // deleted is left out of the row.
    print_module_result(out, "CLEANED", name, stats.cleaned_count, stats.cleaned_bytes, true);
}

void run_quick_scan(Output &out, cleaner::CleanerEngine &engine,
                    const utils::ScanOptions &options) {
    print_header(out, "SCANNING SYSTEM FOR JUNK FILES");
    // The reset at the end keeps the dim style from running on into the module rows.
    write_pieces(out, {ANSI_DIM, "Analyzing temporary files, caches, logs, and leftovers...\n\n",
                       ANSI_RESET});
    const cleaner::CleanupReport report =
        engine.scan_all(options, [&out](const std::string &name, const utils::ModuleStats &stats) {
            on_module_scanned(out, name, stats);
        });
    // The last flag is true for a scan here, the reverse of the one print_module_result takes.
    print_summary(out, report.matched_count, report.matched_bytes, report.failed, true);
}

void run_quick_clean(Output &out, cleaner::CleanerEngine &engine,
                     const utils::ScanOptions &options) {
    print_header(out, "CLEANING JUNK FILES");
    write_pieces(
        out, {ANSI_DIM, "Deleting temporary files, caches, and leftover junk...\n\n", ANSI_RESET});
    // The callback holds `out` by reference, which must stay alive until clean_all returns.
    const cleaner::CleanupReport report =
        engine.clean_all(options, [&out](const std::string &name, const utils::ModuleStats &stats) {
            on_module_cleaned(out, name, stats);
        });
    print_summary(out, report.cleaned_count, report.cleaned_bytes, report.failed, false);
}

} // namespace vek::console

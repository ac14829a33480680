/*
 * Runs the registered modules one after another in the order they were added and sums their
 * results into one report. Scanning and cleaning share a single loop, which differs only in the
 * module call and in whether cleaned totals are added.
 */
#include "vek/cleaner_engine.hpp"

namespace vek::cleaner {

void CleanerEngine::add_module(std::shared_ptr<ICleanerModule> module) {
    if (module)
        module_list.push_back(std::move(module));
}

CleanupReport CleanerEngine::run_all(const utils::ScanOptions &options, bool do_clean,
                                     const ModuleDoneCallback &on_module_done) const {
    CleanupReport report;
    for (const auto &module : module_list) {
        // A disabled module leaves no row in the report and triggers no callback.
        if (!module->is_enabled())
            continue;
        utils::ModuleStats stats = do_clean ? module->clean(options) : module->scan(options);
        report.examined += stats.examined;
        report.matched_count += stats.matched_count;
        report.matched_bytes += stats.matched_bytes;
        if (do_clean) {
            report.cleaned_count += stats.cleaned_count;
            report.cleaned_bytes += stats.cleaned_bytes;
        }
        report.failed += stats.failed;
        std::string name = module->name();
        report.per_module.emplace_back(name, stats);
        // The callback runs before the next module starts and sees the row already stored in the
        // report, so a slow callback delays the run.
        if (on_module_done)
            on_module_done(name, report.per_module.back().second);
    }
    return report;
}

CleanupReport CleanerEngine::scan_all(const utils::ScanOptions &options,
                                      const ModuleDoneCallback &on_module_done) const {
    return run_all(options, false, on_module_done);
}

CleanupReport CleanerEngine::clean_all(const utils::ScanOptions &options,
                                       const ModuleDoneCallback &on_module_done) const {
    return run_all(options, true, on_module_done);
}

} // namespace vek::cleaner

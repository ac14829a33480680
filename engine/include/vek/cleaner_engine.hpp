// The ordered module list both cleaner programs build at start-up.
#pragma once

#include "vek/cleaner_module.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vek::cleaner {

struct CleanupReport {
    std::uint64_t examined = 0;
    std::uint64_t matched_count = 0;
    std::uint64_t matched_bytes = 0;
    std::uint64_t cleaned_count = 0;
    std::uint64_t cleaned_bytes = 0;
    std::uint64_t failed = 0;
    std::vector<std::pair<std::string, utils::ModuleStats>> per_module;
};

using ModuleDoneCallback =
    std::function<void(const std::string &name, const utils::ModuleStats &stats)>;

class CleanerEngine {
public:
    // A null module is ignored.
    void add_module(std::shared_ptr<ICleanerModule> module);
    const std::vector<std::shared_ptr<ICleanerModule>> &modules() const { return module_list; }

    // Run every enabled module in list order; `on_module_done` may be empty.
    CleanupReport scan_all(const utils::ScanOptions &options,
                           const ModuleDoneCallback &on_module_done) const;
    CleanupReport clean_all(const utils::ScanOptions &options,
                            const ModuleDoneCallback &on_module_done) const;

private:
    CleanupReport run_all(const utils::ScanOptions &options, bool do_clean,
                          const ModuleDoneCallback &on_module_done) const;
    std::vector<std::shared_ptr<ICleanerModule>> module_list;
};

} // namespace vek::cleaner

// The quick scan and quick clean over every enabled module.
#pragma once

#include "console_output.hpp"

#include "vek/cleaner_engine.hpp"

#include <string>

namespace vek::console {

void on_module_scanned(Output &out, const std::string &name, const utils::ModuleStats &stats);
void on_module_cleaned(Output &out, const std::string &name, const utils::ModuleStats &stats);

void run_quick_scan(Output &out, cleaner::CleanerEngine &engine, const utils::ScanOptions &options);
void run_quick_clean(Output &out, cleaner::CleanerEngine &engine,
                     const utils::ScanOptions &options);

} // namespace vek::console

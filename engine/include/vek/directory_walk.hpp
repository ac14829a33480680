// The engine's one recursive walk.
#pragma once

#include "vek/records.hpp"

#include <filesystem>
#include <string>

namespace vek::utils {

// Lists everything below `root` (never `root` itself), applies the exclusion,
// name and age tests of `options`, counts what matches and, when `do_clean`,
// deletes it and then removes the sub-folders the clean left empty. Every
// folder is held by a handle and every entry opened relative to it and
// checked to be the one listed before it is entered or deleted: a link or
// junction is never followed, the root's own included. Nothing escapes as an
// exception.
ModuleStats scan_directory(const std::filesystem::path &root, const ScanOptions &options,
                           bool do_clean, const std::string &module_name);

} // namespace vek::utils

// The engine's one recursive walk.
#pragma once

#include "vek/records.hpp"

#include <filesystem>
#include <string>

namespace vek::utils {

// Whether a link or junction that is the root itself is followed: for a
// folder the user named, which is opened once that way. A module's own
// folders are walked only where they are folders, since one that others may
// write in could be swapped for a link to anywhere.
enum class RootLink { not_followed, followed };

// Lists everything below `root` (never `root` itself), applies the exclusion,
// name and age tests of `options`, counts what matches and, when `do_clean`,
// deletes it and then removes the sub-folders the clean left empty. Every
// folder is held by a handle and every entry opened relative to it and
// checked to be the one listed before it is entered or deleted: below the
// root, a link or junction is never followed. The exclusions see the root by
// its real long names and as given; items and lines keep it as given. Nothing
// escapes as an exception.
ModuleStats scan_directory(const std::filesystem::path &root, const ScanOptions &options,
                           bool do_clean, const std::string &module_name,
                           RootLink root_link = RootLink::not_followed);

} // namespace vek::utils

// The walk on a given way into the file system, for tests that must show
// what the platform cannot make.
#pragma once

#include "folder_access.hpp"
#include "vek/directory_walk.hpp"
#include "vek/records.hpp"

#include <filesystem>
#include <string>

namespace vek::utils::detail {

ModuleStats scan_directory(FolderAccess &access, const std::filesystem::path &root,
                           const ScanOptions &options, bool do_clean,
                           const std::string &module_name,
                           RootLink root_link = RootLink::not_followed);

} // namespace vek::utils::detail

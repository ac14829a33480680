// The folder list of a folder module and the loop that walks it.
#pragma once

#include "module_tables.hpp"
#include "vek/records.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace vek::cleaner {

// The folders one scan or clean walks, in walk order, and the error lines of
// their collection. Built afresh by every call; no folder on an empty base.
struct FolderList {
    std::vector<std::filesystem::path> folders;
    std::vector<std::string> errors;
};

// Starts from the collection's error lines, walks each folder with a copy of
// `options` that removes the sub-folders it empties, adds up the counters and
// appends errors and items in folder order.
utils::ModuleStats walk_folder_list(FolderList list, const utils::ScanOptions &options,
                                    bool do_clean, const std::string &module_name);

} // namespace vek::cleaner

/*
 * Builds folder paths and walks a module's folder list into one set of statistics. Both scan and
 * clean go through walk_folders, which passes the result of folder_list() to walk_folder_list;
 * only the do_clean flag differs.
 */
#include "folder_walk.hpp"

#include "failure_guard.hpp"
#include "vek/directory_walk.hpp"
#include "vek/modules.hpp"
#include "vek/path_text.hpp"

#include <utility>

namespace vek::cleaner {

using utils::detail::guarded;

std::filesystem::path folder_path(const std::filesystem::path &base,
                                  const FolderComponents &components) {
    // Without this, the components alone would form a path unrelated to the missing base.
    if (base.empty())
        return {};
    std::wstring text = base.wstring();
    for (std::wstring_view component : components) {
        // The first empty component ends the path: "A", "B", "" gives base\A\B.
        if (component.empty())
            break;
        utils::append_component(text, component);
    }
    return std::filesystem::path(std::move(text));
}

utils::ModuleStats walk_folder_list(FolderList list, const utils::ScanOptions &options,
                                    bool do_clean, const std::string &module_name) {
    utils::ModuleStats result;
    result.errors = std::move(list.errors);
    for (const auto &folder : list.folders) {
        // Guarding each folder separately lets the remaining ones be walked, and keeps the totals
        // so far, when one raises.
        guarded(result.errors, [&] {
            utils::ScanOptions copy = options;
            copy.remove_empty_dirs = true;
            utils::merge_stats(result, utils::scan_directory(folder, copy, do_clean, module_name));
        });
    }
    return result;
}

utils::ModuleStats FolderListModule::walk_folders(const utils::ScanOptions &options,
                                                  bool do_clean) {
    utils::ModuleStats result;
    // This outer guard covers folder_list() itself; if it throws, the assignment never happens and
    // result holds just the error line.
    guarded(result.errors,
            [&] { result = walk_folder_list(folder_list(), options, do_clean, name()); });
    return result;
}

utils::ModuleStats FolderListModule::scan(const utils::ScanOptions &options) {
    return walk_folders(options, false);
}

utils::ModuleStats FolderListModule::clean(const utils::ScanOptions &options) {
    return walk_folders(options, true);
}

} // namespace vek::cleaner

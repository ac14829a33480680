// PatternFileModule: leftovers by extension or name under its scan roots.
#include "failure_guard.hpp"
#include "folder_lists.hpp"

#include "vek/directory_walk.hpp"

namespace vek::cleaner {

namespace {

template <typename Defaults>
void fill_if_empty(std::vector<std::string> &list, const Defaults &defaults) {
    if (list.empty())
        for (std::string_view value : defaults)
            list.emplace_back(value);
}

} // namespace

std::string PatternFileModule::name() const {
    return "Junk & Backup Files (.bak, .tmp, .old, .dmp)";
}
std::string PatternFileModule::category() const {
    return "Patterns";
}
std::string PatternFileModule::description() const {
    return "Scans for backup files (.bak, .old), temporary fragments (.tmp, .~*), crash dumps "
           "(.dmp), and thumbs.db";
}

std::vector<std::filesystem::path> PatternFileModule::walk_roots() const {
    return roots.empty() ? pattern_default_roots() : roots;
}

utils::ModuleStats PatternFileModule::walk_folders(const utils::ScanOptions &options,
                                                   bool do_clean) {
    utils::ModuleStats result;
    utils::detail::guarded(result.errors, [&] {
        // One copy for every root; emptied folders stay unless the caller asked.
        utils::ScanOptions copy = options;
        fill_if_empty(copy.extensions, PATTERN_DEFAULT_EXTENSIONS);
        fill_if_empty(copy.file_names, PATTERN_DEFAULT_FILE_NAMES);
        fill_if_empty(copy.exclude_substrings, PATTERN_DEFAULT_EXCLUSIONS);
        if (copy.min_age_hours == 0)
            copy.min_age_hours = PATTERN_DEFAULT_MIN_AGE_HOURS;
        const std::string module_name = name();
        // A root that was added is a folder the user named, and is walked
        // through its link; the default roots are the module's own.
        const utils::RootLink root_link =
            roots.empty() ? utils::RootLink::not_followed : utils::RootLink::followed;
        for (const auto &root : walk_roots()) {
            utils::detail::guarded(result.errors, [&] {
                if (detail::folder_exists(result.errors, root))
                    utils::merge_stats(result, utils::scan_directory(root, copy, do_clean,
                                                                     module_name, root_link));
            });
        }
    });
    return result;
}

utils::ModuleStats PatternFileModule::scan(const utils::ScanOptions &options) {
    return walk_folders(options, false);
}

utils::ModuleStats PatternFileModule::clean(const utils::ScanOptions &options) {
    return walk_folders(options, true);
}

} // namespace vek::cleaner

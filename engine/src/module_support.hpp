// Pieces the folder modules share: base-folder lookups for one call, folder
// tests with their error lines, and the guard that keeps failures inside.
#pragma once

#include "vek/module_tables.hpp"
#include "vek/modules.hpp"

#include <array>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vek::cleaner::detail {

// The base folders of one scan or clean, each looked up when first needed, so
// the list of one call is built on one answer per folder.
class BaseFolders {
public:
    const std::filesystem::path &get(BaseFolder base);

private:
    std::array<std::optional<std::filesystem::path>, 6> found;
};

// Appends the entry's folder unless its base folder is empty.
void add_entry(FolderList &list, BaseFolders &bases, const FolderEntry &entry);
void add_folder(FolderList &list, const std::filesystem::path &folder);

// UTF-8 form of a path for error lines.
std::string narrow(const std::filesystem::path &path);

// True when `folder` exists (links followed). Not-found answers are silent;
// any other failure appends one line naming the folder and the system's message.
[[nodiscard]] bool folder_exists(std::vector<std::string> &errors,
                                 const std::filesystem::path &folder);

// Appends the text of the exception being handled; never throws.
void append_current_failure(std::vector<std::string> &errors) noexcept;

// Runs `step`; whatever it raises becomes one line of `errors`.
template <typename Step> void guarded(std::vector<std::string> &errors, Step &&step) noexcept {
    try {
        step();
    } catch (...) {
        append_current_failure(errors);
    }
}

// The body of a folder module's walk_folders: collect, then the common loop.
template <typename Collect>
utils::ModuleStats walk_collected(const ICleanerModule &module, Collect &&collect,
                                  const utils::ScanOptions &options, bool do_clean) noexcept {
    utils::ModuleStats result;
    guarded(result.errors,
            [&] { result = walk_folder_list(collect(), options, do_clean, module.name()); });
    return result;
}

} // namespace vek::cleaner::detail

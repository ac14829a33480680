// The six cleaner modules, in the order both programs add them.
#pragma once

#include "vek/cleaner_module.hpp"
#include "vek/shell_services.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vek::cleaner {

// The folders one scan or clean walks, in walk order, and the error lines of
// their collection. Built afresh by every call; no folder on an empty base.
struct FolderList {
    std::vector<std::filesystem::path> folders;
    std::vector<std::string> errors;
};

// The loop the folder modules share: starts from the collection's error lines,
// walks each folder with a copy of `options` that removes the sub-folders it
// empties, adds up the counters and appends errors and items in folder order.
utils::ModuleStats walk_folder_list(FolderList list, const utils::ScanOptions &options,
                                    bool do_clean, const std::string &module_name);

// "Default", "System Profile", or "Profile " followed by anything; case-sensitive.
bool is_chromium_profile_name(std::wstring_view name) noexcept;

// Answers whether the program runs elevated.
using ElevationCheck = std::function<bool()>;

// The shell's Recycle Bin calls.
struct RecycleBinShell {
    std::function<utils::RecycleBinInfo()> query = utils::query_recycle_bin;
    std::function<bool()> empty = utils::empty_recycle_bin;
};

class SystemTempModule final : public ICleanerModule {
public:
    // `elevated` stands for the administrator check; Wine runs every process
    // elevated, so only a replacement can show the non-elevated folder list.
    explicit SystemTempModule(ElevationCheck elevation_check = utils::is_running_as_admin)
        : elevated(std::move(elevation_check)) {}
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
    FolderList folder_list() const;

private:
    ElevationCheck elevated;
};

class WindowsCacheModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
    FolderList folder_list() const;
};

class BrowserCacheModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
    FolderList folder_list() const;
    // Appends the cache folders of one Chromium user-data folder.
    void collect_chromium_cache_dirs(FolderList &folders,
                                     const std::filesystem::path &user_data_root) const;
};

class AppCacheModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
    FolderList folder_list() const;
};

class RecycleBinModule final : public ICleanerModule {
public:
    // `shell` stands for the shell's calls; Wine's empty never reports a
    // refusal, so only a replacement can show that row.
    explicit RecycleBinModule(RecycleBinShell recycle_bin_shell = {})
        : shell(std::move(recycle_bin_shell)) {}
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;

private:
    RecycleBinShell shell;
};

class PatternFileModule final : public ICleanerModule {
public:
    PatternFileModule() : ICleanerModule(false) {}
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);

    void add_root(const std::filesystem::path &root) { roots.push_back(root); }
    void clear_roots() { roots.clear(); }
    // The roots a run walks: the ones added, else the default roots looked up
    // now, those on an empty base left out.
    std::vector<std::filesystem::path> walk_roots() const;

private:
    std::vector<std::filesystem::path> roots;
};

} // namespace vek::cleaner

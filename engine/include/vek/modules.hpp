// The six cleaner modules, in the order both programs add them.
#pragma once

#include "vek/cleaner_module.hpp"
#include "vek/shell_services.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vek::cleaner {

struct FolderList;

// Answers whether the program runs elevated.
using ElevationCheck = std::function<bool()>;

// The shell's Recycle Bin calls.
struct RecycleBinShell {
    std::function<utils::RecycleBinInfo()> query = utils::query_recycle_bin;
    std::function<bool()> empty = utils::empty_recycle_bin;
};

// A module that walks a list of folders it looks up at every call: scan and
// clean walk each folder in turn and remove the sub-folders a clean empties.
// A module gives only its list.
class FolderListModule : public ICleanerModule {
public:
    utils::ModuleStats scan(const utils::ScanOptions &options) final;
    utils::ModuleStats clean(const utils::ScanOptions &options) final;

protected:
    virtual FolderList folder_list() const = 0;

private:
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
};

class SystemTempModule final : public FolderListModule {
public:
    // `elevated` stands for the administrator check; Wine runs every process
    // elevated, so only a replacement can show the non-elevated folder list.
    explicit SystemTempModule(ElevationCheck elevation_check = utils::is_running_as_admin)
        : elevated(std::move(elevation_check)) {}
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;

protected:
    FolderList folder_list() const override;

private:
    ElevationCheck elevated;
};

class WindowsCacheModule final : public FolderListModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;

protected:
    FolderList folder_list() const override;
};

class BrowserCacheModule final : public FolderListModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;

protected:
    FolderList folder_list() const override;
};

class AppCacheModule final : public FolderListModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;

protected:
    FolderList folder_list() const override;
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

    // An added root is a folder the user named: a link there is followed.
    void add_root(const std::filesystem::path &root) { roots.push_back(root); }
    void clear_roots() { roots.clear(); }
    // The roots a run walks: the ones added, else the default roots looked up
    // now, those on an empty base left out.
    std::vector<std::filesystem::path> walk_roots() const;

private:
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
    std::vector<std::filesystem::path> roots;
};

} // namespace vek::cleaner

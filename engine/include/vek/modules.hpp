// The six cleaner modules, in the order both programs add them.
#pragma once

#include "vek/cleaner_module.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace vek::cleaner {

class SystemTempModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
};

class WindowsCacheModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
};

class BrowserCacheModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
};

class AppCacheModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
    utils::ModuleStats walk_folders(const utils::ScanOptions &options, bool do_clean);
};

class RecycleBinModule final : public ICleanerModule {
public:
    std::string name() const override;
    std::string category() const override;
    std::string description() const override;
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;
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

private:
    std::vector<std::filesystem::path> roots;
};

} // namespace vek::cleaner

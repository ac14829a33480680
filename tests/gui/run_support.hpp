// What the run and command tests share: modules of the test's own, a record
// of the worker's posts as the window received them, and waiting for a run.
#pragma once

#include "window_fixture.hpp"

#include "vek/cleaner_module.hpp"
#include "vek/engine_parts.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vek::test {

// A module that answers fixed counters and items, sees the options it was
// given, and can run a hook (waiting for the test, walking a tree, throwing).
class FakeModule : public cleaner::ICleanerModule {
public:
    explicit FakeModule(std::string module_name, utils::ModuleStats answer = {})
        : name_(std::move(module_name)), answer_(std::move(answer)) {}
    std::string name() const override { return name_; }
    std::string category() const override { return "Test"; }
    std::string description() const override { return "test module"; }
    utils::ModuleStats scan(const utils::ScanOptions &options) override;
    utils::ModuleStats clean(const utils::ScanOptions &options) override;

    // Runs in the call, on the worker; what it answers replaces the answer.
    std::function<utils::ModuleStats(const utils::ScanOptions &)> hook;
    std::atomic<int> scans{0};
    std::atomic<int> cleans{0};
    utils::ScanOptions seen; // the last call's options

private:
    utils::ModuleStats call(const utils::ScanOptions &options);
    std::string name_;
    utils::ModuleStats answer_;
};

// Six fake modules named "M1" ... "M6", with `answers` (fewer: empty), and a
// pattern module of its own that is not in the list.
struct FakeEngine {
    std::vector<std::shared_ptr<FakeModule>> modules;
    std::shared_ptr<cleaner::PatternFileModule> pattern;
    cleaner::EngineParts parts() const;
};
std::shared_ptr<FakeEngine> fake_engine(std::vector<utils::ModuleStats> answers = {},
                                        std::size_t count = 6);

// Counters of a scan (matched) or a clean (cleaned, skipped).
utils::ModuleStats scan_stats(std::uint64_t files, std::uint64_t bytes);
utils::ModuleStats clean_stats(std::uint64_t files, std::uint64_t bytes, std::uint64_t in_use = 0,
                               std::uint64_t denied = 0, std::uint64_t other = 0);
utils::ScanItem item(const std::wstring &path, std::uint64_t size, const std::string &module);

// The worker's messages as the window got them, in order, one text each:
// "LOG <line>", "STATUS <files> <bytes> <text>", "BUSY <w>", "PROGRESS <w>".
class PostRecord {
public:
    explicit PostRecord(HWND window);
    ~PostRecord();
    PostRecord(const PostRecord &) = delete;
    PostRecord &operator=(const PostRecord &) = delete;

    std::vector<std::wstring> posts() const;
    bool saw(const std::wstring &post) const;
    // The payload pointers the window received (LOG and STATUS).
    std::vector<LPARAM> payloads() const;

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    HWND window_;
    mutable std::mutex mutex_;
    std::vector<std::wstring> posts_;
    std::vector<LPARAM> payloads_;
};

// Pumps until `done` answers true, for `limit` at the most; its last answer.
bool pump_until(const std::function<bool()> &done,
                std::chrono::milliseconds limit = std::chrono::seconds(60));
// Pumps until the run is over (busy clear), joins the worker and applies what
// it posted last.
void wait_for_run(gui::MainWindow &window,
                  std::chrono::milliseconds limit = std::chrono::seconds(120));

void command(HWND window, int id, WORD code = BN_CLICKED);
// The log's lines after `skip` of them, without their stamps.
std::vector<std::wstring> lines_after(HWND log, std::size_t skip);
int progress_of(const gui::MainWindow &window);

} // namespace vek::test

// Running the console's entry in-process over string input and output, with
// modules and system services of the test's own: for what Wine cannot show
// (a non-elevated start, a path whose status is refused, a failed empty of the
// Recycle Bin) and for the property tests, which must not touch the machine.
#pragma once

#include "cli.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek::test {

// A module of fixed counters that records how often it ran.
class FixedModule final : public cleaner::ICleanerModule {
public:
    FixedModule(std::string name, std::uint64_t count, bool enabled = true)
        : ICleanerModule(enabled), name_(std::move(name)), count_(count) {}
    std::string name() const override { return name_; }
    std::string category() const override { return "Test"; }
    std::string description() const override { return "fixed counters"; }
    utils::ModuleStats scan(const utils::ScanOptions &) override;
    utils::ModuleStats clean(const utils::ScanOptions &) override;
    int scans = 0;
    int cleans = 0;

private:
    std::string name_;
    std::uint64_t count_;
};

struct FakeSystem {
    bool admin = true;
    utils::RecycleBinInfo bin{};
    bool empty_succeeds = true;
    utils::RecycleBinInfo stays{}; // the bin after an empty that succeeds
    int empty_calls = 0;
    // Default: every path is missing (error 3).
    std::function<utils::FileStatus(const std::filesystem::path &)> status;
    console::ConsoleServices services();
};

// Five fixed modules and a disabled sixth, like the program's list; the
// pattern handle is a real module that is not in the list, so a quick run
// never walks its default roots.
cleaner::EngineParts fake_engine();

struct InProcessRun {
    int exit_code = 0;
    std::string output;
};

InProcessRun run_in_process(const std::vector<std::wstring> &args, const std::string &input,
                            FakeSystem &system, cleaner::EngineParts &parts);

} // namespace vek::test

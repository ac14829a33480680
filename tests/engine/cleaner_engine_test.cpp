#include "vek/cleaner_engine.hpp"

#include <gtest/gtest.h>

namespace {

using vek::cleaner::CleanerEngine;
using vek::cleaner::ICleanerModule;
using vek::utils::ModuleStats;
using vek::utils::ScanOptions;

// A module of fixed counters, so the engine's sums and order can be checked.
class CountingModule final : public ICleanerModule {
public:
    CountingModule(std::string n, std::uint64_t base, bool on) : ICleanerModule(on), n_(std::move(n)), base_(base) {}
    std::string name() const override { return n_; }
    std::string category() const override { return "Test"; }
    std::string description() const override { return "counts"; }
    ModuleStats scan(const ScanOptions &) override { return stats(false); }
    ModuleStats clean(const ScanOptions &) override { return stats(true); }
    // Counts scans and cleans together, so zero proves that a module was not run at all.
    int calls = 0;

private:
    ModuleStats stats(bool clean) {
        ++calls;
        ModuleStats s;
        // Each counter has its own offset from the base, so mixed-up fields would give a wrong
        // sum.
        s.examined = base_;
        s.matched_count = base_ + 1;
        s.matched_bytes = base_ + 2;
        if (clean) {
            s.cleaned_count = base_ + 3;
            s.cleaned_bytes = base_ + 4;
            s.failed = base_ + 5;
        }
        return s;
    }
    std::string n_;
    std::uint64_t base_;
};

TEST(CleanerEngine, NullModuleIsIgnoredAndDuplicatesAreKept) {
    CleanerEngine engine;
    engine.add_module(nullptr);
    EXPECT_TRUE(engine.modules().empty());
    auto m = std::make_shared<CountingModule>("a", 0, true);
    engine.add_module(m);
    // The same pointer goes in twice, and both entries must refer to the one object.
    engine.add_module(m);
    ASSERT_EQ(engine.modules().size(), 2u);
    EXPECT_EQ(engine.modules()[0], engine.modules()[1]);
    EXPECT_FALSE(m->base_flag());
}

TEST(CleanerEngine, RunAllSkipsDisabledModulesAndSumsInOrder) {
    CleanerEngine engine;
    auto a = std::make_shared<CountingModule>("a", 10, true);
    // Disabled, and its base of 100 would show in any sum that wrongly included it.
    auto b = std::make_shared<CountingModule>("b", 100, false);
    auto c = std::make_shared<CountingModule>("c", 1000, true);
    engine.add_module(a);
    engine.add_module(b);
    engine.add_module(c);

    std::vector<std::string> seen;
    auto scan = engine.scan_all(ScanOptions{}, [&](const std::string &n, const ModuleStats &) { seen.push_back(n); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(b->calls, 0);
    // 10 + 1000.
    EXPECT_EQ(scan.examined, 1010u);
    EXPECT_EQ(scan.matched_count, 1012u);
    EXPECT_EQ(scan.matched_bytes, 1014u);
    EXPECT_EQ(scan.cleaned_count, 0u);
    ASSERT_EQ(scan.per_module.size(), 2u);
    EXPECT_EQ(scan.per_module[1].first, "c");

    // An empty callback is accepted, so progress reports are optional.
    auto clean = engine.clean_all(ScanOptions{}, {});
    // 13 + 1003; the sums cover this run only and don't carry over from the scan.
    EXPECT_EQ(clean.cleaned_count, 1016u);
    EXPECT_EQ(clean.cleaned_bytes, 1018u);
    EXPECT_EQ(clean.failed, 1020u);
}

} // namespace

// RecycleBinModule's counters over the shell's answers. The real bin is in
// recycle_bin_prefix_test.cpp; a refused empty, which Wine never reports, is
// shown here through a replaced shell.
#include "vek/modules.hpp"

#include <gtest/gtest.h>

namespace {

using vek::cleaner::RecycleBinModule;
using vek::cleaner::RecycleBinShell;
using vek::utils::ModuleStats;
using vek::utils::RecycleBinInfo;
using vek::utils::ScanOptions;

// Answers `info` until an empty that succeeds, then what stays.
struct Shell {
    // The answer given here is also what was in the bin before the empty.
    explicit Shell(RecycleBinInfo answer) : info(answer) {}
    RecycleBinInfo info;
    bool empty_succeeds = true;
    // Becomes the answer only after an empty that succeeds; a refused one leaves `info` alone.
    RecycleBinInfo stays{0, 0};
    int queries = 0;
    int empties = 0;

    // Both functions hold a pointer to this object, so it must outlive the module and stay where
    // it is. In return a test can change the answers between two calls of the same module.
    RecycleBinShell calls() {
        return {[this] {
                    ++queries;
                    return info;
                },
                [this] {
                    ++empties;
                    if (empty_succeeds)
                        info = stays;
                    return empty_succeeds;
                }};
    }
};

struct Expected {
    std::uint64_t cleaned_count, cleaned_bytes, failed;
    std::vector<std::string> errors;
};

// `items` and `bytes` are what the first query found. They count as examined and matched whatever
// the empty does afterwards; only the fields in `e` depend on its outcome.
void expect_stats(const ModuleStats &s, std::uint64_t items, std::uint64_t bytes,
                  const Expected &e) {
    EXPECT_EQ(s.examined, items);
    EXPECT_EQ(s.matched_count, items);
    EXPECT_EQ(s.matched_bytes, bytes);
    EXPECT_EQ(s.cleaned_count, e.cleaned_count);
    EXPECT_EQ(s.cleaned_bytes, e.cleaned_bytes);
    EXPECT_EQ(s.failed, e.failed);
    // Items left in the bin are counted as failed, not as skipped.
    EXPECT_EQ(s.skipped_in_use + s.skipped_access_denied + s.skipped_other, 0u);
    EXPECT_EQ(s.errors, e.errors);
    // No single files are recorded, even when record_items is set.
    EXPECT_TRUE(s.items.empty());
}

// An age and an extension that would shut out everything if they were applied. The counts still
// come out in full, because the bin is taken as a whole.
ScanOptions asking_for_everything() {
    ScanOptions options;
    options.record_items = true;
    options.min_age_hours = 24;
    options.extensions = {".nothing"};
    return options;
}

TEST(RecycleBinModule, ThreeItemsScannedThenEmptiedAsTheBinTellsAfterwards) {
    Shell shell({1000, 3});
    RecycleBinModule module(shell.calls());
    expect_stats(module.scan(asking_for_everything()), 3, 1000, {0, 0, 0, {}});
    EXPECT_EQ(shell.empties, 0);

    // Cleaned is what was there minus what stays. With a folder left, 3 - 1 = 2 items and 1000 - 0
    // = 1000 bytes are cleaned and 1 failed. When refused, the second query still answers 3 items,
    // so all 3 failed and nothing is cleaned.
    const struct {
        const char *what;
        bool empty_succeeds;
        RecycleBinInfo stays;
        Expected expected;
    } cases[] = {
        {"emptied", true, {0, 0}, {3, 1000, 0, {}}},
        {"a folder stays",
         true,
         {0, 1},
         {2, 1000, 1, {"Failed to empty Windows Recycle Bin: 1 items (0 B) were not emptied"}}},
        {"refused",
         false,
         {0, 0},
         {0, 0, 3, {"Failed to empty Windows Recycle Bin: 3 items (1000 B) were not emptied"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have changed the answer, so the bin is filled again before each
        // run.
        shell.info = {1000, 3};
        shell.empty_succeeds = c.empty_succeeds;
        shell.stays = c.stays;
        shell.queries = shell.empties = 0;
        expect_stats(module.clean(asking_for_everything()), 3, 1000, c.expected);
        EXPECT_EQ(shell.queries, 2); // the scan's, then the bin's own word afterwards
        EXPECT_EQ(shell.empties, 1);
    }
}

TEST(RecycleBinModule, EmptyOrUnreadableBinIsNeverEmptied) {
    // {0, 0} is also the answer of a refused query.
    Shell shell({0, 0});
    RecycleBinModule module(shell.calls());
    // An empty bin is a success with all counters at zero, not an error.
    expect_stats(module.scan(ScanOptions{}), 0, 0, {0, 0, 0, {}});
    expect_stats(module.clean(ScanOptions{}), 0, 0, {0, 0, 0, {}});
    EXPECT_EQ(shell.empties, 0);
}

TEST(RecycleBinModule, ShellFailuresStayInsideTheResult) {
    // A query that throws ends the run with the exception's text as its one error; the text of the
    // empty is missing because that call is not reached.
    RecycleBinModule module({[]() -> RecycleBinInfo { throw std::runtime_error("query broke"); },
                             []() -> bool { throw std::runtime_error("empty broke"); }});
    // Declared outside the macro, so that the result can still be read after the check for
    // exceptions.
    ModuleStats s;
    EXPECT_NO_THROW(s = module.clean(ScanOptions{}));
    EXPECT_EQ(s.errors, (std::vector<std::string>{"query broke"}));

    // Here the query works and the empty throws. The item then counts as failed, and the
    // exception's text comes before the usual summary line.
    RecycleBinModule refusing({[] {
                                   return RecycleBinInfo{10, 1};
                               },
                               []() -> bool { throw std::runtime_error("empty broke"); }});
    EXPECT_NO_THROW(s = refusing.clean(ScanOptions{}));
    EXPECT_EQ(s.failed, 1u);
    EXPECT_EQ(s.errors,
              (std::vector<std::string>{
                  "empty broke",
                  "Failed to empty Windows Recycle Bin: 1 items (10 B) were not emptied"}));
}

} // namespace

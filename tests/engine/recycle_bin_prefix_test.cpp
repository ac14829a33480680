// The Recycle Bin for real: files go in through the shell's own
// delete-to-Recycle-Bin, then the module counts and empties it. Wine keeps the
// bin in the XDG trash of the test run's own home.
#include "vek/modules.hpp"
#include "vek/shell_services.hpp"

#include "recycle_bin.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

namespace {

using vek::cleaner::RecycleBinModule;
using vek::cleaner::RecycleBinShell;
using vek::test::move_to_recycle_bin;
using vek::utils::query_recycle_bin;
using vek::utils::ScanOptions;

// The real calls, counted.
struct CountedShell {
    // Lets a test tell an empty that was not attempted from one that found nothing to do.
    int empties = 0;
    RecycleBinShell calls() {
        // The query goes to the real function directly; only the empty is wrapped. The wrapper
        // points to this object, which must therefore outlive the module.
        return {query_recycle_bin, [this] {
                    ++empties;
                    return vek::utils::empty_recycle_bin();
                }};
    }
};

class RecycleBin : public ::testing::Test {
protected:
    // The bin is shared by all tests of the run, so what one leaves behind would be counted by the
    // next.
    void SetUp() override { vek::test::start_from_an_empty_bin(); }
};

TEST_F(RecycleBin, EmptyBinIsASuccessfulZeroAndIsNotEmptied) {
    // The real query is checked first; if it did not answer zero, the module's counters below
    // would prove nothing.
    const auto info = query_recycle_bin();
    EXPECT_EQ(info.total_bytes, 0);
    EXPECT_EQ(info.item_count, 0);
    CountedShell shell;
    RecycleBinModule module(shell.calls());
    // The elements of a braced list are evaluated from left to right, so the scan runs before the
    // clean, and both are done before the first check.
    for (const auto &s : {module.scan(ScanOptions{}), module.clean(ScanOptions{})}) {
        EXPECT_EQ(s.examined + s.matched_count + s.matched_bytes + s.cleaned_count +
                      s.cleaned_bytes + s.failed,
                  0u);
        EXPECT_TRUE(s.errors.empty());
    }
    EXPECT_EQ(shell.empties, 0);
}

TEST_F(RecycleBin, ThreeFilesOfAThousandBytesAreCountedAndEmptied) {
    vek::test::TempDir dir;
    // The sizes differ, so a total built from the count and one file's size would not give 400 +
    // 300 + 300 = 1000.
    const std::pair<const wchar_t *, std::uint64_t> files[] = {
        {L"a.txt", 400}, {L"b.txt", 300}, {L"c.txt", 300}};
    for (const auto &[name, size] : files) {
        vek::test::write_file(dir / name, size);
        // The file must exist and be closed before the shell can move it.
        move_to_recycle_bin(dir / name);
    }
    const auto info = query_recycle_bin();
    EXPECT_EQ(info.item_count, 3);
    EXPECT_EQ(info.total_bytes, 1000);

    ScanOptions options; // filters, an age and item records: all ignored
    options.record_items = true;
    options.min_age_hours = 24;
    options.extensions = {".none"};
    CountedShell shell;
    RecycleBinModule module(shell.calls());
    // The scan comes first and must leave the bin as it was, or the clean below would not find the
    // same three items.
    const auto scan = module.scan(options);
    EXPECT_EQ(scan.examined, 3u);
    EXPECT_EQ(scan.matched_count, 3u);
    EXPECT_EQ(scan.matched_bytes, 1000u);
    EXPECT_EQ(scan.cleaned_count, 0u);
    EXPECT_TRUE(scan.items.empty());

    const auto clean = module.clean(options);
    // Still one after both runs, so the scan made no attempt to empty.
    EXPECT_EQ(shell.empties, 1);
    EXPECT_EQ(clean.examined, 3u);
    EXPECT_EQ(clean.matched_count, 3u);
    EXPECT_EQ(clean.matched_bytes, 1000u);
    EXPECT_EQ(clean.cleaned_count, 3u);
    EXPECT_EQ(clean.cleaned_bytes, 1000u);
    EXPECT_EQ(clean.failed, 0u);
    EXPECT_TRUE(clean.errors.empty());
    EXPECT_TRUE(clean.items.empty());

    // Asks the bin itself again, so that the result does not rest on the module's counters alone.
    const auto after = query_recycle_bin();
    EXPECT_EQ(after.item_count, 0);
    EXPECT_EQ(after.total_bytes, 0);
}

// Wine's empty answers success and leaves a folder in the bin: the module
// counts it as not emptied, from the bin's own word afterwards.
TEST_F(RecycleBin, AFolderTheEmptyLeavesIsCountedAsNotEmptied) {
    vek::test::TempDir dir;
    // One file that goes and one folder that stays give each side of the result something to
    // count.
    vek::test::write_file(dir / L"gone.txt", 400);
    move_to_recycle_bin(dir / L"gone.txt");
    // Has to be in place before the query below, which must already see both items.
    const vek::test::FolderThatStaysInTheBin folder;
    const auto before = query_recycle_bin();
    // These stop the test at once, since the expected numbers further down hold only for this
    // start.
    ASSERT_EQ(before.item_count, 2);
    ASSERT_EQ(before.total_bytes, 400) << "Wine counts a folder as 0 bytes";

    CountedShell shell;
    RecycleBinModule module(shell.calls());
    const auto clean = module.clean(ScanOptions{});

    EXPECT_EQ(shell.empties, 1);
    EXPECT_EQ(clean.matched_count, 2u);
    EXPECT_EQ(clean.matched_bytes, 400u);
    // Two items before and one after leave 1 cleaned and 1 failed. The folder weighs 0 bytes, so
    // all 400 bytes count as cleaned although an item stayed.
    EXPECT_EQ(clean.cleaned_count, 1u);
    EXPECT_EQ(clean.cleaned_bytes, 400u);
    EXPECT_EQ(clean.failed, 1u);
    EXPECT_EQ(clean.errors,
              (std::vector<std::string>{
                  "Failed to empty Windows Recycle Bin: 1 items (0 B) were not emptied"}));
    // The folder is really still there, so the failure reported above is true.
    EXPECT_EQ(query_recycle_bin().item_count, 1);
}

} // namespace

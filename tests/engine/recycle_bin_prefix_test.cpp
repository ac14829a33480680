// The Recycle Bin for real: files go in through the shell's own
// delete-to-Recycle-Bin, then the module counts and empties it. Wine keeps the
// bin in the XDG trash of the test run's own home.
#include "vek/modules.hpp"
#include "vek/shell_services.hpp"

#include "temp_tree.hpp"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

namespace {

using vek::cleaner::RecycleBinModule;
using vek::cleaner::RecycleBinShell;
using vek::utils::query_recycle_bin;
using vek::utils::ScanOptions;

void move_to_recycle_bin(const std::filesystem::path &file) {
    std::wstring from = file.wstring();
    from.push_back(L'\0'); // a list of names, ended by an empty one
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ASSERT_EQ(SHFileOperationW(&op), 0);
    ASSERT_FALSE(op.fAnyOperationsAborted);
    ASSERT_FALSE(vek::test::entry_exists(file));
}

// The real calls, counted.
struct CountedShell {
    int empties = 0;
    RecycleBinShell calls() {
        return {query_recycle_bin, [this] {
                    ++empties;
                    return vek::utils::empty_recycle_bin();
                }};
    }
};

class RecycleBin : public ::testing::Test {
protected:
    void SetUp() override {
        if (query_recycle_bin().item_count != 0) {
            ASSERT_TRUE(vek::utils::empty_recycle_bin());
        }
        const auto info = query_recycle_bin();
        if (info.item_count != 0)
            GTEST_SKIP() << "the test home's Recycle Bin cannot be emptied to start from zero";
    }
};

TEST_F(RecycleBin, EmptyBinIsASuccessfulZeroAndIsNotEmptied) {
    const auto info = query_recycle_bin();
    EXPECT_EQ(info.total_bytes, 0);
    EXPECT_EQ(info.item_count, 0);
    CountedShell shell;
    RecycleBinModule module(shell.calls());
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
    const std::pair<const wchar_t *, std::uint64_t> files[] = {
        {L"a.txt", 400}, {L"b.txt", 300}, {L"c.txt", 300}};
    for (const auto &[name, size] : files) {
        vek::test::write_file(dir / name, size);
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
    const auto scan = module.scan(options);
    EXPECT_EQ(scan.examined, 3u);
    EXPECT_EQ(scan.matched_count, 3u);
    EXPECT_EQ(scan.matched_bytes, 1000u);
    EXPECT_EQ(scan.cleaned_count, 0u);
    EXPECT_TRUE(scan.items.empty());

    const auto clean = module.clean(options);
    EXPECT_EQ(shell.empties, 1);
    EXPECT_EQ(clean.examined, 3u);
    EXPECT_EQ(clean.matched_count, 3u);
    EXPECT_EQ(clean.matched_bytes, 1000u);
    EXPECT_EQ(clean.cleaned_count, 3u);
    EXPECT_EQ(clean.cleaned_bytes, 1000u);
    EXPECT_EQ(clean.failed, 0u);
    EXPECT_TRUE(clean.errors.empty());
    EXPECT_TRUE(clean.items.empty());

    const auto after = query_recycle_bin();
    EXPECT_EQ(after.item_count, 0);
    EXPECT_EQ(after.total_bytes, 0);
}

} // namespace

// Quick scans and cleans of vek-cleaner-cli.exe, and its Recycle Bin choice.
// A quick clean empties the prefix's Recycle Bin and cleans its temporary and
// cache folders, so these tests hold the known_folders and recycle_bin locks;
// the child's own temporary folder is a tree of the test's, whose files are
// known.
#include "cli_test_support.hpp"
#include "expected_output.hpp"
#include "recycle_bin.hpp"
#include "temp_tree.hpp"

#include "vek/format_size.hpp"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vek::test {
namespace {

// Each test gets its own fixture object, so the temporary tree is new every time and a clean in
// one test can't affect the next.
class QuickRun : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(temp / L"junk.dat", 10);
        write_file(temp / L"cache\\page.bin", 20);
    }
    // With no input given, the child meets the end of its input at the first read. The tree's path
    // goes along as the temporary folder the child is to use.
    ProcessResult run(const std::vector<std::wstring> &arguments, const std::string &input = {}) {
        return run_cli(arguments, input, temp.path());
    }
    void expect_temp_files_kept() const {
        EXPECT_TRUE(exists(temp / L"junk.dat"));
        EXPECT_TRUE(exists(temp / L"cache\\page.bin"));
    }
    TempDir temp;
};

// The starred fields match whatever number or size is printed. The totals also take in folders of
// the prefix, whose contents the tests don't know.
constexpr const char *PREVIEW = "{@summary_preview:*NUMBER,*SIZE}";

TEST_F(QuickRun, ScanOptionsPreviewEveryEnabledModuleAndDeleteNothing) {
    // Three ways to a preview: scan alone, scan winning over clean, and clean held back by the
    // dry-run option.
    const std::vector<std::wstring> cases[] = {{L"-s"}, {L"--scan", L"--clean"}, {L"-c", L"-d"}};
    for (const auto &arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ProcessResult r = run(arguments);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_TRUE(
            output_matches(r.output, std::string("{@start}\n{@quick_scan_lines}") + PREVIEW));
        expect_temp_files_kept();
    }
}

TEST_F(QuickRun, HelpAfterCleanCleansNothing) {
    const ProcessResult r = run({L"-c", L"-h"});
    EXPECT_EQ(r.exit_code, 0u);
    // Compared for equality, so even a single line from a started clean would fail the test.
    EXPECT_EQ(r.output, expected_text("{@usage}"));
    expect_temp_files_kept();
}

TEST_F(QuickRun, CleanWithoutAQuestionCountsAFileInUseOnTheLockedLine) {
    write_file(temp / L"held.dat", 30);
    ProcessResult r;
    {
        // The inner block keeps the file open for exactly as long as the child runs. It is
        // released before the checks and before the tree is removed, which an open file could
        // hinder.
        const HeldFile held(temp / L"held.dat");
        r = run({L"-c"});
    }
    // A file that could not be removed because it is in use doesn't make the run a failure.
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, "{@start}\n{@quick_clean_lines}"
                                         "{@summary_completed_locked:*NUMBER,*SIZE,*NUMBER}"));
    EXPECT_FALSE(exists(temp / L"junk.dat"));
    EXPECT_FALSE(exists(temp / L"cache\\page.bin"));
    EXPECT_TRUE(exists(temp / L"held.dat"));
}

TEST_F(QuickRun, MenuCleanAsksFirstAndTheRestOfTheAnswerLineFailsAsAChoice) {
    // The 2 picks the clean and the y confirms it. The remaining "es" is read at the second menu
    // and refused, and the third menu meets the end of input, hence two menus after the summary.
    const ProcessResult r = run({}, "2 yes\n");
    EXPECT_EQ(r.exit_code, 0u);
    // Nothing is held open, so the summary has no locked line.
    EXPECT_TRUE(output_matches(r.output, R"({@start}
{@menu:0}
\e[93mAre you sure you want to clean junk files? (y/N): \e[0m{@quick_clean_lines}{@summary_completed:*NUMBER,*SIZE}{@menu:0}{@menu:0}{@goodbye})"));
    EXPECT_FALSE(exists(temp / L"junk.dat"));
}

TEST_F(QuickRun, MenuCleanAnsweredWithAnythingButYIsCancelled) {
    // In turn: a plain no, a no on the same line as the choice, an answer after blank lines, which
    // are skipped, and no answer at all. The end of input counts as a no.
    for (const char *input : {"2\nn\n", "2 N\n", "2\n\n  x\n", "2"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(input)));
        const ProcessResult r = run({}, input);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_TRUE(output_matches(r.output, R"({@start}
{@menu:0}
\e[93mAre you sure you want to clean junk files? (y/N): \e[0m  \e[36m[i] Cleanup cancelled.\e[0m
{@menu:0}{@goodbye})"));
        expect_temp_files_kept();
    }
}

TEST_F(QuickRun, MenuScanAfterEnablingThePatternModuleListsItLast) {
    // 3 opens the categories, 6 switches the pattern module on and 1 scans. The end of input then
    // closes the menu.
    const ProcessResult r = run({}, "3\n6\n1\n");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, std::string(R"({@start}
{@menu:0}{@categories}  \e[92m[✔] Toggled Junk & Backup Files (.bak, .tmp, .old, .dmp)\e[0m
{@menu:0}{@quick_scan_lines})") + "{@pattern_scan_line:*COUNT,*SIZE}\n" +
                                             PREVIEW + "{@menu:0}{@goodbye}"));
    expect_temp_files_kept();
}

TEST_F(QuickRun, MenuScanWalksTheLastCustomFolderWithThePatternModule) {
    TempDir tree;
    make_junk_tree(tree.path());
    // 4 asks for a folder and the first 1 scans it. Then 3 and 6 enable the pattern module, and
    // the last 1 starts a quick scan. That scan finds the same 2 items and 2.05 KB, which shows
    // that the folder was remembered and that the first scan deleted nothing.
    const ProcessResult r = run({}, "4\n" + utf8(tree.path()) + "\n1\n3\n6\n1\n");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, R"({@start}
{@menu:0}
Enter target folder path: Action: [1] Scan only, [2] Clean: 
\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       2 items\e[0m (\e[92m   2.05 KB\e[0m)
{@summary_preview:2,2.05 KB}{@menu:0}{@categories}  \e[92m[✔] Toggled Junk & Backup Files (.bak, .tmp, .old, .dmp)\e[0m
{@menu:0}{@quick_scan_lines}{@pattern_scan_line:       2,   2.05 KB}
{@summary_preview:*NUMBER,*SIZE}{@menu:0}{@goodbye})",
                               {{"ROOT", utf8(tree.path())}}));
}

// The null path asks for the bins of all drives together, and cbSize has to be filled in before
// the call. A failed query throws, so that zeros can't pass for an empty bin.
SHQUERYRBINFO query_bin() {
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    if (FAILED(SHQueryRecycleBinW(nullptr, &info)))
        throw std::runtime_error("SHQueryRecycleBinW failed");
    return info;
}

// The line breaks at both ends are part of the expected output. ITEMS and SIZE_TEXT are filled in
// from the values each test passes.
constexpr const char *BIN_LINE = R"(
Recycle Bin contains: \e[1m{ITEMS} items ({SIZE_TEXT})\e[0m
)";

TEST_F(QuickRun, RecycleBinChoiceOnAnEmptyBinAsksNothing) {
    start_from_an_empty_bin();
    const ProcessResult r = run({}, "5\ny\n");
    EXPECT_EQ(r.exit_code, 0u);
    // The y is then read as a choice and fails like any other text.
    EXPECT_TRUE(output_matches(
        r.output, std::string("{@start}\n{@menu:0}") + BIN_LINE + "{@menu:0}{@menu:0}{@goodbye}",
        {{"ITEMS", "0"}, {"SIZE_TEXT", "0 B"}}));
}

TEST_F(QuickRun, RecycleBinChoiceEmptiesTheBinOnlyOnYes) {
    start_from_an_empty_bin();
    write_file(temp / L"deleted.txt", 1234);
    move_to_recycle_bin(temp / L"deleted.txt");
    // Asked from the shell after the move, because these figures are what the program has to
    // print. The check below makes sure there is something to empty; otherwise no question would
    // be asked.
    const SHQUERYRBINFO before = query_bin();
    ASSERT_GT(before.i64NumItems, 0);
    const FixtureValues values = {
        {"ITEMS", std::to_string(before.i64NumItems)},
        {"SIZE_TEXT", utils::format_size(static_cast<std::uint64_t>(before.i64Size))}};

    // The refusal comes first and must leave the bin as it was, so the same values also fit the
    // second run, which accepts a capital Y.
    const ProcessResult no = run({}, "5\nn\n");
    EXPECT_TRUE(output_matches(no.output,
                               std::string("{@start}\n{@menu:0}") + BIN_LINE +
                                   "Empty Recycle Bin now? (y/N): {@menu:0}{@goodbye}",
                               values));
    EXPECT_EQ(query_bin().i64NumItems, before.i64NumItems);

    const ProcessResult yes = run({}, "5\nY\n");
    EXPECT_TRUE(output_matches(
        yes.output,
        std::string("{@start}\n{@menu:0}") + BIN_LINE +
            R"(Empty Recycle Bin now? (y/N):   \e[92m[✔] Recycle Bin emptied successfully!\e[0m
{@menu:0}{@goodbye})",
        values));
    EXPECT_EQ(query_bin().i64NumItems, 0);
}

// Wine's empty answers success and leaves a folder in the bin: the program
// says what stayed, from the bin's own word afterwards.
TEST_F(QuickRun, RecycleBinChoiceTellsWhatTheEmptyLeftInTheBin) {
    start_from_an_empty_bin();
    write_file(temp / L"deleted.txt", 1234);
    move_to_recycle_bin(temp / L"deleted.txt");
    // Has to come after the bin was emptied and must live until the last check. The deleted file
    // and this folder make the two items expected next.
    const FolderThatStaysInTheBin folder;
    ASSERT_EQ(query_bin().i64NumItems, 2);

    const ProcessResult r = run({}, "5\ny\n");
    EXPECT_TRUE(output_matches(
        r.output,
        std::string("{@start}\n{@menu:0}") + BIN_LINE +
            R"(Empty Recycle Bin now? (y/N):   \e[31m[✖] Failed to empty Recycle Bin: 1 items (0 B) were not emptied.\e[0m
{@menu:0}{@goodbye})",
        {{"ITEMS", "2"}, {"SIZE_TEXT", "1.21 KB"}}));
    EXPECT_EQ(query_bin().i64NumItems, 1);
}

} // namespace
} // namespace vek::test

// The interactive menu of vek-cleaner-cli.exe driven through a pipe: the
// reading rules, the category manager, the folder choice and the filter
// settings. Runs that scan or clean the machine's folders are in
// quick_run_test.cpp.
#include "cli_test_support.hpp"
#include "expected_output.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

class Menu : public ::testing::Test {
protected:
    ProcessResult run(const std::string &input) { return run_cli({}, input, temp.path()); }
    void expect_menu_run(const std::string &input, const std::string &expected,
                         const FixtureValues &values = {}) {
        SCOPED_TRACE("input: " + ::testing::PrintToString(input));
        const ProcessResult r = run(input);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_TRUE(output_matches(r.output, expected, values));
    }
    TempDir temp;
};

constexpr const char *INVALID = R"(  \e[93m[⚠] Invalid selection.\e[0m)";

TEST_F(Menu, InputWithoutANumberShowsTheMenuAgainWithoutAMessage) {
    for (const char *input : {"abc\n", "2147483648\n", "- 1\n", "+\n"})
        expect_menu_run(input, R"({@start}
{@menu:0}{@menu:0}{@goodbye})");
}

TEST_F(Menu, NumbersOutsideTheMenuAreInvalidSelections) {
    expect_menu_run("7\n-1\n-2147483648\n", std::string(R"({@start}
{@menu:0})") + INVALID + R"(
{@menu:0})" + INVALID + R"(
{@menu:0})" + INVALID + R"(
{@menu:0}{@goodbye})");
}

TEST_F(Menu, DigitsEndAtTheFirstOtherCharacterAndTheRestStaysForTheNextRead) {
    // 12 is taken, abc then fails as a choice and its line is dropped.
    expect_menu_run("12abc\n0\n", std::string(R"({@start}
{@menu:0})") + INVALID + R"(
{@menu:0}{@menu:0}{@goodbye})");
}

TEST_F(Menu, EndOfInputAtThePromptEndsLikeChoiceZero) {
    for (const char *input : {"", "   \n\n", "0", "0 1 2\n"})
        expect_menu_run(input, R"({@start}
{@menu:0}{@goodbye})");
}

TEST_F(Menu, EndOfInputInsideAChoiceTakesItsDefault) {
    expect_menu_run("3", R"({@start}
{@menu:0}{@categories}{@menu:0}{@goodbye})");
    expect_menu_run("6", R"({@start}
{@menu:0}{@filter:0}{@menu:0}{@goodbye})");
    expect_menu_run("4", R"({@start}
{@menu:0}
Enter target folder path:   \e[31m[✖] Directory does not exist: \e[0m
{@menu:0}{@goodbye})");
}

TEST_F(Menu, CategoryManagerTogglesOnlyANumberOfTheList) {
    // 7 and 0 change nothing and say nothing; the second list shows it.
    expect_menu_run("3\n7\n3 0\n3\n6\n3\n", R"({@start}
{@menu:0}{@categories}{@menu:0}{@categories}{@menu:0}{@categories}  \e[92m[✔] Toggled Junk & Backup Files (.bak, .tmp, .old, .dmp)\e[0m
{@menu:0}{@categories_pattern_on}{@menu:0}{@goodbye})");
    // No number: the default, and the rest of the line is dropped, so the menu follows once.
    expect_menu_run("3\nabc 6\n", R"({@start}
{@menu:0}{@categories}{@menu:0}{@goodbye})");
}

TEST_F(Menu, FilterSettingsChangeTheAgeOnlyForANumber) {
    expect_menu_run("6\n48\n6\nabc\n6 -1\n", R"({@start}
{@menu:0}{@filter:0}  \e[92m[✔] Updated min file age to 48 hours.\e[0m
{@menu:48}{@filter:48}{@menu:48}{@filter:48}  \e[92m[✔] Updated min file age to 4294967295 hours.\e[0m
{@menu:4294967295}{@goodbye})");
}

TEST_F(Menu, FolderChoiceReportsAFolderThatCannotBeUsed) {
    const struct {
        const char *input;
        const char *line;
    } cases[] = {
        {"4\nC:\\no\\such folder\n",
         R"(  \e[31m[✖] Directory does not exist: C:\no\such folder\e[0m)"},
        {"4\n   \t\n", R"(  \e[31m[✖] Directory does not exist: \e[0m)"},
        {"4\n\xff\xfe\\x\n", R"(  \e[31m[✖] The folder path is not valid UTF-8 text.\e[0m)"},
        {"4\nC:\\\xc3(\n", R"(  \e[31m[✖] The folder path is not valid UTF-8 text.\e[0m)"},
    };
    for (const auto &c : cases)
        expect_menu_run(c.input, std::string(R"({@start}
{@menu:0}
Enter target folder path: )") + c.line +
                                     R"(
{@menu:0}{@goodbye})");
}

// Win32 would end the path at the NUL: the folder before it must not be walked,
// let alone cleaned by the action 2 that follows. The 2 then chooses the quick
// clean, whose question the n declines.
TEST_F(Menu, FolderLineHoldingANulIsRefusedAndNothingIsWalked) {
    TempDir tree;
    make_junk_tree(tree.path());
    const std::string root = utf8(tree.path());
    const std::string nul(1, '\0');
    for (const std::string &line : {root + nul + "\\elsewhere", root + nul, nul + root}) {
        expect_menu_run("4\n" + line + "\n2\nn\n", R"({@start}
{@menu:0}
Enter target folder path:   \e[31m[✖] The folder path holds a NUL character.\e[0m
{@menu:0}
\e[93mAre you sure you want to clean junk files? (y/N): \e[0m  \e[36m[i] Cleanup cancelled.\e[0m
{@menu:0}{@goodbye})");
    }
    EXPECT_TRUE(exists(tree / L"old.bak"));
    EXPECT_TRUE(exists(tree / L"sub\\report.old"));
}

TEST_F(Menu, FolderChoiceTakesTheWholeTrimmedLineAndCleansOnActionTwo) {
    TempDir tree;
    const auto folder = tree / L"My Folder";
    write_file(folder / L"a b.bak", 300);
    set_age(folder / L"a b.bak", std::chrono::hours(48));
    write_file(folder / L"notes.txt", 5);
    // The rest of the choice line is dropped before the folder line is read.
    expect_menu_run("4 ignored\n \t" + utf8(folder) + "  \r\n2\n", R"({@start}
{@menu:0}
Enter target folder path: Action: [1] Scan only, [2] Clean: 
\e[1m\e[96m==> SCANNING DIRECTORY: {FOLDER}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     300 B\e[0m)  \e[32m[CLEANED]\e[0m
{@summary_completed:1,300 B}{@menu:0}{@goodbye})",
                    {{"FOLDER", utf8(folder)}});
    EXPECT_FALSE(exists(folder / L"a b.bak"));
    EXPECT_TRUE(exists(folder / L"notes.txt"));
}

TEST_F(Menu, FolderChoiceScansForEveryActionButTwoAndUsesTheMinimumAge) {
    TempDir tree;
    make_junk_tree(tree.path());
    const std::string root = utf8(tree.path());
    const char *scan_of_two = R"(
\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       2 items\e[0m (\e[92m   2.05 KB\e[0m)
{@summary_preview:2,2.05 KB})";
    for (const std::string action : {"1\n", "3\n", "abc\n", ""}) {
        expect_menu_run("4\n" + root + "\n" + action,
                        std::string(R"({@start}
{@menu:0}
Enter target folder path: Action: [1] Scan only, [2] Clean: )") +
                            scan_of_two + "{@menu:0}{@goodbye}",
                        {{"ROOT", root}});
    }
    // 48 hours: the 30-hour-old file no longer counts.
    expect_menu_run("6\n48\n4\n" + root + "\n1\n", R"({@start}
{@menu:0}{@filter:0}  \e[92m[✔] Updated min file age to 48 hours.\e[0m
{@menu:48}
Enter target folder path: Action: [1] Scan only, [2] Clean: 
\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     100 B\e[0m)
{@summary_preview:1,100 B}{@menu:48}{@goodbye})",
                    {{"ROOT", root}});
    EXPECT_TRUE(exists(tree / L"old.bak"));
    EXPECT_TRUE(exists(tree / L"sub\\report.old"));
}

} // namespace
} // namespace vek::test

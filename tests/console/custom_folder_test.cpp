// The custom-folder action of --path on folders the test builds: counts,
// deletions, the locked line, missing paths, the minimum age and folder names
// beyond the ANSI code page.
#include "cli_test_support.hpp"
#include "expected_output.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::test {
namespace {

// Two separate folders: temp serves as the child's TMP and TEMP, tree is what it scans. Files the
// program puts in its temporary folder therefore cannot change the counts expected for the tree.
class CustomFolder : public ::testing::Test {
protected:
    void SetUp() override { make_junk_tree(tree.path()); }
    ProcessResult run(const std::vector<std::wstring> &arguments) {
        return run_cli(arguments, {}, temp.path());
    }
    std::wstring root() const { return tree.path().wstring(); }
    FixtureValues values() const { return {{"ROOT", utf8(tree.path())}}; }
    // Besides the three files that do not match, this checks that sub is still there: a clean that
    // takes report.old out of it leaves the folder itself.
    void expect_unmatched_files_kept() const {
        for (const wchar_t *name : {L"fresh.tmp", L"keep.txt", L".git\\stale.bak", L"sub"})
            EXPECT_TRUE(exists(tree / name)) << utf8(tree / name);
    }

    TempDir temp;
    TempDir tree;
};

// The output of a scan of the untouched junk tree: 100 + 2000 = 2100 bytes, and 2100 / 1024 gives
// 2.05 KB. The padding before the numbers is literal text, so the column widths are checked too.
// The summary fixture gets two arguments, split at the comma: "2" and "2.05 KB".
constexpr const char *SCAN_OF_TREE = R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       2 items\e[0m (\e[92m   2.05 KB\e[0m)
{@summary_preview:2,2.05 KB})";

TEST_F(CustomFolder, ScanCountsTheLeftoversAndDeletesNothing) {
    // The rows share one tree, which works only because none of them deletes. In the second, -d
    // after -c turns the clean back into a preview; in the third, the later -p replaces a path
    // that does not exist, and the first one causes no error.
    const std::vector<std::wstring> cases[] = {
        {L"-p", root()},
        {L"--path", root(), L"-c", L"-d"},
        {L"-p", L"C:\\no\\such\\folder", L"-p", root()},
    };
    for (const auto &arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ProcessResult r = run(arguments);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_TRUE(output_matches(r.output, SCAN_OF_TREE, values()));
    }
    EXPECT_TRUE(exists(tree / L"old.bak"));
    EXPECT_TRUE(exists(tree / L"sub\\report.old"));
}

// With both -s and -c given, the clean goes ahead: the line ends in [CLEANED] and the summary is
// the completed one, with the same counts as a scan.
TEST_F(CustomFolder, CleanDeletesTheMatchedFilesEvenWhenAScanIsAskedFor) {
    const ProcessResult r = run({L"-s", L"-c", L"-p", root()});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       2 items\e[0m (\e[92m   2.05 KB\e[0m)  \e[32m[CLEANED]\e[0m
{@summary_completed:2,2.05 KB})",
                               values()));
    EXPECT_FALSE(exists(tree / L"old.bak"));
    EXPECT_FALSE(exists(tree / L"sub\\report.old"));
    expect_unmatched_files_kept();
}

// A folder named by a link (as Documents is under Wine, or a folder moved
// with a junction on Windows) is walked through it; the header keeps the path
// as it was typed.
TEST_F(CustomFolder, FolderThatIsALinkIsWalkedThroughIt) {
    const auto [link, target, shown] = named_folder_link(VEK_LINK_TRAP_DIR, L"console");
    if (!shown)
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    // The target lies outside the fixture's own folders, so it is emptied here before the junk
    // tree goes in; files left by an earlier run would change the counts.
    remove_tree(target);
    make_dirs(target);
    make_junk_tree(target);
    // ROOT is the link and not its target, so a header with the resolved path would fail the
    // match.
    const FixtureValues typed = {{"ROOT", utf8(link)}};
    // The scan has to come first, since the clean that follows removes the two files it counts.
    ProcessResult r = run({L"-p", link.wstring()});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, SCAN_OF_TREE, typed));
    r = run({L"-c", L"-p", link.wstring()});
    EXPECT_EQ(r.exit_code, 0u);
    // Here only the header is looked for in the output; what the clean did is read from the target
    // folder below.
    EXPECT_NE(r.output.find("SCANNING DIRECTORY: " + utf8(link)), std::string::npos) << r.output;
    EXPECT_FALSE(exists(target / L"old.bak"));
    EXPECT_FALSE(exists(target / L"sub\\report.old"));
    for (const wchar_t *name : {L"fresh.tmp", L"keep.txt", L".git\\stale.bak"})
        EXPECT_TRUE(exists(target / name)) << utf8(target / name);
    // The clean must empty the folder behind the link without removing the link itself.
    EXPECT_TRUE(exists(link));
    // The link needs a target again for the next run, so the folder is made anew, empty.
    remove_tree(target);
    make_dirs(target);
}

TEST_F(CustomFolder, FileHeldOpenIsCountedOnTheLockedLine) {
    // The result is declared outside the block so that the file is held just for the run and let
    // go before the checks and before the fixture removes the tree.
    ProcessResult r;
    {
        const HeldFile held(tree / L"sub\\report.old");
        r = run({L"--clean", L"--path", root()});
    }
    EXPECT_EQ(r.exit_code, 0u);
    // The held report.old drops out of both figures: 2 items and 2100 bytes become 1 item and 100
    // B, and the third argument of the summary is the one locked file.
    EXPECT_TRUE(output_matches(r.output, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     100 B\e[0m)  \e[32m[CLEANED]\e[0m
{@summary_completed_locked:1,100 B,1})",
                               values()));
    EXPECT_FALSE(exists(tree / L"old.bak"));
    EXPECT_TRUE(exists(tree / L"sub\\report.old"));
}

// A file path passes the check that the path exists, so the run ends with code 0, yet nothing is
// found, although old.bak would match if its folder were scanned.
TEST_F(CustomFolder, PathOfAFileFindsNothing) {
    const ProcessResult r = run({L"-p", (tree / L"old.bak").wstring()});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\old.bak\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       0 items\e[0m (\e[92m       0 B\e[0m)
{@summary_preview:0,0 B})",
                               values()));
}

TEST_F(CustomFolder, MissingPathEndsWithOneErrorLineAndExitCodeOne) {
    // -p takes the next argument whatever it looks like, so "-p -s" names a folder called -s. When
    // -p comes twice the last one counts, even if it is missing and the first was good. The bytes
    // c3 a9 are the UTF-8 form of the letter written as 00e9 in the wide argument.
    const struct {
        std::vector<std::wstring> arguments;
        std::string shown;
    } cases[] = {
        {{L"-p", L"C:\\no\\such\\folder"}, "C:\\no\\such\\folder"},
        {{L"-p", L"-s"}, "-s"},
        {{L"-p", root(), L"-p", root() + L"\\missing"}, utf8(tree.path()) + "\\missing"},
        {{L"-p", L"C:\\no\\caf\u00e9"}, "C:\\no\\caf\xc3\xa9"},
        // An empty value is a folder too, one that does not exist.
        {{L"-p", L""}, ""},
        {{L"-p", root(), L"--path", L""}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProcessResult r = run(c.arguments);
        EXPECT_EQ(r.exit_code, 1u);
        EXPECT_EQ(r.output, expected_text(R"({@start}
  \e[31m[✖] Path does not exist: {PATH}\e[0m
)",
                                          {{"PATH", c.shown}}));
    }
    EXPECT_TRUE(exists(tree / L"old.bak"));
}

TEST_F(CustomFolder, MinimumAgeOfTheCommandLineLeavesYoungerFiles) {
    // The rows run in this order on one tree: the scan must see old.bak before the clean deletes
    // it. At 48 hours only that file, 72 hours old, is old enough. The rows also place the age
    // after the path and before it, with the same effect.
    const struct {
        std::vector<std::wstring> arguments;
        const char *expected;
    } cases[] = {
        {{L"-p", root(), L"-a", L"48"}, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     100 B\e[0m)
{@summary_preview:1,100 B})"},
        {{L"--min-age", L"48", L"-c", L"--path", root()}, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     100 B\e[0m)  \e[32m[CLEANED]\e[0m
{@summary_completed:1,100 B})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProcessResult r = run(c.arguments);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_TRUE(output_matches(r.output, c.expected, values()));
    }
    // The 30-hour-old file is younger than 48 hours: neither run touched it.
    EXPECT_FALSE(exists(tree / L"old.bak"));
    EXPECT_TRUE(exists(tree / L"sub\\report.old"));
    expect_unmatched_files_kept();
}

// The scan is pointed at the subfolder, so the junk tree around it is not counted: 1 item of 300
// B. At 48 hours the file is past the default of 24.
TEST_F(CustomFolder, FolderNamedInTheAnsiCodePageIsFoundAndShownAsUtf8) {
    const auto folder = tree / L"caf\u00e9";
    write_file(folder / L"x.dmp", 300);
    set_age(folder / L"x.dmp", std::chrono::hours(48));
    const ProcessResult r = run({L"-p", folder.wstring()});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\café\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     300 B\e[0m)
{@summary_preview:1,300 B})",
                               values()));
}

// Letters outside the ANSI code page reach the folder as they are.
TEST_F(CustomFolder, VietnameseFolderNameIsScannedAndCleaned) {
    // The wide escapes and the plain letters in the expected text below are the same name, once as
    // the argument and once as the program prints it.
    const auto folder = tree / L"Th\u01b0 m\u1ee5c";
    write_file(folder / L"x.dmp", 300);
    set_age(folder / L"x.dmp", std::chrono::hours(48));
    // Shared by both runs. It stops before the line break, so that the scan can end the line there
    // and the clean can first add its [CLEANED] mark.
    const char *line = R"(
\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\Thư mục\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m     300 B\e[0m))";

    const ProcessResult scan = run({L"-p", folder.wstring()});
    EXPECT_EQ(scan.exit_code, 0u);
    EXPECT_TRUE(output_matches(
        scan.output, std::string("{@start}\n") + line + "\n{@summary_preview:1,300 B}", values()));
    // Checked between the runs: the clean below needs the file that the scan left.
    EXPECT_TRUE(exists(folder / L"x.dmp"));

    const ProcessResult clean = run({L"-c", L"-p", folder.wstring()});
    EXPECT_EQ(clean.exit_code, 0u);
    // These pieces are ordinary string literals, not raw ones, so the backslash of \e is doubled
    // to reach the template as \e.
    EXPECT_TRUE(output_matches(clean.output,
                               std::string("{@start}\n") + line +
                                   "  \\e[32m[CLEANED]\\e[0m\n{@summary_completed:1,300 B}",
                               values()));
    EXPECT_FALSE(exists(folder / L"x.dmp"));
}

// Through the ANSI code page, fullwidth letters, dots and slashes and the
// division slash would become their plain twins, naming another folder that
// exists: the twin beside it, or a parent.
TEST_F(CustomFolder, LookAlikeCharactersNeverNameAnotherFolder) {
    const auto fullwidth = tree / L"\uff4a\uff55\uff4e\uff4b"; // ｊｕｎｋ
    // The same 40-byte file goes into all three folders, so a run that strayed into the plain twin
    // would print the same count and size. Only the checks on disk tell which folder was cleaned.
    for (const auto &folder : {fullwidth, tree / L"junk", tree / L"child"}) {
        write_file(folder / L"a.bak", 40);
        set_age(folder / L"a.bak", std::chrono::hours(72));
    }

    const ProcessResult r = run({L"-c", L"-p", fullwidth.wstring()});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, R"({@start}

\e[1m\e[96m==> SCANNING DIRECTORY: {ROOT}\ｊｕｎｋ\e[0m
  \e[2m[\e[36mFOLDER      \e[2m]\e[0m Junk & Backup Files (.bak, .tmp, .old, .dmp) : \e[93m       1 items\e[0m (\e[92m      40 B\e[0m)  \e[32m[CLEANED]\e[0m
{@summary_completed:1,40 B})",
                               values()));
    EXPECT_FALSE(exists(fullwidth / L"a.bak"));
    EXPECT_TRUE(exists(tree / L"junk\\a.bak"));

    // Each of these would read as <tree>\child\.. , the tree itself.
    for (const std::wstring tail :
         {L"\\child\\\uff0e\uff0e", L"\\child\uff3c..", L"\\child\u2215..", L"\\child\uff0f.."}) {
        // The tail is added as text, so the odd characters reach the program just as they are
        // written in the list.
        const std::wstring argument = root() + tail;
        SCOPED_TRACE(utf8(argument));
        // With -c a wrong reading would do more than print the wrong thing: it would clean the
        // whole tree. That is why old.bak and the two a.bak files are checked after the loop.
        const ProcessResult missing = run({L"-c", L"-p", argument});
        EXPECT_EQ(missing.exit_code, 1u);
        EXPECT_EQ(missing.output, expected_text(R"({@start}
  \e[31m[✖] Path does not exist: {PATH}\e[0m
)",
                                                {{"PATH", utf8(argument)}}));
    }
    EXPECT_TRUE(exists(tree / L"old.bak"));
    EXPECT_TRUE(exists(tree / L"child\\a.bak"));
    EXPECT_TRUE(exists(tree / L"junk\\a.bak"));
}

} // namespace
} // namespace vek::test

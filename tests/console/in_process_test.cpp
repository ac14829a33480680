// What Wine cannot show, decided through the console's service seam: a start
// without administrator rights, a path whose status is refused, and the
// Recycle Bin answers the machine would have to fake.
#include "expected_output.hpp"
#include "in_process_support.hpp"

#include "vek/error_text.hpp"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

// Error 5 is access denied: the path is neither present nor known to be missing, unlike the error
// 3 that FakeSystem gives by default.
utils::FileStatus refused(const std::filesystem::path &) {
    utils::FileStatus status;
    status.result = vek::utils::Win32Result(5);
    return status;
}

TEST(InProcess, StartWithoutAdministratorRightsWarns) {
    FakeSystem system;
    system.admin = false;
    auto parts = fake_engine();
    const InProcessRun run = run_in_process({L"vek-cleaner-cli.exe", L"-h"}, "", system, parts);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(
        run.output,
        expected_text(
            R"({@banner}  \e[93m[⚠] Running without Administrator privileges. Some system folders (e.g. C:\Windows\Temp, Prefetch) may have restricted access.\e[0m
{@usage_text})"));
}

TEST(InProcess, PathWhoseStatusIsRefusedEndsWithOneErrorLineAndExitCodeOne) {
    FakeSystem system;
    system.status = refused;
    auto parts = fake_engine();
    const InProcessRun run =
        run_in_process({L"cli", L"-c", L"-p", L"D:\\Locked"}, "", system, parts);
    EXPECT_EQ(run.exit_code, 1);
    // The doubled backslash puts the two characters \e into the template, as the raw strings
    // elsewhere do. MESSAGE is taken from the system because its wording depends on the language
    // of the machine.
    EXPECT_EQ(run.output, expected_text("{@start}\n  \\e[31m[✖] Cannot determine whether the "
                                        "path exists: D:\\Locked ({MESSAGE})\\e[0m\n",
                                        {{"MESSAGE", utils::system_error_text(5)}}));
    // The cast holds because fake_engine adds nothing but FixedModule objects to the list; the
    // real pattern module is kept apart in parts.pattern.
    for (const auto &module : parts.engine.modules())
        EXPECT_EQ(static_cast<FixedModule &>(*module).cleans, 0);
}

// A script with an unset variable passes an empty value: that is a folder that
// does not exist, never a full clean of every module and the Recycle Bin.
TEST(InProcess, EmptyPathValueIsAMissingFolderAndRunsNothing) {
    // The empty value comes last, in the middle and after another -p. In the third case D:\Old
    // would be missing too, so the empty path in the expected message shows that the later value
    // counts.
    const std::vector<std::wstring> cases[] = {
        {L"cli", L"-c", L"-p", L""},
        {L"cli", L"--path", L"", L"--clean"},
        {L"cli", L"-p", L"D:\\Old", L"-p", L"", L"-s"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // A new system and engine for each case, so the counters checked below start at zero.
        FakeSystem system;
        auto parts = fake_engine();
        const InProcessRun run = run_in_process(args, "", system, parts);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.output,
                  expected_text("{@start}\n  \\e[31m[✖] Path does not exist: \\e[0m\n"));
        for (const auto &module : parts.engine.modules()) {
            EXPECT_EQ(static_cast<FixedModule &>(*module).scans, 0);
            EXPECT_EQ(static_cast<FixedModule &>(*module).cleans, 0);
        }
    }
}

TEST(InProcess, FolderChoiceWhoseStatusIsRefusedShowsTheMenuAgain) {
    FakeSystem system;
    system.status = refused;
    auto parts = fake_engine();
    // The 4 picks the folder choice and the next line is its path. The input then ends, which
    // leaves the menu with exit code 0; the same status for a -p path gives 1.
    const InProcessRun run = run_in_process({L"cli"}, "4\nD:\\Locked\n", system, parts);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, expected_text(R"({@start}
{@menu:0}
Enter target folder path:   \e[31m[✖] Cannot determine whether the directory exists: D:\Locked ({MESSAGE})\e[0m
{@menu:0}{@goodbye})",
                                        {{"MESSAGE", utils::system_error_text(5)}}));
}

TEST(InProcess, RecycleBinChoiceReportsWhatTheBinStillHoldsAfterwards) {
    // RecycleBinInfo takes the bytes first, then the items: {2048, 1} prints as 1 items (2.00 KB).
    // An empty folder that stays is {0, 1}, so a bin of 0 bytes does not yet count as emptied. In
    // the refused case stays is never applied, and the message reports the 3 items (3.00 MB) from
    // before.
    const struct {
        const char *what;
        bool succeeds;
        utils::RecycleBinInfo stays;
        std::string line;
    } cases[] = {
        {"emptied", true, {0, 0}, R"(  \e[92m[✔] Recycle Bin emptied successfully!\e[0m)"},
        {"a folder stays",
         true,
         {0, 1},
         R"(  \e[31m[✖] Failed to empty Recycle Bin: 1 items (0 B) were not emptied.\e[0m)"},
        {"a file stays",
         true,
         {2048, 1},
         R"(  \e[31m[✖] Failed to empty Recycle Bin: 1 items (2.00 KB) were not emptied.\e[0m)"},
        {"refused",
         false,
         {0, 0},
         R"(  \e[31m[✖] Failed to empty Recycle Bin: 3 items (3.00 MB) were not emptied.\e[0m)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem system;
        system.bin = {3 * 1024 * 1024, 3};
        system.empty_succeeds = c.succeeds;
        system.stays = c.stays;
        auto parts = fake_engine();
        // The choice and the answer share a line: 5 opens the Recycle Bin question and the y after
        // the blank confirms it. With no input left, the second menu ends the run.
        const InProcessRun run = run_in_process({L"cli"}, "5 y\n", system, parts);
        EXPECT_EQ(system.empty_calls, 1);
        EXPECT_EQ(run.output, expected_text(std::string(R"({@start}
{@menu:0}
Recycle Bin contains: \e[1m3 items (3.00 MB)\e[0m
Empty Recycle Bin now? (y/N): )") + c.line + "\n{@menu:0}{@goodbye}"));
    }
}

} // namespace
} // namespace vek::test

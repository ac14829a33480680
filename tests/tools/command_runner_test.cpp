#include "vek/tools/command_runner.hpp"

#include "tools_test_support.hpp"
#include "vek/unique.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using vek::test::TempDir;
using vek::tools::run_and_capture;
using vek::tools::run_hidden;

TEST(RunHidden, IsTrueOnlyForExitCodeZero) {
    // The last view ends before the final digit of its text: only a copy of the
    // view may reach the program, never the text behind it.
    const std::wstring longer = L"runner_probe exit 01";
    const struct {
        std::wstring_view command;
        bool expected;
    } cases[] = {
        {L"runner_probe exit 0", true},
        {L"runner_probe exit 1", false},
        {L"runner_probe exit 259", false},
        {std::wstring_view(longer).substr(0, longer.size() - 1), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command.begin(), c.command.end()));
        EXPECT_EQ(run_hidden(c.command), c.expected);
    }
}

TEST(RunHidden, MissingProgramIsFalseAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_hidden(L"vek-no-such-program-4711 /x"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(RunHidden, StartsTheProgramWithHiddenShowState) {
    TempDir dir;
    const auto report = dir / L"startup.txt";
    ASSERT_TRUE(run_hidden(L"runner_probe startup \"" + report.wstring() + L"\""));
    EXPECT_EQ(vek::test::read_text(report),
              std::to_string(STARTF_USESHOWWINDOW) + " " + std::to_string(SW_HIDE));
}

// The one slow test: the full 15-second wait.
TEST(RunHidden, GivesUpAfterFifteenSecondsAndLeavesTheProgramRunning) {
    TempDir dir;
    const auto pid_file = dir / L"pid.txt";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_hidden(L"runner_probe sleep 60000 \"" + pid_file.wstring() + L"\""));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 14500ms);
    EXPECT_LT(waited, 25s);

    const DWORD pid = static_cast<DWORD>(std::stoul(vek::test::read_text(pid_file)));
    const vek::win::unique_handle probe(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
    ASSERT_TRUE(probe) << "the probe is gone: " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(probe.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(probe.get(), 0);
    WaitForSingleObject(probe.get(), 5000);
}

TEST(RunAndCapture, JoinsLongLinesAndEndsThemWithLf) {
    vek::test::TestFolderFirstOnPath path;
    EXPECT_EQ(run_and_capture(L"runner_probe lines"),
              std::wstring(300, L'a') + L"\n" + std::wstring(600, L'b') + L"\nend\n");
}

TEST(RunAndCapture, SilentCommandGivesEmptyText) {
    vek::test::TestFolderFirstOnPath path;
    EXPECT_EQ(run_and_capture(L"runner_probe exit 0"), L"");
}

} // namespace

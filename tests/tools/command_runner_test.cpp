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

// The probe whose process id is in `pid_file`.
vek::win::unique_handle probe_process(const std::filesystem::path &pid_file) {
    const DWORD pid = static_cast<DWORD>(std::stoul(vek::test::read_text(pid_file)));
    return vek::win::unique_handle(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
}

// The probe of `pid_file`, still running, ended.
void expect_running_and_end(const std::filesystem::path &pid_file) {
    const vek::win::unique_handle probe = probe_process(pid_file);
    ASSERT_TRUE(probe) << "the probe is gone: " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(probe.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(probe.get(), 0);
    WaitForSingleObject(probe.get(), 5000);
}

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

    expect_running_and_end(pid_file);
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

// Without COMSPEC the system's interpreter runs, not a cmd.exe of the current
// directory (here the probe, which would print nothing).
TEST(RunAndCapture, WithoutComspecRunsTheSystemsInterpreter) {
    vek::test::TestFolderFirstOnPath path;
    TempDir planted;
    ASSERT_TRUE(CopyFileW((vek::test::test_folder() / L"runner_probe.exe").c_str(),
                          (planted / L"cmd.exe").c_str(), FALSE));
    const vek::test::CurrentDirectoryOverride in_planted(planted.path());
    const vek::test::EnvironmentOverride no_comspec(L"COMSPEC", std::nullopt);
    EXPECT_EQ(run_and_capture(L"runner_probe lines"),
              std::wstring(300, L'a') + L"\n" + std::wstring(600, L'b') + L"\nend\n");
}

// A command that never ends would hold the window's thread for good: the
// capture gives up at its limit with what came before.
TEST(RunAndCapture, GivesUpAtItsLimitWithWhatCameBefore) {
    vek::test::TestFolderFirstOnPath path;
    TempDir dir;
    const auto pid_file = dir / L"pid.txt";
    const auto start = std::chrono::steady_clock::now();
    const std::wstring output =
        run_and_capture(L"runner_probe talk 60000 \"" + pid_file.wstring() + L"\"", 1000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(output, L"started\n");
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 10s);
    expect_running_and_end(pid_file);
}

// Output without end is not collected without end either.
TEST(RunAndCapture, StopsReadingPastItsSizeLimit) {
    vek::test::TestFolderFirstOnPath path;
    TempDir dir;
    const auto pid_file = dir / L"pid.txt";
    const auto start = std::chrono::steady_clock::now();
    const std::wstring output =
        run_and_capture(L"runner_probe flood \"" + pid_file.wstring() + L"\"", 60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(output.size(), vek::tools::CAPTURE_LIMIT_BYTES);
    EXPECT_EQ(output, std::wstring(output.size(), L'x'));
    // Its output closed, the probe ends by itself.
    const vek::win::unique_handle probe = probe_process(pid_file);
    if (probe && WaitForSingleObject(probe.get(), 10000) != WAIT_OBJECT_0) {
        TerminateProcess(probe.get(), 0);
        ADD_FAILURE() << "the probe still writes after the capture closed its output";
    }
}

} // namespace

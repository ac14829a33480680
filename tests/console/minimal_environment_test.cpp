// vek-cleaner-cli.exe started with too little environment for the system's
// temporary-folder lookup, which then answers the profile, the Windows folder
// or the current folder: nothing outside the temporary folders is counted or
// deleted. A quick clean reaches prefix-wide folders, so these tests hold the
// known_folders and recycle_bin locks.
#include "cli_test_support.hpp"
#include "process_runner.hpp"
#include "temp_tree.hpp"

#include "vek/system_folders.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

// An empty value removes the variable.
const Environment NO_TEMP = {{L"TMP", L""}, {L"TEMP", L""}};
// With TMP and TEMP gone the system's lookup falls back to USERPROFILE, and without that to the
// Windows folder. So NO_TEMP leads to the profile and this one to the Windows folder.
const Environment NO_TEMP_NO_PROFILE = {
    {L"TMP", L""},      {L"TEMP", L""},     {L"USERPROFILE", L""}, {L"LOCALAPPDATA", L""},
    {L"APPDATA", L""},  {L"HOMEDRIVE", L""}, {L"HOMEPATH", L""}};

// Puts old .tmp files, the baits, where a wrong temporary folder would lead, starts the real
// program with a changed environment, and checks that the baits survive. The baits are written
// before each test and deleted after it, since most lie outside the test's own folders.
class MinimalEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path profile = utils::user_profile_dir();
        const std::filesystem::path windows = utils::windows_dir();
        // An empty profile would make the first baits relative paths. The assertion leaves before
        // any file is written, and the test body is then skipped.
        ASSERT_FALSE(profile.empty());
        baits = {profile / L"vek-bait.tmp", profile / L"vek-bait" / L"inner.tmp",
                 windows / L"vek-bait.tmp", windows / L"system32" / L"vek-bait.tmp",
                 here / L"vek-bait.tmp"};
        for (const auto &bait : baits) {
            write_text(bait, "kept");
            // Three days old, so that a bait is not spared merely for being new.
            set_age(bait, 72h);
        }
    }
    void TearDown() override {
        // Files go first, because RemoveDirectoryW removes only an empty folder. Results are not
        // looked at, so a bait already gone does not stop the rest.
        for (const auto &bait : baits)
            DeleteFileW(long_form(bait).c_str());
        RemoveDirectoryW(long_form(utils::user_profile_dir() / L"vek-bait").c_str());
    }

    ProcessResult run(const std::wstring &action, Environment environment) {
        ProcessRequest request;
        request.program = executable_folder() / L"vek-cleaner-cli.exe";
        request.argument0 = L"vek-cleaner-cli.exe";
        request.arguments = {action};
        request.environment = std::move(environment);
        request.working_directory = here.path();
        request.time_limit = 120s;
        ProcessResult result = run_process(request);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0u) << result.output;
        return result;
    }

    void expect_baits_kept() {
        for (const auto &bait : baits) {
            // A missing bait ends this helper, not the calling test, and is named in the message.
            ASSERT_TRUE(entry_exists(bait)) << bait;
            EXPECT_EQ(read_text(bait), "kept") << bait;
        }
    }

    // The count on the line of the temporary-folder module.
    static long temp_count(const std::string &output) {
        // The colour sequence stands between the colon and the padded number, so a line with
        // "\x1b[93m      12 items" gives 12.
        static const std::regex line(R"(System & User Temp *: \x1b\[93m *([0-9]+) items)");
        std::smatch match;
        // -1 cannot be a count. The caller asserts that the reference is at least 0, so two
        // outputs without the line cannot pass as equal.
        if (!std::regex_search(output, match, line))
            return -1;
        return std::stol(match[1]);
    }

    TempDir here; // the working folder: a relative TMP would lead here
    TempDir empty_temp;
    std::vector<std::filesystem::path> baits;
};

TEST_F(MinimalEnvironment, ScanCountsNothingOfTheProfileTheWindowsOrTheWorkingFolder) {
    // TMP names an empty folder here, so the reference holds only what the module counts
    // elsewhere. Each environment below must give the same number; one bait counted by mistake
    // would raise it.
    const long reference =
        temp_count(run(L"--scan", {{L"TMP", empty_temp.path().wstring()}, {L"TEMP", L""}}).output);
    ASSERT_GE(reference, 0);
    const std::wstring profile = utils::user_profile_dir().wstring();
    const Environment cases[] = {
        NO_TEMP,
        NO_TEMP_NO_PROFILE,
        {{L"TMP", L"."}, {L"TEMP", L""}},
        {{L"TMP", profile}, {L"TEMP", profile}},
    };
    for (const auto &environment : cases) {
        SCOPED_TRACE(::testing::PrintToString(environment.front().second));
        EXPECT_EQ(temp_count(run(L"--scan", environment).output), reference);
    }
    expect_baits_kept();
}

TEST_F(MinimalEnvironment, CleanDeletesNothingOutsideTheTemporaryFolders) {
    const std::wstring profile = utils::user_profile_dir().wstring();
    const Environment cases[] = {
        NO_TEMP,
        NO_TEMP_NO_PROFILE,
        {{L"TMP", L"."}, {L"TEMP", L""}},
        {{L"TMP", profile}, {L"TEMP", L""}},
    };
    for (const auto &environment : cases) {
        SCOPED_TRACE(::testing::PrintToString(environment.front().second));
        run(L"--clean", environment);
        // Checked after each run, so that a failure is reported under the environment that caused
        // it.
        expect_baits_kept();
    }
}

// A temporary-folder value naming System32, a folder in the Windows folder
// other than its Temp, or a Program Files folder is refused like the profile:
// nothing there is deleted, while the clean of the other folders goes on.
TEST_F(MinimalEnvironment, CleanNeverTakesASystemOrProgramFolderForTheTemporaryFolder) {
    wchar_t buffer[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(buffer, MAX_PATH), 0u);
    const std::filesystem::path system(buffer);
    const std::filesystem::path windows = utils::windows_dir();
    // GetEnvironmentVariableW returns 0 for a missing variable and the needed size, at least
    // MAX_PATH here, for a value that does not fit. Both give an empty path, which the assertions
    // below refuse.
    auto program_files = [](const wchar_t *variable) {
        wchar_t value[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH);
        return std::filesystem::path(std::wstring(value, length < MAX_PATH ? length : 0));
    };
    const std::filesystem::path programs = program_files(L"ProgramFiles");
    const std::filesystem::path programs_x86 = program_files(L"ProgramFiles(x86)");
    ASSERT_FALSE(programs.empty());
    ASSERT_FALSE(programs_x86.empty());
    // The length is given because the text holds a NUL and would otherwise end after "kept": four
    // letters, NUL, 0xff, CR and LF make 8 bytes.
    const std::string bytes("kept\0\xff\r\n", 8);
    // The Program Files bait lies in a folder of its own because one case below names that very
    // folder as TMP.
    const std::vector<std::filesystem::path> kept = {
        system / L"vek-kept.tmp", system / L"drivers" / L"vek-kept.tmp",
        windows / L"Fonts" / L"vek-kept.tmp", programs / L"vek-kept" / L"inner.tmp",
        programs_x86 / L"vek-kept.tmp"};
    for (const auto &bait : kept) {
        write_text(bait, bytes);
        set_age(bait, 72h);
    }
    // Proof that the clean really ran: without it, a program that deleted nothing at all would
    // pass.
    const std::filesystem::path junk = utils::windows_temp_dir() / L"vek-junk.tmp";
    // TMP is looked up before TEMP. The second case pairs a refused TMP with a usable TEMP; the
    // last removes TMP so that TEMP decides.
    const Environment cases[] = {
        {{L"TMP", system.wstring()}, {L"TEMP", L""}},
        {{L"TMP", (system / L"drivers").wstring()}, {L"TEMP", empty_temp.path().wstring()}},
        {{L"TMP", (windows / L"Fonts").wstring()}, {L"TEMP", L""}},
        {{L"TMP", programs.wstring()}, {L"TEMP", L""}},
        {{L"TMP", (programs / L"vek-kept").wstring()}, {L"TEMP", L""}},
        {{L"TMP", L""}, {L"TEMP", programs_x86.wstring()}},
    };
    for (const auto &environment : cases) {
        SCOPED_TRACE(::testing::PrintToString(environment.front().second + L" " +
                                              environment.back().second));
        // Written again for each case, since the clean before it has deleted the file.
        write_text(junk, "junk");
        set_age(junk, 72h);
        run(L"--clean", environment);
        for (const auto &bait : kept) {
            ASSERT_TRUE(entry_exists(bait)) << bait;
            EXPECT_EQ(read_text(bait), bytes) << bait;
        }
        EXPECT_FALSE(entry_exists(junk)); // the Windows folder's Temp is still cleaned
    }
    expect_baits_kept();
    // TearDown knows only the fixture's baits, so these are removed here, the files before the
    // folder that held one of them.
    for (const auto &bait : kept)
        DeleteFileW(long_form(bait).c_str());
    RemoveDirectoryW(long_form(programs / L"vek-kept").c_str());
}

} // namespace
} // namespace vek::test

// The lookups that need no change to the prefix: the buffer rule, the Windows
// folder and its fallbacks, the temporary folder through this process's TMP.
#include "vek/system_folders.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vek::test::EnvironmentOverride;
using vek::test::TempDir;
using vek::utils::BufferQuery;
using vek::utils::read_system_buffer;

// A Win32-style call that answers `text`, and records the sizes it was given.
struct FakeQuery {
    explicit FakeQuery(std::wstring answer, bool needed_counts_nul = true)
        : text(std::move(answer)), counts_nul(needed_counts_nul) {}
    std::wstring text;
    bool counts_nul; // the needed size includes the NUL, as the real calls do
    std::vector<unsigned> sizes;

    BufferQuery query() {
        return [this](wchar_t *buffer, unsigned size) -> unsigned {
            sizes.push_back(size);
            const auto length = static_cast<unsigned>(text.size());
            if (length >= size) {
                // Too small: a real call leaves the buffer as it was; so does
                // this one, except for a marker that must never be read.
                buffer[0] = L'#';
                return counts_nul ? length + 1 : length;
            }
            text.copy(buffer, length);
            buffer[length] = L'\0';
            return length;
        };
    }
};

TEST(ReadSystemBuffer, TakesWhatFitsInTheFirst260) {
    FakeQuery fake{L"C:\\windows"};
    EXPECT_EQ(read_system_buffer(fake.query()), L"C:\\windows");
    EXPECT_EQ(fake.sizes, (std::vector<unsigned>{260}));
}

TEST(ReadSystemBuffer, RetriesWithTheSizeAskedForAndReadsOnlyWhatWasFilled) {
    for (std::size_t length : {260u, 261u, 300u, 1000u, 32000u}) {
        for (bool counts_nul : {true, false}) {
            FakeQuery fake{std::wstring(length, L'w'), counts_nul};
            auto text = read_system_buffer(fake.query());
            ASSERT_TRUE(text.has_value()) << length;
            EXPECT_EQ(*text, fake.text) << length;
            ASSERT_EQ(fake.sizes.size(), 2u) << length;
            EXPECT_GT(fake.sizes[1], length);
        }
    }
}

TEST(ReadSystemBuffer, FailsOnZeroOnEndlessGrowthAndPastTheLongestPath) {
    EXPECT_FALSE(read_system_buffer([](wchar_t *, unsigned) { return 0u; }));
    // Asks for one more each time: a text that keeps growing is not taken.
    EXPECT_FALSE(read_system_buffer([](wchar_t *, unsigned size) { return size + 1; }));
    FakeQuery huge{std::wstring(40000, L'w')};
    EXPECT_FALSE(read_system_buffer(huge.query()));
}

TEST(WindowsFolder, FallbacksAreTheLiteralsWithForwardSlashes) {
    auto failing = [](wchar_t *, unsigned) { return 0u; };
    EXPECT_EQ(vek::utils::windows_dir_from(failing).native(), L"C:/Windows");
    EXPECT_EQ(vek::utils::windows_temp_dir_from(failing).native(), L"C:/Windows/Temp");
}

TEST(WindowsFolder, TempIsAppendedByThePathRule) {
    struct Case {
        std::wstring windows;
        std::wstring dir;
        std::wstring temp;
    };
    const Case cases[] = {
        {L"D:\\Win", L"D:\\Win", L"D:\\Win\\Temp"},
        {L"D:\\", L"D:\\", L"D:\\Temp"},
        {L"\\\\server\\share\\Win", L"\\\\server\\share\\Win", L"\\\\server\\share\\Win\\Temp"},
        // Relative answers would lead under the current directory.
        {L"Win", L"C:/Windows", L"C:/Windows/Temp"},
        {L"D:Win", L"C:/Windows", L"C:/Windows/Temp"},
        {L"\\Win", L"C:/Windows", L"C:/Windows/Temp"},
    };
    for (const auto &c : cases) {
        FakeQuery fake{c.windows};
        EXPECT_EQ(vek::utils::windows_dir_from(fake.query()).native(), c.dir);
        EXPECT_EQ(vek::utils::windows_temp_dir_from(fake.query()).native(), c.temp);
    }
}

TEST(WindowsFolder, RealLookupsAnswerTheSystemsFolder) {
    wchar_t buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring windows(buffer, length);
    EXPECT_EQ(vek::utils::windows_dir().native(), windows);
    EXPECT_EQ(vek::utils::windows_temp_dir().native(), windows + L"\\Temp");
}

TEST(UserTempDir, IsTheProcessTempPathAsReturned) {
    TempDir dir;
    {
        EnvironmentOverride tmp(L"TMP", dir.path().wstring());
        EXPECT_EQ(vek::utils::user_temp_dir().native(), dir.path().wstring() + L"\\");
    }
    // Not tested for existence: a missing folder is walked as empty later.
    const std::wstring missing = (dir / L"missing").wstring();
    EnvironmentOverride tmp(L"TMP", missing);
    EXPECT_EQ(vek::utils::user_temp_dir().native(), missing + L"\\");
}

TEST(UserTempDir, RaisesTheLibrarysErrorWhenBothSourcesFail) {
    // A TMP longer than a path may be: Wine's GetTempPathW then fails, and so
    // does the library's query, which asks the same call.
    EnvironmentOverride tmp(L"TMP", L"C:\\" + std::wstring(300, L'a'));
    wchar_t probe[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, probe) != 0)
        GTEST_SKIP() << "this system answers an over-long TMP instead of failing";
    try {
        (void)vek::utils::user_temp_dir();
        FAIL() << "no error raised";
    } catch (const std::filesystem::filesystem_error &e) {
        EXPECT_NE(std::string(e.what()).find("temp_directory_path"), std::string::npos) << e.what();
        EXPECT_NE(e.code().value(), 0);
    }
}

} // namespace

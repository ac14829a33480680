// The lookups that need no change to the prefix: the buffer rule, the Windows
// folder and its fallbacks, the temporary folder through this process's TMP.
#include "vek/path_text.hpp"
#include "vek/system_folders.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using vek::test::EnvironmentOverride;
using vek::test::TempDir;
using vek::utils::BufferQuery;
using vek::utils::read_system_buffer;
using vek::utils::TempFolderLimits;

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

TEST(UserTempDir, IsTmpThenTempWhenSetAndAbsolute) {
    TempDir dir, other;
    const std::wstring folder = dir.path().wstring();
    const std::wstring missing = (dir / L"missing").wstring(); // walked as empty later
    const std::wstring windows = vek::utils::windows_dir().wstring();
    struct Case {
        std::optional<std::wstring> tmp, temp;
        std::wstring answer;
    };
    const Case cases[] = {
        {folder, other.path().wstring(), folder + L"\\"},
        {folder + L"\\", std::nullopt, folder + L"\\"},
        {missing, std::nullopt, missing + L"\\"},
        {std::nullopt, folder, folder + L"\\"},
        {L".", folder, folder + L"\\"},
        {L"relative\\temp", folder, folder + L"\\"},
        {L"\\rooted", folder, folder + L"\\"},
        // Inside the Windows folder, its Temp and below are temporary folders.
        {windows + L"\\Temp", std::nullopt, windows + L"\\Temp\\"},
        {windows + L"\\temp\\vek-missing\\", std::nullopt, windows + L"\\temp\\vek-missing\\"},
    };
    for (const auto &c : cases) {
        EnvironmentOverride tmp(L"TMP", c.tmp);
        EnvironmentOverride temp(L"TEMP", c.temp);
        EXPECT_EQ(vek::utils::user_temp_dir().native(), c.answer)
            << (c.tmp ? std::filesystem::path(*c.tmp) : "(unset)");
    }
}

// GetTempPathW falls back to the profile, then to the Windows folder, and
// resolves a relative TMP against the current folder: a module would then
// clean those, as it would System32 or a program's folder named in TMP. The
// lookup raises its error instead.
TEST(UserTempDir, RefusesWhatWouldTakeTheProfileOrASystemOrProgramFolder) {
    const std::wstring profile = vek::utils::user_profile_dir().wstring();
    const std::wstring windows = vek::utils::windows_dir().wstring();
    ASSERT_FALSE(profile.empty());
    const std::filesystem::path users = std::filesystem::path(profile).parent_path();
    std::wstring upper_case = windows;
    for (auto &c : upper_case)
        c = static_cast<wchar_t>(std::towupper(c));
    const std::optional<std::wstring> cases[][2] = {
        {std::nullopt, std::nullopt},
        {L".", std::nullopt},
        {L"C:temp", L"temp"},
        {profile, std::nullopt},
        {profile + L"\\", L"C:\\elsewhere"},
        {profile + L"\\AppData\\Local\\Temp\\..\\..\\..", std::nullopt},
        {users.wstring(), std::nullopt},
        {windows, std::nullopt},
        {upper_case, std::nullopt},
        {L"C:\\", std::nullopt},
        {L"C:/", std::nullopt},
        {std::nullopt, L"C:\\."},
        {windows + L"\\system32", std::nullopt},
        {windows + L"\\System32\\drivers", L"C:\\elsewhere"},
        {windows + L"\\Fonts", std::nullopt},
        {windows + L"\\Temp\\..\\syswow64", std::nullopt},
        {L"C:\\Program Files", std::nullopt},
        {L"C:\\Program Files (x86)\\Common Files", std::nullopt},
        {std::nullopt, L"C:\\PROGRAM FILES\\App\\cache"},
    };
    for (const auto &c : cases) {
        EnvironmentOverride tmp(L"TMP", c[0]);
        EnvironmentOverride temp(L"TEMP", c[1]);
        SCOPED_TRACE(c[0] ? std::filesystem::path(*c[0]) : "(unset)");
        try {
            const auto answer = vek::utils::user_temp_dir();
            ADD_FAILURE() << "answered " << answer;
        } catch (const std::filesystem::filesystem_error &e) {
            EXPECT_NE(std::string(e.what()).find("temp_directory_path"), std::string::npos)
                << e.what();
        }
    }
}

TEST(TempFolderLimits, RefusedByText) {
    const TempFolderLimits limits{
        {L"\\\\?\\C:\\Users\\An", L"\\\\?\\C:\\Windows"},
        {L"\\\\?\\C:\\Program Files", L"\\\\?\\C:\\Program Files (x86)",
         L"\\\\?\\C:\\Windows\\System32"},
        L"\\\\?\\C:\\Windows",
        {L"\\\\?\\C:\\Windows\\Temp", L"\\\\?\\C:\\Windows\\SystemTemp"},
    };
    struct Case {
        const wchar_t *folder;
        bool refused;
    } cases[] = {
        // Roots, the kept folders and what holds them.
        {L"\\\\?\\C:\\", true},
        {L"\\\\?\\D:", true},
        {L"\\\\?\\UNC\\server\\share\\", true},
        {L"\\\\?\\C:\\Users", true},
        {L"\\\\?\\c:\\users\\an\\", true},
        {L"\\\\?\\C:\\WINDOWS", true},
        {L"C:\\Windows\\Temp", true}, // not in the resolved form: refused
        // The trees, what lies below them and what holds them.
        {L"\\\\?\\C:\\Program Files", true},
        {L"\\\\?\\C:\\program files\\App\\cache\\", true},
        {L"\\\\?\\C:\\Program Files (x86)\\App", true},
        {L"\\\\?\\C:\\Windows\\system32", true},
        {L"\\\\?\\C:\\Windows\\System32\\drivers", true},
        // Inside the Windows folder only its Temp and SystemTemp and below.
        {L"\\\\?\\C:\\Windows\\SysWOW64", true},
        {L"\\\\?\\C:\\Windows\\Fonts", true},
        {L"\\\\?\\C:\\Windows\\Temporary", true},
        {L"\\\\?\\C:\\Windows\\Prefetch\\Temp", true},
        {L"\\\\?\\C:\\Windows\\Temp", false},
        {L"\\\\?\\C:\\WINDOWS\\TEMP\\sub\\", false},
        {L"\\\\?\\C:\\Windows\\SystemTemp\\x", false},
        // Elsewhere.
        {L"\\\\?\\C:\\Users\\An\\AppData\\Local\\Temp", false},
        {L"\\\\?\\C:\\Users\\Ann", false},
        {L"\\\\?\\C:\\Program Files Old", false},
        {L"\\\\?\\C:\\Windows2\\x", false},
        {L"\\\\?\\UNC\\server\\share\\temp", false},
        {L"\\\\?\\D:\\Temp", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vek::utils::is_refused_temp_folder(c.folder, limits), c.refused)
            << std::filesystem::path(c.folder);
}

// The same on the prefix's real folders, also by another path to them: Z:
// shows the prefix's C: drive as one of its folders.
TEST(TempFolderLimits, RefusedByIdentityOnTheRealFolders) {
    auto long_path = [](const std::filesystem::path &p) { return vek::utils::to_long_path(p.native()); };
    const TempFolderLimits limits = vek::utils::temp_folder_limits();
    const std::filesystem::path profile = vek::utils::user_profile_dir();
    const std::filesystem::path windows = vek::utils::windows_dir();
    const std::filesystem::path drive_c =
        std::filesystem::path(VEK_WINEPREFIX_WINDOWS) / L"drive_c";
    wchar_t system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    TempDir elsewhere;
    struct Case {
        std::filesystem::path folder;
        bool refused;
    } cases[] = {
        {profile, true},
        {profile.parent_path(), true},
        {windows, true},
        {L"C:\\", true},
        {system, true},
        {std::filesystem::path(system) / L"drivers", true},
        {windows / L"Fonts", true},
        {L"C:\\Program Files", true},
        {L"C:\\Program Files (x86)", true},
        {drive_c / L"windows" / L"system32", true},
        {drive_c / L"Program Files", true},
        {drive_c / L"windows" / L"Fonts", true},
        {profile / L"AppData", false},
        {windows / L"Temp", false},
        {drive_c / L"windows" / L"temp", false},
        {elsewhere.path(), false},
        {elsewhere / L"missing", false}, // only what exists is told by identity
    };
    for (const auto &c : cases)
        EXPECT_EQ(vek::utils::is_refused_by_identity(long_path(c.folder), limits), c.refused)
            << c.folder;
    // By its text alone the other path to System32 is not seen.
    EXPECT_FALSE(
        vek::utils::is_refused_temp_folder(long_path(drive_c / L"windows" / L"system32"), limits));
}

} // namespace

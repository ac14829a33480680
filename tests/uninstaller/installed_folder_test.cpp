// The installation-folder check on the test prefix's own folders: what the
// system names and what a link resolves to.
#include "install_guard.hpp"

#include "temp_tree.hpp"
#include "uninstall_test_support.hpp"

#include <knownfolders.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vek::test {
namespace {

using uninstall::check_install_folder;
using uninstall::FolderVerdict;

// Gives check_install_folder paths of the running system and compares its verdict with the one
// expected. A FolderCase carries a function instead of a path, so known folders and the temp
// folder are looked up only when the test body runs. The temp path comes from GetTempPathW with a
// trailing backslash, so that row also covers a path not yet in comparable form.
std::wstring temp_folder() {
    // GetTempPathW may need MAX_PATH + 1 characters. The zero fill makes the result an empty
    // string if the call writes nothing.
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, buffer);
    return buffer;
}

struct FolderCase {
    const char *name;
    std::function<std::wstring()> folder;
    FolderVerdict verdict;
};

void PrintTo(const FolderCase &c, std::ostream *out) {
    *out << c.name;
}

class InstalledFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(InstalledFolder, OnlyTheInstallationItselfPasses) {
    const std::wstring folder = GetParam().folder();
    // false means the path is whole, not cut short.
    EXPECT_EQ(check_install_folder(folder, false), GetParam().verdict) << folder;
}

// No programs are put into Desktop or Downloads here, yet own_folder is expected: what a folder is
// must be judged before what it holds. Windows-alias shares no text with C:\windows beyond the
// drive, so its verdict can come only from resolving the link.
INSTANTIATE_TEST_SUITE_P(
    PrefixFolders, InstalledFolder,
    ::testing::Values(
        FolderCase{"Installation", [] { return installed_programs().wstring(); },
                   FolderVerdict::installation},
        FolderCase{"Downloads", [] { return known_folder(FOLDERID_Downloads); },
                   FolderVerdict::own_folder},
        FolderCase{"Desktop", [] { return known_folder(FOLDERID_Desktop); },
                   FolderVerdict::own_folder},
        FolderCase{"PublicDocuments", [] { return known_folder(FOLDERID_PublicDocuments); },
                   FolderVerdict::own_folder},
        FolderCase{"Profile", [] { return known_folder(FOLDERID_Profile); },
                   FolderVerdict::own_folder},
        FolderCase{"ProfilesFolder", [] { return std::wstring(L"C:\\users"); },
                   FolderVerdict::own_folder},
        FolderCase{"Windows", [] { return std::wstring(L"C:\\windows"); },
                   FolderVerdict::own_folder},
        FolderCase{"System32", [] { return std::wstring(L"C:\\windows\\system32"); },
                   FolderVerdict::own_folder},
        FolderCase{"WindowsTemp", [] { return std::wstring(L"C:\\windows\\Temp"); },
                   FolderVerdict::own_folder},
        FolderCase{"UserTemp", temp_folder, FolderVerdict::own_folder},
        FolderCase{"ProgramFiles", [] { return known_folder(FOLDERID_ProgramFiles); },
                   FolderVerdict::own_folder},
        FolderCase{"ProgramData", [] { return known_folder(FOLDERID_ProgramData); },
                   FolderVerdict::own_folder},
        FolderCase{"LinkToWindows", [] { return std::wstring(L"C:\\Apps\\Windows-alias"); },
                   FolderVerdict::own_folder},
        FolderCase{"DriveC", [] { return std::wstring(L"C:\\"); }, FolderVerdict::drive_root},
        FolderCase{"DriveV", [] { return std::wstring(L"V:\\"); }, FolderVerdict::drive_root},
        FolderCase{"FolderWithoutPrograms", [] { return std::wstring(L"C:\\Apps"); },
                   FolderVerdict::no_programs}),
    [](const auto &info) { return std::string(info.param.name); });

// Counterpart of the ProgramFiles row: the folder itself is refused, one directly below it passes.
// Installation has to set it up first, since a folder without programs would give no_programs.
TEST(InstalledFolderInProgramFiles, IsAnInstallation) {
    const Installation installation(std::filesystem::path(known_folder(FOLDERID_ProgramFiles)) /
                                    L"VEK Varuvid");
    EXPECT_EQ(check_install_folder(installation.folder().wstring(), false),
              FolderVerdict::installation);
}

// The same path passes in the Installation row; only the flag differs. It must decide alone,
// because a shortened path can name another folder that really exists.
TEST(InstalledFolderCutShort, IsNeverAnInstallation) {
    EXPECT_EQ(check_install_folder(installed_programs().wstring(), true),
              FolderVerdict::unknown_folder);
}

} // namespace
} // namespace vek::test

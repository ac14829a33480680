// The installed vek-uninstall.exe, silent, in the folders users really put
// the three programs into: only the programs go (never through a link), the
// folder only when that leaves it empty, every other file byte for byte; and
// in the folders it must leave as they are (known folders, drives, names the
// command interpreter would misread), nothing at all.
#include "install_guard.hpp"
#include "uninstall_program_fixture.hpp"

#include <knownfolders.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using namespace std::chrono_literals;

struct RuleCase {
    const char *name;
    std::function<std::filesystem::path()> folder;
    // The programs copied there; the others of the three are already there
    // as Unix links (installation.sh) or not at all.
    std::vector<std::wstring> programs;
    // The user's files put there: relative path and bytes.
    std::vector<std::pair<std::wstring, std::string>> users_files;
    bool folder_goes;
    DWORD exit_code;
    std::vector<std::wstring> links; // program names that are links: they stay
};

void PrintTo(const RuleCase &c, std::ostream *out) {
    *out << c.name;
}

class FolderRule : public UninstallProgram, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(FolderRule, OnlyTheProgramsGoAndTheFolderOnlyWhenEmpty) {
    const RuleCase &c = GetParam();
    const std::filesystem::path folder = c.folder();
    for (const std::wstring &link : c.links)
        ASSERT_TRUE(entry_exists(folder / link))
            << "the fixture's Unix link (installation.sh) is missing, or so is what it leads to";
    const Installation installation(folder, c.programs);
    WrittenFiles users;
    for (const auto &[name, bytes] : c.users_files)
        users.write(folder / name, bytes);
    const PathValues paths(folder);
    const FolderSnapshot before = snapshot(folder);
    const FolderSnapshot outside_before = snapshot(uninstall_outside());

    RunningProgram program(installation.uninstaller(), L"/S");
    expect_exit_code(program, c.exit_code);
    expect_steps_done();
    // Beside a cleaner the folder leaves the Path values, whatever else it holds.
    expect_path_values_edited(paths);
    EXPECT_TRUE(wait_for_its_commands(program));

    if (c.folder_goes) {
        EXPECT_FALSE(entry_exists(folder));
    } else {
        FolderSnapshot expected = before;
        for (const std::wstring &name : ALL_THREE)
            if (std::find(c.links.begin(), c.links.end(), name) == c.links.end())
                expected.erase(name);
        EXPECT_EQ(snapshot(folder), expected);
    }
    EXPECT_EQ(snapshot(uninstall_outside()), outside_before);
}

std::filesystem::path under(const KNOWNFOLDERID &id, const wchar_t *name = nullptr) {
    std::filesystem::path folder = known_folder(id);
    return name ? folder / name : folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderRule,
    ::testing::Values(
        RuleCase{"Installation",
                 [] { return std::filesystem::path(L"C:\\Apps\\Varuvid"); },
                 ALL_THREE,
                 {},
                 true,
                 0,
                 {}},
        RuleCase{"InProgramFiles",
                 [] { return under(FOLDERID_ProgramFiles, L"VEK Varuvid"); },
                 ALL_THREE,
                 {},
                 true,
                 0,
                 {}},
        // Brackets, operators and letters the command interpreter must take as they are.
        RuleCase{"NameOfCommandCharacters",
                 [] { return std::filesystem::path(L"C:\\Apps\\Phần mềm (x86) & ^VEK"); },
                 ALL_THREE,
                 {},
                 true,
                 0,
                 {}},
        // Separators of the interpreter, which only the quotes hold together (a
        // semicolon would split the folder's Path entry).
        RuleCase{"NameOfSeparatorCharacters",
                 [] { return std::filesystem::path(L"C:\\Apps\\VEK,Varuvid=bản 1"); },
                 ALL_THREE,
                 {},
                 true,
                 0,
                 {}},
        RuleCase{"PerUserProgramsFolder",
                 [] { return under(FOLDERID_LocalAppData, L"Programs"); },
                 ALL_THREE,
                 {{L"Other App\\app.exe", "another program"},
                  {L"Other App\\settings.ini", "its settings"}},
                 false,
                 0,
                 {}},
        RuleCase{"PortableToolsFolder",
                 [] { return std::filesystem::path(L"C:\\Tools"); },
                 ALL_THREE,
                 {{L"7za.exe", "another tool"}, {L"Ghi chú\\đọc tôi.txt", "the user's notes"}},
                 false,
                 0,
                 {}},
        RuleCase{"HoldsAUnixLinkToOutside",
                 [] { return std::filesystem::path(L"C:\\Apps\\Linked"); },
                 ALL_THREE,
                 {{L"danh sách.txt", "the user's list"}},
                 false,
                 0,
                 {}},
        RuleCase{"ACleanerIsAUnixLink",
                 [] { return std::filesystem::path(L"C:\\Apps\\Program-link"); },
                 {L"vek-uninstall.exe", L"vek-cleaner.exe"},
                 {},
                 false,
                 EXIT_PROGRAMS_LEFT,
                 {L"vek-cleaner-cli.exe"}},
        RuleCase{"TheUninstallerIsAUnixLink",
                 [] { return std::filesystem::path(L"C:\\Apps\\Uninstaller-link"); },
                 {L"vek-cleaner.exe", L"vek-cleaner-cli.exe"},
                 {},
                 false,
                 EXIT_PROGRAMS_LEFT,
                 {L"vek-uninstall.exe"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A cleaner still running keeps its file: the rest goes, the folder stays,
// and the exit code says that a program was left.
TEST_F(UninstallProgram, ACleanerInUseStaysAndTheExitCodeSaysSo) {
    const Installation installation(L"C:\\Apps\\VEK Varuvid", ALL_THREE);
    const PathValues paths(installation.folder());
    std::optional<HeldFile> running(std::in_place, installation.folder() / L"vek-cleaner.exe");
    RunningProgram program(installation.uninstaller(), L"/S");
    expect_exit_code(program, EXIT_PROGRAMS_LEFT);
    EXPECT_TRUE(wait_for_its_commands(program));
    running.reset();
    EXPECT_EQ(list_names(installation.folder()), std::vector<std::wstring>{L"vek-cleaner.exe"});
    EXPECT_EQ(read_text(installation.folder() / L"vek-cleaner.exe"),
              read_text(installed_programs() / L"vek-cleaner.exe"));
    expect_path_values_edited(paths);
}

// A renamed uninstaller (u.exe) lets the folder's path grow past what the
// command interpreter takes for vek-cleaner-cli.exe in it: nothing is touched.
TEST_F(UninstallProgram, AFolderTooLongForTheCommandKeepsEverything) {
    const TempDir parent(L"C:\\Apps");
    std::wstring path = parent.path().wstring() + L"\\thư-mục-rất-dài-";
    path.append(240 - path.size(), L'x');
    const std::filesystem::path folder = path;
    make_dirs(folder);
    for (const auto &[from, to] : {std::pair{L"vek-uninstall.exe", L"u.exe"},
                                   std::pair{L"vek-cleaner-cli.exe", L"vek-cleaner-cli.exe"}})
        ASSERT_TRUE(
            CopyFileW((installed_programs() / from).c_str(), long_form(folder / to).c_str(), FALSE))
            << GetLastError();
    const std::vector<std::wstring> before = list_names(folder);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(uninstall::check_install_folder(folder.wstring(), false),
              uninstall::FolderVerdict::too_long_for_command);

    RunningProgram program(folder / L"u.exe", L"/S");
    expect_exit_code(program, EXIT_FOLDER_KEPT);
    EXPECT_FALSE(is_removing(program));
    EXPECT_EQ(list_names(folder), before);
    EXPECT_EQ(read_text(folder / L"vek-cleaner-cli.exe"),
              read_text(installed_programs() / L"vek-cleaner-cli.exe"));
}

// A folder the uninstaller was copied into that it must not touch, with a
// folder beside it that a wrong path would name.
struct KeptCase {
    const char *name;
    std::function<std::wstring()> folder;
    std::vector<std::wstring> programs;
    std::wstring decoy;       // empty: none
    bool decoy_empty = false; // a plain rmdir would take it
    bool users_file = true;   // false: the programs alone, a plain rmdir would take the folder
    // The user's Music folder moved there for the run, by another name than
    // the one the program is started from (empty: left where it is).
    std::filesystem::path music{};
};

void PrintTo(const KeptCase &c, std::ostream *out) {
    *out << c.name;
}

class SilentUninstallKeeps : public UninstallProgram,
                             public ::testing::WithParamInterface<KeptCase> {};

TEST_P(SilentUninstallKeeps, EveryFileAndThePathValuesAndFailsItsExitCode) {
    const KeptCase &c = GetParam();
    std::optional<KnownFolderOverride> music;
    if (!c.music.empty())
        music.emplace(L"My Music", c.music);
    Installation installation(c.folder(), c.programs);
    WrittenFiles users;
    if (c.users_file)
        users.write(installation.folder() / L"Ảnh của tôi.jpg", "the user's photo");
    std::optional<Installation> decoy;
    if (!c.decoy.empty()) {
        decoy.emplace(c.decoy, std::vector<std::wstring>{});
        if (!c.decoy_empty)
            users.write(decoy->folder() / L"Hợp đồng.pdf", "the user's contract");
    }
    const PathValues paths(installation.folder());
    const FolderSnapshot before = snapshot(installation.folder());
    const FolderSnapshot decoy_before = decoy ? snapshot(decoy->folder()) : FolderSnapshot{};

    RunningProgram program(installation.uninstaller(), L"/S");
    expect_exit_code(program, EXIT_FOLDER_KEPT);
    expect_steps_done();
    expect_path_values_untouched(paths);
    // Nothing changes later: the program ended without starting a removal.
    EXPECT_FALSE(is_removing(program));
    EXPECT_EQ(snapshot(installation.folder()), before);
    if (decoy) {
        ASSERT_TRUE(entry_exists(decoy->folder()));
        EXPECT_EQ(snapshot(decoy->folder()), decoy_before);
    }
}

std::wstring downloads_folder() {
    return known_folder(FOLDERID_Downloads);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SilentUninstallKeeps,
    ::testing::Values(
        KeptCase{"DownloadsWithTheUninstallerAlone", downloads_folder, {L"vek-uninstall.exe"}, L""},
        KeptCase{"DownloadsWithThePrograms",
                 downloads_folder,
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L""},
        KeptCase{"DriveRoot",
                 [] { return std::wstring(L"V:\\"); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L""},
        KeptCase{"PercentInTheName",
                 [] { return std::wstring(L"C:\\Apps\\Tools%OS%"); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L"C:\\Apps\\ToolsWindows_NT"},
        KeptCase{"ExclamationInTheName",
                 [] { return std::wstring(L"C:\\Apps\\Tools!OS!"); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L"C:\\Apps\\ToolsWindows_NT"},
        KeptCase{"NameEndingInABlank",
                 [] { return std::wstring(L"C:\\Apps\\VEK "); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L"C:\\Apps\\VEK",
                 true},
        // Known folders: Pictures with the user's photo, and some that are often
        // empty, which the programs alone would leave so.
        KeptCase{"Pictures", [] { return known_folder(FOLDERID_Pictures); }, ALL_THREE, L""},
        KeptCase{"EmptyFavorites", [] { return known_folder(FOLDERID_Favorites); }, ALL_THREE, L"",
                 false, false},
        KeptCase{"EmptyPublicMusic", [] { return known_folder(FOLDERID_PublicMusic); }, ALL_THREE,
                 L"", false, false},
        // Music named by its path on drive Z:, the program started from the
        // drive W: that maps the folder holding it (installation.sh).
        KeptCase{"MusicThroughAMappedDrive", [] { return std::wstring(L"W:\\Music"); }, ALL_THREE,
                 L"", false, false, drive_w_folder() / L"Music"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vek::test

// The folder step on real folders: only the three programs go, each only as
// a plain file of the folder itself; what else the folder holds is counted
// and left byte for byte.
#include "program_files.hpp"

#include "temp_tree.hpp"
#include "uninstall_test_support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using uninstall::FolderRemoval;
using uninstall::OpenedEntry;
using uninstall::ProgramState;

struct PlainCase {
    const char *name;
    OpenedEntry entry;
    bool plain;
};

void PrintTo(const PlainCase &c, std::ostream *out) {
    *out << c.name;
}

class PlainFile : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainFile, OnlyAFileOfTheFolderItselfUnderItsName) {
    EXPECT_EQ(
        uninstall::is_plain_file_in(GetParam().entry, L"\\\\?\\C:\\Apps\\VEK", L"vek-cleaner.exe"),
        GetParam().plain);
}

constexpr DWORD FILE = FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD REPARSE = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;

// A reparse point is not refused for its attribute alone: the deduplication tag passes, while a
// symbolic link, a mount point and the tag 0 do not. The path must be the folder, one separator
// and the name, with letter case ignored, so sub\vek-cleaner.exe and vek-cleaner.exe.bak fail, and
// an empty path is no match either.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlainFile,
    ::testing::Values(
        PlainCase{"PlainFile", {FILE, 0, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"}, true},
        PlainCase{"OtherLetterCase", {FILE, 0, L"\\\\?\\C:\\APPS\\vek\\VEK-CLEANER.EXE"}, true},
        PlainCase{"ReadOnlyHidden",
                  {FILE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0,
                   L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"},
                  true},
        PlainCase{"DeduplicatedFile",
                  {REPARSE, IO_REPARSE_TAG_DEDUP, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"},
                  true},
        PlainCase{"Folder",
                  {FILE_ATTRIBUTE_DIRECTORY, 0, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"},
                  false},
        PlainCase{"SymbolicLink",
                  {REPARSE, IO_REPARSE_TAG_SYMLINK, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"},
                  false},
        PlainCase{"MountPoint",
                  {REPARSE, IO_REPARSE_TAG_MOUNT_POINT, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"},
                  false},
        PlainCase{"WineLinkTag", {REPARSE, 0, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe"}, false},
        // Wine opens a Unix link to a file as a plain file, at its target.
        PlainCase{"OpenedAtAnotherPath", {FILE, 0, L"\\\\?\\Z:\\home\\me\\tool.exe"}, false},
        PlainCase{"SameNameInASubFolder",
                  {FILE, 0, L"\\\\?\\C:\\Apps\\VEK\\sub\\vek-cleaner.exe"},
                  false},
        PlainCase{"LongerName", {FILE, 0, L"\\\\?\\C:\\Apps\\VEK\\vek-cleaner.exe.bak"}, false},
        PlainCase{"NoFinalPath", {FILE, 0, L""}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlainFolder, OnlyTheFolderItselfUnderItsName) {
    constexpr DWORD FOLDER = FILE_ATTRIBUTE_DIRECTORY;
    // The folder counterpart of the cases above: the first two rows have the same tag and path and
    // differ only in their attributes, so the directory bit decides. The junction has the right
    // path and still fails as a reparse point.
    const struct {
        const char *name;
        OpenedEntry entry;
        bool plain;
    } rows[] = {
        {"PlainFolder", {FOLDER, 0, L"\\\\?\\C:\\Menu\\VEK Varuvid"}, true},
        {"File", {FILE, 0, L"\\\\?\\C:\\Menu\\VEK Varuvid"}, false},
        {"Junction",
         {FOLDER | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_MOUNT_POINT,
          L"\\\\?\\C:\\Menu\\VEK Varuvid"},
         false},
        // Wine opens a Unix link to a folder as the folder it leads to.
        {"OpenedAtAnotherPath", {FOLDER, 0, L"\\\\?\\Z:\\home\\me\\Empty"}, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(uninstall::is_plain_folder_in(row.entry, L"\\\\?\\C:\\Menu", L"VEK Varuvid"),
                  row.plain)
            << row.name;
}

// A question mark in place of the last letter takes any one character or, at the end of a name,
// none, as the row vek-uninstall.ex shows. A longer name such as vek-uninstall.exe.bak stays
// outside the pattern, and letter case does not matter.
TEST(DeferredPattern, TakesTheNameWithItsLastLetterOrWithoutIt) {
    EXPECT_EQ(uninstall::deferred_pattern(L"vek-uninstall.exe"), L"vek-uninstall.ex?");
    struct Row {
        const wchar_t *entry;
        bool taken;
    };
    for (const Row &row : {Row{L"vek-uninstall.exe", true}, Row{L"VEK-UNINSTALL.EXE", true},
                           Row{L"vek-uninstall.ex_", true}, Row{L"vek-uninstall.ex", true},
                           Row{L"vek-uninstall.exe.bak", false}, Row{L"vek-uninstall.e", false},
                           Row{L"vek-uninstall.dll", false}, Row{L"VEK-~SSR.EXE", false}})
        EXPECT_EQ(uninstall::matches_deferred_pattern(row.entry, L"vek-uninstall.exe"), row.taken)
            << ::testing::PrintToString(std::wstring(row.entry));
}

// A folder with copies of the installed programs (all three by default).
class ProgramFolder : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return dir_.path(); }
    std::filesystem::path in(const wchar_t *name) const { return dir_ / name; }
    // Copies the real programs into the test's own folder, so that remove() works on the copies
    // and not on the installed ones. ASSERT_TRUE leaves only this helper: the failure is recorded,
    // but the calling test runs on.
    void install(const std::vector<const wchar_t *> &names = {
                     L"vek-cleaner.exe", L"vek-cleaner-cli.exe", L"vek-uninstall.exe"}) const {
        for (const wchar_t *name : names)
            ASSERT_TRUE(CopyFileW((installed_programs() / name).c_str(), in(name).c_str(), FALSE))
                << GetLastError();
    }
    // `own` is the file name the uninstaller is taken to run under. The program of that name is
    // left pending, since Windows does not delete the file of a running program; the others go at
    // once.
    FolderRemoval remove(const std::wstring &own = L"vek-uninstall.exe") const {
        return uninstall::remove_program_files(folder().wstring(), own);
    }
    // Returns a reference into `removal`, which must outlive it, so keep the result of remove() in
    // a variable first. A name that is not among the programs throws, which GoogleTest reports as
    // a failure of the test.
    static const uninstall::ProgramFile &program(const FolderRemoval &removal,
                                                 const wchar_t *name) {
        for (const auto &program : removal.programs)
            if (std::filesystem::path(program.path).filename() == name)
                return program;
        throw std::runtime_error("no such program");
    }

private:
    TempDir dir_;
};

TEST_F(ProgramFolder, TheCleanersGoAtOnceTheUninstallerIsLeftAndTheUsersFilesStay) {
    install();
    write_text(in(L"Báo cáo.docx"), "the user's report");
    write_text(in(L"Dự án") / L"kế hoạch.txt", "the user's plan");
    // Despite its name this also holds the three programs, as install() ran before. Erasing the
    // two cleaners below leaves the user's files and the uninstaller, which is the whole folder
    // expected after the step.
    const FolderSnapshot users_files = snapshot(folder());

    const FolderRemoval removal = remove();

    EXPECT_EQ(program(removal, L"vek-cleaner.exe").state, ProgramState::removed);
    EXPECT_EQ(program(removal, L"vek-cleaner-cli.exe").state, ProgramState::removed);
    // Pending means still on disk: the snapshot at the end has the uninstaller in it. A pending
    // program does not count as left over, so programs_left() is false below and it is the user's
    // files that keep the folder.
    EXPECT_EQ(program(removal, L"vek-uninstall.exe").state, ProgramState::removal_pending);
    EXPECT_EQ(removal.pending_file, in(L"vek-uninstall.exe").wstring());
    EXPECT_TRUE(removal.holds_other_entries);
    EXPECT_FALSE(removal.programs_left());
    EXPECT_FALSE(removal.removes_folder());
    FolderSnapshot expected = users_files;
    expected.erase(L"vek-cleaner.exe");
    expected.erase(L"vek-cleaner-cli.exe");
    EXPECT_EQ(snapshot(folder()), expected);
}

TEST_F(ProgramFolder, AFolderOfTheProgramsAloneIsLeftToTheDeferredCommandWhole) {
    install();
    const FolderRemoval removal = remove();
    EXPECT_FALSE(removal.holds_other_entries);
    // True while the folder still exists and holds the uninstaller: it tells what is to happen
    // later, not what has been done.
    EXPECT_TRUE(removal.removes_folder());
    EXPECT_EQ(list_names(folder()), std::vector<std::wstring>{L"vek-uninstall.exe"});
}

TEST_F(ProgramFolder, AMissingProgramIsAbsentAndNoFailure) {
    install({L"vek-uninstall.exe"});
    const FolderRemoval removal = remove();
    EXPECT_EQ(program(removal, L"vek-cleaner.exe").state, ProgramState::absent);
    EXPECT_EQ(program(removal, L"vek-cleaner-cli.exe").state, ProgramState::absent);
    // Absent programs do not hold the folder back; the uninstaller was the only one found here.
    EXPECT_TRUE(removal.removes_folder());
}

TEST_F(ProgramFolder, ProtectionBitsDoNotStopTheRemoval) {
    install();
    // DeleteFileW refuses a read-only file, so the step has to get past the bit and not just try
    // to delete.
    ASSERT_TRUE(SetFileAttributesW(in(L"vek-cleaner.exe").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(in(L"vek-uninstall.exe").c_str(), FILE_ATTRIBUTE_READONLY |
                                                                         FILE_ATTRIBUTE_HIDDEN |
                                                                         FILE_ATTRIBUTE_SYSTEM));
    const FolderRemoval removal = remove();
    EXPECT_EQ(program(removal, L"vek-cleaner.exe").state, ProgramState::removed);
    EXPECT_FALSE(entry_exists(in(L"vek-cleaner.exe")));
    // The command interpreter's `del` passes over hidden and system files.
    const DWORD left = GetFileAttributesW(in(L"vek-uninstall.exe").c_str());
    // The uninstaller is still there but has lost the three bits. Were the file gone,
    // GetFileAttributesW would return INVALID_FILE_ATTRIBUTES, which has every bit set, and this
    // check would fail too.
    EXPECT_EQ(left & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u)
        << std::hex << left;
}

TEST_F(ProgramFolder, AProgramInUseStaysNamedAndKeepsTheFolder) {
    install();
    // Holds the file open during the removal only. The optional lets reset() release it right
    // afterwards, before the checks look at the folder.
    std::optional<HeldFile> running(std::in_place, in(L"vek-cleaner.exe"));
    const FolderRemoval removal = remove();
    running.reset();
    const auto &held = program(removal, L"vek-cleaner.exe");
    EXPECT_EQ(held.state, ProgramState::failed);
    EXPECT_EQ(held.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(entry_exists(in(L"vek-cleaner.exe")));
    // A program that cannot be deleted does not keep the next one from being removed.
    EXPECT_EQ(program(removal, L"vek-cleaner-cli.exe").state, ProgramState::removed);
    EXPECT_TRUE(removal.programs_left());
    // Nothing but the programs lies there, yet the folder cannot go.
    EXPECT_FALSE(removal.holds_other_entries);
    EXPECT_FALSE(removal.removes_folder());
}

TEST_F(ProgramFolder, AFolderByAProgramsNameIsNoProgramAndKeepsItsFiles) {
    install({L"vek-uninstall.exe"});
    write_text(in(L"vek-cleaner.exe") / L"ảnh.jpg", "the user's photo");
    const FolderRemoval removal = remove();
    // The user's file lies inside a directory called vek-cleaner.exe. Such a directory gets a
    // state of its own, is not emptied, and keeps the folder as a program in use does.
    EXPECT_EQ(program(removal, L"vek-cleaner.exe").state, ProgramState::not_a_plain_file);
    EXPECT_EQ(read_text(in(L"vek-cleaner.exe") / L"ảnh.jpg"), "the user's photo");
    EXPECT_FALSE(removal.removes_folder());
}

// The deferred command's `del` would take this file of the user's with the
// uninstaller's: the uninstaller stays, named, and so does the file.
TEST_F(ProgramFolder, AFileThatTheDeferredPatternTakesTooKeepsTheUninstaller) {
    install();
    write_text(in(L"vek-uninstall.ex_"), "the user's packed copy");
    const FolderRemoval removal = remove();
    const auto &own = program(removal, L"vek-uninstall.exe");
    // ERROR_FILE_EXISTS tells this case from a program in use, which fails with
    // ERROR_SHARING_VIOLATION. With the uninstaller failed instead of pending there is no deferred
    // command to run, yet the cleaner is still removed.
    EXPECT_EQ(own.state, ProgramState::failed);
    EXPECT_EQ(own.error, static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_FALSE(removal.needs_deferred_command());
    EXPECT_TRUE(removal.programs_left());
    EXPECT_EQ(program(removal, L"vek-cleaner.exe").state, ProgramState::removed);
    EXPECT_EQ(read_text(in(L"vek-uninstall.ex_")), "the user's packed copy");
    EXPECT_TRUE(entry_exists(in(L"vek-uninstall.exe")));
}

TEST_F(ProgramFolder, ARenamedUninstallerIsNoneOfTheProgramsAndStays) {
    install();
    ASSERT_TRUE(
        CopyFileW(in(L"vek-uninstall.exe").c_str(), in(L"vek-uninstall (1).exe").c_str(), FALSE));
    // The running program is now the copy, so vek-uninstall.exe is treated like any other program
    // and deleted at once. The copy's name is none of the three: it counts as another entry, and
    // nothing is pending.
    const FolderRemoval removal = remove(L"vek-uninstall (1).exe");
    EXPECT_EQ(program(removal, L"vek-uninstall.exe").state, ProgramState::removed);
    EXPECT_TRUE(removal.pending_file.empty());
    EXPECT_TRUE(removal.holds_other_entries);
    EXPECT_EQ(list_names(folder()), std::vector<std::wstring>{L"vek-uninstall (1).exe"});
}

TEST(ProgramLink, AUnixLinkByAProgramsNameIsNotFollowed) {
    const std::filesystem::path folder = L"C:\\Apps\\Lone-link";
    const std::filesystem::path target = uninstall_outside() / L"tool.exe";
    // Stops here if the link is not in place, since the test would then say nothing about links.
    ASSERT_TRUE(entry_exists(folder / L"vek-cleaner-cli.exe"))
        << "the fixture's Unix link (installation.sh) is missing, or so is what it leads to";
    const std::string before = read_text(target);

    const FolderRemoval removal = uninstall::remove_program_files(folder, L"vek-uninstall.exe");

    // Guards the index below; programs[1] is the entry for vek-cleaner-cli.exe, the name the link
    // has.
    ASSERT_EQ(removal.programs.size(), 3u);
    EXPECT_EQ(removal.programs[1].state, ProgramState::not_a_plain_file);
    EXPECT_TRUE(removal.programs_left());
    EXPECT_TRUE(entry_exists(folder / L"vek-cleaner-cli.exe"));
    EXPECT_EQ(read_text(target), before);
}

} // namespace
} // namespace vek::test

// What the uninstaller tells from what its steps did: the box after the
// steps and the silent form's exit code.
#include "outcome_builder.hpp"
#include "uninstall_report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

using uninstall::DeferredStart;
using uninstall::FolderVerdict;
using uninstall::ProgramState;
using uninstall::UninstallOutcome;

// Written out as the box shows it, with the root's full name; the outcomes below pass the same
// text in as the entry that stayed.
constexpr const wchar_t *HKLM_KEY =
    L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VEKCleaner";
// The icon is part of the result: a step that failed gives a warning, a folder refused by its
// verdict or kept for other files is plain information.
constexpr UINT INFORMATION = MB_OK | MB_ICONINFORMATION;
constexpr UINT WARNING = MB_OK | MB_ICONWARNING;

// An outcome and the complete box expected for it. Text, title and flags are compared separately,
// so one failing case can show several differences at once.
struct BoxCase {
    const char *name;
    UninstallOutcome outcome;
    std::wstring text;
    std::wstring title;
    UINT flags;
};

// Keeps failure output to the case's name instead of a byte dump of the outcome.
void PrintTo(const BoxCase &c, std::ostream *out) {
    *out << c.name;
}

class OutcomeBox : public ::testing::TestWithParam<BoxCase> {};

// No window and no file system is needed: outcome_message turns an outcome into strings and flags,
// which are compared literally, line breaks included.
TEST_P(OutcomeBox, SaysWhatWasDeletedAndWhatStayedWithItsPath) {
    const uninstall::MessageBoxText box = uninstall::outcome_message(GetParam().outcome);
    EXPECT_EQ(box.text, GetParam().text);
    EXPECT_EQ(box.title, GetParam().title);
    EXPECT_EQ(box.flags, GetParam().flags);
}

const std::wstring SUCCESS = L"VEK Varuvid đã được gỡ cài đặt hoàn toàn khỏi máy tính của bạn.";
// Also the title when the folder stays for other files, where the text is not SUCCESS.
const std::wstring SUCCESS_TITLE = L"Gỡ cài đặt thành công";
// Used for failures and for refused folders alike, so the title alone does not tell them apart;
// the flags do.
const std::wstring TITLE = L"Gỡ cài đặt VEK Varuvid";
// The opening sentence follows the two flags of deleted: (true, false) names the shortcuts only,
// (false, true) the uninstall entries only, and with (false, false) the sentence is left out, so
// the drive root's text begins directly with KEPT_IN.
const std::wstring BOTH_DELETED = L"Các lối tắt và mục gỡ cài đặt của VEK Varuvid đã được xóa.";
// Ends with a line break because the folder's path follows on a line of its own.
const std::wstring KEPT_IN = L"Các tệp chương trình vẫn được giữ nguyên trong thư mục:\n";
// Shared by two verdicts, own_folder and drive_root.
const std::wstring NOT_OURS =
    L"Thư mục này không phải là thư mục cài đặt riêng của VEK Varuvid nên không bị xóa.";

// The paragraphs keep a fixed order, separated by a blank line: what was deleted, which entries
// stayed, which Path values stayed, then the program files and the folder.
// "APathValueKeptTheFolder" shows the order with two failures at once. Program index 0 is
// vek-cleaner.exe and 1 is vek-cleaner-cli.exe, as the expected paths show; the fixture's
// ALL_THREE is ordered differently, with the uninstaller first. Nothing deleted and nothing failed
// still reads as a complete uninstall.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeBox,
    ::testing::Values(
        BoxCase{"EverythingGone", Outcome(L"C:\\Apps\\VEK"), SUCCESS, SUCCESS_TITLE, INFORMATION},
        BoxCase{"NothingButTheFolderWasThere", Outcome(L"C:\\Apps\\VEK").deleted(false, false),
                SUCCESS, SUCCESS_TITLE, INFORMATION},
        BoxCase{"FolderHoldsOtherFiles", Outcome(L"C:\\Tools").other_files(),
                BOTH_DELETED + L"\n\nCác tệp chương trình của VEK Varuvid đã được xóa.\n\n"
                               L"Thư mục cài đặt được giữ lại vì còn chứa các tệp khác:\n"
                               L"C:\\Tools",
                SUCCESS_TITLE, INFORMATION},
        BoxCase{"AKeyWithASubKeyStayed", Outcome(L"C:\\Apps\\VEK").not_deleted(HKLM_KEY),
                BOTH_DELETED + L"\n\nKhông thể xóa các mục sau:\n" + HKLM_KEY +
                    L"\n\nCác tệp chương trình và thư mục cài đặt của VEK Varuvid đã được xóa.",
                TITLE, WARNING},
        BoxCase{"APathValueKeptTheFolder",
                Outcome(L"C:\\Apps\\VEK")
                    .not_deleted(HKLM_KEY)
                    .path_value_kept(L"HKEY_CURRENT_USER\\Environment"),
                BOTH_DELETED + L"\n\nKhông thể xóa các mục sau:\n" + HKLM_KEY +
                    L"\n\nKhông thể xóa thư mục cài đặt khỏi giá trị Path trong:\n"
                    L"HKEY_CURRENT_USER\\Environment\n\n"
                    L"Các tệp chương trình và thư mục cài đặt của VEK Varuvid đã được xóa.",
                TITLE, WARNING},
        BoxCase{"OnlyAShortcutDeletedAnotherStayed",
                Outcome(L"C:\\Apps\\VEK")
                    .deleted(true, false)
                    .not_deleted(L"C:\\users\\Public\\Desktop\\VEK Varuvid.lnk"),
                L"Các lối tắt của VEK Varuvid đã được xóa.\n\nKhông thể xóa các mục sau:\n"
                L"C:\\users\\Public\\Desktop\\VEK Varuvid.lnk\n\n"
                L"Các tệp chương trình và thư mục cài đặt của VEK Varuvid đã được xóa.",
                TITLE, WARNING},
        BoxCase{"ProgramsInUseAndALinkKeepTheFolder",
                Outcome(L"C:\\Apps\\VEK")
                    .program(0, ProgramState::failed)
                    .program(1, ProgramState::not_a_plain_file),
                BOTH_DELETED +
                    L"\n\nKhông thể xóa các tệp chương trình sau:\nC:\\Apps\\VEK\\vek-cleaner.exe"
                    L"\n\nCác tệp sau không phải là tệp thông thường (có thể là liên kết) nên "
                    L"không bị xóa:\nC:\\Apps\\VEK\\vek-cleaner-cli.exe\n\n"
                    L"Vì vậy thư mục cài đặt được giữ lại:\nC:\\Apps\\VEK",
                TITLE, WARNING},
        BoxCase{
            "ProtectedFolder",
            Outcome(L"C:\\Users\\me\\Downloads", FolderVerdict::own_folder).deleted(false, true),
            L"Các mục gỡ cài đặt của VEK Varuvid đã được xóa.\n\n" + KEPT_IN +
                L"C:\\Users\\me\\Downloads\n\n" + NOT_OURS,
            TITLE, INFORMATION},
        BoxCase{"DriveRoot", Outcome(L"V:\\", FolderVerdict::drive_root).deleted(false, false),
                KEPT_IN + L"V:\\\n\n" + NOT_OURS, TITLE, INFORMATION},
        BoxCase{"PercentInTheName",
                Outcome(L"C:\\Apps\\Tools%OS%", FolderVerdict::expanding_character),
                BOTH_DELETED + L"\n\n" + KEPT_IN +
                    L"C:\\Apps\\Tools%OS%\n\n"
                    L"Đường dẫn của thư mục này có ký tự % hoặc ! nên không bị xóa.",
                TITLE, INFORMATION},
        BoxCase{"NameEndingInABlank",
                Outcome(L"C:\\Apps\\VEK ", FolderVerdict::trailing_blank_or_dot),
                BOTH_DELETED + L"\n\n" + KEPT_IN +
                    L"C:\\Apps\\VEK \n\n"
                    L"Tên thư mục này kết thúc bằng dấu cách hoặc dấu chấm nên không bị xóa.",
                TITLE, INFORMATION},
        BoxCase{"PathTooLong", Outcome(L"C:\\Apps\\Long", FolderVerdict::too_long_for_command),
                BOTH_DELETED + L"\n\n" + KEPT_IN +
                    L"C:\\Apps\\Long\n\nĐường dẫn của thư mục này quá dài nên không bị xóa.",
                TITLE, INFORMATION},
        // A cut-short path names another folder: it is not shown.
        BoxCase{"UnknownFolder", Outcome(L"C:\\Apps\\Cut", FolderVerdict::unknown_folder),
                BOTH_DELETED + L"\n\nKhông xác định được thư mục cài đặt nên các tệp chương "
                               L"trình vẫn được giữ nguyên.",
                TITLE, INFORMATION}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers the case where all steps succeeded but the delayed removal could not start: the box then
// names the uninstaller's full path, built from the folder C:\Apps\VEK and the file's name.
TEST(DeferredStartFailure, NamesTheFileThatStays) {
    const uninstall::MessageBoxText box =
        uninstall::deferred_start_failed_message(Outcome(L"C:\\Apps\\VEK"));
    EXPECT_EQ(box.text, L"Không thể bắt đầu xóa tệp gỡ cài đặt, tệp vẫn còn tại:\n"
                        L"C:\\Apps\\VEK\\vek-uninstall.exe");
    EXPECT_EQ(box.title, TITLE);
    EXPECT_EQ(box.flags, WARNING);
}

// The code speaks of the program files alone: an uninstall key that stayed still gives 0, as does
// a folder kept for other files. A refused folder gives 2; a program that stays gives 3.
TEST(SilentExitCode, IsZeroOnlyWhenEveryProgramIsGoneOrGoing) {
    struct Row {
        const char *name;
        UninstallOutcome outcome;
        DeferredStart start;
        int code;
    };
    // The start result does not decide alone: not_needed gives 3 when the uninstaller is a link
    // and 2 when the folder was refused. A failed start gives 3 even after a clean outcome,
    // because the uninstaller's own file is then left. The codes 2 and 3 match EXIT_FOLDER_KEPT
    // and EXIT_PROGRAMS_LEFT of the fixture.
    const Row rows[] = {
        {"Started", Outcome(L"C:\\Apps\\VEK"), DeferredStart::started, 0},
        {"FolderKeptForOtherFiles", Outcome(L"C:\\Tools").other_files(), DeferredStart::started, 0},
        {"AStepFailed", Outcome(L"C:\\Apps\\VEK").not_deleted(HKLM_KEY), DeferredStart::started, 0},
        {"StartFailed", Outcome(L"C:\\Apps\\VEK"), DeferredStart::failed, 3},
        {"ProgramInUse", Outcome(L"C:\\Apps\\VEK").program(0, ProgramState::failed),
         DeferredStart::started, 3},
        {"UninstallerIsALink", Outcome(L"C:\\Apps\\VEK").program(2, ProgramState::not_a_plain_file),
         DeferredStart::not_needed, 3},
        {"Refused", Outcome(L"C:\\Users\\me\\Downloads", FolderVerdict::own_folder),
         DeferredStart::not_needed, 2},
    };
    // A non-fatal check with the row's name, so one wrong row does not hide the others.
    for (const Row &row : rows)
        EXPECT_EQ(uninstall::silent_exit_code(row.outcome, row.start), row.code) << row.name;
}

} // namespace
} // namespace vek::test

// The deferred command that deletes the running uninstaller's file once it
// has ended, then its folder when empty: its text, and real runs of the
// system's command interpreter on a file held as a running program holds it.
#include "removal_steps.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"
#include "uninstall_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using uninstall::DeferredStart;

TEST(DeferredRemovalParameters, RetryTheFileThenAPlainRmdirWithAWaitOfPing) {
    const std::wstring both = uninstall::deferred_removal_parameters(
        L"C:\\Apps\\Varuvid\\vek-uninstall.exe", L"C:\\Apps\\Varuvid",
        L"C:\\windows\\system32\\PING.EXE");
    EXPECT_EQ(both, L"/d /e:on /v:off /c for /l %i in (1,1,10) do ("
                    L"(if exist \"C:\\Apps\\Varuvid\\vek-uninstall.exe\" del /f /q /a:-d "
                    L"\"C:\\Apps\\Varuvid\\vek-uninstall.ex?\") & "
                    L"(if exist \"C:\\Apps\\Varuvid\" if not exist "
                    L"\"C:\\Apps\\Varuvid\\vek-uninstall.exe\" rmdir \"C:\\Apps\\Varuvid\") & "
                    L"(if exist \"C:\\Apps\\Varuvid\" \"C:\\windows\\system32\\PING.EXE\" "
                    L"-n 2 127.0.0.1 >nul))");
    // The only percent sign is the loop's own: nothing of the paths expands.
    EXPECT_EQ(std::count(both.begin(), both.end(), L'%'), 1);

    const std::wstring file_only = uninstall::deferred_removal_parameters(
        L"\\\\?\\C:\\Tools\\vek-uninstall.exe", L"", L"C:\\windows\\system32\\PING.EXE");
    EXPECT_EQ(file_only, L"/d /e:on /v:off /c for /l %i in (1,1,10) do ("
                         L"(if exist \"C:\\Tools\\vek-uninstall.exe\" del /f /q /a:-d "
                         L"\"C:\\Tools\\vek-uninstall.ex?\") & "
                         L"(if exist \"C:\\Tools\\vek-uninstall.exe\" "
                         L"\"C:\\windows\\system32\\PING.EXE\" -n 2 127.0.0.1 >nul))");
}

// A folder named as cmd's brackets and operators would misread it, its
// uninstaller held open as a running program holds its file, and a sibling
// that a misread path would name.
class DeferredRemoval : public ::testing::Test {
protected:
    DeferredRemoval() {
        make_dirs(folder_);
        make_dirs(sibling_);
        EXPECT_TRUE(CopyFileW((installed_programs() / L"vek-uninstall.exe").c_str(), file().c_str(),
                              FALSE));
        running_.emplace(file());
    }

    std::filesystem::path file() const { return folder_ / L"vek-uninstall.exe"; }

    DeferredStart start(bool holds_other_entries) {
        uninstall::UninstallOutcome outcome;
        outcome.install_dir = folder_.wstring();
        outcome.verdict = uninstall::FolderVerdict::installation;
        outcome.folder.run = true;
        outcome.folder.programs = {{file().wstring(), uninstall::ProgramState::removal_pending}};
        outcome.folder.pending_file = file().wstring();
        outcome.folder.holds_other_entries = holds_other_entries;
        return uninstall::start_deferred_removal(outcome);
    }

    // The program ends after a while: the command must still be trying.
    void end_the_program_after(std::chrono::milliseconds running) {
        std::this_thread::sleep_for(running);
        EXPECT_TRUE(entry_exists(file())) << "deleted while in use";
        running_.reset();
    }

    TempDir parent_;
    const std::filesystem::path folder_ = parent_ / L"VEK (x86) & ^co";
    const std::filesystem::path sibling_ = parent_ / L"VEK (x86)";
    std::optional<HeldFile> running_;
    // The start moves this process out of every folder it might keep.
    CurrentDirectoryOverride working_folder_{parent_.path()};
};

TEST_F(DeferredRemoval, TheFileGoesOnceItsProgramHasEndedThenTheEmptyFolder) {
    ASSERT_EQ(start(false), DeferredStart::started);
    end_the_program_after(1500ms);
    EXPECT_TRUE(wait_until([&] { return !entry_exists(folder_); }, 8s));
    EXPECT_TRUE(entry_exists(sibling_));
}

TEST_F(DeferredRemoval, AFolderHoldingOtherFilesKeepsThemAndStays) {
    write_text(folder_ / L"Báo cáo.docx", "the user's report");
    ASSERT_EQ(start(true), DeferredStart::started);
    end_the_program_after(1500ms);
    EXPECT_TRUE(wait_until([&] { return !entry_exists(file()); }, 8s));
    // Time for a removal that should not come.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(list_names(folder_), std::vector<std::wstring>{L"Báo cáo.docx"});
    EXPECT_EQ(read_text(folder_ / L"Báo cáo.docx"), "the user's report");
}

// Between the check and the command's try, the uninstaller's file is swapped
// for a folder of the user's by its name: `del` of a folder's name would
// empty that folder.
TEST_F(DeferredRemoval, AFolderSwappedInForTheFileKeepsItsFiles) {
    // Held as a running program holds it, by a handle that can move it away.
    running_.reset();
    const win::unique_file held(CreateFileW(file().c_str(), GENERIC_READ | DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held) << GetLastError();
    ASSERT_EQ(start(false), DeferredStart::started);
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(entry_exists(file())) << "deleted while in use";

    const std::wstring moved = (parent_ / L"moved.exe").wstring();
    std::vector<BYTE> rename(sizeof(FILE_RENAME_INFO) + moved.size() * sizeof(wchar_t));
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(rename.data());
    info->FileNameLength = static_cast<DWORD>(moved.size() * sizeof(wchar_t));
    std::copy(moved.begin(), moved.end(), info->FileName);
    ASSERT_TRUE(SetFileInformationByHandle(held.get(), FileRenameInfo, info,
                                           static_cast<DWORD>(rename.size())))
        << GetLastError();
    write_text(file() / L"Ảnh" / L"biển.jpg", "the user's photo");
    write_text(file() / L"ghi chú.txt", "the user's notes");
    const FolderSnapshot users = snapshot(file());

    // Two tries of the command, a second apart.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(snapshot(file()), users);
    EXPECT_TRUE(entry_exists(folder_));
    // Its tries end once the folder by the file's name has gone.
    remove_tree(file());
}

TEST(DeferredRemovalStart, NothingPendingStartsNothing) {
    uninstall::UninstallOutcome outcome;
    outcome.install_dir = L"C:\\Apps\\Varuvid";
    outcome.verdict = uninstall::FolderVerdict::own_folder;
    EXPECT_EQ(uninstall::start_deferred_removal(outcome), DeferredStart::not_needed);
}

} // namespace
} // namespace vek::test

// The text report, exported from the real dialog to the Desktop folder of a
// profile of the test's own: the file's exact bytes after a real scan and a
// real clean, every item line, replacement, and each way it cannot be
// written, the box telling the outcome recorded or, once, answered for real.
#include "details_fixture.hpp"
#include "prefix_state.hpp"
#include "temp_tree.hpp"
#include "window_fixture.hpp"
#include "window_search.hpp"

#include "details_dialog.hpp"
#include "report.hpp"

#include "vek/directory_walk.hpp"
#include "vek/unique.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vek::test {
namespace {

// Each test presses the export button of a real details dialog and compares the file's bytes with
// text put together here. The Report fixture supplies a profile folder, an owner window and
// recorded message boxes; export_from_dialog opens, exports and closes, and the two expect helpers
// then check the single box recorded. Failures come from a missing folder, a blocked file, or
// replaced write and close calls. The last three tests bring back the real message box and act on
// it from a second thread, because the click does not return while the box is open.
const std::string HEADER = "\xEF\xBB\xBF"
                           "==========================================================\r\n"
                           "  BÁO CÁO CHI TIẾT QUÉT & DỌN RÁC - VEK CLEANER PRO\r\n"
                           "  Website: https://vekvaruvid.vn\r\n"
                           "==========================================================\r\n"
                           "\r\n";
// Begins with its own empty line, so after five header lines and four count lines the heading is
// the eleventh line and the items start at index 11.
const std::string LIST_HEADING = "\r\n--- DANH SÁCH TỆP CHI TIẾT ---\r\n";
const std::wstring FAILURE_TEXT = L"Không thể tạo tệp báo cáo trên Desktop.";

// Converts in two calls, the first only asking for the size. The length is passed explicitly, so
// no terminating zero is counted or written, and an empty text gives an empty string.
std::string utf8(const std::wstring &text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
    return bytes;
}

// The export's message boxes, recorded and answered with OK.
class RecordedBoxes {
public:
    // Puts a recorder in place of the message box for the object's lifetime. The box's arguments
    // are stored and IDOK is returned at once, so an export runs through without anyone to press a
    // button. The callback holds this object's address, which is why copying is deleted.
    RecordedBoxes()
        : previous_(gui::set_report_message_box(
              [this](HWND owner, const std::wstring &text, const std::wstring &title, UINT flags) {
                  boxes.push_back({owner, text, title, flags});
                  return IDOK;
              })) {}
    RecordedBoxes(const RecordedBoxes &) = delete;
    RecordedBoxes &operator=(const RecordedBoxes &) = delete;
    // Must put the earlier call back: the recorder would otherwise be called through a pointer to
    // a destroyed object.
    ~RecordedBoxes() { gui::set_report_message_box(std::move(previous_)); }

    std::vector<AskedBox> boxes;

private:
    gui::MessageBoxCall previous_;
};

// Swaps the write and close calls of the export for the length of a scope and then restores the
// earlier ones. Callbacks that capture locals by reference need those locals to be declared before
// this object.
class ReplacedFileCalls {
public:
    explicit ReplacedFileCalls(gui::ReportFileCalls calls)
        : previous_(gui::set_report_file_calls(std::move(calls))) {}
    ReplacedFileCalls(const ReplacedFileCalls &) = delete;
    ReplacedFileCalls &operator=(const ReplacedFileCalls &) = delete;
    ~ReplacedFileCalls() { gui::set_report_file_calls(std::move(previous_)); }

private:
    gui::ReportFileCalls previous_;
};

// The profile alone pointed at a folder of the test's own (through the
// prefix's registry, which the real lookup reads, and the variable); the
// other known folders stay as they are for the tests that run meanwhile.
class ProfileSandbox {
public:
    // The initialisers already use dir_, directly and through path(), which works only because
    // dir_ is declared before them. The profile folder is created but no Desktop in it; a test
    // that wants a report to succeed makes that itself.
    ProfileSandbox()
        : profile_(KnownFolder::profiles_parent, dir_ / L"Profiles"),
          variable_(L"USERPROFILE", path().wstring()) {
        make_dirs(path());
    }
    std::filesystem::path path() const { return dir_ / L"Profiles" / user_name(); }

    // The known folder names a missing folder and the variable is `variable`.
    void fail(const std::optional<std::wstring> &variable) {
        // These overrides are laid over the two the constructor made, which stay in place beneath
        // them.
        missing_.emplace(KnownFolder::profiles_parent, dir_ / L"missing");
        variable_override_.emplace(L"USERPROFILE", variable);
    }

private:
    TempDir dir_;
    KnownFolderOverride profile_;
    EnvironmentOverride variable_;
    // Declared after the first overrides and so destroyed before them: the layers come off in the
    // reverse of the order in which they were put on.
    std::optional<KnownFolderOverride> missing_;
    std::optional<EnvironmentOverride> variable_override_;
};

class Report : public ::testing::Test {
protected:
    // Starts each test with the mouse pointer in the same place, wherever an earlier test left it.
    void SetUp() override { ::SetCursorPos(0, 0); }

    std::filesystem::path desktop() const { return sandbox.path() / L"Desktop"; }
    std::filesystem::path report_file() const { return desktop() / L"VEK_Cleaner_Report.txt"; }

    // Opens the dialog on `run`, presses the export button once and closes the
    // dialog; answers the dialog's handle (gone by then).
    HWND export_from_dialog(const DetailsRun &run) {
        HWND shown = nullptr;
        with_details_dialog(owner.get(), run, [&](HWND dialog) {
            shown = dialog;
            click(dialog, gui::IDC_DETAILS_EXPORT);
            // Checked between the two clicks, since the close button is about to end the dialog
            // anyway.
            EXPECT_TRUE(::IsWindow(dialog)) << "the dialog stays open after an export";
            click(dialog, gui::IDC_DETAILS_CLOSE);
        });
        return shown;
    }

    // The size is asserted first because the lines after it index the vector. Exactly one box is
    // expected, so a test that exports twice has to clear the record in between.
    void expect_success_box(HWND dialog) {
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].owner, dialog);
        EXPECT_EQ(recorded.boxes[0].text,
                  L"Đã xuất báo cáo chi tiết thành công tại:\n" + report_file().wstring());
        EXPECT_EQ(recorded.boxes[0].title, L"Xuất Báo Cáo Hoàn Tất");
        EXPECT_EQ(recorded.boxes[0].flags, UINT{MB_OK | MB_ICONINFORMATION});
    }

    void expect_failure_box(HWND dialog) {
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].owner, dialog);
        EXPECT_EQ(recorded.boxes[0].text, FAILURE_TEXT);
        EXPECT_EQ(recorded.boxes[0].title, L"Lỗi Xuất Báo Cáo");
        EXPECT_EQ(recorded.boxes[0].flags, UINT{MB_OK | MB_ICONERROR});
    }

    // Members are destroyed from the last to the first: the message box call is restored, then the
    // owner window goes, and the profile's folder last.
    ProfileSandbox sandbox;
    OwnerWindow owner;
    RecordedBoxes recorded;
};

// A tree of junk with names beyond Latin-1, walked for real.
struct JunkTree {
    TempDir dir;
    // Together 1024 + 512 + 1536 = 3072 bytes, the 3.00 KB of the scan report. The file names are
    // the keys by which the tests look up the size expected on each item's line.
    std::map<std::wstring, std::uint64_t> sizes{
        {L"Ảnh cũ 😀.tmp", 1024}, {L"báo-cáo.tmp", 512}, {L"Ệ.tmp", 1536}};
    JunkTree() {
        for (const auto &[name, size] : sizes)
            write_file(dir / name, size);
        // Does not end in .tmp, so it must be missing from the results; with it the item count
        // would be 4, not 3.
        write_file(dir / L"keep.txt", 100);
    }
};

utils::ScanOptions tmp_files() {
    utils::ScanOptions options;
    // Limits the run to .tmp files and records the items, from which the tests build both the
    // dialog's list and the expected lines.
    options.extensions = {".tmp"};
    options.record_items = true;
    return options;
}

// The texts are written out, not computed with the program's own formatter, so a change in the
// size format shows up as a difference. A size not in the list gives "?", which no report line
// should match.
std::string size_text(std::uint64_t size) {
    switch (size) {
    case 512:
        return "512 B";
    case 1024:
        return "1.00 KB";
    case 1536:
        return "1.50 KB";
    default:
        return "?";
    }
}

TEST_F(Report, AfterAScanEveryFileWaitsAndTheCountsAreWhatWasFound) {
    JunkTree tree;
    const utils::ModuleStats stats =
        utils::scan_directory(tree.dir.path(), tmp_files(), false, "Junk & Backup Files");
    ASSERT_EQ(stats.items.size(), 3u);
    make_dirs(desktop());
    // After a scan the run carries the matched totals and no skipped files, so the report's "Đã
    // dọn" line shows what was found: 3 files and 3072 bytes, or 3.00 KB.
    DetailsRun run{stats.items, stats.matched_bytes, stats.matched_count, 0, 0};
    const HWND dialog = export_from_dialog(run);

    std::string expected = HEADER +
                           "Tổng tệp phát hiện / xử lý: 3\r\n"
                           "Đã dọn: 3 tệp (3.00 KB)\r\n"
                           "Bỏ qua đang sử dụng: 0 tệp\r\n"
                           "Bỏ qua thiếu quyền: 0 tệp\r\n" +
                           LIST_HEADING;
    // The lines follow the order of stats.items, so the test does not depend on the order in which
    // the file system lists the folder. The size comes from the tree's own table, not from the
    // item.
    for (const utils::ScanItem &item : stats.items)
        expected += "[CHỜ DỌN] [" + size_text(tree.sizes.at(item.path.filename().wstring())) +
                    "] " + utf8(item.path.wstring()) + "\r\n";
    EXPECT_EQ(read_text(report_file()), expected);
    // Guards the expected text itself: the name outside Latin-1 must really have come through the
    // walk and the conversion.
    EXPECT_NE(expected.find(utf8(L"Ảnh cũ 😀.tmp")), std::string::npos);
    expect_success_box(dialog);
}

TEST_F(Report, AfterACleanTheFileHeldOpenIsInUseAndCounted) {
    JunkTree tree;
    const std::filesystem::path held_path = tree.dir / L"báo-cáo.tmp";
    // Keeps the file open while the clean runs, so it is skipped as in use. The optional allows it
    // to be released at a chosen point, right after the clean.
    std::optional<HeldFile> held(std::in_place, held_path);
    const utils::ModuleStats stats =
        utils::scan_directory(tree.dir.path(), tmp_files(), true, "Junk & Backup Files");
    held.reset();
    ASSERT_EQ(stats.items.size(), 3u);
    // The hold must have had its effect, or the report below would be checked against a run of
    // another kind.
    ASSERT_EQ(stats.skipped_in_use, 1u);
    make_dirs(desktop());
    DetailsRun run{stats.items, stats.cleaned_bytes, stats.cleaned_count, stats.skipped_in_use,
                   stats.skipped_access_denied};
    const HWND dialog = export_from_dialog(run);

    // The first count covers all three items, the second only the two deleted: 1024 + 1536 = 2560
    // bytes, which is 2.50 KB.
    std::string expected = HEADER +
                           "Tổng tệp phát hiện / xử lý: 3\r\n"
                           "Đã dọn: 2 tệp (2.50 KB)\r\n"
                           "Bỏ qua đang sử dụng: 1 tệp\r\n"
                           "Bỏ qua thiếu quyền: 0 tệp\r\n" +
                           LIST_HEADING;
    for (const utils::ScanItem &item : stats.items) {
        const std::wstring name = item.path.filename().wstring();
        // Only the held file carries the mark for in use. The std::string around the choice is
        // needed because two plain literals cannot be joined with +.
        expected += std::string(name == L"báo-cáo.tmp" ? "[ĐANG MỞ]" : "[ĐÃ DỌN]") + " [" +
                    size_text(tree.sizes.at(name)) + "] " + utf8(item.path.wstring()) + "\r\n";
    }
    EXPECT_EQ(read_text(report_file()), expected);
    expect_success_box(dialog);
}

TEST_F(Report, ListsEveryOneOfTwelveThousandItemsAndASecondExportReplacesTheFile) {
    DetailsRun run;
    for (int i = 0; i < 12000; ++i)
        run.items.push_back(make_item(L"C:\\Junk\\tệp " + std::to_wstring(i) + L".tmp"));
    make_dirs(desktop());
    export_from_dialog(run);
    const std::string big = read_text(report_file());
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Cuts the text at each CR LF and moves start past it. Start reaches the file's size only if
    // the last line is ended as well.
    for (std::size_t end; (end = big.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(big.substr(start, end - start));
    EXPECT_EQ(start, big.size()) << "the file ends with CR LF";
    EXPECT_EQ(big.find('\n'), big.find("\r\n") + 1);
    // The split removed the CR LF pairs, so a CR or LF still inside a line is one that stood
    // alone.
    for (const std::string &line : lines)
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line end without CR LF";
    // Eleven lines come before the items: five of the header at 0 to 4, four counts at 5 to 8, the
    // empty line at 9 and the heading at 10.
    ASSERT_EQ(lines.size(), 11u + 12000u);
    EXPECT_EQ(lines[5], "Tổng tệp phát hiện / xử lý: 12000");
    EXPECT_EQ(lines[11], "[CHỜ DỌN] [1.00 KB] " + utf8(L"C:\\Junk\\tệp 0.tmp"));
    EXPECT_EQ(lines.back(), "[CHỜ DỌN] [1.00 KB] " + utf8(L"C:\\Junk\\tệp 11999.tmp"));

    // A reader that has the file open does not stop the next export.
    const win::unique_file reader(::CreateFileW(
        report_file().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    // The first export's box is still recorded, and expect_success_box accepts exactly one.
    recorded.boxes.clear();
    DetailsRun small;
    small.items = {make_item(L"D:\\một.bak", "Junk", 512)};
    small.last_files = 1;
    small.last_bytes = 512;
    const HWND dialog = export_from_dialog(small);
    // Comparing the whole file shows that nothing of the much longer first report is left after
    // the new, short text.
    EXPECT_EQ(read_text(report_file()), HEADER +
                                            "Tổng tệp phát hiện / xử lý: 1\r\n"
                                            "Đã dọn: 1 tệp (512 B)\r\n"
                                            "Bỏ qua đang sử dụng: 0 tệp\r\n"
                                            "Bỏ qua thiếu quyền: 0 tệp\r\n" +
                                            LIST_HEADING + "[CHỜ DỌN] [512 B] " +
                                            utf8(L"D:\\một.bak") + "\r\n");
    expect_success_box(dialog);
}

TEST_F(Report, AProfileWithoutADesktopFolderGetsTheErrorBox) {
    // The sandbox creates only the profile folder, so the Desktop is missing. The export has to
    // report that, and the check below shows that it does not create the folder.
    const HWND dialog = export_from_dialog({{make_item(L"C:\\a.tmp")}});
    expect_failure_box(dialog);
    EXPECT_FALSE(entry_exists(desktop()));
}

TEST_F(Report, AnEmptyProfilePathWritesNothingUnderTheWorkingFolder) {
    sandbox.fail(std::nullopt);
    // The case depends on the report path being empty; otherwise the export would fail or succeed
    // for some other reason.
    ASSERT_TRUE(gui::report_path().empty());
    TempDir working;
    // If an empty profile were joined with "Desktop" the result would be a relative path. This
    // folder would then receive the file, and its emptiness at the end shows that it did not.
    make_dirs(working / L"Desktop");
    // Declared after the folder, so it is destroyed before the folder is.
    const CurrentDirectoryOverride in_working(working.path());
    const HWND dialog = export_from_dialog({{make_item(L"C:\\a.tmp")}});
    expect_failure_box(dialog);
    EXPECT_TRUE(list_names(working / L"Desktop").empty());
}

enum class Obstacle { held_without_sharing, desktop_is_a_file, read_only };

// Also supplies the suffix of each parameterised test's name, where GoogleTest allows only
// letters, digits and underscores.
std::string name_of(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::held_without_sharing:
        return "HeldWithoutSharing";
    case Obstacle::desktop_is_a_file:
        return "DesktopIsAFile";
    default:
        return "ReadOnly";
    }
}

// GoogleTest finds this function by argument-dependent lookup and then prints the name of the
// parameter instead of its number.
void PrintTo(Obstacle obstacle, std::ostream *out) {
    *out << name_of(obstacle);
}

class ReportObstacle : public Report, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(ReportObstacle, IsTheErrorBoxAndTheEarlierReportStays) {
    const Obstacle obstacle = GetParam();
    const std::string earlier = "an earlier report";
    // The path that must survive the export. In one case it is a file standing where the Desktop
    // folder should be, so that folder is not created; in the others it is an earlier report.
    const std::filesystem::path kept =
        obstacle == Obstacle::desktop_is_a_file ? desktop() : report_file();
    if (obstacle != Obstacle::desktop_is_a_file)
        make_dirs(desktop());
    write_text(kept, earlier);
    win::unique_file held;
    if (obstacle == Obstacle::read_only) {
        ASSERT_TRUE(::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY));
        // Tries whether the attribute has any effect here. If the file still opens for writing
        // there is no obstacle to test, so the attribute is taken off again and the test is
        // skipped. The handle of this attempt closes before the body runs.
        if (win::unique_file(::CreateFileW(kept.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                           0, nullptr))) {
            ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
            GTEST_SKIP() << "a read-only file opens for writing here (under Wine as root "
                            "the attribute refuses no write)";
        }
    }
    if (obstacle == Obstacle::held_without_sharing) {
        // A share mode of 0 refuses every other open of the file until this handle is closed.
        held.reset(
            ::CreateFileW(kept.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
    }
    const HWND dialog = export_from_dialog({{make_item(L"C:\\a.tmp")}});
    expect_failure_box(dialog);
    // Released first, because the file cannot be opened for the comparison while it is held
    // without sharing.
    held.reset();
    EXPECT_EQ(read_text(kept), earlier);
    ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ignored;
    // Removes the Desktop whether it is a folder or the file put in its place. The error code
    // overload does not throw on a failed removal, so clean-up cannot fail the test.
    std::filesystem::remove_all(desktop(), ignored);
}

INSTANTIATE_TEST_SUITE_P(Report, ReportObstacle,
                         ::testing::Values(Obstacle::held_without_sharing,
                                           Obstacle::desktop_is_a_file, Obstacle::read_only),
                         [](const auto &info) { return name_of(info.param); });

TEST_F(Report, AFullDiskIsTheErrorBoxNotSuccess) {
    // Desktop\VEK_Cleaner_Report.txt there is a Unix link to /dev/full, made by
    // the run's set-up: every write to it fails as on a full disk.
    const std::filesystem::path full_disk_profile = VEK_FULL_DISK_PROFILE;
    // Only finds out whether the prepared file exists; it opens for reading, so it needs no write
    // to succeed.
    const win::unique_file probe(::CreateFileW(
        (full_disk_profile / L"Desktop" / L"VEK_Cleaner_Report.txt").c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!probe)
        GTEST_SKIP() << "no file whose writes fail as on a full disk (needs Wine and /dev/full)";
    // The known folder now names a missing folder and USERPROFILE names the prepared profile, so
    // the report path has to come from the variable. The assertion that follows confirms this
    // before anything is exported.
    sandbox.fail(full_disk_profile.wstring());
    ASSERT_EQ(gui::report_path(), full_disk_profile / L"Desktop" / L"VEK_Cleaner_Report.txt");
    const HWND dialog = export_from_dialog({{make_item(L"C:\\a.tmp")}});
    expect_failure_box(dialog);
}

TEST_F(Report, AFailedOrShortWriteOrAFailedCloseIsTheErrorBox) {
    enum class Fault { none, first_write, third_write, nothing_written, close };
    // Fetched before any replacement, so the callbacks can pass on the calls that are not meant to
    // fail.
    const gui::ReportFileCalls real = gui::real_report_file_calls();
    DetailsRun run;
    for (int i = 0; i < 12000; ++i) // several writes' worth
        run.items.push_back(make_item(L"C:\\Junk\\file" + std::to_wstring(i) + L".tmp"));
    make_dirs(desktop());
    for (const Fault fault : {Fault::none, Fault::first_write, Fault::third_write,
                              Fault::nothing_written, Fault::close}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Counts from zero in each round. It is declared before the replacement that captures it
        // by reference, and so outlives it.
        int writes = 0;
        const ReplacedFileCalls replaced(gui::ReportFileCalls{
            [&](HANDLE file, const void *bytes, DWORD size, DWORD *written) -> BOOL {
                ++writes;
                // The first case fails before anything is written, the third-write case after two
                // writes have succeeded, when part of the report is already in the file.
                if ((fault == Fault::first_write && writes == 1) ||
                    (fault == Fault::third_write && writes == 3)) {
                    *written = 0;
                    ::SetLastError(ERROR_DISK_FULL);
                    return FALSE;
                }
                // WriteFile can return TRUE and still write fewer bytes than asked, so this fault
                // shows only in the count and not in the return value.
                if (fault == Fault::nothing_written) {
                    *written = 0;
                    return TRUE;
                }
                return real.write(file, bytes, size, written);
            },
            [&](HANDLE file) -> BOOL {
                // The file is really closed even when a failure is then reported. Otherwise the
                // handle would leak and could stand in the way of the next round's export.
                const BOOL closed = real.close(file);
                if (fault != Fault::close)
                    return closed;
                ::SetLastError(ERROR_DISK_FULL);
                return FALSE;
            }});
        recorded.boxes.clear();
        const HWND dialog = export_from_dialog(run);
        if (fault == Fault::none) {
            // The round without a fault shows that the report takes at least three writes; with
            // fewer, the third-write fault would never happen and its round would prove nothing.
            EXPECT_GE(writes, 3);
            expect_success_box(dialog);
        } else {
            expect_failure_box(dialog);
        }
    }
}

TEST_F(Report, TheRealMessageBoxIsOwnedByTheDialogAndAnswered) {
    make_dirs(desktop());
    // Setting the call returns the one it replaces, here the fixture's recorder. It is put back
    // after the dialog, so the fixture finds the state it left.
    const gui::MessageBoxCall recorder = gui::set_report_message_box(gui::show_message_box);
    std::wstring box_title, box_text;
    HWND box_owner = nullptr;
    HWND shown = nullptr;
    with_details_dialog(owner.get(), {{make_item(L"C:\\a.tmp")}}, [&](HWND dialog) {
        shown = dialog;
        std::thread answer([&] {
            const HWND box = wait_for_window(::GetCurrentProcessId(), L"#32770");
            // If no box appears in time the thread just ends. The title and text then stay empty,
            // and the comparisons at the end fail instead of the test hanging on the join.
            if (!box)
                return;
            box_owner = ::GetWindow(box, GW_OWNER);
            box_title = window_text(box);
            // 0xFFFF is the id of the static control that holds a message box's text.
            box_text = window_text(::GetDlgItem(box, 0xFFFF));
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        click(dialog, gui::IDC_DETAILS_EXPORT); // returns once the box is answered
        // The thread writes to locals of this test, so it must have ended before they are read or
        // go out of scope.
        answer.join();
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
    gui::set_report_message_box(recorder);
    EXPECT_EQ(box_owner, shown);
    EXPECT_EQ(box_title, L"Xuất Báo Cáo Hoàn Tất");
    EXPECT_EQ(box_text, L"Đã xuất báo cáo chi tiết thành công tại:\n" + report_file().wstring());
    EXPECT_TRUE(entry_exists(report_file()));
}

// The box goes with the dialog that owns it; the export then returns into a
// loop that finds the dialog gone.
TEST_F(Report, TheDialogClosedUnderTheRealMessageBoxEndsEverything) {
    make_dirs(desktop());
    const gui::MessageBoxCall recorder = gui::set_report_message_box(gui::show_message_box);
    bool box_seen = false;
    // The second thread closes the dialog itself while the box is up, so no click on the close
    // button follows.
    with_details_dialog(owner.get(), {{make_item(L"C:\\a.tmp")}}, [&](HWND dialog) {
        std::thread close([&] {
            if (wait_for_window(::GetCurrentProcessId(), L"#32770")) {
                box_seen = true;
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
            }
        });
        click(dialog, gui::IDC_DETAILS_EXPORT);
        close.join();
    });
    gui::set_report_message_box(recorder);
    EXPECT_TRUE(box_seen);
    // The owner is disabled while the dialog is open; leaving it so would lock the user out of the
    // main window.
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    // Expects that nothing is found, so a short wait of 200 ms is given in place of the default.
    EXPECT_FALSE(
        wait_for_window(::GetCurrentProcessId(), L"#32770", std::chrono::milliseconds(200)));
}

// The box's own loop takes the quit and leaves it for the loops outside it.
TEST_F(Report, AQuitUnderTheRealMessageBoxEndsTheDialogAndReachesTheProgramsLoop) {
    make_dirs(desktop());
    const gui::MessageBoxCall recorder = gui::set_report_message_box(gui::show_message_box);
    // Taken here, on the thread that runs the dialog; inside the second thread the same call would
    // answer that thread's own id.
    const DWORD gui_thread = ::GetCurrentThreadId();
    bool box_seen = false;
    with_details_dialog(owner.get(), {{make_item(L"C:\\a.tmp")}}, [&](HWND dialog) {
        std::thread quit([&] {
            if (wait_for_window(::GetCurrentProcessId(), L"#32770")) {
                box_seen = true;
                ::PostThreadMessageW(gui_thread, WM_QUIT, 5, 0);
            }
        });
        click(dialog, gui::IDC_DETAILS_EXPORT);
        quit.join();
    });
    gui::set_report_message_box(recorder);
    EXPECT_TRUE(box_seen);
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    MSG message{};
    // The quit must still be in the queue with its exit code 5 after both inner loops have seen
    // it. PM_REMOVE takes it out, so it cannot end the message loop of a later test in the same
    // process.
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u);
}

} // namespace
} // namespace vek::test

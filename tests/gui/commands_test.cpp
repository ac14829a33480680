// The commands that run on the GUI thread: identifiers without an action,
// clearing the log, the two modes, the details command, the Recycle Bin
// action through its seam, and one real message box answered by another
// thread.
#include "run_support.hpp"

#include <commctrl.h>

#include <thread>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using gui::IDC_CLEAR_LOG;
using gui::IDC_DETAILS;
using gui::IDC_EMPTY_RECYCLE_BIN;
using gui::IDC_MODE_ADVANCED;
using gui::IDC_MODE_SAFE;
using Lines = std::vector<std::wstring>;

// Both mode lines are written without the bracketed prefix that a raw log line carries, because
// they are compared with what lines_after returns.
const std::wstring SAFE_LINE = L"[CHẾ ĐỘ] Đã chuyển sang CHẾ ĐỘ AN TOÀN (Safe Mode) - Tự động bảo "
                               L"vệ tệp sao lưu và người dùng.";
const std::wstring ADVANCED_LINE = L"[CHẾ ĐỘ] Đã chuyển sang CHẾ ĐỘ NÂNG CAO (Advanced Mode) - "
                                   L"Quét sâu tệp rác (.bak, .old, .tmp, .dmp).";

// One call of the show_details substitute. The items are copied, since the substitute gets them by
// reference and the test looks at them after the call has returned.
struct DetailsCall {
    HWND owner;
    std::vector<utils::ScanItem> items;
    std::uint64_t bytes, files, in_use, denied;
};

// Puts counting and recording substitutes in place of the Recycle Bin and details services. A test
// sets `bin`, `stays` and `empty_works`, sends a command, then reads the counters and
// `details_calls`.
class Commands : public WindowTest {
protected:
    void SetUp() override {
        // Assigned before WindowTest::SetUp runs, so that the base set-up finds it when it
        // prepares the window's services.
        adjust_services = [this](gui::WindowServices &services) {
            services.query_recycle_bin = [this] {
                ++queries;
                return bin;
            };
            services.empty_recycle_bin = [this] {
                ++empties;
                // A refused empty leaves `bin` as it was. One that works swaps in `stays`, so a
                // later query reports what is left: from {1536, 3} to {512, 1} means that 2 files
                // and 1024 bytes went.
                if (empty_works)
                    bin = stays;
                return empty_works;
            };
            services.show_details = [this](HWND owner, const std::vector<utils::ScanItem> &items,
                                           std::uint64_t bytes, std::uint64_t files,
                                           std::uint64_t in_use, std::uint64_t denied) {
                details_calls.push_back({owner, items, bytes, files, in_use, denied});
            };
        };
        WindowTest::SetUp();
    }
    // Skips the three lines the window has logged by the time a test begins. A test that blanks
    // the log has to count from 0 instead.
    Lines new_lines() { return lines_after(window->log_hwnd, 3); }

    // Bytes come first, then the number of files: {1536, 3} is put to the user as 3 files of 1.50
    // KB.
    utils::RecycleBinInfo bin;
    bool empty_works = true;
    utils::RecycleBinInfo stays; // the bin after an empty that works
    int queries = 0, empties = 0;
    std::vector<DetailsCall> details_calls;
};

TEST_F(Commands, IdentifiersWithoutAnActionChangeNothing) {
    // Lets whatever the start-up left in the queue run first, so that the checks below see the
    // effects of the commands alone.
    pump_messages();
    // The numbers lie just outside the used ranges (997, 1006, 1016, 1100, 1108, 1119, 1126) or
    // belong to controls that start nothing: the check boxes 1010 to 1015, the progress bar 1201
    // and the log 1202. 65535 is the largest identifier the low word can carry.
    for (int id : {0, 997, 1000, 1006, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1100, 1108, 1119,
                   1126, 1201, 1202, 65535}) {
        ::PostMessageW(window->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        // The command was posted, so it takes effect while messages are pumped; checking `busy`
        // before that would prove nothing.
        pump_messages(20ms);
        EXPECT_FALSE(window->busy.load()) << id;
    }
    EXPECT_TRUE(new_lines().empty());
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(window->current_tab, gui::TAB_CLEANUP);
    EXPECT_EQ(window->advanced_mode, 0);
}

TEST_F(Commands, ClearingTheLogLeavesExactlyTheNoticeLine) {
    // Fills the log first, so that one line at the end shows a real clearing and not just an
    // appended notice.
    for (int i = 0; i < 5; ++i)
        window->append_log(L"dòng " + std::to_wstring(i));
    ::PostMessageW(window->hwnd, WM_COMMAND, MAKEWPARAM(IDC_CLEAR_LOG, BN_CLICKED), 0);
    pump_messages();
    const Lines lines = log_lines(window->log_hwnd);
    ASSERT_EQ(lines.size(), 1u);
    // log_lines keeps the prefix: a bracket at 0, eight characters, then the closing bracket and a
    // space at 9 and 10. The message itself therefore starts at 11.
    EXPECT_EQ(lines[0].substr(11), L"[NHẬT KÝ] Đã làm sạch màn hình nhật ký.");
    EXPECT_EQ(lines[0][0], L'[');
    EXPECT_EQ(lines[0].substr(9, 2), L"] ");
}

TEST_F(Commands, ModesTickTheBoxLogAndRepaintBothButtonsEveryTime) {
    // Each mode is chosen twice in a row. The second time the mode is already set, and the command
    // must still correct the box, log its line and repaint.
    const struct {
        int id;
        std::uint8_t mode;
        LRESULT box;
        const std::wstring &line;
    } steps[] = {
        {IDC_MODE_ADVANCED, 1, BST_CHECKED, ADVANCED_LINE},
        {IDC_MODE_ADVANCED, 1, BST_CHECKED, ADVANCED_LINE}, // after the box was cleared by hand
        {IDC_MODE_SAFE, 0, BST_UNCHECKED, SAFE_LINE},
        {IDC_MODE_SAFE, 0, BST_UNCHECKED, SAFE_LINE}, // after the box was ticked by hand
    };
    // Grows by one line a step and is compared whole, so a line logged twice or left out shows at
    // the step where it happens.
    Lines expected;
    for (const auto &step : steps) {
        // The user's own click on the box goes the other way; the mode stays.
        ::SendMessageW(window->check_pattern_files_hwnd, BM_SETCHECK,
                       step.box == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        // Pending paints are handled here and both buttons are then marked as up to date. An
        // update region found after the command can only come from the command.
        pump_messages();
        ::ValidateRect(window->mode_safe_hwnd, nullptr);
        ::ValidateRect(window->mode_advanced_hwnd, nullptr);
        // An owner-drawn button reports the second of two quick clicks as BN_DOUBLECLICKED, so the
        // handler has to treat it like BN_CLICKED.
        command(window->hwnd, step.id, BN_DOUBLECLICKED);
        expected.push_back(step.line);
        EXPECT_EQ(window->advanced_mode, step.mode);
        EXPECT_EQ(::SendMessageW(window->check_pattern_files_hwnd, BM_GETCHECK, 0, 0), step.box);
        // Read before any messages are pumped, as painting would empty the update region again.
        EXPECT_TRUE(::GetUpdateRect(window->mode_safe_hwnd, nullptr, FALSE));
        EXPECT_TRUE(::GetUpdateRect(window->mode_advanced_hwnd, nullptr, FALSE));
        EXPECT_EQ(new_lines(), expected);
    }
}

TEST_F(Commands, DetailsIsIgnoredWhileBusyInformsWhenEmptyAndElseOpensTheDialog) {
    window->set_busy(true);
    // With an item present, the silence that follows is due to the busy state and not to an empty
    // list.
    window->details.push_back(item(L"C:\\t\\a.tmp", 5, "M"));
    command(window->hwnd, IDC_DETAILS);
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_TRUE(details_calls.empty());
    window->set_busy(false);

    window->details.clear();
    command(window->hwnd, IDC_DETAILS);
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].owner, window->hwnd);
    EXPECT_EQ(record.boxes[0].text, L"Chưa có dữ liệu chi tiết quét hoặc dọn dẹp.\nVui lòng thực "
                                    L"hiện 'QUÉT RÁC' hoặc 'DỌN DẸP' trước.");
    EXPECT_EQ(record.boxes[0].title, L"Xem Chi Tiết");
    // MB_OK is zero, so the icon flag is all that a plain notice carries.
    EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(details_calls.empty());

    window->details = {item(L"C:\\t\\a.tmp", 5, "M"), item(L"C:\\t\\b.tmp", 6, "M")};
    // Four different totals, so that two arguments passed in the wrong order would be noticed.
    window->last_bytes = 11;
    window->last_files = 2;
    window->last_in_use = 3;
    window->last_denied = 4;
    command(window->hwnd, IDC_DETAILS);
    ASSERT_EQ(details_calls.size(), 1u);
    EXPECT_EQ(details_calls[0].owner, window->hwnd);
    ASSERT_EQ(details_calls[0].items.size(), 2u);
    EXPECT_EQ(details_calls[0].items[1].path, L"C:\\t\\b.tmp");
    EXPECT_EQ(details_calls[0].bytes, 11u);
    EXPECT_EQ(details_calls[0].files, 2u);
    EXPECT_EQ(details_calls[0].in_use, 3u);
    EXPECT_EQ(details_calls[0].denied, 4u);
    // Still the one box from the empty case: opening the dialog adds no message.
    EXPECT_EQ(record.boxes.size(), 1u);
    EXPECT_TRUE(new_lines().empty());
}

TEST_F(Commands, AnEmptyOrUnreadableBinIsToldWithoutAQuestion) {
    // The second answer has 4096 bytes but no files. The file count decides, so it is treated as
    // empty too.
    for (const auto &answer : {utils::RecycleBinInfo{0, 0}, utils::RecycleBinInfo{4096, 0}}) {
        bin = answer;
        record.boxes.clear();
        command(window->hwnd, IDC_EMPTY_RECYCLE_BIN);
        ASSERT_EQ(record.boxes.size(), 1u);
        EXPECT_EQ(record.boxes[0].text, L"Thùng rác hiện đang trống, không có tệp nào để xoá.");
        EXPECT_EQ(record.boxes[0].title, L"Thông Báo");
        EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(record.boxes[0].owner, window->hwnd);
    }
    // The log is not cleared between the two rounds, so it holds one line for each.
    EXPECT_EQ(new_lines(), (Lines{L"[THÙNG RÁC] Thùng rác hiện đang trống.",
                                  L"[THÙNG RÁC] Thùng rác hiện đang trống."}));
    EXPECT_EQ(empties, 0);
}

TEST_F(Commands, TheBinIsEmptiedOnlyAfterYesAndWhatItStillHoldsThenIsTold) {
    const std::wstring question = L"Thùng rác đang chứa 3 tệp (1.50 KB).\nBạn có chắc chắn muốn "
                                  L"dọn sạch thùng rác vĩnh viễn không?";
    const std::wstring all_left =
        L"Không thể làm trống thùng rác: còn 3 tệp (1.50 KB) chưa được xoá.";
    const std::wstring folder_left =
        L"Không thể làm trống thùng rác: còn 1 tệp (0 B) chưa được xoá.";
    const std::wstring file_left =
        L"Không thể làm trống thùng rác: còn 1 tệp (512 B) chưa được xoá.";
    // The header gets what really went, the bin before minus the bin after. From {1536, 3}, {0, 1}
    // left gives 2 files and 1536 bytes, and {512, 1} left gives 2 files and 1024 bytes. When the
    // bin still holds all of {1536, 3}, the result is an error and the header stays, even though
    // the service reported success.
    const struct {
        const char *what;
        int answer;
        bool works;
        utils::RecycleBinInfo stays;
        int empties;
        std::wstring box_text; // after the question; empty: none
        const wchar_t *box_title;
        UINT box_flags;
        // The header afterwards: 9, 9, "trước" when unchanged.
        std::uint64_t status_files, status_bytes;
        const wchar_t *status_text;
    } cases[] = {
        {"No", IDNO, true, {}, 0, L"", nullptr, 0, 9, 9, L"trước"},
        {"Cancel", IDCANCEL, true, {}, 0, L"", nullptr, 0, 9, 9, L"trước"},
        {"refused", IDYES, false, {}, 1, all_left, L"Lỗi", MB_ICONERROR, 9, 9, L"trước"},
        {"emptied",
         IDYES,
         true,
         {0, 0},
         1,
         L"Đã dọn sạch thùng rác thành công!",
         L"Thành Công",
         MB_ICONINFORMATION,
         3,
         1536,
         L"Đã làm trống thùng rác"},
        {"a folder stays",
         IDYES,
         true,
         {0, 1},
         1,
         folder_left,
         L"Lỗi",
         MB_ICONERROR,
         2,
         1536,
         L"Đã làm trống một phần thùng rác"},
        {"a file stays",
         IDYES,
         true,
         {512, 1},
         1,
         file_left,
         L"Lỗi",
         MB_ICONERROR,
         2,
         1024,
         L"Đã làm trống một phần thùng rác"},
        {"nothing went", IDYES, true, {1536, 3}, 1, all_left, L"Lỗi", MB_ICONERROR, 9, 9, L"trước"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because an empty that works has overwritten `bin` with the
        // previous case's `stays`.
        bin = {1536, 3};
        stays = c.stays;
        ::SendMessageW(window->log_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        record.boxes.clear();
        record.box_answer = c.answer;
        empty_works = c.works;
        empties = 0;
        // A header no case produces by itself, so that "unchanged" can be told from "set to zero".
        window->update_status(9, 9, L"trước");
        command(window->hwnd, IDC_EMPTY_RECYCLE_BIN);
        ASSERT_GE(record.boxes.size(), 1u);
        EXPECT_EQ(record.boxes[0].text, question);
        EXPECT_EQ(record.boxes[0].title, L"Xác Nhận Dọn Thùng Rác");
        EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(empties, c.empties);
        // Counted from 0, since the log was blanked above. The log line repeats the text of the
        // result box behind a tag.
        EXPECT_EQ(lines_after(window->log_hwnd, 0),
                  c.box_text.empty() ? Lines{} : Lines{L"[THÙNG RÁC] " + c.box_text});
        ASSERT_EQ(record.boxes.size(), c.box_text.empty() ? 1u : 2u);
        // For No and Cancel there is no second box, and `box_title` is null, which must not be
        // compared with a string.
        if (!c.box_text.empty()) {
            EXPECT_EQ(record.boxes[1].text, c.box_text);
            EXPECT_EQ(record.boxes[1].title, c.box_title);
            EXPECT_EQ(record.boxes[1].flags, c.box_flags);
            EXPECT_EQ(record.boxes[1].owner, window->hwnd);
        }
        EXPECT_EQ(window->status_files, c.status_files);
        EXPECT_EQ(window->status_bytes, c.status_bytes);
        EXPECT_EQ(window->status_text, c.status_text);
    }
}

// The box a thread of this process shows over `owner`, waited for.
HWND wait_for_box(HWND owner, const wchar_t *title) {
    // 500 tries with 20 ms between them wait about ten seconds; after that the caller gets null.
    for (int i = 0; i < 500; ++i) {
        // Carries the search terms in and the result out through the callback's LPARAM, as a
        // lambda passed to Windows can capture nothing.
        struct Search {
            HWND owner;
            const wchar_t *title;
            HWND found;
        } search{owner, title, nullptr};
        ::EnumThreadWindows(
            ::GetWindowThreadProcessId(owner, nullptr),
            [](HWND candidate, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                wchar_t name[16] = {};
                ::GetClassNameW(candidate, name, 16);
                // #32770 is the window class of system dialogs, message boxes included. Class,
                // visibility, owner and title must all fit, so another window of the GUI thread is
                // not taken for the box.
                if (std::wstring(name) == L"#32770" && ::IsWindowVisible(candidate) &&
                    ::GetWindow(candidate, GW_OWNER) == s->owner &&
                    window_text(candidate) == s->title) {
                    s->found = candidate;
                    // FALSE ends the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        ::Sleep(20);
    }
    return nullptr;
}

std::wstring box_message(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        ::GetClassNameW(child, name, 16);
        const std::wstring text = window_text(child);
        // The box's icon is a Static control as well, but has no text, so the first one with text
        // is the message.
        if (std::wstring(name) == L"Static" && !text.empty())
            return text;
    }
    return {};
}

TEST_F(Commands, ARealConfirmationBoxAnsweredNoStartsNothing) {
    // Puts the real message box back in place of the recording one, for this test alone.
    window->services.message_box = gui::show_message_box;
    // Copied before the thread starts, so that the thread works with a plain handle and does not
    // reach into `window`.
    HWND owner = window->hwnd;
    std::wstring seen_text;
    bool had_yes = false;
    // The box holds the GUI thread inside `command`, so the answer has to come from a second
    // thread.
    std::thread answerer([&] {
        HWND box = wait_for_box(owner, L"Xác Nhận Dọn Dẹp");
        if (!box)
            return;
        seen_text = box_message(box);
        had_yes = ::GetDlgItem(box, IDYES) != nullptr;
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(box, IDNO)));
    });
    command(window->hwnd, gui::IDC_CLEAN); // returns when the box is answered
    // The thread writes `seen_text` and `had_yes`; joining it first makes reading them here free
    // of a race.
    answerer.join();
    EXPECT_EQ(seen_text, L"Bạn có chắc chắn muốn tiến hành dọn dẹp các tệp rác và bộ nhớ đệm đã "
                         L"chọn không?");
    EXPECT_TRUE(had_yes);
    EXPECT_FALSE(window->busy.load());
    // A run would have left a thread in `worker`; after No there is none to join.
    EXPECT_FALSE(window->worker.joinable());
    EXPECT_TRUE(new_lines().empty());
}

} // namespace
} // namespace vek::test

// The worker's four messages, posted from another thread, and what they
// change: the log, the header status, the busy state and the progress bar.
#include "window_fixture.hpp"

#include "worker_messages.hpp"

#include <commctrl.h>

#include <string>
#include <thread>

namespace vek::test {
namespace {

using gui::StatusUpdate;
using gui::WM_APP_BUSY;
using gui::WM_APP_LOG;
using gui::WM_APP_PROGRESS;
using gui::WM_APP_STATUS;

// The lines after the start-up lines, without their stamps.
std::vector<std::wstring> later_lines(HWND log) {
    std::vector<std::wstring> lines = log_lines(log);
    // Both erases are clamped because an end iterator past the string or vector is undefined
    // behaviour. A log of two lines gives an empty result, and so does a log of exactly three.
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(3, lines.size()));
    for (std::wstring &line : lines)
        line.erase(0, std::min<std::size_t>(11, line.size()));
    return lines;
}

// The line lives on the heap because the post returns before the window handles it. A successful
// post gives the pointer up, so the caller must not touch it again; a failed post leaves it with
// nobody, and it is deleted here.
void post_line(HWND window, const std::wstring &line) {
    auto *payload = new std::wstring(line);
    if (!::PostMessageW(window, WM_APP_LOG, 0, reinterpret_cast<LPARAM>(payload)))
        delete payload;
}

// Ownership passes as in post_line: once the update is queued it belongs to the receiver, and it
// is deleted here only when the post fails.
void post_status(HWND window, std::uint64_t files, std::uint64_t bytes, const std::wstring &text) {
    auto *payload = new StatusUpdate{files, bytes, text};
    if (!::PostMessageW(window, WM_APP_STATUS, 0, reinterpret_cast<LPARAM>(payload)))
        delete payload;
}

// The 11 controls a run disables, by identifier.
const int RUN_CONTROLS[] = {1002, 1003, 1004, 1007, 1008, 1010, 1011, 1012, 1013, 1014, 1015};

bool is_run_control(int id) {
    return std::find(std::begin(RUN_CONTROLS), std::end(RUN_CONTROLS), id) !=
           std::end(RUN_CONTROLS);
}

using RunState = WindowTest;

TEST_F(RunState, MessagesFromAWorkerThreadAreAppliedInTheOrderPosted) {
    // The thread gets a copy of the handle, so it never reaches into the window object that this
    // thread owns.
    HWND hwnd = window->hwnd;
    std::thread worker([hwnd] {
        post_line(hwnd, L"[QUÉT] một");
        ::PostMessageW(hwnd, WM_APP_LOG, 0, 0); // ignored
        ::PostMessageW(hwnd, WM_APP_BUSY, 5, 0);
        ::PostMessageW(hwnd, WM_APP_PROGRESS, 33, 0);
        post_line(hwnd, L"[QUÉT] hai ✔");
        ::PostMessageW(hwnd, WM_APP_STATUS, 0, 0); // ignored
        post_status(hwnd, 12, 2048, L"Đã quét xong");
        post_line(hwnd, L"[QUÉT] ba");
    });
    // Joining before pumping puts every post in the queue first, so the pump sees the complete
    // sequence. This cannot deadlock because posting does not wait for the receiver, as sending
    // would.
    worker.join();
    pump_messages();
    EXPECT_EQ(later_lines(window->log_hwnd),
              (std::vector<std::wstring>{L"[QUÉT] một", L"[QUÉT] hai ✔", L"[QUÉT] ba"}));
    // BUSY was posted with 5, so this holds only if any nonzero value counts as busy, not just 1.
    EXPECT_TRUE(window->busy.load());
    EXPECT_FALSE(::IsWindowEnabled(window->clean_hwnd));
    EXPECT_EQ(::SendMessageW(window->progress_hwnd, PBM_GETPOS, 0, 0), 33);
    EXPECT_EQ(window->status_files, 12u);
    EXPECT_EQ(window->status_bytes, 2048u);
    EXPECT_EQ(window->status_text, L"Đã quét xong");

    std::thread ending([hwnd] {
        ::PostMessageW(hwnd, WM_APP_BUSY, 0, 0);
        ::PostMessageW(hwnd, WM_APP_PROGRESS, 100, 0);
    });
    ending.join();
    pump_messages();
    EXPECT_FALSE(window->busy.load());
    EXPECT_TRUE(::IsWindowEnabled(window->clean_hwnd));
    EXPECT_EQ(::SendMessageW(window->progress_hwnd, PBM_GETPOS, 0, 0), 100);
}

// Sending, unlike posting, runs the handler before it returns. The answer is therefore the
// handler's own, and the bar can be read at once without pumping.
TEST_F(RunState, NullPayloadsAndProgressAnswerZero) {
    EXPECT_EQ(::SendMessageW(window->hwnd, WM_APP_LOG, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(window->hwnd, WM_APP_STATUS, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(window->hwnd, WM_APP_PROGRESS, 50, 0), 0);
    EXPECT_EQ(::SendMessageW(window->progress_hwnd, PBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(later_lines(window->log_hwnd).size(), 0u);
    EXPECT_EQ(window->status_text, L"Sẵn sàng hoạt động");
}

class SetBusy : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SetBusy, DisablesExactlyTheRunControlsAndKeepsScanUsable) {
    const bool busy = GetParam();
    // Starting from the opposite state makes both parameters a real change, whatever state the
    // window was created in.
    window->set_busy(!busy); // from the other state
    window->set_busy(busy);
    EXPECT_EQ(window->busy.load(), busy);
    for (HWND child = ::GetWindow(window->hwnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Checks both directions at once. While busy, id 1002 must be disabled, and an id outside
        // the list, such as 1005, must stay enabled; when not busy, every child must be enabled.
        EXPECT_EQ(::IsWindowEnabled(child) != FALSE, !(busy && is_run_control(id))) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, SetBusy, ::testing::Values(true, false));

TEST_F(RunState, SetBusyRepaintsTheScanButtonWithErasing) {
    // Painting what is pending and then validating leaves the button with no update region, so
    // whatever is found below comes from set_busy alone.
    pump_messages();
    ::ValidateRect(window->scan_hwnd, nullptr);
    window->set_busy(true);
    RECT update{};
    EXPECT_TRUE(::GetUpdateRect(window->scan_hwnd, &update, FALSE));
    EXPECT_EQ(update.right - update.left, 200);
    EXPECT_EQ(update.bottom - update.top, 40);
}

TEST_F(RunState, UpdateStatusStoresTheFieldsAndInvalidatesTheWholeClientArea) {
    pump_messages();
    ::ValidateRect(window->hwnd, nullptr);
    window->update_status(7, 1536, L"Đang quét");
    EXPECT_EQ(window->status_files, 7u);
    EXPECT_EQ(window->status_bytes, 1536u);
    EXPECT_EQ(window->status_text, L"Đang quét");
    RECT update{};
    // Fatal on failure, because without an update region there is no rectangle worth comparing
    // with the client area.
    ASSERT_TRUE(::GetUpdateRect(window->hwnd, &update, FALSE));
    RECT client{};
    ::GetClientRect(window->hwnd, &client);
    EXPECT_TRUE(::EqualRect(&update, &client));
}

TEST_F(RunState, LogKeepsTakingLinesPastTheEditControlsDefaultLimit) {
    // Sixteen lines of 2,500 letters make 40,000, past an edit control's default limit of 32,767.
    // The limit is crossed by the fourteenth line at the latest, so the last lines are the ones
    // that would be lost.
    const std::wstring line(2500, L'ệ');
    for (int i = 0; i < 16; ++i) // about 40,000 characters
        window->append_log(std::to_wstring(i) + L" " + line);
    const std::vector<std::wstring> lines = later_lines(window->log_hwnd);
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines.back(), L"15 " + line);
    EXPECT_GT(::GetWindowTextLengthW(window->log_hwnd), 40000);
    // The caret, and so the view, is at the end.
    DWORD start = 0, end = 0;
    ::SendMessageW(window->log_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, static_cast<DWORD>(::GetWindowTextLengthW(window->log_hwnd)));
}

TEST_F(RunState, TheLogCannotBeTypedInto) {
    EXPECT_TRUE(::GetWindowLongPtrW(window->log_hwnd, GWL_STYLE) & ES_READONLY);
    // The length is compared rather than taken as zero, since the log already holds its start-up
    // lines.
    const int before = ::GetWindowTextLengthW(window->log_hwnd);
    ::SendMessageW(window->log_hwnd, WM_CHAR, L'x', 0);
    EXPECT_EQ(::GetWindowTextLengthW(window->log_hwnd), before);
}

TEST(RunStateWithoutWindow, LogAndProgressBeforeTheirControlsExistDoNothing) {
    // Declared before the window so that it is destroyed after it.
    ServiceRecord record;
    gui::MainWindow window(recording_services(record));
    window.append_log(L"nothing");
    EXPECT_EQ(window.handle_message(nullptr, WM_APP_PROGRESS, 10, 0), 0);
    // The handler takes this line over just as it would from the queue; the test does not delete
    // it, even though there is no log to show it in.
    auto *line = new std::wstring(L"freed");
    EXPECT_EQ(window.handle_message(nullptr, WM_APP_LOG, 0, reinterpret_cast<LPARAM>(line)), 0);
}

} // namespace
} // namespace vek::test

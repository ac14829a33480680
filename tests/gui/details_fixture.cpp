/*
 * Runs the real modal dialog on the test's own thread and lets a test act on it while the call
 * that opened it is still blocking. Two thread timers are set before that call and fire from the
 * dialog's message loop: one hands the dialog to the test's callback, the other breaks a hang. The
 * callback and the outcome pass through file-level variables, so runs can't be nested or made from
 * several threads at once. The remaining helpers talk to the dialog by window messages and control
 * ids.
 */
#include "details_fixture.hpp"

#include "window_pixels.hpp"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace vek::test {

namespace {

constexpr wchar_t OWNER_CLASS[] = L"VEKTestOwnerWindow";
// Shared by every owner window, because the window procedure has no link to the OwnerWindow
// object.
int g_markers = 0;

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == OWNER_MARKER) {
        ++g_markers;
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// A timer procedure gets no user data, so the callback travels here; it points at the caller's
// object and is valid only during with_details_dialog.
const std::function<void(HWND)> *g_while_open = nullptr;
bool g_left_open = false;

void CALLBACK run_while_open(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    // The timer is already killed at this point, so messages pumped below can't start the callback
    // a second time.
    const HWND dialog = thread_window(gui::DETAILS_DIALOG_CLASS);
    EXPECT_NE(dialog, nullptr) << "the dialog is not open in its loop";
    if (dialog && g_while_open) {
        pump_messages(std::chrono::milliseconds(30), std::chrono::milliseconds(1000));
        (*g_while_open)(dialog);
    }
}

void CALLBACK destroy_left_open(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    if (const HWND dialog = thread_window(gui::DETAILS_DIALOG_CLASS)) {
        // Set before the destruction, so the check after the modal call can tell a forced end from
        // a normal close.
        g_left_open = true;
        ::DestroyWindow(dialog);
    }
}

} // namespace

OwnerWindow::OwnerWindow(RECT outer) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = owner_proc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    window_class.lpszClassName = OWNER_CLASS;
    ::RegisterClassExW(&window_class);
    // Each new owner starts counting from zero, before its window can receive anything.
    g_markers = 0;
    window_.reset(::CreateWindowExW(0, OWNER_CLASS, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    outer.left, outer.top, outer.right - outer.left,
                                    outer.bottom - outer.top, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    EXPECT_TRUE(window_) << ::GetLastError();
    pump_messages();
}

OwnerWindow::~OwnerWindow() {
    // The window has to go first: a class can't be unregistered while a window of it exists.
    window_.reset();
    pump_messages();
    ::UnregisterClassW(OWNER_CLASS, ::GetModuleHandleW(nullptr));
}

int OwnerWindow::markers_received() const {
    return g_markers;
}

void with_details_dialog(HWND owner, const DetailsRun &run,
                         const std::function<void(HWND dialog)> &while_open) {
    g_while_open = &while_open;
    g_left_open = false;
    // With a null window the id passed in is ignored, so the returned ids are the ones to kill.
    const UINT_PTR start = ::SetTimer(nullptr, 0, 10, run_while_open);
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 20000, destroy_left_open);
    gui::show_details_dialog(owner, run.items, run.last_bytes, run.last_files, run.last_in_use,
                             run.last_denied);
    ::KillTimer(nullptr, start);
    ::KillTimer(nullptr, guard);
    g_while_open = nullptr;
    EXPECT_FALSE(g_left_open) << "the dialog was still open after 20 s";
}

void click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void set_filter(HWND dialog, const std::wstring &text) {
    // The edit control sends EN_CHANGE to its parent itself.
    ::SetWindowTextW(::GetDlgItem(dialog, gui::IDC_DETAILS_FILTER), text.c_str());
}

int row_count(HWND dialog) {
    return static_cast<int>(
        ::SendMessageW(::GetDlgItem(dialog, gui::IDC_DETAILS_LIST), LVM_GETITEMCOUNT, 0, 0));
}

std::wstring cell_text(HWND dialog, int row, int column) {
    wchar_t buffer[1024] = {};
    LVITEMW cell{};
    // Column 0 is the item's own text; higher numbers are its subitems.
    cell.iSubItem = column;
    cell.pszText = buffer;
    cell.cchTextMax = 1024;
    const auto length =
        ::SendMessageW(::GetDlgItem(dialog, gui::IDC_DETAILS_LIST), LVM_GETITEMTEXTW,
                       static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    // The message returns the characters copied without the terminator, so longer text is cut at
    // 1023.
    return std::wstring(buffer, static_cast<std::size_t>(length));
}

HWND thread_window(const wchar_t *class_name) {
    struct Search {
        const wchar_t *class_name;
        HWND found;
    } search{class_name, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto *search = reinterpret_cast<Search *>(data);
            wchar_t name[128] = {};
            ::GetClassNameW(window, name, 128);
            // Exact, case-sensitive match; returning FALSE stops the enumeration at the first hit.
            // Only top-level windows are enumerated, not controls inside them.
            if (std::wstring_view(name) == search->class_name) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

utils::ScanItem make_item(std::wstring path, std::string module_name, std::uint64_t size) {
    utils::ScanItem item;
    item.path = std::move(path);
    item.module_name = std::move(module_name);
    item.size = size;
    return item;
}

} // namespace vek::test

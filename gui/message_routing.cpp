// handle_message: each routed message goes to one small handler; a handler's
// nullopt, and every message without a route, goes to the default procedure.
#include "main_window.hpp"

#include "web_address.hpp"
#include "worker_messages.hpp"

#include <commctrl.h>
#include <windowsx.h>

#include <array>
#include <memory>

namespace vek::gui {

namespace {

// The macros keep the sign of each 16-bit half: 0xFFFF becomes -1, where LOWORD would give 65535.
// Client coordinates can be negative.
POINT point_of(LPARAM lparam) {
    return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

} // namespace

// A friend of MainWindow, so that the table can name its private handlers.
struct MessageRoutes {
    using Handler = std::optional<LRESULT> (MainWindow::*)(HWND, WPARAM, LPARAM);
    struct Route {
        UINT message;
        Handler handler;
    };
    static constexpr std::array<Route, 15> ROUTES{{
        {WM_CREATE, &MainWindow::on_create},
        {WM_DESTROY, &MainWindow::on_destroy},
        {WM_PAINT, &MainWindow::on_paint_message},
        {WM_ERASEBKGND, &MainWindow::on_erase_background},
        {WM_SETCURSOR, &MainWindow::on_set_cursor},
        {WM_DRAWITEM, &MainWindow::on_draw_item},
        {WM_COMMAND, &MainWindow::on_command_message},
        {WM_CTLCOLORBTN, &MainWindow::on_button_colour},
        {WM_CTLCOLORSTATIC, &MainWindow::on_static_colour},
        {WM_MOUSEMOVE, &MainWindow::on_mouse_move},
        {WM_LBUTTONUP, &MainWindow::on_left_button_up},
        {WM_APP_LOG, &MainWindow::on_worker_log},
        {WM_APP_STATUS, &MainWindow::on_worker_status},
        {WM_APP_BUSY, &MainWindow::on_worker_busy},
        {WM_APP_PROGRESS, &MainWindow::on_worker_progress},
    }};
};

LRESULT MainWindow::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    for (const MessageRoutes::Route &route : MessageRoutes::ROUTES) {
        if (route.message != message)
            continue;
        // An answer of 0 is still an answer: the test is whether the optional holds a value, not
        // whether that value is nonzero.
        if (const std::optional<LRESULT> result = (this->*route.handler)(window, wparam, lparam))
            return *result;
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

std::optional<LRESULT> MainWindow::on_create(HWND window, WPARAM, LPARAM) {
    create_controls(window);
    // Posts are accepted only after the controls exist, so a worker's line has a log to go to.
    const std::lock_guard<std::mutex> lock(post_mutex);
    accepting_posts = true;
    return 0;
}

std::optional<LRESULT> MainWindow::on_destroy(HWND window, WPARAM, LPARAM) {
    {
        // The inner block releases the lock before the queue is drained, so handlers do not run
        // under it.
        const std::lock_guard<std::mutex> lock(post_mutex);
        accepting_posts = false;
    }
    // The destroyed window's queued messages would be dropped, and their
    // payloads with them: the ones already posted are applied now, while the
    // log still exists. A worker still running frees what it posts from here on.
    MSG queued{};
    // The filter includes both ends. Log and status messages own heap memory through lparam; busy
    // and progress carry plain numbers in wparam, so losing those leaks nothing.
    while (::PeekMessageW(&queued, window, WM_APP_LOG, WM_APP_STATUS, PM_REMOVE))
        ::DispatchMessageW(&queued);
    ::PostQuitMessage(0);
    return 0;
}

std::optional<LRESULT> MainWindow::on_paint_message(HWND window, WPARAM, LPARAM) {
    on_paint(window);
    return 0;
}

std::optional<LRESULT> MainWindow::on_erase_background(HWND, WPARAM, LPARAM) {
    // Nonzero tells Windows the background is done, which avoids a flash of the class brush before
    // each paint.
    return 1; // the paint covers the whole client area
}

std::optional<LRESULT> MainWindow::on_set_cursor(HWND window, WPARAM, LPARAM) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(window, &cursor);
    // WM_SETCURSOR carries no position, hence the query above. While link_rect is still empty no
    // point lies in it, and the default cursor stays.
    if (!::PtInRect(&link_rect, cursor))
        return std::nullopt;
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    // Nonzero stops further processing, which would set the class arrow again.
    return 1;
}

std::optional<LRESULT> MainWindow::on_draw_item(HWND, WPARAM, LPARAM lparam) {
    const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
    if (!item || item->CtlType != ODT_BUTTON)
        return std::nullopt;
    draw_button(*item);
    return 1;
}

std::optional<LRESULT> MainWindow::on_command_message(HWND window, WPARAM wparam, LPARAM) {
    on_command(window, LOWORD(wparam));
    return 0;
}

std::optional<LRESULT> MainWindow::on_button_colour(HWND, WPARAM, LPARAM lparam) {
    const bool clear_log = ::GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == IDC_CLEAR_LOG;
    // Windows does not free a brush returned here, so the members keep ownership.
    return reinterpret_cast<LRESULT>(clear_log ? window_brush.get() : panel_brush.get());
}

// Check boxes and read-only edit controls ask for their colours with this message too, not just
// static text.
std::optional<LRESULT> MainWindow::on_static_colour(HWND, WPARAM wparam, LPARAM) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(245, 247, 250));
    return reinterpret_cast<LRESULT>(panel_brush.get());
}

std::optional<LRESULT> MainWindow::on_mouse_move(HWND window, WPARAM, LPARAM lparam) {
    const bool hovered = ::PtInRect(&link_rect, point_of(lparam)) != FALSE;
    // Repaints only when the pointer enters or leaves the link, not on every move.
    if (hovered != link_hovered) {
        link_hovered = hovered;
        ::InvalidateRect(window, &HEADER_LINK_STRIP, FALSE);
    }
    return 0;
}

std::optional<LRESULT> MainWindow::on_left_button_up(HWND, WPARAM, LPARAM lparam) {
    if (!::PtInRect(&link_rect, point_of(lparam)))
        return std::nullopt;
    services.open_web_address(maker_url());
    return 0;
}

std::optional<LRESULT> MainWindow::on_worker_log(HWND, WPARAM, LPARAM lparam) {
    // Takes ownership of the posted string, so it is freed even if append_log throws; a null
    // lparam is skipped.
    if (const std::unique_ptr<std::wstring> line{reinterpret_cast<std::wstring *>(lparam)})
        append_log(*line);
    return 0;
}

std::optional<LRESULT> MainWindow::on_worker_status(HWND, WPARAM, LPARAM lparam) {
    // The text can be moved out because the update is destroyed when this statement ends.
    if (const std::unique_ptr<StatusUpdate> update{reinterpret_cast<StatusUpdate *>(lparam)})
        update_status(update->files, update->bytes, std::move(update->text));
    return 0;
}

std::optional<LRESULT> MainWindow::on_worker_busy(HWND, WPARAM wparam, LPARAM) {
    set_busy(wparam != 0);
    return 0;
}

std::optional<LRESULT> MainWindow::on_worker_progress(HWND, WPARAM wparam, LPARAM) {
    // The low 32 bits are read as a signed position: 50 stays 50, and 0xFFFFFFFF becomes -1.
    if (progress_hwnd)
        ::SendMessageW(progress_hwnd, PBM_SETPOS,
                       static_cast<WPARAM>(static_cast<std::int32_t>(wparam & 0xFFFFFFFFu)), 0);
    return 0;
}

} // namespace vek::gui

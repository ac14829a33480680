/*
 * Runs one fixed-size window whose messages reach the object through a static procedure and a
 * table of member handlers. The class must be registered before the window is created, because
 * creation looks it up by name. The object's pointer travels with the creation call into the
 * window's user data, and is cleared there when the window goes. The uninstall button calls the
 * three injected functions on the window's own thread, then destroys the window, which posts the
 * quit message for the thread's message loop.
 */
#include "uninstall_window.hpp"

#include "uninstall_look.hpp"

namespace vek::uninstall {

namespace {

constexpr DWORD WINDOW_STYLE = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; // fixed size
constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;

int message_box(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags) {
    return MessageBoxW(owner, text.c_str(), title.c_str(), flags);
}

} // namespace

// Filled by position, so the order must match the fields of UninstallActions.
UninstallActions system_actions() {
    return {run_uninstall, start_deferred_removal, message_box};
}

// Messages without a row here fall through to DefWindowProcW.
const UninstallWindow::MessageRoute UninstallWindow::ROUTES[] = {
    {WM_CREATE, &UninstallWindow::on_create},      {WM_PAINT, &UninstallWindow::on_paint},
    {WM_DRAWITEM, &UninstallWindow::on_draw_item}, {WM_COMMAND, &UninstallWindow::on_command},
    {WM_DESTROY, &UninstallWindow::on_destroy},
};

UninstallWindow::UninstallWindow(UninstallActions actions) : actions_(std::move(actions)) {}

// A window already closed has set hwnd_ to null, so it is not destroyed twice. One still open gets
// its last messages inside this call, while the members still exist.
UninstallWindow::~UninstallWindow() {
    if (hwnd_)
        DestroyWindow(hwnd_);
}

bool UninstallWindow::register_class(HINSTANCE instance) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = uninstall_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(101));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = WINDOW_CLASS;
    return RegisterClassExW(&window_class) != 0;
}

bool UninstallWindow::create(HINSTANCE instance) {
    instance_ = instance;
    // Centres on the primary screen: at 1920 by 1080, x is (1920 - 480) / 2 = 720 and y is (1080 -
    // 290) / 2 = 395.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - WINDOW_WIDTH) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - WINDOW_HEIGHT) / 2;
    // The procedure stores hwnd_ during this call, so on_create can already use it as the buttons'
    // parent.
    if (!CreateWindowExW(WS_EX_APPWINDOW, WINDOW_CLASS, WINDOW_TITLE, WINDOW_STYLE, x, y,
                         WINDOW_WIDTH, WINDOW_HEIGHT, nullptr, nullptr, instance, this))
        return false;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    return true;
}

LRESULT CALLBACK UninstallWindow::uninstall_window_proc(HWND hwnd, UINT message, WPARAM wparam,
                                                        LPARAM lparam) {
    // Messages that arrive before this one find no object and get the default handling.
    if (message == WM_NCCREATE) {
        auto *self = static_cast<UninstallWindow *>(
            reinterpret_cast<const CREATESTRUCTW *>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<UninstallWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The last message for the window: both links are cut here, so neither side keeps a stale
    // pointer.
    if (message == WM_NCDESTROY && self) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    if (self)
        for (const MessageRoute &route : ROUTES)
            if (route.message == message)
                return (self->*route.handler)(wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT UninstallWindow::on_create(WPARAM, LPARAM) {
    // A child window's id goes in the menu parameter and comes back in the low word of
    // WM_COMMAND's wparam.
    for (const ButtonLook &button : BUTTONS)
        CreateWindowExW(0, L"BUTTON", button.caption, BUTTON_STYLE, button.x, button.y,
                        button.width, button.height, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), instance_,
                        nullptr);
    return 0;
}

LRESULT UninstallWindow::on_paint(WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    const HDC dc = BeginPaint(hwnd_, &paint);
    RECT client;
    GetClientRect(hwnd_, &client);
    paint_client(dc, client.right - client.left, client.bottom - client.top);
    EndPaint(hwnd_, &paint);
    return 0;
}

LRESULT UninstallWindow::on_draw_item(WPARAM, LPARAM lparam) {
    draw_button(*reinterpret_cast<const DRAWITEMSTRUCT *>(lparam));
    return TRUE;
}

LRESULT UninstallWindow::on_command(WPARAM wparam, LPARAM) {
    switch (LOWORD(wparam)) {
    case IDC_UNINSTALL_CANCEL:
        DestroyWindow(hwnd_);
        break;
    case IDC_UNINSTALL:
        uninstall();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT UninstallWindow::on_destroy(WPARAM, LPARAM) {
    PostQuitMessage(0);
    return 0;
}

void UninstallWindow::uninstall() {
    const UninstallOutcome outcome = actions_.run_uninstall();
    const MessageBoxText box = outcome_message(outcome);
    actions_.show_message(hwnd_, box.text, box.title, box.flags);
    // The command is started only when the outcome asks for it, and only after the first box is
    // closed. A failed start adds a second box.
    if (outcome.folder.needs_deferred_command() &&
        actions_.start_deferred_removal(outcome) == DeferredStart::failed) {
        const MessageBoxText failure = deferred_start_failed_message(outcome);
        actions_.show_message(hwnd_, failure.text, failure.title, failure.flags);
    }
    // Ends the program at once: the deferred command waits for its file.
    DestroyWindow(hwnd_);
}

} // namespace vek::uninstall

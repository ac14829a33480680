// Construction, start-up, the binding of the window to its object, the
// message loop and the ordered release.
#include "main_window.hpp"

#include "resource_ids.hpp"
#include "web_address.hpp"

#include <commctrl.h>

#include <system_error>

namespace vek::gui {

std::wstring main_window_title() {
    return L"VEK Junk Varuvid Pro - Dọn Rác & Tối Ưu Hệ Thống (" + std::wstring(MAKER_HOST) + L")";
}

MainWindow::MainWindow(WindowServices window_services)
    : gdiplus_token(win::start_gdiplus()), window_brush(::CreateSolidBrush(RGB(11, 15, 25))),
      panel_brush(::CreateSolidBrush(RGB(19, 27, 46))), services(std::move(window_services)) {
    cleaner::EngineParts parts = services.make_engine();
    engine = std::move(parts.engine);
    pattern_module = std::move(parts.pattern);
}

MainWindow::~MainWindow() {
    // A quit message from elsewhere ends the loop with the window still up. It
    // goes first: it would otherwise take the worker's posts, and dispatch
    // them later, to a released object.
    if (hwnd && ::IsWindow(hwnd) &&
        ::GetWindowLongPtrW(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        ::DestroyWindow(hwnd);
    // A run still in progress finishes first: it is never cancelled here.
    if (worker.joinable()) {
        try {
            worker.join();
        } catch (const std::system_error &) {
        }
    }
    logo.reset();
    window_brush.reset();
    panel_brush.reset();
    for (win::unique_font *font :
         {&font_title, &font_normal, &font_caption, &font_log, &font_counter, &font_link_hover})
        font->reset();
    app_icon.reset();
    // Last of the GDI+ users above; the rest goes in reverse declaration order.
    gdiplus_token.reset();
}

bool MainWindow::init(HINSTANCE program_instance, int show_command) {
    instance = program_instance;
    INITCOMMONCONTROLSEX common_controls{
        sizeof common_controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&common_controls);
    load_logo();

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = main_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
    if (!window_class.hIcon)
        window_class.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = window_brush.get();
    window_class.lpszClassName = MAIN_WINDOW_CLASS;
    if (!::RegisterClassExW(&window_class))
        return false;

    // Signed division: on a screen smaller than the window it starts off-screen.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - MAIN_WINDOW_WIDTH) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - MAIN_WINDOW_HEIGHT) / 2;
    hwnd = ::CreateWindowExW(0, MAIN_WINDOW_CLASS, main_window_title().c_str(), MAIN_WINDOW_STYLE,
                             x, y, MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, nullptr, nullptr,
                             instance, this);
    if (!hwnd)
        return false;
    ::ShowWindow(hwnd, show_command);
    ::UpdateWindow(hwnd);

    append_log(L"[HỆ THỐNG] VEK Junk Varuvid Pro đã khởi tạo thành công.");
    if (services.is_running_as_admin())
        append_log(L"[QUYỀN HẠN] Ứng dụng đang chạy dưới quyền Administrator (Toàn quyền quét "
                   L"dọn).");
    else
        append_log(L"[CẢNH BÁO] Đang chạy không có quyền Admin. Một số thư mục hệ thống "
                   L"(Prefetch, WinTemp) sẽ được bỏ qua.");
    append_log(L"[HƯỚNG DẪN] Nhấn 'QUÉT RÁC' để xem trước dung lượng hoặc 'DỌN DẸP' để bắt đầu.");
    return true;
}

int MainWindow::run_message_loop() {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK MainWindow::main_window_proc(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
    MainWindow *self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow *>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self)
            self->hwnd = window;
    } else {
        self = reinterpret_cast<MainWindow *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (self)
        return self->handle_message(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace vek::gui

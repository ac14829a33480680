// show_details_dialog and the dialog's window: its class, its modal loop,
// its controls and columns, its painting and its commands.
#include "details_dialog.hpp"
#include "details_state.hpp"
#include "report.hpp"

#include "vek/format_size.hpp"
#include "vek/text.hpp"

#include <commctrl.h>

#include <array>

namespace vek::gui {

namespace {

inline constexpr wchar_t DIALOG_TITLE[] = L"Chi Tiết Tệp Quét & Báo Cáo Dọn Dẹp (VEK Varuvid Pro)";
inline constexpr std::wstring_view HEADING = L"DANH SÁCH CHI TIẾT TỆP RÁC & TRẠNG THÁI XỬ LÝ";
inline constexpr wchar_t FILTER_CUE[] = L"Lọc danh sách theo tên tệp hoặc đường dẫn...";

enum class ControlFont { normal, bold };

struct DialogControl {
    int id;
    const wchar_t *class_name;
    const wchar_t *text;
    int x, y, width, height;
    DWORD style;
    DWORD ex_style;
    ControlFont font;
    HWND *handle; // the module's handle of the control, where it keeps one
};

// In creation order, in client coordinates.
const std::array<DialogControl, 4> CONTROLS{{
    {IDC_DETAILS_FILTER, L"EDIT", L"", 20, 68, 380, 26, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE, ControlFont::normal, &details_filter_edit},
    {IDC_DETAILS_LIST, WC_LISTVIEWW, L"", 20, 105, 745, 370,
     WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0,
     ControlFont::normal, &details_list_view},
    {IDC_DETAILS_EXPORT, L"BUTTON", L"Xuất Báo Cáo (.txt)", 480, 488, 160, 32,
     WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, ControlFont::bold, nullptr},
    {IDC_DETAILS_CLOSE, L"BUTTON", L"Đóng", 655, 488, 110, 32,
     WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, ControlFont::normal, nullptr},
}};

struct ListColumn {
    const wchar_t *title;
    int width;
};

constexpr std::array<ListColumn, 4> COLUMNS{{
    {L"Trạng thái", 175},
    {L"Dung lượng", 95},
    {L"Danh mục", 140},
    {L"Đường dẫn tệp", 320},
}};

HFONT make_font(int height, int weight) {
    return ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                         L"Segoe UI");
}

void on_create(HWND dialog) {
    details_font_title.reset(make_font(18, FW_BOLD));
    details_font_bold.reset(make_font(14, FW_BOLD));
    details_font_normal.reset(make_font(14, FW_NORMAL));
    details_background_brush.reset(::CreateSolidBrush(RGB(11, 15, 25)));

    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    for (const DialogControl &control : CONTROLS) {
        HWND created = ::CreateWindowExW(
            control.ex_style, control.class_name, control.text, control.style, control.x, control.y,
            control.width, control.height, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (control.handle)
            *control.handle = created;
        HFONT font =
            control.font == ControlFont::bold ? details_font_bold.get() : details_font_normal.get();
        if (created)
            ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    // Only the edit control of common controls 6 shows it; without that in the
    // manifest the box shows nothing, and the text is set all the same.
    ::SendMessageW(details_filter_edit, EM_SETCUEBANNER, FALSE,
                   reinterpret_cast<LPARAM>(FILTER_CUE));

    ::SendMessageW(details_list_view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (std::size_t i = 0; i < COLUMNS.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = COLUMNS[i].width;
        column.pszText = const_cast<wchar_t *>(COLUMNS[i].title);
        column.iSubItem = static_cast<int>(i);
        ::SendMessageW(details_list_view, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    fill_details_list(L"");
}

void draw_text(HDC dc, HFONT font, COLORREF colour, int x, int y, std::wstring_view text) {
    const win::select_guard selected(dc, font);
    ::SetTextColor(dc, colour);
    ::TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
}

void on_paint(HWND dialog) {
    const win::paint_guard paint(dialog);
    RECT client{};
    ::GetClientRect(dialog, &client);
    ::FillRect(paint.get(), &client, details_background_brush.get());
    ::SetBkMode(paint.get(), TRANSPARENT);
    draw_text(paint.get(), details_font_title.get(), RGB(0, 210, 255), 20, 16, HEADING);
    draw_text(paint.get(), details_font_normal.get(), RGB(148, 163, 184), 20, 42,
              details_summary_text(details_items.size(), details_last_bytes, details_last_files,
                                   details_last_in_use, details_last_denied));
}

void on_command(HWND dialog, int id, int notification) {
    switch (id) {
    case IDC_DETAILS_FILTER:
        if (notification == EN_CHANGE) {
            wchar_t filter[DETAILS_FILTER_BUFFER] = {};
            ::GetWindowTextW(details_filter_edit, filter, DETAILS_FILTER_BUFFER);
            fill_details_list(filter);
        }
        break;
    case IDC_DETAILS_EXPORT:
        export_report(dialog);
        break;
    case IDC_DETAILS_CLOSE:
        ::DestroyWindow(dialog);
        break;
    default:
        break;
    }
}

void on_destroy() {
    details_font_title.reset();
    details_font_bold.reset();
    details_font_normal.reset();
    details_background_brush.reset();
}

// The dialog's own loop, for every window of the thread, so the disabled
// owner still paints. The dialog is looked for right after each dispatch:
// once it is gone the loop ends at once, with no further message taken and
// dropped. A WM_QUIT ends it too; it is then posted again, so that the
// program's own loop ends as well. Answers whether it ended on WM_QUIT.
bool run_dialog_loop(HWND dialog, WPARAM &quit_code) {
    MSG message{};
    while (::IsWindow(dialog)) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            quit_code = message.wParam;
            return true;
        }
        if (got == -1)
            return false;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return false;
}

// The open dialog, null when none. Its owner is disabled, yet the dialog's
// loop still dispatches a command posted to the owner: a second opening would
// take over the one set of fonts and handles and enable the owner on closing.
HWND open_dialog = nullptr;

} // namespace

POINT details_dialog_origin(const RECT &owner) {
    const int width = owner.right - owner.left;
    const int height = owner.bottom - owner.top;
    return POINT{owner.left + (width - DETAILS_DIALOG_WIDTH) / 2,
                 owner.top + (height - DETAILS_DIALOG_HEIGHT) / 2};
}

std::wstring details_summary_text(std::size_t item_count, std::uint64_t last_bytes,
                                  std::uint64_t last_files, std::uint64_t last_in_use,
                                  std::uint64_t last_denied) {
    return L"Tổng số tệp: " + std::to_wstring(item_count) + L" • Đã dọn: " +
           std::to_wstring(last_files) + L" (" + utils::from_utf8(utils::format_size(last_bytes)) +
           L")" + L" • Bỏ qua đang mở: " + std::to_wstring(last_in_use) + L" • Thiếu quyền: " +
           std::to_wstring(last_denied);
}

LRESULT CALLBACK details_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        on_create(window);
        return 0;
    case WM_PAINT:
        on_paint(window);
        return 0;
    case WM_COMMAND:
        on_command(window, LOWORD(wparam), HIWORD(wparam));
        break;
    case WM_DESTROY:
        on_destroy();
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

void show_details_dialog(HWND owner, const std::vector<utils::ScanItem> &items,
                         std::uint64_t last_bytes, std::uint64_t last_files,
                         std::uint64_t last_in_use, std::uint64_t last_denied) {
    if (open_dialog && ::IsWindow(open_dialog))
        return;
    if (&items != &details_items)
        details_items = items;
    details_last_bytes = last_bytes;
    details_last_files = last_files;
    details_last_in_use = last_in_use;
    details_last_denied = last_denied;

    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = details_dialog_proc;
    window_class.hInstance = instance;
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = DETAILS_DIALOG_CLASS;
    // A failure is not reported. A class of this name that is not the
    // dialog's (another module's) would give a window without controls, and
    // unregistering it on closing would take it from whoever registered it.
    if (!::RegisterClassExW(&window_class)) {
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof existing;
        if (::GetClassInfoExW(instance, DETAILS_DIALOG_CLASS, &existing) &&
            existing.lpfnWndProc != details_dialog_proc)
            return;
    }

    RECT owner_rect{};
    ::GetWindowRect(owner, &owner_rect);
    const POINT origin = details_dialog_origin(owner_rect);
    HWND dialog = ::CreateWindowExW(WS_EX_DLGMODALFRAME, DETAILS_DIALOG_CLASS, DIALOG_TITLE,
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU, origin.x, origin.y,
                                    DETAILS_DIALOG_WIDTH, DETAILS_DIALOG_HEIGHT, owner, nullptr,
                                    instance, nullptr);
    if (!dialog) {
        ::UnregisterClassW(DETAILS_DIALOG_CLASS, instance);
        return;
    }
    open_dialog = dialog;
    ::EnableWindow(owner, FALSE);
    ::ShowWindow(dialog, SW_SHOW);
    ::UpdateWindow(dialog);

    WPARAM quit_code = 0;
    const bool quit = run_dialog_loop(dialog, quit_code);
    open_dialog = nullptr;

    ::EnableWindow(owner, TRUE);
    if (::IsWindow(dialog))
        ::DestroyWindow(dialog); // left by a WM_QUIT; the class cannot go while it exists
    ::SetForegroundWindow(owner);
    ::UnregisterClassW(DETAILS_DIALOG_CLASS, instance);
    if (quit)
        ::PostQuitMessage(static_cast<int>(quit_code));
}

} // namespace vek::gui

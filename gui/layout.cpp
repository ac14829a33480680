// create_controls and switch_tab: fonts, icon, controls in their order, the
// button subclasses, the progress range and the log box.
#include "layout.hpp"

#include "app_icon.hpp"

#include <commctrl.h>

namespace vek::gui {

// Builds the main window's child controls from a table and shows or hides them by tab.
// create_controls makes the fonts first, then walks CONTROLS, asking control_class, control_style
// and control_ex_style how to create each entry and storing the handle in the MainWindow field the
// entry points to. switch_tab later works through those same fields, so it has nothing to show
// until create_controls has run.
const wchar_t *control_class(ControlKind kind) {
    switch (kind) {
    case ControlKind::progress_bar:
        return PROGRESS_CLASSW;
    case ControlKind::log_box:
        return L"EDIT";
    case ControlKind::owner_drawn:
    case ControlKind::check_box:
        break;
    }
    // Push buttons and check boxes share this class; only the BS_ style from control_style tells
    // them apart.
    return L"BUTTON";
}

DWORD control_ex_style(const ControlSpec &control) {
    return control.kind == ControlKind::log_box ? WS_EX_CLIENTEDGE : 0;
}

DWORD control_style(const ControlSpec &control) {
    // Tools controls are created hidden and stay so until switch_tab shows them; other groups are
    // visible from the start.
    const DWORD shown = control.group == ControlGroup::tools ? 0 : WS_VISIBLE;
    switch (control.kind) {
    case ControlKind::owner_drawn:
        return WS_CHILD | shown | BS_OWNERDRAW;
    case ControlKind::check_box:
        return WS_CHILD | shown | BS_AUTOCHECKBOX;
    case ControlKind::progress_bar:
        return WS_CHILD | shown | PBS_SMOOTH;
    case ControlKind::log_box:
        break;
    }
    return WS_CHILD | shown | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
}

// WM_SETFONT and WM_SETICON pass no ownership, so the font and icon members must outlive the
// controls and window using them.
void MainWindow::create_controls(HWND window) {
    for (const FontSpec &font : FONTS)
        (this->*font.field)
            .reset(::CreateFontW(font.height, 0, 0, 0, font.weight, FALSE, font.underline, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 CLEARTYPE_QUALITY, font.pitch_and_family, font.face));

    app_icon = make_app_icon();
    if (app_icon) {
        ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app_icon.get()));
        ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app_icon.get()));
    }

    for (const ControlSpec &control : CONTROLS) {
        HWND created = ::CreateWindowExW(
            control_ex_style(control), control_class(control.kind), control.caption,
            control_style(control), control.x, control.y, control.width, control.height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        // Stored even when creation failed: the field is then null, the setup below is skipped and
        // the loop goes on to the next control.
        this->*control.field = created;
        if (!created)
            continue;
        switch (control.kind) {
        case ControlKind::check_box:
            ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_normal.get()), TRUE);
            ::SendMessageW(created, BM_SETCHECK, control.ticked ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        // The handle doubles as the subclass id; removing the subclass takes the same procedure
        // and id.
        case ControlKind::owner_drawn:
            ::SetWindowSubclass(created, hover_button_proc, reinterpret_cast<UINT_PTR>(created), 0);
            break;
        case ControlKind::progress_bar:
            ::SendMessageW(created, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
            ::SendMessageW(created, PBM_SETPOS, 0, 0);
            break;
        case ControlKind::log_box:
            ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_log.get()), TRUE);
            // The edit control stops taking text at its default limit (some 30,000
            // characters); a program left running must keep its log going.
            ::SendMessageW(created, EM_SETLIMITTEXT, 0, 0);
            break;
        }
    }
}

// Asking for the current tab returns before any repaint. A value that is neither tab would hide
// both groups.
void MainWindow::switch_tab(int tab) {
    if (tab == current_tab)
        return;
    current_tab = tab;
    // Visibility only: set_busy's enabled states stay as they are.
    for (HWND MainWindow::*field : CLEANUP_GROUP)
        ::ShowWindow(this->*field, tab == TAB_CLEANUP ? SW_SHOW : SW_HIDE);
    for (HWND MainWindow::*field : TOOLS_GROUP)
        ::ShowWindow(this->*field, tab == TAB_TOOLS ? SW_SHOW : SW_HIDE);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

} // namespace vek::gui

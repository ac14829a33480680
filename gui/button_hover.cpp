// hover_button_proc: the subclass of every owner-drawn button. It keeps the
// "IsHovered" property and repaints the button only when that changes.
#include "button_drawing.hpp"
#include "main_window.hpp"

#include <commctrl.h>

namespace vek::gui {

LRESULT CALLBACK MainWindow::hover_button_proc(HWND button, UINT message, WPARAM wparam,
                                               LPARAM lparam, UINT_PTR subclass_id,
                                               DWORD_PTR /*reference_data*/) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the owner-draw covers the whole button
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return 1;
    case WM_MOUSEMOVE:
        if (!::GetPropW(button, HOVER_PROPERTY)) {
            ::SetPropW(button, HOVER_PROPERTY, reinterpret_cast<HANDLE>(1));
            // One leave notice per entry, not one per move.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
            ::TrackMouseEvent(&track);
            ::InvalidateRect(button, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        ::SetPropW(button, HOVER_PROPERTY, nullptr);
        ::InvalidateRect(button, nullptr, FALSE);
        break;
    case WM_NCDESTROY:
        ::RemovePropW(button, HOVER_PROPERTY);
        ::RemoveWindowSubclass(button, hover_button_proc, subclass_id);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(button, message, wparam, lparam);
}

} // namespace vek::gui

// How the uninstaller's window looks: its colours, fonts and two buttons.
#pragma once

#include <windows.h>

#include <array>

namespace vek::uninstall {

using Argb = DWORD; // 0xAARRGGBB, as GDI+ takes it

constexpr Argb CLIENT_BACKGROUND = 0xFF101216;
constexpr Argb HEADER_BAND = 0xFF161922;
constexpr Argb HEADER_RULE = 0xFF282D3C;
constexpr Argb TITLE_TEXT = 0xFFFF5A5F;
constexpr Argb SUBTITLE_TEXT = 0xFF96A0B4;
constexpr Argb BODY_TEXT = 0xFFE6EBF5;

constexpr int HEADER_HEIGHT = 70;

enum class FontRole { title, subtitle, body, uninstall_button, cancel_button };

struct FontLook {
    FontRole role;
    float points;
    bool bold;
};
constexpr std::array<FontLook, 5> FONTS{{
    {FontRole::title, 14.0f, true},
    {FontRole::subtitle, 9.0f, false},
    {FontRole::body, 10.5f, false},
    {FontRole::uninstall_button, 11.0f, true},
    {FontRole::cancel_button, 10.5f, false},
}};

constexpr int IDC_UNINSTALL = 1001;
constexpr int IDC_UNINSTALL_CANCEL = 1002;

struct ButtonLook {
    int id;
    const wchar_t *caption;
    int x, y, width, height;
    Argb fill, pressed, border, text;
    FontRole font;
};
constexpr std::array<ButtonLook, 2> BUTTONS{{
    {IDC_UNINSTALL, L"GỠ CÀI ĐẶT", 160, 200, 140, 42, 0xFFDC3545, 0xFFB42832, 0xFFF0505A,
     0xFFFFFFFF, FontRole::uninstall_button},
    {IDC_UNINSTALL_CANCEL, L"HỦY BỎ", 320, 200, 110, 42, 0xFF262A36, 0xFF323741, 0xFF3C4455,
     0xFFC8D2E1, FontRole::cancel_button},
}};

// The button drawn for a control id, or nullptr.
constexpr const ButtonLook *find_button(int id) {
    for (const ButtonLook &button : BUTTONS)
        if (button.id == id)
            return &button;
    return nullptr;
}

// Paints the whole client area of `width` × `height` on `dc`.
void paint_client(HDC dc, int width, int height);

// Draws an owner-drawn button of the window; other controls stay as they are.
void draw_button(const DRAWITEMSTRUCT &item);

} // namespace vek::uninstall

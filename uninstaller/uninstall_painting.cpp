#include "uninstall_fonts.hpp"
#include "uninstall_look.hpp"

namespace vek::uninstall {

namespace {

constexpr const wchar_t *TITLE = L"GỠ CÀI ĐẶT VEK CLEANER";
constexpr const wchar_t *SUBTITLE =
    L"Xác nhận xóa hoàn toàn ứng dụng và tất cả các lối tắt liên quan";
constexpr const wchar_t *BODY =
    L"Bạn có chắc chắn muốn gỡ cài đặt VEK Varuvid khỏi máy tính?\n\nQuá trình này sẽ xóa toàn "
    L"bộ các tệp thực thi (GUI & CLI), lối tắt trên Desktop, Start Menu và cấu hình liên quan.";

std::unique_ptr<Gdiplus::Font> make_font(FontRole role) {
    return uninstall::make_font(role, system_font_families()).font;
}

Gdiplus::Color color(Argb argb) {
    return Gdiplus::Color(argb);
}

} // namespace

void paint_client(HDC dc, int width, int height) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);

    const Gdiplus::SolidBrush background(color(CLIENT_BACKGROUND));
    graphics.FillRectangle(&background, 0, 0, width, height);
    const Gdiplus::SolidBrush band(color(HEADER_BAND));
    graphics.FillRectangle(&band, 0, 0, width, HEADER_HEIGHT);
    const Gdiplus::Pen rule(color(HEADER_RULE), 1.0f);
    graphics.DrawLine(&rule, 0, HEADER_HEIGHT, width, HEADER_HEIGHT);

    const auto title_font = make_font(FontRole::title);
    const Gdiplus::SolidBrush title_brush(color(TITLE_TEXT));
    graphics.DrawString(TITLE, -1, title_font.get(), Gdiplus::PointF(20.0f, 15.0f), &title_brush);

    const auto subtitle_font = make_font(FontRole::subtitle);
    const Gdiplus::SolidBrush subtitle_brush(color(SUBTITLE_TEXT));
    graphics.DrawString(SUBTITLE, -1, subtitle_font.get(), Gdiplus::PointF(20.0f, 42.0f),
                        &subtitle_brush);

    // Wrapped at word boundaries and clipped to the box.
    const auto body_font = make_font(FontRole::body);
    const Gdiplus::SolidBrush body_brush(color(BODY_TEXT));
    const Gdiplus::RectF body_box(25.0f, 95.0f, static_cast<Gdiplus::REAL>(width - 50), 80.0f);
    graphics.DrawString(BODY, -1, body_font.get(), body_box, nullptr, &body_brush);
}

void draw_button(const DRAWITEMSTRUCT &item) {
    const ButtonLook *button = find_button(static_cast<int>(item.CtlID));
    if (!button)
        return;
    const RECT &r = item.rcItem;
    const int x = r.left;
    const int y = r.top;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;

    Gdiplus::Graphics graphics(item.hDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::SolidBrush fill(color(pressed ? button->pressed : button->fill));
    graphics.FillRectangle(&fill, x, y, w, h);
    const Gdiplus::Pen border(color(button->border), 1.0f);
    graphics.DrawRectangle(&border, x, y, w - 1, h - 1);

    const auto font = make_font(button->font);
    const Gdiplus::SolidBrush text(color(button->text));
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                             static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(h));
    graphics.DrawString(button->caption, -1, font.get(), box, &centred, &text);
}

} // namespace vek::uninstall

// draw_button: one owner-drawn button in its family's look. Every GDI+ object
// is a local of the one drawing and goes with it.
#include "button_drawing.hpp"

#include "button_looks.hpp"
#include "main_window.hpp"

#include <array>
#include <string>

namespace vek::gui {

using namespace Gdiplus;

// Angles run clockwise from the positive x axis, so the corners come in the order top left, top
// right, bottom right, bottom left. GDI+ joins the end of one arc to the start of the next with a
// straight line, which makes the edges. The diameter must fit into the width and height, or the
// arcs overlap.
void add_round_rect_path(GraphicsPath &path, const RectF &rect, float radius) {
    const float d = 2.0f * radius;
    path.AddArc(rect.X, rect.Y, d, d, 180.0f, 90.0f);
    path.AddArc(rect.X + rect.Width - d, rect.Y, d, d, 270.0f, 90.0f);
    path.AddArc(rect.X + rect.Width - d, rect.Y + rect.Height - d, d, d, 0.0f, 90.0f);
    path.AddArc(rect.X, rect.Y + rect.Height - d, d, d, 90.0f, 90.0f);
    // Adds the left edge, from the last arc back to the first.
    path.CloseFigure();
}

namespace {

void draw_mode_icon(Graphics &graphics, const ModeIcon &icon, const RectF &shape) {
    // Fixed room for eight corners; a longer outline is cut to its first eight. The count is
    // passed on, so unused entries are not drawn.
    std::array<PointF, 8> points{};
    const std::size_t count = std::min(icon.points.size(), points.size());
    for (std::size_t i = 0; i < count; ++i)
        points[i] = PointF(shape.X + icon.points[i].x, shape.Y + icon.points[i].y);
    SolidBrush fill(Color(icon.fill));
    graphics.FillPolygon(&fill, points.data(), static_cast<INT>(count), FillModeAlternate);
    Pen outline(Color(icon.outline), icon.outline_width);
    graphics.DrawPolygon(&outline, points.data(), static_cast<INT>(count));
}

// A fixed label wins; without one the button shows its own window text.
std::wstring label_text(const ButtonLook &look, HWND button) {
    if (!look.fixed_label.empty())
        return std::wstring(look.fixed_label);
    // Room for the terminator as well. Longer window text is cut to fit, and the zeroed buffer
    // reads as an empty label if the call yields nothing.
    wchar_t text[MAX_LABEL_CHARACTERS + 1] = {};
    ::GetWindowTextW(button, text, static_cast<int>(std::size(text)));
    return text;
}

} // namespace

void MainWindow::draw_button(const DRAWITEMSTRUCT &item) {
    ButtonState state;
    state.pressed = (item.itemState & ODS_SELECTED) != 0;
    state.disabled = (item.itemState & ODS_DISABLED) != 0;
    // Hover comes from the property that hover_button_proc sets, not from itemState.
    state.hovered = ::GetPropW(item.hwndItem, HOVER_PROPERTY) != nullptr;
    state.busy = busy.load();
    state.current_tab = current_tab;
    state.advanced_mode = advanced_mode != 0;
    const ButtonLook look = button_look(static_cast<int>(item.CtlID), state);

    Graphics graphics(item.hDC);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    // Paints the whole rectangle first, since hover_button_proc suppresses the background erase
    // and the rounded fill leaves the corners open.
    graphics.Clear(Color(look.corner));

    const RECT &item_rect = item.rcItem;
    // The outline straddles the shape's edge, so the shape is drawn in by half a pixel on each
    // side: a button 100 wide at left 0 runs from 0.5 to 99.5.
    const RectF shape(static_cast<REAL>(item_rect.left) + 0.5f,
                      static_cast<REAL>(item_rect.top) + 0.5f,
                      static_cast<REAL>(item_rect.right - item_rect.left - 1),
                      static_cast<REAL>(item_rect.bottom - item_rect.top - 1));
    GraphicsPath path;
    add_round_rect_path(path, shape, look.radius);
    LinearGradientBrush fill(shape, Color(look.top), Color(look.bottom),
                             LinearGradientModeVertical);
    fill.SetWrapMode(WrapModeTile);
    graphics.FillPath(&fill, &path);

    if (look.accent_bar) {
        SolidBrush accent(Color(0xFF00E1FF));
        graphics.FillRectangle(&accent, RectF(shape.X + 18, shape.Y, shape.Width - 36, 3));
    }
    if (look.gloss) {
        // The upper half only, two pixels in from the edge; white fades from alpha 60 to 0 on the
        // way down.
        const RectF gloss_rect(shape.X + 2, shape.Y + 2, shape.Width - 4, shape.Height / 2 - 2);
        LinearGradientBrush gloss(gloss_rect, Color(0x3CFFFFFF), Color(0x00FFFFFF),
                                  LinearGradientModeVertical);
        gloss.SetWrapMode(WrapModeTile);
        graphics.FillRectangle(&gloss, gloss_rect);
    }
    // Drawn after fill, accent and gloss so that none of them covers the edge.
    Pen outline(Color(look.pen), look.pen_width);
    graphics.DrawPath(&outline, &path);
    if (look.has_icon)
        draw_mode_icon(graphics, look.icon, shape);
    if (look.magnifier) {
        Pen lens(Color(look.label_colour), 1.8f);
        graphics.DrawEllipse(&lens, shape.X + 28, shape.Y + 8.5f, 9.0f, 9.0f);
        graphics.DrawLine(&lens, shape.X + 35, shape.Y + 15.5f, shape.X + 40, shape.Y + 20.5f);
    }
    if (look.stop_square) {
        SolidBrush square(Color(0xFFFFFFFF));
        graphics.FillRectangle(&square, RectF(shape.X + 26, shape.Y + 14.5f, 11, 11));
    }

    const std::wstring text = label_text(look, item.hwndItem);
    FontFamily family(L"Segoe UI");
    Font font(&family, look.font_size, look.bold ? FontStyleBold : FontStyleRegular, UnitPixel);
    StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    // The box loses on its left what it is moved by, so centred text shifts by half the inset: an
    // inset of 12 moves it 6 pixels right, away from the mark.
    const RectF label(shape.X + look.label_inset, shape.Y, shape.Width - look.label_inset,
                      shape.Height);
    // Same box one pixel right and down, drawn first so the label lies over it.
    if (look.text_shadow) {
        SolidBrush shadow(Color(0x8C000000));
        graphics.DrawString(text.c_str(), -1, &font,
                            RectF(label.X + 1, label.Y + 1, label.Width, label.Height), &format,
                            &shadow);
    }
    SolidBrush label_brush(Color(look.label_colour));
    graphics.DrawString(text.c_str(), -1, &font, label, &format, &label_brush);
}

} // namespace vek::gui

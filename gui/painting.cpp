// on_paint: the client area behind the controls, drawn off-screen and copied
// in one transfer, so a repaint of the counters does not flicker.
#include "main_window.hpp"

#include "web_address.hpp"

#include "vek/format_size.hpp"

#include <array>
#include <string>
#include <string_view>

namespace vek::gui {

namespace {

inline constexpr std::wstring_view SUBTITLE = L"Giải pháp quét dọn bộ nhớ đệm và tệp rác tối ưu • ";

enum class TabFont { caption, counter, normal };
enum class TabValue { fixed, file_count, byte_count, status_line };

struct TabText {
    int tab;
    TabFont font;
    COLORREF colour;
    int x, y;
    TabValue value;
    std::wstring_view text; // the fixed text
};

// Drawn in this order; the tools rows for any tab other than the cleanup tab.
constexpr std::array<TabText, 9> TAB_TEXTS{{
    {TAB_CLEANUP, TabFont::caption, RGB(148, 163, 184), 490, 248, TabValue::fixed,
     L"TỆP PHÁT HIỆN / ĐÃ DỌN:"},
    {TAB_CLEANUP, TabFont::caption, RGB(148, 163, 184), 700, 248, TabValue::fixed, L"DUNG LƯỢNG:"},
    {TAB_CLEANUP, TabFont::counter, RGB(251, 191, 36), 490, 268, TabValue::file_count, {}},
    {TAB_CLEANUP, TabFont::counter, RGB(52, 211, 153), 700, 268, TabValue::byte_count, {}},
    {TAB_CLEANUP, TabFont::normal, RGB(0, 210, 255), 490, 302, TabValue::status_line, {}},
    {TAB_TOOLS, TabFont::caption, RGB(0, 210, 255), 32, 160, TabValue::fixed,
     L"MẠNG & ĐỔI DNS 1-CLICK"},
    {TAB_TOOLS, TabFont::caption, RGB(0, 210, 255), 490, 160, TabValue::fixed,
     L"TỐI ƯU HIỆU NĂNG & SỬA LỖI WINDOWS"},
    {TAB_TOOLS, TabFont::normal, RGB(148, 163, 184), 215, 162, TabValue::fixed,
     L"(Tăng tốc, vượt chặn, chặn QC)"},
    {TAB_TOOLS, TabFont::normal, RGB(148, 163, 184), 770, 162, TabValue::fixed,
     L"(Hiệu năng cao & Bảo trì)"},
}};

// The length goes with the pointer, so the view needs no terminating null. The background mode is
// the caller's: on_paint sets TRANSPARENT before its first call, or each text would stand in a
// filled box.
void draw_text(HDC dc, HFONT font, COLORREF colour, int x, int y, std::wstring_view text) {
    const win::select_guard selected(dc, font);
    ::SetTextColor(dc, colour);
    ::TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// Needs the font the text is drawn with, or whatever is placed after the text lands wrong. If the
// call fails, the size keeps its zeros.
SIZE measure(HDC dc, HFONT font, std::wstring_view text) {
    const win::select_guard selected(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

HFONT font_of(const MainWindow &window, TabFont font) {
    switch (font) {
    case TabFont::caption:
        return window.font_caption.get();
    case TabFont::counter:
        return window.font_counter.get();
    case TabFont::normal:
        break;
    }
    return window.font_normal.get();
}

// Built afresh for each row, as the counters may have changed since the last paint. The result is
// a temporary that lives until the draw_text call taking its view has returned, so the view must
// not be kept.
std::wstring text_of(const MainWindow &window, const TabText &row) {
    switch (row.value) {
    case TabValue::file_count:
        return std::to_wstring(window.status_files) + L" tệp";
    case TabValue::byte_count: {
        const std::string size = utils::format_size(window.status_bytes);
        return std::wstring(size.begin(), size.end()); // plain ASCII
    }
    case TabValue::status_line:
        return L"Trạng thái: " + window.status_text;
    case TabValue::fixed:
        break;
    }
    return std::wstring(row.text);
}

} // namespace

void MainWindow::on_paint(HWND window) {
    const win::paint_guard paint(window);
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;

    const win::unique_memory_dc buffer(::CreateCompatibleDC(paint.get()));
    // Made from the paint DC, not from the buffer: a new memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would lose the colours.
    const win::unique_bitmap bitmap(::CreateCompatibleBitmap(paint.get(), width, height));
    HDC dc = buffer.get();
    {
        // This scope ends before the bitmap is destroyed, since GDI cannot delete a bitmap that a
        // DC still holds. The BitBlt stays inside it, because it copies from whatever bitmap is
        // selected.
        const win::select_guard selected_bitmap(dc, bitmap.get());
        ::FillRect(dc, &client, window_brush.get());
        {
            const win::unique_brush panel(::CreateSolidBrush(RGB(19, 27, 46)));
            const win::unique_pen edge(::CreatePen(PS_SOLID, 1, RGB(30, 45, 74)));
            // The two guards are declared after the brush and the pen, so they are destroyed first
            // and the DC lets go of both objects before their deletion.
            const win::select_guard selected_brush(dc, panel.get());
            const win::select_guard selected_pen(dc, edge.get());
            ::RoundRect(dc, 18, 15, width - 18, 95, 12, 12);

            // Without a logo the header keeps its layout: the title's x is fixed at 148, right of
            // the image's edge at 30 + 105 = 135. The Graphics object ends with this block, before
            // GDI draws on the same DC again.
            if (logo) {
                Gdiplus::Graphics graphics(dc);
                graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
                graphics.DrawImage(logo.get(), 30, 20, 105, 68);
            }

            ::SetBkMode(dc, TRANSPARENT);
            draw_text(dc, font_title.get(), RGB(0, 210, 255), 148, 25, L"VEK JUNK CLEANER PRO");
            const SIZE subtitle = measure(dc, font_normal.get(), SUBTITLE);
            draw_text(dc, font_normal.get(), RGB(148, 163, 184), 148, 57, SUBTITLE);

            const int link_x = 148 + subtitle.cx;
            HFONT link_font = link_hovered ? font_link_hover.get() : font_normal.get();
            const SIZE link = measure(dc, link_font, MAKER_HOST);
            draw_text(dc, link_font, link_hovered ? RGB(80, 225, 255) : RGB(0, 210, 255), link_x,
                      57, MAKER_HOST);
            // Stored at each paint, so the link's area follows the font just used, hovered or not.
            // The bottom adds 4 pixels: a text 16 high gives 57 to 77, a rectangle 20 high.
            link_rect = RECT{link_x, 57, link_x + link.cx, 61 + link.cy};

            ::RoundRect(dc, 18, 148, 465, 380, 12, 12);
            ::RoundRect(dc, 475, 148, width - 18, 380, 12, 12);

            const int shown_tab = current_tab == TAB_CLEANUP ? TAB_CLEANUP : TAB_TOOLS;
            for (const TabText &row : TAB_TEXTS)
                if (row.tab == shown_tab)
                    draw_text(dc, font_of(*this, row.font), row.colour, row.x, row.y,
                              text_of(*this, row));

            draw_text(dc, font_caption.get(), RGB(245, 247, 250), 22, 415,
                      L"NHẬT KÝ HOẠT ĐỘNG (REAL-TIME LOGS)");
        }
        ::BitBlt(paint.get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    }
}

} // namespace vek::gui

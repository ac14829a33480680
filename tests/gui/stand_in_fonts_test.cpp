// The stand-ins that the test prefix maps to Segoe UI and Consolas
// (tests/support/fonts.reg) keep both marks of the Vietnamese capitals at every
// size the window draws text in: each capital is drawn alone, and again with
// one of its two marks left out, and the two drawings must differ. Under Wine,
// Liberation Sans and Mono, the earlier stand-ins, lose a mark at these sizes
// (THỐNG drawn as THÔNG), and fail here.
#include "button_looks.hpp"
#include "layout.hpp"
#include "window_pixels.hpp"

#include "vek/unique_gui.hpp"

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vek::test {
namespace {

struct TextSize {
    std::wstring face;
    float size; // GDI: the cell height of CreateFontW; GDI+: pixels
    bool bold;
    bool gdi_plus;
    BYTE pitch_and_family = DEFAULT_PITCH;
    bool operator<(const TextSize &other) const {
        return std::tie(gdi_plus, face, size, bold) <
               std::tie(other.gdi_plus, other.face, other.size, other.bold);
    }
};

std::string text_of(const TextSize &text) {
    std::ostringstream out;
    out << (text.gdi_plus ? "GDI+ " : "GDI ") << std::string(text.face.begin(), text.face.end())
        << " " << text.size << (text.bold ? " bold" : "");
    return out.str();
}

// The window's fonts, the details dialog's (its three are set in
// details_dialog.cpp) and the label font of every owner-drawn button in every
// state.
std::set<TextSize> window_text_sizes() {
    std::set<TextSize> sizes;
    for (const gui::FontSpec &font : gui::FONTS)
        sizes.insert({font.face, static_cast<float>(font.height), font.weight >= FW_BOLD, false,
                      static_cast<BYTE>(font.pitch_and_family)});
    for (const auto &[height, bold] : {std::pair{18, true}, {14, true}, {14, false}})
        sizes.insert({L"Segoe UI", static_cast<float>(height), bold, false});
    for (const gui::ControlSpec &control : gui::CONTROLS) {
        if (control.kind != gui::ControlKind::owner_drawn)
            continue;
        for (int bits = 0; bits < 64; ++bits) {
            const gui::ButtonState state{(bits & 1) != 0,          (bits & 2) != 0,
                                         (bits & 4) != 0,          (bits & 8) != 0,
                                         (bits & 16) != 0 ? 1 : 0, (bits & 32) != 0};
            const gui::ButtonLook look = gui::button_look(control.id, state);
            sizes.insert({L"Segoe UI", look.font_size, look.bold, true});
        }
    }
    return sizes;
}

// A capital with two marks and the same letter with one of them left out.
constexpr std::pair<wchar_t, wchar_t> MARK_PAIRS[] = {
    {L'Ố', L'Ô'}, {L'Ố', L'Ó'}, {L'Ử', L'Ư'}, {L'Ử', L'Ủ'}, {L'Ừ', L'Ư'},
    {L'Ừ', L'Ù'}, {L'Ệ', L'Ê'}, {L'Ệ', L'Ẹ'}, {L'Ẫ', L'Â'}, {L'Ẫ', L'Ã'},
};

constexpr int CELL = 40;

Pixels draw_letter(const TextSize &text, wchar_t letter) {
    return draw_pixels(CELL, CELL, [&](HDC dc) {
        const RECT all{0, 0, CELL, CELL};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        if (text.gdi_plus) {
            Gdiplus::Graphics graphics(dc);
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
            const Gdiplus::FontFamily family(text.face.c_str());
            const Gdiplus::Font font(&family, text.size,
                                     text.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                                     Gdiplus::UnitPixel);
            const Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
            graphics.DrawString(&letter, 1, &font, Gdiplus::PointF(8, 8), &black);
            return;
        }
        const win::unique_font font(::CreateFontW(
            static_cast<int>(text.size), 0, 0, 0, text.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
            text.pitch_and_family, text.face.c_str()));
        const win::select_guard selected(dc, font.get());
        ::SetBkMode(dc, TRANSPARENT);
        ::TextOutW(dc, 8, 8, &letter, 1);
    });
}

// A mark at these sizes may be a single pixel, grey from anti-aliasing.
int pixels_apart(const Pixels &a, const Pixels &b) {
    constexpr int GREY_STEP = 32;
    int apart = 0;
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        if (std::abs(static_cast<int>(a.rgb[i] & 0xFF) - static_cast<int>(b.rgb[i] & 0xFF)) >=
            GREY_STEP)
            ++apart;
    return apart;
}

TEST(StandInFonts, EveryCapitalKeepsBothMarksAtEachSizeTheWindowDrawsTextIn) {
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    ASSERT_TRUE(gdiplus);
    const std::set<TextSize> sizes = window_text_sizes();
    ASSERT_GE(sizes.size(), 8u);
    for (const TextSize &text : sizes) {
        SCOPED_TRACE(text_of(text));
        for (const auto &[both, one] : MARK_PAIRS) {
            const Pixels with_both = draw_letter(text, both);
            const Pixels with_one = draw_letter(text, one);
            ASSERT_EQ(with_both.rgb.size(), static_cast<std::size_t>(CELL * CELL));
            EXPECT_GT(pixels_apart(with_both, with_one), 0)
                << "U+" << std::hex << static_cast<unsigned>(both) << " is drawn as U+"
                << static_cast<unsigned>(one);
        }
    }
}

} // namespace
} // namespace vek::test

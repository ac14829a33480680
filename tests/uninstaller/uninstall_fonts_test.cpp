// The window's fonts when the system lacks some of the families it tries:
// each role still gets a font that draws its caption.
#include "gdiplus_session.hpp"
#include "uninstall_fonts.hpp"
#include "window_pixels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vek::test {
namespace {

using uninstall::FontRole;
using uninstall::FontSource;

// This machine's families with some taken away. Wine has no generic
// sans-serif family, so the one offered here is the interface font's.
class SomeFamilies : public uninstall::FontFamilies {
public:
    SomeFamilies(bool segoe, bool generic, std::wstring gui_face)
        : segoe_(segoe), generic_(generic), gui_face_(std::move(gui_face)) {}

    // A null result means that the system lacks the family. Only Segoe UI can be withheld here;
    // other names get the real lookup, so an unknown interface face turns out missing by itself.
    std::unique_ptr<Gdiplus::FontFamily> named(const wchar_t *name) const override {
        if (!segoe_ && std::wstring(name) == L"Segoe UI")
            return nullptr;
        return FontFamilies::named(name);
    }
    // The qualified call goes past the override above, so this still finds a family when the
    // interface font is Segoe UI and that name is withheld.
    std::unique_ptr<Gdiplus::FontFamily> generic_sans_serif() const override {
        return generic_ ? FontFamilies::named(system_gui_face().c_str()) : nullptr;
    }
    std::wstring gui_font_face() const override { return gui_face_; }

    static std::wstring system_gui_face() {
        return uninstall::system_font_families().gui_font_face();
    }

private:
    bool segoe_, generic_;
    std::wstring gui_face_;
};

struct FontCase {
    const char *name;
    bool segoe, generic;
    std::wstring gui_face; // "system": this machine's
    FontSource source;
};

void PrintTo(const FontCase &c, std::ostream *out) {
    *out << c.name;
}

class WindowFontChoice : public ::testing::TestWithParam<FontCase> {
protected:
    // GDI+ must be running before the first font is made and until the last one is destroyed. The
    // session spans the suite, and each case's font is a local of its test, so it goes first.
    static void SetUpTestSuite() { gdiplus_ = std::make_unique<uninstall::GdiplusSession>(); }
    static void TearDownTestSuite() { gdiplus_.reset(); }
    static std::unique_ptr<uninstall::GdiplusSession> gdiplus_;
};
std::unique_ptr<uninstall::GdiplusSession> WindowFontChoice::gdiplus_;

// How many pixels of the caption's colour a font paints for the title.
int caption_pixels(Gdiplus::Font &font) {
    const Pixels pixels = draw_pixels(400, 40, [&](HDC dc) {
        Gdiplus::Graphics graphics(dc);
        graphics.Clear(Gdiplus::Color(0xFF101216));
        const Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFF5A5F));
        graphics.DrawString(L"GỠ CÀI ĐẶT VEK CLEANER", -1, &font, Gdiplus::PointF(0, 0), &brush);
    });
    // Only pixels of exactly the brush colour count, compared without its alpha byte. Smoothed
    // edges blend into the background and are left out, so the number is lower than the area the
    // letters cover.
    return static_cast<int>(std::count(pixels.rgb.begin(), pixels.rgb.end(), 0xFF5A5Fu));
}

TEST_P(WindowFontChoice, TakesTheFirstFamilyTheSystemHasAndDrawsWithIt) {
    const FontCase &c = GetParam();
    const std::wstring system_face = SomeFamilies::system_gui_face();
    ASSERT_FALSE(system_face.empty());
    const SomeFamilies families(c.segoe, c.generic,
                                c.gui_face == L"system" ? system_face : c.gui_face);

    uninstall::WindowFont chosen = uninstall::make_font(FontRole::title, families);

    EXPECT_EQ(chosen.source, c.source);
    ASSERT_NE(chosen.font, nullptr);
    ASSERT_TRUE(chosen.font->IsAvailable());
    // The source alone would not show which family was really taken, so here the name is read back
    // from the font and compared with the machine's interface face.
    if (c.source == FontSource::gui_font_family) {
        Gdiplus::FontFamily family;
        ASSERT_EQ(chosen.font->GetFamily(&family), Gdiplus::Ok);
        wchar_t name[LF_FACESIZE] = {};
        family.GetFamilyName(name);
        EXPECT_EQ(std::wstring(name), system_face);
    }
    // The stock font comes with a size of its own, so only the others are held to 14 points. Bold
    // is asked of all of them.
    if (c.source != FontSource::stock_font) {
        EXPECT_FLOAT_EQ(chosen.font->GetSize(), 14.0f);
        EXPECT_EQ(chosen.font->GetUnit(), Gdiplus::UnitPoint);
    }
    EXPECT_TRUE(chosen.font->GetStyle() & Gdiplus::FontStyleBold);
    EXPECT_GT(caption_pixels(*chosen.font), 40);
}

// The rows take one source away after another: Segoe UI, then the generic family, then the
// interface face, first through a name GDI+ does not know and then through an empty one. Both of
// these end at the stock font.
INSTANTIATE_TEST_SUITE_P(
    Families, WindowFontChoice,
    ::testing::Values(FontCase{"SegoeUi", true, true, L"system", FontSource::segoe_ui},
                      FontCase{"Generic", false, true, L"system", FontSource::generic_sans_serif},
                      FontCase{"InterfaceFontFamily", false, false, L"system",
                               FontSource::gui_font_family},
                      FontCase{"InterfaceFaceUnknownToGdiplus", false, false,
                               L"No Such Font Family", FontSource::stock_font},
                      FontCase{"NoFamilyAtAll", false, false, L"", FontSource::stock_font}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vek::test

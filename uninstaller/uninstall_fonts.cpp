#include "uninstall_fonts.hpp"

#include "win_handles.hpp"

#include <algorithm>
#include <cmath>

namespace vek::uninstall {

namespace {

std::unique_ptr<Gdiplus::FontFamily> available(std::unique_ptr<Gdiplus::FontFamily> family) {
    return family && family->IsAvailable() ? std::move(family) : nullptr;
}

const FontLook &look_of(FontRole role) {
    return *std::find_if(FONTS.begin(), FONTS.end(),
                         [role](const FontLook &font) { return font.role == role; });
}

// The stock interface font at the role's size and weight, as GDI has it.
std::unique_ptr<Gdiplus::Font> stock_font(const FontLook &look) {
    const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const unique_screen_dc screen(GetDC(nullptr));
    LOGFONTW logfont{};
    GetObjectW(stock, sizeof logfont, &logfont);
    const auto dpi = static_cast<float>(GetDeviceCaps(screen.get(), LOGPIXELSY));
    logfont.lfHeight = -static_cast<LONG>(std::lround(look.points * dpi / 72.0f));
    logfont.lfWidth = 0;
    logfont.lfWeight = look.bold ? FW_BOLD : FW_NORMAL;
    auto font = std::make_unique<Gdiplus::Font>(screen.get(), &logfont);
    if (!font->IsAvailable())
        font = std::make_unique<Gdiplus::Font>(screen.get(), stock);
    return font;
}

} // namespace

std::unique_ptr<Gdiplus::FontFamily> FontFamilies::named(const wchar_t *name) const {
    return available(std::make_unique<Gdiplus::FontFamily>(name));
}

std::unique_ptr<Gdiplus::FontFamily> FontFamilies::generic_sans_serif() const {
    // Null from mingw-w64's headers, a family that is not available from the SDK's.
    const Gdiplus::FontFamily *generic = Gdiplus::FontFamily::GenericSansSerif();
    if (!generic || !generic->IsAvailable())
        return nullptr;
    return available(std::unique_ptr<Gdiplus::FontFamily>(generic->Clone()));
}

std::wstring FontFamilies::gui_font_face() const {
    const unique_memory_dc dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return {};
    const select_guard selected(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc.get(), LF_FACESIZE, face);
    return length > 0 ? std::wstring(face) : std::wstring();
}

const FontFamilies &system_font_families() {
    static const FontFamilies families;
    return families;
}

WindowFont make_font(FontRole role, const FontFamilies &families) {
    const FontLook &look = look_of(role);
    const int style = look.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    std::unique_ptr<Gdiplus::FontFamily> family = families.named(L"Segoe UI");
    FontSource source = FontSource::segoe_ui;
    if (!family) {
        family = families.generic_sans_serif();
        source = FontSource::generic_sans_serif;
    }
    if (!family) {
        if (const std::wstring face = families.gui_font_face(); !face.empty())
            family = families.named(face.c_str());
        source = FontSource::gui_font_family;
    }
    if (family) {
        auto font =
            std::make_unique<Gdiplus::Font>(family.get(), look.points, style, Gdiplus::UnitPoint);
        if (font->IsAvailable())
            return {std::move(font), source};
    }
    return {stock_font(look), FontSource::stock_font};
}

} // namespace vek::uninstall

// The window's fonts: "Segoe UI" where the system has it, else GDI+'s generic
// sans-serif family, else the family GDI draws its own interface font with,
// else that stock font itself, so that every caption has a font.
#pragma once

#include "uninstall_look.hpp"

#include <windows.h>

#include <memory>
#include <string>

// WIN32_LEAN_AND_MEAN leaves out what GDI+ needs of COM.
#include <objidl.h>
#include <gdiplus.h>

namespace vek::uninstall {

// Where the font families come from; the tests take some of them away.
class FontFamilies {
public:
    virtual ~FontFamilies() = default;
    // The installed family of that name, or null.
    [[nodiscard]] virtual std::unique_ptr<Gdiplus::FontFamily> named(const wchar_t *name) const;
    // GDI+'s generic sans-serif family, or null (Wine has none without a
    // font standing in for "Microsoft Sans Serif").
    [[nodiscard]] virtual std::unique_ptr<Gdiplus::FontFamily> generic_sans_serif() const;
    // The face GDI really draws DEFAULT_GUI_FONT with, or empty.
    [[nodiscard]] virtual std::wstring gui_font_face() const;
};

// This machine's.
[[nodiscard]] const FontFamilies &system_font_families();

enum class FontSource { segoe_ui, generic_sans_serif, gui_font_family, stock_font };

struct WindowFont {
    std::unique_ptr<Gdiplus::Font> font;
    FontSource source = FontSource::stock_font;
};

[[nodiscard]] WindowFont make_font(FontRole role, const FontFamilies &families);

} // namespace vek::uninstall

// The application icon, drawn in memory: a dark disc with a cyan ring, "VEK"
// across its top, a magnifying glass over a dark square.
#pragma once

#include "vek/unique_gui.hpp"

#include <memory>

namespace vek::gui {

inline constexpr int APP_ICON_SIZE = 128;

// The 128 x 128 ARGB bitmap; null when GDI+ cannot make it.
std::unique_ptr<Gdiplus::Bitmap> draw_app_icon();

// The icon made from that bitmap; empty when none can be made.
win::unique_icon make_app_icon();

} // namespace vek::gui

// The rounded shape every owner-drawn button is filled and outlined with.
#pragma once

#include "vek/gdiplus.hpp"

namespace vek::gui {

inline constexpr wchar_t HOVER_PROPERTY[] = L"IsHovered";

// Appends a closed figure: four quarter arcs of `radius`, joined by the edges.
void add_round_rect_path(Gdiplus::GraphicsPath &path, const Gdiplus::RectF &rect, float radius);

} // namespace vek::gui

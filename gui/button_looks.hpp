// How an owner-drawn button looks in a given state: its family's colour rows,
// tried top to bottom, its label font and text, and its marks. Pure, so the
// choice is tested apart from the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vek::gui {

using Argb = std::uint32_t;

inline constexpr Argb WINDOW_ARGB = 0xFF0B0F19;
inline constexpr Argb PANEL_ARGB = 0xFF131B2E;

struct ButtonState {
    bool pressed = false;  // ODS_SELECTED
    bool disabled = false; // ODS_DISABLED
    bool hovered = false;  // the "IsHovered" property
    bool busy = false;     // a run is in progress
    int current_tab = 0;
    bool advanced_mode = false;
};

struct PointF2 {
    float x, y;
};

// The mode buttons' icon: a polygon relative to the shape's top left.
struct ModeIcon {
    std::span<const PointF2> points;
    Argb fill;
    Argb outline;
    float outline_width;
};

struct ButtonLook {
    float radius = 8.0f;
    Argb corner = PANEL_ARGB; // what lies behind the rounded corners
    Argb top = 0, bottom = 0; // the fill gradient
    Argb pen = 0;
    float pen_width = 1.0f;
    Argb label_colour = 0;
    float font_size = 12.0f; // pixels, "Segoe UI"
    bool bold = false;
    std::wstring_view fixed_label; // empty: the window text
    float label_inset = 0.0f;      // the label box starts this far right, as much narrower
    bool accent_bar = false;       // selected tab
    bool gloss = false;            // primary button, not disabled
    bool text_shadow = false;      // primary button, not disabled
    bool magnifier = false;        // details
    bool stop_square = false;      // scan while busy
    bool has_icon = false;         // mode buttons
    ModeIcon icon{};
};

inline constexpr std::wstring_view STOP_LABEL = L"DỪNG LẠI (STOP)";
inline constexpr std::size_t MAX_LABEL_CHARACTERS = 127;

ButtonLook button_look(int id, const ButtonState &state);

} // namespace vek::gui

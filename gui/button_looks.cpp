/*
 * Works out a button's colours, font, text and marks from its identifier and a snapshot of its
 * state, with no window calls. button_look sends the identifier to the tab, mode or tool family,
 * and whatever is left to action_look. Each family starts from the ButtonLook defaults and
 * overrides what differs. Tool rows carry one gradient per state, while action rows are searched
 * in order, so there the order of the table is part of the logic. Nothing is kept between calls.
 */
#include "button_looks.hpp"

#include "control_ids.hpp"

namespace vek::gui {

namespace {

// The rows below are filled by position, so the order of the fields must stay: gradient top,
// gradient bottom, outline, text.
struct Colours {
    Argb top, bottom, pen, label;
};

// Tabs: selected, not selected and hovered, not selected.
inline constexpr Colours TAB_SELECTED{0xFF103250, 0xFF0A2036, 0xFF00D7FF, 0xFFFFFFFF};
inline constexpr Colours TAB_HOVERED{0xFF1A243A, 0xFF121A2A, 0xFF00A0D2, 0xFFF0F5FF};
inline constexpr Colours TAB_NORMAL{0xFF101624, 0xFF0B0F1A, 0xFF222E46, 0xFF8C9BAF};

// mode_look looks at hover only for the inactive button, so the two active sets have no hovered
// counterpart.
inline constexpr Colours MODE_SAFE_ACTIVE{0xFF107858, 0xFF065841, 0xFF34D399, 0xFFFFFFFF};
inline constexpr Colours MODE_ADVANCED_ACTIVE{0xFFA05014, 0xFF78320A, 0xFFF59E0B, 0xFFFFFFFF};
inline constexpr Colours MODE_HOVERED{0xFF1C263C, 0xFF141C2E, 0xFF00B4FF, 0xFFFFFFFF};
inline constexpr Colours MODE_NORMAL{0xFF101726, 0xFF0B101C, 0xFF23304B, 0xFF94A3B8};

// Corner points in pixels from the button's top left, placed to the left of the label. ModeIcon
// holds only a span, so the points need static storage; draw_mode_icon draws at most eight.
inline constexpr std::array<PointF2, 5> SHIELD{{{22, 8}, {34, 8}, {34, 14}, {28, 22}, {22, 14}}};
inline constexpr std::array<PointF2, 6> BOLT{
    {{29, 7}, {22, 15}, {27, 15}, {25, 23}, {33, 13}, {28, 13}}};

// The order of the names decides nothing; the order of ACTION_ROWS does.
enum class When { busy_pressed, busy_hovered, busy, disabled, pressed, hovered, normal };

// Marks the fallback rows, so no button that needs rows of its own may have the identifier 0.
constexpr int ANY_OTHER = 0;

struct ActionRow {
    int id;
    When when;
    Colours colours;
};

// Tried top to bottom among the rows of the button's identifier (or of "any
// other" when it has none); the first whose state holds decides.
inline constexpr std::array<ActionRow, 21> ACTION_ROWS{{
    {IDC_SCAN, When::busy_pressed, {0xFFA01414, 0xFF780F0F, 0xFFC81E1E, 0xFFFFFFFF}},
    {IDC_SCAN, When::busy_hovered, {0xFFF03C3C, 0xFFC81E1E, 0xFFFF7878, 0xFFFFFFFF}},
    {IDC_SCAN, When::busy, {0xFFDC2626, 0xFFA01919, 0xFFF87171, 0xFFFFFFFF}},
    {IDC_SCAN, When::disabled, {0xFF1E2A3C, 0xFF141C2A, 0xFF2D3C55, 0xFF788CAA}},
    {IDC_SCAN, When::pressed, {0xFF005AA0, 0xFF004682, 0xFF008CD2, 0xFFFFFFFF}},
    {IDC_SCAN, When::hovered, {0xFF00A5FF, 0xFF0078C8, 0xFF64DCFF, 0xFFFFFFFF}},
    {IDC_SCAN, When::normal, {0xFF008CE6, 0xFF005FAF, 0xFF00B4FF, 0xFFFFFFFF}},
    {IDC_CLEAN, When::disabled, {0xFF192D28, 0xFF121E1C, 0xFF284137, 0xFF78A091}},
    {IDC_CLEAN, When::pressed, {0xFF0A6E4B, 0xFF065537, 0xFF149164, 0xFFFFFFFF}},
    {IDC_CLEAN, When::hovered, {0xFF14B980, 0xFF0C8C5F, 0xFF6EF0B9, 0xFFFFFFFF}},
    {IDC_CLEAN, When::normal, {0xFF10A06E, 0xFF087850, 0xFF34D399, 0xFFFFFFFF}},
    {IDC_DETAILS, When::pressed, {0xFF12192D, 0xFF0C1220, 0xFF0096DC, 0xFF00C8FF}},
    {IDC_DETAILS, When::hovered, {0xFF1E2D4B, 0xFF142037, 0xFF00C8FF, 0xFFFFFFFF}},
    {IDC_DETAILS, When::normal, {0xFF141E34, 0xFF0E1424, 0xFF2D466E, 0xFF64D2FF}},
    {IDC_CLEAR_LOG, When::pressed, {0xFF0C101A, 0xFF080C14, 0xFF23304B, 0xFFA0AFC3}},
    {IDC_CLEAR_LOG, When::hovered, {0xFF1C263E, 0xFF141C2E, 0xFF00B4FF, 0xFF00D2FF}},
    {IDC_CLEAR_LOG, When::normal, {0xFF121928, 0xFF0C111C, 0xFF23304B, 0xFF94A3B8}},
    {ANY_OTHER, When::disabled, {0xFF141C2C, 0xFF0E1420, 0xFF1E2A41, 0xFF5A6982}},
    {ANY_OTHER, When::pressed, {0xFF141C30, 0xFF0E1422, 0xFF2D4164, 0xFFDCE6F5}},
    {ANY_OTHER, When::hovered, {0xFF2A3A5C, 0xFF1A243A, 0xFF00B4FF, 0xFFFFFFFF}},
    {ANY_OTHER, When::normal, {0xFF1E2A44, 0xFF121A2C, 0xFF2A3C5F, 0xFFE6EEFA}},
}};

// One tool button, filled by position like Colours. There is no gradient for a disabled state, and
// tool_look does not ask for one. The label is shown in place of the window text.
struct ToolRow {
    int id;
    std::wstring_view label;
    Argb normal_top, normal_bottom;
    Argb hovered_top, hovered_bottom;
    Argb pressed_top, pressed_bottom;
    Argb pen_hovered, pen_otherwise;
    Argb label_colour;
};

// The two families of tool buttons: network 1101 to 1107, tuning 1120 to 1125.
inline constexpr std::array<ToolRow, 13> TOOL_ROWS{{
    {IDC_TOOL_DNS_CLOUDFLARE, L"Cloudflare DNS (1.1.1.1 · 1.0.0.1 - Tốc độ cao)", 0xFF0E375F,
     0xFF092644, 0xFF144B7D, 0xFF0E345A, 0xFF0A2D4B, 0xFF061E34, 0xFF38BDF8, 0xFF0E7490,
     0xFFF0F9FF},
    {IDC_TOOL_DNS_GOOGLE, L"Google Public DNS (8.8.8.8 · 8.8.4.4 - Ổn định)", 0xFF0C463A,
     0xFF073028, 0xFF105F4E, 0xFF0A4436, 0xFF08372D, 0xFF05261E, 0xFF34D399, 0xFF0D9488,
     0xFFECFDF5},
    {IDC_TOOL_DNS_ADGUARD, L"AdGuard DNS (94.140.14.14 - Chặn Quảng Cáo)", 0xFF0F4155, 0xFF0A2D3C,
     0xFF14556E, 0xFF0E3C50, 0xFF0C3241, 0xFF082330, 0xFF2DD4BF, 0xFF146E78, 0xFFF0FDFA},
    {IDC_TOOL_DNS_QUAD9, L"Quad9 DNS (9.9.9.9 - Bảo Mật Chống Phishing)", 0xFF3C205C, 0xFF2A1641,
     0xFF502D78, 0xFF371E55, 0xFF2D1946, 0xFF1E1032, 0xFFC084FC, 0xFF7E22CE, 0xFFFAF5FF},
    {IDC_TOOL_DNS_DHCP, L"DNS Mặc Định (DHCP)", 0xFF1E263A, 0xFF161C2C, 0xFF2A3650, 0xFF1E263A,
     0xFF181E2D, 0xFF101420, 0xFF94A3B8, 0xFF37465F, 0xFFE2E8F0},
    {IDC_TOOL_FLUSH_DNS, L"Xóa Cache DNS", 0xFF1E263A, 0xFF161C2C, 0xFF2A3650, 0xFF1E263A,
     0xFF181E2D, 0xFF101420, 0xFF94A3B8, 0xFF37465F, 0xFFE2E8F0},
    {IDC_TOOL_RESET_NETWORK, L"Reset Mạng", 0xFF4B1919, 0xFF341212, 0xFF5F2323, 0xFF441616,
     0xFF371414, 0xFF260C0C, 0xFFF87171, 0xFFB91C1C, 0xFFFEE2E2},
    {IDC_TOOL_TRIM_MEMORY, L"GIẢI PHÓNG RAM TỨC THÌ", 0xFF0A6C50, 0xFF064B38, 0xFF108C66,
     0xFF0A5F46, 0xFF06503A, 0xFF043728, 0xFF34D399, 0xFF10B981, 0xFFFFFFFF},
    {IDC_TOOL_ULTIMATE_PERFORMANCE, L"Ultimate Performance", 0xFF8C460F, 0xFF64300A, 0xFFB45A14,
     0xFF823C0C, 0xFF6E320A, 0xFF4B2006, 0xFFFBBF24, 0xFFD97706, 0xFFFFFBEB},
    {IDC_TOOL_FAST_MENU, L"Phản Hồi Menu (20ms)", 0xFF164169, 0xFF0F2D4B, 0xFF1E5587, 0xFF143C5F,
     0xFF123050, 0xFF0C2037, 0xFF38BDF8, 0xFF0284C7, 0xFFF0F9FF},
    {IDC_TOOL_RESTART_EXPLORER, L"Khởi Động Lại Explorer", 0xFF1E263A, 0xFF161C2C, 0xFF2A3650,
     0xFF1E263A, 0xFF181E2D, 0xFF101420, 0xFF94A3B8, 0xFF37465F, 0xFFE2E8F0},
    {IDC_TOOL_REBUILD_ICON_CACHE, L"Sửa Lỗi Icon Bị Trắng", 0xFF1E263A, 0xFF161C2C, 0xFF2A3650,
     0xFF1E263A, 0xFF181E2D, 0xFF101420, 0xFF94A3B8, 0xFF37465F, 0xFFE2E8F0},
    {IDC_TOOL_TOGGLE_HIBERNATE, L"Bật / Tắt Ngủ Đông", 0xFF1E263A, 0xFF161C2C, 0xFF2A3650,
     0xFF1E263A, 0xFF181E2D, 0xFF101420, 0xFF94A3B8, 0xFF37465F, 0xFFE2E8F0},
}};

// Sets only the four colours; width, font and marks stay with the caller.
void apply(ButtonLook &look, const Colours &colours) {
    look.top = colours.top;
    look.bottom = colours.bottom;
    look.pen = colours.pen;
    look.label_colour = colours.label;
}

// The conditions overlap: a busy and pressed button satisfies busy_pressed, busy and pressed
// alike. That is why the narrower rows must stand above the wider ones in ACTION_ROWS.
bool holds(When when, const ButtonState &state) {
    switch (when) {
    case When::busy_pressed:
        return state.busy && state.pressed;
    case When::busy_hovered:
        return state.busy && state.hovered;
    case When::busy:
        return state.busy;
    case When::disabled:
        return state.disabled;
    case When::pressed:
        return state.pressed;
    case When::hovered:
        return state.hovered;
    case When::normal:
        break;
    }
    // Normal holds in every state, so it must be the last row of its group: rows after it would
    // never be reached, and a group without it could leave the colours at 0, which is fully
    // transparent.
    return true;
}

// Expects one of the two tab identifiers; anything but IDC_TAB_CLEANUP is treated as the tools
// tab. The corner takes the window colour, since the default is the panel's.
ButtonLook tab_look(int id, const ButtonState &state) {
    ButtonLook look;
    look.radius = 7.0f;
    look.corner = WINDOW_ARGB;
    look.font_size = 12.5f;
    look.bold = true;
    look.fixed_label = id == IDC_TAB_CLEANUP ? L"DỌN DẸP HỆ THỐNG" : L"TIỆN ÍCH TỐI ƯU";
    // Compares two truths. With current_tab 0 the cleanup button gives true == true and is
    // selected, the tools button false == true and is not; with current_tab 1 the results swap. So
    // exactly one of the two is selected.
    const bool selected = (id == IDC_TAB_CLEANUP) == (state.current_tab == 0);
    // Selected comes before hovered, so the open tab does not change under the mouse.
    apply(look, selected ? TAB_SELECTED : state.hovered ? TAB_HOVERED : TAB_NORMAL);
    look.pen_width = selected ? 1.8f : 1.0f;
    look.accent_bar = selected;
    return look;
}

// Expects one of the two mode identifiers; anything but IDC_MODE_SAFE is treated as the advanced
// button.
ButtonLook mode_look(int id, const ButtonState &state) {
    ButtonLook look;
    look.radius = 6.0f;
    const bool safe = id == IDC_MODE_SAFE;
    // The safe button is active when advanced_mode is false (true != false), the advanced one when
    // it is true (false != true), so one of them is active at a time.
    const bool active = safe != state.advanced_mode;
    look.font_size = 12.0f;
    look.bold = active;
    look.fixed_label = safe ? L"Chế Độ An Toàn" : L"Chế Độ Nâng Cao";
    // Moves the centred text away from the icon on the left.
    look.label_inset = 10.0f;
    if (active)
        apply(look, safe ? MODE_SAFE_ACTIVE : MODE_ADVANCED_ACTIVE);
    else
        apply(look, state.hovered ? MODE_HOVERED : MODE_NORMAL);
    look.pen_width = active ? 1.5f : 1.0f;
    look.has_icon = true;
    if (safe)
        look.icon = {SHIELD, active ? 0xFF34D399 : 0xFF64748B, active ? 0xFFFFFFFF : 0xFF94A3B8,
                     1.0f};
    else
        look.icon = {BOLT, active ? 0xFFFBBF24 : 0xFF64748B, active ? 0xFFFFFFFF : 0xFF94A3B8,
                     0.8f};
    return look;
}

// Looks only at pressed and hovered; disabled and busy make no difference to a tool button.
ButtonLook tool_look(const ToolRow &row, const ButtonState &state) {
    ButtonLook look;
    look.radius = 6.0f;
    look.bold = true;
    look.font_size = row.id == IDC_TOOL_TRIM_MEMORY ? 12.0f : 11.5f;
    look.fixed_label = row.label;
    // Pressed is asked first, because a button being clicked usually has the mouse over it too.
    if (state.pressed) {
        look.top = row.pressed_top;
        look.bottom = row.pressed_bottom;
    } else if (state.hovered) {
        look.top = row.hovered_top;
        look.bottom = row.hovered_bottom;
    } else {
        look.top = row.normal_top;
        look.bottom = row.normal_bottom;
    }
    // The outline follows hover alone: a button both pressed and hovered gets the pressed gradient
    // with the hovered outline.
    look.pen = state.hovered ? row.pen_hovered : row.pen_otherwise;
    look.pen_width = state.hovered ? 1.5f : 1.0f;
    look.label_colour = row.label_colour;
    return look;
}

// Takes the remaining buttons, including identifiers this code does not name. Those get the plain
// font and the fallback colours.
ButtonLook action_look(int id, const ButtonState &state) {
    ButtonLook look;
    const bool primary = id == IDC_SCAN || id == IDC_CLEAN;
    const bool small = id == IDC_CLEAR_LOG || id == IDC_DETAILS;
    look.radius = small ? 5.0f : 8.0f;
    look.corner = id == IDC_CLEAR_LOG ? WINDOW_ARGB : PANEL_ARGB;
    look.font_size = primary ? 13.5f : id == IDC_CLEAR_LOG ? 11.5f : 12.0f;
    look.bold = primary;
    // Depends on hover alone, whichever colour row is chosen below.
    look.pen_width = state.hovered ? 1.8f : 1.2f;

    // Settled over the whole table before the search, so a button with rows of its own never
    // borrows a fallback colour. IDC_DETAILS has no disabled row: when disabled it goes on to its
    // pressed, hovered or normal one.
    bool has_rows = false;
    for (const ActionRow &row : ACTION_ROWS)
        has_rows = has_rows || row.id == id;
    const int row_id = has_rows ? id : ANY_OTHER;
    // For IDC_SCAN, busy and hovered but not pressed, the busy_pressed row fails and busy_hovered
    // is taken; the plain busy and hovered rows below it would hold as well, but are not reached.
    for (const ActionRow &row : ACTION_ROWS) {
        if (row.id == row_id && holds(row.when, state)) {
            apply(look, row.colours);
            break;
        }
    }

    const bool stopping = id == IDC_SCAN && state.busy;
    // One value for both marks: a disabled primary button looks flat.
    look.gloss = look.text_shadow = primary && !state.disabled;
    look.magnifier = id == IDC_DETAILS;
    look.stop_square = stopping;
    // Only the stop state has a fixed label here; in the other cases it stays empty and the
    // drawing uses the window text. The insets make room for the square or the magnifier.
    if (stopping) {
        look.fixed_label = STOP_LABEL;
        look.label_inset = 8.0f;
    } else if (id == IDC_DETAILS) {
        look.label_inset = 12.0f;
    }
    return look;
}

} // namespace

// The tab and mode identifiers are settled first, then the tool table. An identifier found nowhere
// still gets a complete look from action_look.
ButtonLook button_look(int id, const ButtonState &state) {
    if (id == IDC_TAB_CLEANUP || id == IDC_TAB_TOOLS)
        return tab_look(id, state);
    if (id == IDC_MODE_SAFE || id == IDC_MODE_ADVANCED)
        return mode_look(id, state);
    for (const ToolRow &row : TOOL_ROWS)
        if (row.id == id)
            return tool_look(row, state);
    return action_look(id, state);
}

} // namespace vek::gui

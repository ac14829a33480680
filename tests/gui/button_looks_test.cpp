// The colour rows of each button family, tried top to bottom, with the label,
// font and marks that go with them.
#include "button_looks.hpp"

#include "control_ids.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

using gui::ButtonLook;
using gui::ButtonState;

// Builds a state from positional flags in the order pressed, disabled, hovered, busy, tab,
// advanced. With the defaults the first tab is current and safe mode is active, so state(false,
// false, false, false, 1) changes only the tab, and a sixth argument of true switches to advanced
// mode.
ButtonState state(bool pressed, bool disabled, bool hovered, bool busy = false, int tab = 0,
                  bool advanced = false) {
    ButtonState s;
    s.pressed = pressed;
    s.disabled = disabled;
    s.hovered = hovered;
    s.busy = busy;
    s.current_tab = tab;
    s.advanced_mode = advanced;
    return s;
}

// One button in one state and the look expected of it. The fill runs from top to bottom, and pen
// is the outline colour.
struct LookCase {
    // Also becomes the last part of the generated test's name, so it must be unique in the list
    // and hold only letters, digits or underscores.
    const char *name;
    int id;
    ButtonState state;
    gui::Argb top, bottom, pen;
    float pen_width;
    gui::Argb label;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const LookCase &c, std::ostream *out) {
    *out << c.name;
}

// Needs no set-up or window: the look is worked out from an identifier and a state alone.
class ColourRows : public ::testing::TestWithParam<LookCase> {};

TEST_P(ColourRows, FirstRowWhoseStateHoldsDecides) {
    const LookCase &c = GetParam();
    const ButtonLook look = gui::button_look(c.id, c.state);
    // A mismatch is reported in decimal, so the actual colour is streamed again in hexadecimal to
    // compare with the table.
    EXPECT_EQ(look.top, c.top) << std::hex << look.top;
    EXPECT_EQ(look.bottom, c.bottom) << std::hex << look.bottom;
    EXPECT_EQ(look.pen, c.pen) << std::hex << look.pen;
    // The width is checked apart from the colours because it need not come from the same row: a
    // scan button both pressed and hovered has the pressed fill 0xFF005AA0 but the hovered width
    // 1.8.
    EXPECT_FLOAT_EQ(look.pen_width, c.pen_width);
    EXPECT_EQ(look.label_colour, c.label) << std::hex << look.label_colour;
}

// The combined states pin the order of precedence. For 1001 busy beats disabled, disabled beats
// pressed, and pressed beats hovered: busy, pressed and hovered together give the fill 0xFFA01414,
// not the hovered 0xFFF03C3C. Families differ in what they ignore: 1002 doesn't turn red when
// busy, and 1009, 1005 and 1120 keep their usual colours when disabled. Tabs and mode buttons take
// their width from being selected or active, not from hovering. For 1101 the pen follows hovering
// even while the fill is the pressed one. Identifier 4242 belongs to no family and gets the
// fallback colours.
INSTANTIATE_TEST_SUITE_P(
    Families, ColourRows,
    ::testing::Values(LookCase{"ScanBusyPressedAndHovered", 1001, state(true, false, true, true),
                               0xFFA01414, 0xFF780F0F, 0xFFC81E1E, 1.8f, 0xFFFFFFFF},
                      LookCase{"ScanBusyHovered", 1001, state(false, false, true, true), 0xFFF03C3C,
                               0xFFC81E1E, 0xFFFF7878, 1.8f, 0xFFFFFFFF},
                      LookCase{"ScanBusyDisabledIsStillRed", 1001, state(false, true, false, true),
                               0xFFDC2626, 0xFFA01919, 0xFFF87171, 1.2f, 0xFFFFFFFF},
                      LookCase{"ScanDisabledPressed", 1001, state(true, true, false), 0xFF1E2A3C,
                               0xFF141C2A, 0xFF2D3C55, 1.2f, 0xFF788CAA},
                      LookCase{"ScanPressedHovered", 1001, state(true, false, true), 0xFF005AA0,
                               0xFF004682, 0xFF008CD2, 1.8f, 0xFFFFFFFF},
                      LookCase{"ScanHovered", 1001, state(false, false, true), 0xFF00A5FF,
                               0xFF0078C8, 0xFF64DCFF, 1.8f, 0xFFFFFFFF},
                      LookCase{"ScanNormal", 1001, state(false, false, false), 0xFF008CE6,
                               0xFF005FAF, 0xFF00B4FF, 1.2f, 0xFFFFFFFF},
                      LookCase{"CleanBusyIsNotRed", 1002, state(false, false, false, true),
                               0xFF10A06E, 0xFF087850, 0xFF34D399, 1.2f, 0xFFFFFFFF},
                      LookCase{"CleanDisabledHovered", 1002, state(false, true, true), 0xFF192D28,
                               0xFF121E1C, 0xFF284137, 1.8f, 0xFF78A091},
                      LookCase{"CleanPressed", 1002, state(true, false, false), 0xFF0A6E4B,
                               0xFF065537, 0xFF149164, 1.2f, 0xFFFFFFFF},
                      LookCase{"DetailsHasNoDisabledLook", 1009, state(false, true, false),
                               0xFF141E34, 0xFF0E1424, 0xFF2D466E, 1.2f, 0xFF64D2FF},
                      LookCase{"DetailsPressed", 1009, state(true, false, true), 0xFF12192D,
                               0xFF0C1220, 0xFF0096DC, 1.8f, 0xFF00C8FF},
                      LookCase{"ClearLogDisabledHovered", 1005, state(false, true, true),
                               0xFF1C263E, 0xFF141C2E, 0xFF00B4FF, 1.8f, 0xFF00D2FF},
                      LookCase{"ClearLogPressed", 1005, state(true, false, false), 0xFF0C101A,
                               0xFF080C14, 0xFF23304B, 1.2f, 0xFFA0AFC3},
                      LookCase{"RecycleBinDisabled", 1003, state(true, true, true), 0xFF141C2C,
                               0xFF0E1420, 0xFF1E2A41, 1.8f, 0xFF5A6982},
                      LookCase{"FolderPressed", 1004, state(true, false, false), 0xFF141C30,
                               0xFF0E1422, 0xFF2D4164, 1.2f, 0xFFDCE6F5},
                      LookCase{"UnlistedIdentifierHovered", 4242, state(false, false, true),
                               0xFF2A3A5C, 0xFF1A243A, 0xFF00B4FF, 1.8f, 0xFFFFFFFF},
                      LookCase{"UnlistedIdentifierNormal", 4242, state(false, false, false),
                               0xFF1E2A44, 0xFF121A2C, 0xFF2A3C5F, 1.2f, 0xFFE6EEFA},
                      LookCase{"CleanupTabSelectedHovered", 998, state(true, true, true),
                               0xFF103250, 0xFF0A2036, 0xFF00D7FF, 1.8f, 0xFFFFFFFF},
                      LookCase{"ToolsTabHovered", 999, state(false, false, true), 0xFF1A243A,
                               0xFF121A2A, 0xFF00A0D2, 1.0f, 0xFFF0F5FF},
                      LookCase{"ToolsTabSelected", 999, state(false, false, false, false, 1),
                               0xFF103250, 0xFF0A2036, 0xFF00D7FF, 1.8f, 0xFFFFFFFF},
                      LookCase{"CleanupTabNotSelected", 998, state(true, false, false, false, 1),
                               0xFF101624, 0xFF0B0F1A, 0xFF222E46, 1.0f, 0xFF8C9BAF},
                      LookCase{"SafeModeActiveDisabled", 1007, state(false, true, true), 0xFF107858,
                               0xFF065841, 0xFF34D399, 1.5f, 0xFFFFFFFF},
                      LookCase{"AdvancedModeActive", 1008,
                               state(false, false, false, false, 0, true), 0xFFA05014, 0xFF78320A,
                               0xFFF59E0B, 1.5f, 0xFFFFFFFF},
                      LookCase{"SafeModeInactiveHovered", 1007,
                               state(true, false, true, false, 0, true), 0xFF1C263C, 0xFF141C2E,
                               0xFF00B4FF, 1.0f, 0xFFFFFFFF},
                      LookCase{"AdvancedModeInactive", 1008, state(false, false, false), 0xFF101726,
                               0xFF0B101C, 0xFF23304B, 1.0f, 0xFF94A3B8},
                      LookCase{"CloudflarePressedHovered", 1101, state(true, false, true),
                               0xFF0A2D4B, 0xFF061E34, 0xFF38BDF8, 1.5f, 0xFFF0F9FF},
                      LookCase{"CloudflarePressedPenIsNotHovered", 1101, state(true, false, false),
                               0xFF0A2D4B, 0xFF061E34, 0xFF0E7490, 1.0f, 0xFFF0F9FF},
                      LookCase{"ResetNetworkHovered", 1107, state(false, false, true), 0xFF5F2323,
                               0xFF441616, 0xFFF87171, 1.5f, 0xFFFEE2E2},
                      LookCase{"FlushDnsLikeDhcp", 1106, state(false, false, false), 0xFF1E263A,
                               0xFF161C2C, 0xFF37465F, 1.0f, 0xFFE2E8F0},
                      LookCase{"TrimMemoryNormal", 1120, state(false, true, false), 0xFF0A6C50,
                               0xFF064B38, 0xFF10B981, 1.0f, 0xFFFFFFFF},
                      LookCase{"UltimatePerformanceHovered", 1121, state(false, false, true),
                               0xFFB45A14, 0xFF823C0C, 0xFFFBBF24, 1.5f, 0xFFFFFBEB},
                      LookCase{"HibernatePressed", 1125, state(true, false, false), 0xFF181E2D,
                               0xFF101420, 0xFF37465F, 1.0f, 0xFFE2E8F0}),
    [](const ::testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

// Busy changes more than the colours of 1001: the label becomes fixed, the square appears and the
// label box is inset by 8. The idle half of the test proves that all three go away again.
TEST(ButtonLooks, ScanWhileBusyIsTheStopButton) {
    const ButtonLook look = gui::button_look(1001, state(false, false, false, true));
    EXPECT_EQ(look.fixed_label, L"DỪNG LẠI (STOP)");
    EXPECT_TRUE(look.stop_square);
    EXPECT_FLOAT_EQ(look.label_inset, 8.0f);
    EXPECT_TRUE(look.gloss);
    EXPECT_TRUE(look.text_shadow);
    const ButtonLook idle = gui::button_look(1001, state(false, false, false));
    EXPECT_TRUE(idle.fixed_label.empty()); // the window text
    EXPECT_FALSE(idle.stop_square);
    EXPECT_FLOAT_EQ(idle.label_inset, 0.0f);
}

// Pressing keeps the gloss and the shadow, disabling removes both. The colour rows don't cover
// these flags, so a change to either state's handling shows up only here.
TEST(ButtonLooks, PrimaryButtonsGlossAndShadowUnlessDisabledPressedIncluded) {
    // The loop runs the same lines for both buttons, so the identifier is streamed to tell which
    // one failed.
    for (int id : {1001, 1002}) {
        EXPECT_TRUE(gui::button_look(id, state(true, false, false)).gloss) << id;
        EXPECT_TRUE(gui::button_look(id, state(true, false, false)).text_shadow) << id;
        EXPECT_FALSE(gui::button_look(id, state(false, true, false)).gloss) << id;
        EXPECT_FALSE(gui::button_look(id, state(false, true, false)).text_shadow) << id;
    }
    // One or more buttons from each of the other families, in the normal state. Only the gloss is
    // checked for these, not the text shadow.
    for (int id : {998, 1003, 1004, 1005, 1007, 1009, 1101, 1120})
        EXPECT_FALSE(gui::button_look(id, state(false, false, false)).gloss) << id;
}

// What is expected of a button apart from its colours. The whole-number values in the table
// convert to float inside braces only because they are constants that float holds exactly; an int
// variable there would be a narrowing error.
struct FrameCase {
    int id;
    float radius;
    gui::Argb corner;
    float font_size;
    bool bold;
    const wchar_t *label; // empty: the window text
    float inset;
};

// Each button is looked up in one state: nothing pressed, disabled or hovered, first tab current,
// safe mode active. The table therefore mixes selected and unselected looks, which explains the
// rows that differ within a family: 1007 is bold because its mode is active and 1008 isn't, while
// both tabs are bold whether selected or not.
TEST(ButtonLooks, RadiusCornerFontLabelAndLabelBoxOfEachFamily) {
    // The corner value is the colour behind the button, which shows outside its rounded shape. A
    // button moved to another background needs its row changed with it, or its corners would stand
    // out.
    const FrameCase cases[] = {
        {998, 7, gui::WINDOW_ARGB, 12.5f, true, L"DỌN DẸP HỆ THỐNG", 0},
        {999, 7, gui::WINDOW_ARGB, 12.5f, true, L"TIỆN ÍCH TỐI ƯU", 0},
        {1007, 6, gui::PANEL_ARGB, 12, true, L"Chế Độ An Toàn", 10},
        {1008, 6, gui::PANEL_ARGB, 12, false, L"Chế Độ Nâng Cao", 10},
        {1001, 8, gui::PANEL_ARGB, 13.5f, true, L"", 0},
        {1002, 8, gui::PANEL_ARGB, 13.5f, true, L"", 0},
        {1003, 8, gui::PANEL_ARGB, 12, false, L"", 0},
        {1004, 8, gui::PANEL_ARGB, 12, false, L"", 0},
        {1005, 5, gui::WINDOW_ARGB, 11.5f, false, L"", 0},
        {1009, 5, gui::PANEL_ARGB, 12, false, L"", 12},
        {1101, 6, gui::PANEL_ARGB, 11.5f, true, L"Cloudflare DNS (1.1.1.1 · 1.0.0.1 - Tốc độ cao)",
         0},
        {1102, 6, gui::PANEL_ARGB, 11.5f, true, L"Google Public DNS (8.8.8.8 · 8.8.4.4 - Ổn định)",
         0},
        {1103, 6, gui::PANEL_ARGB, 11.5f, true, L"AdGuard DNS (94.140.14.14 - Chặn Quảng Cáo)", 0},
        {1104, 6, gui::PANEL_ARGB, 11.5f, true, L"Quad9 DNS (9.9.9.9 - Bảo Mật Chống Phishing)", 0},
        {1105, 6, gui::PANEL_ARGB, 11.5f, true, L"DNS Mặc Định (DHCP)", 0},
        {1106, 6, gui::PANEL_ARGB, 11.5f, true, L"Xóa Cache DNS", 0},
        {1107, 6, gui::PANEL_ARGB, 11.5f, true, L"Reset Mạng", 0},
        {1120, 6, gui::PANEL_ARGB, 12, true, L"GIẢI PHÓNG RAM TỨC THÌ", 0},
        {1121, 6, gui::PANEL_ARGB, 11.5f, true, L"Ultimate Performance", 0},
        {1122, 6, gui::PANEL_ARGB, 11.5f, true, L"Phản Hồi Menu (20ms)", 0},
        {1123, 6, gui::PANEL_ARGB, 11.5f, true, L"Khởi Động Lại Explorer", 0},
        {1124, 6, gui::PANEL_ARGB, 11.5f, true, L"Sửa Lỗi Icon Bị Trắng", 0},
        {1125, 6, gui::PANEL_ARGB, 11.5f, true, L"Bật / Tắt Ngủ Đông", 0},
    };
    for (const FrameCase &c : cases) {
        // Names the button in every failure below, since all rows share the same lines.
        SCOPED_TRACE(c.id);
        const ButtonLook look = gui::button_look(c.id, state(false, false, false));
        EXPECT_FLOAT_EQ(look.radius, c.radius);
        EXPECT_EQ(look.corner, c.corner);
        EXPECT_FLOAT_EQ(look.font_size, c.font_size);
        EXPECT_EQ(look.bold, c.bold);
        // An empty string is itself an expectation: it states that the look brings no label of its
        // own, so a fixed label added to such a button would fail here.
        EXPECT_EQ(look.fixed_label, c.label);
        EXPECT_FLOAT_EQ(look.label_inset, c.inset);
        // The marks are compared with a condition instead of a table column, so each row also
        // proves that a mark is absent. A new button that carries one must be added to the
        // condition as well as to the table.
        EXPECT_EQ(look.magnifier, c.id == 1009);
        EXPECT_EQ(look.has_icon, c.id == 1007 || c.id == 1008);
        // Only 998 has the bar because tab 0 is current here; 999 is the other tab and isn't
        // selected in this state.
        EXPECT_EQ(look.accent_bar, c.id == 998);
    }
}

// Looks up both mode buttons in both modes. The icon's fill follows the active mode, while the
// shapes are checked once, by their number of points and one sample point each.
TEST(ButtonLooks, ModeIconsAreTheShieldAndTheBoltInTheirColours) {
    const ButtonLook safe = gui::button_look(1007, state(false, false, false));
    // Must be an ASSERT: with fewer points, the index 3 used below would read past the end.
    ASSERT_EQ(safe.icon.points.size(), 5u);
    EXPECT_FLOAT_EQ(safe.icon.points[3].x, 28);
    EXPECT_FLOAT_EQ(safe.icon.points[3].y, 22);
    EXPECT_EQ(safe.icon.fill, 0xFF34D399u);
    EXPECT_EQ(safe.icon.outline, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(safe.icon.outline_width, 1.0f);
    const ButtonLook bolt = gui::button_look(1008, state(false, false, false));
    ASSERT_EQ(bolt.icon.points.size(), 6u);
    EXPECT_FLOAT_EQ(bolt.icon.points[3].x, 25);
    EXPECT_FLOAT_EQ(bolt.icon.points[3].y, 23);
    // Safe mode is active in this state, so the bolt has its inactive grey fill, and its outline
    // is thinner than the shield's, 0.8 against 1.0.
    EXPECT_EQ(bolt.icon.fill, 0xFF64748Bu);
    EXPECT_EQ(bolt.icon.outline, 0xFF94A3B8u);
    EXPECT_FLOAT_EQ(bolt.icon.outline_width, 0.8f);
    // The sixth argument turns advanced mode on. The bolt goes from grey to 0xFFFBBF24 and the
    // label becomes bold, though the table above expects 1008 not to be bold while inactive.
    const ButtonLook active_bolt =
        gui::button_look(1008, state(false, false, false, false, 0, true));
    EXPECT_EQ(active_bolt.icon.fill, 0xFFFBBF24u);
    EXPECT_EQ(active_bolt.bold, true);
    // The reverse case: with advanced mode on, the shield takes the same grey, 0xFF64748B, that
    // the bolt has while inactive.
    EXPECT_EQ(gui::button_look(1007, state(false, false, false, false, 0, true)).icon.fill,
              0xFF64748Bu);
}

} // namespace
} // namespace vek::test

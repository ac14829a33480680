// Owner-drawn buttons as they appear: gradients in each state, the corners,
// the accent bar, the stop look, and hover tracking that repaints one button.
#include "window_fixture.hpp"

#include "button_drawing.hpp"

#include <commctrl.h>

#include <map>

namespace vek::test {
namespace {

// The fill at client pixel row `y` of a button whose shape spans `top` to
// `top + height - 1` (the item rectangle inset by half a pixel).
COLORREF gradient_at(std::uint32_t top_argb, std::uint32_t bottom_argb, int top, int height,
                     int y) {
    const double t = (y + 0.5 - (top + 0.5)) / (height - 1);
    return blend(rgb_of(top_argb), rgb_of(bottom_argb), t);
}

constexpr int TOLERANCE = 10;

// A point of IDC_SCAN (490, 158, 200 x 40) left of its label, below the gloss.
constexpr int SCAN_X = 500;
constexpr int SCAN_Y = 188;
// The same in IDC_CLEAN (700, 158, 200 x 40).
constexpr int CLEAN_X = 710;

class ButtonPixels : public WindowTest {};

TEST_F(ButtonPixels, ScanButtonNormalHoveredPressedAndBusy) {
    EXPECT_TRUE(colour_near(shot().at(SCAN_X, SCAN_Y),
                            gradient_at(0xFF008CE6, 0xFF005FAF, 158, 40, SCAN_Y), TOLERANCE));

    move_cursor_to(window->hwnd, {600, 178});
    ASSERT_NE(::GetPropW(window->scan_hwnd, gui::HOVER_PROPERTY), nullptr);
    EXPECT_TRUE(colour_near(shot().at(SCAN_X, SCAN_Y),
                            gradient_at(0xFF00A5FF, 0xFF0078C8, 158, 40, SCAN_Y), TOLERANCE));
    leave_buttons();
    EXPECT_EQ(::GetPropW(window->scan_hwnd, gui::HOVER_PROPERTY), nullptr);

    ::SendMessageW(window->scan_hwnd, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(colour_near(shot().at(SCAN_X, SCAN_Y),
                            gradient_at(0xFF005AA0, 0xFF004682, 158, 40, SCAN_Y), TOLERANCE));
    ::SendMessageW(window->scan_hwnd, BM_SETSTATE, FALSE, 0);

    window->set_busy(true);
    const Pixels &busy = shot();
    EXPECT_TRUE(colour_near(busy.at(SCAN_X, SCAN_Y),
                            gradient_at(0xFFDC2626, 0xFFA01919, 158, 40, SCAN_Y), TOLERANCE));
    // The white stop square at (x + 26, y + 14.5), 11 x 11.
    EXPECT_TRUE(colour_near(busy.at(490 + 31, 158 + 20), RGB(255, 255, 255), 4));
    // The clean button's disabled look.
    EXPECT_TRUE(colour_near(busy.at(CLEAN_X, SCAN_Y),
                            gradient_at(0xFF192D28, 0xFF121E1C, 158, 40, SCAN_Y), TOLERANCE));
}

TEST_F(ButtonPixels, CleanButtonNormalAndTheGlossOnItsUpperHalf) {
    const Pixels &pixels = shot();
    EXPECT_TRUE(colour_near(pixels.at(CLEAN_X, SCAN_Y),
                            gradient_at(0xFF10A06E, 0xFF087850, 158, 40, SCAN_Y), TOLERANCE));
    // Near the top the white gloss lightens the fill.
    const COLORREF plain = gradient_at(0xFF10A06E, 0xFF087850, 158, 40, 162);
    const COLORREF glossed = pixels.at(CLEAN_X, 162);
    EXPECT_GT(GetRValue(glossed) + GetGValue(glossed) + GetBValue(glossed),
              GetRValue(plain) + GetGValue(plain) + GetBValue(plain) + 20)
        << colour_text(glossed);
}

TEST_F(ButtonPixels, CornersShowWhatLiesBehindTheButton) {
    const Pixels &pixels = shot();
    // Tabs and the log button stand on the window colour, the others on the panel's.
    EXPECT_TRUE(colour_near(pixels.at(20, 104), RGB(11, 15, 25), 2));
    EXPECT_TRUE(colour_near(pixels.at(795, 412), RGB(11, 15, 25), 2));
    EXPECT_TRUE(colour_near(pixels.at(490, 158), RGB(19, 27, 46), 2));
    EXPECT_TRUE(colour_near(pixels.at(899, 364), RGB(19, 27, 46), 2));
}

TEST_F(ButtonPixels, SelectedTabCarriesTheAccentBarAndTheOtherDoesNot) {
    const COLORREF accent = RGB(0, 225, 255);
    EXPECT_TRUE(colour_near(shot().at(100, 106), accent, TOLERANCE));
    EXPECT_FALSE(colour_near(shot().at(320, 106), accent, 60));
    window->switch_tab(gui::TAB_TOOLS);
    const Pixels &tools = shot();
    EXPECT_TRUE(colour_near(tools.at(320, 106), accent, TOLERANCE));
    EXPECT_FALSE(colour_near(tools.at(100, 106), accent, 60));
    EXPECT_TRUE(colour_near(tools.at(30, 125), gradient_at(0xFF101624, 0xFF0B0F1A, 104, 34, 125),
                            TOLERANCE));
}

TEST_F(ButtonPixels, ModeButtonsShowTheActiveModeAndKeepItWhileDisabled) {
    // Left of the shield, inside the safe button (28, 158, 205 x 30).
    const int y = 180;
    EXPECT_TRUE(
        colour_near(shot().at(35, y), gradient_at(0xFF107858, 0xFF065841, 158, 30, y), TOLERANCE));
    EXPECT_TRUE(
        colour_near(shot().at(250, y), gradient_at(0xFF101726, 0xFF0B101C, 158, 30, y), TOLERANCE));
    window->set_busy(true);
    EXPECT_TRUE(
        colour_near(shot().at(35, y), gradient_at(0xFF107858, 0xFF065841, 158, 30, y), TOLERANCE));
    // The shield's green fill at (x + 28, y + 12).
    EXPECT_TRUE(colour_near(shot().at(28 + 28, 158 + 12), RGB(0x34, 0xD3, 0x99), 24));
}

TEST_F(ButtonPixels, ToolButtonsShowTheirOwnGradients) {
    window->switch_tab(gui::TAB_TOOLS);
    const Pixels &pixels = shot();
    // Reset (333, 332, 119 x 32) and the memory button (490, 186, 205 x 42), near their left edge.
    EXPECT_TRUE(colour_near(pixels.at(338, 350), gradient_at(0xFF4B1919, 0xFF341212, 332, 32, 350),
                            TOLERANCE));
    EXPECT_TRUE(colour_near(pixels.at(495, 210), gradient_at(0xFF0A6C50, 0xFF064B38, 186, 42, 210),
                            TOLERANCE));
}

// Counts what the main window paints and which buttons it draws.
class PaintCounter {
public:
    explicit PaintCounter(HWND window) : window_(window) {
        ::SetWindowSubclass(window_, proc, reinterpret_cast<UINT_PTR>(this),
                            reinterpret_cast<DWORD_PTR>(this));
    }
    ~PaintCounter() { ::RemoveWindowSubclass(window_, proc, reinterpret_cast<UINT_PTR>(this)); }
    int paints = 0;
    std::map<int, int> drawn;

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR data) {
        auto *self = reinterpret_cast<PaintCounter *>(data);
        if (message == WM_PAINT)
            ++self->paints;
        if (message == WM_DRAWITEM)
            ++self->drawn[static_cast<int>(reinterpret_cast<DRAWITEMSTRUCT *>(lparam)->CtlID)];
        return ::DefSubclassProc(window, message, wparam, lparam);
    }
    HWND window_;
};

TEST_F(ButtonPixels, HoverRepaintsTheOneButtonOnEntryAndOnLeaveOnly) {
    pump_messages();
    PaintCounter counter(window->hwnd);
    move_cursor_to(window->hwnd, {560, 170});
    move_cursor_to(window->hwnd, {600, 180}); // still inside: no repaint
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(counter.drawn, (std::map<int, int>{{1001, 1}}));
    leave_buttons(); // off every button
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(counter.drawn, (std::map<int, int>{{1001, 2}}));
    EXPECT_EQ(::GetPropW(window->scan_hwnd, gui::HOVER_PROPERTY), nullptr);
}

TEST_F(ButtonPixels, ButtonsAnswerTheCursorAndTheEraseThemselves) {
    const win::window_dc dc(window->scan_hwnd);
    EXPECT_EQ(
        ::SendMessageW(window->scan_hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 1);
    EXPECT_EQ(::SendMessageW(window->scan_hwnd, WM_SETCURSOR,
                             reinterpret_cast<WPARAM>(window->scan_hwnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
}

} // namespace
} // namespace vek::test

// The painted client area: background, header box, panels and their outline,
// the texts of each tab in their colours, the logo, and a status of any length.
#include "window_fixture.hpp"

#include "vek/format_size.hpp"

namespace vek::test {
namespace {

// Every check here reads pixels of a picture that shot() returns for the live window, in client
// coordinates. Flat areas are tested at single points with colour_near, and texts by searching a
// rectangle with contains, since the exact pixels of a glyph depend on the font. Tests that change
// the window do so first, through update_status, switch_tab or the logo, and take a new picture
// afterwards. The last argument is the tolerance: small for flat fills, wider for text, and widest
// where a colour must be absent.
constexpr COLORREF WINDOW = RGB(11, 15, 25);
constexpr COLORREF PANEL = RGB(19, 27, 46);
constexpr COLORREF OUTLINE = RGB(30, 45, 74);
constexpr COLORREF CYAN = RGB(0, 210, 255);
constexpr COLORREF GREY = RGB(148, 163, 184);
constexpr COLORREF YELLOW = RGB(251, 191, 36);
constexpr COLORREF GREEN = RGB(52, 211, 153);
constexpr COLORREF WHITE = RGB(245, 247, 250);

constexpr RECT FILES_COUNTER{490, 268, 690, 296};
constexpr RECT BYTES_COUNTER{700, 268, 900, 296};
constexpr RECT STATUS_LINE{490, 302, 900, 320};

using Painting = WindowTest;

TEST_F(Painting, BackgroundHeaderBoxAndPanelsWithTheirOutline) {
    const Pixels &p = shot();
    EXPECT_TRUE(colour_near(p.at(5, 5), WINDOW, 1));
    EXPECT_TRUE(colour_near(p.at(10, 400), WINDOW, 1));
    EXPECT_TRUE(colour_near(p.at(468, 300), WINDOW, 1)); // between the panels
    EXPECT_TRUE(colour_near(p.at(600, 90), PANEL, 1));   // header box
    EXPECT_TRUE(colour_near(p.at(500, 15), OUTLINE, 1));
    EXPECT_TRUE(colour_near(p.at(500, 94), OUTLINE, 1));
    EXPECT_TRUE(colour_near(p.at(30, 370), PANEL, 1)); // left panel, below the boxes
    EXPECT_TRUE(colour_near(p.at(18, 300), OUTLINE, 1));
    EXPECT_TRUE(colour_near(p.at(464, 300), OUTLINE, 1));
    EXPECT_TRUE(colour_near(p.at(300, 379), OUTLINE, 1));
    EXPECT_TRUE(colour_near(p.at(475, 300), OUTLINE, 1));
    RECT client{};
    ::GetClientRect(window->hwnd, &client);
    // The right edge is measured from the real client width, so the points follow the window's
    // size: 19 pixels in lies on the panel's outline, 10 pixels in is already background.
    EXPECT_TRUE(colour_near(p.at(client.right - 19, 300), OUTLINE, 1));
    EXPECT_TRUE(colour_near(p.at(client.right - 10, 300), WINDOW, 1));
    EXPECT_TRUE(colour_near(p.at(600, 370), PANEL, 1));
}

TEST_F(Painting, HeaderTextsAndTheLogCaptionInTheirColours) {
    const Pixels &p = shot();
    EXPECT_TRUE(p.contains({148, 25, 420, 52}, CYAN, 12));   // title
    EXPECT_TRUE(p.contains({148, 57, 420, 75}, GREY, 12));   // subtitle
    EXPECT_TRUE(p.contains(window->link_rect, CYAN, 12));    // link
    EXPECT_TRUE(p.contains({22, 415, 320, 435}, WHITE, 12)); // log caption
}

TEST_F(Painting, CleanupTabShowsCountersAndStatusAndTheToolsTabItsCaptions) {
    // The literal has to be 64 bits wide: 5 << 30 is 5,368,709,120, more than 32 bits hold.
    window->update_status(1234, 5ull << 30, L"Đã quét xong");
    const Pixels &cleanup = shot();
    EXPECT_TRUE(cleanup.contains(FILES_COUNTER, YELLOW, 12));
    EXPECT_TRUE(cleanup.contains(BYTES_COUNTER, GREEN, 12));
    EXPECT_TRUE(cleanup.contains(STATUS_LINE, CYAN, 12));
    EXPECT_TRUE(cleanup.contains({490, 248, 690, 266}, GREY, 12));
    // The same rectangle must hold cyan once the tools tab is shown, so the pair of checks proves
    // that the caption belongs to that tab alone.
    EXPECT_FALSE(cleanup.contains({32, 160, 200, 180}, CYAN, 30));

    window->switch_tab(gui::TAB_TOOLS);
    const Pixels &tools = shot();
    EXPECT_FALSE(tools.contains(FILES_COUNTER, YELLOW, 40));
    EXPECT_FALSE(tools.contains(BYTES_COUNTER, GREEN, 40));
    EXPECT_TRUE(tools.contains({32, 160, 200, 180}, CYAN, 12));
    EXPECT_TRUE(tools.contains({490, 160, 760, 180}, CYAN, 12));
    EXPECT_TRUE(tools.contains({215, 162, 450, 180}, GREY, 12));
    EXPECT_TRUE(tools.contains({770, 162, 910, 180}, GREY, 12));
    EXPECT_EQ(window->status_files, 1234u); // kept for the cleanup tab
}

TEST_F(Painting, CountersGrowWithTheirText) {
    // The file counter is "<n> tệp"; more digits reach further right.
    const auto rightmost_yellow = [this] {
        const Pixels &p = shot();
        // Stays -1 when no yellow pixel is found, which makes the comparison with 490 below fail
        // instead of passing by accident.
        int right = -1;
        // The columns run to 700, ten past the counter's own right edge, and stop where the byte
        // counter begins.
        for (int y = FILES_COUNTER.top; y < FILES_COUNTER.bottom; ++y)
            for (int x = FILES_COUNTER.left; x < 700; ++x)
                if (colour_near(p.at(x, y), YELLOW, 12))
                    right = std::max(right, x);
        return right;
    };
    const int short_text = rightmost_yellow();
    window->update_status(123456789, 0, L"x");
    const int long_text = rightmost_yellow();
    EXPECT_GT(short_text, 490);
    EXPECT_GT(long_text, short_text + 40);
    EXPECT_EQ(utils::format_size(0), "0 B");
}

TEST_F(Painting, AStatusOfAnyLengthIsDrawnPastThePanelWithoutWrapping) {
    // 20000 characters are far wider than the window, so the text must leave the panel on the
    // right if it is neither cut nor wrapped.
    window->update_status(1, 1, std::wstring(20000, L'Ệ'));
    const Pixels &p = shot();
    EXPECT_TRUE(p.contains({905, 302, 920, 320}, CYAN, 12));  // beyond the right panel
    // Starts two pixels under the status line's bottom edge at 320, where a wrapped second line
    // would show.
    EXPECT_FALSE(p.contains({490, 322, 690, 334}, CYAN, 30)); // no second line
}

TEST_F(Painting, LogoIsDrawnIntoItsBoxAndAWindowWithoutOneShowsOnlyTheHeader) {
    ASSERT_NE(window->logo, nullptr);
    const RECT logo_box{30, 20, 135, 88};
    EXPECT_TRUE(shot().contains(logo_box, RGB(255, 255, 255), 20));
    // Dropping the image repaints nothing by itself, so the window is invalidated before the next
    // picture.
    window->logo.reset();
    ::InvalidateRect(window->hwnd, nullptr, FALSE);
    const Pixels &plain = shot();
    // Every third pixel both ways gives 35 columns by 23 rows, 805 points, each of which must be
    // the header box's plain fill.
    for (int y = logo_box.top; y < logo_box.bottom; y += 3)
        for (int x = logo_box.left; x < logo_box.right; x += 3)
            ASSERT_TRUE(colour_near(plain.at(x, y), PANEL, 1)) << x << "," << y;
    EXPECT_TRUE(plain.contains({148, 25, 420, 52}, CYAN, 12));
}

} // namespace
} // namespace vek::test

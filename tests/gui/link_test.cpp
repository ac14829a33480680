// The header link: hit rectangle, hover state, the strip it repaints, the hand
// cursor and the click that opens the maker's web address.
#include "window_fixture.hpp"

#include "web_address.hpp"

#include <windowsx.h>

namespace vek::test {
namespace {

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high word,
// so at(5, 5) is 0x00050005.
LPARAM at(int x, int y) {
    return MAKELPARAM(x, y);
}

// The update region of the window as rectangles, then validated.
std::vector<RECT> take_update_region(HWND window) {
    // GetUpdateRgn copies into a region that already exists, so an empty one is made first.
    const win::unique_region region(::CreateRectRgn(0, 0, 0, 0));
    std::vector<RECT> rects;
    // NULLREGION means nothing is due for repaint and ERROR is lower still, so both leave the
    // vector empty.
    if (::GetUpdateRgn(window, region.get(), FALSE) > NULLREGION) {
        // The first call has no buffer and only answers the size in bytes; the second fills a
        // buffer of that size.
        const DWORD bytes = ::GetRegionData(region.get(), 0, nullptr);
        std::vector<unsigned char> data(bytes);
        auto *header = reinterpret_cast<RGNDATA *>(data.data());
        ::GetRegionData(region.get(), bytes, header);
        // The rectangles lie one after another behind the header, nCount of them.
        const auto *first = reinterpret_cast<const RECT *>(header->Buffer);
        rects.assign(first, first + header->rdh.nCount);
    }
    ::ValidateRect(window, nullptr);
    // With the window validated, the next call reports only what was invalidated in between, which
    // lets the hover test tell one mouse move's repaint from the next.
    return rects;
}

class Link : public WindowTest {
protected:
    // The link rectangle is still empty before the first paint, so messages are pumped before it
    // is copied. Validating last gives each test an empty update region to start from.
    void SetUp() override {
        WindowTest::SetUp();
        pump_messages();
        link = window->link_rect;
        ::ValidateRect(window->hwnd, nullptr);
    }
    // A copy, so that a test can compare it with the window's rectangle after a later repaint.
    RECT link{};
};

TEST_F(Link, RectangleFollowsTheSubtitleAndIsTheTextPlusFourPixelsBelow) {
    const win::window_dc dc(window->hwnd);
    SIZE subtitle{}, host{};
    {
        // Text is measured in the font selected into the device context; without this line the
        // default font's widths would be compared.
        const win::select_guard font(dc.get(), window->font_normal.get());
        // The bullet and the space after it belong to the measured text, since the link starts
        // right behind them.
        const std::wstring text = L"Giải pháp quét dọn bộ nhớ đệm và tệp rác tối ưu • ";
        ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &subtitle);
        ::GetTextExtentPoint32W(dc.get(), L"vekvaruvid.vn", 13, &host);
    }
    EXPECT_EQ(link.left, 148 + subtitle.cx);
    EXPECT_EQ(link.top, 57);
    EXPECT_EQ(link.right, link.left + host.cx);
    // The height is that of the text plus 4: text 15 high gives 57 to 76, which is 19.
    EXPECT_EQ(link.bottom, 61 + host.cy);
    EXPECT_GT(host.cx, 0);
    // The strip repainted on a change of hover holds the whole link.
    RECT inside{};
    // The intersection equals the link only if no edge of the link sticks out of the strip.
    EXPECT_TRUE(::IntersectRect(&inside, &link, &gui::HEADER_LINK_STRIP));
    EXPECT_TRUE(::EqualRect(&inside, &link));
}

TEST_F(Link, EnteringAndLeavingFlipTheStateOnceEachAndRepaintOnlyTheStrip) {
    const LPARAM inside = at(link.left + 2, link.top + 2);
    // Right and bottom are exclusive, so this point is just within the far corner.
    const LPARAM also_inside = at(link.right - 2, link.bottom - 2);
    const LPARAM outside = at(link.left + 2, link.bottom); // bottom is exclusive

    EXPECT_EQ(::SendMessageW(window->hwnd, WM_MOUSEMOVE, 0, inside), 0);
    EXPECT_TRUE(window->link_hovered);
    const std::vector<RECT> entered = take_update_region(window->hwnd);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_TRUE(::EqualRect(&entered[0], &gui::HEADER_LINK_STRIP));

    ::SendMessageW(window->hwnd, WM_MOUSEMOVE, 0, also_inside);
    EXPECT_TRUE(window->link_hovered);
    // Moving about inside the link changes no state, so nothing may be invalidated.
    EXPECT_TRUE(take_update_region(window->hwnd).empty());

    ::SendMessageW(window->hwnd, WM_MOUSEMOVE, 0, outside);
    EXPECT_FALSE(window->link_hovered);
    const std::vector<RECT> left = take_update_region(window->hwnd);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(::EqualRect(&left[0], &gui::HEADER_LINK_STRIP));

    ::SendMessageW(window->hwnd, WM_MOUSEMOVE, 0, at(5, 5));
    EXPECT_TRUE(take_update_region(window->hwnd).empty());
}

TEST_F(Link, HoveredLinkIsMeasuredInTheUnderlinedFontOfTheSameSize) {
    ::SendMessageW(window->hwnd, WM_MOUSEMOVE, 0, at(link.left + 2, link.top + 2));
    ::InvalidateRect(window->hwnd, nullptr, FALSE);
    const Pixels &pixels = shot();
    // An underlined font of another size would have moved the edges away from the copy taken
    // before the hover.
    EXPECT_TRUE(::EqualRect(&window->link_rect, &link));
    // Underlined in the lighter colour, below the letters.
    EXPECT_TRUE(
        pixels.contains({link.left, link.top, link.right, link.bottom}, RGB(80, 225, 255), 40));
    EXPECT_FALSE(
        pixels.contains({link.left, link.top, link.right, link.bottom}, RGB(0, 210, 255), 10));
}

TEST_F(Link, ClickInsideOpensTheWebAddressOnceAndAClickOutsideDoesNot) {
    EXPECT_EQ(::SendMessageW(window->hwnd, WM_LBUTTONUP, 0, at(link.left + 1, link.top + 1)), 0);
    ASSERT_EQ(record.opened.size(), 1u);
    EXPECT_EQ(record.opened[0], L"https://vekvaruvid.vn");
    EXPECT_EQ(record.opened[0], gui::maker_url());
    ::SendMessageW(window->hwnd, WM_LBUTTONUP, 0, at(link.right, link.top + 1));
    ::SendMessageW(window->hwnd, WM_LBUTTONUP, 0, at(300, 300));
    EXPECT_EQ(record.opened.size(), 1u);
}

TEST_F(Link, CursorOverTheLinkIsTheHand) {
    move_cursor_to(window->hwnd, {link.left + 3, link.top + 3});
    // WM_SETCURSOR carries a hit code and a mouse message but no position, so the cursor itself
    // has to be moved first. The answer 1 ends further processing of the message.
    EXPECT_EQ(::SendMessageW(window->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(window->hwnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    // System cursors are shared, so loading one again gives the same handle and comparing handles
    // is enough.
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
    move_cursor_to(window->hwnd, {300, 60});
    ::SendMessageW(window->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(window->hwnd),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
    park_cursor();
}

class LinkBeforeFirstPaint : public WindowTest {
protected:
    // Does not call WindowTest::SetUp, because the window must be opened hidden.
    void SetUp() override {
        park_cursor();
        open(SW_HIDE); // hidden: nothing is painted
    }
};

TEST_F(LinkBeforeFirstPaint, NothingCanBeHoveredOrClicked) {
    EXPECT_TRUE(::IsRectEmpty(&window->link_rect));
    // IsRectEmpty also accepts a rectangle such as {5, 5, 5, 5}, so the coordinates are checked
    // for zero as well. The point (0, 0) used below is then the one most likely to be taken for a
    // hit.
    EXPECT_EQ(window->link_rect.left + window->link_rect.top + window->link_rect.right +
                  window->link_rect.bottom,
              0);
    ::SendMessageW(window->hwnd, WM_MOUSEMOVE, 0, at(0, 0));
    EXPECT_FALSE(window->link_hovered);
    ::SendMessageW(window->hwnd, WM_LBUTTONUP, 0, at(0, 0));
    EXPECT_TRUE(record.opened.empty());
}

} // namespace
} // namespace vek::test

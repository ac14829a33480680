// The 31 controls, the six fonts, the progress range, the log box and the tab
// switch, read back through the Win32 API.
#include "window_fixture.hpp"

#include "layout.hpp"

#include <commctrl.h>

#include <array>
#include <string>

namespace vek::test {
namespace {

// These styles are compared as whole values, so a bit added to a control in the window has to be
// added here too.
constexpr DWORD OWNER_DRAWN = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
// For the controls of the tools tab, which is not the one shown at the start.
constexpr DWORD OWNER_DRAWN_HIDDEN = WS_CHILD | BS_OWNERDRAW;
constexpr DWORD CHECK_BOX = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX;
constexpr DWORD PROGRESS = WS_CHILD | WS_VISIBLE | PBS_SMOOTH;
// ES_READONLY keeps the user from typing into the log while it can still be scrolled and copied
// from.
constexpr DWORD LOG =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;

// What one control should look like right after the window is created. The row's position matters
// too: the order test below pairs row i with gui::CONTROLS[i].
struct Expected {
    int id;
    // Compared without regard to case, as the system may report its own spelling of a class name.
    const wchar_t *class_name;
    DWORD style;
    RECT rect; // client coordinates: left, top, right, bottom
    const wchar_t *text;
    int check; // BM_GETCHECK, -1 for no check box
};

// In creation order, as the layout table of the window's controls gives them;
// the two check box captions with "&" have it doubled, so it shows.
const std::array<Expected, 31> EXPECTED{{
    {998, L"Button", OWNER_DRAWN, {20, 104, 240, 138}, L"DỌN DẸP HỆ THỐNG", -1},
    {999, L"Button", OWNER_DRAWN, {248, 104, 468, 138}, L"TIỆN ÍCH TỐI ƯU", -1},
    {1007, L"Button", OWNER_DRAWN, {28, 158, 233, 188}, L"CHẾ ĐỘ AN TOÀN", -1},
    {1008, L"Button", OWNER_DRAWN, {243, 158, 448, 188}, L"CHẾ ĐỘ NÂNG CAO", -1},
    {1010,
     L"Button",
     CHECK_BOX,
     {35, 198, 450, 222},
     L"Tệp tạm hệ thống (%TEMP%, Windows Temp, Prefetch)",
     1},
    {1011,
     L"Button",
     CHECK_BOX,
     {35, 224, 450, 248},
     L"Windows Cache && Nhật ký lỗi (WER, Crash Dumps)",
     1},
    {1012,
     L"Button",
     CHECK_BOX,
     {35, 250, 450, 274},
     L"Cache trình duyệt (Chrome, Edge, Brave, Firefox...)",
     1},
    {1013,
     L"Button",
     CHECK_BOX,
     {35, 276, 450, 300},
     L"Cache ứng dụng && Dev (VS Code, Spotify, npm, pip...)",
     1},
    {1015, L"Button", CHECK_BOX, {35, 302, 450, 326}, L"Thùng rác Windows (Recycle Bin)", 1},
    {1014,
     L"Button",
     CHECK_BOX,
     {35, 328, 450, 352},
     L"Tệp rác định dạng (.bak, .tmp, .old, .dmp)",
     0},
    {1001, L"Button", OWNER_DRAWN, {490, 158, 690, 198}, L"QUÉT RÁC", -1},
    {1002, L"Button", OWNER_DRAWN, {700, 158, 900, 198}, L"DỌN DẸP", -1},
    {1003, L"Button", OWNER_DRAWN, {490, 204, 690, 236}, L"Dọn Thùng Rác", -1},
    {1004, L"Button", OWNER_DRAWN, {700, 204, 900, 236}, L"Quét Thư Mục Tuỳ Chọn", -1},
    {1009, L"Button", OWNER_DRAWN, {700, 335, 900, 365}, L"Xem Chi Tiết...", -1},
    {1101,
     L"Button",
     OWNER_DRAWN_HIDDEN,
     {32, 186, 452, 218},
     L"Cloudflare DNS (1.1.1.1 - Tốc độ cao)",
     -1},
    {1102,
     L"Button",
     OWNER_DRAWN_HIDDEN,
     {32, 222, 452, 254},
     L"Google DNS (8.8.8.8 - Ổn định toàn cầu)",
     -1},
    {1103,
     L"Button",
     OWNER_DRAWN_HIDDEN,
     {32, 258, 452, 290},
     L"AdGuard DNS (Chặn Quảng Cáo & Web Độc)",
     -1},
    {1104,
     L"Button",
     OWNER_DRAWN_HIDDEN,
     {32, 294, 452, 326},
     L"Quad9 DNS (Bảo Mật · Anti-Phishing)",
     -1},
    {1105, L"Button", OWNER_DRAWN_HIDDEN, {32, 332, 207, 364}, L"DNS Mặc Định (DHCP)", -1},
    {1106, L"Button", OWNER_DRAWN_HIDDEN, {215, 332, 325, 364}, L"Xóa Cache DNS", -1},
    {1107, L"Button", OWNER_DRAWN_HIDDEN, {333, 332, 452, 364}, L"Reset Mạng", -1},
    {1120, L"Button", OWNER_DRAWN_HIDDEN, {490, 186, 695, 228}, L"GIẢI PHÓNG RAM TỨC THÌ", -1},
    {1121, L"Button", OWNER_DRAWN_HIDDEN, {702, 186, 907, 228}, L"Ultimate Performance", -1},
    {1122, L"Button", OWNER_DRAWN_HIDDEN, {490, 238, 695, 278}, L"Phản Hồi Menu (20ms)", -1},
    {1123, L"Button", OWNER_DRAWN_HIDDEN, {702, 238, 907, 278}, L"Khởi Động Lại Explorer", -1},
    {1124, L"Button", OWNER_DRAWN_HIDDEN, {490, 288, 695, 328}, L"Sửa Lỗi Icon Bị Trắng", -1},
    {1125, L"Button", OWNER_DRAWN_HIDDEN, {702, 288, 907, 328}, L"Bật / Tắt Ngủ Đông", -1},
    {1005, L"Button", OWNER_DRAWN, {795, 412, 900, 438}, L"Xoá Nhật Ký", -1},
    {1201, L"msctls_progress32", PROGRESS, {20, 392, 900, 406}, L"", -1},
    {1202, L"Edit", LOG, {20, 442, 900, 680}, L"", -1},
}};

// GetWindowRect answers in screen coordinates. A RECT is laid out as two POINTs, so mapping two
// points from the screen (null) to the parent converts both corners at once.
RECT client_rect_of(HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// RECT is a plain Win32 structure without a comparison of its own.
bool same_rect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using Controls = WindowTest;

TEST_F(Controls, EachControlHasItsClassStyleRectangleTextAndInitialState) {
    for (const Expected &expected : EXPECTED) {
        SCOPED_TRACE(expected.id);
        // The local variable hides the fixture's function of the same name, so the call needs
        // `this->`.
        HWND control = this->control(expected.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(::GetDlgCtrlID(control), expected.id);
        wchar_t class_name[64] = {};
        ::GetClassNameW(control, class_name, 64);
        EXPECT_EQ(_wcsicmp(class_name, expected.class_name), 0) << class_name;
        // Every bit but WS_CLIPSIBLINGS must agree, so an extra style fails the test just as one
        // left out does.
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
        // The low half holds the class's own bits; the tab-stop and group styles none.
        EXPECT_EQ(style & ~static_cast<DWORD>(WS_CLIPSIBLINGS), expected.style)
            << std::hex << style;
        const DWORD ex_style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_EXSTYLE));
        // The log is the one control with a sunken edge; the others must have no extended style at
        // all.
        EXPECT_EQ(ex_style, expected.id == 1202 ? static_cast<DWORD>(WS_EX_CLIENTEDGE) : 0u);
        const RECT rect = client_rect_of(control);
        EXPECT_TRUE(same_rect(rect, expected.rect))
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        if (expected.id != 1202) { // the log holds the start-up lines
            EXPECT_EQ(window_text(control), expected.text);
        }
        // IsWindowVisible also asks whether the parents are visible, so this agreement holds only
        // while the main window itself is shown.
        EXPECT_EQ(::IsWindowVisible(control) != FALSE, (expected.style & WS_VISIBLE) != 0);
        EXPECT_TRUE(::IsWindowEnabled(control));
        if (expected.check >= 0) {
            // The box with identifier 1014 starts cleared and the other five start ticked.
            EXPECT_EQ(::SendMessageW(control, BM_GETCHECK, 0, 0), expected.check);
        }
    }
}

TEST_F(Controls, ChildrenAreCreatedInTheLayoutOrderAndStoredInTheirFields) {
    // Windows puts a new child below its siblings, so going from GW_CHILD down through GW_HWNDNEXT
    // gives the order of creation.
    std::vector<int> order;
    for (HWND child = ::GetWindow(window->hwnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        order.push_back(::GetDlgCtrlID(child));
    // The loop below indexes `order` by the rows of EXPECTED, so the sizes must agree before it
    // runs.
    ASSERT_EQ(order.size(), EXPECTED.size());
    for (std::size_t i = 0; i < EXPECTED.size(); ++i) {
        EXPECT_EQ(order[i], EXPECTED[i].id) << i;
        // `field` is a pointer to a member of MainWindow, applied here to the raw window pointer.
        // The handle stored there must be the one found by the identifier; a table row naming
        // another control's field would fail.
        EXPECT_EQ(window.get()->*gui::CONTROLS[i].field, control(EXPECTED[i].id)) << i;
    }
}

// One font member of the main window and the values it should have been created with.
struct ExpectedFont {
    win::unique_font gui::MainWindow::*field;
    const wchar_t *face;
    // A positive height is the height of the character cell; a negative one would mean the
    // characters without internal leading, and so a larger font for the same number.
    LONG height;
    LONG weight;
    BYTE underline;
    BYTE pitch_and_family;
};

TEST_F(Controls, SixFontsWithPositiveHeightsClearTypeAndTheFixedPitchLogFont) {
    using W = gui::MainWindow;
    // Title and counter have equal values but are separate members, so each needs its own row. A
    // final 0 stands for default pitch and no particular family.
    const ExpectedFont fonts[] = {
        {&W::font_title, L"Segoe UI", 22, 700, 0, 0},
        {&W::font_caption, L"Segoe UI", 15, 700, 0, 0},
        {&W::font_normal, L"Segoe UI", 14, 400, 0, 0},
        {&W::font_log, L"Consolas", 13, 400, 0, FIXED_PITCH | FF_MODERN},
        {&W::font_counter, L"Segoe UI", 22, 700, 0, 0},
        {&W::font_link_hover, L"Segoe UI", 14, 400, 1, 0},
    };
    for (const ExpectedFont &expected : fonts) {
        SCOPED_TRACE(expected.height);
        LOGFONTW font{};
        // GetObjectW returns the number of bytes it stored. The full size of LOGFONTW shows that
        // the handle is a live font.
        ASSERT_EQ(::GetObjectW((window.get()->*expected.field).get(), sizeof font, &font),
                  static_cast<int>(sizeof font));
        // This is the name asked for at creation, not the face Windows picked for it. The glyph
        // test below looks at the font that is really used.
        EXPECT_STREQ(font.lfFaceName, expected.face);
        EXPECT_EQ(font.lfHeight, expected.height);
        EXPECT_EQ(font.lfWidth, 0);
        EXPECT_EQ(font.lfEscapement, 0);
        EXPECT_EQ(font.lfOrientation, 0);
        EXPECT_EQ(font.lfWeight, expected.weight);
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfUnderline, expected.underline);
        EXPECT_EQ(font.lfStrikeOut, 0);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_DEFAULT_PRECIS);
        EXPECT_EQ(font.lfClipPrecision, CLIP_DEFAULT_PRECIS);
        EXPECT_EQ(font.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_EQ(font.lfPitchAndFamily, expected.pitch_and_family);
    }
}

// The test set-up's stand-in for Consolas must show what the log shows.
TEST_F(Controls, LogFontHasAGlyphForEveryVietnameseLetter) {
    // Capitals and small letters are both listed, since a font can have one form of a letter
    // without the other.
    const std::wstring letters =
        L"ẠẢẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸĐƠƯÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝĂĨŨ"
        L"ạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹđơưàáâãèéêìíòóôõùúýăĩũ";
    const win::window_dc dc(window->log_hwnd);
    // Declared after the DC and so destroyed before it: the font selection ends while the DC still
    // exists.
    const win::select_guard font(dc.get(), window->font_log.get());
    std::vector<WORD> glyphs(letters.size());
    // With this flag a character the font lacks gives 0xFFFF instead of a default glyph, which the
    // loop below looks for. The return value is the number of characters converted.
    ASSERT_EQ(::GetGlyphIndicesW(dc.get(), letters.c_str(), static_cast<int>(letters.size()),
                                 glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS),
              letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_NE(glyphs[i], 0xFFFF)
            << "no glyph for U+" << std::hex << static_cast<unsigned>(letters[i]);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    // The bit named TMPF_FIXED_PITCH is set for a variable-pitch font.
    EXPECT_FALSE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "not monospaced";
}

TEST_F(Controls, CheckBoxesUseTheNormalFontAndTheLogBoxTheLogFont) {
    for (int id : {1010, 1011, 1012, 1013, 1014, 1015})
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(control(id), WM_GETFONT, 0, 0)),
                  window->font_normal.get())
            << id;
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(window->log_hwnd, WM_GETFONT, 0, 0)),
              window->font_log.get());
}

TEST_F(Controls, ProgressBarRunsFrom0To100AndStandsAt0) {
    PBRANGE range{};
    ::SendMessageW(window->progress_hwnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    // With TRUE the message's return value is the low limit; the structure receives both limits
    // either way.
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    EXPECT_EQ(::SendMessageW(window->progress_hwnd, PBM_GETPOS, 0, 0), 0);
}

// Not in the import library; comctl32 exports it by its ordinal.
using GetWindowSubclassCall = BOOL(WINAPI *)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR *);

TEST_F(Controls, OwnerDrawnButtonsAreSubclassedAndNothingElse) {
    // GetModuleHandleW finds a library that is already loaded and does not load it.
    // MAKEINTRESOURCEA passes the ordinal 411 where a name would stand.
    const auto get_window_subclass =
        reinterpret_cast<GetWindowSubclassCall>(reinterpret_cast<void *>(
            ::GetProcAddress(::GetModuleHandleW(L"comctl32.dll"), MAKEINTRESOURCEA(411))));
    ASSERT_NE(get_window_subclass, nullptr);
    for (const Expected &expected : EXPECTED) {
        // Any value but 0 will do: the 0 checked below must then have been written by the call.
        DWORD_PTR data = 7;
        // A subclass is identified by its procedure together with an id, and the id here is the
        // control's own handle. Installing it under another id would make this lookup fail even
        // though the procedure is active.
        const bool subclassed =
            get_window_subclass(control(expected.id), &gui::MainWindow::hover_button_proc,
                                reinterpret_cast<UINT_PTR>(control(expected.id)), &data) != FALSE;
        // BS_OWNERDRAW consists of several bits and has to be compared whole. BS_AUTOCHECKBOX (3)
        // shares two of them with it (0xB), so a plain "not zero" test would count the check
        // boxes. The class is asked too, because the low style bits mean something else for an
        // edit control or a progress bar.
        EXPECT_EQ(subclassed, (expected.style & BS_OWNERDRAW) == BS_OWNERDRAW &&
                                  wcscmp(expected.class_name, L"Button") == 0)
            << expected.id;
        if (subclassed) {
            EXPECT_EQ(data, 0u) << expected.id;
        }
    }
}

TEST_F(Controls, SwitchingTabsShowsOneGroupAndHidesTheOther) {
    const auto visible = [this](int id) { return ::IsWindowVisible(control(id)) != FALSE; };
    const int cleanup[] = {1007, 1008, 1010, 1011, 1012, 1013, 1014,
                           1015, 1001, 1002, 1003, 1004, 1009};
    const int tools[] = {1101, 1102, 1103, 1104, 1105, 1106, 1107,
                         1120, 1121, 1122, 1123, 1124, 1125};
    // The two tab buttons, the clear button, the progress bar and the log belong to neither tab
    // and stay through both switches.
    const int always[] = {998, 999, 1005, 1201, 1202};

    ::SendMessageW(window->hwnd, WM_COMMAND, MAKEWPARAM(999, BN_CLICKED),
                   reinterpret_cast<LPARAM>(control(999)));
    EXPECT_EQ(window->current_tab, gui::TAB_TOOLS);
    for (int id : cleanup)
        EXPECT_FALSE(visible(id)) << id;
    for (int id : tools)
        EXPECT_TRUE(visible(id)) << id;
    for (int id : always)
        EXPECT_TRUE(visible(id)) << id;

    ::SendMessageW(window->hwnd, WM_COMMAND, MAKEWPARAM(998, BN_DOUBLECLICKED), 0);
    // The way back was sent as a double click and without a control handle, so the handler must go
    // by the identifier alone and accept both notifications.
    EXPECT_EQ(window->current_tab, gui::TAB_CLEANUP);
    for (int id : cleanup)
        EXPECT_TRUE(visible(id)) << id;
    for (int id : tools)
        EXPECT_FALSE(visible(id)) << id;
}

TEST_F(Controls, SwitchingToTheShownTabInvalidatesNothing) {
    pump_messages();
    ::ValidateRect(window->hwnd, nullptr);
    // The cleanup tab is the one shown at the start, and ValidateRect has just emptied the update
    // region.
    window->switch_tab(gui::TAB_CLEANUP);
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(window->hwnd, &update, FALSE));

    // A real switch must invalidate the window. This also shows that the check used above can
    // detect an invalidation.
    window->switch_tab(gui::TAB_TOOLS);
    EXPECT_TRUE(::GetUpdateRect(window->hwnd, &update, FALSE));
    // Painting clears the region, so the repeated switch below starts from an up-to-date window.
    pump_messages();
    window->switch_tab(gui::TAB_TOOLS);
    EXPECT_FALSE(::GetUpdateRect(window->hwnd, &update, FALSE));
}

TEST_F(Controls, SwitchingTabsWhileBusyKeepsTheRunControlsDisabled) {
    // Becoming busy disables the controls; the two switches then hide and show them again. Showing
    // a group must not enable it, or the user could start a second run or change the choices
    // during this one.
    window->set_busy(true);
    window->switch_tab(gui::TAB_TOOLS);
    window->switch_tab(gui::TAB_CLEANUP);
    for (int id : {1002, 1003, 1004, 1007, 1008, 1010, 1011, 1012, 1013, 1014, 1015})
        EXPECT_FALSE(::IsWindowEnabled(control(id))) << id;
    // The scan button is the exception and can still be pressed during a run.
    EXPECT_TRUE(::IsWindowEnabled(control(1001)));
    EXPECT_TRUE(::IsWindowVisible(control(1002)));
}

TEST_F(Controls, CommandsWithoutAnActionChangeNothing) {
    // Sent and not posted, so each command has been handled by the time the tab is checked.
    for (int id : {0, 997, 1006, 1010, 1014, 1126, 1201, 1202, 65535}) {
        ::SendMessageW(window->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_EQ(window->current_tab, gui::TAB_CLEANUP) << id;
    }
    EXPECT_TRUE(record.boxes.empty());
}

} // namespace
} // namespace vek::test

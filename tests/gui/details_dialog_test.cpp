// The details dialog for real: modal over a window of the test's own, driven
// from inside its own loop; its controls read back through Win32 and its
// painted lines compared with the same text drawn apart.
#include "details_fixture.hpp"
#include "window_fixture.hpp"
#include "window_pixels.hpp"

#include "details_dialog.hpp"
#include "details_state.hpp"

#include "vek/unique_gui.hpp"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace vek::test {
namespace {

// Used both to draw the reference picture and to check one pixel of the real dialog exactly.
constexpr COLORREF BACKGROUND = RGB(11, 15, 25);

RECT outer_rect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// A child's rectangle in its parent's client coordinates.
RECT child_rect(HWND child) {
    // HWND_DESKTOP as the source means screen coordinates, which is what GetWindowRect gives; the
    // RECT is mapped as its two corner points.
    RECT rect = outer_rect(child);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

std::wstring class_of(HWND window) {
    wchar_t name[128] = {};
    ::GetClassNameW(window, name, 128);
    return name;
}

// True while the dialog's window class is registered for this module. The dialog is expected to
// register it on opening and remove it on closing, which TearDown checks after each test.
bool class_registered() {
    WNDCLASSEXW info{};
    // GetClassInfoExW needs the size filled in beforehand, or the call fails and the class looks
    // unregistered.
    info.cbSize = sizeof info;
    return ::GetClassInfoExW(::GetModuleHandleW(nullptr), gui::DETAILS_DIALOG_CLASS, &info) != 0;
}

std::vector<std::wstring> shown_paths(HWND dialog) {
    std::vector<std::wstring> paths;
    // Column 3 is the path. The rows are read from top to bottom, so comparing the result checks
    // the order as well.
    for (int row = 0; row < row_count(dialog); ++row)
        paths.push_back(cell_text(dialog, row, 3));
    return paths;
}

// Tests of the real dialog. Each opens it through with_details_dialog, whose callback works on the
// open window and has to bring about its end; what the dialog must leave behind is checked after
// the helper returns.
class DetailsDialog : public ::testing::Test {
protected:
    // The cursor starts in the corner of the screen, where it is not over a control of a dialog
    // opened further in.
    void SetUp() override { park_cursor_away(); }
    static void park_cursor_away() { ::SetCursorPos(0, 0); }
    void TearDown() override {
        // A dialog or class left behind would disturb the tests that follow, so the test that
        // caused it fails here.
        EXPECT_FALSE(thread_window(gui::DETAILS_DIALOG_CLASS)) << "a dialog was left open";
        EXPECT_FALSE(class_registered());
    }
};

// An owner's rectangle on the screen and the top left corner the dialog should then have.
struct Placement {
    RECT owner;
    POINT origin;
};

TEST_F(DetailsDialog, OpensCentredOnItsOwnerWithTheExactOuterSizeAndIsModal) {
    // The second owner is narrower and lower than the dialog, by odd amounts:
    // the halves truncate toward zero, (301 - 800) / 2 = -249.
    for (const Placement &placement :
         {Placement{{100, 80, 1040, 810}, {170, 160}}, Placement{{300, 200, 601, 401}, {51, 16}}}) {
        // The first owner is 940 by 730: 100 + (940 - 800) / 2 = 170 and 80 + (730 - 570) / 2 =
        // 160. The second gives 300 - 249 = 51 across, and down it is 200 + (201 - 570) / 2 = 200
        // - 184 = 16.
        OwnerWindow owner(placement.owner);
        with_details_dialog(owner.get(), {}, [&](HWND dialog) {
            const RECT rect = outer_rect(dialog);
            EXPECT_EQ(rect.left, placement.origin.x);
            EXPECT_EQ(rect.top, placement.origin.y);
            EXPECT_EQ(rect.right - rect.left, 800);
            EXPECT_EQ(rect.bottom - rect.top, 570);
            // The dialog is an ordinary window with a loop of its own, so being modal rests on the
            // owner being disabled for as long as it is open.
            EXPECT_FALSE(::IsWindowEnabled(owner.get()));
            EXPECT_TRUE(::IsWindowVisible(dialog));
            EXPECT_EQ(::GetWindow(dialog, GW_OWNER), owner.get());
            EXPECT_EQ(window_text(dialog),
                      L"Chi Tiết Tệp Quét & Báo Cáo Dọn Dẹp (VEK Varuvid Pro)");
            const auto style = static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE));
            const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE));
            EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU),
                      DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU});
            // Its controls have fixed places, so the window must offer no way to change its size.
            EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
            EXPECT_TRUE(ex_style & WS_EX_DLGMODALFRAME);

            WNDCLASSEXW info{};
            info.cbSize = sizeof info;
            ASSERT_TRUE(
                ::GetClassInfoExW(::GetModuleHandleW(nullptr), gui::DETAILS_DIALOG_CLASS, &info));
            EXPECT_EQ(info.lpfnWndProc, &gui::details_dialog_proc);
            // LoadCursorW returns the same shared handle each time for a system cursor, so the
            // handles can be compared directly.
            EXPECT_EQ(info.hCursor, ::LoadCursorW(nullptr, IDC_ARROW));
            // Without a class brush Windows erases nothing by itself, and the dialog has to paint
            // its whole background.
            EXPECT_EQ(info.hbrBackground, nullptr);
            EXPECT_EQ(info.hIcon, nullptr);
            EXPECT_EQ(info.style, 0u);
            click(dialog, gui::IDC_DETAILS_CLOSE);
        });
        EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    }
}

// One child of the dialog as it should be. The rectangle is in client coordinates, and the style
// is checked in two parts further down.
struct ExpectedControl {
    int id;
    const wchar_t *class_name;
    const wchar_t *text;
    RECT rect;
    DWORD style;
    DWORD ex_style;
    int font_weight;
};

TEST_F(DetailsDialog, HasItsFourControlsAndFourColumns) {
    const ExpectedControl expected[] = {
        {3002,
         L"Edit",
         L"",
         {20, 68, 400, 94},
         WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
         WS_EX_CLIENTEDGE,
         FW_NORMAL},
        {3001,
         L"SysListView32",
         L"",
         {20, 105, 765, 475},
         WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
         0,
         FW_NORMAL},
        {3003,
         L"Button",
         L"Xuất Báo Cáo (.txt)",
         {480, 488, 640, 520},
         WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
         0,
         FW_BOLD},
        {3004,
         L"Button",
         L"Đóng",
         {655, 488, 765, 520},
         WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
         0,
         FW_NORMAL},
    };
    OwnerWindow owner;
    with_details_dialog(owner.get(), {}, [&](HWND dialog) {
        // In creation order: each child after the one before it.
        HWND child = ::GetWindow(dialog, GW_CHILD);
        for (const ExpectedControl &control : expected) {
            SCOPED_TRACE(control.id);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(::GetDlgCtrlID(child), control.id);
            EXPECT_EQ(::lstrcmpiW(class_of(child).c_str(), control.class_name), 0)
                << class_of(child);
            EXPECT_EQ(window_text(child), control.text);
            const RECT rect = child_rect(child);
            EXPECT_EQ(rect.left, control.rect.left);
            EXPECT_EQ(rect.top, control.rect.top);
            EXPECT_EQ(rect.right, control.rect.right);
            EXPECT_EQ(rect.bottom, control.rect.bottom);
            const auto style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
            const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_EXSTYLE));
            // All the expected bits must be set, but Windows may add general window styles in the
            // high half. The low half belongs to the control's class and must match exactly, so a
            // stray button or edit style is caught.
            EXPECT_EQ(style & control.style, control.style) << std::hex << style;
            EXPECT_EQ(style & 0xFFFFu, control.style & 0xFFFFu) << std::hex << style;
            // Of the extended styles only the sunken edge is compared; it tells the filter box
            // from the other three.
            EXPECT_EQ(ex_style & WS_EX_CLIENTEDGE, control.ex_style);
            LOGFONTW font{};
            ASSERT_EQ(::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)),
                                   sizeof font, &font),
                      static_cast<int>(sizeof font));
            EXPECT_STREQ(font.lfFaceName, L"Segoe UI");
            EXPECT_EQ(font.lfHeight, 14);
            EXPECT_EQ(font.lfWeight, control.font_weight);
            EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
            EXPECT_EQ(font.lfQuality, CLEARTYPE_QUALITY);
            EXPECT_EQ(font.lfPitchAndFamily, DEFAULT_PITCH);
            child = ::GetWindow(child, GW_HWNDNEXT);
        }
        // After the fourth control the chain must end, so a fifth child would fail here.
        EXPECT_EQ(child, nullptr);

        const HWND list = ::GetDlgItem(dialog, gui::IDC_DETAILS_LIST);
        EXPECT_EQ(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
                  LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        // The widths add up to 730, which fits into the list's 745 pixels.
        const struct {
            const wchar_t *title;
            int width;
        } columns[] = {
            {L"Trạng thái", 175}, {L"Dung lượng", 95}, {L"Danh mục", 140}, {L"Đường dẫn tệp", 320}};
        const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
        for (int i = 0; i < 4; ++i) {
            wchar_t title[64] = {};
            LVCOLUMNW column{};
            // The mask tells the list which fields to fill in. The text goes into the buffer
            // `pszText` points to, at most `cchTextMax` characters including the terminator.
            column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
            column.pszText = title;
            column.cchTextMax = 64;
            ASSERT_TRUE(::SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column)));
            EXPECT_STREQ(title, columns[i].title);
            EXPECT_EQ(column.cx, columns[i].width);
            // The format can hold further flags beside the alignment, so they are masked off
            // first.
            EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        }
        // The dialog's code keeps these two handles in globals; they must refer to the controls of
        // the window that is now open.
        EXPECT_EQ(::GetDlgItem(dialog, gui::IDC_DETAILS_FILTER), gui::details_filter_edit);
        EXPECT_EQ(list, gui::details_list_view);
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
}

// What the hook below saw of EM_SETCUEBANNER. It records the message itself, because an older edit
// control does not answer when asked for the text.
struct CueBanner {
    HWND target = nullptr;
    // Starts as neither TRUE nor FALSE, so the FALSE expected later must have come from a message.
    WPARAM show_when_focused = 99;
    std::wstring text;
    int count = 0;
};
// A global, since a hook procedure is given no pointer of the caller's.
CueBanner g_cue;

LRESULT CALLBACK record_cue_banner(int code, WPARAM wparam, LPARAM lparam) {
    const auto *sent = reinterpret_cast<const CWPSTRUCT *>(lparam);
    // WH_CALLWNDPROC shows each sent message before the window gets it. For a code other than
    // HC_ACTION the message must not be looked at.
    if (code == HC_ACTION && sent->message == EM_SETCUEBANNER) {
        ++g_cue.count;
        g_cue.target = sent->hwnd;
        g_cue.show_when_focused = sent->wParam;
        // Copied at once: the sender's pointer need not be valid after the message has been
        // handled.
        g_cue.text = reinterpret_cast<const wchar_t *>(sent->lParam);
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(DetailsDialog, SetsTheFilterBoxCueTextThatGoesWhileTheBoxHasTheFocus) {
    g_cue = {};
    // Installed before the dialog opens, because the cue is set while its controls are being
    // created. A hook for the program's own thread needs no module handle.
    const HHOOK hook =
        ::SetWindowsHookExW(WH_CALLWNDPROC, record_cue_banner, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    OwnerWindow owner;
    HWND filter = nullptr;
    std::wstring answered;
    BOOL got = FALSE;
    with_details_dialog(owner.get(), {}, [&](HWND dialog) {
        filter = ::GetDlgItem(dialog, gui::IDC_DETAILS_FILTER);
        wchar_t cue[128] = {};
        got = static_cast<BOOL>(
            ::SendMessageW(filter, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 128));
        answered = cue;
        EXPECT_EQ(window_text(filter), L""); // the cue is no text of the box
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_cue.count, 1);
    // The box no longer exists at this point, but its handle can still be compared as a value.
    EXPECT_EQ(g_cue.target, filter);
    EXPECT_EQ(g_cue.show_when_focused, WPARAM{FALSE});
    EXPECT_EQ(g_cue.text, L"Lọc danh sách theo tên tệp hoặc đường dẫn...");
    // Only the version-6 edit control keeps it; where this one does, it is the same text.
    if (got) {
        EXPECT_EQ(answered, L"Lọc danh sách theo tên tệp hoặc đường dẫn...");
    }
}

// The title and the summary line as the dialog should paint them, drawn apart
// with the same fonts on the same background.
Pixels reference_lines(int width, int height, const std::wstring &summary) {
    // Makes a font with the same settings as the dialog's. Any difference in height, weight or
    // quality would change the edges of the letters and be counted as differing pixels.
    auto font = [](int height_px, int weight) {
        return win::unique_font(::CreateFontW(
            height_px, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
    };
    const win::unique_font title = font(18, FW_BOLD);
    const win::unique_font normal = font(14, FW_NORMAL);
    return draw_pixels(width, height, [&](HDC dc) {
        const win::unique_brush background(::CreateSolidBrush(BACKGROUND));
        const RECT all{0, 0, width, height};
        ::FillRect(dc, &all, background.get());
        ::SetBkMode(dc, TRANSPARENT);
        const std::wstring heading = L"DANH SÁCH CHI TIẾT TỆP RÁC & TRẠNG THÁI XỬ LÝ";
        {
            // The block ends this guard before the next one selects the smaller font.
            const win::select_guard with(dc, title.get());
            ::SetTextColor(dc, RGB(0, 210, 255));
            ::TextOutW(dc, 20, 16, heading.c_str(), static_cast<int>(heading.size()));
        }
        const win::select_guard with(dc, normal.get());
        ::SetTextColor(dc, RGB(148, 163, 184));
        ::TextOutW(dc, 20, 42, summary.c_str(), static_cast<int>(summary.size()));
    });
}

// Pixels of the band above the filter box (title and summary) that differ.
int differing_pixels(const Pixels &shot, const Pixels &reference) {
    // Row 66 lies just above the filter box, which starts at 68. A difference of up to 8 in colour
    // is accepted. The reference must be at least as large as the shot, so callers draw it with
    // the shot's own width and height.
    int differing = 0;
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!colour_near(shot.at(x, y), reference.at(x, y), 8))
                ++differing;
    return differing;
}

std::vector<utils::ScanItem> numbered_items(int count) {
    std::vector<utils::ScanItem> items;
    items.reserve(static_cast<std::size_t>(count));
    // The number in the name gives the item's place in the run, which lets a test tell which rows
    // were kept. The module name alternates between even and odd items.
    for (int i = 0; i < count; ++i)
        items.push_back(make_item(L"C:\\Junk\\file" + std::to_wstring(i) + L".tmp",
                                  i % 2 ? "Windows Caches & Logs" : "System & User Temp", 100));
    return items;
}

// The list stops at 5000 rows while the summary has to give the full 12000. As the summary is
// painted and not a control, it is checked by comparing pixels with a reference drawn here.
TEST_F(DetailsDialog, TwelveThousandItemsGiveFiveThousandRowsAndTheSummaryCountsThemAll) {
    DetailsRun run;
    run.items = numbered_items(12000);
    run.last_bytes = 1536;
    run.last_files = 11990;
    run.last_in_use = 7;
    run.last_denied = 3;
    OwnerWindow owner;
    Pixels kept_shot, kept_reference;
    with_details_dialog(owner.get(), run, [&](HWND dialog) {
        EXPECT_EQ(row_count(dialog), 5000);
        EXPECT_EQ(cell_text(dialog, 0, 3), L"C:\\Junk\\file0.tmp");
        // Row 4999 holding file4999 shows that the list keeps the first 5000 items, in order and
        // without gaps.
        EXPECT_EQ(cell_text(dialog, 4999, 3), L"C:\\Junk\\file4999.tmp");

        // 1536 / 1024 gives the 1.50 KB. The other numbers are the totals passed in, not counted
        // from the items, none of which is marked as cleaned here.
        const std::wstring summary = L"Tổng số tệp: 12000 • Đã dọn: 11990 (1.50 KB) • Bỏ qua "
                                     L"đang mở: 7 • Thiếu quyền: 3";
        EXPECT_EQ(gui::details_summary_text(12000, 1536, 11990, 7, 3), summary);
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const Pixels shot = capture_client(dialog);
        // Makes sure the capture has a real width; an empty picture would have no differing pixels
        // and pass.
        ASSERT_GT(shot.width, 700);
        EXPECT_TRUE(colour_near(shot.at(5, 5), BACKGROUND, 0));
        const Pixels right = reference_lines(shot.width, shot.height, summary);
        // The line as it would read if the rows were counted instead of the items. It serves as
        // the counter-check below.
        const std::wstring rows_only = L"Tổng số tệp: 5000 • Đã dọn: 11990 (1.50 KB) • Bỏ qua "
                                       L"đang mở: 7 • Thiếu quyền: 3";
        const Pixels wrong = reference_lines(shot.width, shot.height, rows_only);
        const int off_right = differing_pixels(shot, right);
        EXPECT_LE(off_right, 20);
        // The two references differ in the count alone. If the wrong one fitted nearly as well,
        // the small limit of 20 above would prove nothing.
        EXPECT_GT(differing_pixels(shot, wrong), off_right + 20)
            << "the comparison tells the two counts apart";
        // Kept outside the callback, since the pictures are saved only after the dialog has
        // closed.
        kept_shot = shot;
        kept_reference = right;

        // A filter that matches nothing empties the list; the summary stays.
        set_filter(dialog, L"no such name");
        EXPECT_EQ(row_count(dialog), 0);
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_LE(differing_pixels(capture_client(dialog), right), 20);
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
    // GDI+ is started for a PNG: never inside the dialog's loop.
    if (HasFailure()) {
        save_png(kept_shot, L"failed/details_summary.png");
        save_png(kept_reference, L"failed/details_summary_expected.png");
    }
    // The copy outlives the window, for the export.
    EXPECT_EQ(gui::details_items.size(), 12000u);
    EXPECT_EQ(gui::details_last_in_use, 7u);
}

// A filter text and the paths that should remain, in the order of the items.
struct FilterCase {
    const wchar_t *filter;
    std::vector<std::wstring> paths;
};

TEST_F(DetailsDialog, FiltersOnPathOrModuleNameWithOnlyAToZInEitherCase) {
    const std::wstring report = L"C:\\Temp\\Report.TMP";
    const std::wstring notes = L"C:\\Temp\\notes.bak";
    const std::wstring capital = L"D:\\Work\\Ệ-file.old";
    const std::wstring small = L"D:\\Work\\ệ-file.dmp";
    const std::wstring cache = L"E:\\Cache\\data_0";
    // This module name contains ".tmp" itself. The filter ".tmp" therefore also finds the .old and
    // .dmp files listed under it, while notes.bak, whose path and module both lack it, stays out.
    const std::string pattern = "Junk & Backup Files (.bak, .tmp, .old, .dmp)";
    DetailsRun run;
    run.items = {make_item(report, "System & User Temp"), make_item(notes, "System & User Temp"),
                 make_item(capital, pattern), make_item(small, pattern),
                 make_item(cache, "Web Browser Caches")};
    const FilterCase cases[] = {
        {L"", {report, notes, capital, small, cache}},
        {L"report.tmp", {report}}, // small letters find capitals
        {L"NOTES", {notes}},       // and capitals find small ones
        {L"tEmP", {report, notes}},
        {L"Ệ", {capital}}, // beyond A to Z, case is not folded
        {L"ệ", {small}},
        {L"JUNK", {capital, small}}, // the module's name alone
        {L"browser caches", {cache}},
        {L".tmp", {report, capital, small}}, // a path, or a module name
        {L"nothing like it", {}},
    };
    OwnerWindow owner;
    with_details_dialog(owner.get(), run, [&](HWND dialog) {
        for (const FilterCase &test : cases) {
            SCOPED_TRACE(::testing::Message() << "filter #" << (&test - cases));
            // All the cases run in one dialog, so each filter must start again from the full set
            // of items and not from the rows the previous one left.
            set_filter(dialog, test.filter);
            EXPECT_EQ(shown_paths(dialog), test.paths);
        }
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
}

// The filter is 255 times "a" followed by 45 times "b", 300 characters in all. The path with "X"
// after its 255 letters can match only if the 45 are ignored. The full path matches either way,
// and the unrelated one shows that the filter is still applied.
TEST_F(DetailsDialog, ReadsOnlyTheFirst255CharactersOfTheFilter) {
    const std::wstring first(255, L'a');
    const std::wstring filter = first + std::wstring(45, L'b');
    const std::wstring prefix_only = L"C:\\" + first + L"X.tmp";
    const std::wstring whole = L"C:\\" + filter + L".tmp";
    DetailsRun run;
    run.items = {make_item(prefix_only), make_item(L"C:\\other.tmp"), make_item(whole)};
    OwnerWindow owner;
    with_details_dialog(owner.get(), run, [&](HWND dialog) {
        set_filter(dialog, filter);
        // The box holds all of it: it has no text limit.
        EXPECT_EQ(::GetWindowTextLengthW(::GetDlgItem(dialog, gui::IDC_DETAILS_FILTER)), 300);
        EXPECT_EQ(shown_paths(dialog), (std::vector<std::wstring>{prefix_only, whole}));
        // A much longer text must be cut as well. None of the paths has 255 backslashes in a row,
        // so no row is left.
        set_filter(dialog, std::wstring(5000, L'\\'));
        EXPECT_EQ(row_count(dialog), 0);
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
}

// Path, module and size are the same for each item, so the rows differ in their status alone.
utils::ScanItem with_outcome(bool cleaned, utils::SkipReason reason, std::string error = {}) {
    utils::ScanItem item = make_item(L"C:\\Data\\Ảnh Cũ.BAK", "Junk & Backup Files", 1536);
    item.cleaned = cleaned;
    item.reason = reason;
    item.error = std::move(error);
    return item;
}

TEST_F(DetailsDialog, ShowsEachRowsStatusSizeModuleAndPath) {
    using utils::SkipReason;
    // The cases follow the order of decision: cleaned wins over any reason or error text, then the
    // reason picks the wording, and an item neither cleaned nor given a reason is ready to be
    // cleaned. The reason `other` puts the item's error text in brackets.
    const struct {
        utils::ScanItem item;
        const wchar_t *status;
    } cases[] = {
        {with_outcome(true, SkipReason::none), L"Đã dọn thành công"},
        {with_outcome(true, SkipReason::other, "late"), L"Đã dọn thành công"}, // cleaned first
        {with_outcome(false, SkipReason::in_use), L"Bỏ qua: Đang mở (In-Use)"},
        {with_outcome(false, SkipReason::access_denied), L"Bỏ qua: Thiếu quyền Admin"},
        {with_outcome(false, SkipReason::other, "Tệp đang bị khoá (lỗi 1224)"),
         L"Bỏ qua: Lỗi (Tệp đang bị khoá (lỗi 1224))"},
        {with_outcome(false, SkipReason::none), L"Sẵn sàng dọn"},
    };
    DetailsRun run;
    for (const auto &test : cases)
        run.items.push_back(test.item);
    OwnerWindow owner;
    with_details_dialog(owner.get(), run, [&](HWND dialog) {
        ASSERT_EQ(row_count(dialog), 6);
        for (int row = 0; row < 6; ++row) {
            SCOPED_TRACE(row);
            // Row n must come from case n, so this also relies on the list keeping the items'
            // order.
            EXPECT_EQ(cell_text(dialog, row, 0), cases[row].status);
            EXPECT_EQ(cell_text(dialog, row, 1), L"1.50 KB");
            EXPECT_EQ(cell_text(dialog, row, 2), L"Junk & Backup Files");
            EXPECT_EQ(cell_text(dialog, row, 3), L"C:\\Data\\Ảnh Cũ.BAK");
        }
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
}

// The close box's point on the screen, found as the window answers hit tests.
POINT close_box_point(HWND dialog) {
    // Scans the caption's right end, row by row from the top and from right to left, in screen
    // coordinates as WM_NCHITTEST expects. The first hit is on the button's upper right edge, so
    // the result is moved 3 pixels inwards both ways. Without a hit it is {-1, -1}, which the
    // caller has to check.
    const RECT rect = outer_rect(dialog);
    for (int y = rect.top + 2; y < rect.top + 40; ++y)
        for (int x = rect.right - 2; x > rect.right - 80; --x)
            if (::SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return POINT{x - 3, y + 3};
    return POINT{-1, -1};
}

// A real press and release of the left button at a point of the screen; the
// cursor is there, as the window sees it, before the button goes down.
void real_click(POINT screen) {
    ::SetCursorPos(screen.x, screen.y);
    // Moving the cursor may take a moment to show, so its position is asked up to 50 times with
    // messages pumped in between.
    for (int i = 0; i < 50; ++i) {
        POINT at{};
        ::GetCursorPos(&at);
        if (at.x == screen.x && at.y == screen.y)
            break;
        pump_messages(std::chrono::milliseconds(10), std::chrono::milliseconds(20));
    }
    // Gives the window time to handle the mouse move before the press arrives.
    pump_messages(std::chrono::milliseconds(50), std::chrono::milliseconds(500));
    // Both at once: the close box tracks the button in a loop of its own until
    // it is released.
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof(INPUT));
}

TEST_F(DetailsDialog, OddItemsAreRowsLikeAnyOther) {
    // Far longer than a path Windows would accept; it must neither stop the list from filling nor
    // drop the rows after it.
    const std::wstring long_path = L"C:\\" + std::wstring(40000, L'x') + L".tmp";
    // Half of a surrogate pair, which is not valid UTF-16 but can occur in a file name. The
    // hexadecimal escape ends at "n", the first character that is no hexadecimal digit; a letter
    // from a to f there would become part of the number.
    const std::wstring lone_surrogate = L"C:\\bad\xD800name.tmp";
    DetailsRun run;
    run.items = {make_item(long_path, ""), make_item(lone_surrogate, ""),
                 make_item(L"C:\\plain.tmp", "")};
    OwnerWindow owner;
    with_details_dialog(owner.get(), run, [&](HWND dialog) {
        EXPECT_EQ(row_count(dialog), 3);
        EXPECT_EQ(cell_text(dialog, 1, 3), lone_surrogate);
        EXPECT_EQ(cell_text(dialog, 2, 2), L"");
        // The same lone unit as a filter must find exactly that path, so filter and path have to
        // be compared without being repaired first.
        set_filter(dialog, L"\xD800");
        EXPECT_EQ(shown_paths(dialog), (std::vector<std::wstring>{lone_surrogate}));
        set_filter(dialog, std::wstring(100000, L'x')); // as pasted: its first 255 count
        EXPECT_EQ(row_count(dialog), 1);
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
}

enum class Closing { button, close_box_command, close_box_click };

// Three ways to close: the dialog's own button, the close command, and a real mouse click on the
// close box. Each must end the loop at once, with the owner enabled again.
TEST_F(DetailsDialog, ClosingByTheButtonOrTheCloseBoxEnablesTheOwnerAtOnce) {
    for (const Closing closing :
         {Closing::button, Closing::close_box_command, Closing::close_box_click}) {
        SCOPED_TRACE(static_cast<int>(closing));
        OwnerWindow owner;
        with_details_dialog(owner.get(), {}, [&](HWND dialog) {
            EXPECT_FALSE(::IsWindowEnabled(owner.get()));
            switch (closing) {
            case Closing::button:
                ::PostMessageW(
                    dialog, WM_COMMAND, MAKEWPARAM(gui::IDC_DETAILS_CLOSE, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(dialog, gui::IDC_DETAILS_CLOSE)));
                break;
            case Closing::close_box_command:
                ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case Closing::close_box_click: {
                const POINT point = close_box_point(dialog);
                ASSERT_GE(point.x, 0) << "no close box on the caption";
                // Input goes to whatever window lies on top at that point, so the test stops here
                // if something covers the close box.
                const HWND under = ::WindowFromPoint(point);
                ASSERT_EQ(under, dialog) << "the close box is under a window of class "
                                         << ::testing::PrintToString(class_of(under));
                real_click(point);
                return; // input comes after posted messages: no marker here
            }
            }
            // Posted after the close: a loop that went on to take it, finding
            // the dialog gone, would drop it.
            ::PostMessageW(owner.get(), OWNER_MARKER, 0, 0);
        });
        // The owner has to be enabled before the dialog is destroyed. Windows does not activate a
        // disabled owner, so with the steps the other way round another window would come to the
        // front and the next check would fail.
        EXPECT_TRUE(::IsWindowEnabled(owner.get()));
        EXPECT_EQ(::GetForegroundWindow(), owner.get());
        EXPECT_FALSE(class_registered());
        if (closing != Closing::close_box_click) {
            MSG waiting{};
            // PM_NOREMOVE leaves the marker in the queue, so that the pump below can deliver it to
            // the owner and it is counted once.
            EXPECT_TRUE(
                ::PeekMessageW(&waiting, owner.get(), OWNER_MARKER, OWNER_MARKER, PM_NOREMOVE))
                << "the message after the close was taken by the dialog's loop";
            pump_messages();
            EXPECT_EQ(owner.markers_received(), 1);
        }
        // The real click left the cursor on the spot where the close box was.
        park_cursor_away();
    }
}

// A WM_QUIT taken by the dialog's loop is gone from the queue. The loop therefore has to end the
// dialog and post the message again with the same code, or the program's main loop would never
// learn that it should stop.
TEST_F(DetailsDialog, AQuitMessageEndsTheDialogAndReachesTheProgramsLoop) {
    OwnerWindow owner;
    with_details_dialog(owner.get(), {}, [&](HWND) { ::PostQuitMessage(7); });
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    MSG quit{};
    // Removed here, so that it does not end a message loop in a later test.
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
}

int g_other_dialogs = 0;

// Destroys every dialog but `first`, counting them: a second one would
// otherwise hold the test in its own loop.
void CALLBACK close_other_dialogs(HWND first, UINT, UINT_PTR, DWORD) {
    // The search starts from the beginning after each destroyed window, since its handle cannot be
    // used to go on from. `first` is the window the timer was set on, which is the dialog to keep.
    while (const HWND other = [&] {
        HWND found = nullptr;
        for (HWND window = ::FindWindowExW(nullptr, nullptr, gui::DETAILS_DIALOG_CLASS, nullptr);
             window; window = ::FindWindowExW(nullptr, window, gui::DETAILS_DIALOG_CLASS, nullptr))
            if (window != first)
                found = window;
        return found;
    }()) {
        ++g_other_dialogs;
        ::DestroyWindow(other);
    }
}

// The owner is disabled, but the dialog's loop dispatches its messages: a
// posted "details" command reaches the owner all the same.
TEST_F(DetailsDialog, ASecondOpeningWhileOneIsOpenLeavesTheOpenOneAsItWas) {
    DetailsRun run;
    run.items = {make_item(L"C:\\first.tmp"), make_item(L"C:\\second.tmp")};
    run.last_files = 2;
    OwnerWindow owner;
    with_details_dialog(owner.get(), run, [&](HWND dialog) {
        g_other_dialogs = 0;
        // If the call below did open a second dialog, that dialog's loop would dispatch this
        // timer, and the callback would close it so that the test can go on and fail.
        const UINT_PTR closer = ::SetTimer(dialog, 0x5EC, 50, close_other_dialogs);
        // Expected to return at once without touching anything. Its one item and the totals of 9
        // differ from the open dialog's, so an overwritten global shows in the checks that follow.
        gui::show_details_dialog(owner.get(), {make_item(L"C:\\other.tmp")}, 9, 9, 9, 9);
        ::KillTimer(dialog, closer);
        EXPECT_EQ(g_other_dialogs, 0) << "a second dialog was opened";
        EXPECT_TRUE(::IsWindow(dialog));
        EXPECT_FALSE(::IsWindowEnabled(owner.get())) << "the owner is enabled under the dialog";
        EXPECT_TRUE(gui::details_font_normal) << "the open dialog's fonts were deleted";
        EXPECT_TRUE(gui::details_background_brush);
        EXPECT_EQ(gui::details_items.size(), 2u) << "the open dialog's items were replaced";
        EXPECT_EQ(gui::details_last_files, 2u);
        // Filtering reads the stored items again, which shows that the open dialog still works
        // with its own.
        set_filter(dialog, L"second");
        EXPECT_EQ(shown_paths(dialog), (std::vector<std::wstring>{L"C:\\second.tmp"}));
        click(dialog, gui::IDC_DETAILS_CLOSE);
    });
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
}

// Windows destroys an owned window together with its owner. No close command reaches the dialog in
// that case, so its loop must notice for itself that the window is gone; otherwise this call would
// not return.
TEST_F(DetailsDialog, AnOwnerDestroyedUnderTheDialogEndsIt) {
    OwnerWindow owner;
    with_details_dialog(owner.get(), {}, [&](HWND) { ::DestroyWindow(owner.get()); });
    EXPECT_FALSE(::IsWindow(owner.get()));
}

TEST_F(DetailsDialog, EachOpeningsFontsAndBrushAreDeletedOnClosing) {
    OwnerWindow owner;
    // Opened three times, because fonts and brush must be made afresh after the previous opening
    // deleted them.
    for (int opening = 0; opening < 3; ++opening) {
        std::vector<HGDIOBJ> made;
        with_details_dialog(owner.get(), {{make_item(L"C:\\a.tmp")}}, [&](HWND dialog) {
            // The raw handles are noted while the dialog is open, as the globals no longer lead to
            // them afterwards.
            made = {gui::details_font_title.get(), gui::details_font_bold.get(),
                    gui::details_font_normal.get(), gui::details_background_brush.get()};
            click(dialog, gui::IDC_DETAILS_CLOSE);
        });
        ASSERT_EQ(made.size(), 4u);
        for (const HGDIOBJ object : made) {
            EXPECT_NE(object, nullptr);
            // GetObjectType returns 0 for a handle that no longer names a GDI object.
            EXPECT_EQ(::GetObjectType(object), 0u) << "left behind by opening " << opening;
        }
    }
}

int g_foreign_windows = 0;

void CALLBACK destroy_foreign_window(HWND, UINT, UINT_PTR, DWORD) {
    // A way out if the dialog code does create a window of the foreign class. That window would
    // have DefWindowProcW as its procedure, so the test destroys it and counts it.
    if (const HWND window = thread_window(gui::DETAILS_DIALOG_CLASS)) {
        ++g_foreign_windows;
        ::DestroyWindow(window);
    }
}

TEST_F(DetailsDialog, AClassOfItsNameRegisteredByOthersIsNeitherUsedNorTakenAway) {
    OwnerWindow owner;
    // Registered under the dialog's class name and for the same module, so the dialog's own
    // registration must fail. It should then open nothing, because a window of this class would
    // not run details_dialog_proc.
    WNDCLASSEXW foreign{};
    foreign.cbSize = sizeof foreign;
    foreign.lpfnWndProc = ::DefWindowProcW;
    foreign.hInstance = ::GetModuleHandleW(nullptr);
    foreign.lpszClassName = gui::DETAILS_DIALOG_CLASS;
    ASSERT_TRUE(::RegisterClassExW(&foreign));
    g_foreign_windows = 0;
    // A timer without a window belongs to the thread and fires in whatever message loop is running
    // there. Its id is the one returned, not the 0 passed in.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, destroy_foreign_window);
    gui::show_details_dialog(owner.get(), {make_item(L"C:\\a.tmp")}, 0, 0, 0, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_foreign_windows, 0) << "a window of the other class was opened as the dialog";
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    // The dialog may unregister only a class it registered itself. The test then removes its own,
    // which TearDown requires.
    EXPECT_TRUE(class_registered()) << "the other's class was unregistered";
    ::UnregisterClassW(gui::DETAILS_DIALOG_CLASS, ::GetModuleHandleW(nullptr));
}

TEST_F(DetailsDialog, AnOwnerThatIsGoneMeansNoDialogAndAnImmediateReturn) {
    HWND gone = nullptr;
    {
        // The inner block destroys the owner window at its end, leaving `gone` as a handle to
        // nothing.
        OwnerWindow owner;
        gone = owner.get();
    }
    ASSERT_FALSE(::IsWindow(gone));
    // No loop runs: a dialog would block here.
    gui::show_details_dialog(gone, {make_item(L"C:\\a.tmp")}, 0, 0, 0, 0);
    EXPECT_FALSE(thread_window(gui::DETAILS_DIALOG_CLASS));
    // The items are stored even though no dialog opens, so an export can still use them.
    EXPECT_EQ(gui::details_items.size(), 1u);
}

} // namespace
} // namespace vek::test

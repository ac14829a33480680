// The uninstaller's window in this process under Xvfb, its actions replaced
// by recording ones: its pixels read back, its buttons pressed, its commands.
#include "gdiplus_session.hpp"
#include "outcome_builder.hpp"
#include "test_locks.hpp"
#include "uninstall_look.hpp"
#include "uninstall_window.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using uninstall::DeferredStart;
using uninstall::FolderVerdict;
using uninstall::UninstallOutcome;
using uninstall::UninstallWindow;

// The client area as 0xRRGGBB values, read back from the window's surface.
struct Picture {
    int width = 0;
    int height = 0;
    // Row by row from the top with no padding between rows, so with a width of 450 the pixel (5,
    // 70) is at index 70 * 450 + 5 = 31505.
    std::vector<std::uint32_t> pixels;

    // The mask drops the fourth byte, which a 32-bit BI_RGB bitmap leaves without a meaning, so
    // that colours compare as plain 0xRRGGBB. There is no bounds check: x and y must lie inside
    // the picture.
    std::uint32_t at(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
    // As usual for a RECT, right and bottom are exclusive: {160, 200, 300, 242} covers x 160 to
    // 299 and y 200 to 241. The area must lie inside the picture. Only exact matches count, so a
    // pixel blended at the edge of a letter does not.
    int count(const RECT &area, std::uint32_t colour) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += at(x, y) == colour;
        return n;
    }
    int count_other_than(const RECT &area, std::uint32_t colour) const {
        return (area.right - area.left) * (area.bottom - area.top) - count(area, colour);
    }
};

// Copies what the window shows at this moment into a bitmap whose memory can be read directly. It
// asks for no repaint, so pump_messages must have let pending paint messages through first. The
// client area must not be empty.
Picture capture(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // This context covers the client area alone, so (0, 0) is its top left corner, without the
    // frame or title bar.
    const HDC window_dc = GetDC(hwnd);
    const HDC memory = CreateCompatibleDC(window_dc);
    void *bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, window_dc, 0, 0, SRCCOPY);
    // GDI may batch its calls; the copy has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto *first = static_cast<const std::uint32_t *>(bits);
    // The pixels are copied out here because `bits` belongs to the bitmap and is gone after
    // DeleteObject. At 32 bits a pixel the rows need no alignment padding, so width * height
    // values are the whole picture.
    picture.pixels.assign(first, first + picture.width * picture.height);
    // A bitmap must not be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, window_dc);
    return picture;
}

// Empties this thread's queue five times with 10 ms after each, so that messages arriving shortly
// after the first pass, such as late paints, are handled too. A WM_QUIT is taken out like any
// other message and does not end the loop.
void pump_messages() {
    MSG message;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

struct MessageCall {
    HWND owner;
    std::wstring text;
    std::wstring title;
    UINT flags;
    // Noted during the call, since the window is already destroyed by the time a test looks at the
    // record.
    bool owner_alive;
};

class UninstallWindowTest : public ::testing::Test {
protected:
    // Runs once for all the tests: GDI+ has to be up before the first window paints, and it stays
    // until the last window is gone.
    static void SetUpTestSuite() {
        gdiplus_ = std::make_unique<uninstall::GdiplusSession>();
        ASSERT_TRUE(UninstallWindow::register_class(GetModuleHandleW(nullptr)));
    }
    static void TearDownTestSuite() { gdiplus_.reset(); }

    void SetUp() override {
        require_lock("display");
        // The three actions are, in order, the uninstall steps, the removal of the folder and the
        // message box. Each appends to events_, which thus shows their order. They read outcome_
        // and start_ when called, so a test may still change both after SetUp.
        window_ = std::make_unique<UninstallWindow>(uninstall::UninstallActions{
            [this] {
                events_.push_back(L"run");
                return outcome_;
            },
            [this](const UninstallOutcome &outcome) {
                events_.push_back(L"remove " + outcome.folder.pending_file);
                return start_;
            },
            [this](HWND owner, const std::wstring &text, const std::wstring &title, UINT flags) {
                events_.push_back(L"box");
                messages_.push_back({owner, text, title, flags, IsWindow(owner) != FALSE});
                return IDOK;
            }});
        ASSERT_TRUE(window_->create(GetModuleHandleW(nullptr)));
        hwnd_ = window_->hwnd();
        // Lets the new window paint before a test reads its pixels.
        pump_messages();
    }
    // The window goes first, then whatever its end left in the queue, so that the next test starts
    // with none of it.
    void TearDown() override {
        window_.reset();
        pump_messages();
    }

    HWND button(int id) const { return GetDlgItem(hwnd_, id); }
    // Sends the parent the notification a clicked button would send, without pressing the button
    // itself. SendMessageW returns after the window has handled it, so the recorded actions are
    // complete when this returns.
    void click(int id) {
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button(id)));
        pump_messages();
    }

    static std::unique_ptr<uninstall::GdiplusSession> gdiplus_;
    UninstallOutcome outcome_ = Outcome(L"C:\\Apps\\Varuvid");
    DeferredStart start_ = DeferredStart::started;
    std::vector<std::wstring> events_;
    std::vector<MessageCall> messages_;
    std::unique_ptr<UninstallWindow> window_;
    // The handle as it was after creation. It keeps its value when the window closes, while
    // window_->hwnd() turns null, so tests can still compare message box owners with it.
    HWND hwnd_ = nullptr;
};

std::unique_ptr<uninstall::GdiplusSession> UninstallWindowTest::gdiplus_;

TEST_F(UninstallWindowTest, PaintsHeaderTextsAndBothButtonsInTheirColours) {
    const Picture picture = capture(hwnd_);
    // These bounds also keep the fixed sample points below, up to x 429 and y 241, inside the
    // picture.
    ASSERT_GT(picture.width, 440);
    ASSERT_GT(picture.height, 250);
    const int w = picture.width;
    const int h = picture.height;

    // Near both side edges: the header's background at row 60, the dividing line at row 70 and the
    // body's background from row 72.
    EXPECT_EQ(picture.at(5, 5), 0x161922u);
    EXPECT_EQ(picture.at(w - 5, 60), 0x161922u);
    EXPECT_EQ(picture.at(5, 70), 0x282D3Cu);
    EXPECT_EQ(picture.at(w - 5, 70), 0x282D3Cu);
    EXPECT_EQ(picture.at(5, 72), 0x101216u);
    EXPECT_EQ(picture.at(w - 5, h - 5), 0x101216u);

    // Title, subtitle and body each show in their own colour, in their place.
    EXPECT_GT(picture.count({20, 12, 330, 40}, 0xFF5A5F), 40);
    // The title's colour must not reach below the header's first line, from row 42 down.
    EXPECT_EQ(picture.count({0, 42, w, h}, 0xFF5A5F), 0);
    EXPECT_GT(picture.count({20, 42, w, 69}, 0x96A0B4), 20);
    EXPECT_GT(picture.count({25, 95, w - 25, 175}, 0xE6EBF5), 100);
    // The body is clipped to its box: nothing drawn between it and the buttons.
    EXPECT_EQ(picture.count_other_than({0, 176, w, 200}, 0x101216), 0);

    // Uninstall: fill, border, white caption.
    EXPECT_EQ(picture.at(164, 204), 0xDC3545u);
    // The four border samples are the outermost pixels of a button 140 wide and 42 high: columns
    // 160 and 299, rows 200 and 241.
    EXPECT_EQ(picture.at(160, 220), 0xF0505Au);
    EXPECT_EQ(picture.at(299, 220), 0xF0505Au);
    EXPECT_EQ(picture.at(230, 200), 0xF0505Au);
    EXPECT_EQ(picture.at(230, 241), 0xF0505Au);
    EXPECT_GT(picture.count({160, 200, 300, 242}, 0xFFFFFF), 30);
    // Cancel: fill, border, caption.
    EXPECT_EQ(picture.at(324, 204), 0x262A36u);
    EXPECT_EQ(picture.at(320, 220), 0x3C4455u);
    EXPECT_EQ(picture.at(429, 220), 0x3C4455u);
    EXPECT_GT(picture.count({320, 200, 430, 242}, 0xC8D2E1), 20);
}

TEST_F(UninstallWindowTest, PressedButtonsTakeTheirPressedFillAndReturnWhenReleased) {
    struct Row {
        int id;
        POINT inside;
        std::uint32_t fill, pressed;
    };
    for (const Row &row : {Row{uninstall::IDC_UNINSTALL, {164, 204}, 0xDC3545, 0xB42832},
                           Row{uninstall::IDC_UNINSTALL_CANCEL, {324, 204}, 0x262A36, 0x323741}}) {
        // BM_SETSTATE changes the pressed look without a click, so no command is sent and no
        // action runs.
        SendMessageW(button(row.id), BM_SETSTATE, TRUE, 0);
        pump_messages();
        EXPECT_EQ(capture(hwnd_).at(row.inside.x, row.inside.y), row.pressed) << row.id;
        SendMessageW(button(row.id), BM_SETSTATE, FALSE, 0);
        pump_messages();
        EXPECT_EQ(capture(hwnd_).at(row.inside.x, row.inside.y), row.fill) << row.id;
    }
}

TEST_F(UninstallWindowTest, ClassHasTheBlackStockBrushAndTheArrow) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd_, name, 64);
    EXPECT_STREQ(name, L"VEKCleanerUninstallerClass");
    // Stock brushes and system cursors are shared objects, so comparing handles is enough.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrW(hwnd_, GCLP_HBRBACKGROUND)),
              GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd_, GCLP_HCURSOR)),
              LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(GetClassLongPtrW(hwnd_, GCL_STYLE), 0);
}

TEST_F(UninstallWindowTest, DrawsNothingForAnotherControl) {
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's context, because a fresh memory context holds a monochrome bitmap and
    // would give one without colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    RECT area{0, 0, 50, 50};
    const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(memory, &area, green);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 1003;
    item.itemAction = ODA_DRAWENTIRE;
    item.hDC = memory;
    item.rcItem = area;
    // The window answers TRUE, as for a handled message, yet the green underneath must stay
    // untouched.
    EXPECT_EQ(SendMessageW(hwnd_, WM_DRAWITEM, 1003, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(GetPixel(memory, 25, 25), RGB(0, 255, 0));
    SelectObject(memory, old);
    DeleteObject(green);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST_F(UninstallWindowTest, CancelClosesWithoutRemovingAnything) {
    click(uninstall::IDC_UNINSTALL_CANCEL);
    EXPECT_EQ(window_->hwnd(), nullptr);
    EXPECT_TRUE(events_.empty());
}

TEST_F(UninstallWindowTest, CloseBoxClosesWithoutRemovingAnything) {
    // This is what the title bar's close box sends; the default handling turns it into WM_CLOSE.
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump_messages();
    EXPECT_EQ(window_->hwnd(), nullptr);
    EXPECT_TRUE(events_.empty());
}

TEST_F(UninstallWindowTest, OtherCommandsDoNothing) {
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0);
    pump_messages();
    EXPECT_EQ(window_->hwnd(), hwnd_);
    EXPECT_TRUE(events_.empty());
}

TEST_F(UninstallWindowTest, UninstallRunsTheStepsReportsSuccessThenRemovesTheFolderAndCloses) {
    click(uninstall::IDC_UNINSTALL);
    // The success box comes before the removal, which is handed the uninstaller's own path from
    // the outcome.
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"run", L"box",
                                                  L"remove C:\\Apps\\Varuvid\\vek-uninstall.exe"}));
    // Stops the test here if the count differs, since messages_[0] would otherwise be read out of
    // range.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].owner, hwnd_);
    // The box needs a living owner, so the window may close only after it has been shown.
    EXPECT_TRUE(messages_[0].owner_alive);
    EXPECT_EQ(messages_[0].text,
              L"VEK Varuvid đã được gỡ cài đặt hoàn toàn khỏi máy tính của bạn.");
    EXPECT_EQ(messages_[0].title, L"Gỡ cài đặt thành công");
    EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(window_->hwnd(), nullptr);
}

TEST_F(UninstallWindowTest, AFolderThatIsNoInstallationIsNamedAndKept) {
    outcome_ = Outcome(L"C:\\Users\\me\\Downloads", FolderVerdict::own_folder);
    click(uninstall::IDC_UNINSTALL);
    // With this verdict the removal action is never called, and the box names the folder that
    // stays.
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"run", L"box"}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].owner, hwnd_);
    EXPECT_EQ(messages_[0].text,
              L"Các lối tắt và mục gỡ cài đặt của VEK Varuvid đã được xóa.\n\n"
              L"Các tệp chương trình vẫn được giữ nguyên trong thư mục:\n"
              L"C:\\Users\\me\\Downloads\n\n"
              L"Thư mục này không phải là thư mục cài đặt riêng của VEK Varuvid nên không bị "
              L"xóa.");
    EXPECT_EQ(messages_[0].title, L"Gỡ cài đặt VEK Varuvid");
    EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(window_->hwnd(), nullptr);
}

TEST_F(UninstallWindowTest, AFailedStartOfTheRemovalIsToldInASecondBox) {
    start_ = DeferredStart::failed;
    click(uninstall::IDC_UNINSTALL);
    // The success box has already been shown when the removal fails to start, so the failure needs
    // a box of its own; the window closes all the same.
    EXPECT_EQ(events_,
              (std::vector<std::wstring>{L"run", L"box",
                                         L"remove C:\\Apps\\Varuvid\\vek-uninstall.exe", L"box"}));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].owner, hwnd_);
    EXPECT_EQ(messages_[1].text, L"Không thể bắt đầu xóa tệp gỡ cài đặt, tệp vẫn còn tại:\n"
                                 L"C:\\Apps\\Varuvid\\vek-uninstall.exe");
    EXPECT_EQ(messages_[1].title, L"Gỡ cài đặt VEK Varuvid");
    EXPECT_EQ(messages_[1].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(window_->hwnd(), nullptr);
}

} // namespace
} // namespace vek::test

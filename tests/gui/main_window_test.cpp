// The main window object: its window, class, fonts, brushes, engine, start-up
// lines, message loop and ordered end.
#include "window_fixture.hpp"

#include "resource_ids.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace vek::test {
namespace {

using gui::MainWindow;

// "[hh:mm:ss] " within a minute of now; answers the rest of the line.
std::wstring without_stamp(const std::wstring &line) {
    // The stamp "[hh:mm:ss] " is 11 characters long. EXPECT does not stop the function, so the
    // check is repeated below as a return that guards the indexing and the substr.
    EXPECT_GE(line.size(), 11u);
    if (line.size() < 11)
        return line;
    int hour = -1, minute = -1, second = -1;
    // The scan would accept one-digit numbers, and it counts 3 even if the closing bracket is
    // missing. The fixed positions checked next settle both.
    EXPECT_EQ(std::swscanf(line.c_str(), L"[%2d:%2d:%2d] ", &hour, &minute, &second), 3) << line;
    EXPECT_EQ(line[0], L'[');
    EXPECT_EQ(line[9], L']');
    EXPECT_EQ(line[10], L' ');
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const int stamp = hour * 3600 + minute * 60 + second;
    const int clock = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    // Adding a day before the modulo handles midnight: a stamp of 23:59:50 is 86390 and a clock of
    // 00:00:05 is 5, which gives 15 seconds and not a negative number.
    EXPECT_LE((clock - stamp + 86400) % 86400, 60) << line;
    return line.substr(11);
}

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, WindowHasItsClassFixedStyleCentredOuterSizeAndTitle) {
    HWND hwnd = window->hwnd;
    wchar_t class_name[64] = {};
    ::GetClassNameW(hwnd, class_name, 64);
    EXPECT_STREQ(class_name, L"VEKCleanerMainWindowClass");
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    // 0xCA is caption (0xC0), system menu (0x08) and minimize box (0x02); another style bit in
    // this byte would break the equality.
    EXPECT_EQ(style & 0x00FF0000, 0x00CA0000);
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_TRUE(style & WS_VISIBLE);
    // The system adds WS_EX_WINDOWEDGE to a window with a caption by itself, so that bit is left
    // out of the comparison.
    EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);

    RECT outer{};
    ::GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.right - outer.left, 940);
    EXPECT_EQ(outer.bottom - outer.top, 730);
    // The outer size is centred on the primary screen: on one of 1920 x 1080 the corner is at
    // (490, 175).
    EXPECT_EQ(outer.left, (::GetSystemMetrics(SM_CXSCREEN) - 940) / 2);
    EXPECT_EQ(outer.top, (::GetSystemMetrics(SM_CYSCREEN) - 730) / 2);

    EXPECT_EQ(window_text(hwnd),
              L"VEK Junk Varuvid Pro - Dọn Rác & Tối Ưu Hệ Thống (vekvaruvid.vn)");
    // This pointer is the way back from the window handle to its object.
    EXPECT_EQ(reinterpret_cast<MainWindow *>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)),
              window.get());
}

TEST_F(MainWindowTest, ClassHasRedrawStylesProgramIconArrowAndWindowBrush) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(
        ::GetClassInfoExW(::GetModuleHandleW(nullptr), L"VEKCleanerMainWindowClass", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(info.lpfnWndProc, &MainWindow::main_window_proc);
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.cbWndExtra, 0);
    // The class uses the very brush the object owns, so the handles are equal and not just the
    // colours.
    EXPECT_EQ(info.hbrBackground, window->window_brush.get());
    EXPECT_EQ(info.hCursor, ::LoadCursorW(nullptr, IDC_ARROW));
    // LoadIconW shares its icons, so a second load of the resource gives the same handle.
    EXPECT_EQ(info.hIcon,
              ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(gui::IDI_APP_ICON)));
    EXPECT_EQ(info.lpszMenuName, nullptr);
}

TEST_F(MainWindowTest, BrushesHoldTheWindowAndPanelColours) {
    LOGBRUSH brush{};
    // GetObjectW answers the number of bytes it wrote; anything but the full size means the
    // structure was not filled.
    ASSERT_EQ(::GetObjectW(window->window_brush.get(), sizeof brush, &brush), sizeof brush);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(11, 15, 25));
    ASSERT_EQ(::GetObjectW(window->panel_brush.get(), sizeof brush, &brush), sizeof brush);
    EXPECT_EQ(brush.lbColor, RGB(19, 27, 46));
}

TEST_F(MainWindowTest, EngineHoldsSixModulesThePatternModuleTwiceAndDisabled) {
    const auto &modules = window->engine.modules();
    ASSERT_EQ(modules.size(), 6u);
    ASSERT_NE(window->pattern_module, nullptr);
    // The window and the engine share one object, so roots added through pattern_module are seen
    // by the engine. A use count of 2 shows that nobody else holds it.
    EXPECT_EQ(modules[5].get(), window->pattern_module.get());
    EXPECT_EQ(window->pattern_module.use_count(), 2);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(modules[i]->is_enabled(), i < 5) << i;
}

TEST_F(MainWindowTest, FieldsStartAsTheTableSays) {
    EXPECT_EQ(window->current_tab, gui::TAB_CLEANUP);
    EXPECT_EQ(window->advanced_mode, 0);
    EXPECT_FALSE(window->busy.load());
    EXPECT_FALSE(window->cancel_requested.load());
    EXPECT_EQ(window->status_files, 0u);
    EXPECT_EQ(window->status_bytes, 0u);
    EXPECT_EQ(window->status_text, L"Sẵn sàng hoạt động");
    EXPECT_TRUE(window->details.empty());
    // The totals are added up so that one check covers all four.
    EXPECT_EQ(window->last_bytes + window->last_files + window->last_in_use + window->last_denied,
              0u);
    EXPECT_FALSE(window->worker.joinable());
    EXPECT_EQ(window->instance, ::GetModuleHandleW(nullptr));
    EXPECT_NE(window->gdiplus_token.get(), 0u);
}

TEST_F(MainWindowTest, WindowCarriesTheGeneratedIconBigAndSmall) {
    ASSERT_TRUE(window->app_icon);
    // WM_GETICON answers the icon set on the window itself, which is the generated one and not the
    // resource icon of the class.
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(window->hwnd, WM_GETICON, ICON_BIG, 0)),
              window->app_icon.get());
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(window->hwnd, WM_GETICON, ICON_SMALL, 0)),
              window->app_icon.get());
}

// Only the second start-up line depends on the rights, so a case carries nothing but that line.
struct StartCase {
    bool admin;
    const wchar_t *second_line;
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter;
// otherwise it would print raw bytes.
void PrintTo(const StartCase &c, std::ostream *out) {
    *out << (c.admin ? "administrator" : "user");
}

class StartUpLines : public WindowTest, public ::testing::WithParamInterface<StartCase> {
protected:
    void SetUp() override {
        park_cursor();
        // Must be set before the window opens, because the start-up lines are written during
        // opening.
        record.admin = GetParam().admin;
        open();
    }
};

TEST_P(StartUpLines, ThreeStampedLinesWithTheAdministratorNotice) {
    const std::vector<std::wstring> lines = log_lines(window->log_hwnd);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(without_stamp(lines[0]), L"[HỆ THỐNG] VEK Junk Varuvid Pro đã khởi tạo thành công.");
    EXPECT_EQ(without_stamp(lines[1]), GetParam().second_line);
    EXPECT_EQ(without_stamp(lines[2]),
              L"[HƯỚNG DẪN] Nhấn 'QUÉT RÁC' để xem trước dung lượng hoặc 'DỌN DẸP' để bắt đầu.");
}

INSTANTIATE_TEST_SUITE_P(
    Elevation, StartUpLines,
    ::testing::Values(
        StartCase{true, L"[QUYỀN HẠN] Ứng dụng đang chạy dưới quyền Administrator (Toàn quyền "
                        L"quét dọn)."},
        StartCase{false, L"[CẢNH BÁO] Đang chạy không có quyền Admin. Một số thư mục hệ thống "
                         L"(Prefetch, WinTemp) sẽ được bỏ qua."}),
    [](const auto &info) { return std::string(info.param.admin ? "Administrator" : "User"); });

TEST_F(MainWindowTest, ClosingTheWindowEndsTheMessageLoopWithZero) {
    ::PostMessageW(window->hwnd, WM_CLOSE, 0, 0);
    // The close was posted and not sent, so it waits in the queue until the loop runs; a sent one
    // would have destroyed the window before the loop began.
    EXPECT_EQ(window->run_message_loop(), 0);
    EXPECT_FALSE(::IsWindow(window->hwnd));
}

TEST_F(MainWindowTest, DestructorWaitsForTheWorkerWithoutCancellingIt) {
    std::atomic<bool> finished{false};
    // The worker gets a plain pointer, since the test thread changes the owning pointer in close()
    // while the worker is still running.
    const MainWindow *object = window.get();
    window->worker = std::thread([&finished, object] {
        // Long enough that a destructor which did not wait would be done before the flag is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Becomes true only if the worker got to its end and no stop was requested by then. The
        // read also needs the object alive, so the join has to come before its members go.
        finished = !object->cancel_requested.load();
    });
    close();
    EXPECT_TRUE(finished.load());
}

} // namespace
} // namespace vek::test

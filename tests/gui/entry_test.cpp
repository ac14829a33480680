// The program's entry: a window that cannot be made gives the error box with
// no owner and exit code 1; a normal close gives 0 and no box.
#include "window_fixture.hpp"

#include "program.hpp"

namespace vek::test {
namespace {

// Refuses the creation of every window of the main window's class.
class RefuseMainWindow {
public:
    // The hook is set for the calling thread alone, so the window must be created on the thread
    // that made this object. A null module is allowed because the procedure lies in this process.
    RefuseMainWindow()
        : hook_(::SetWindowsHookExW(WH_CBT, refuse, nullptr, ::GetCurrentThreadId())) {}
    // A copy would hold the same handle, and its destructor would remove the hook a second time.
    RefuseMainWindow(const RefuseMainWindow &) = delete;
    RefuseMainWindow &operator=(const RefuseMainWindow &) = delete;
    ~RefuseMainWindow() { ::UnhookWindowsHookEx(hook_); }
    bool active() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK refuse(int code, WPARAM wparam, LPARAM lparam) {
        if (code == HCBT_CREATEWND) {
            // For this code lparam points to the creation data. A non-zero answer makes the system
            // drop the new window, and the creating call then returns null.
            const auto *create = reinterpret_cast<CBT_CREATEWNDW *>(lparam);
            const wchar_t *name = create->lpcs->lpszClass;
            // The class may be given as an atom in place of a string pointer. Reading an atom as
            // text would touch an invalid address, so that case is sorted out first.
            if (!IS_INTRESOURCE(name) && std::wstring(name) == gui::MAIN_WINDOW_CLASS)
                return 1;
        }
        return ::CallNextHookEx(nullptr, code, wparam, lparam);
    }
    HHOOK hook_;
};

void expect_error_box(const ServiceRecord &record) {
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].owner, nullptr);
    EXPECT_EQ(record.boxes[0].text, L"Không thể khởi tạo giao diện VEK Varuvid!");
    EXPECT_EQ(record.boxes[0].title, L"Lỗi");
    EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
}

class Entry : public ::testing::Test {
protected:
    void SetUp() override { park_cursor(); }
    // A window class stays registered after its windows are gone, so the next test would otherwise
    // start with this one's class.
    void TearDown() override { unregister_main_window_class(); }
    HINSTANCE program = ::GetModuleHandleW(nullptr);
    ServiceRecord record;
};

TEST_F(Entry, AClassRegisteredWithAnotherProcedureFailsInitAndGivesTheBoxAndOne) {
    WNDCLASSW other{};
    other.lpfnWndProc = ::DefWindowProcW;
    other.hInstance = program;
    other.lpszClassName = gui::MAIN_WINDOW_CLASS;
    ASSERT_TRUE(::RegisterClassW(&other));
    {
        gui::MainWindow window(recording_services(record));
        EXPECT_FALSE(window.init(program, SW_SHOWNORMAL));
        EXPECT_EQ(window.hwnd, nullptr);
        EXPECT_TRUE(record.boxes.empty()); // the box is the entry's
    }
    EXPECT_EQ(gui::run_program(program, SW_SHOWNORMAL, recording_services(record)), 1);
    expect_error_box(record);
}

TEST_F(Entry, AWindowThatCannotBeCreatedFailsInitAndGivesTheBoxAndOne) {
    const RefuseMainWindow refuse;
    ASSERT_TRUE(refuse.active());
    {
        gui::MainWindow window(recording_services(record));
        EXPECT_FALSE(window.init(program, SW_SHOWNORMAL));
        EXPECT_EQ(window.hwnd, nullptr);
    }
    unregister_main_window_class(); // init leaves it registered
    EXPECT_EQ(gui::run_program(program, SW_SHOWNORMAL, recording_services(record)), 1);
    expect_error_box(record);
}

TEST_F(Entry, ClosingTheWindowEndsTheProgramWithZeroAndNoBox) {
    // Once the loop runs, a thread timer closes the window.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        // The timer belongs to no window, so this callback runs when the loop of run_program
        // dispatches its message. The close is posted and handled on a later turn of that loop.
        if (HWND window = ::FindWindowW(gui::MAIN_WINDOW_CLASS, nullptr))
            ::PostMessageW(window, WM_CLOSE, 0, 0);
    });
    // Without a timer nothing would close the window, and run_program below would not return.
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(gui::run_program(program, SW_SHOWNORMAL, recording_services(record)), 0);
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_EQ(::FindWindowW(gui::MAIN_WINDOW_CLASS, nullptr), nullptr);
}

} // namespace
} // namespace vek::test

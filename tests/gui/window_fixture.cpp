/*
 * Opens the real main window for a test and takes it down again, with its outside services
 * replaced by ones that write to the test's record. The cursor is parked before the window opens,
 * so no button starts out hovered. Input and painting take effect when messages are pumped, which
 * the helpers do before they return or read pixels. Closing also unregisters the window class, so
 * the next test in the process can register it again.
 */
#include "window_fixture.hpp"

#include "test_locks.hpp"

#include <filesystem>

namespace vek::test {

// The services keep a reference to `record`, which must outlive the window they are given to.
gui::WindowServices recording_services(ServiceRecord &record) {
    gui::WindowServices services;
    services.is_running_as_admin = [&record] { return record.admin; };
    services.open_web_address = [&record](const std::wstring &address) {
        record.opened.push_back(address);
    };
    services.message_box = [&record](HWND owner, const std::wstring &text,
                                     const std::wstring &title, UINT flags) {
        record.boxes.push_back({owner, text, title, flags});
        return record.box_answer;
    };
    return services;
}

void park_cursor() {
    require_lock("display");
    ::SetCursorPos(0, 0);
}

void leave_buttons() {
    park_cursor();
    pump_messages(std::chrono::milliseconds(500));
}

void move_cursor_to(HWND window, POINT client_point) {
    ::ClientToScreen(window, &client_point);
    ::SetCursorPos(client_point.x, client_point.y);
    pump_messages();
}

// Through the messages, which also reach a control of another process.
std::wstring window_text(HWND window) {
    // One character more than the text, as WM_GETTEXT counts the terminating null in the buffer
    // size but not in its result.
    std::wstring text(static_cast<std::size_t>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(::SendMessageW(
        window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::vector<std::wstring> log_lines(HWND log) {
    const std::wstring text = window_text(log);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Text after the last CR LF is not returned as a line; it fails the test here.
    EXPECT_EQ(start, text.size()) << "the log ends with CR LF";
    return lines;
}

void unregister_main_window_class() {
    ::UnregisterClassW(gui::MAIN_WINDOW_CLASS, ::GetModuleHandleW(nullptr));
}

void WindowTest::SetUp() {
    park_cursor();
    open();
}

void WindowTest::open(int show_command) {
    require_lock("display");
    gui::WindowServices services = recording_services(record);
    if (adjust_services)
        adjust_services(services);
    window = std::make_unique<gui::MainWindow>(std::move(services));
    ASSERT_TRUE(window->init(::GetModuleHandleW(nullptr), show_command));
    pump_messages();
}

void WindowTest::close() {
    // A test may have destroyed the window itself already.
    if (window && window->hwnd && ::IsWindow(window->hwnd))
        ::DestroyWindow(window->hwnd);
    pump_messages();
    unregister_main_window_class();
    window.reset();
}

void WindowTest::TearDown() {
    // Saved before close(), and just for a failed test that took a picture; without one the width
    // is 0.
    if (HasFailure() && last_shot_.width > 0) {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        save_png(last_shot_,
                 std::filesystem::path(L"failed") /
                     (std::string(test->test_suite_name()) + "." + test->name() + ".png"));
    }
    close();
}

const Pixels &WindowTest::shot() {
    pump_messages();
    last_shot_ = capture_client(window->hwnd);
    return last_shot_;
}

} // namespace vek::test

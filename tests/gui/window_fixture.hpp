// The real main window in the test process, on the test's display, with the
// services a test can see: the opened web addresses, the message boxes asked
// for, and an administrator check of the test's choosing.
#pragma once

#include "main_window.hpp"
#include "window_pixels.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek::test {

struct AskedBox {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring title;
    UINT flags = 0;
};

struct ServiceRecord {
    bool admin = true;
    int box_answer = IDOK;
    std::vector<std::wstring> opened;
    std::vector<AskedBox> boxes;
};

// The real engine; the rest answers from and writes to `record`.
gui::WindowServices recording_services(ServiceRecord &record);

// Parks the real cursor in the screen's corner, away from the window.
void park_cursor();
// The same over a window whose buttons may be hovered: Wine sees the cursor
// leave a tracked button only on its next hover-time tick (400 ms).
void leave_buttons();
// The cursor over a point of the window's client area.
void move_cursor_to(HWND window, POINT client_point);

// A window's whole text.
std::wstring window_text(HWND window);
// The log box's lines, stamps included; a test fails unless it ends with CR LF.
std::vector<std::wstring> log_lines(HWND log);

// After DestroyWindow: the class, so that the next window of the process can
// register it again.
void unregister_main_window_class();

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window object, and opens its window with `show_command`.
    void open(int show_command = SW_SHOWNORMAL);
    void close();

    HWND control(int id) const { return ::GetDlgItem(window->hwnd, id); }
    // Paints what is pending, then reads the client area back.
    const Pixels &shot();

    ServiceRecord record;
    // Applied to the recording services before the window is built.
    std::function<void(gui::WindowServices &)> adjust_services;
    std::unique_ptr<gui::MainWindow> window;

private:
    Pixels last_shot_;
};

} // namespace vek::test

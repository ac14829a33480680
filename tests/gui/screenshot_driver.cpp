// Drives a running vek-cleaner.exe from outside, as a user would see it, and
// writes pictures of its window as the screen shows it: the cleanup tab, a
// hovered button, the busy look and the tools tab.
//     screenshot_driver.exe <folder>
#include "window_pixels.hpp"

#include "control_ids.hpp"
#include "main_window.hpp"
#include "worker_messages.hpp"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

void settle(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

bool picture(HWND window, const std::filesystem::path &path) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    const bool saved = vek::test::save_png(vek::test::capture_screen(outer), path);
    std::printf("%s %ls\n", saved ? "wrote" : "could not write", path.c_str());
    return saved;
}

POINT centre_of(HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_driver <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    HWND window = nullptr;
    for (int i = 0; i < 600 && !window; ++i) {
        window = ::FindWindowW(vek::gui::MAIN_WINDOW_CLASS, nullptr);
        settle(50ms);
    }
    if (!window) {
        std::fprintf(stderr, "no vek-cleaner window within 30 s\n");
        return 1;
    }
    ::SetCursorPos(0, 0);
    ::SetForegroundWindow(window);
    settle(1500ms);
    bool ok = picture(window, folder / L"cleanup-tab.png");

    const POINT scan = centre_of(::GetDlgItem(window, vek::gui::IDC_SCAN));
    ::SetCursorPos(scan.x, scan.y);
    settle(600ms);
    ok = picture(window, folder / L"hovered-scan-button.png") && ok;
    ::SetCursorPos(0, 0);
    settle(900ms); // the leave notice comes on the next tracking tick

    ::PostMessageW(window, vek::gui::WM_APP_BUSY, 1, 0);
    settle(600ms);
    ok = picture(window, folder / L"busy.png") && ok;
    ::PostMessageW(window, vek::gui::WM_APP_BUSY, 0, 0);

    ::PostMessageW(window, WM_COMMAND, vek::gui::IDC_TAB_TOOLS, 0);
    settle(600ms);
    ok = picture(window, folder / L"tools-tab.png") && ok;

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return ok ? 0 : 1;
}

// What the window shows of a run: the busy state, the header status and the
// activity log.
#include "main_window.hpp"

#include <array>
#include <cstdio>

namespace vek::gui {

namespace {

// Disabled while busy, in this order; everything else keeps its state.
constexpr std::array<HWND MainWindow::*, 11> RUN_CONTROLS{
    &MainWindow::clean_hwnd,
    &MainWindow::empty_recycle_bin_hwnd,
    &MainWindow::scan_folder_hwnd,
    &MainWindow::mode_safe_hwnd,
    &MainWindow::mode_advanced_hwnd,
    &MainWindow::check_system_temp_hwnd,
    &MainWindow::check_windows_cache_hwnd,
    &MainWindow::check_browser_cache_hwnd,
    &MainWindow::check_app_cache_hwnd,
    &MainWindow::check_pattern_files_hwnd,
    &MainWindow::check_recycle_bin_hwnd,
};

} // namespace

void MainWindow::set_busy(bool is_busy) {
    busy.store(is_busy);
    // The scan button stays usable: it is the stop button while busy.
    ::EnableWindow(scan_hwnd, TRUE);
    ::InvalidateRect(scan_hwnd, nullptr, TRUE);
    for (HWND MainWindow::*field : RUN_CONTROLS)
        ::EnableWindow(this->*field, is_busy ? FALSE : TRUE);
}

void MainWindow::update_status(std::uint64_t files, std::uint64_t bytes, std::wstring text) {
    status_files = files;
    status_bytes = bytes;
    status_text = std::move(text);
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

void MainWindow::append_log(const std::wstring &line) {
    if (!log_hwnd)
        return;
    const std::lock_guard<std::mutex> lock(log_mutex);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    wchar_t stamp[16] = {};
    std::swprintf(stamp, std::size(stamp), L"[%02d:%02d:%02d] ", now.wHour, now.wMinute,
                  now.wSecond);
    const std::wstring text = stamp + line + L"\r\n";
    const int end = ::GetWindowTextLengthW(log_hwnd);
    ::SendMessageW(log_hwnd, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    ::SendMessageW(log_hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(log_hwnd, EM_SCROLLCARET, 0, 0);
}

} // namespace vek::gui

// Times the main window's painting: a full repaint of the cleanup tab and of
// the tools tab (the window's own on_paint alone, and with every control),
// and one owner-drawn button. Median of 100 repaints each; needs a display.
// The share of the full repaint spent in the window's own drawing (its paint
// and its buttons' owner-draw) is told apart from the system's work for the
// child windows.
#include "main_window.hpp"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int RUNS = 100;

using clock_type = std::chrono::steady_clock;

double elapsed_ms(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

void pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Time spent in the main window's WM_PAINT and WM_DRAWITEM, added up.
double g_own_drawing_ms = 0;

LRESULT CALLBACK own_drawing(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR) {
    if (message != WM_PAINT && message != WM_DRAWITEM)
        return ::DefSubclassProc(window, message, wparam, lparam);
    const auto start = clock_type::now();
    const LRESULT result = ::DefSubclassProc(window, message, wparam, lparam);
    g_own_drawing_ms += elapsed_ms(start);
    return result;
}

struct Timing {
    double median;
    double own_mean;
};

Timing time_repaints(HWND window, UINT children) {
    std::vector<double> times;
    g_own_drawing_ms = 0;
    for (int i = 0; i < RUNS; ++i) {
        const auto start = clock_type::now();
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | children);
        ::GdiFlush();
        times.push_back(elapsed_ms(start));
        pump();
    }
    std::sort(times.begin(), times.end());
    return {(times[RUNS / 2 - 1] + times[RUNS / 2]) / 2, g_own_drawing_ms / RUNS};
}

} // namespace

int main() {
    vek::gui::WindowServices services;
    services.is_running_as_admin = [] { return true; };
    vek::gui::MainWindow window(services);
    if (!window.init(::GetModuleHandleW(nullptr), SW_SHOWNORMAL)) {
        std::fprintf(stderr, "the window cannot be made (no display?)\n");
        return 1;
    }
    pump();
    HWND hwnd = window.hwnd;
    ::SetWindowSubclass(hwnd, own_drawing, 1, 0);

    std::printf("median of %d repaints in ms (one 60 Hz frame: 16.7 ms); in brackets the mean\n"
                "time of the window's own drawing (on_paint and owner-draw) within it\n",
                RUNS);
    for (int tab : {vek::gui::TAB_CLEANUP, vek::gui::TAB_TOOLS}) {
        window.switch_tab(tab);
        pump();
        const char *name = tab == vek::gui::TAB_CLEANUP ? "cleanup" : "tools";
        const Timing alone = time_repaints(hwnd, RDW_NOCHILDREN);
        const Timing full = time_repaints(hwnd, RDW_ALLCHILDREN);
        std::printf("  %-7s tab, on_paint alone:      %6.2f  (%5.2f)\n", name, alone.median,
                    alone.own_mean);
        std::printf("  %-7s tab, with every control:  %6.2f  (%5.2f)\n", name, full.median,
                    full.own_mean);
    }
    window.switch_tab(vek::gui::TAB_CLEANUP);
    pump();
    const Timing button = time_repaints(window.scan_hwnd, 0);
    std::printf("  one owner-drawn button (IDC_SCAN): %6.2f  (%5.2f)\n", button.median,
                button.own_mean);
    ::RemoveWindowSubclass(hwnd, own_drawing, 1);
    ::DestroyWindow(hwnd);
    pump();
    return 0;
}

// vek-uninstall: removes an installation of VEK Varuvid, after asking in a
// window, or at once with a silent switch.
#include "gdiplus_session.hpp"
#include "removal_steps.hpp"
#include "silent_switch.hpp"
#include "uninstall_report.hpp"
#include "uninstall_window.hpp"

#include <windows.h>
#include <commctrl.h>

namespace {

// The deferred removal is started after the steps because it takes their outcome; the exit code
// then draws on both results.
int run_silent() {
    const vek::uninstall::UninstallOutcome outcome = vek::uninstall::run_uninstall();
    const vek::uninstall::DeferredStart start = vek::uninstall::start_deferred_removal(outcome);
    return vek::uninstall::silent_exit_code(outcome, start);
}

int run_window(HINSTANCE instance) {
    // Declared before the window, so that GDI+ is shut down after the window object is destroyed.
    const vek::uninstall::GdiplusSession gdiplus;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    vek::uninstall::UninstallWindow window(vek::uninstall::system_actions());
    if (!vek::uninstall::UninstallWindow::register_class(instance) || !window.create(instance)) {
        MessageBoxW(nullptr, L"Không thể mở cửa sổ gỡ cài đặt VEK Varuvid.",
                    vek::uninstall::WINDOW_TITLE, MB_OK | MB_ICONERROR);
        return vek::uninstall::EXIT_NO_WINDOW;
    }
    MSG message;
    // GetMessageW answers 0 for WM_QUIT and -1 for an error. Comparing with `> 0` ends the loop on
    // both, where a plain truth test would go on after -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
    if (vek::uninstall::is_silent_command_line(arguments))
        return run_silent();
    return run_window(instance);
}

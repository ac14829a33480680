// The uninstaller's one window: a question and two buttons.
#pragma once

#include "removal_steps.hpp"
#include "uninstall_report.hpp"

#include <windows.h>

#include <functional>
#include <string>

namespace vek::uninstall {

constexpr const wchar_t *WINDOW_CLASS = L"VEKCleanerUninstallerClass";
constexpr const wchar_t *WINDOW_TITLE = PROGRAM_TITLE;
constexpr int WINDOW_WIDTH = 480;
constexpr int WINDOW_HEIGHT = 290;

// What the window's uninstall button does; the tests put their own in.
struct UninstallActions {
    std::function<UninstallOutcome()> run_uninstall;
    std::function<DeferredStart(const UninstallOutcome &outcome)> start_deferred_removal;
    std::function<int(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags)>
        show_message;
};

// The removal steps of this machine and MessageBoxW.
UninstallActions system_actions();

class UninstallWindow {
public:
    explicit UninstallWindow(UninstallActions actions);
    UninstallWindow(const UninstallWindow &) = delete;
    UninstallWindow &operator=(const UninstallWindow &) = delete;
    ~UninstallWindow();

    // The window class, once per process; false when it cannot be registered.
    [[nodiscard]] static bool register_class(HINSTANCE instance);

    // Creates the window centred on the screen and shows it; false when it
    // cannot be made.
    [[nodiscard]] bool create(HINSTANCE instance);

    // Null once the window is destroyed.
    [[nodiscard]] HWND hwnd() const { return hwnd_; }

private:
    using Handler = LRESULT (UninstallWindow::*)(WPARAM, LPARAM);
    struct MessageRoute {
        UINT message;
        Handler handler;
    };
    static const MessageRoute ROUTES[];

    static LRESULT CALLBACK uninstall_window_proc(HWND hwnd, UINT message, WPARAM wparam,
                                                  LPARAM lparam);

    LRESULT on_create(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_draw_item(WPARAM, LPARAM);
    LRESULT on_command(WPARAM, LPARAM);
    LRESULT on_destroy(WPARAM, LPARAM);

    void uninstall();

    UninstallActions actions_;
    HINSTANCE instance_ = nullptr;
    HWND hwnd_ = nullptr;
};

} // namespace vek::uninstall

// Keeps the test run's desktop up: Wine closes a desktop a few seconds after
// its last window process ends, and the next test with a window starts a new
// desktop process that holds that test's output open, so CTest waits for it.
// Started once by the run's set-up, ended with the wineserver at its end;
// "--once" returns as soon as the desktop is up, so the set-up can wait for it.
// One keeper a prefix: a set-up that runs again starts none beside it.
#include <windows.h>

#include "vek/unique.hpp"

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
    // A message-only window is enough to hold the desktop.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"desktop keeper", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    if (std::wcscmp(command_line, L"--once") == 0)
        return 0;
    const vek::win::unique_handle one(::CreateMutexW(nullptr, FALSE, L"vek-test-desktop-keeper"));
    if (!one || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}

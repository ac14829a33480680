// The system services the window asks, as function objects, so that a test
// can answer a message box, record the opened web address or stand in for
// the administrator check (every Wine process is elevated).
#pragma once

#include "vek/engine_parts.hpp"

#include <windows.h>

#include <functional>
#include <string>

namespace vek::gui {

using MessageBoxCall =
    std::function<int(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags)>;

struct WindowServices {
    std::function<cleaner::EngineParts()> make_engine = cleaner::create_engine;
    std::function<bool()> is_running_as_admin;
    std::function<void(const std::wstring &address)> open_web_address;
    MessageBoxCall message_box;
};

// MessageBoxW, ShellExecuteW "open", and the engine's administrator check.
WindowServices system_services();

} // namespace vek::gui

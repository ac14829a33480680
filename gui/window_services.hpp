// The system services the window asks, as function objects, so that a test
// can answer a message box, record the opened web address or stand in for
// the administrator check (every Wine process is elevated). The defaults are
// the real ones.
#pragma once

#include "vek/engine_parts.hpp"
#include "vek/shell_services.hpp"

#include <windows.h>

#include <functional>
#include <string>

namespace vek::gui {

// ShellExecuteW "open", no owner, shown normally; the result is not used.
void open_with_shell(const std::wstring &address);
int show_message_box(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags);

using MessageBoxCall =
    std::function<int(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags)>;

struct WindowServices {
    std::function<cleaner::EngineParts()> make_engine = cleaner::create_engine;
    std::function<bool()> is_running_as_admin = utils::is_running_as_admin;
    std::function<void(const std::wstring &address)> open_web_address = open_with_shell;
    MessageBoxCall message_box = show_message_box;
};

} // namespace vek::gui

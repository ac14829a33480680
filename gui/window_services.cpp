#include "window_services.hpp"

#include "vek/shell_services.hpp"

#include <shellapi.h>

namespace vek::gui {

WindowServices system_services() {
    WindowServices services;
    services.is_running_as_admin = utils::is_running_as_admin;
    services.open_web_address = [](const std::wstring &address) {
        ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    services.message_box = [](HWND owner, const std::wstring &text, const std::wstring &title,
                              UINT flags) {
        return ::MessageBoxW(owner, text.c_str(), title.c_str(), flags);
    };
    return services;
}

} // namespace vek::gui

/*
 * Thin forwards to the shell, the message box, the folder picker and std::thread, with the
 * signatures WindowServices needs for its defaults; results pass back unchanged, except that
 * open_with_shell drops its own.
 */
#include "window_services.hpp"

#include <shellapi.h>

namespace vek::gui {

void open_with_shell(const std::wstring &address) {
    ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

int show_message_box(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags) {
    return ::MessageBoxW(owner, text.c_str(), title.c_str(), flags);
}

PIDLIST_ABSOLUTE browse_with_shell(BROWSEINFOW &info) {
    return ::SHBrowseForFolderW(&info);
}

std::thread start_std_thread(std::function<void()> body) {
    return std::thread(std::move(body));
}

} // namespace vek::gui

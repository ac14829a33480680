// The system services the window asks, as function objects, so that a test
// can answer a message box or the folder picker, record the opened web
// address, stand in for the administrator check (every Wine process is
// elevated) or for a Recycle Bin that refuses, and watch the worker's posts.
// The defaults are the real ones.
#pragma once

#include "details_dialog.hpp"

#include "vek/engine_parts.hpp"
#include "vek/records.hpp"
#include "vek/shell_services.hpp"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vek::gui {

// ShellExecuteW "open", no owner, shown normally; the result is not used.
void open_with_shell(const std::wstring &address);
int show_message_box(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags);
// SHBrowseForFolderW; the caller owns the item it answers (null: cancelled).
PIDLIST_ABSOLUTE browse_with_shell(BROWSEINFOW &info);
std::thread start_std_thread(std::function<void()> body);

using MessageBoxCall =
    std::function<int(HWND owner, const std::wstring &text, const std::wstring &title, UINT flags)>;
using PostCall = std::function<BOOL(HWND window, UINT message, WPARAM wparam, LPARAM lparam)>;
// Throws, as std::thread does, when no thread can be started.
using ThreadStart = std::function<std::thread(std::function<void()> body)>;
using DetailsCall = std::function<void(HWND owner, const std::vector<utils::ScanItem> &items,
                                       std::uint64_t last_bytes, std::uint64_t last_files,
                                       std::uint64_t last_in_use, std::uint64_t last_denied)>;

struct WindowServices {
    std::function<cleaner::EngineParts()> make_engine = cleaner::create_engine;
    std::function<bool()> is_running_as_admin = utils::is_running_as_admin;
    std::function<void(const std::wstring &address)> open_web_address = open_with_shell;
    MessageBoxCall message_box = show_message_box;
    std::function<PIDLIST_ABSOLUTE(BROWSEINFOW &info)> browse_for_folder = browse_with_shell;
    std::function<utils::RecycleBinInfo()> query_recycle_bin = utils::query_recycle_bin;
    std::function<bool()> empty_recycle_bin = utils::empty_recycle_bin;
    // Called from the worker thread.
    PostCall post_message = ::PostMessageW;
    ThreadStart start_thread = start_std_thread;
    DetailsCall show_details = show_details_dialog;
};

} // namespace vek::gui

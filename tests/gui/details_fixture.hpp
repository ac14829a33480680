// The details dialog in a test: a plain owner window of the test's own, and
// the real modal dialog over it, driven from inside its own loop.
#pragma once

#include "details_dialog.hpp"

#include "vek/records.hpp"
#include "vek/unique_gui.hpp"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vek::test {

inline constexpr UINT OWNER_MARKER = WM_APP + 7;

// A visible top-level window; it counts the OWNER_MARKER messages it gets.
class OwnerWindow {
public:
    explicit OwnerWindow(RECT outer = {100, 80, 1040, 810});
    OwnerWindow(const OwnerWindow &) = delete;
    OwnerWindow &operator=(const OwnerWindow &) = delete;
    ~OwnerWindow();

    HWND get() const { return window_.get(); }
    int markers_received() const;

private:
    win::unique_window window_;
};

struct DetailsRun {
    std::vector<utils::ScanItem> items;
    std::uint64_t last_bytes = 0;
    std::uint64_t last_files = 0;
    std::uint64_t last_in_use = 0;
    std::uint64_t last_denied = 0;
};

// show_details_dialog over `owner`; `while_open` runs inside the dialog's
// loop (from a timer) with the dialog's handle, and must close it or end the
// loop. A dialog still there 20 s later is destroyed and the test fails.
void with_details_dialog(HWND owner, const DetailsRun &run,
                         const std::function<void(HWND dialog)> &while_open);

// The button's click as the control sends it.
void click(HWND dialog, int id);
// Types into the filter box: its text replaced, as the box reports a change.
void set_filter(HWND dialog, const std::wstring &text);

// The list's rows, and one cell's text.
int row_count(HWND dialog);
std::wstring cell_text(HWND dialog, int row, int column);

// A window of the calling thread with that class, null when none.
HWND thread_window(const wchar_t *class_name);

// An item of a module, of a size.
utils::ScanItem make_item(std::wstring path, std::string module_name = "Test Module",
                          std::uint64_t size = 1024);

} // namespace vek::test

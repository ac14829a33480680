// The details dialog: every file of the last run in a filtered list, with the
// run's summary, the export of the text report and a close button. A plain
// top-level window of its own class, modal over its owner through its own
// message loop.
#pragma once

#include "vek/records.hpp"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek::gui {

inline constexpr std::size_t MAX_DETAIL_ROWS = 5000;

inline constexpr wchar_t DETAILS_DIALOG_CLASS[] = L"VEKDetailsDialogClass";
inline constexpr int DETAILS_DIALOG_WIDTH = 800;
inline constexpr int DETAILS_DIALOG_HEIGHT = 570;

inline constexpr int IDC_DETAILS_LIST = 3001;
inline constexpr int IDC_DETAILS_FILTER = 3002;
inline constexpr int IDC_DETAILS_EXPORT = 3003;
inline constexpr int IDC_DETAILS_CLOSE = 3004;

// The filter box's text is read into this many characters, its end included.
inline constexpr int DETAILS_FILTER_BUFFER = 256;

// Returns once the dialog has closed, with the owner enabled again; at once,
// opening nothing, while a dialog is open already.
void show_details_dialog(HWND owner, const std::vector<utils::ScanItem> &items,
                         std::uint64_t last_bytes, std::uint64_t last_files,
                         std::uint64_t last_in_use, std::uint64_t last_denied);

LRESULT CALLBACK details_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Rebuilds the list's rows from the dialog's copy of the items.
void fill_details_list(std::wstring_view filter);

// The dialog's top-left corner: centred on the owner's window rectangle, each
// half a division that truncates toward zero.
POINT details_dialog_origin(const RECT &owner);

// Column 0 of an item's row.
std::wstring details_status_text(const utils::ScanItem &item);

// The line painted under the title.
std::wstring details_summary_text(std::size_t item_count, std::uint64_t last_bytes,
                                  std::uint64_t last_files, std::uint64_t last_in_use,
                                  std::uint64_t last_denied);

// A to Z become a to z; nothing else changes.
void lower_ascii_letters(std::wstring &text);

// Whether an item is shown for a filter already lowered with lower_ascii_letters.
bool details_item_shown(const utils::ScanItem &item, std::wstring_view lowered_filter);

} // namespace vek::gui

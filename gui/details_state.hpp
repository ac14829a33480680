// The details dialog's state, at module level: one dialog exists at a time
// (its owner is disabled while it is open). The item copy and the totals
// outlive the window until the next opening replaces them; the export reads
// them while the dialog is open. The handles keep their last values but are
// used only while a dialog exists.
#pragma once

#include "vek/records.hpp"
#include "vek/unique_gui.hpp"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vek::gui {

inline std::vector<utils::ScanItem> details_items;
inline std::uint64_t details_last_bytes = 0;
inline std::uint64_t details_last_files = 0;
inline std::uint64_t details_last_in_use = 0;
inline std::uint64_t details_last_denied = 0;

inline HWND details_list_view = nullptr;
inline HWND details_filter_edit = nullptr;

inline win::unique_font details_font_title;
inline win::unique_font details_font_bold;
inline win::unique_font details_font_normal;
inline win::unique_brush details_background_brush;

} // namespace vek::gui

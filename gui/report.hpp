// The text report of the last run: the details dialog's copy of the items and
// totals, written as UTF-8 text to the Desktop folder under the profile.
#pragma once

#include "window_services.hpp"

#include "vek/records.hpp"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::gui {

inline constexpr wchar_t REPORT_FILE_NAME[] = L"VEK_Cleaner_Report.txt";

// Writes the report of the dialog's state and tells the outcome in one
// message box owned by `owner`.
void export_report(HWND owner);

// <profile>\Desktop\VEK_Cleaner_Report.txt; empty when the profile cannot be
// found, never a path under the working folder.
std::filesystem::path report_path();

// The whole file: a byte-order mark, then every line ended by CR LF.
std::string report_text(const std::vector<utils::ScanItem> &items, std::uint64_t last_bytes,
                        std::uint64_t last_files, std::uint64_t last_in_use,
                        std::uint64_t last_denied);

// The bracketed tag that begins an item's line.
std::string_view report_tag(const utils::ScanItem &item);

// The calls that write and close the opened file, as WriteFile and
// CloseHandle answer; a test makes them fail where no real disk does.
struct ReportFileCalls {
    std::function<BOOL(HANDLE file, const void *bytes, DWORD size, DWORD *written)> write;
    std::function<BOOL(HANDLE file)> close;
};
ReportFileCalls real_report_file_calls();

// Creates or replaces the file (others may read it meanwhile) and writes
// `bytes`; false unless the file was created, every byte written and the
// file closed.
[[nodiscard]] bool write_report_file(const std::filesystem::path &path, std::string_view bytes,
                                     const ReportFileCalls &calls);

// What the export uses; each setter answers the one it replaces.
MessageBoxCall set_report_message_box(MessageBoxCall call);
ReportFileCalls set_report_file_calls(ReportFileCalls calls);

} // namespace vek::gui

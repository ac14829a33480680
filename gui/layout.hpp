// The main window's fonts and its 31 controls as tables: what create_controls
// makes, in its order, and what the tests walk.
#pragma once

#include "control_ids.hpp"
#include "main_window.hpp"

#include <windows.h>

#include <array>

namespace vek::gui {

// One row of FONTS. It names a member of MainWindow rather than holding a font, so the table is a
// compile-time constant that fits any MainWindow object. The array's size is written out: with
// fewer rows than that it still compiles and ends in zeroed rows with a null field, so change the
// count together with the rows.
struct FontSpec {
    // Applied as `window.*field`, this reaches the unique_font that owns the result. ~MainWindow
    // resets the same six fonts by name.
    win::unique_font MainWindow::*field;
    const wchar_t *face;
    int height; // positive: matched against the cell height
    int weight;
    // True for font_link_hover alone. Its other values equal those of font_normal, so the two
    // fonts differ by the underline and nothing else.
    bool underline;
    // Guides GDI's choice when the face is not installed: the Consolas row asks for FIXED_PITCH |
    // FF_MODERN so that a substitute is sought among fixed-pitch fonts as well.
    BYTE pitch_and_family;
};

// In creation order.
inline constexpr std::array<FontSpec, 6> FONTS{{
    {&MainWindow::font_title, L"Segoe UI", 22, FW_BOLD, false, DEFAULT_PITCH},
    {&MainWindow::font_caption, L"Segoe UI", 15, FW_BOLD, false, DEFAULT_PITCH},
    {&MainWindow::font_normal, L"Segoe UI", 14, FW_NORMAL, false, DEFAULT_PITCH},
    {&MainWindow::font_log, L"Consolas", 13, FW_NORMAL, false, FIXED_PITCH | FF_MODERN},
    {&MainWindow::font_counter, L"Segoe UI", 22, FW_BOLD, false, DEFAULT_PITCH},
    {&MainWindow::font_link_hover, L"Segoe UI", 14, FW_NORMAL, true, DEFAULT_PITCH},
}};

// Decides the window class through control_class. Windows sends the painting of an owner-drawn
// button to the parent as WM_DRAWITEM, which on_draw_item hands to draw_button, so such a button
// shows just what is drawn there.
enum class ControlKind { owner_drawn, check_box, progress_bar, log_box };
// The 31 rows split into 5 always, 13 cleanup and 13 tools. The last two groups use the same part
// of the window, so they cannot be on show together: the system-temp check box covers y 198 to 222
// (198 + 24), and the Cloudflare button, at almost the same x, covers 186 to 218 (186 + 32).
enum class ControlGroup { always, cleanup, tools };

// One row of CONTROLS. A new control on a tab needs three things kept in step by hand: its row,
// its member in CLEANUP_GROUP or TOOLS_GROUP, and the counts of both arrays. If it is missing from
// the group array, a walk over that array passes it by, whatever `group` says.
struct ControlSpec {
    // Must be unique and fit in 16 bits: on_command_message takes the id from the low word of
    // WM_COMMAND's wparam, and on_button_colour tells the clear-log button from the others by id
    // alone.
    int id;
    // The MainWindow member for this control's handle. The group arrays below name the same
    // members, so both tables lead to the same window.
    HWND MainWindow::*field;
    ControlKind kind;
    const wchar_t *caption;
    // Pixels in the parent's client area. The rows that are always shown share the right edge 900:
    // 20 + 880 for the progress bar and the log, 795 + 105 for the clear-log button. Going down,
    // the bar ends at 406 (392 + 14), the button runs from 412 to 438, and the log starts at 442,
    // so a taller one needs the next moved.
    int x, y, width, height;
    ControlGroup group;
    // The starting state: true for five of the six check boxes, false for the pattern-files one.
    bool ticked; // check boxes only
};

// In creation order. A check box takes "&" as a mnemonic prefix, so the two
// captions that hold one give it doubled, to be shown as written.
inline constexpr std::array<ControlSpec, 31> CONTROLS{{
    {IDC_TAB_CLEANUP, &MainWindow::tab_cleanup_hwnd, ControlKind::owner_drawn, L"DỌN DẸP HỆ THỐNG",
     20, 104, 220, 34, ControlGroup::always, false},
    {IDC_TAB_TOOLS, &MainWindow::tab_tools_hwnd, ControlKind::owner_drawn, L"TIỆN ÍCH TỐI ƯU", 248,
     104, 220, 34, ControlGroup::always, false},
    {IDC_MODE_SAFE, &MainWindow::mode_safe_hwnd, ControlKind::owner_drawn, L"CHẾ ĐỘ AN TOÀN", 28,
     158, 205, 30, ControlGroup::cleanup, false},
    {IDC_MODE_ADVANCED, &MainWindow::mode_advanced_hwnd, ControlKind::owner_drawn,
     L"CHẾ ĐỘ NÂNG CAO", 243, 158, 205, 30, ControlGroup::cleanup, false},
    {IDC_CHECK_SYSTEM_TEMP, &MainWindow::check_system_temp_hwnd, ControlKind::check_box,
     L"Tệp tạm hệ thống (%TEMP%, Windows Temp, Prefetch)", 35, 198, 415, 24, ControlGroup::cleanup,
     true},
    {IDC_CHECK_WINDOWS_CACHE, &MainWindow::check_windows_cache_hwnd, ControlKind::check_box,
     L"Windows Cache && Nhật ký lỗi (WER, Crash Dumps)", 35, 224, 415, 24, ControlGroup::cleanup,
     true},
    {IDC_CHECK_BROWSER_CACHE, &MainWindow::check_browser_cache_hwnd, ControlKind::check_box,
     L"Cache trình duyệt (Chrome, Edge, Brave, Firefox...)", 35, 250, 415, 24,
     ControlGroup::cleanup, true},
    {IDC_CHECK_APP_CACHE, &MainWindow::check_app_cache_hwnd, ControlKind::check_box,
     L"Cache ứng dụng && Dev (VS Code, Spotify, npm, pip...)", 35, 276, 415, 24,
     ControlGroup::cleanup, true},
    {IDC_CHECK_RECYCLE_BIN, &MainWindow::check_recycle_bin_hwnd, ControlKind::check_box,
     L"Thùng rác Windows (Recycle Bin)", 35, 302, 415, 24, ControlGroup::cleanup, true},
    {IDC_CHECK_PATTERN_FILES, &MainWindow::check_pattern_files_hwnd, ControlKind::check_box,
     L"Tệp rác định dạng (.bak, .tmp, .old, .dmp)", 35, 328, 415, 24, ControlGroup::cleanup, false},
    {IDC_SCAN, &MainWindow::scan_hwnd, ControlKind::owner_drawn, L"QUÉT RÁC", 490, 158, 200, 40,
     ControlGroup::cleanup, false},
    {IDC_CLEAN, &MainWindow::clean_hwnd, ControlKind::owner_drawn, L"DỌN DẸP", 700, 158, 200, 40,
     ControlGroup::cleanup, false},
    {IDC_EMPTY_RECYCLE_BIN, &MainWindow::empty_recycle_bin_hwnd, ControlKind::owner_drawn,
     L"Dọn Thùng Rác", 490, 204, 200, 32, ControlGroup::cleanup, false},
    {IDC_SCAN_FOLDER, &MainWindow::scan_folder_hwnd, ControlKind::owner_drawn,
     L"Quét Thư Mục Tuỳ Chọn", 700, 204, 200, 32, ControlGroup::cleanup, false},
    {IDC_DETAILS, &MainWindow::details_hwnd, ControlKind::owner_drawn, L"Xem Chi Tiết...", 700, 335,
     200, 30, ControlGroup::cleanup, false},
    {IDC_TOOL_DNS_CLOUDFLARE, &MainWindow::tool_dns_cloudflare_hwnd, ControlKind::owner_drawn,
     L"Cloudflare DNS (1.1.1.1 - Tốc độ cao)", 32, 186, 420, 32, ControlGroup::tools, false},
    {IDC_TOOL_DNS_GOOGLE, &MainWindow::tool_dns_google_hwnd, ControlKind::owner_drawn,
     L"Google DNS (8.8.8.8 - Ổn định toàn cầu)", 32, 222, 420, 32, ControlGroup::tools, false},
    {IDC_TOOL_DNS_ADGUARD, &MainWindow::tool_dns_adguard_hwnd, ControlKind::owner_drawn,
     L"AdGuard DNS (Chặn Quảng Cáo & Web Độc)", 32, 258, 420, 32, ControlGroup::tools, false},
    {IDC_TOOL_DNS_QUAD9, &MainWindow::tool_dns_quad9_hwnd, ControlKind::owner_drawn,
     L"Quad9 DNS (Bảo Mật · Anti-Phishing)", 32, 294, 420, 32, ControlGroup::tools, false},
    {IDC_TOOL_DNS_DHCP, &MainWindow::tool_dns_dhcp_hwnd, ControlKind::owner_drawn,
     L"DNS Mặc Định (DHCP)", 32, 332, 175, 32, ControlGroup::tools, false},
    {IDC_TOOL_FLUSH_DNS, &MainWindow::tool_flush_dns_hwnd, ControlKind::owner_drawn,
     L"Xóa Cache DNS", 215, 332, 110, 32, ControlGroup::tools, false},
    {IDC_TOOL_RESET_NETWORK, &MainWindow::tool_reset_network_hwnd, ControlKind::owner_drawn,
     L"Reset Mạng", 333, 332, 119, 32, ControlGroup::tools, false},
    {IDC_TOOL_TRIM_MEMORY, &MainWindow::tool_trim_memory_hwnd, ControlKind::owner_drawn,
     L"GIẢI PHÓNG RAM TỨC THÌ", 490, 186, 205, 42, ControlGroup::tools, false},
    {IDC_TOOL_ULTIMATE_PERFORMANCE, &MainWindow::tool_ultimate_performance_hwnd,
     ControlKind::owner_drawn, L"Ultimate Performance", 702, 186, 205, 42, ControlGroup::tools,
     false},
    {IDC_TOOL_FAST_MENU, &MainWindow::tool_fast_menu_hwnd, ControlKind::owner_drawn,
     L"Phản Hồi Menu (20ms)", 490, 238, 205, 40, ControlGroup::tools, false},
    {IDC_TOOL_RESTART_EXPLORER, &MainWindow::tool_restart_explorer_hwnd, ControlKind::owner_drawn,
     L"Khởi Động Lại Explorer", 702, 238, 205, 40, ControlGroup::tools, false},
    {IDC_TOOL_REBUILD_ICON_CACHE, &MainWindow::tool_rebuild_icon_cache_hwnd,
     ControlKind::owner_drawn, L"Sửa Lỗi Icon Bị Trắng", 490, 288, 205, 40, ControlGroup::tools,
     false},
    {IDC_TOOL_TOGGLE_HIBERNATE, &MainWindow::tool_toggle_hibernate_hwnd, ControlKind::owner_drawn,
     L"Bật / Tắt Ngủ Đông", 702, 288, 205, 40, ControlGroup::tools, false},
    {IDC_CLEAR_LOG, &MainWindow::clear_log_hwnd, ControlKind::owner_drawn, L"Xoá Nhật Ký", 795, 412,
     105, 26, ControlGroup::always, false},
    {IDC_PROGRESS, &MainWindow::progress_hwnd, ControlKind::progress_bar, L"", 20, 392, 880, 14,
     ControlGroup::always, false},
    {IDC_LOG, &MainWindow::log_hwnd, ControlKind::log_box, L"", 20, 442, 880, 238,
     ControlGroup::always, false},
}};

// The window class, extended style and style a row is created with.
const wchar_t *control_class(ControlKind kind);
// Both style functions take the whole row, where control_class needs the kind alone, so a style
// can depend on any of the row's values.
DWORD control_ex_style(const ControlSpec &control);
DWORD control_style(const ControlSpec &control);

// The groups that switch_tab shows and hides, each in its order.
inline constexpr std::array<HWND MainWindow::*, 13> CLEANUP_GROUP{
    &MainWindow::mode_safe_hwnd,
    &MainWindow::mode_advanced_hwnd,
    &MainWindow::check_system_temp_hwnd,
    &MainWindow::check_windows_cache_hwnd,
    &MainWindow::check_browser_cache_hwnd,
    &MainWindow::check_app_cache_hwnd,
    &MainWindow::check_pattern_files_hwnd,
    &MainWindow::check_recycle_bin_hwnd,
    &MainWindow::scan_hwnd,
    &MainWindow::clean_hwnd,
    &MainWindow::empty_recycle_bin_hwnd,
    &MainWindow::scan_folder_hwnd,
    &MainWindow::details_hwnd};
// Same order as the tools rows in CONTROLS. CLEANUP_GROUP differs from its rows in one place: it
// has the pattern-files check box before the recycle-bin one. An index into a group array is
// therefore no index into CONTROLS.
inline constexpr std::array<HWND MainWindow::*, 13> TOOLS_GROUP{
    &MainWindow::tool_dns_cloudflare_hwnd,
    &MainWindow::tool_dns_google_hwnd,
    &MainWindow::tool_dns_adguard_hwnd,
    &MainWindow::tool_dns_quad9_hwnd,
    &MainWindow::tool_dns_dhcp_hwnd,
    &MainWindow::tool_flush_dns_hwnd,
    &MainWindow::tool_reset_network_hwnd,
    &MainWindow::tool_trim_memory_hwnd,
    &MainWindow::tool_ultimate_performance_hwnd,
    &MainWindow::tool_fast_menu_hwnd,
    &MainWindow::tool_restart_explorer_hwnd,
    &MainWindow::tool_rebuild_icon_cache_hwnd,
    &MainWindow::tool_toggle_hibernate_hwnd};

} // namespace vek::gui

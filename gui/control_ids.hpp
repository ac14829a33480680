// The identifiers of the main window's controls, and its two tabs.
#pragma once

namespace vek::gui {

// Gives the main window's tabs and child controls the numbers other code refers to them by;
// create_controls hands a control's id to CreateWindowExW in the menu argument, and switch_tab
// compares its argument with the two tab values.
inline constexpr int TAB_CLEANUP = 0;
inline constexpr int TAB_TOOLS = 1;

// Windows returns a control's id in the low word of a WM_COMMAND wParam, so each id must fit 16
// bits and stay distinct within the window.
inline constexpr int IDC_TAB_CLEANUP = 998;
inline constexpr int IDC_TAB_TOOLS = 999;
// The numbering has gaps, 1006 for one, so take ids by name and never by counting on from a
// neighbour.
inline constexpr int IDC_SCAN = 1001;
inline constexpr int IDC_CLEAN = 1002;
inline constexpr int IDC_EMPTY_RECYCLE_BIN = 1003;
inline constexpr int IDC_SCAN_FOLDER = 1004;
inline constexpr int IDC_CLEAR_LOG = 1005;
inline constexpr int IDC_MODE_SAFE = 1007;
inline constexpr int IDC_MODE_ADVANCED = 1008;
inline constexpr int IDC_DETAILS = 1009;
inline constexpr int IDC_CHECK_SYSTEM_TEMP = 1010;
inline constexpr int IDC_CHECK_WINDOWS_CACHE = 1011;
inline constexpr int IDC_CHECK_BROWSER_CACHE = 1012;
inline constexpr int IDC_CHECK_APP_CACHE = 1013;
inline constexpr int IDC_CHECK_PATTERN_FILES = 1014;
inline constexpr int IDC_CHECK_RECYCLE_BIN = 1015;
inline constexpr int IDC_TOOL_DNS_CLOUDFLARE = 1101;
inline constexpr int IDC_TOOL_DNS_GOOGLE = 1102;
inline constexpr int IDC_TOOL_DNS_ADGUARD = 1103;
inline constexpr int IDC_TOOL_DNS_QUAD9 = 1104;
inline constexpr int IDC_TOOL_DNS_DHCP = 1105;
inline constexpr int IDC_TOOL_FLUSH_DNS = 1106;
inline constexpr int IDC_TOOL_RESET_NETWORK = 1107;
inline constexpr int IDC_TOOL_TRIM_MEMORY = 1120;
inline constexpr int IDC_TOOL_ULTIMATE_PERFORMANCE = 1121;
inline constexpr int IDC_TOOL_FAST_MENU = 1122;
inline constexpr int IDC_TOOL_RESTART_EXPLORER = 1123;
inline constexpr int IDC_TOOL_REBUILD_ICON_CACHE = 1124;
inline constexpr int IDC_TOOL_TOGGLE_HIBERNATE = 1125;
inline constexpr int IDC_PROGRESS = 1201;
inline constexpr int IDC_LOG = 1202;

} // namespace vek::gui

// System tuning: memory trim, power plan, menu delay, Explorer, icon cache,
// hibernation.
#pragma once

#include "vek/tools/tool_result.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vek::tools {

// --- Memory -----------------------------------------------------------------

// The trim's sentence from its figures: the failure sentence when no process
// was trimmed, else the gain form when `freed_bytes` > 0, else the form with the
// number of trimmed processes.
[[nodiscard]] std::wstring memory_trim_message(std::uint64_t freed_bytes,
                                               std::uint64_t available_bytes,
                                               std::uint64_t total_memory_bytes,
                                               std::uint32_t trimmed_processes);

// The trim's record from the available memory before and after, the total after
// and the number of processes whose working set was emptied: ok when there was one.
[[nodiscard]] MemoryTrimResult memory_trim_result(std::uint64_t available_before,
                                                  std::uint64_t available_after,
                                                  std::uint64_t total_memory_bytes,
                                                  std::uint32_t trimmed_processes);

// Empties the working set of every process it may open; ok when one was trimmed.
MemoryTrimResult trim_memory();

// --- Power plan ---------------------------------------------------------------

inline constexpr std::wstring_view ULTIMATE_PERFORMANCE_GUID =
    L"e9a42b02-d5df-448d-aa00-03f14749eb61";

// The new scheme's GUID in the output of "powercfg -duplicatescheme": the 36
// characters after the first ": " and any spaces; nullopt when fewer remain or
// they are not a GUID in its 8-4-4-4-12 hexadecimal form, so that nothing else
// reaches the next command line.
[[nodiscard]] std::optional<std::wstring> duplicated_scheme_guid(std::wstring_view output);

// Duplicates the Ultimate Performance scheme and activates the copy (or the
// built-in scheme when no copy was reported); ok only when powercfg activated it.
ToolResult enable_ultimate_performance();

// --- Menu delay ---------------------------------------------------------------

inline constexpr long FAST_MENU_DELAY_LIMIT = 50;

// MenuShowDelay text read as the runtime's wide text-to-integer conversion
// does (text without leading digits is 0); fast at FAST_MENU_DELAY_LIMIT or less.
[[nodiscard]] bool menu_delay_is_fast(std::wstring_view value);

// False also when the key or the value cannot be read.
[[nodiscard]] bool is_fast_menu_enabled();

// Writes the delay text as the REG_SZ value MenuShowDelay into the Desktop key
// that set_fast_menu opened for writing (`key` is its HKEY); answers the Win32
// result, 0 when the value was written.
using MenuDelayWrite = std::function<long(void *key, std::wstring_view delay)>;

// Writes "20" (fast) or "400"; ok false when the key cannot be opened for
// writing or the value cannot be written.
ToolResult set_fast_menu(bool enable, const MenuDelayWrite &write);

// The same through RegSetValueExW.
ToolResult set_fast_menu(bool enable);

// --- Explorer -----------------------------------------------------------------

// Both end Explorer, and start it again whatever the end gave; ok only when it
// was ended (or none ran) and started again, and for the icon cache when the
// local application data folder was found.
ToolResult restart_explorer();
ToolResult rebuild_icon_cache();

// --- Hibernation --------------------------------------------------------------

// Off when HibernateEnabled is set, on otherwise (also when unreadable); ok only
// when powercfg did it.
ToolResult toggle_hibernate();

} // namespace vek::tools

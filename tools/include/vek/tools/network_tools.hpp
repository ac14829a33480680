// DNS presets, DNS cache flush and network stack reset.
#pragma once

#include "vek/tools/tool_result.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vek::tools {

enum DnsPreset : int {
    DNS_PRESET_CLOUDFLARE = 0,
    DNS_PRESET_GOOGLE = 1,
    DNS_PRESET_ADGUARD = 2,
    DNS_PRESET_QUAD9 = 3,
    DNS_PRESET_DHCP = 4, // back to the servers from DHCP
};

struct DnsPresetInfo {
    std::wstring_view label;     // stands in the success message
    std::wstring_view primary;   // empty for DNS_PRESET_DHCP
    std::wstring_view secondary; // empty for DNS_PRESET_DHCP
};

// nullopt for a value outside the five presets.
[[nodiscard]] std::optional<DnsPresetInfo> dns_preset_info(DnsPreset preset);

// Adapter names are user-editable: one that would end or escape its quotes on
// the netsh command line (a double quote, or a trailing backslash) is never
// passed to netsh.
[[nodiscard]] bool is_safe_adapter_name(std::wstring_view name);

// Sets the preset on each of `adapters` through netsh, then flushes the DNS
// cache once. An adapter counts as updated when the command that sets its
// primary server (or DHCP) succeeds; an unsafe name counts as not updated.
DnsApplyResult apply_dns_preset(DnsPreset preset, std::span<const std::wstring> adapters);

// The same on the adapters of list_active_adapters().
DnsApplyResult apply_dns_preset(DnsPreset preset);

// ok only when ipconfig flushed the cache.
ToolResult flush_dns();

// Resets Winsock and the IP stack, then flushes the DNS cache; ok only when
// both resets succeeded.
ToolResult reset_network_stack();

} // namespace vek::tools

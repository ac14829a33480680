/*
 * Applies DNS presets to network adapters, flushes the resolver cache and resets the network stack
 * by running netsh and ipconfig hidden. A preset is looked up once, then set on each adapter whose
 * name can be quoted, and the adapters that took it are collected for the result. The cache is
 * flushed after the settings change, so that later lookups go to the new servers instead of being
 * answered from old entries. Failures come back as a message and a false flag.
 */
#include "vek/tools/network_tools.hpp"

#include "vek/tools/adapters.hpp"
#include "vek/tools/command_runner.hpp"

#include "system_commands.hpp"

namespace vek::tools {

std::optional<DnsPresetInfo> dns_preset_info(DnsPreset preset) {
    switch (preset) {
    case DNS_PRESET_CLOUDFLARE:
        return DnsPresetInfo{L"Cloudflare DNS (1.1.1.1 · 1.0.0.1 - Tốc độ cao & Riêng tư)",
                             L"1.1.1.1", L"1.0.0.1"};
    case DNS_PRESET_GOOGLE:
        return DnsPresetInfo{L"Google Public DNS (8.8.8.8 · 8.8.4.4 - Ổn định toàn cầu)",
                             L"8.8.8.8", L"8.8.4.4"};
    case DNS_PRESET_ADGUARD:
        return DnsPresetInfo{
            L"AdGuard DNS (94.140.14.14 · 94.140.15.15 - Chặn Quảng Cáo & Web Độc)",
            L"94.140.14.14", L"94.140.15.15"};
    case DNS_PRESET_QUAD9:
        return DnsPresetInfo{L"Quad9 DNS (9.9.9.9 · 149.112.112.112 - Chống Lừa Đảo Phishing)",
                             L"9.9.9.9", L"149.112.112.112"};
    // DHCP has no addresses of its own; apply_to_adapter handles it before either address is used.
    case DNS_PRESET_DHCP:
        return DnsPresetInfo{L"DNS Mặc Định Nhà Mạng (DHCP Automatic)", {}, {}};
    }
    // Reached for a value outside the listed presets. apply_dns_preset then touches no adapter and
    // reports failure.
    return std::nullopt;
}

bool is_safe_adapter_name(std::wstring_view name) {
    // Inside netsh's quotes only a quote, or a backslash right before the closing
    // quote, changes how the rest of the line is split.
    return name.find(L'"') == std::wstring_view::npos && (name.empty() || name.back() != L'\\');
}

namespace {

// Sets the preset on one adapter; true when the command that counts succeeded.
bool apply_to_adapter(DnsPreset preset, const DnsPresetInfo &info, const std::wstring &name) {
    const std::wstring quoted = L"\"" + name + L"\"";
    if (preset == DNS_PRESET_DHCP)
        return run_hidden(L"netsh interface ipv4 set dns name=" + quoted + L" dhcp");

    // Setting the static primary replaces the adapter's server list, so it has to come before the
    // secondary is added at index 2. In the other order the secondary would be lost.
    const bool primary_set = run_hidden(L"netsh interface ipv4 set dns name=" + quoted +
                                        L" static " + std::wstring(info.primary) + L" primary");
    // Only the primary server decides whether the adapter counts.
    run_hidden(L"netsh interface ipv4 add dns name=" + quoted + L" " +
               std::wstring(info.secondary) + L" index=2");
    return primary_set;
}

} // namespace

DnsApplyResult apply_dns_preset(DnsPreset preset, std::span<const std::wstring> adapters) {
    DnsApplyResult result;
    const std::optional<DnsPresetInfo> info = dns_preset_info(preset);
    if (info) {
        for (const std::wstring &name : adapters) {
            // A name that fails the check is skipped before any command is built from it, and the
            // remaining adapters are still tried.
            if (is_safe_adapter_name(name) && apply_to_adapter(preset, *info, name))
                result.applied_adapters.push_back(name);
        }
    }
    // Runs even when no adapter was changed, and its answer does not affect the result.
    flush_dns();

    // One adapter is enough for success: if two of three took the preset, ok is true and the
    // message says 2.
    result.ok = !result.applied_adapters.empty();
    if (result.ok)
        result.message = L"Đã áp dụng thành công " + std::wstring(info->label) + L" cho " +
                         std::to_wstring(result.applied_adapters.size()) + L" kết nối mạng!";
    else
        result.message =
            L"Không thể cập nhật DNS. Vui lòng chạy ứng dụng dưới quyền Administrator!";
    return result;
}

DnsApplyResult apply_dns_preset(DnsPreset preset) {
    // Never empty, as default names stand in when no active adapter is found. The vector also has
    // to outlive the call, which only views it.
    const std::vector<std::wstring> adapters = list_active_adapters();
    return apply_dns_preset(preset, adapters);
}

namespace detail {

ToolResult flush_dns(const SystemCommands &system) {
    // Without elevation ipconfig refuses to flush.
    if (!succeeded(system, L"ipconfig /flushdns"))
        return {false, L"Không thể làm trống bộ nhớ đệm DNS Resolver Cache. Vui lòng chạy ứng dụng "
                       L"dưới quyền Administrator!"};
    return {true, L"Đã làm trống và làm mới bộ nhớ đệm DNS Resolver Cache!"};
}

} // namespace detail

ToolResult flush_dns() {
    return detail::flush_dns(detail::real_system_commands());
}

ToolResult reset_network_stack() {
    // Both resets run whatever the first answered; without elevation both fail.
    const bool winsock_reset = run_hidden(L"netsh winsock reset");
    const bool ip_reset = run_hidden(L"netsh int ip reset");
    // The flush is an extra step whose failure is not reported; the two resets alone decide the
    // answer.
    flush_dns();
    if (!winsock_reset || !ip_reset)
        return {false, L"Không thể thiết lập lại Winsock & IP Stack. Vui lòng chạy ứng dụng dưới "
                       L"quyền Administrator!"};
    return {true, L"Đã thiết lập lại (Reset) hoàn toàn Winsock & IP Stack. Mạng đã được tối ưu!"};
}

} // namespace vek::tools

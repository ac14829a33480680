// The network adapters the DNS tool acts on.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vek::tools {

inline constexpr unsigned long ADAPTER_OPER_STATUS_UP = 1;          // IfOperStatusUp
inline constexpr unsigned long ADAPTER_TYPE_SOFTWARE_LOOPBACK = 24; // IF_TYPE_SOFTWARE_LOOPBACK
inline constexpr unsigned long ADAPTER_BUFFER_BYTES = 15000;

// What the filter needs of one entry of the system's adapter chain.
struct AdapterRecord {
    unsigned long oper_status = 0;
    unsigned long if_type = 0;
    std::optional<std::wstring> friendly_name; // nullopt: the entry has none
};

// Friendly names of the adapters that are up, not loopback and named, in order,
// duplicates kept; "Wi-Fi" and "Ethernet" when none qualifies, so the list is
// never empty.
[[nodiscard]] std::vector<std::wstring>
select_active_adapter_names(std::span<const AdapterRecord> adapters);

// The shape of GetAdaptersAddresses without its reserved argument; `buffer`
// receives the chain of IP_ADAPTER_ADDRESSES entries.
using AdapterQuery = std::function<unsigned long(unsigned long family, unsigned long flags,
                                                 void *buffer, unsigned long *size)>;

// The IPv4 adapters' names through `query`: one resize when the first buffer is
// too small, no third call.
[[nodiscard]] std::vector<std::wstring> list_active_adapters(const AdapterQuery &query);

// The same through GetAdaptersAddresses.
[[nodiscard]] std::vector<std::wstring> list_active_adapters();

} // namespace vek::tools

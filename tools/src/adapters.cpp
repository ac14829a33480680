/*
 * Collects the friendly names of the network adapters that are up and not loopback. The query
 * fills a raw buffer with a linked list, each entry is copied into an AdapterRecord, and the
 * selection then works on those records alone. The overload without arguments supplies
 * GetAdaptersAddresses as the query. A failed query is not reported to the caller: it leaves no
 * records, so the two default names come back.
 */
#include "vek/tools/adapters.hpp"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

namespace vek::tools {

// The selection compares plain numbers with these constants, so the build stops if they ever
// differ from the Windows values.
static_assert(ADAPTER_OPER_STATUS_UP == static_cast<unsigned long>(IfOperStatusUp));
static_assert(ADAPTER_TYPE_SOFTWARE_LOOPBACK == IF_TYPE_SOFTWARE_LOOPBACK);

std::vector<std::wstring> select_active_adapter_names(std::span<const AdapterRecord> adapters) {
    std::vector<std::wstring> names;
    for (const AdapterRecord &adapter : adapters) {
        if (adapter.oper_status == ADAPTER_OPER_STATUS_UP &&
            adapter.if_type != ADAPTER_TYPE_SOFTWARE_LOOPBACK && adapter.friendly_name &&
            !adapter.friendly_name->empty())
            names.push_back(*adapter.friendly_name);
    }
    // The DNS tool always needs names to try; these are the usual defaults.
    if (names.empty())
        names = {L"Wi-Fi", L"Ethernet"};
    return names;
}

std::vector<std::wstring> list_active_adapters(const AdapterQuery &query) {
    constexpr unsigned long FLAGS = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST;
    // Goes in as the buffer's capacity and, on overflow, comes back as the size needed for the one
    // retry.
    unsigned long size = ADAPTER_BUFFER_BYTES;
    std::vector<unsigned char> buffer(size, 0);
    unsigned long status = query(AF_INET, FLAGS, buffer.data(), &size);
    if (status == ERROR_BUFFER_OVERFLOW) {
        buffer.resize(size, 0);
        status = query(AF_INET, FLAGS, buffer.data(), &size);
    }

    std::vector<AdapterRecord> records;
    if (status == NO_ERROR) {
        // The entries and their name strings live inside the buffer, so each name is copied out
        // while the buffer still exists.
        for (auto *entry = reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.data()); entry;
             entry = entry->Next) {
            AdapterRecord record;
            record.oper_status = static_cast<unsigned long>(entry->OperStatus);
            record.if_type = entry->IfType;
            if (entry->FriendlyName)
                record.friendly_name = std::wstring(entry->FriendlyName);
            records.push_back(std::move(record));
        }
    }
    return select_active_adapter_names(records);
}

std::vector<std::wstring> list_active_adapters() {
    return list_active_adapters(
        [](unsigned long family, unsigned long flags, void *buffer, unsigned long *size) {
            return GetAdaptersAddresses(family, flags, nullptr,
                                        static_cast<IP_ADAPTER_ADDRESSES *>(buffer), size);
        });
}

} // namespace vek::tools

/*
 * Checks how the names of active network adapters are chosen, from the bare filter up to the real
 * system. The filter is run on hand-made records; the listing is then run with scripted queries
 * that stand in for GetAdaptersAddresses and fill its buffer through write_chain. The last test
 * compares the listing with a separate query of the machine it runs on.
 */
#include "vek/tools/adapters.hpp"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using vek::tools::AdapterRecord;
using vek::tools::list_active_adapters;
using vek::tools::select_active_adapter_names;
using Names = std::vector<std::wstring>;

// The answer expected whenever no adapter qualifies or the query fails; its order matters, as the
// vectors are compared element by element.
const Names FALLBACK = {L"Wi-Fi", L"Ethernet"};

// A name of std::nullopt stands for an adapter without any name, which is a different case from an
// empty one.
AdapterRecord adapter(IF_OPER_STATUS status, IFTYPE type, std::optional<std::wstring> name) {
    return {static_cast<unsigned long>(status), type, std::move(name)};
}

TEST(SelectActiveAdapterNames, TakesAdaptersThatAreUpNamedAndNotLoopback) {
    // In the mixed case four of seven records drop out: one down, one loopback, one with an empty
    // name and one with none. The three left keep their order, and Ethernet appears twice.
    const struct {
        const char *what;
        std::vector<AdapterRecord> adapters;
        Names expected;
    } cases[] = {
        {"mixed, order and duplicates kept",
         {adapter(IfOperStatusUp, IF_TYPE_ETHERNET_CSMACD, L"Ethernet"),
          adapter(IfOperStatusDown, IF_TYPE_IEEE80211, L"Wi-Fi 2"),
          adapter(IfOperStatusUp, IF_TYPE_SOFTWARE_LOOPBACK, L"Loopback Pseudo-Interface 1"),
          adapter(IfOperStatusUp, IF_TYPE_ETHERNET_CSMACD, L""),
          adapter(IfOperStatusUp, IF_TYPE_ETHERNET_CSMACD, std::nullopt),
          adapter(IfOperStatusUp, IF_TYPE_IEEE80211, L"Wi-Fi"),
          adapter(IfOperStatusUp, IF_TYPE_ETHERNET_CSMACD, L"Ethernet")},
         {L"Ethernet", L"Wi-Fi", L"Ethernet"}},
        {"only the loopback is up",
         {adapter(IfOperStatusUp, IF_TYPE_SOFTWARE_LOOPBACK, L"lo"),
          adapter(IfOperStatusDown, IF_TYPE_ETHERNET_CSMACD, L"eth0")},
         FALLBACK},
        {"none up",
         {adapter(IfOperStatusDormant, IF_TYPE_IEEE80211, L"Wi-Fi"),
          adapter(IfOperStatusTesting, IF_TYPE_ETHERNET_CSMACD, L"Ethernet 3")},
         FALLBACK},
        {"no adapters", {}, FALLBACK},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message, as all cases share the same check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(select_active_adapter_names(c.adapters), c.expected);
    }
}

// Lays out a chain the way GetAdaptersAddresses does: the entries, then their names.
void write_chain(void *buffer, unsigned long size, const std::vector<AdapterRecord> &adapters) {
    auto *entries = static_cast<IP_ADAPTER_ADDRESSES *>(buffer);
    // The names start right behind the last entry, so the buffer must hold all entries plus each
    // name with its terminator.
    auto *names = reinterpret_cast<wchar_t *>(entries + adapters.size());
    const auto *end = static_cast<const unsigned char *>(buffer) + size;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        IP_ADAPTER_ADDRESSES &entry = entries[i];
        // Clears the pointers as well, so an adapter without a name keeps a null FriendlyName.
        std::memset(&entry, 0, sizeof(entry));
        entry.Length = sizeof(entry);
        entry.OperStatus = static_cast<IF_OPER_STATUS>(adapters[i].oper_status);
        entry.IfType = adapters[i].if_type;
        entry.Next = i + 1 < adapters.size() ? &entries[i + 1] : nullptr;
        if (const auto &name = adapters[i].friendly_name) {
            // Stops before a name would run past the buffer; the 1 is for the terminator.
            // ASSERT_LE leaves only this function, which must return void for it to compile.
            ASSERT_LE(reinterpret_cast<const unsigned char *>(names + name->size() + 1), end);
            std::copy(name->begin(), name->end(), names);
            names[name->size()] = L'\0';
            entry.FriendlyName = names;
            names += name->size() + 1;
        }
    }
}

// What one query was given, noted before the query changes the size or the buffer.
struct QueryCall {
    unsigned long family, flags, size;
    bool zeroed;
};

TEST(ListActiveAdapters, ReadsLargerDataAfterOneResize) {
    std::vector<QueryCall> calls;
    const Names names = list_active_adapters(
        [&](unsigned long family, unsigned long flags, void *buffer, unsigned long *size) {
            // Reads the full size passed in, so the buffer must really be that long, and shows
            // whether it came zeroed.
            const auto *bytes = static_cast<const unsigned char *>(buffer);
            calls.push_back({family, flags, *size,
                             std::all_of(bytes, bytes + *size, [](auto b) { return b == 0; })});
            // The first call reports that the data does not fit and asks for 20000 bytes; the
            // second must then arrive with exactly that size and gets the chain.
            if (calls.size() == 1) {
                *size = 20000;
                return static_cast<unsigned long>(ERROR_BUFFER_OVERFLOW);
            }
            write_chain(buffer, *size,
                        {adapter(IfOperStatusUp, IF_TYPE_SOFTWARE_LOOPBACK, L"lo"),
                         adapter(IfOperStatusUp, IF_TYPE_ETHERNET_CSMACD, L"Ethernet 3")});
            return static_cast<unsigned long>(NO_ERROR);
        });
    // The loopback entry of the chain is filtered out, which shows that the listing applies the
    // same rule as the bare filter.
    EXPECT_EQ(names, Names{L"Ethernet 3"});
    ASSERT_EQ(calls.size(), 2u);
    for (const QueryCall &call : calls) {
        EXPECT_EQ(call.family, static_cast<unsigned long>(AF_INET));
        EXPECT_EQ(call.flags,
                  static_cast<unsigned long>(GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST));
        EXPECT_TRUE(call.zeroed);
    }
    // The first size is the listing's own starting guess, the second the one the query asked for.
    EXPECT_EQ(calls[0].size, 15000u);
    EXPECT_EQ(calls[1].size, 20000u);
}

TEST(ListActiveAdapters, FailedQueryGivesTheFallbackNames) {
    const struct {
        const char *what;
        // One answer for each call the listing is expected to make, in order.
        std::vector<unsigned long> answers;
    } cases[] = {
        {"overflow twice: no third call", {ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW}},
        {"no data", {ERROR_NO_DATA}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t calls = 0;
        const Names names =
            list_active_adapters([&](unsigned long, unsigned long, void *, unsigned long *size) {
                *size += 1000;
                // Past the end of the script the query goes on failing, so a further call could
                // not turn the result into a success.
                return calls < c.answers.size() ? c.answers[calls++]
                                                : static_cast<unsigned long>(ERROR_GEN_FAILURE);
            });
        EXPECT_EQ(names, FALLBACK);
        // Equal counts show that the whole script was used: the first overflow did lead to a
        // second try.
        EXPECT_EQ(calls, c.answers.size());
    }
}

TEST(ListActiveAdapters, SystemListLeavesOutLoopbackAndDownAdapters) {
    // Without an argument the listing asks the real system, so the outcome depends on the machine
    // and only general rules can be checked.
    const Names names = list_active_adapters();
    if (names == FALLBACK)
        return; // nothing qualified: the fallback names are the whole answer
    for (const auto &name : names)
        EXPECT_FALSE(name.empty());

    // Every adapter of the system that must not be listed, from a query of its own.
    ULONG size = 1 << 20;
    // A buffer of 1 MiB is meant to hold the answer at once; if it does not, the assertion below
    // ends the test instead of trying again.
    std::vector<unsigned char> buffer(size);
    // AF_UNSPEC with no flags asks for more than the listing's own IPv4 query does, so adapters
    // without an IPv4 address are looked at too.
    ASSERT_EQ(GetAdaptersAddresses(AF_UNSPEC, 0, nullptr,
                                   reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size),
              static_cast<ULONG>(NO_ERROR));
    for (auto *entry = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()); entry;
         entry = entry->Next) {
        // An adapter counts as barred when it is not up or is a loopback; one without a name has
        // nothing to look for.
        if (entry->FriendlyName &&
            (entry->OperStatus != IfOperStatusUp || entry->IfType == IF_TYPE_SOFTWARE_LOOPBACK)) {
            EXPECT_EQ(std::count(names.begin(), names.end(), std::wstring(entry->FriendlyName)), 0);
        }
    }
}

} // namespace

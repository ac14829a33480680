// The records every maintenance tool hands back: plain values; a failure is
// told in `ok` and `message`, never thrown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek::tools {

struct ToolResult {
    bool ok = false;
    std::wstring message; // one sentence for the user
};

struct DnsApplyResult {
    bool ok = false; // at least one adapter was updated
    std::wstring message;
    std::vector<std::wstring> applied_adapters; // in the order the adapter list gave them
};

struct MemoryTrimResult {
    bool ok = false;
    std::uint64_t freed_bytes = 0; // gain of available physical memory; 0 when it did not grow
    std::uint64_t available_bytes = 0;
    std::uint64_t total_memory_bytes = 0;
    std::wstring message;
};

} // namespace vek::tools

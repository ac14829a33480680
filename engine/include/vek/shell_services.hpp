// The administrator check and the Recycle Bin.
#pragma once

#include <cstdint>
#include <functional>

namespace vek::utils {

// True when the program runs elevated (the effective token holds Administrators).
bool is_running_as_admin();

struct RecycleBinInfo {
    std::int64_t total_bytes = 0;
    std::int64_t item_count = 0;
};

RecycleBinInfo query_recycle_bin(); // all drives; {0, 0} when the shell refuses
bool empty_recycle_bin();           // all drives, no confirmation, progress or sound

// What an empty did, told by the bin itself afterwards: the shell can answer
// success and leave items behind (Wine keeps every folder), or fail half-way.
struct RecycleBinEmptying {
    RecycleBinInfo emptied; // what went
    RecycleBinInfo left;    // what is still in the bin
    [[nodiscard]] bool complete() const { return left.item_count == 0; }
};

// From the bin before the empty, the shell's answer and the bin queried again.
// What came into the bin meanwhile counts as left only up to what was there
// before; a refused empty is believed over a query that then finds nothing (a
// refused query also answers zero): nothing went.
[[nodiscard]] RecycleBinEmptying judge_recycle_bin_empty(const RecycleBinInfo &before,
                                                         bool shell_succeeded,
                                                         const RecycleBinInfo &after);

// Empties through `empty`, then queries through `query` and judges; `before` is
// a copy, so the calls may change what it was read from.
[[nodiscard]] RecycleBinEmptying empty_and_recheck(RecycleBinInfo before,
                                                   const std::function<bool()> &empty,
                                                   const std::function<RecycleBinInfo()> &query);

} // namespace vek::utils

// The administrator check and the Recycle Bin.
#pragma once

#include <cstdint>

namespace vek::utils {

// True when the program runs elevated (the effective token holds Administrators).
bool is_running_as_admin();

struct RecycleBinInfo {
    std::int64_t total_bytes = 0;
    std::int64_t item_count = 0;
};

RecycleBinInfo query_recycle_bin();     // all drives; {0, 0} when the shell refuses
bool empty_recycle_bin();               // all drives, no confirmation, progress or sound

} // namespace vek::utils

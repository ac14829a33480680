#pragma once

#include <cstdint>
#include <string>

namespace vek::utils {

// "1023 B", "1.50 KB", ... "16777216.00 TB", in steps of 1024.
std::string format_size(std::uint64_t bytes);

} // namespace vek::utils

// Deletion steps shared by try_delete and the walk.
#pragma once

#include <windows.h>

#include <string>

namespace vek::utils::detail {

// Clears the read-only and system bits of `attributes` on the path, if set;
// whether that works is not asked.
void clear_protection_bits(const std::wstring &long_path, DWORD attributes) noexcept;

// Deletes a file the walk has just listed with `attributes`; 0 when it is gone
// (also when it vanished first), else the error code.
DWORD delete_listed_file(const std::wstring &long_path, DWORD attributes) noexcept;

} // namespace vek::utils::detail

// Forced deletion of one path.
#pragma once

#include "vek/records.hpp"

#include <filesystem>
#include <string>

namespace vek::utils {

// Removes `path` even when it is read-only or system; a folder is removed with
// everything inside it, and a link or junction is removed itself, never
// through. True when the path is gone. On failure `error_text` gets the
// system's message and `reason` (optional) the failure class.
bool try_delete(const std::filesystem::path &path, std::string &error_text,
                SkipReason *reason = nullptr);

// The failure class of a Windows error code.
SkipReason skip_reason_for(unsigned long error_code) noexcept;

} // namespace vek::utils

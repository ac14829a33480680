// The system's message for a Windows error code.
#pragma once

#include <string>

namespace vek::utils {

// In US English (1033) when the system has it, else in the language of the
// system's default locale, else neutral; trailing NUL, tab, LF, CR and blanks
// trimmed; "unknown error" when the system has no text. UTF-8.
std::string system_error_text(unsigned long error_code);

} // namespace vek::utils

// Conversions between the engine's UTF-8 text and the wide text of Win32.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vek::utils {

// UTF-8 to UTF-16; invalid bytes become U+FFFD; never fails.
std::wstring from_utf8(const std::string &text);

// Appends the UTF-8 form of `text` to `out`. An unpaired surrogate becomes
// U+FFFD, or with `strict` ends the conversion with false (`out` then holds
// what came before it).
bool append_utf8(std::wstring_view text, std::string &out, bool strict);

// UTF-16 to UTF-8, strict: nullopt for text that holds an unpaired surrogate.
std::optional<std::string> to_utf8_strict(std::wstring_view text);

// UTF-16 to UTF-8 for messages: an unpaired surrogate becomes U+FFFD.
std::string to_utf8_lossy(std::wstring_view text);

// Text in the process's ANSI code page to wide text, and back.
std::wstring from_ansi(std::string_view text);

} // namespace vek::utils

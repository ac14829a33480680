/*
 * Converts text between UTF-16 wide strings and UTF-8 or the system's ANSI code page. Towards
 * UTF-16, both entry points go through one helper that asks Windows for the size, then converts.
 * Towards UTF-8, both share one encoder written out by hand, whose flag decides whether an
 * unpaired surrogate fails the conversion or becomes U+FFFD.
 */
#include "vek/text.hpp"

#include <windows.h>

#include <climits>
#include <cstdint>

namespace vek::utils {

namespace {

std::wstring multi_to_wide(UINT code_page, std::string_view text) {
    // The API takes an int length and fails on zero, so both cases end here. Callers get the same
    // empty string for empty input and for a failure.
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    int needed = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    int written = MultiByteToWideChar(code_page, 0, text.data(), length, out.data(), needed);
    if (written <= 0)
        return {};
    out.resize(static_cast<std::size_t>(written));
    return out;
}

} // namespace

std::wstring from_utf8(const std::string &text) { return multi_to_wide(CP_UTF8, text); }

std::wstring from_ansi(std::string_view text) { return multi_to_wide(CP_ACP, text); }

bool append_utf8(std::wstring_view text, std::string &out, bool strict) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint16_t>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool paired = c <= 0xDBFF && i + 1 < text.size() &&
                                static_cast<std::uint16_t>(text[i + 1]) >= 0xDC00 &&
                                static_cast<std::uint16_t>(text[i + 1]) <= 0xDFFF;
            if (paired) {
                // Joins the pair, and ++i consumes its low half. D83D DE00 gives 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) +
                    (static_cast<std::uint16_t>(text[++i]) - 0xDC00);
            } else if (strict) {
                // What was encoded before the bad unit stays in out.
                return false;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        // The last continuation byte is common to the two-, three- and four-byte forms: U+20AC
        // ends as E2 82 AC.
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

std::optional<std::string> to_utf8_strict(std::wstring_view text) {
    std::string out;
    if (!append_utf8(text, out, true))
        return std::nullopt;
    return out;
}

std::string to_utf8_lossy(std::wstring_view text) {
    std::string out;
    append_utf8(text, out, false);
    return out;
}

} // namespace vek::utils

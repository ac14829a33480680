#include "vek/text.hpp"

#include <windows.h>

#include <climits>

namespace vek::utils {

namespace {

std::wstring multi_to_wide(UINT code_page, std::string_view text) {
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

// One pass into a buffer of the largest possible size: every UTF-16 unit
// takes at most three bytes of UTF-8.
std::optional<std::string> wide_to_utf8(std::wstring_view text, DWORD flags) {
    if (text.empty())
        return std::string();
    if (text.size() > INT_MAX / 3)
        return std::nullopt;
    const int length = static_cast<int>(text.size());
    std::string out(text.size() * 3, '\0');
    int written = WideCharToMultiByte(CP_UTF8, flags, text.data(), length, out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    if (written <= 0)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

} // namespace

std::wstring from_utf8(const std::string &text) { return multi_to_wide(CP_UTF8, text); }

std::wstring from_ansi(std::string_view text) { return multi_to_wide(CP_ACP, text); }

std::optional<std::string> to_utf8_strict(std::wstring_view text) {
    return wide_to_utf8(text, WC_ERR_INVALID_CHARS);
}

std::string to_utf8_lossy(std::wstring_view text) {
    return wide_to_utf8(text, 0).value_or(std::string());
}

} // namespace vek::utils

/*
 * Turns Windows error codes into UTF-8 text, trying US English first, then the system's default
 * language, then the neutral one, and ending with a fixed phrase if none has a message.
 */
#include "vek/error_text.hpp"

#include "vek/text.hpp"
#include "vek/win32_result.hpp"

#include <windows.h>

namespace vek::utils {

namespace {

std::wstring format_message(DWORD code, DWORD language) {
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores its own allocation in `buffer`, hence the cast and
    // the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 untouched, as no
    // arguments are passed.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, language, reinterpret_cast<wchar_t *>(&buffer), 0,
                                  nullptr);
    std::wstring text;
    if (length != 0 && buffer != nullptr)
        text.assign(buffer, length);
    if (buffer != nullptr)
        LocalFree(buffer);
    return text;
}

} // namespace

std::string system_error_text(unsigned long error_code) {
    const DWORD code = static_cast<DWORD>(error_code);
    std::wstring text = format_message(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty())
        text = format_message(code, GetSystemDefaultLangID());
    if (text.empty())
        text = format_message(code, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    // System messages end in a line break: "Access is denied.\r\n" loses two characters here.
    while (!text.empty()) {
        wchar_t last = text.back();
        if (last != L'\0' && last != L'\t' && last != L'\n' && last != L'\r' && last != L' ')
            break;
        text.pop_back();
    }
    if (text.empty())
        return "unknown error";
    return to_utf8_lossy(text);
}

// Call it straight after the failing call, since another API call may overwrite the thread's error
// code.
Win32Result Win32Result::last_error() noexcept {
    return Win32Result(GetLastError());
}

std::string Win32Result::text() const {
    if (code_ == ENTRY_CHANGED)
        return "Left alone: it is no longer the entry that was listed (replaced, or a link)";
    return system_error_text(code_);
}

} // namespace vek::utils

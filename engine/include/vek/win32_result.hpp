// How the engine answers a failure it expects (a file in use, a folder gone,
// an entry replaced since it was listed): the Win32 error code, 0 for
// success, in a type a caller cannot drop by accident. Exceptions are kept for
// what nobody expects, and never leave a module.
#pragma once

#include <string>

namespace vek::utils {

class [[nodiscard]] Win32Result {
public:
    constexpr Win32Result() noexcept = default;
    constexpr explicit Win32Result(unsigned long code) noexcept : code_(code) {}
    // The calling thread's last error, taken right at the failed call.
    static Win32Result last_error() noexcept;
    // The engine's own failure: the entry opened is not the one listed.
    static constexpr Win32Result entry_changed() noexcept { return Win32Result(ENTRY_CHANGED); }

    constexpr bool ok() const noexcept { return code_ == 0; }
    constexpr bool is(unsigned long code) const noexcept { return code_ == code; }
    constexpr unsigned long code() const noexcept { return code_; }
    // The system's message for the code (UTF-8), or the engine's own text.
    std::string text() const;

private:
    static constexpr unsigned long ENTRY_CHANGED = 0x20000001; // application-defined
    unsigned long code_ = 0;
};

} // namespace vek::utils

// Owners for the few Win32 resources the uninstaller holds: one small type
// per kind, each with its own empty value and its own release.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace vek::uninstall {

// Traits: `type`, `static type empty() noexcept`, `static void close(type) noexcept`.
template <typename Traits> class unique_resource {
public:
    using type = typename Traits::type;

    unique_resource() noexcept = default;
    explicit unique_resource(type value) noexcept : value_(value) {}
    unique_resource(const unique_resource &) = delete;
    unique_resource &operator=(const unique_resource &) = delete;
    ~unique_resource() { reset(); }

    [[nodiscard]] type get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::empty(); }

    void reset() noexcept {
        if (value_ != Traits::empty())
            Traits::close(std::exchange(value_, Traits::empty()));
    }
    // For the out-parameters of the API.
    type *put() noexcept {
        reset();
        return &value_;
    }

private:
    type value_ = Traits::empty();
};

struct registry_key_traits {
    using type = HKEY;
    static type empty() noexcept { return nullptr; }
    static void close(type key) noexcept { ::RegCloseKey(key); }
};
struct file_handle_traits {
    using type = HANDLE;
    static type empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type handle) noexcept { ::CloseHandle(handle); }
};
struct task_memory_traits {
    using type = wchar_t *;
    static type empty() noexcept { return nullptr; }
    static void close(type text) noexcept { ::CoTaskMemFree(text); }
};

using unique_registry_key = unique_resource<registry_key_traits>;
using unique_file_handle = unique_resource<file_handle_traits>;
using unique_task_string = unique_resource<task_memory_traits>; // SHGetKnownFolderPath

} // namespace vek::uninstall

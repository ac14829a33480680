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
struct find_handle_traits {
    using type = HANDLE;
    static type empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type handle) noexcept { ::FindClose(handle); }
};
template <typename T> struct task_memory_traits {
    using type = T *;
    static type empty() noexcept { return nullptr; }
    static void close(type memory) noexcept { ::CoTaskMemFree(memory); }
};
template <typename Interface> struct com_traits {
    using type = Interface *;
    static type empty() noexcept { return nullptr; }
    static void close(type object) noexcept { object->Release(); }
};

struct memory_dc_traits {
    using type = HDC;
    static type empty() noexcept { return nullptr; }
    static void close(type dc) noexcept { ::DeleteDC(dc); }
};
struct screen_dc_traits {
    using type = HDC;
    static type empty() noexcept { return nullptr; }
    static void close(type dc) noexcept { ::ReleaseDC(nullptr, dc); }
};

using unique_registry_key = unique_resource<registry_key_traits>;
using unique_file_handle = unique_resource<file_handle_traits>;
using unique_find_handle = unique_resource<find_handle_traits>;
template <typename T> using unique_task_memory = unique_resource<task_memory_traits<T>>;
using unique_task_string = unique_task_memory<wchar_t>; // SHGetKnownFolderPath
template <typename Interface> using unique_com = unique_resource<com_traits<Interface>>;
using unique_memory_dc = unique_resource<memory_dc_traits>; // CreateCompatibleDC
using unique_screen_dc = unique_resource<screen_dc_traits>; // GetDC(nullptr)

// A single-threaded apartment for the calling thread while the object lives;
// a thread that has another kind already keeps it.
class com_apartment {
public:
    com_apartment() noexcept
        : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    com_apartment(const com_apartment &) = delete;
    com_apartment &operator=(const com_apartment &) = delete;
    ~com_apartment() {
        if (initialised_)
            ::CoUninitialize();
    }

private:
    bool initialised_;
};

// An object selected into a device context until the guard goes.
class select_guard {
public:
    select_guard(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(::SelectObject(dc, object)) {}
    select_guard(const select_guard &) = delete;
    select_guard &operator=(const select_guard &) = delete;
    ~select_guard() {
        if (old_)
            ::SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace vek::uninstall

// Owning wrappers for Win32 resources, one small type per kind, each with its
// own empty value and its own release (the WIL pattern).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace vek::win {

// Traits: `type`, `static type empty() noexcept`, `static void close(type) noexcept`.
template <typename Traits> class unique_any {
public:
    using type = typename Traits::type;

    unique_any() noexcept = default;
    explicit unique_any(type value) noexcept : value_(value) {}
    unique_any(const unique_any &) = delete;
    unique_any &operator=(const unique_any &) = delete;
    // The source is left empty, so just one of the two objects closes the resource.
    unique_any(unique_any &&other) noexcept : value_(other.release()) {}
    // The source gives up its value first, then reset closes what this object held before.
    unique_any &operator=(unique_any &&other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~unique_any() { reset(); }

    [[nodiscard]] type get() const noexcept { return value_; }
    // Compares with the trait's own empty value, so a null in unique_file counts as valid.
    [[nodiscard]] bool valid() const noexcept { return value_ != Traits::empty(); }
    explicit operator bool() const noexcept { return valid(); }

    // Hands the value over without closing it; the caller must now release it.
    type release() noexcept { return std::exchange(value_, Traits::empty()); }
    // Stores the new value before closing the old one. Do not pass the value already held: it
    // would be closed and still kept.
    void reset(type value = Traits::empty()) noexcept {
        type old = std::exchange(value_, value);
        if (old != Traits::empty())
            Traits::close(old);
    }
    // For the out-parameters of the API: releases the current value first.
    type *put() noexcept {
        // The API gets the address of an empty value, so a failed call that writes nothing leaves
        // the object empty.
        reset();
        return &value_;
    }

private:
    type value_ = Traits::empty();
};

namespace traits {
// CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so a failed open becomes an
// empty owner.
struct file {
    using type = HANDLE;
    static type empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { ::CloseHandle(h); }
};
// Same empty value as file, but a search handle must be closed with FindClose, not CloseHandle.
struct find {
    using type = HANDLE;
    static type empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { ::FindClose(h); }
};
// For calls that report failure with null. A failed CreateFileW result put here would count as
// valid.
struct handle {
    using type = HANDLE;
    static type empty() noexcept { return nullptr; }
    static void close(type h) noexcept { ::CloseHandle(h); }
};
struct hkey {
    using type = HKEY;
    static type empty() noexcept { return nullptr; }
    static void close(type k) noexcept { ::RegCloseKey(k); }
};
struct cotaskmem_string {
    using type = wchar_t *;
    static type empty() noexcept { return nullptr; }
    static void close(type p) noexcept { ::CoTaskMemFree(p); }
};
// FreeSid is for SIDs made by AllocateAndInitializeSid; those from other allocators need their own
// release.
struct sid {
    using type = PSID;
    static type empty() noexcept { return nullptr; }
    static void close(type p) noexcept { ::FreeSid(p); }
};
// DeleteObject fails while the object is selected into a device context, so select it out before
// its owner goes.
struct gdi_object {
    using type = HGDIOBJ;
    static type empty() noexcept { return nullptr; }
    static void close(type o) noexcept { ::DeleteObject(o); }
};
} // namespace traits

using unique_file = unique_any<traits::file>;     // CreateFileW
using unique_find = unique_any<traits::find>;     // FindFirstFile(Ex)W
using unique_handle = unique_any<traits::handle>; // processes, threads, tokens
using unique_hkey = unique_any<traits::hkey>;
using unique_cotaskmem_string = unique_any<traits::cotaskmem_string>;
using unique_sid = unique_any<traits::sid>;
using unique_gdi_object = unique_any<traits::gdi_object>;

} // namespace vek::win

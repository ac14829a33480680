// Owning wrappers and scope guards for what a window uses, in the pattern of
// vek/unique.hpp: one small type per kind, each with its own release.
#pragma once

#include "vek/gdiplus.hpp"
#include "vek/unique.hpp"

#include <shtypes.h>

#include <utility>

namespace vek::win {

namespace traits {
struct window {
    using type = HWND;
    static type empty() noexcept { return nullptr; }
    static void close(type w) noexcept { ::DestroyWindow(w); }
};
struct icon {
    using type = HICON;
    static type empty() noexcept { return nullptr; }
    static void close(type i) noexcept { ::DestroyIcon(i); }
};
template <typename Handle> struct gdi {
    using type = Handle;
    static type empty() noexcept { return nullptr; }
    static void close(type o) noexcept { ::DeleteObject(o); }
};
struct memory_dc {
    using type = HDC;
    static type empty() noexcept { return nullptr; }
    static void close(type dc) noexcept { ::DeleteDC(dc); }
};
struct gdiplus_token {
    using type = ULONG_PTR;
    static type empty() noexcept { return 0; }
    static void close(type t) noexcept { Gdiplus::GdiplusShutdown(t); }
};
struct hlocal {
    using type = HLOCAL;
    static type empty() noexcept { return nullptr; }
    static void close(type m) noexcept { ::LocalFree(m); }
};
struct hglobal {
    using type = HGLOBAL;
    static type empty() noexcept { return nullptr; }
    static void close(type m) noexcept { ::GlobalFree(m); }
};
// An item identifier list from the shell (SHBrowseForFolderW, SHParseDisplayName).
struct item_id_list {
    using type = ITEMIDLIST *;
    static type empty() noexcept { return nullptr; }
    static void close(type p) noexcept { ::CoTaskMemFree(p); }
};
template <typename Interface> struct com {
    using type = Interface *;
    static type empty() noexcept { return nullptr; }
    static void close(type p) noexcept { p->Release(); }
};
} // namespace traits

using unique_window = unique_any<traits::window>;
using unique_icon = unique_any<traits::icon>;
using unique_font = unique_any<traits::gdi<HFONT>>;
using unique_brush = unique_any<traits::gdi<HBRUSH>>;
using unique_pen = unique_any<traits::gdi<HPEN>>;
using unique_bitmap = unique_any<traits::gdi<HBITMAP>>;
using unique_region = unique_any<traits::gdi<HRGN>>;
using unique_memory_dc = unique_any<traits::memory_dc>; // CreateCompatibleDC
using unique_gdiplus_token = unique_any<traits::gdiplus_token>;
using unique_hlocal = unique_any<traits::hlocal>;
using unique_hglobal = unique_any<traits::hglobal>;
using unique_item_id_list = unique_any<traits::item_id_list>;
template <typename Interface> using com_ptr = unique_any<traits::com<Interface>>;

// A single-threaded apartment for the calling thread, for the life of the
// object; left alone when the thread already has another kind.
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

// GDI+ for the life of the object; an empty token when the start-up failed.
inline unique_gdiplus_token start_gdiplus() noexcept {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        token = 0;
    return unique_gdiplus_token(token);
}

// A window's device context from GetDC, released to its window.
class window_dc {
public:
    explicit window_dc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    window_dc(const window_dc &) = delete;
    window_dc &operator=(const window_dc &) = delete;
    ~window_dc() {
        if (dc_)
            ::ReleaseDC(window_, dc_);
    }
    [[nodiscard]] HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint to EndPaint.
class paint_guard {
public:
    explicit paint_guard(HWND window) noexcept : window_(window) {
        dc_ = ::BeginPaint(window, &paint_);
    }
    paint_guard(const paint_guard &) = delete;
    paint_guard &operator=(const paint_guard &) = delete;
    ~paint_guard() { ::EndPaint(window_, &paint_); }
    [[nodiscard]] HDC get() const noexcept { return dc_; }
    [[nodiscard]] const PAINTSTRUCT &info() const noexcept { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

// Selects an object into a device context and selects the previous one back.
class select_guard {
public:
    select_guard(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(object ? ::SelectObject(dc, object) : nullptr) {}
    select_guard(const select_guard &) = delete;
    select_guard &operator=(const select_guard &) = delete;
    ~select_guard() {
        if (previous_)
            ::SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace vek::win

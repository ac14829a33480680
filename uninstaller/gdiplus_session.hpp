// GDI+ started for the lifetime of the object.
#pragma once

#include <windows.h>

#include <algorithm>

// WIN32_LEAN_AND_MEAN leaves out what GDI+ needs of COM.
#include <objidl.h>
#include <gdiplus.h>

namespace vek::uninstall {

class GdiplusSession {
public:
    GdiplusSession() {
        const Gdiplus::GdiplusStartupInput input; // version 1, no debug callback
        started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    GdiplusSession(const GdiplusSession &) = delete;
    GdiplusSession &operator=(const GdiplusSession &) = delete;
    ~GdiplusSession() {
        if (started_)
            Gdiplus::GdiplusShutdown(token_);
    }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

} // namespace vek::uninstall

// Looking at real windows in a test: pumping the thread's messages, reading a
// window's pixels back, comparing colours with a tolerance, writing PNGs.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vek::test {

// Dispatches the calling thread's messages until none has come for `quiet`,
// for `limit` at the most. A WM_QUIT met on the way is dropped.
void pump_messages(std::chrono::milliseconds quiet = std::chrono::milliseconds(60),
                   std::chrono::milliseconds limit = std::chrono::milliseconds(3000));

// Pixels, top row first, 0x00RRGGBB each.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    [[nodiscard]] COLORREF at(int x, int y) const;
    // Whether some pixel of the rectangle is within `tolerance` of `colour`.
    [[nodiscard]] bool contains(const RECT &area, COLORREF colour, int tolerance) const;
};

// The client area of `window` as drawn now, read from its device context.
Pixels capture_client(HWND window);
// A rectangle of the screen, as the X server shows it.
Pixels capture_screen(const RECT &area);
// What `draw` paints on a memory device context of width x height (a 32-bit
// section compatible with `like`, the screen's when null); empty on failure.
Pixels draw_pixels(int width, int height, const std::function<void(HDC)> &draw, HDC like = nullptr);

// Writes a PNG through GDI+ (started for the call).
bool save_png(const Pixels &pixels, const std::filesystem::path &path);

// Each channel within `tolerance`.
::testing::AssertionResult colour_near(COLORREF actual, COLORREF expected, int tolerance);
std::string colour_text(COLORREF colour);

// An ARGB value of the GDI+ tables as a GDI colour, its alpha dropped.
constexpr COLORREF rgb_of(std::uint32_t argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A gradient from `top` to `bottom` at `t` (0 to 1).
COLORREF blend(COLORREF top, COLORREF bottom, double t);

} // namespace vek::test

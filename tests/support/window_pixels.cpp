/*
 * Lets windows settle by pumping messages, then copies what they show into plain memory to be
 * compared or saved. Both captures go through copy_from to draw_pixels, which paints on a 32-bit
 * section and copies its bits out, so a Pixels value depends on no GDI object afterwards. A failed
 * drawing gives an empty Pixels, for which at answers CLR_INVALID, and colour_near never accepts
 * that value as a match.
 */
#include "window_pixels.hpp"

#include "vek/unique_gui.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vek::test {

void pump_messages(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + limit;
    // The quiet time restarts with each message, while the limit runs from the start. The inner
    // loop empties the queue before either is looked at again.
    auto last_message = clock::now();
    while (clock::now() < end && clock::now() - last_message < quiet) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            last_message = clock::now();
            if (message.message == WM_QUIT)
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

COLORREF Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    // The cast comes before the product, so the index is computed in size_t rather than int.
    const std::uint32_t value = rgb[static_cast<std::size_t>(y) * width + x];
    // A COLORREF holds red in its lowest byte, the reverse of the stored order: 0x00112233 is
    // returned as 0x00332211.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The right and bottom edges are exclusive, and parts of the area outside the picture cannot
// match.
bool Pixels::contains(const RECT &area, COLORREF colour, int tolerance) const {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (colour_near(at(x, y), colour, tolerance))
                return true;
    return false;
}

Pixels draw_pixels(int width, int height, const std::function<void(HDC)> &draw, HDC like) {
    Pixels pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    // Has to live to the end of the function, since like may borrow its handle.
    const win::window_dc screen(nullptr);
    if (!like)
        like = screen.get();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    const win::unique_bitmap section(
        ::CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win::unique_memory_dc memory(::CreateCompatibleDC(like));
    if (!section || !memory || !bits)
        return pixels;
    {
        const win::select_guard selected(memory.get(), section.get());
        // GDI may queue drawing calls, so the flush after this one must come before the bits are
        // read directly.
        draw(memory.get());
        ::GdiFlush();
    }
    // The size is set only after the drawing worked, so each early return hands back 0 x 0.
    pixels.width = width;
    pixels.height = height;
    const auto *values = static_cast<const std::uint32_t *>(bits);
    pixels.rgb.assign(values, values + static_cast<std::size_t>(width) * height);
    // GDI gives the fourth byte of a pixel no defined value; clearing it lets equal colours
    // compare equal.
    for (std::uint32_t &value : pixels.rgb)
        value &= 0x00FFFFFF;
    return pixels;
}

namespace {

Pixels copy_from(HDC source, int left, int top, int width, int height) {
    if (!source)
        return {};
    return draw_pixels(
        width, height,
        [&](HDC memory) { ::BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY); },
        source);
}

} // namespace

Pixels capture_client(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    const win::window_dc dc(window);
    return copy_from(dc.get(), 0, 0, client.right, client.bottom);
}

Pixels capture_screen(const RECT &area) {
    const win::window_dc dc(nullptr);
    // Pixel (0, 0) of the result is the upper left corner of the area, so later lookups are
    // relative to it and not to the screen.
    return copy_from(dc.get(), area.left, area.top, area.right - area.left, area.bottom - area.top);
}

bool save_png(const Pixels &pixels, const std::filesystem::path &path) {
    // Declared first and therefore released last: GDI+ must still be running when the bitmap below
    // is destroyed.
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    if (!gdiplus || pixels.width <= 0)
        return false;
    UINT count = 0;
    UINT bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    // The buffer is larger than the encoder entries alone, because their strings, MimeType among
    // them, lie in the same block. It must outlive each use of encoders.
    std::vector<unsigned char> buffer(bytes);
    auto *encoders = reinterpret_cast<Gdiplus::ImageCodecInfo *>(buffer.data());
    if (bytes == 0 || Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) != L"image/png")
            continue;
        std::vector<std::uint32_t> opaque(pixels.rgb);
        // The stored top byte is zero, which as alpha would make the picture fully transparent.
        for (std::uint32_t &value : opaque)
            value |= 0xFF000000;
        // This constructor uses the given memory without copying it, so opaque must stay alive and
        // unmoved until Save returns.
        Gdiplus::Bitmap bitmap(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                               reinterpret_cast<BYTE *>(opaque.data()));
        std::filesystem::create_directories(path.parent_path());
        return bitmap.Save(path.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok;
    }
    return false;
}

std::string colour_text(COLORREF colour) {
    if (colour == CLR_INVALID)
        return "(outside)";
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%d, %d, %d)", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

::testing::AssertionResult colour_near(COLORREF actual, COLORREF expected, int tolerance) {
    // CLR_INVALID has to be ruled out first, since its channels all read as 255 and it would pass
    // for white.
    if (actual != CLR_INVALID && std::abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
        std::abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
        std::abs(GetBValue(actual) - GetBValue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << colour_text(actual) << " is not within " << tolerance
                                         << " of " << colour_text(expected);
}

COLORREF blend(COLORREF top, COLORREF bottom, double t) {
    // Adding 0.5 makes the cast round instead of cut: from 10 to 20 at t = 0.25 the sum is 13.0,
    // giving 13. With t between 0 and 1 the result stays within a byte.
    const auto mix = [t](int a, int b) { return static_cast<BYTE>(a + (b - a) * t + 0.5); };
    return RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
               mix(GetBValue(top), GetBValue(bottom)));
}

} // namespace vek::test

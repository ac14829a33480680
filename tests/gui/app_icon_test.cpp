// The generated application icon, read back at points of its drawing steps;
// the embedded icon group shows the same design.
#include "app_icon.hpp"
#include "window_pixels.hpp"

#include "vek/unique.hpp"

#include <gtest/gtest.h>

#include <shlwapi.h>

namespace vek::test {
namespace {

// One probe of the picture. The top byte of argb picks the check: zero asks for a fully
// transparent pixel and ignores the colour, anything else asks for a nearly opaque pixel of that
// colour.
struct IconPoint {
    const char *what;
    int x, y;
    std::uint32_t argb; // alpha 0: transparent
};

const IconPoint ICON_POINTS[] = {
    {"outside the disc", 64, 0, 0x00000000},
    {"corner", 2, 2, 0x00000000},
    {"disc, half way down its gradient", 12, 64, 0xFF09101C},
    {"ring", 4, 64, 0xFF00B4FF},
    {"square, outside the plate", 35, 101, 0xFF141E30},
    {"centre under the lens", 64, 72, 0xFF8EDBFC},
    {"lens rim", 69, 42, 0xFF00F0FF},
    {"handle", 95, 89, 0xFF0096E6},
    {"scan line", 56, 63, 0xFF00FFC8},
};

// Holds the drawn and the embedded icon to one table. A failed ASSERT returns from this helper
// only; its caller carries on.
void expect_icon_points(Gdiplus::Bitmap &icon) {
    for (const IconPoint &point : ICON_POINTS) {
        SCOPED_TRACE(point.what);
        Gdiplus::Color pixel;
        ASSERT_EQ(icon.GetPixel(point.x, point.y, &pixel), Gdiplus::Ok);
        if ((point.argb >> 24) == 0) {
            EXPECT_EQ(pixel.GetA(), 0);
            continue;
        }
        // The coloured rows list alpha 255, but 245 is enough, and the colour gets a tolerance of
        // 14, so small blending differences pass.
        EXPECT_GE(pixel.GetA(), 245);
        EXPECT_TRUE(
            colour_near(RGB(pixel.GetR(), pixel.GetG(), pixel.GetB()), rgb_of(point.argb), 14));
    }
}

TEST(AppIcon, PixelsOfItsSteps) {
    // Declared before the bitmap so that it is destroyed after it: GDI+ objects must be gone
    // before GDI+ shuts down.
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    const std::unique_ptr<Gdiplus::Bitmap> icon = gui::draw_app_icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 128u);
    EXPECT_EQ(icon->GetHeight(), 128u);
    EXPECT_EQ(icon->GetPixelFormat(), PixelFormat32bppARGB);
    expect_icon_points(*icon);
}

// Returns a view of a resource in the running executable, empty if it can't be found or loaded.
// Nothing is copied or freed; the bytes belong to the loaded module.
std::string_view resource_bytes(const wchar_t *id, const wchar_t *type) {
    HRSRC found = ::FindResourceW(nullptr, id, type);
    HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
    if (!loaded)
        return {};
    return {static_cast<const char *>(::LockResource(loaded)), ::SizeofResource(nullptr, found)};
}

// The programs' icon group (linked into this test) holds, at 128 pixels, the
// picture the window draws for itself.
TEST(AppIcon, EmbeddedIconGroupShowsTheSameDesign) {
    const std::string_view group = resource_bytes(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_FALSE(group.empty());
    // The group is only a directory. This picks the entry that best fits 128 x 128 and returns the
    // id of its RT_ICON resource, or 0 on failure.
    const int id = ::LookupIconIdFromDirectoryEx(
        reinterpret_cast<PBYTE>(const_cast<char *>(group.data())), TRUE, 128, 128, 0);
    ASSERT_NE(id, 0);
    const std::string_view png = resource_bytes(MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_GT(png.size(), 8u);
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    win::com_ptr<IStream> stream(::SHCreateMemStream(reinterpret_cast<const BYTE *>(png.data()),
                                                     static_cast<UINT>(png.size())));
    ASSERT_TRUE(stream);
    // The bitmap may go on reading from the stream, so the stream is declared first and released
    // last.
    Gdiplus::Bitmap icon(stream.get());
    ASSERT_EQ(icon.GetLastStatus(), Gdiplus::Ok);
    ASSERT_EQ(icon.GetWidth(), 128u);
    expect_icon_points(icon);
}

TEST(AppIcon, BrandTextIsDrawnAcrossTheTop) {
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    const std::unique_ptr<Gdiplus::Bitmap> icon = gui::draw_app_icon();
    ASSERT_NE(icon, nullptr);
    // The box is 48 x 22, or 1056 pixels; asking for more than 20 cyan ones detects the text
    // without fixing its glyph shapes.
    int cyan = 0;
    for (int y = 12; y < 34; ++y)
        for (int x = 40; x < 88; ++x) {
            Gdiplus::Color pixel;
            icon->GetPixel(x, y, &pixel);
            if (colour_near(RGB(pixel.GetR(), pixel.GetG(), pixel.GetB()), RGB(0, 220, 255), 30))
                ++cyan;
        }
    EXPECT_GT(cyan, 20);
}

TEST(AppIcon, BecomesAnIconHandle) {
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    const win::unique_icon icon = gui::make_app_icon();
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon.get(), &info));
    // GetIconInfo creates both bitmaps for the caller to delete, so the mask is owned too although
    // only the colour bitmap is measured.
    const win::unique_bitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    ASSERT_TRUE(::GetObjectW(colour.get(), sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, 128);
    EXPECT_EQ(bitmap.bmHeight, 128);
}

} // namespace
} // namespace vek::test

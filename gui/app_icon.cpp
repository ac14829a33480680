/*
 * Paints a picture with GDI+ into an in-memory bitmap and turns it into an icon handle. The shapes
 * go on back to front in the numbered order, so moving a call changes what covers what. GDI+ must
 * already be started when either function is called.
 */
#include "app_icon.hpp"

namespace vek::gui {

using namespace Gdiplus;

std::unique_ptr<Bitmap> draw_app_icon() {
    auto bitmap = std::make_unique<Bitmap>(APP_ICON_SIZE, APP_ICON_SIZE, PixelFormat32bppARGB);
    // GDI+ constructors report failure through a status, not an exception.
    if (bitmap->GetLastStatus() != Ok)
        return nullptr;
    Graphics graphics(bitmap.get());
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);

    // Coordinates from here on are written for a 128 pixel canvas and do not follow APP_ICON_SIZE.
    LinearGradientBrush disc(Rect(0, 0, 128, 128), Color(0xFF0B1426), Color(0xFF070A12),
                             LinearGradientModeVertical);
    disc.SetWrapMode(WrapModeTile);
    graphics.FillEllipse(&disc, 2, 2, 124, 124); // 1
    Pen ring(Color(0xFF00B4FF), 3.0f);
    graphics.DrawEllipse(&ring, 4, 4, 120, 120); // 2

    FontFamily family(L"Segoe UI");
    Font brand_font(&family, 17, FontStyleBold, UnitPixel);
    SolidBrush brand_brush(Color(0xFF00DCFF));
    StringFormat centred(0, LANG_NEUTRAL);
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    graphics.DrawString(L"VEK", -1, &brand_font, RectF(0.0f, 10.0f, 128.0f, 24.0f), &centred,
                        &brand_brush); // 3

    SolidBrush square(Color(0xFF141E30));
    graphics.FillRectangle(&square, 32, 40, 64, 64); // 4
    Pen square_edge(Color(0xFF2D415F), 1.5f);
    graphics.DrawRectangle(&square_edge, 32, 40, 64, 64); // 5
    LinearGradientBrush plate(Rect(36, 44, 56, 56), Color(0xFF829BB9), Color(0xFF283750),
                              LinearGradientModeForwardDiagonal);
    plate.SetWrapMode(WrapModeTile);
    graphics.FillEllipse(&plate, 36, 44, 56, 56); // 6
    Pen plate_ring(Color(0xFF00BEFF), 1.0f);
    graphics.DrawEllipse(&plate_ring, 42, 50, 44, 44); // 7
    SolidBrush centre(Color(0xFFDCEBFA));
    graphics.FillEllipse(&centre, 58, 66, 12, 12); // 8

    // Alpha 0x5A is 90 of 255, so the plate shows through the glass.
    SolidBrush lens(Color(0x5A00BEFF));
    graphics.FillEllipse(&lens, 48, 42, 42, 42); // 9
    Pen lens_rim(Color(0xFF00F0FF), 3.5f);
    graphics.DrawEllipse(&lens_rim, 48, 42, 42, 42); // 10
    Pen glint(Color(0xDCFFFFFF), 2.0f);
    graphics.DrawArc(&glint, 52, 46, 34, 34, 180.0f, 80.0f); // 11
    Pen handle(Color(0xFF0096E6), 4.5f);
    // The lens has its centre at (69, 63) and radius 21, so its rim at 45 degrees is near (84,
    // 78), where the handle starts.
    graphics.DrawLine(&handle, 84, 78, 106, 100); // 12
    Pen scan_line(Color(0xFF00FFC8), 2.0f);
    graphics.DrawLine(&scan_line, 50, 63, 88, 63); // 13
    return bitmap;
}

win::unique_icon make_app_icon() {
    const std::unique_ptr<Bitmap> bitmap = draw_app_icon();
    HICON icon = nullptr;
    if (!bitmap || bitmap->GetHICON(&icon) != Ok)
        return {};
    // GetHICON makes an icon the caller must destroy; unique_icon takes that over, and the bitmap
    // can go.
    return win::unique_icon(icon);
}

} // namespace vek::gui

/*
 * Draws the picture through AlphaBlend with per-pixel alpha and builds images from bitmaps.
 */
#include "platform/dx/dx_png_image.h"

#include <memory>

#include "platform/gfx/canvas.h"
#include "platform/gfx/wingdi.h"

void TdxPNGImage::StretchDraw(HDC dc, const TRect& rect, uint8_t alpha)
{
    // The whole picture is the source.
    StretchDraw(dc, rect, TRect(0, 0, Width(), Height()), alpha);
}

void TdxPNGImage::StretchDraw(HDC dc, const TRect& rect, const TRect& source, uint8_t alpha)
{
    // Nothing is drawn for a null context, an empty image or an empty target or source.
    if (!dc || Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
    if (source.Width() <= 0 || source.Height() <= 0) return;
    TBitmap* bitmap = Bitmap();
    // AC_SRC_ALPHA uses each pixel's alpha; the constant alpha scales it, 255 leaving it
    // unchanged.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    AlphaBlend(dc, rect.left, rect.top, rect.Width(), rect.Height(), bitmap->Canvas()->Handle(), source.left,
               source.top, source.Width(), source.Height(), blend);
}

void TdxPNGImage::StretchDraw(TCanvas* canvas, const TRect& rect, uint8_t alpha)
{
    if (canvas) StretchDraw(canvas->Handle(), rect, alpha);
}

TdxPNGImage* TdxPNGImage::CreateFromBitmap(TBitmap* bitmap)
{
    // The unique_ptr frees the image if Assign throws; the caller owns the result.
    auto image = std::make_unique<TdxPNGImage>();
    if (bitmap) image->Assign(bitmap);
    return image.release();
}

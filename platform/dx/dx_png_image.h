#pragma once
// TdxPNGImage: the component suite's PNG picture, over the graphics stand-in's PNG image (libpng).
// Damaged data, or a picture above the pixel limit, raises EInvalidGraphic and leaves the image
// as it was.

#include <cstdint>

#include "platform/gfx/png_image.h"

class TdxPNGImage : public TPngImage
{
public:
    TdxPNGImage() = default;

    // Draws the picture stretched into rect of the device context, its own alpha scaled by alpha.
    void StretchDraw(HDC dc, const TRect& rect, uint8_t alpha = 255);
    void StretchDraw(TCanvas* canvas, const TRect& rect, uint8_t alpha = 255);
    // Draws the source part of the picture stretched into rect.
    void StretchDraw(HDC dc, const TRect& rect, const TRect& source, uint8_t alpha);
    // A new image with the pixels of the bitmap (a 32-bit bitmap keeps its alpha).
    static TdxPNGImage* CreateFromBitmap(TBitmap* bitmap);
};

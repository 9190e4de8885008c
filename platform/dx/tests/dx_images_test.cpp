/*
 * Checks TcxAlphaBitmap and TdxPNGImage against PNG data written by cairo: loading from a stream
 * or a buffer, stretch-drawing at a given opacity, copying a bitmap back into a PNG image, and
 * refusing truncated data. Pixels are read straight from scan lines as packed 32-bit ARGB values
 * and compared byte by byte within a tolerance.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/dx/cxgraphics.h"
#include "platform/dx/dxgdiplusclasses.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/memory_stream.h"

namespace
{

// PNG bytes from cairo's own writer: left half opaque red, right half opaque blue.
std::string RedBluePng(int width, int height)
{
    // An ARGB32 surface makes cairo write a PNG that carries an alpha channel.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    // The widths used here, 40 and 2, are even, so the red and blue halves meet between pixels
    // rather than inside one.
    cairo_rectangle(cr, 0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, width / 2.0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    // cairo calls the lambda once per chunk; it appends the chunk to the string passed as closure
    // and reports success so that writing goes on.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length)
        {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    // The surface is destroyed only after the whole PNG has been written from it.
    cairo_surface_destroy(surface);
    return bytes;
}

uint32_t Pixel(TBitmap& bitmap, int x, int y)
{
    // This reads raw row memory as uint32_t, so it only gives pixels for a 32-bit bitmap.
    return static_cast<uint32_t*>(bitmap.ScanLine(y))[x];
}

// Each byte within tolerance (stretching filters the edges a little).
void ExpectPixel(uint32_t actual, uint32_t expected, int tolerance = 4)
{
    // Shifts of 0, 8, 16 and 24 pick blue, green, red and alpha in turn.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF),
                    tolerance)
            << std::hex << actual << " vs " << expected;
}

TEST(DxImagesTest, AlphaBitmapStartsTransparentAndTakesAStretchedPng)
{
    const std::string png = RedBluePng(40, 20);
    TMemoryStream stream;
    stream.WriteBuffer(png.data(), static_cast<int>(png.size()));
    // The stream is rewound so that LoadFromStream starts at the first byte.
    stream.SetPosition(0);
    TdxPNGImage image;
    image.LoadFromStream(&stream);
    ASSERT_EQ(image.Width(), 40);
    ASSERT_EQ(image.Height(), 20);

    TcxAlphaBitmap bitmap(4, 2);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    // A new alpha bitmap is 32-bit and zero-filled, which is fully transparent.
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0u);
    // At opacity 255 the 40 x 20 image shrinks into 4 x 2: columns 0 and 1 take the red half and
    // columns 2 and 3 take the blue half.
    image.StretchDraw(bitmap.Canvas(), TRect(0, 0, 4, 2), 255);
    ExpectPixel(Pixel(bitmap, 0, 1), 0xFFFF0000u);
    ExpectPixel(Pixel(bitmap, 3, 0), 0xFF0000FFu);

    // CreateFromBitmap returns a new image that this test then owns through the unique_ptr.
    std::unique_ptr<TdxPNGImage> copy(TdxPNGImage::CreateFromBitmap(&bitmap));
    EXPECT_EQ(copy->Width(), 4);
    EXPECT_EQ(copy->Height(), 2);
    ExpectPixel(Pixel(*copy->Bitmap(), 3, 1), 0xFF0000FFu);
}

TEST(DxImagesTest, HalfOpacityAndDamagedData)
{
    const std::string png = RedBluePng(2, 1);
    TdxPNGImage image;
    image.LoadFromBuffer(png.data(), png.size());
    TcxAlphaBitmap bitmap(TRect(0, 0, 2, 1));
    // Opacity 128 of 255 on an opaque source leaves the alpha at about 128.
    image.StretchDraw(bitmap.Canvas(), TRect(0, 0, 2, 1), 128);
    EXPECT_NEAR(static_cast<int>(Pixel(bitmap, 0, 0) >> 24), 128, 1);

    // Keeping only half the bytes gives a truncated PNG.
    const std::string cut = png.substr(0, png.size() / 2);
    TMemoryStream stream;
    stream.WriteBuffer(cut.data(), static_cast<int>(cut.size()));
    stream.SetPosition(0);
    // A failed load throws EInvalidGraphic and keeps the 2 x 1 image that was loaded before.
    EXPECT_THROW(image.LoadFromStream(&stream), EInvalidGraphic);
    EXPECT_EQ(image.Width(), 2); // unchanged
}

} // namespace

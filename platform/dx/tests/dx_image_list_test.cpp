/*
 * Exercises TcxImageList: glyphs go in as one strip bitmap or PNG that the list splits into cells
 * of its own size. Each glyph is then drawn onto a white 24-bit target and sampled at the centre.
 * Draw's enabled flag and the list's alpha-blending switch decide whether a glyph is blended,
 * greyed or drawn by an alpha threshold.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dx/cxgraphics.h"
#include "platform/dx/dxgdiplusclasses.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/png_fixture.h"

namespace
{

// Two 20 x 20 glyphs: opaque green, and red at alpha 100 (premultiplied).
void AddTwoGlyphs(TcxImageList& list)
{
    TcxAlphaBitmap strip(40, 20);
    for (int y = 0; y < 20; ++y)
    {
        // Each row is written as 32-bit pixels; columns 0 to 19 become glyph 0 and columns 20 to
        // 39 become glyph 1.
        auto* row = static_cast<uint32_t*>(strip.ScanLine(y));
        for (int x = 0; x < 40; ++x)
            row[x] = x < 20 ? 0xFF00C000u : (100u << 24) | ((0xFFu * 100 / 255) << 16);
    }
    // A 40-wide strip in a 20-wide list yields two glyphs, and Add answers the index of the first,
    // 0 on this empty list.
    ASSERT_EQ(list.Add(&strip, nullptr), 0);
}

TColor DrawnPixel(TcxImageList& list, int index, bool enabled)
{
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(20, 20);
    // A white background makes blending and greying show up as a departure from clWhite.
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 20, 20));
    list.Draw(target.Canvas(), 0, 0, index, enabled);
    // The centre pixel keeps clear of edges; TColor keeps red in its low byte.
    return target.Canvas()->Pixels(10, 10);
}

TEST(DxImageListTest, GlyphsDrawBlendedOrWithoutBlendingAndGreyWhenDisabled)
{
    TcxImageList list(20, 20);
    AddTwoGlyphs(list);
    ASSERT_EQ(list.Count(), 2);
    // 0x00C000 is green whichever way red and blue are ordered, so the opaque glyph must come
    // through unchanged.
    EXPECT_EQ(DrawnPixel(list, 0, true), static_cast<TColor>(0x00C000));
    const TColor blended = DrawnPixel(list, 1, true);
    EXPECT_NE(blended, clWhite);
    EXPECT_NE(blended, clRed);
    // Red at alpha 100 over white: red stays 100 + 255 * 155 / 255 = 255, while green and blue
    // drop to about 155.
    EXPECT_EQ(blended & 0xFF, 0xFF) << "red stays full over white";
    // Disabled drawing greys glyph 0, so all three channels must be equal.
    const TColor grey = DrawnPixel(list, 0, false);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
    EXPECT_GT(grey & 0xFF, 0x40) << "half opacity over white";

    list.SetAlphaBlending(false);
    // Alpha 100 is under half of 255, so without blending the whole red glyph is skipped and the
    // white target shows through.
    EXPECT_EQ(DrawnPixel(list, 1, true), clWhite) << "a pixel under half opacity is left out";
    EXPECT_EQ(DrawnPixel(list, 0, true), static_cast<TColor>(0x00C000));
    EXPECT_EQ(list.Count(), 2) << "drawing leaves the list as it was";
}

TEST(DxImageListTest, PngStripsOfTheListsHeightSplitIntoGlyphs)
{
    for (int size : {16, 20})
    {
        // Two sizes show that the split follows the list's size rather than one fixed size.
        TcxImageList list(size, size);
        const std::string png = testkit::RedBluePng(size * 2, size);
        TdxPNGImage image;
        image.LoadFromBuffer(png.data(), png.size());
        // A strip twice as wide as it is tall splits into two glyphs, starting at index 0.
        EXPECT_EQ(list.AddPng(&image), 0);
        EXPECT_EQ(list.Count(), 2);
        TdxPNGImage wrong;
        // This image is one pixel taller than the list, so AddPng answers -1 and adds nothing.
        const std::string other = testkit::RedBluePng(size * 2, size + 1);
        wrong.LoadFromBuffer(other.data(), other.size());
        EXPECT_EQ(list.AddPng(&wrong), -1);
        // A null image is also refused, and the count stays at 2.
        EXPECT_EQ(list.AddPng(nullptr), -1);
        EXPECT_EQ(list.Count(), 2);
    }
}

} // namespace

// JPEG pictures decoded into surfaces: the pixels of whole pictures, refusals of the others.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/jpeg_io.h"
#include "platform/testkit/picture_fixture.h"

namespace
{

// The pixel of an RGB24 surface as red, green and blue.
std::vector<int> PixelAt(cairo_surface_t* surface, int x, int y)
{
    // The row starts at the data pointer plus y rows of stride bytes; cairo may pad rows, so the
    // stride can exceed width times four.
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    uint32_t word;
    // An RGB24 pixel is one native-endian 32-bit word with the top byte unused. Copying it into a
    // word avoids an unaligned read.
    std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
    // Red sits in bits 16 to 23, green in bits 8 to 15 and blue in the low byte.
    return {static_cast<int>(word >> 16 & 0xFF), static_cast<int>(word >> 8 & 0xFF),
            static_cast<int>(word & 0xFF)};
}

TEST(JpegSurface, AWholePictureGivesItsPixels)
{
    const struct
    {
        const char* what;
        int width, height;
        std::string jpeg;
        // A grey case expects all three channels to follow the horizontal ramp that red follows in
        // colour cases.
        bool grey;
    } cases[] = {
        {"baseline", 64, 48, testkit::GradientJpeg(64, 48), false},
        {"progressive", 64, 48, testkit::GradientJpeg(64, 48, true), false},
        {"grey", 64, 48, testkit::GradientJpeg(64, 48, false, JCS_GRAYSCALE), true},
        {"odd size", 37, 29, testkit::GradientJpeg(37, 29), false},
    };
    for (const auto& c : cases)
    {
        std::string error;
        const pal::CairoSurfacePtr surface = pal::LoadJpegSurface(c.jpeg.data(), c.jpeg.size(), &error);
        // Stops at the first case that fails to load, since every later line reads the surface.
        ASSERT_TRUE(surface) << c.what << ": " << error;
        const int width = cairo_image_surface_get_width(surface.get());
        const int height = cairo_image_surface_get_height(surface.get());
        EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_RGB24) << c.what;
        ASSERT_EQ(width, c.width) << c.what;
        ASSERT_EQ(height, c.height) << c.what;
        // Every fourth pixel against the gradient written, within what JPEG loses.
        for (int y = 0; y < height; y += 4)
            for (int x = 0; x < width; x += 4)
            {
                // Red ramps with x: at x 32 of width 64 it is 32*255/64 = 127. Green ramps the
                // same way with y, and blue stays at 90.
                const int red = x * 255 / width;
                const std::vector<int> expected =
                    c.grey ? std::vector<int>{red, red, red} : std::vector<int>{red, y * 255 / height, 90};
                const std::vector<int> got = PixelAt(surface.get(), x, y);
                // Each channel may differ by up to 16 to allow for JPEG's lossy compression.
                for (int i = 0; i < 3; ++i)
                    EXPECT_LE(std::abs(got[i] - expected[i]), 16)
                        << c.what << " at " << x << "," << y << " channel " << i;
            }
    }
}

TEST(JpegSurface, WhatIsNoWholePictureGivesNone)
{
    const std::string jpeg = testkit::GradientJpeg(64, 48);
    const std::string progressive = testkit::GradientJpeg(64, 48, true);
    // Each case is something other than a complete, supported picture: cut baseline or progressive
    // bytes, a CMYK picture, bytes that begin with a PNG signature, or nothing at all.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", jpeg.substr(0, jpeg.size() * 2 / 3)},
        {"progressive cut short", progressive.substr(0, progressive.size() / 2)},
        {"without its end", jpeg.substr(0, jpeg.size() - 2)},
        {"its start alone", jpeg.substr(0, 3)},
        {"a CMYK picture", testkit::GradientJpeg(16, 16, false, JCS_CMYK)},
        {"no JPEG", "\x89PNG\r\n\x1a\n-no-jpeg-"},
        {"nothing", ""},
    };
    for (const auto& c : cases)
    {
        std::string error;
        // A refusal must return no surface and must also fill in the error text.
        EXPECT_FALSE(pal::LoadJpegSurface(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace

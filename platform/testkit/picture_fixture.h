#pragma once
// Test support: JPEG pictures made through the JPEG library itself, PNG pictures of noise written
// by cairo, and PNG bytes decoded by libpng itself, never by the code under test.

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

#include "platform/testkit/png_fixture.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testkit
{

// A width x height JPEG whose red grows to the right and green downwards, blue 90: in colour, grey
// (the red ramp) or CMYK; baseline or progressive.
inline std::string GradientJpeg(int width, int height, bool progressive = false,
                                J_COLOR_SPACE space = JCS_RGB)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * info.input_components);
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < width; ++x)
        {
            JSAMPLE* pixel = row.data() + static_cast<size_t>(x) * info.input_components;
            pixel[0] = static_cast<JSAMPLE>(x * 255 / width);
            if (info.input_components == 1) continue;
            pixel[1] = static_cast<JSAMPLE>(info.next_scanline * 255 / info.image_height);
            pixel[2] = 90;
            if (info.input_components == 4) pixel[3] = 0;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return jpeg;
}

// A width x height PNG of noise, written by cairo: its bytes hardly compress, and seeds tell
// pictures apart.
inline std::string NoisePng(int width, int height, uint32_t seed)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    std::mt19937 random(seed);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t size = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height;
    for (size_t i = 0; i < size; ++i)
        pixels[i] = static_cast<unsigned char>(random());
    cairo_surface_mark_dirty(surface);
    return SurfacePng(surface);
}

// A PNG decoded whole by libpng, as RGBA rows; nullopt when libpng refuses it.
struct DecodedPng
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
    // The pixel's red, green and blue.
    std::vector<int> At(unsigned x, unsigned y) const
    {
        const unsigned char* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

inline std::optional<DecodedPng> DecodePng(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    DecodedPng decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

// Bytes that decode neither as a PNG nor as a JPEG, and what befell them.
struct DamagedPicture
{
    const char* what;
    std::string bytes;
};

// A noise PNG (told apart by `seed`) and a JPEG, each cut short.
inline std::vector<DamagedPicture> CutPictures(uint32_t seed)
{
    const std::string png = NoisePng(16, 12, seed);
    const std::string jpeg = GradientJpeg(32, 24);
    return {{"a PNG cut short", png.substr(0, png.size() * 3 / 4)},
            {"a JPEG cut short", jpeg.substr(0, jpeg.size() * 3 / 4)}};
}

// The cut pictures, and others that end early, begin as a picture only, or are none at all.
inline std::vector<DamagedPicture> DamagedPictures(uint32_t seed)
{
    std::vector<DamagedPicture> damaged = CutPictures(seed);
    const std::string png = NoisePng(16, 12, seed);
    const std::string jpeg = GradientJpeg(32, 24);
    damaged.push_back({"a JPEG without its end", jpeg.substr(0, jpeg.size() - 2)});
    damaged.push_back({"a PNG's signature alone", png.substr(0, 8)});
    damaged.push_back({"no picture", "%PDF-1.4 not a picture"});
    damaged.push_back({"nothing", ""});
    return damaged;
}

} // namespace testkit

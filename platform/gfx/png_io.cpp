#include "platform/gfx/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gfx/device_context.h"

namespace pal
{

namespace
{
void SetError(std::string* error, const std::string& message)
{
    if (error) *error = message;
}
} // namespace

CairoSurfacePtr LoadPngSurface(const void* data, size_t size, std::string* error, long long maxPixels)
{
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
    {
        SetError(error, "not a PNG image");
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
    {
        SetError(error, std::string("damaged PNG image: ") + image.message);
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 ||
        static_cast<long long>(image.width) * image.height > maxPixels || image.width > 0x7FFF ||
        image.height > 0x7FFF * 16)
    {
        png_image_free(&image);
        SetError(error, "PNG image too large");
        return nullptr;
    }
    // Deflate packs at most about 1032:1, and every row holds a filter byte and at least one bit
    // per pixel: a file too short for the size it announces is refused before pixels are allocated.
    const long long leastRawBytes = static_cast<long long>(image.height) * (1 + (image.width + 7) / 8);
    if (static_cast<long long>(size) * 1100 < leastRawBytes)
    {
        png_image_free(&image);
        SetError(error, "damaged PNG image: too little data for its size");
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    {
        png_image_free(&image);
        SetError(error, "out of memory for the PNG image");
        return nullptr;
    }
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), width * 4, nullptr))
    {
        SetError(error, std::string("damaged PNG image: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    // Straight alpha to cairo's premultiplied alpha.
    cairo_surface_flush(surface.get());
    unsigned char* out = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = pixels.data() + static_cast<size_t>(y) * width * 4;
        uint8_t* dst = out + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, src += 4, dst += 4)
        {
            const unsigned a = src[3];
            dst[0] = static_cast<uint8_t>((src[0] * a + 127) / 255);
            dst[1] = static_cast<uint8_t>((src[1] * a + 127) / 255);
            dst[2] = static_cast<uint8_t>((src[2] * a + 127) / 255);
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoSurfacePtr LoadPngFile(const UnicodeString& fileName, std::string* error, long long maxPixels)
{
    std::ifstream in(fileName.utf8(), std::ios::binary);
    if (!in)
    {
        SetError(error, "cannot open " + fileName.utf8());
        return nullptr;
    }
    // PNG compresses at most about 1000:1; a file larger than that bound is refused unread.
    in.seekg(0, std::ios::end);
    const auto length = static_cast<long long>(in.tellg());
    if (length < 0 || length > maxPixels * 4 + (1 << 20))
    {
        SetError(error, "PNG file too large");
        return nullptr;
    }
    in.seekg(0);
    std::vector<char> bytes(static_cast<size_t>(length));
    in.read(bytes.data(), length);
    if (!in)
    {
        SetError(error, "cannot read " + fileName.utf8());
        return nullptr;
    }
    return LoadPngSurface(bytes.data(), bytes.size(), error, maxPixels);
}

namespace
{
bool Encode(cairo_surface_t* surface, png_image& image, std::vector<uint8_t>& pixels)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return false;
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = data + static_cast<ptrdiff_t>(y) * stride;
        uint8_t* dst = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, src += 4, dst += 4)
        {
            const unsigned a = alpha ? src[3] : 255;
            for (int c = 0; c < 3; ++c)
                dst[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (src[c] * 255u + a / 2) / a));
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA; // opaque surfaces are written with alpha 255
    return true;
}
} // namespace

bool SavePngSurface(cairo_surface_t* surface, std::vector<uint8_t>& out)
{
    png_image image;
    std::vector<uint8_t> pixels;
    if (!Encode(surface, image, pixels)) return false;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return false;
    out.resize(size);
    return true;
}

bool SavePngFile(cairo_surface_t* surface, const UnicodeString& fileName)
{
    std::vector<uint8_t> bytes;
    if (!SavePngSurface(surface, bytes)) return false;
    std::ofstream outFile(fileName.utf8(), std::ios::binary | std::ios::trunc);
    outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(outFile);
}

bool SaveDCAsPng(HDC hdc, const UnicodeString& fileName)
{
    DeviceContext* dc = LookupDC(hdc);
    return dc && SavePngFile(dc->Surface(), fileName);
}

bool SaveBitmapAsPng(HBITMAP bitmap, const UnicodeString& fileName)
{
    auto b = LookupAs<GdiBitmap>(bitmap);
    return b && SavePngFile(b->m_surface.get(), fileName);
}

} // namespace pal

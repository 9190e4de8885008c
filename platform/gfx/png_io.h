#pragma once
// PNG reading and writing through libpng, to and from cairo image surfaces (32-bit premultiplied
// BGRA). Reading refuses images above a pixel limit and damaged data with a message, never a crash;
// an image that announces more rows than its compressed data could hold is refused from its
// headers, before anything is decoded.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gdi_objects.h"
#include "platform/rtl/ustring.h"

namespace pal
{

constexpr long long kMaxPngPixels = 1LL << 26; // 64 Mpixel

// Whether the bytes begin with a PNG's signature (whether they decode is PngDecodes' question).
bool BeginsAsPng(const void* data, size_t size);
// A new ARGB32 surface, or null with *error set.
CairoSurfacePtr LoadPngSurface(const void* data, size_t size, std::string* error = nullptr,
                               long long maxPixels = kMaxPngPixels);
// Whether LoadPngSurface would decode the bytes, found without building the image: the headers and
// sizes first, then the rows decoded once, one at a time, into one row's memory.
bool PngDecodes(const void* data, size_t size, std::string* error = nullptr,
                long long maxPixels = kMaxPngPixels);
CairoSurfacePtr LoadPngFile(const UnicodeString& fileName, std::string* error = nullptr,
                            long long maxPixels = kMaxPngPixels);
// An RGB24 surface is written without alpha, an ARGB32 one with it.
bool SavePngSurface(cairo_surface_t* surface, std::vector<uint8_t>& out);
bool SavePngFile(cairo_surface_t* surface, const UnicodeString& fileName);
// The bitmap selected into a device context, or a bitmap, as a PNG file (for tests to look at).
bool SaveDCAsPng(HDC hdc, const UnicodeString& fileName);
bool SaveBitmapAsPng(HBITMAP bitmap, const UnicodeString& fileName);

} // namespace pal

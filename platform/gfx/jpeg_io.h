#pragma once
// JPEG pictures through libjpeg(-turbo), as other tools write snapshots: whether bytes are a whole
// JPEG that decodes, and its pixels where a PNG is to be made of it. The header and sizes are read first, and
// an image of too many pixels, or of more than its bytes could code, is refused before anything is decoded;
// then every scanline is decoded once into one buffer of rows. Damaged data is refused with a message, never
// a crash.

#include <cstddef>
#include <string>

#include "platform/gfx/gdi_objects.h"

namespace pal
{

constexpr long long kMaxJpegPixels = 1LL << 26; // 64 Mpixel, as PNG

bool JpegDecodes(const void* data, size_t size, std::string* error = nullptr,
                 long long maxPixels = kMaxJpegPixels);
// The decoded picture as an RGB24 surface, or null with *error set: refused as JpegDecodes refuses,
// and CMYK pictures too (their colours are for print).
CairoSurfacePtr LoadJpegSurface(const void* data, size_t size, std::string* error = nullptr,
                                long long maxPixels = kMaxJpegPixels);

} // namespace pal

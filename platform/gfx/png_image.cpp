/*
 * Holds a PNG picture as a 32-bit bitmap with premultiplied alpha. Loading decodes the bytes into
 * a cairo surface through the PNG functions and copies its rows in. Saving encodes the surface
 * behind the bitmap's handle back into PNG bytes. Init sets the bitmap's format once, before
 * pixels are first stored, and Assign brings in other PNG images and bitmaps, giving opaque
 * sources full alpha.
 */
#include "platform/gfx/png_image.h"

#include <cstring>

#include "platform/gfx/png_io.h"
#include "platform/rtl/stream.h"

void TPngImage::Init()
{
    if (m_init) return;
    m_bitmap.SetPixelFormat(pf32bit);
    m_bitmap.SetAlphaFormat(afPremultiplied);
    m_init = true;
}

void TPngImage::Assign(TPersistent* source)
{
    if (auto* p = dynamic_cast<TPngImage*>(source))
    {
        if (p == this) return;
        Init();
        m_bitmap.Assign(&p->m_bitmap);
        Changed();
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(source))
    {
        Init();
        TBitmap copy;
        copy.Assign(b);
        // A source without an alpha channel, or whose alpha is ignored, has alpha bytes that mean
        // nothing. Setting them to 0xFF makes every pixel opaque, and at full alpha premultiplied
        // and straight colours are the same.
        const bool opaque = copy.PixelFormat() != pf32bit || copy.AlphaFormat() == afIgnored;
        copy.SetPixelFormat(pf32bit);
        if (opaque)
            for (int y = 0; y < copy.Height(); ++y)
            {
                auto* row = static_cast<uint32_t*>(copy.ScanLine(y));
                for (int x = 0; x < copy.Width(); ++x)
                    row[x] |= 0xFF000000u;
            }
        copy.SetAlphaFormat(afPremultiplied);
        m_bitmap.Assign(&copy);
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TPngImage::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || Empty()) return;
    m_bitmap.Draw(canvas, rect);
}

void TPngImage::LoadFromBuffer(const void* data, size_t size)
{
    std::string error;
    pal::CairoSurfacePtr surface = pal::LoadPngSurface(data, size, &error);
    // Decoding finishes before Init or any pixel is touched, so a refused image leaves the bitmap
    // as it was.
    if (!surface)
        throw EInvalidGraphic(UnicodeString(u"PNG image is not valid: ") + UnicodeString(error.c_str()));
    Init();
    const int w = cairo_image_surface_get_width(surface.get()),
              h = cairo_image_surface_get_height(surface.get());
    m_bitmap.SetSize(w, h);
    const unsigned char* src = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // Copied row by row because the surface's stride can exceed w * 4 bytes; both sides hold
    // premultiplied 32-bit pixels.
    for (int y = 0; y < h; ++y)
        std::memcpy(m_bitmap.ScanLine(y), src + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
    Changed();
}

void TPngImage::LoadFromStream(TStream* stream)
{
    if (!stream) throw EInvalidGraphic(u"PNG image is not valid");
    // Only the bytes from the stream's current position to its end are read.
    const int64_t size = stream->Size() - stream->Position();
    // More bytes than four per allowed pixel are refused before any buffer is allocated.
    if (size <= 0 || size > pal::kMaxPngPixels * 4) throw EInvalidGraphic(u"PNG image is not valid");
    std::vector<uint8_t> data(static_cast<size_t>(size));
    stream->ReadBuffer(data.data(), static_cast<int>(size));
    LoadFromBuffer(data.data(), data.size());
}

std::vector<uint8_t> TPngImage::SaveToBuffer()
{
    std::vector<uint8_t> out;
    if (Empty()) throw EInvalidGraphic(u"Cannot save an empty PNG image");
    // Encodes the surface behind the bitmap's handle directly.
    auto b = pal::LookupAs<pal::GdiBitmap>(m_bitmap.Handle());
    if (!b || !pal::SavePngSurface(b->m_surface.get(), out))
        throw EInvalidGraphic(u"Cannot write the PNG image");
    return out;
}

void TPngImage::SaveToStream(TStream* stream)
{
    // A null stream returns before anything is encoded.
    if (!stream) return;
    std::vector<uint8_t> data = SaveToBuffer();
    stream->WriteBuffer(data.data(), static_cast<int>(data.size()));
}

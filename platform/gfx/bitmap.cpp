/*
 * Keeps a bitmap's pixels in a pal::GdiBitmap reached through its HBITMAP, where each pixel takes
 * four bytes and a cairo surface draws on them. For pf32bit, ScanLine hands out rows of that store
 * directly. For 24-bit formats it hands out a packed three-byte copy, which FlushRows writes back
 * before Handle, Canvas or Recreate touch the pixels. Recreate replaces the handle on every size
 * or depth change, and it tells the lazily made canvas to select the new handle. Loading and
 * saving go through uncompressed BMP data.
 */
#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/gdi_objects.h"
#include "platform/rtl/stream.h"

// The bitmap's canvas: a memory device context with the bitmap selected, made on first use.
class TBitmap::BitmapCanvas : public TCanvas
{
public:
    // The canvas does not own its bitmap; the bitmap owns the canvas.
    explicit BitmapCanvas(TBitmap* owner) : m_owner(owner) {}
    ~BitmapCanvas() override
    {
        if (m_dc) DeleteDC(m_dc);
    }
    // Recreate swaps in a new handle, and without this call the context would keep drawing into
    // the old one.
    void Reselect()
    {
        if (m_dc) SelectObject(m_dc, m_owner->m_handle);
    }

protected:
    // Going through Handle first writes back any handed-out 24-bit rows, so the context starts
    // with current pixels.
    void CreateHandle() override
    {
        m_owner->Handle();
        m_dc = CreateCompatibleDC(nullptr);
        SelectObject(m_dc, m_owner->m_handle);
    }

private:
    TBitmap* m_owner;
};

namespace
{
// 2^26 is 67,108,864 pixels, which at four bytes each is 256 MiB. Recreate and LoadFromStream both
// refuse anything larger.
constexpr long long kMaxPixels = 1LL << 26;

// Copies the top-left width x height pixels of one bitmap to another.
void CopyPixels(HBITMAP from, HBITMAP to, int width, int height)
{
    // Uses two temporary memory contexts, one per bitmap. A width or height of zero copies
    // nothing.
    HDC src = CreateCompatibleDC(nullptr);
    HDC dest = CreateCompatibleDC(nullptr);
    SelectObject(src, from);
    SelectObject(dest, to);
    BitBlt(dest, 0, 0, width, height, src, 0, 0, SRCCOPY);
    DeleteDC(src);
    DeleteDC(dest);
}

// Finds the pal bitmap object behind a handle, which holds the four-byte pixel store and the cairo
// surface over it.
pal::GdiBitmap* Pixels(HBITMAP h)
{
    auto b = pal::LookupAs<pal::GdiBitmap>(h);
    return b.get();
}
} // namespace

TBitmap::TBitmap()
{
    Recreate(0, 0, 24);
}

TBitmap::TBitmap(int width, int height) : TBitmap()
{
    SetSize(width, height);
}

// The canvas is released first, so its context lets go of the bitmap before the handle is deleted.
TBitmap::~TBitmap()
{
    m_canvas.reset();
    if (m_handle) DeleteObject(m_handle);
}

void TBitmap::Recreate(int width, int height, int bitsPerPixel)
{
    // Flushing first puts handed-out 24-bit rows into the old pixels before they are copied over.
    FlushRows();
    // Each side may be at most 32767, and the area at most kMaxPixels. For example, 10000 x 10000
    // = 100,000,000 is refused even though both sides fit.
    if (width < 0 || height < 0 || width > 32767 || height > 32767 ||
        static_cast<long long>(width) * height > kMaxPixels)
        throw EInvalidGraphic(u"Invalid bitmap size");
    // A bitmap of no pixels still has a handle: a 1 x 1 one stands in for it.
    HBITMAP h =
        CreateBitmap(std::max(1, width), std::max(1, height), 1, static_cast<UINT>(bitsPerPixel), nullptr);
    if (!h) throw EOutOfMemory(u"Out of memory");
    if (m_handle)
    {
        // Only the overlap is kept: going from 100 x 50 to 80 x 60 copies 80 x 50. Callers that
        // want no copy first delete the handle and set it to null.
        CopyPixels(m_handle, h, std::min(width, m_width),
                   std::min(height, m_height)); // keep the top-left part
        DeleteObject(m_handle);
    }
    m_handle = h;
    m_width = width;
    m_height = height;
    if (m_canvas) static_cast<BitmapCanvas*>(m_canvas.get())->Reselect();
}

void TBitmap::Assign(TPersistent* source)
{
    auto* b = dynamic_cast<TBitmap*>(source);
    if (!b)
    {
        TGraphic::Assign(source);
        return;
    }
    // Without this check, deleting the handle below would also destroy the source's pixels.
    if (b == this) return;
    // The source's handed-out rows must be in its handle before they are copied.
    b->FlushRows();
    m_format = b->m_format;
    m_alphaFormat = b->m_alphaFormat;
    m_transparentMode = b->m_transparentMode;
    m_transparentColor = b->m_transparentColor;
    if (m_handle)
    {
        DeleteObject(m_handle);
        m_handle = nullptr;
    }
    // With no handle and a zero size, Recreate makes a fresh bitmap and copies nothing.
    m_width = m_height = 0;
    Recreate(b->m_width, b->m_height, b->BitsPerPixel());
    CopyPixels(b->m_handle, m_handle, m_width, m_height);
    SetTransparent(b->Transparent());
    Changed();
}

void TBitmap::SetSize(int width, int height)
{
    if (width == m_width && height == m_height) return;
    Recreate(width, height, BitsPerPixel());
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value == m_format) return;
    const int before = BitsPerPixel();
    m_format = value;
    // Every format except pf32bit maps to 24 bits. So a change such as pf8bit to pf24bit only
    // records the format and fires Changed.
    if (BitsPerPixel() != before)
    {
        // Converting keeps the colours; a new 32-bit bitmap is opaque.
        FlushRows();
        HBITMAP old = m_handle;
        // Taking the handle out stops Recreate from copying into it or deleting it; the copy from
        // old is done here instead.
        m_handle = nullptr;
        const int w = m_width, h = m_height;
        m_width = m_height = 0;
        Recreate(w, h, BitsPerPixel());
        CopyPixels(old, m_handle, w, h);
        DeleteObject(old);
        // Every pixel's alpha byte is set to 255, so the converted picture is opaque whatever the
        // copy left there.
        if (BitsPerPixel() == 32)
            for (int y = 0; y < h; ++y)
            {
                auto* row = static_cast<uint32_t*>(ScanLine(y));
                for (int x = 0; x < w; ++x)
                    row[x] |= 0xFF000000u;
            }
    }
    Changed();
}

HBITMAP TBitmap::Handle()
{
    FlushRows();
    return m_handle;
}

TCanvas* TBitmap::Canvas()
{
    FlushRows();
    if (!m_canvas) m_canvas = std::make_unique<BitmapCanvas>(this);
    return m_canvas.get();
}

void* TBitmap::ScanLine(int y)
{
    // Rows outside 0..height-1 give null, so a zero-height bitmap has no rows at all.
    if (y < 0 || y >= m_height) return nullptr;
    pal::GdiBitmap* b = Pixels(m_handle);
    // Flushing the surface completes pending cairo drawing before the bytes are read.
    cairo_surface_flush(b->m_surface.get());
    // The store's stride is four bytes per pixel of the store's own width. For a zero-width bitmap
    // that width is 1, not m_width.
    const size_t stride = static_cast<size_t>(b->m_width) * 4;
    if (BitsPerPixel() == 32) return b->m_bits.data() + stride * static_cast<size_t>(y);
    // The first 24-bit request copies every row into m_rows at three bytes per pixel. Later calls
    // return rows of that same copy until FlushRows runs. For width 10 a row takes 30 bytes and
    // row 3 starts at byte 90, with no four-byte padding.
    if (!m_rowsOut)
    {
        const size_t row = static_cast<size_t>(m_width) * 3;
        m_rows.resize(row * static_cast<size_t>(m_height));
        for (int r = 0; r < m_height; ++r)
            for (int x = 0; x < m_width; ++x)
                std::memcpy(&m_rows[row * r + x * 3], &b->m_bits[stride * r + x * 4], 3);
        m_rowsOut = true;
    }
    return m_rows.data() + static_cast<size_t>(m_width) * 3 * static_cast<size_t>(y);
}

void TBitmap::FlushRows()
{
    if (!m_rowsOut) return;
    m_rowsOut = false;
    pal::GdiBitmap* b = Pixels(m_handle);
    const size_t stride = static_cast<size_t>(b->m_width) * 4, row = static_cast<size_t>(m_width) * 3;
    // Only the three colour bytes of each pixel are written back; the store's fourth byte is left
    // as it was.
    for (int r = 0; r < m_height; ++r)
        for (int x = 0; x < m_width; ++x)
            std::memcpy(&b->m_bits[stride * r + x * 4], &m_rows[row * r + x * 3], 3);
    // Tells cairo the bytes changed outside it, so later drawing reads them afresh.
    cairo_surface_mark_dirty(b->m_surface.get());
}

TColor TBitmap::TransparentColor()
{
    // A fixed colour wins only when one was set; clDefault in tmFixed falls through to the
    // bottom-left pixel.
    if (m_transparentMode == tmFixed && m_transparentColor != clDefault) return m_transparentColor;
    if (m_width == 0 || m_height == 0) return clDefault;
    return static_cast<TColor>(static_cast<int>(GetPixel(Canvas()->Handle(), 0, m_height - 1)));
}

void TBitmap::SetTransparentColor(TColor value)
{
    m_transparentColor = value;
    // Setting clDefault switches back to tmAuto, and any other colour fixes the mode.
    m_transparentMode = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || Empty()) return;
    HDC dest = canvas->Handle();
    HDC src = Canvas()->Handle();
    // The order of choice is: per-pixel alpha for pf32bit unless the alpha format is afIgnored,
    // then a colour key when transparent, else a plain stretch with the target's copy mode. Each
    // path stretches the whole bitmap into rect.
    if (m_format == pf32bit && m_alphaFormat != afIgnored)
    {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dest, rect.left, rect.top, rect.Width(), rect.Height(), src, 0, 0, m_width, m_height,
                   blend);
    }
    else if (Transparent())
        TransparentBlt(dest, rect.left, rect.top, rect.Width(), rect.Height(), src, 0, 0, m_width, m_height,
                       static_cast<UINT>(ColorToRGB(TransparentColor())));
    else
        StretchBlt(dest, rect.left, rect.top, rect.Width(), rect.Height(), src, 0, 0, m_width, m_height,
                   static_cast<DWORD>(canvas->CopyMode()));
}

namespace
{
template <class T>
T Read(const std::vector<uint8_t>& data, size_t at)
{
    // memcpy reads a header at any offset without alignment trouble. Callers must keep at +
    // sizeof(T) within the data.
    T v;
    std::memcpy(&v, data.data() + at, sizeof v);
    return v;
}
} // namespace

void TBitmap::LoadFromStream(TStream* stream)
{
    if (!stream) throw EInvalidGraphic(u"Bitmap image is not valid");
    const int64_t size = stream->Size() - stream->Position();
    // Fewer than 54 bytes cannot hold the 14-byte file header and the 40-byte info header that are
    // read next.
    if (size < 54 || size > kMaxPixels * 4 + 4096) throw EInvalidGraphic(u"Bitmap image is not valid");
    std::vector<uint8_t> data(static_cast<size_t>(size));
    stream->ReadBuffer(data.data(), static_cast<int>(size));
    const auto file = Read<BITMAPFILEHEADER>(data, 0);
    const auto info = Read<BITMAPINFOHEADER>(data, sizeof(BITMAPFILEHEADER));
    // INT32_MIN is mapped to 0 because std::abs cannot represent its negation, and the zero height
    // is then refused.
    const long long width = info.biWidth, height = info.biHeight == INT32_MIN ? 0 : std::abs(info.biHeight);
    const int bits = info.biBitCount;
    if (file.bfType != 0x4D42 || info.biSize < 40 || width <= 0 || height <= 0 ||
        width * height > kMaxPixels || (bits != 24 && bits != 32) ||
        (info.biCompression != BI_RGB && info.biCompression != BI_BITFIELDS))
        throw EInvalidGraphic(u"Bitmap image is not valid");
    // BMP rows are padded to a multiple of four bytes: a width of 5 at 24 bits needs 15 bytes,
    // stored as 16.
    const long long rowBytes = (width * bits / 8 + 3) & ~3LL;
    // The pixel data from bfOffBits must lie wholly within the bytes read, so no row is read past
    // the end.
    if (file.bfOffBits < 54 || static_cast<long long>(file.bfOffBits) + rowBytes * height > size)
        throw EInvalidGraphic(u"Bitmap image is not valid");
    // The format is set before Recreate so that ScanLine takes the path that matches the new
    // depth.
    m_format = bits == 32 ? pf32bit : pf24bit;
    if (m_handle)
    {
        DeleteObject(m_handle);
        m_handle = nullptr;
    }
    m_width = m_height = 0;
    Recreate(static_cast<int>(width), static_cast<int>(height), bits);
    // A positive height means the file stores the bottom row first, so output row 0 comes from the
    // last stored row.
    const bool bottomUp = info.biHeight > 0;
    for (int y = 0; y < m_height; ++y)
    {
        const uint8_t* src = data.data() + file.bfOffBits + rowBytes * (bottomUp ? m_height - 1 - y : y);
        auto* dst = static_cast<uint8_t*>(ScanLine(y));
        // Only the pixel bytes are copied; the row padding is dropped.
        std::memcpy(dst, src, static_cast<size_t>(width) * bits / 8);
    }
    FlushRows();
    Changed();
}

void TBitmap::SaveToStream(TStream* stream)
{
    if (!stream) return;
    const int bits = BitsPerPixel();
    // Rows use the same four-byte padding as loading. The row buffer starts zeroed, so padding
    // bytes are written as zero.
    const int rowBytes = (m_width * bits / 8 + 3) & ~3;
    // Pixel data always starts right after the two headers, 54 bytes in, and is written
    // uncompressed.
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(54 + rowBytes * m_height), 0, 0, 54};
    BITMAPINFOHEADER info{
        40,   m_width, m_height, 1, static_cast<WORD>(bits), BI_RGB, static_cast<DWORD>(rowBytes * m_height),
        3780, 3780,    0,        0};
    stream->WriteBuffer(&file, sizeof file);
    stream->WriteBuffer(&info, sizeof info);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    // Rows go out bottom first, which matches the positive height in the header.
    for (int y = m_height - 1; y >= 0; --y)
    {
        std::memcpy(row.data(), ScanLine(y), static_cast<size_t>(m_width) * bits / 8);
        stream->WriteBuffer(row.data(), rowBytes);
    }
}

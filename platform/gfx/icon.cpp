/*
 * Keeps icons as registered GDI objects, each owning a premultiplied ARGB32 Cairo surface, and
 * builds the icon calls and TIcon on them. Icons made from images go through
 * CreateIconFromSurface, which copies the pixels into a new surface. The standard icons are
 * painted once, flagged stock and shared, so DestroyIcon and TIcon::Assign leave them registered.
 * TIcon::LoadFromStream picks one directory entry of an .ico file and decodes it with DecodeEntry
 * from PNG or an uncompressed DIB; SaveToStream writes the image back as a single 32-bit DIB entry
 * with a transparency mask.
 */
#include "platform/gfx/icon.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/stream.h"
#include "platform/win32/kernel.h"

namespace
{

// The side of the standard icons and of DI_DEFAULTSIZE drawing; the next two bound a decoded
// image's side and the bytes LoadFromStream will read.
constexpr int kIconSize = 32;
constexpr int kMaxIconSide = 1024;
constexpr int64_t kMaxIconFile = 16 * 1024 * 1024;

std::shared_ptr<pal::GdiIcon> LookupIcon(HICON icon)
{
    return pal::LookupAs<pal::GdiIcon>(reinterpret_cast<HGDIOBJ>(icon));
}

// Null when Cairo cannot create the surface, so callers test the pointer instead of the surface
// status.
pal::CairoSurfacePtr NewImage(int width, int height)
{
    pal::CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

HICON Register(std::shared_ptr<pal::GdiIcon> icon)
{
    return reinterpret_cast<HICON>(pal::RegisterObject(std::move(icon)));
}

[[noreturn]] void Invalid()
{
    throw EInvalidGraphic(u"Icon image is not valid");
}

// Reads a little-endian value of 1 to 4 bytes: 28 00 00 00 gives 40. Given the 3 bytes of a DIB
// pixel or palette entry (blue, green, red), it yields 0xRRGGBB, the channel layout of Cairo's
// ARGB32.
uint32_t Le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One image of an .ico file: a PNG or a DIB of colours followed by its transparency mask.
pal::CairoSurfacePtr DecodeEntry(const uint8_t* data, size_t size)
{
    // PNG entries go whole to the PNG loader; anything else is read as a DIB.
    if (pal::BeginsAsPng(data, size))
    {
        auto png =
            pal::LoadPngSurface(data, size, nullptr, static_cast<long long>(kMaxIconSide) * kMaxIconSide);
        if (!png) Invalid();
        return png;
    }
    // The first field is the header length, at least 40 and inside the entry; the colour table or
    // the pixels start right after it.
    if (size < 40 || Le(data, 4) < 40 || Le(data, 4) > size) Invalid();
    const auto width = static_cast<int32_t>(Le(data + 4, 4));
    // This height counts the colour rows and the mask rows together, so it must be even and its
    // half is the image height: 64 gives 32 rows.
    const auto doubleHeight = static_cast<int32_t>(Le(data + 8, 4));
    const int bpp = static_cast<int>(Le(data + 14, 2));
    if (width <= 0 || width > kMaxIconSide || doubleHeight <= 0 || doubleHeight % 2 ||
        doubleHeight / 2 > kMaxIconSide || Le(data + 16, 4) != 0 /* BI_RGB */)
        Invalid();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) Invalid();
    const int height = doubleHeight / 2;
    size_t offset = Le(data, 4);
    std::vector<uint32_t> palette;
    if (bpp <= 8)
    {
        // The palette has the used-colours field's count or, when that is zero, 2^bpp entries (16
        // at 4 bits); each 4-byte entry loses its last byte.
        const uint32_t used = Le(data + 32, 4);
        const size_t colours = used ? used : (1u << bpp);
        if (colours > 256 || offset + colours * 4 > size) Invalid();
        for (size_t i = 0; i < colours; ++i)
            palette.push_back(Le(data + offset + i * 4, 3));
        offset += colours * 4;
    }
    // Rows are padded to 4 bytes: 20 pixels at 24 bits take (480 + 31) / 32 * 4 = 60 bytes, and 20
    // mask bits take 4.
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colourBytes = stride * height;
    // Only a 32-bit image may lack the mask, since it can carry transparency in its own alpha
    // bytes.
    const bool hasMask = offset + colourBytes + maskStride * height <= size;
    if (offset + colourBytes > size || (!hasMask && bpp != 32)) Invalid();
    const uint8_t* colours = data + offset;
    const uint8_t* mask = hasMask ? colours + colourBytes : nullptr;

    auto image = NewImage(width, height);
    if (!image) Invalid();
    // Cairo needs a flush before writing through the data pointer and mark_dirty afterwards, so
    // later drawing sees the decoded pixels.
    cairo_surface_flush(image.get());
    uint8_t* out = cairo_image_surface_get_data(image.get());
    const int outStride = cairo_image_surface_get_stride(image.get());
    bool anyAlpha = false;
    // A 32-bit image whose alpha bytes are all zero is taken as opaque and made transparent by its
    // mask; one nonzero byte makes its alpha count and the mask be ignored.
    if (bpp == 32)
        for (int y = 0; y < height && !anyAlpha; ++y)
            for (int x = 0; x < width && !anyAlpha; ++x)
                anyAlpha = colours[y * stride + x * 4 + 3] != 0;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = colours + static_cast<size_t>(height - 1 - y) * stride; // bottom-up
        const uint8_t* maskRow = mask ? mask + static_cast<size_t>(height - 1 - y) * maskStride : nullptr;
        for (int x = 0; x < width; ++x)
        {
            uint32_t rgb = 0;
            unsigned alpha = 255;
            switch (bpp)
            {
            case 32:
                rgb = Le(row + x * 4, 3);
                if (anyAlpha) alpha = row[x * 4 + 3];
                break;
            case 24:
                rgb = Le(row + x * 3, 3);
                break;
            default:
            {
                // Indices are packed most significant bits first: at 4 bits, x = 3 is bit 12, the
                // low nibble of byte 1; at 1 bit, x = 10 is byte 1 shifted right by 5. An index
                // past the palette gives black.
                const size_t bit = static_cast<size_t>(x) * bpp;
                const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                rgb = index < palette.size() ? palette[index] : 0;
            }
            }
            // A set mask bit, most significant bit first, makes the pixel transparent.
            if (!anyAlpha && maskRow && (maskRow[x / 8] >> (7 - x % 8)) & 1) alpha = 0;
            // Cairo keeps colours premultiplied: a channel of 200 at alpha 128 becomes (25600 +
            // 127) / 255 = 100; at alpha 0 every channel is 0.
            const auto premultiply = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
            const uint32_t pixel = (alpha << 24) | (premultiply((rgb >> 16) & 0xFF) << 16) |
                                   (premultiply((rgb >> 8) & 0xFF) << 8) | premultiply(rgb & 0xFF);
            std::memcpy(out + static_cast<size_t>(y) * outStride + x * 4, &pixel, 4);
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

} // namespace

namespace pal
{

// Copies the image so the caller keeps its surface; the source operator replaces the new pixels
// instead of blending over them. Null for a missing or empty image or a failed surface.
HICON CreateIconFromSurface(cairo_surface_t* image)
{
    if (!image) return nullptr;
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    if (width <= 0 || height <= 0) return nullptr;
    auto icon = std::make_shared<GdiIcon>();
    icon->m_image = NewImage(width, height);
    if (!icon->m_image) return nullptr;
    cairo_t* cr = cairo_create(icon->m_image.get());
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Register(std::move(icon));
}

cairo_surface_t* IconSurface(HICON icon)
{
    auto object = LookupIcon(icon);
    return object ? object->m_image.get() : nullptr;
}

} // namespace pal

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    // Only the null instance is served.
    if (instance)
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Values 32512 to 32518 map to slots 0 to 6 of the table: IDI_QUESTION (32514) to slot 2.
    const auto id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    // 32517 (the old logo) is not served.
    if (!IS_INTRESOURCE(name) || id < 32512 || id > 32518 || id == 32517)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Each standard icon is made once under the mutex and its handle returned to every caller;
    // m_stock keeps DestroyIcon from unregistering it.
    static std::mutex mutex;
    static HICON shared[7] = {};
    std::lock_guard<std::mutex> lock(mutex);
    HICON& icon = shared[id - 32512];
    if (!icon)
    {
        auto object = std::make_shared<pal::GdiIcon>();
        object->m_image = NewImage(kIconSize, kIconSize);
        pal::PaintStandardIcon(id, object->m_image.get());
        object->m_stock = true;
        icon = Register(std::move(object));
    }
    return icon;
}

BOOL DestroyIcon(HICON icon)
{
    auto object = LookupIcon(icon);
    if (!object) return FALSE;
    // A stock icon stays registered, yet the call reports success.
    if (!object->m_stock) pal::UnregisterObject(reinterpret_cast<HGDIOBJ>(icon));
    return TRUE;
}

HICON CopyIcon(HICON icon)
{
    // Null when the handle is invalid, as IconSurface then gives null.
    return pal::CreateIconFromSurface(pal::IconSurface(icon));
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags)
{
    pal::DeviceContext* dc = pal::LookupDC(hdc);
    cairo_surface_t* image = pal::IconSurface(icon);
    if (!dc || !image) return FALSE;
    const int iconWidth = cairo_image_surface_get_width(image);
    const int iconHeight = cairo_image_surface_get_height(image);
    // A side of zero or less falls back to the icon's own, or to 32 with DI_DEFAULTSIZE.
    if (width <= 0) width = flags & DI_DEFAULTSIZE ? kIconSize : iconWidth;
    if (height <= 0) height = flags & DI_DEFAULTSIZE ? kIconSize : iconHeight;
    // Without DI_IMAGE or DI_MASK nothing is drawn, not even the background, but the call
    // succeeds.
    if ((flags & DI_NORMAL) == 0) return TRUE;
    if (background)
    {
        RECT r{x, y, x + width, y + height};
        FillRect(hdc, &r, background);
    }
    // Only the position is converted to device space; the scale maps icon pixels onto width x
    // height, so a 16 x 16 icon drawn at 32 x 32 is scaled by 2 and the nearest filter keeps its
    // pixels square.
    const POINT at = dc->ToDevice(POINT{x, y});
    pal::CairoPtr cr = dc->BeginDraw();
    cairo_translate(cr.get(), at.x, at.y);
    cairo_scale(cr.get(), static_cast<double>(width) / iconWidth, static_cast<double>(height) / iconHeight);
    // The clip is set in icon space after the scale, so it covers exactly the target rectangle.
    cairo_rectangle(cr.get(), 0, 0, iconWidth, iconHeight);
    cairo_clip(cr.get());
    // Sets the source without painting, leaving each branch to choose between paint and mask.
    const auto paint = [&](cairo_surface_t* source)
    {
        cairo_set_source_surface(cr.get(), source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    };
    if ((flags & DI_NORMAL) == DI_NORMAL)
    {
        paint(image);
        cairo_paint(cr.get());
    }
    else if (flags & DI_IMAGE) // the colours alone: transparent pixels come out black
    {
        // Painting black first and the image over it leaves black where the image is transparent.
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_paint(cr.get());
        paint(image);
        cairo_paint(cr.get());
    }
    else // the mask alone: opaque pixels black
    {
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        // The image's alpha masks the black, so opaque pixels turn black and transparent ones
        // leave the target untouched.
        cairo_mask_surface(cr.get(), image, 0, 0);
    }
    return TRUE;
}

TIcon::~TIcon()
{
    Free();
}

// Unregisters the handle unless it is stock; the member is cleared either way.
void TIcon::Free()
{
    if (m_handle) DestroyIcon(m_handle);
    m_handle = nullptr;
}

void TIcon::Assign(TPersistent* source)
{
    if (!source)
    {
        Free();
        Changed();
        return;
    }
    // Another TIcon's standard icon is shared; any other handle is copied, so each TIcon destroys
    // only its own. An invalid handle there gives a null copy.
    if (auto* other = dynamic_cast<TIcon*>(source))
    {
        if (other == this) return;
        Free();
        auto object = LookupIcon(other->m_handle);
        m_handle = object && object->m_stock ? other->m_handle : CopyIcon(other->m_handle);
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

HICON TIcon::Handle()
{
    return m_handle;
}

void TIcon::SetHandle(HICON icon)
{
    // Storing the current handle again is ignored, so it is not destroyed first.
    if (icon == m_handle) return;
    Free();
    m_handle = icon;
    Changed();
}

HICON TIcon::ReleaseHandle()
{
    // The caller now answers for DestroyIcon; no OnChange is raised.
    HICON icon = m_handle;
    m_handle = nullptr;
    return icon;
}

int TIcon::Width() const
{
    cairo_surface_t* image = pal::IconSurface(m_handle);
    return image ? cairo_image_surface_get_width(image) : 0;
}

int TIcon::Height() const
{
    cairo_surface_t* image = pal::IconSurface(m_handle);
    return image ? cairo_image_surface_get_height(image) : 0;
}

void TIcon::SetWidth(int)
{
    throw EInvalidGraphic(u"Cannot change the size of an icon");
}

void TIcon::SetHeight(int)
{
    throw EInvalidGraphic(u"Cannot change the size of an icon");
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || !m_handle) return;
    DrawIconEx(canvas->Handle(), rect.left, rect.top, m_handle, rect.right - rect.left,
               rect.bottom - rect.top, 0, nullptr, DI_NORMAL);
}

void TIcon::LoadFromStream(TStream* stream)
{
    if (!stream) Invalid();
    // Reads from the current position to the end; under 6 bytes or over 16 MiB is rejected before
    // allocating.
    const int64_t size = stream->Size() - stream->Position();
    if (size < 6 || size > kMaxIconFile) Invalid();
    std::vector<uint8_t> data(static_cast<size_t>(size));
    stream->ReadBuffer(data.data(), static_cast<int>(size));
    const unsigned count = Le(&data[4], 2);
    // The 6-byte header needs reserved 0, type 1 and at least one entry, and the 16-byte directory
    // entries must fit.
    if (Le(&data[0], 2) != 0 || Le(&data[2], 2) != 1 || count == 0 || 6 + count * 16 > data.size()) Invalid();
    // The largest image, the deepest of equal sizes.
    size_t best = 0;
    long long bestArea = -1;
    unsigned bestDepth = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const uint8_t* e = &data[6 + i * 16];
        // A side byte of 0 stands for 256. Of entries 32 x 32 at 32 bits and 48 x 48 at 8 bits,
        // the second wins by area (2304 > 1024); depth only breaks ties, and the first of equal
        // entries stays.
        const long long area = static_cast<long long>(e[0] ? e[0] : 256) * (e[1] ? e[1] : 256);
        const unsigned depth = Le(e + 6, 2);
        if (area > bestArea || (area == bestArea && depth > bestDepth))
        {
            best = i;
            bestArea = area;
            bestDepth = depth;
        }
    }
    const uint8_t* e = &data[6 + best * 16];
    // Entry fields at 8 and 12 give the image's length and offset; 64-bit sums keep the range
    // check from wrapping.
    const uint64_t length = Le(e + 8, 4);
    const uint64_t offset = Le(e + 12, 4);
    if (offset + length > data.size() || length == 0) Invalid();
    // The decoded surface is copied into the icon and released with image; SetHandle runs last, so
    // a failure keeps the old icon.
    pal::CairoSurfacePtr image = DecodeEntry(&data[offset], length);
    HICON icon = pal::CreateIconFromSurface(image.get());
    if (!icon) Invalid();
    SetHandle(icon);
}

void TIcon::SaveToStream(TStream* stream)
{
    cairo_surface_t* image = pal::IconSurface(m_handle);
    // A null stream returns before the empty-icon check, writing nothing.
    if (!stream) return;
    if (!image) throw EInvalidGraphic(u"Cannot save an empty icon");
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    // The directory stores each side in one byte, with 0 for 256.
    if (width > 256 || height > 256) throw EInvalidGraphic(u"Icon image is too large");
    cairo_surface_flush(image);
    const uint8_t* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    std::vector<uint8_t> dib;
    // A 40-byte header: width, height doubled for colour plus mask rows, 1 plane, 32 bits, then
    // six zero fields, compression included.
    PutLe(dib, 40, 4);
    PutLe(dib, static_cast<uint32_t>(width), 4);
    PutLe(dib, static_cast<uint32_t>(height * 2), 4);
    PutLe(dib, 1, 2);
    PutLe(dib, 32, 2);
    for (int i = 0; i < 6; ++i)
        PutLe(dib, 0, 4);
    std::vector<uint8_t> mask(maskStride * height, 0);
    // Rows go out bottom-up, each pixel unpremultiplied: 100 at alpha 128 gives (25500 + 64) / 128
    // = 199; alpha 0 gives black.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t p;
            std::memcpy(&p, pixels + static_cast<size_t>(y) * stride + x * 4, 4);
            const unsigned alpha = p >> 24;
            const auto unpremultiply = [alpha](uint32_t c)
            { return alpha ? (c * 255 + alpha / 2) / alpha : 0; };
            PutLe(dib,
                  (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
                      unpremultiply(p & 0xFF) | (alpha << 24),
                  4);
            // The mask marks fully transparent pixels, bottom-up like the colour rows, most
            // significant bit first.
            if (alpha == 0) mask[static_cast<size_t>(height - 1 - y) * maskStride + x / 8] |= 0x80 >> (x % 8);
        }
    dib.insert(dib.end(), mask.begin(), mask.end());
    std::vector<uint8_t> file;
    // Header of reserved 0, type 1 and one entry; one 16-byte entry follows, so the image starts
    // at 6 + 16 = 22.
    PutLe(file, 0, 2);
    PutLe(file, 1, 2);
    PutLe(file, 1, 2);
    file.push_back(static_cast<uint8_t>(width == 256 ? 0 : width));
    file.push_back(static_cast<uint8_t>(height == 256 ? 0 : height));
    PutLe(file, 0, 2);
    PutLe(file, 1, 2);
    PutLe(file, 32, 2);
    PutLe(file, static_cast<uint32_t>(dib.size()), 4);
    PutLe(file, 22, 4);
    file.insert(file.end(), dib.begin(), dib.end());
    stream->WriteBuffer(file.data(), static_cast<int>(file.size()));
}

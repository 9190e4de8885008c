// GDI objects, device-context state, regions and clipping.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/gfx/device_context.h"
#include "platform/gfx/screen.h"

using namespace pal;

namespace pal
{

namespace
{
// Function-local static, so the table is built on first use. It owns every device context that
// CreateCompatibleDC makes. The key is the handle value, which is the context's own address.
std::unordered_map<const void*, std::unique_ptr<DeviceContext>>& DcTable()
{
    static std::unordered_map<const void*, std::unique_ptr<DeviceContext>> table;
    return table;
}
} // namespace

// Every device-context entry point goes through this lookup. A null handle, or one that is not in
// the table (never created or already passed to DeleteDC), yields nullptr, and callers then fail
// with their own error value.
DeviceContext* LookupDC(HDC hdc)
{
    if (!hdc) return nullptr;
    auto it = DcTable().find(hdc);
    return it == DcTable().end() ? nullptr : it->second.get();
}

} // namespace pal

// ---- Objects ----------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index)
{
    // An index that StockObject does not know gives null. So does the default-bitmap entry, which
    // this call never hands out even though it exists.
    auto object = StockObject(index);
    return object && index != kDefaultBitmapStock ? object->m_handle : nullptr;
}

// Replaces the matching slot of the context's current state and returns the handle that was there
// before. Regions are a special case: they go to SelectClipRgn, and the returned "handle" is
// really the region kind (NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR) cast to a pointer.
// Unknown types, or a bad DC or object, return null and change nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    DeviceContext* dc = LookupDC(hdc);
    auto object = LookupObject(handle);
    if (!dc || !object) return nullptr;
    DcState& s = dc->m_state;
    HGDIOBJ old = nullptr;
    switch (object->Type())
    {
    case OBJ_PEN:
        old = s.pen->m_handle;
        s.pen = std::static_pointer_cast<GdiPen>(object);
        break;
    case OBJ_BRUSH:
        old = s.brush->m_handle;
        s.brush = std::static_pointer_cast<GdiBrush>(object);
        break;
    case OBJ_FONT:
        old = s.font->m_handle;
        s.font = std::static_pointer_cast<GdiFont>(object);
        break;
    case OBJ_BITMAP:
        old = s.bitmap->m_handle;
        s.bitmap = std::static_pointer_cast<GdiBitmap>(object);
        s.clip.reset(); // the clip region belongs to the old surface
        break;
    case OBJ_REGION:
        return reinterpret_cast<HGDIOBJ>(
            static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(handle))));
    default:
        return nullptr;
    }
    return old;
}

// Stock objects, including the cached system-colour brushes, stay registered, but the call still
// reports success. Only non-stock objects are unregistered.
BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = LookupObject(handle);
    if (!object) return FALSE;
    if (!object->m_stock) UnregisterObject(handle);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    // The DC table is checked first, so a device-context handle reports OBJ_MEMDC even though it
    // is not a registered GDI object.
    if (LookupDC(static_cast<HDC>(handle))) return OBJ_MEMDC;
    auto object = LookupObject(handle);
    if (!object) return 0;
    // Geometric pens, which only ExtCreatePen can produce, report OBJ_EXTPEN rather than OBJ_PEN.
    if (object->Type() == OBJ_PEN && static_cast<GdiPen&>(*object).Geometric()) return OBJ_EXTPEN;
    return object->Type();
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = LookupObject(handle);
    if (!object) return 0;
    // With a null buffer, returns the size the caller needs. If the buffer is too small, returns 0
    // and writes nothing. Otherwise copies exactly n bytes and returns n.
    auto give = [&](const void* what, int n)
    {
        if (!buffer) return n;
        if (size < n) return 0;
        std::memcpy(buffer, what, n);
        return n;
    };
    switch (object->Type())
    {
    case OBJ_PEN:
    {
        auto& p = static_cast<GdiPen&>(*object);
        // LOGPEN keeps the width in the x member of a POINT. The y member is always 0 here.
        LOGPEN lp{p.m_style, {p.m_width, 0}, p.m_color};
        return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH:
    {
        auto& b = static_cast<GdiBrush&>(*object);
        LOGBRUSH lb{b.m_style, b.m_color, static_cast<ULONG_PTR>(b.m_hatch)};
        return give(&lb, sizeof lb);
    }
    case OBJ_FONT:
        return give(&static_cast<GdiFont&>(*object).m_font, sizeof(LOGFONTW));
    case OBJ_BITMAP:
    {
        auto& b = static_cast<GdiBitmap&>(*object);
        // The row width in bytes is computed as width * 4 whatever m_bitsPerPixel says; for
        // example, width 100 gives 400. The bits pointer refers to the bitmap's own storage, not a
        // copy.
        BITMAP bm{
            0, b.m_width, b.m_height, b.m_width * 4, 1, static_cast<WORD>(b.m_bitsPerPixel), b.m_bits.data()};
        return give(&bm, sizeof bm);
    }
    default:
        return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return nullptr;
    switch (type)
    {
    case OBJ_PEN:
        return dc->m_state.pen->m_handle;
    case OBJ_BRUSH:
        return dc->m_state.brush->m_handle;
    case OBJ_FONT:
        return dc->m_state.font->m_handle;
    case OBJ_BITMAP:
        return dc->m_state.bitmap->m_handle;
    default:
        return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Only the classic styles PS_SOLID through PS_INSIDEFRAME are accepted. Anything else yields
    // no pen.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    auto pen = std::make_shared<GdiPen>();
    pen->m_style = static_cast<UINT>(style);
    // A width of 0 or less becomes 1. The colour loses its top byte, so only the RGB part is kept.
    pen->m_width = std::max(1, width);
    pen->m_color = color & 0xFFFFFF;
    // Wide styled pens draw solid, as on the original platform.
    if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) pen->m_style = PS_SOLID;
    return static_cast<HPEN>(RegisterObject(pen));
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    if (!brush) return nullptr;
    // Cosmetic pens must have width 1. PS_ALTERNATE is allowed only on cosmetic pens. A user style
    // needs between 1 and 16 entries and a non-null array.
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const int kind = static_cast<int>(style & PS_STYLE_MASK);
    if (!geometric && width != 1) return nullptr;
    if (kind == PS_ALTERNATE && geometric) return nullptr;
    if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
    auto pen = std::make_shared<GdiPen>();
    pen->m_style = style;
    // The width is clamped to the range 1 to 10000 before the int cast. For example, 0 becomes 1
    // and 20000 becomes 10000, so a huge DWORD cannot turn negative.
    pen->m_width = std::max<int>(1, static_cast<int>(std::min<DWORD>(width, 10000)));
    pen->m_color = brush->lbStyle == BS_NULL ? 0 : (brush->lbColor & 0xFFFFFF);
    // A BS_NULL brush keeps the type and other flag bits of style but replaces the line style with
    // PS_NULL. Its colour is 0.
    if (brush->lbStyle == BS_NULL) pen->m_style = (style & ~PS_STYLE_MASK) | PS_NULL;
    // The dash lengths are copied, so the caller's array need not outlive the pen.
    if (kind == PS_USERSTYLE) pen->m_userStyle.assign(styles, styles + styleCount);
    return static_cast<HPEN>(RegisterObject(pen));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<GdiBrush>();
    brush->m_color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(RegisterObject(brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto brush = std::make_shared<GdiBrush>();
    brush->m_style = BS_HATCHED;
    brush->m_hatch = hatch;
    brush->m_color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(RegisterObject(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    // The bitmap must exist and have a positive size. A failed lookup or an empty bitmap gives no
    // brush.
    auto source = LookupAs<GdiBitmap>(bitmap);
    if (!source || source->m_width <= 0 || source->m_height <= 0) return nullptr;
    auto brush = std::make_shared<GdiBrush>();
    brush->m_style = BS_PATTERN;
    // The brush gets its own RGB24 surface of the same size, and the bitmap's pixels are painted
    // into it. Later drawing on the source bitmap therefore does not change the brush.
    brush->m_pattern.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, source->m_width, source->m_height));
    CairoPtr cr(cairo_create(brush->m_pattern.get()));
    cairo_set_source_surface(cr.get(), source->m_surface.get(), 0, 0);
    // SOURCE replaces the destination pixels instead of blending, so any alpha in the source does
    // not mix with the new surface's initial contents.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return static_cast<HBRUSH>(RegisterObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb) return nullptr;
    // For BS_PATTERN the lbHatch field carries the bitmap handle.
    if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    // BS_NULL returns the shared stock NULL_BRUSH rather than creating a new object.
    if (lb->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (lb->lbStyle == BS_HATCHED) return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    // Any other style, including unknown ones, falls back to a solid brush of lbColor.
    return CreateSolidBrush(lb->lbColor);
}

HBRUSH GetSysColorBrush(int index)
{
    // Indices up to COLOR_MENUBAR are accepted. GetSysColor still returns 0 (black) for an index
    // beyond its table.
    if (index < 0 || index > COLOR_MENUBAR) return nullptr;
    // System colour brushes are created once and never deleted.
    static std::unordered_map<int, std::shared_ptr<GdiBrush>> brushes;
    // operator[] inserts an empty pointer on first use, and the brush is then created and
    // registered. Later calls with the same index return the same handle.
    auto& b = brushes[index];
    if (!b)
    {
        b = std::make_shared<GdiBrush>();
        b->m_color = GetSysColor(index);
        // Marking the brush as stock makes DeleteObject leave it registered, so the cached handle
        // stays valid.
        b->m_stock = true;
        RegisterObject(b);
    }
    return static_cast<HBRUSH>(b->m_handle);
}

HFONT CreateFontIndirectW(const LOGFONTW* lf)
{
    if (!lf) return nullptr;
    auto font = std::make_shared<GdiFont>();
    font->m_font = *lf;
    // Forces the face name to end in a null even if the caller's array was full.
    font->m_font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(RegisterObject(font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName)
{
    // Value-initialised, so every face-name character not copied below stays 0, and so do fields
    // this function does not set.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any non-zero italic, underline or strikeout flag is stored as 1.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters and stops at the caller's terminator. A null
    // faceName leaves the name empty.
    for (int i = 0; faceName && faceName[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = faceName[i];
    return CreateFontIndirectW(&lf);
}

namespace
{
constexpr long long kMaxBitmapPixels = 1LL << 26; // 64 Mpixel: 256 MB at 32 bits
constexpr int kMaxBitmapSide = 32767;             // the largest image surface cairo makes

// Checks each side and the product of both. The product is taken in long long so it cannot
// overflow int. For example, 32767 x 2048 = 67,106,816 passes, but 8192 x 8193 = 67,117,056
// exceeds 1 << 26 and is rejected.
bool BadBitmapSize(int width, int height)
{
    return width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
           static_cast<long long>(width) * height > kMaxBitmapPixels;
}
} // namespace

// The DC argument is ignored. The bitmap is always 32 bits per pixel.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (BadBitmapSize(width, height)) return nullptr;
    return static_cast<HBITMAP>(RegisterObject(std::make_shared<GdiBitmap>(width, height, 32)));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (BadBitmapSize(width, height)) return nullptr;
    // Requests for other than 32 bits make a 24-bit bitmap, and only 32-bit source bits are copied
    // in.
    auto bmp = std::make_shared<GdiBitmap>(width, height, bitsPerPixel == 32 ? 32 : 24);
    if (bits && bitsPerPixel == 32)
    {
        cairo_surface_t* s = bmp->m_surface.get();
        // cairo requires a flush before writing straight into an image surface's memory, and
        // mark_dirty after, so that cached state matches the new pixels.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // The source rows are packed at width * 4 bytes, but cairo's stride may be larger. Copying
        // row by row keeps each source row at the start of its destination row.
        for (int y = 0; y < height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride,
                        static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
        cairo_surface_mark_dirty(s);
    }
    return static_cast<HBITMAP>(RegisterObject(bmp));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // The out pointer is cleared first, so every failure path leaves the caller with null.
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int width = h.biWidth;
    // std::abs(INT32_MIN) would overflow. Mapping it to 0 instead lets BadBitmapSize reject it.
    const int height = h.biHeight == INT32_MIN ? 0 : std::abs(h.biHeight);
    if (BadBitmapSize(width, height)) return nullptr;
    // Only 32-bit uncompressed or bitfield DIBs are supported.
    if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return nullptr;
    // A positive biHeight marks a bottom-up DIB, and that flag is passed to the bitmap.
    auto bmp = std::make_shared<GdiBitmap>(width, height, 32, h.biHeight > 0);
    // The returned pointer is the bitmap's own pixel storage. Writes through it show up in the
    // bitmap with no copy step.
    if (bits) *bits = bmp->m_bits.data();
    return static_cast<HBITMAP>(RegisterObject(bmp));
}

BOOL GdiFlush()
{
    return TRUE; // DIB sections share their pixels with the surface
}

// ---- Device contexts ----------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC)
{
    // The context's address doubles as its handle. The table takes ownership, and DeleteDC
    // destroys it.
    auto dc = std::make_unique<DeviceContext>();
    HDC handle = reinterpret_cast<HDC>(dc.get());
    DcTable()[handle] = std::move(dc);
    return handle;
}

BOOL DeleteDC(HDC hdc)
{
    // Erasing the entry destroys the DeviceContext. An unknown handle erases nothing and returns
    // FALSE.
    return DcTable().erase(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return 0;
    // Pushes a full copy of the current state. The returned level is the new stack depth, counting
    // from 1.
    dc->m_saved.push_back(dc->m_state);
    return static_cast<int>(dc->m_saved.size());
}

BOOL RestoreDC(HDC hdc, int saved)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || saved == 0) return FALSE;
    const int depth = static_cast<int>(dc->m_saved.size());
    // Negative values count back from the top. With three saved states, -1 gives level 3 and -3
    // gives level 1, while -4 gives 0 and fails.
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth) return FALSE;
    dc->m_state = dc->m_saved[level - 1];
    // Restoring a level also drops that level and every later one. Restoring level 2 of 3 leaves
    // one saved state.
    dc->m_saved.resize(level - 1);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    DeviceContext* dc = LookupDC(hdc);
    // A missing or unknown DC is not a printer. Answers then fall back to the desktop size, or 96
    // for the pixel density.
    const bool printer = dc && dc->m_printer;
    switch (index)
    {
    // The screen's size, for memory DCs too (whatever bitmap they hold), as on the original
    // platform; a printer's DC answers its page.
    case HORZRES:
        return printer ? dc->Width() : VirtualDesktopSize().cx;
    case VERTRES:
        return printer ? dc->Height() : VirtualDesktopSize().cy;
    case PHYSICALWIDTH:
        return dc ? dc->Width() : VirtualDesktopSize().cx;
    case PHYSICALHEIGHT:
        return dc ? dc->Height() : VirtualDesktopSize().cy;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        return 0;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dc ? dc->m_logPixels : 96;
    default:
        return 0;
    }
}

// Expands to a function that stores the new value in the context's current state and returns the
// previous one. An unknown DC returns fail and stores nothing.
#define PAL_DC_SETTER(Type, Name, field, fail)                                                               \
    Type Set##Name(HDC hdc, Type value)                                                                      \
    {                                                                                                        \
        DeviceContext* dc = LookupDC(hdc);                                                                   \
        if (!dc) return fail;                                                                                \
        Type old = dc->m_state.field;                                                                        \
        dc->m_state.field = value;                                                                           \
        return old;                                                                                          \
    }
// Expands to a function that reads one field of the context's current state, or returns fail for
// an unknown DC.
#define PAL_DC_GETTER(Type, Name, field, fail)                                                               \
    Type Get##Name(HDC hdc)                                                                                  \
    {                                                                                                        \
        DeviceContext* dc = LookupDC(hdc);                                                                   \
        return dc ? dc->m_state.field : fail;                                                                \
    }

// The getters for the DC brush and pen colours are not generated here, and neither are the setters
// for background mode and ROP2. Those setters validate their argument in the functions below.
PAL_DC_SETTER(COLORREF, TextColor, textColor, CLR_INVALID)
PAL_DC_GETTER(COLORREF, TextColor, textColor, CLR_INVALID)
PAL_DC_SETTER(COLORREF, BkColor, bkColor, CLR_INVALID)
PAL_DC_GETTER(COLORREF, BkColor, bkColor, CLR_INVALID)
PAL_DC_SETTER(COLORREF, DCBrushColor, dcBrushColor, CLR_INVALID)
PAL_DC_SETTER(COLORREF, DCPenColor, dcPenColor, CLR_INVALID)
PAL_DC_GETTER(int, BkMode, bkMode, 0)
PAL_DC_GETTER(int, ROP2, rop2, 0)
PAL_DC_GETTER(UINT, TextAlign, textAlign, 0xFFFFFFFF)
PAL_DC_SETTER(UINT, TextAlign, textAlign, 0xFFFFFFFF)

int SetBkMode(HDC hdc, int mode)
{
    // Out-of-range values return 0 and leave the state untouched. After the swap, mode holds the
    // previous value, which is returned. The same pattern is used by the three setters that
    // follow.
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    std::swap(mode, dc->m_state.bkMode);
    return mode;
}

int SetROP2(HDC hdc, int rop2)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    std::swap(rop2, dc->m_state.rop2);
    return rop2;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    std::swap(mode, dc->m_state.polyFillMode);
    return mode;
}

int SetStretchBltMode(HDC hdc, int mode)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    std::swap(mode, dc->m_state.stretchMode);
    return mode;
}

int SetMapMode(HDC hdc, int mode)
{
    // No mapping mode is stored. MM_TEXT is the only mode accepted, and any other returns 0.
    return LookupDC(hdc) && mode == MM_TEXT ? MM_TEXT : 0;
}

namespace
{
// The pointer-to-member picks which DcState point to change. With offset set, x and y are added to
// the current value; for example, an origin of (10, 5) offset by (3, -5) gives (13, 0). old, when
// given, receives the value from before the change.
BOOL SetPoint(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old, bool offset)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->m_state.*field;
    if (old) *old = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}
BOOL GetPoint(HDC hdc, POINT DcState::*field, LPPOINT out)
{
    DeviceContext* dc = LookupDC(hdc);
    // The output pointer is required here, unlike in SetPoint where old is optional.
    if (!dc || !out) return FALSE;
    *out = dc->m_state.*field;
    return TRUE;
}
} // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return SetPoint(hdc, &DcState::viewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::viewportOrg, p);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old)
{
    return SetPoint(hdc, &DcState::viewportOrg, dx, dy, old, true);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return SetPoint(hdc, &DcState::windowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::windowOrg, p);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old)
{
    return SetPoint(hdc, &DcState::windowOrg, dx, dy, old, true);
}
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old)
{
    return SetPoint(hdc, &DcState::position, x, y, old, false);
}
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::position, p);
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count)
{
    DeviceContext* dc = LookupDC(hdc);
    // A null array is accepted only when there is nothing to convert.
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = {dc->ToDeviceX(points[i].x) - dc->m_origin.x,
                     dc->ToDeviceY(points[i].y) - dc->m_origin.y};
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    const DcState& s = dc->m_state;
    for (int i = 0; i < count; ++i)
        points[i] = {points[i].x - s.viewportOrg.x + s.windowOrg.x,
                     points[i].y - s.viewportOrg.y + s.windowOrg.y};
    return TRUE;
}

// ---- Regions ------------------------------------------------------------------------------------

namespace
{
// Swapped edges are put in order first, so a negative size is never produced. For example, (10, 5,
// 2, 8) becomes x 2, y 5, width 8, height 3.
cairo_rectangle_int_t ToCairo(int left, int top, int right, int bottom)
{
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return {left, top, right - left, bottom - top};
}

int RegionKind(const cairo_region_t* r)
{
    const int n = cairo_region_num_rectangles(r);
    // The kind is judged from cairo's rectangle count: zero means NULLREGION, one means
    // SIMPLEREGION, and more means COMPLEXREGION.
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

cairo_region_t* RegionOf(HRGN rgn)
{
    auto r = LookupAs<GdiRegion>(rgn);
    return r ? r->m_region.get() : nullptr;
}
} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_shared<GdiRegion>();
    cairo_rectangle_int_t r = ToCairo(left, top, right, bottom);
    region->m_region.reset(cairo_region_create_rectangle(&r));
    return static_cast<HRGN>(RegisterObject(region));
}

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    cairo_region_t* d = RegionOf(dest);
    cairo_region_t* a = RegionOf(src1);
    // RGN_COPY ignores src2 and uses src1 for both operands, so a null src2 is acceptable for that
    // mode.
    cairo_region_t* b = mode == RGN_COPY ? a : RegionOf(src2);
    if (!d || !a || !b) return ERROR;
    // The work is done on a copy of src1, which is then swapped into dest. dest may therefore also
    // be src1 or src2, and an unknown mode leaves dest unchanged.
    CairoRegionPtr result(cairo_region_copy(a));
    switch (mode)
    {
    case RGN_AND:
        cairo_region_intersect(result.get(), b);
        break;
    case RGN_OR:
        cairo_region_union(result.get(), b);
        break;
    case RGN_XOR:
        cairo_region_xor(result.get(), b);
        break;
    case RGN_DIFF:
        cairo_region_subtract(result.get(), b);
        break;
    case RGN_COPY:
        break;
    default:
        return ERROR;
    }
    LookupAs<GdiRegion>(dest)->m_region = std::move(result);
    return RegionKind(RegionOf(dest));
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    auto r = LookupAs<GdiRegion>(rgn);
    if (!r) return FALSE;
    cairo_rectangle_int_t rect = ToCairo(left, top, right, bottom);
    // The old region is released and replaced with a single normalised rectangle.
    r->m_region.reset(cairo_region_create_rectangle(&rect));
    return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    cairo_region_t* r = RegionOf(rgn);
    if (!r) return ERROR;
    // The region is moved in place, and the kind is returned unchanged.
    cairo_region_translate(r, dx, dy);
    return RegionKind(r);
}

int GetRgnBox(HRGN rgn, LPRECT rect)
{
    cairo_region_t* r = RegionOf(rgn);
    if (!r || !rect) return ERROR;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r, &e);
    *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
    return RegionKind(r);
}

BOOL PtInRegion(HRGN rgn, int x, int y)
{
    cairo_region_t* r = RegionOf(rgn);
    return r && cairo_region_contains_point(r, x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect)
{
    cairo_region_t* r = RegionOf(rgn);
    if (!r || !rect) return FALSE;
    cairo_rectangle_int_t c = ToCairo(rect->left, rect->top, rect->right, rect->bottom);
    // Partial overlap counts as inside. Only a rectangle entirely outside the region returns
    // FALSE.
    return cairo_region_contains_rectangle(r, &c) != CAIRO_REGION_OVERLAP_OUT;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    cairo_region_t* ra = RegionOf(a);
    cairo_region_t* rb = RegionOf(b);
    return ra && rb && cairo_region_equal(ra, rb);
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush)
{
    DeviceContext* dc = LookupDC(hdc);
    cairo_region_t* r = RegionOf(rgn);
    auto b = LookupAs<GdiBrush>(brush);
    if (!dc || !r || !b) return FALSE;
    // cairo keeps the region as a list of rectangles. Each one is treated as logical coordinates,
    // mapped with ToDevice, and filled on its own.
    const int n = cairo_region_num_rectangles(r);
    for (int i = 0; i < n; ++i)
    {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r, i, &c);
        dc->FillDeviceRectWithBrush(dc->ToDevice(RECT{c.x, c.y, c.x + c.width, c.y + c.height}), *b);
    }
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN rgn)
{
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return ERROR;
    DcState& s = dc->m_state;
    cairo_region_t* r = RegionOf(rgn);
    if (!r)
    {
        // A null handle with RGN_COPY removes the clip, so the whole surface is drawable, and
        // reports SIMPLEREGION. A non-null handle that is not a region, or any other mode, is an
        // error.
        if (rgn || mode != RGN_COPY) return ERROR;
        s.clip.reset();
        return SIMPLEREGION;
    }
    // The region is relative to the device context's origin; the clip is kept on the surface.
    CairoRegionPtr moved(cairo_region_copy(r));
    // Working on a copy leaves the caller's region unchanged, and shifting by m_origin puts it in
    // surface coordinates. GetClipRgn applies the opposite shift.
    cairo_region_translate(moved.get(), dc->m_origin.x, dc->m_origin.y);
    r = moved.get();
    if (mode == RGN_COPY || !s.clip)
    {
        // When there is no current clip and the mode is AND or OR, the clip simply becomes a copy
        // of the region.
        if (mode == RGN_COPY || mode == RGN_AND || mode == RGN_OR)
        {
            s.clip.reset(cairo_region_copy(r));
            return RegionKind(s.clip.get());
        }
        // XOR and DIFF against "everything": start from the bitmap bounds.
        cairo_rectangle_int_t all{0, 0, dc->Width(), dc->Height()};
        s.clip.reset(cairo_region_create_rectangle(&all));
    }
    switch (mode)
    {
    case RGN_AND:
        cairo_region_intersect(s.clip.get(), r);
        break;
    case RGN_OR:
        cairo_region_union(s.clip.get(), r);
        break;
    case RGN_XOR:
        cairo_region_xor(s.clip.get(), r);
        break;
    case RGN_DIFF:
        cairo_region_subtract(s.clip.get(), r);
        break;
    default:
        return ERROR;
    }
    return RegionKind(s.clip.get());
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return ERROR;
    // The rectangle is given in logical units and is mapped with ToDevice before it is combined
    // with the clip.
    RECT d = dc->ToDevice(RECT{left, top, right, bottom});
    cairo_rectangle_int_t c = ToCairo(d.left, d.top, d.right, d.bottom);
    CairoRegionPtr r(cairo_region_create_rectangle(&c));
    DcState& s = dc->m_state;
    // With no clip yet, the rectangle itself becomes the clip.
    if (!s.clip)
        s.clip = std::move(r);
    else
        cairo_region_intersect(s.clip.get(), r.get());
    return RegionKind(s.clip.get());
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return ERROR;
    RECT d = dc->ToDevice(RECT{left, top, right, bottom});
    cairo_rectangle_int_t c = ToCairo(d.left, d.top, d.right, d.bottom);
    DcState& s = dc->m_state;
    // With no clip, the area starts as the full bitmap. Excluding (0, 0, 10, 10) from a 100 x 100
    // bitmap then leaves an L-shaped COMPLEXREGION.
    if (!s.clip)
    {
        cairo_rectangle_int_t all{0, 0, dc->Width(), dc->Height()};
        s.clip.reset(cairo_region_create_rectangle(&all));
    }
    CairoRegionPtr r(cairo_region_create_rectangle(&c));
    cairo_region_subtract(s.clip.get(), r.get());
    return RegionKind(s.clip.get());
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return ERROR;
    // With no clip there is nothing to move. The whole surface stays drawable, and the call
    // reports SIMPLEREGION.
    if (!dc->m_state.clip) return SIMPLEREGION;
    cairo_region_translate(dc->m_state.clip.get(), dx, dy);
    return RegionKind(dc->m_state.clip.get());
}

int GetClipRgn(HDC hdc, HRGN rgn)
{
    DeviceContext* dc = LookupDC(hdc);
    auto r = LookupAs<GdiRegion>(rgn);
    // Returns -1 for a bad DC or region and 0 when no clip is set, leaving rgn untouched. Returns
    // 1 after copying the clip into rgn.
    if (!dc || !r) return -1;
    if (!dc->m_state.clip) return 0;
    r->m_region.reset(cairo_region_copy(dc->m_state.clip.get()));
    // Moves the clip from surface coordinates back to ones relative to the context's origin,
    // reversing ExtSelectClipRgn.
    cairo_region_translate(r->m_region.get(), -dc->m_origin.x, -dc->m_origin.y);
    return 1;
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !rect) return ERROR;
    CairoRegionPtr visible = dc->VisibleRegion();
    cairo_rectangle_int_t e;
    cairo_region_get_extents(visible.get(), &e);
    const DcState& s = dc->m_state;
    // These offsets convert the surface-space extents into logical coordinates. For example, with
    // windowOrg 0, viewportOrg (10, 0) and m_origin 0, a visible edge at device x 10 is reported
    // as logical x 0.
    const int ox = s.windowOrg.x - s.viewportOrg.x - dc->m_origin.x;
    const int oy = s.windowOrg.y - s.viewportOrg.y - dc->m_origin.y;
    *rect = {e.x + ox, e.y + oy, e.x + e.width + ox, e.y + e.height + oy};
    // An empty visible area reports NULLREGION, and the box comes from cairo's extents for that
    // empty region.
    return RegionKind(visible.get());
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    CairoRegionPtr visible = dc->VisibleRegion();
    // The point is mapped per axis with ToDeviceX and ToDeviceY before the test against the
    // visible region.
    return cairo_region_contains_point(visible.get(), dc->ToDeviceX(x), dc->ToDeviceY(y));
}

BOOL RectVisible(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !rect) return FALSE;
    RECT d = dc->ToDevice(*rect);
    cairo_rectangle_int_t c = ToCairo(d.left, d.top, d.right, d.bottom);
    CairoRegionPtr visible = dc->VisibleRegion();
    // Any overlap with the visible region counts. Only a rectangle entirely outside it returns
    // FALSE.
    return cairo_region_contains_rectangle(visible.get(), &c) != CAIRO_REGION_OVERLAP_OUT;
}

// ---- System colours and arithmetic ---------------------------------------------------------------

DWORD GetSysColor(int index)
{
    // A fixed table (the light theme of the original platform), the same on every machine.
    static const COLORREF table[] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
        RGB(240, 240, 240)};
    // An index outside the table returns 0, which is black.
    if (index < 0 || index >= static_cast<int>(sizeof table / sizeof table[0])) return 0;
    return table[index];
}

int MulDiv(int number, int numerator, int denominator)
{
    // A zero denominator returns -1, which is also the result on overflow.
    if (denominator == 0) return -1;
    long long p = static_cast<long long>(number) * numerator;
    long long q = denominator;
    // Flipping both signs keeps the quotient and makes the divisor positive, so the rounding below
    // needs only one case.
    if (q < 0)
    {
        p = -p;
        q = -q;
    }
    // Rounds half away from zero. For example, MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4, and
    // MulDiv(-7, 1, 2) gives -4.
    long long r = p >= 0 ? (p + q / 2) / q : -((-p + q / 2) / q);
    // The 64-bit product cannot overflow for int inputs. Only the final result is range-checked.
    if (r > INT32_MAX || r < INT32_MIN) return -1;
    return static_cast<int>(r);
}

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom)
{
    if (!r) return FALSE;
    *r = {left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r)
{
    return SetRect(r, 0, 0, 0, 0);
}
BOOL CopyRect(LPRECT d, const RECT* s)
{
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy)
{
    // Negative amounts shrink the rectangle. No check stops the edges from crossing.
    if (!r) return FALSE;
    *r = {r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
    return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r) return FALSE;
    *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
    return TRUE;
}
BOOL IsRectEmpty(const RECT* r)
{
    // A null pointer counts as empty. So does a zero or inverted width or height.
    return !r || r->right <= r->left || r->bottom <= r->top;
}
BOOL PtInRect(const RECT* r, POINT p)
{
    // The left and top edges are inside and the right and bottom edges are outside. In (0, 0, 10,
    // 10), x 10 is not contained.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b)
{
    if (!d || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // A disjoint or touching pair gives an empty intersection. The output is then zeroed and FALSE
    // is returned, so callers never see an inverted rectangle.
    if (IsRectEmpty(&r))
    {
        *d = {0, 0, 0, 0};
        return FALSE;
    }
    *d = r;
    return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b)
{
    if (!d || !a || !b) return FALSE;
    // Empty inputs are ignored. The union of an empty rectangle and (1, 1, 5, 5) is (1, 1, 5, 5),
    // and two empty inputs give a zeroed result and FALSE.
    if (IsRectEmpty(a) && IsRectEmpty(b))
    {
        *d = {0, 0, 0, 0};
        return FALSE;
    }
    if (IsRectEmpty(a)) return CopyRect(d, b);
    if (IsRectEmpty(b)) return CopyRect(d, a);
    *d = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
    return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b)
{
    // A null on either side compares unequal, even when both are null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

/*
 * Builds the objects behind GDI handles and maps handles to them. RegisterObject gets a handle for
 * an object from the shared handle table and keeps a shared pointer to it in a private map.
 * LookupObject checks the handle table first, so a handle the table no longer knows finds nothing
 * even while the map still holds an entry. StockObject creates each stock object once, marks it
 * stock and registers it, then returns that same object on later calls.
 */
#include "platform/gfx/gdi_objects.h"

#include <cstring>
#include <unordered_map>

#include "platform/win32/handle_table.h"

namespace pal
{

GdiBitmap::GdiBitmap(int width, int height, int bitsPerPixel, bool bottomUp)
    : GdiObject(OBJ_BITMAP), m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel),
      m_bottomUp(bottomUp)
{
    // Rows are always width * 4 bytes whatever bitsPerPixel is, as cairo stores RGB24 pixels in 32
    // bits too; width 3 gives 12-byte rows.
    const int stride = width * 4;
    m_bits.assign(static_cast<size_t>(stride) * height, 0);
    // Bottom-up rows start the surface at the last row in memory, with a negative stride stepping
    // back; width 2, height 3 gives stride 8 and a start at byte 16.
    unsigned char* first =
        bottomUp ? m_bits.data() + static_cast<size_t>(stride) * (height - 1) : m_bits.data();
    m_surface.reset(cairo_image_surface_create_for_data(
        first, bitsPerPixel == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height,
        bottomUp ? -stride : stride));
}

namespace
{

std::unordered_map<const void*, std::shared_ptr<GdiObject>>& Table()
{
    static std::unordered_map<const void*, std::shared_ptr<GdiObject>> table;
    return table;
}

std::shared_ptr<GdiObject> MakeStock(int index)
{
    auto brush = [](COLORREF c, UINT style = BS_SOLID)
    {
        auto b = std::make_shared<GdiBrush>();
        b->m_color = c;
        b->m_style = style;
        return b;
    };
    auto pen = [](COLORREF c, UINT style = PS_SOLID)
    {
        auto p = std::make_shared<GdiPen>();
        p->m_color = c;
        p->m_style = style;
        return p;
    };
    auto font = [](const char16_t* face, int height)
    {
        auto f = std::make_shared<GdiFont>();
        f->m_font.lfHeight = height;
        f->m_font.lfWeight = FW_NORMAL;
        f->m_font.lfCharSet = DEFAULT_CHARSET;
        // Copying stops before the last slot, so the zeroed LOGFONTW keeps the name terminated.
        for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
            f->m_font.lfFaceName[i] = face[i];
        return f;
    };
    switch (index)
    {
    case WHITE_BRUSH:
        return brush(0xFFFFFF);
    case LTGRAY_BRUSH:
        return brush(0xC0C0C0);
    case GRAY_BRUSH:
        return brush(0x808080);
    case DKGRAY_BRUSH:
        return brush(0x404040);
    case BLACK_BRUSH:
        return brush(0);
    case NULL_BRUSH:
        return brush(0, BS_NULL);
    case WHITE_PEN:
        return pen(0xFFFFFF);
    case BLACK_PEN:
        return pen(0);
    case NULL_PEN:
        return pen(0, PS_NULL);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return font(u"Courier New", -13);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return font(u"MS Sans Serif", -13);
    case DEFAULT_GUI_FONT:
        return font(u"MS Shell Dlg", -11);
    case DC_BRUSH:
    {
        auto b = brush(0xFFFFFF);
        b->m_dcBrush = true;
        return b;
    }
    case DC_PEN:
    {
        auto p = pen(0);
        p->m_dcPen = true;
        return p;
    }
    case kDefaultBitmapStock:
        return std::make_shared<GdiBitmap>(1, 1, 24);
    default:
        // An unknown index gives null, which StockObject neither caches nor registers, so each
        // call retries it.
        return nullptr;
    }
}

} // namespace

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object)
{
    if (!object) return nullptr;
    HGDIOBJ handle = HandleTable::Instance().Add(HandleKind::GdiObject, object.get());
    // When the handle table refuses the object, it is not stored and the caller gets null.
    if (!handle) return nullptr;
    object->m_handle = handle;
    // The map's shared pointer keeps the object alive until UnregisterObject erases it.
    Table()[handle] = std::move(object);
    return handle;
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle)
{
    if (!HandleTable::Instance().Lookup(handle, HandleKind::GdiObject)) return nullptr;
    auto& table = Table();
    auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second;
}

void UnregisterObject(HGDIOBJ handle)
{
    // Erases only when the handle table knew this handle as a GDI object.
    if (HandleTable::Instance().Remove(handle, HandleKind::GdiObject)) Table().erase(handle);
}

std::shared_ptr<GdiObject> StockObject(int index)
{
    static std::unordered_map<int, std::shared_ptr<GdiObject>> stock;
    auto it = stock.find(index);
    if (it != stock.end()) return it->second;
    auto object = MakeStock(index);
    if (!object) return nullptr;
    object->m_stock = true;
    // The object is cached even if registration fails, since the handle is not checked.
    RegisterObject(object);
    stock[index] = object;
    return object;
}

void SetSourceColor(cairo_t* cr, COLORREF color)
{
    // Each 0 to 255 channel is scaled to 0 to 1; 0x808080 gives about 0.502 each.
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

int CountRegionRects(const cairo_region_t* region)
{
    return cairo_region_num_rectangles(region);
}

} // namespace pal

#pragma once
// The objects behind GDI handles. A handle is the address of its object; the handle table keeps
// the objects alive and tells live handles from stale ones. Device contexts hold their selected
// objects by shared ownership, so a deleted object stays usable where it is still selected.

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/gfx/wingdi.h"

namespace pal
{

struct CairoSurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

struct CairoRegionDeleter
{
    void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionDeleter>;

struct CairoDeleter
{
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

class GdiObject
{
public:
    explicit GdiObject(DWORD type) : m_type(type) {}
    virtual ~GdiObject() = default;
    DWORD Type() const { return m_type; }
    bool m_stock = false;

private:
    DWORD m_type;
};

class GdiPen : public GdiObject
{
public:
    GdiPen() : GdiObject(OBJ_PEN) {}
    UINT m_style = PS_SOLID; // PS_ style with end cap, join and type bits
    int m_width = 1;
    COLORREF m_color = 0;
    std::vector<DWORD> m_userStyle;
    bool m_dcPen = false; // the DC_PEN stock object: colour from SetDCPenColor
    int Kind() const { return static_cast<int>(m_style & PS_STYLE_MASK); }
    bool Geometric() const { return (m_style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

class GdiBrush : public GdiObject
{
public:
    GdiBrush() : GdiObject(OBJ_BRUSH) {}
    UINT m_style = BS_SOLID;
    COLORREF m_color = 0;
    int m_hatch = 0;
    bool m_dcBrush = false;
    CairoSurfacePtr m_pattern; // BS_PATTERN: the copied tile
};

class GdiFont : public GdiObject
{
public:
    GdiFont() : GdiObject(OBJ_FONT) {}
    LOGFONTW m_font{};
};

class GdiBitmap : public GdiObject
{
public:
    // bottomUp: the rows lie bottom row first in memory (a DIB section with a positive height);
    // the surface then runs over them with a negative stride.
    GdiBitmap(int width, int height, int bitsPerPixel, bool bottomUp = false);
    int m_width;
    int m_height;
    int m_bitsPerPixel;          // 24 or 32 (24 is kept as 32-bit rows with an unused byte)
    std::vector<uint8_t> m_bits; // the pixels, width * 4 bytes per row
    bool m_bottomUp;
    CairoSurfacePtr m_surface;
};

class GdiRegion : public GdiObject
{
public:
    GdiRegion() : GdiObject(OBJ_REGION), m_region(cairo_region_create()) {}
    CairoRegionPtr m_region;
};

// Handle table.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle)
{
    return std::dynamic_pointer_cast<T>(LookupObject(handle));
}
void UnregisterObject(HGDIOBJ handle);
std::shared_ptr<GdiObject> StockObject(int index);

// 0x00BBGGRR to cairo's source colour.
void SetSourceColor(cairo_t* cr, COLORREF color);
int CountRegionRects(const cairo_region_t* region);

} // namespace pal

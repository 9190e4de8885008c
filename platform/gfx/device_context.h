#pragma once
// The device context behind an HDC: the selected objects and drawing state, a stack of saved
// states, and the pixel-exact primitives the GDI functions are built from. Everything is drawn
// with cairo on the selected bitmap's image surface, without anti-aliasing.

#include <vector>

#include "platform/gfx/gdi_objects.h"

namespace pal
{

// A colour 0x00BBGGRR as a pixel of the surfaces, 0x00RRGGBB.
inline uint32_t ToPixel(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct DcState
{
    std::shared_ptr<GdiPen> pen;
    std::shared_ptr<GdiBrush> brush;
    std::shared_ptr<GdiFont> font;
    std::shared_ptr<GdiBitmap> bitmap;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT position{0, 0};
    CairoRegionPtr clip; // device coordinates; null when there is none

    DcState() = default;
    DcState(const DcState& o);
    DcState& operator=(const DcState& o);
};

class DeviceContext
{
public:
    DeviceContext();

    DcState m_state;
    std::vector<DcState> m_saved;
    // A device context onto a window: where the window's (0, 0) lies on the surface and the part
    // of the surface the window may draw on (surface coordinates; null: all of it). Clip regions
    // given to the GDI functions are relative to the origin, as on the original.
    POINT m_origin{0, 0};
    CairoRegionPtr m_metaClip;
    int m_logPixels = 96;   // a printer's DC reports the printer's resolution
    bool m_printer = false; // a printer's page: its size is the page's, not the screen's

    int ToDeviceX(int x) const { return x - m_state.windowOrg.x + m_state.viewportOrg.x + m_origin.x; }
    int ToDeviceY(int y) const { return y - m_state.windowOrg.y + m_state.viewportOrg.y + m_origin.y; }
    POINT ToDevice(POINT p) const { return {ToDeviceX(p.x), ToDeviceY(p.y)}; }
    RECT ToDevice(const RECT& r) const
    {
        return {ToDeviceX(r.left), ToDeviceY(r.top), ToDeviceX(r.right), ToDeviceY(r.bottom)};
    }

    cairo_surface_t* Surface() const;
    int Width() const { return m_state.bitmap->m_width; }
    int Height() const { return m_state.bitmap->m_height; }
    // A cairo context on the surface, clipped to the clip region (and, when given, to a device
    // rectangle), without anti-aliasing.
    CairoPtr BeginDraw(const RECT* deviceClip = nullptr) const;
    // The visible part: bitmap bounds and clip region, device coordinates.
    CairoRegionPtr VisibleRegion() const;

    COLORREF PenColor() const;
    COLORREF BrushColor() const;
    bool HasPen() const { return m_state.pen->Kind() != PS_NULL; }
    bool HasBrush() const { return m_state.brush->m_style != BS_NULL; }
    // Sets the brush (solid or hatch pattern) as the source.
    void SetBrushSource(cairo_t* cr, const GdiBrush& brush) const;

    void FillDeviceRect(const RECT& r, COLORREF color) const;
    void FillDeviceRectWithBrush(const RECT& r, const GdiBrush& brush) const;
    // Pixels of the pen with the ROP2 mode (device coordinates, each a run along x).
    void PlotRuns(const std::vector<RECT>& runs, COLORREF color) const;
    // A line with the current pen from a to b (device coordinates), leaving out b; the dash phase
    // runs on in *phase.
    void PenLine(POINT a, POINT b, int* phase) const;
    // Polygon fill with the brush; the outline is drawn by the caller.
    void FillPolygon(const std::vector<std::vector<POINT>>& polygons) const;
    void StrokePath(cairo_t* cr) const; // wide pens

    // Bits of one device pixel (0x00RRGGBB as stored), or false outside.
    bool ReadPixel(int x, int y, uint32_t* pixel) const;
};

DeviceContext* LookupDC(HDC hdc);

// Appends the parts of r (device coordinates) that lie in the visible region.
void AppendVisibleParts(const cairo_region_t* visible, const RECT& r, std::vector<RECT>* out);

} // namespace pal

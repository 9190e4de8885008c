/*
 * Implements a device context on cairo. DcState holds the selected pen, brush, font and bitmap,
 * the colours, modes and clip. The selected bitmap's image surface is the drawing target, and
 * BeginDraw opens cairo contexts on it clipped by the state clip and the meta clip. Thin pens are
 * rasterised here in closed-form Bresenham steps with dash phases, grouped into rectangular runs,
 * and passed to PlotRuns. PlotRuns trims them to the visible region and either fills them through
 * cairo or applies the ROP2 to raw pixels. Wide pens and polygons go through cairo paths with
 * antialiasing off.
 */
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pal
{

// Copying goes through assignment, so the clip is deep-copied in one place while the GDI objects
// stay shared pointers.
DcState::DcState(const DcState& o)
{
    *this = o;
}

DcState& DcState::operator=(const DcState& o)
{
    if (this == &o) return *this;
    pen = o.pen;
    brush = o.brush;
    font = o.font;
    bitmap = o.bitmap;
    textColor = o.textColor;
    bkColor = o.bkColor;
    dcBrushColor = o.dcBrushColor;
    dcPenColor = o.dcPenColor;
    bkMode = o.bkMode;
    rop2 = o.rop2;
    polyFillMode = o.polyFillMode;
    stretchMode = o.stretchMode;
    textAlign = o.textAlign;
    viewportOrg = o.viewportOrg;
    windowOrg = o.windowOrg;
    position = o.position;
    // The clip region is duplicated, not shared, so changing one state's clip cannot alter a saved
    // copy. A null clip stays null and means no clip.
    clip.reset(o.clip ? cairo_region_copy(o.clip.get()) : nullptr);
    return *this;
}

DeviceContext::DeviceContext()
{
    // A new context starts with the stock black pen, white brush, system font and default bitmap.
    // Each cast requires the stock object to be of that type.
    m_state.pen = std::static_pointer_cast<GdiPen>(StockObject(BLACK_PEN));
    m_state.brush = std::static_pointer_cast<GdiBrush>(StockObject(WHITE_BRUSH));
    m_state.font = std::static_pointer_cast<GdiFont>(StockObject(SYSTEM_FONT));
    m_state.bitmap = std::static_pointer_cast<GdiBitmap>(StockObject(kDefaultBitmapStock));
}

cairo_surface_t* DeviceContext::Surface() const
{
    // Drawing targets the selected bitmap's surface, so selecting another bitmap redirects every
    // later call.
    return m_state.bitmap->m_surface.get();
}

CairoRegionPtr DeviceContext::VisibleRegion() const
{
    // The surface bounds intersected with both clips. It trims pen runs and ROP pixels, which are
    // written without cairo's clip.
    cairo_rectangle_int_t bounds{0, 0, Width(), Height()};
    CairoRegionPtr region(cairo_region_create_rectangle(&bounds));
    if (m_state.clip) cairo_region_intersect(region.get(), m_state.clip.get());
    if (m_metaClip) cairo_region_intersect(region.get(), m_metaClip.get());
    return region;
}

CairoPtr DeviceContext::BeginDraw(const RECT* deviceClip) const
{
    CairoPtr cr(cairo_create(Surface()));
    // Without antialiasing, integer rectangles cover whole pixels and no edge is blended.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    // Each non-null clip is clipped in turn, so the result is their intersection, and deviceClip
    // narrows it further.
    for (const cairo_region_t* clip : {m_state.clip.get(), m_metaClip.get()})
    {
        if (!clip) continue;
        const int n = cairo_region_num_rectangles(clip);
        for (int i = 0; i < n; ++i)
        {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(clip, i, &r);
            cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr.get());
    }
    if (deviceClip)
    {
        cairo_rectangle(cr.get(), deviceClip->left, deviceClip->top, deviceClip->right - deviceClip->left,
                        deviceClip->bottom - deviceClip->top);
        cairo_clip(cr.get());
    }
    return cr;
}

COLORREF DeviceContext::PenColor() const
{
    // A DC pen takes the colour stored in the state rather than its own m_color. BrushColor and
    // SetBrushSource do the same for DC brushes.
    return m_state.pen->m_dcPen ? m_state.dcPenColor : m_state.pen->m_color;
}

COLORREF DeviceContext::BrushColor() const
{
    return m_state.brush->m_dcBrush ? m_state.dcBrushColor : m_state.brush->m_color;
}

void DeviceContext::SetBrushSource(cairo_t* cr, const GdiBrush& brush) const
{
    const COLORREF color = brush.m_dcBrush ? m_state.dcBrushColor : brush.m_color;
    // Pattern brushes repeat their bitmap from the device origin with nearest sampling, so pixels
    // are never smoothed.
    if (brush.m_style == BS_PATTERN && brush.m_pattern)
    {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(brush.m_pattern.get());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        return;
    }
    if (brush.m_style != BS_HATCHED)
    {
        SetSourceColor(cr, color);
        return;
    }
    // An 8x8 hatch tile aligned to the device origin; the gaps take the background colour
    // in opaque mode and stay untouched in transparent mode.
    CairoSurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    {
        CairoPtr t(cairo_create(tile.get()));
        cairo_set_antialias(t.get(), CAIRO_ANTIALIAS_NONE);
        if (m_state.bkMode == OPAQUE)
        {
            SetSourceColor(t.get(), m_state.bkColor);
            cairo_paint(t.get());
        }
        SetSourceColor(t.get(), color);
        // Each hatch puts one pixel per row or column of the tile. Horizontal uses row 7, vertical
        // uses column 7, and the diagonals use (i, i) or (7 - i, i). HS_CROSS therefore marks 15
        // pixels.
        for (int i = 0; i < 8; ++i)
        {
            const int h = brush.m_hatch;
            if (h == HS_HORIZONTAL || h == HS_CROSS) cairo_rectangle(t.get(), i, 7, 1, 1);
            if (h == HS_VERTICAL || h == HS_CROSS) cairo_rectangle(t.get(), 7, i, 1, 1);
            if (h == HS_FDIAGONAL || h == HS_DIAGCROSS) cairo_rectangle(t.get(), i, i, 1, 1);
            if (h == HS_BDIAGONAL || h == HS_DIAGCROSS) cairo_rectangle(t.get(), 7 - i, i, 1, 1);
        }
        cairo_fill(t.get());
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void DeviceContext::FillDeviceRect(const RECT& r, COLORREF color) const
{
    // Empty or inverted rectangles draw nothing.
    if (r.right <= r.left || r.bottom <= r.top) return;
    CairoPtr cr = BeginDraw();
    SetSourceColor(cr.get(), color);
    cairo_rectangle(cr.get(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr.get());
}

void DeviceContext::FillDeviceRectWithBrush(const RECT& r, const GdiBrush& brush) const
{
    // A null brush draws nothing, just like an empty rectangle.
    if (r.right <= r.left || r.bottom <= r.top || brush.m_style == BS_NULL) return;
    CairoPtr cr = BeginDraw();
    SetBrushSource(cr.get(), brush);
    cairo_rectangle(cr.get(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr.get());
}

namespace
{

// The ROP2 code less one is a truth table over (pen bit, destination bit).
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst)
{
    // R2_COPYPEN (13) less one is 12, whose bits 8 and 4 give pen & dst | pen & ~dst = pen.
    // R2_XORPEN (7) gives 6, which is pen XOR dst. The alpha byte is cleared here, and the caller
    // sets it.
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t out = 0;
    if (table & 8) out |= pen & dst;
    if (table & 4) out |= pen & ~dst;
    if (table & 2) out |= ~pen & dst;
    if (table & 1) out |= ~pen & ~dst;
    return out & 0x00FFFFFF;
}

const std::vector<DWORD>& DashPattern(const GdiPen& pen)
{
    static const std::vector<DWORD> none;
    // Rows are indexed by pen kind, from PS_SOLID (0, no dashes) to PS_DASHDOTDOT (4). Cosmetic
    // lengths are pixels, while geometric ones are multiples of the pen width, which StrokePath
    // applies.
    static const std::vector<DWORD> cosmetic[5] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    static const std::vector<DWORD> geometric[5] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const std::vector<DWORD> alternate = {1, 1};
    const int kind = pen.Kind();
    if (kind == PS_USERSTYLE) return pen.m_userStyle;
    if (kind == PS_ALTERNATE) return alternate;
    if (kind >= PS_DASH && kind <= PS_DASHDOTDOT) return pen.Geometric() ? geometric[kind] : cosmetic[kind];
    return none;
}

} // namespace

// The rectangle is first cut to the region's extents. If that part lies wholly inside the region
// it goes out as one rectangle; otherwise it is split into the region's own rectangles.
void AppendVisibleParts(const cairo_region_t* visible, const RECT& r, std::vector<RECT>* out)
{
    cairo_rectangle_int_t e;
    cairo_region_get_extents(visible, &e);
    const int left = std::max(r.left, e.x), top = std::max(r.top, e.y);
    const int right = std::min(r.right, e.x + e.width), bottom = std::min(r.bottom, e.y + e.height);
    if (left >= right || top >= bottom) return;
    cairo_rectangle_int_t part{left, top, right - left, bottom - top};
    if (cairo_region_contains_rectangle(visible, &part) == CAIRO_REGION_OVERLAP_IN)
    {
        out->push_back(RECT{left, top, right, bottom});
        return;
    }
    CairoRegionPtr pieces(cairo_region_create_rectangle(&part));
    cairo_region_intersect(pieces.get(), visible);
    const int n = cairo_region_num_rectangles(pieces.get());
    for (int i = 0; i < n; ++i)
    {
        cairo_region_get_rectangle(pieces.get(), i, &part);
        out->push_back(RECT{part.x, part.y, part.x + part.width, part.y + part.height});
    }
}

void DeviceContext::PlotRuns(const std::vector<RECT>& runs, COLORREF color) const
{
    // R2_NOP leaves the destination as it is, so nothing is read or written.
    if (runs.empty() || m_state.rop2 == R2_NOP) return;
    CairoRegionPtr visible = VisibleRegion();
    std::vector<RECT> parts;
    for (const RECT& r : runs)
        AppendVisibleParts(visible.get(), r, &parts);
    if (parts.empty()) return;
    // These three codes ignore the destination, so cairo can fill them. Every other code has to
    // read each destination pixel.
    if (m_state.rop2 == R2_COPYPEN || m_state.rop2 == R2_BLACK || m_state.rop2 == R2_WHITE)
    {
        CairoPtr cr = BeginDraw();
        SetSourceColor(cr.get(), m_state.rop2 == R2_BLACK ? 0 : m_state.rop2 == R2_WHITE ? 0xFFFFFF : color);
        for (const RECT& r : parts)
            cairo_rectangle(cr.get(), r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr.get());
        return;
    }
    cairo_surface_t* s = Surface();
    // The surface must be a 32-bit image surface. Flushing before the raw access and marking it
    // dirty after keeps cairo's view of the pixels in step.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint32_t pen = ToPixel(color);
    for (const RECT& r : parts)
        for (int y = r.top; y < r.bottom; ++y)
        {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = r.left; x < r.right; ++x)
                row[x] = 0xFF000000u | ApplyRop2(m_state.rop2, pen, row[x]);
        }
    cairo_surface_mark_dirty(s);
}

namespace
{

// Bresenham's line, as drawn step by step from a with the error term starting at half the major
// distance, in closed form: step i moves i along the major axis and Minor(i) along the other, so
// that a long line can be cut to the visible part before any pixel is made.
struct LineSteps
{
    int64_t major = 0, minor = 0;

    int64_t Minor(int64_t i) const
    {
        // Minor(i) is ceil((i * minor - major / 2) / major), clamped at 0, and the 128-bit product
        // cannot overflow. With major 10 and minor 3, step 1 gives 0 and step 2 gives ceil(1 / 10)
        // = 1.
        const __int128 c = static_cast<__int128>(i) * minor - major / 2;
        return c <= 0 ? 0 : static_cast<int64_t>((c + major - 1) / major);
    }
    // The first step in [lo, hi) whose minor count reaches k (hi if none).
    int64_t FirstReaching(int64_t k, int64_t lo, int64_t hi) const
    {
        // Minor never decreases as i grows, so a binary search finds the first step at the
        // threshold.
        while (lo < hi)
        {
            const int64_t mid = lo + (hi - lo) / 2;
            if (Minor(mid) >= k)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
};

// The counts n >= 0 for which start + sign * n lies in [lo, hi).
void CountsInside(int64_t start, int sign, int64_t lo, int64_t hi, int64_t* first, int64_t* last)
{
    // For example, start 5, sign -1 and the window [0, 10) give counts [-4, 6), which are
    // positions 9 down to 0. The caller drops negative counts.
    if (sign > 0)
    {
        *first = lo - start;
        *last = hi - start;
    }
    else
    {
        *first = start - hi + 1;
        *last = start - lo + 1;
    }
}

} // namespace

void DeviceContext::PenLine(POINT a, POINT b, int* phase) const
{
    const GdiPen& pen = *m_state.pen;
    if (pen.Kind() == PS_NULL) return;
    const COLORREF color = PenColor();
    // Wide pens are stroked by cairo through pixel centres with the pen's caps, joins and dashes.
    // The dash phase is left unchanged on this path.
    if (pen.m_width > 1)
    {
        CairoPtr cr = BeginDraw();
        cairo_move_to(cr.get(), a.x + 0.5, a.y + 0.5);
        cairo_line_to(cr.get(), b.x + 0.5, b.y + 0.5);
        SetSourceColor(cr.get(), color);
        StrokePath(cr.get());
        return;
    }
    // The end point is left out.
    const int64_t dx = std::abs(int64_t{b.x} - a.x), dy = std::abs(int64_t{b.y} - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const int64_t steps = std::max(dx, dy);
    const std::vector<DWORD>& dashes = DashPattern(pen);
    int64_t period = 0;
    for (DWORD d : dashes)
        period += d;
    // The phase advances by the full line length, even when clipping skips pixels, so the next
    // polyline segment continues the pattern. For example, period 24, phase 20 and 10 steps give
    // 6.
    const int64_t startPhase = *phase;
    *phase = period > 0 ? static_cast<int>((startPhase + steps) % period) : 0;
    // A zero-length line draws nothing, but it still reports its phase.
    if (steps == 0) return;

    // A tie (dx == dy) is treated as y-major.
    const bool xMajor = dx > dy;
    const LineSteps line{xMajor ? dx : dy, xMajor ? dy : dx};
    const int64_t majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
    const int majorSign = xMajor ? sx : sy, minorSign = xMajor ? sy : sx;
    cairo_rectangle_int_t box;
    // Only the bounding box is used here. PlotRuns trims the runs to the exact region later.
    cairo_region_get_extents(VisibleRegion().get(), &box);
    const int64_t majorLo = xMajor ? box.x : box.y, majorHi = majorLo + (xMajor ? box.width : box.height);
    const int64_t minorLo = xMajor ? box.y : box.x, minorHi = minorLo + (xMajor ? box.height : box.width);
    int64_t first, last, kFirst, kLast;
    CountsInside(majorStart, majorSign, majorLo, majorHi, &first, &last);
    first = std::max<int64_t>(first, 0);
    // Capping at steps leaves out the end point.
    last = std::min(last, steps);
    if (first >= last) return;
    CountsInside(minorStart, minorSign, minorLo, minorHi, &kFirst, &kLast);
    if (kFirst >= kLast) return;
    // The major range is narrowed to steps whose minor coordinate lies inside the box. This works
    // because Minor is monotonic.
    first = line.FirstReaching(kFirst, first, last);
    last = line.FirstReaching(kLast, first, last);

    // Neighbouring pixels of one row (x-major) or column (y-major) with the same dash state
    // make one run.
    std::vector<RECT> on, off;
    RECT run{};
    bool runDraw = true, open = false;
    auto close = [&]
    {
        if (open) (runDraw ? on : off).push_back(run);
        open = false;
    };
    for (int64_t i = first; i < last; ++i)
    {
        bool draw = true;
        if (period > 0)
        {
            // The dash list is walked from phase + i modulo the period, where even entries draw
            // and odd ones are gaps. With {18, 6}, position 20 falls in entry 1, a gap.
            int64_t pos = (startPhase + i) % period;
            size_t k = 0;
            while (pos >= static_cast<int64_t>(dashes[k]))
                pos -= dashes[k++];
            draw = (k % 2) == 0;
        }
        const int major = static_cast<int>(majorStart + majorSign * i);
        const int minor = static_cast<int>(minorStart + minorSign * line.Minor(i));
        const int x = xMajor ? major : minor, y = xMajor ? minor : major;
        // A pixel joins the open run only if it is next to it along the run's row (x-major) or
        // column (y-major) and has the same dash state. A minor step always starts a new run.
        const bool extends = open && draw == runDraw &&
                             (xMajor ? y == run.top && (x == run.left - 1 || x == run.right)
                                     : x == run.left && (y == run.top - 1 || y == run.bottom));
        if (extends)
        {
            run.left = std::min(run.left, x);
            run.right = std::max(run.right, x + 1);
            run.top = std::min(run.top, y);
            run.bottom = std::max(run.bottom, y + 1);
            continue;
        }
        close();
        run = RECT{x, y, x + 1, y + 1};
        runDraw = draw;
        open = true;
    }
    close();
    PlotRuns(on, color);
    // Styled cosmetic pens fill their gaps with the background colour in opaque mode.
    if (m_state.bkMode == OPAQUE && !pen.Geometric()) PlotRuns(off, m_state.bkColor);
}

void DeviceContext::StrokePath(cairo_t* cr) const
{
    const GdiPen& pen = *m_state.pen;
    // The width is at least 1. Caps and joins fall back to round unless flat, square, bevel or
    // miter is set. Dash lengths are multiplied by the width.
    cairo_set_line_width(cr, std::max(1, pen.m_width));
    const UINT cap = pen.m_style & PS_ENDCAP_MASK;
    cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                           : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_ROUND);
    const UINT join = pen.m_style & PS_JOIN_MASK;
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    const std::vector<DWORD>& dashes = DashPattern(pen);
    std::vector<double> d;
    for (DWORD v : dashes)
        d.push_back(static_cast<double>(v) * std::max(1, pen.m_width));
    // The dash offset is 0, so every wide line starts at the beginning of its pattern.
    cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0);
    cairo_stroke(cr);
}

void DeviceContext::FillPolygon(const std::vector<std::vector<POINT>>& polygons) const
{
    // Without a brush nothing is filled.
    if (!HasBrush()) return;
    CairoPtr cr = BeginDraw();
    for (const auto& poly : polygons)
    {
        if (poly.empty()) continue;
        cairo_move_to(cr.get(), poly[0].x, poly[0].y);
        for (size_t i = 1; i < poly.size(); ++i)
            cairo_line_to(cr.get(), poly[i].x, poly[i].y);
        cairo_close_path(cr.get());
    }
    // All polygons share one path, so overlapping polygons combine under the selected fill rule.
    cairo_set_fill_rule(cr.get(),
                        m_state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetBrushSource(cr.get(), *m_state.brush);
    cairo_fill(cr.get());
}

bool DeviceContext::ReadPixel(int x, int y, uint32_t* pixel) const
{
    // Coordinates outside the surface return false and leave *pixel as it was.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    cairo_surface_t* s = Surface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    *pixel = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    return true;
}

} // namespace pal

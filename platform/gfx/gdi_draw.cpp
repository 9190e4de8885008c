// GDI and USER drawing: lines, shapes, pixels, blits, gradients, edges and frame controls.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gfx/check_mark.h"
#include "platform/gfx/device_context.h"

using namespace pal;

namespace
{

// Converts a 32-bit pixel (alpha in the top byte) to a COLORREF. For partial alpha, each
// premultiplied channel is divided back by alpha and capped at 255. For example, a=128 and r=64
// gives 64*255/128 = 127. Alpha 0 and 255 skip the division, which also keeps a zero alpha from
// ever being a divisor.
COLORREF FromPixel(uint32_t p)
{
    unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (a != 0 && a != 255)
    {
        r = std::min(255u, r * 255 / a);
        g = std::min(255u, g * 255 / a);
        b = std::min(255u, b * 255 / a);
    }
    return RGB(r, g, b);
}

// Swaps edges so that left <= right and top <= bottom. Negative extents or a flipping transform
// can produce an inverted rectangle, and the size tests and fills that follow assume positive
// widths.
RECT Normalized(RECT r)
{
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    return r;
}

// Strokes a connected run of device points in the pen colour. Pens wider than one pixel build one
// cairo path and stroke it, so the joins belong to a single path. One-pixel pens call PenLine for
// each segment and thread a single phase counter through them, so it carries from one segment into
// the next instead of restarting. Without a pen, or with fewer than two points, nothing is drawn.
void DrawOutline(DeviceContext* dc, const std::vector<POINT>& devicePoints, bool close)
{
    if (!dc->HasPen() || devicePoints.size() < 2) return;
    if (dc->m_state.pen->m_width > 1)
    {
        CairoPtr cr = dc->BeginDraw();
        // The +0.5 puts the path on pixel centres, so a stroke covers whole pixels instead of
        // straddling two.
        cairo_move_to(cr.get(), devicePoints[0].x + 0.5, devicePoints[0].y + 0.5);
        for (size_t i = 1; i < devicePoints.size(); ++i)
            cairo_line_to(cr.get(), devicePoints[i].x + 0.5, devicePoints[i].y + 0.5);
        if (close) cairo_close_path(cr.get());
        SetSourceColor(cr.get(), dc->PenColor());
        dc->StrokePath(cr.get());
        return;
    }
    int phase = 0;
    for (size_t i = 1; i < devicePoints.size(); ++i)
        dc->PenLine(devicePoints[i - 1], devicePoints[i], &phase);
    // With close set, one more segment runs from the last point back to the first, still using the
    // same phase.
    if (close) dc->PenLine(devicePoints.back(), devicePoints.front(), &phase);
}

// Runs the raster operation on each pixel of a device rectangle; src (may be null) is a surface
// of the rectangle's size.
void RasterOp(DeviceContext* dc, const RECT& r, cairo_surface_t* src, DWORD rop)
{
    // Works directly on the destination's pixel memory. The flush makes pending cairo drawing land
    // in the buffer before it is read, and the mark_dirty at the end tells cairo the buffer was
    // changed behind its back.
    cairo_surface_t* s = dc->Surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* sdata = src ? cairo_image_surface_get_data(src) : nullptr;
    const int sstride = src ? cairo_image_surface_get_stride(src) : 0;
    if (src) cairo_surface_flush(src);
    CairoRegionPtr visible = dc->VisibleRegion();
    std::vector<RECT> parts;
    // Only the parts of r that lie inside the visible region are walked. Pixels outside it stay
    // untouched even though r covers them.
    AppendVisibleParts(visible.get(), r, &parts);
    // The brush colour as a pixel. Only PATINVERT reads it.
    const uint32_t pat = ToPixel(dc->BrushColor());
    for (const RECT& part : parts)
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
            {
                auto* d = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride) + x;
                // src has r's size, so the source pixel is indexed relative to r's top-left
                // corner. Without a source, S is zero.
                const uint32_t sp = sdata ? reinterpret_cast<const uint32_t*>(
                                                sdata + static_cast<size_t>(y - r.top) * sstride)[x - r.left]
                                          : 0;
                // The alpha byte is stripped before combining and forced to 0xFF on output, so
                // every result is opaque. For example, SRCINVERT with S=0x00FF00 and D=0x0000FF
                // gives 0x00FFFF.
                const uint32_t D = *d & 0xFFFFFF, S = sp & 0xFFFFFF;
                uint32_t out;
                switch (rop)
                {
                case SRCPAINT:
                    out = S | D;
                    break;
                case SRCAND:
                    out = S & D;
                    break;
                case SRCINVERT:
                    out = S ^ D;
                    break;
                case SRCERASE:
                    out = S & ~D;
                    break;
                case NOTSRCCOPY:
                    out = ~S;
                    break;
                case NOTSRCERASE:
                    out = ~(S | D);
                    break;
                case MERGEPAINT:
                    out = ~S | D;
                    break;
                case PATINVERT:
                    out = pat ^ D;
                    break;
                case DSTINVERT:
                    out = ~D;
                    break;
                // Any other code copies the source unchanged.
                default:
                    out = S;
                    break;
                }
                *d = 0xFF000000u | (out & 0xFFFFFF);
            }
    cairo_surface_mark_dirty(s);
}

// A copy of a source rectangle (device coordinates of src), scaled to width x height.
CairoSurfacePtr CopySource(DeviceContext* src, int sx, int sy, int sw, int sh, int width, int height,
                           bool smooth)
{
    // The pattern matrix maps output pixel (x, y) to source pixel (sx + x*sw/width, sy +
    // y*sh/height). For example, sw=200 and width=100 samples every second source column. The
    // SOURCE operator replaces pixels instead of blending them, so the copy keeps the source's
    // alpha.
    CairoSurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    CairoPtr cr(cairo_create(out.get()));
    cairo_pattern_t* p = cairo_pattern_create_for_surface(src->Surface());
    cairo_matrix_t m;
    cairo_matrix_init(&m, static_cast<double>(sw) / width, 0, 0, static_cast<double>(sh) / height, sx, sy);
    cairo_pattern_set_matrix(p, &m);
    // Nearest-neighbour filtering keeps hard pixel edges. GOOD filtering averages neighbouring
    // pixels when scaling.
    cairo_pattern_set_filter(p, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr.get(), p);
    cairo_paint(cr.get());
    cairo_pattern_destroy(p);
    return out;
}

// Resolves both handles. A null src is allowed and leaves *s null, but a non-null src that fails
// to resolve fails the whole call.
bool BlitArgs(HDC dest, HDC src, DeviceContext** d, DeviceContext** s)
{
    *d = LookupDC(dest);
    *s = src ? LookupDC(src) : nullptr;
    return *d && (!src || *s);
}

} // namespace

// Draws from the current position to (x, y) in logical coordinates, then makes (x, y) the new
// current position. A one-pixel pen starts a fresh phase for this single segment.
BOOL LineTo(HDC hdc, int x, int y)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    const POINT from = dc->ToDevice(dc->m_state.position);
    const POINT to = dc->ToDevice(POINT{x, y});
    if (dc->m_state.pen->m_width > 1)
        DrawOutline(dc, {from, to}, false);
    else
    {
        int phase = 0;
        dc->PenLine(from, to, &phase);
    }
    dc->m_state.position = {x, y};
    return TRUE;
}

// Strokes an open path through the converted points. The current position is neither read nor
// changed.
BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !points || count < 2) return FALSE;
    std::vector<POINT> d;
    for (int i = 0; i < count; ++i)
        d.push_back(dc->ToDevice(points[i]));
    DrawOutline(dc, d, false);
    return TRUE;
}

// The current position is prepended, so count 1 draws a single segment from it. Afterwards the
// current position becomes the last point, kept in logical coordinates.
BOOL PolylineTo(HDC hdc, const POINT* points, int count)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !points || count < 1) return FALSE;
    std::vector<POINT> d{dc->ToDevice(dc->m_state.position)};
    for (int i = 0; i < count; ++i)
        d.push_back(dc->ToDevice(points[i]));
    DrawOutline(dc, d, false);
    dc->m_state.position = points[count - 1];
    return TRUE;
}

// points is one flat array, consumed in order according to counts. For example, counts {3, 4} uses
// points 0–2 and then 3–6. Every polygon is converted before anything is drawn, so a count below
// two fails with nothing drawn. All polygons are filled together in one FillPolygon call, and then
// each one is outlined closed.
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !points || !counts || polygons < 1) return FALSE;
    std::vector<std::vector<POINT>> polys;
    const POINT* p = points;
    for (int k = 0; k < polygons; ++k)
    {
        if (counts[k] < 2) return FALSE;
        std::vector<POINT> d;
        for (int i = 0; i < counts[k]; ++i)
            d.push_back(dc->ToDevice(*p++));
        polys.push_back(std::move(d));
    }
    dc->FillPolygon(polys);
    for (const auto& d : polys)
        DrawOutline(dc, d, true);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    // A single polygon is a PolyPolygon whose count array is just count.
    return PolyPolygon(hdc, points, &count, 1);
}

namespace
{
// A frame w pixels wide just inside r, in the pen's colour.
void PlotFrame(DeviceContext* dc, const RECT& r, int w)
{
    // Top and bottom bands span the full width, while the side bands fit between them, so each
    // pixel is plotted once. For example, r={0,0,10,10} with w=2 gives rows 0–1 and 8–9, plus
    // columns 0–1 and 8–9 over rows 2–7.
    std::vector<RECT> runs{{r.left, r.top, r.right, r.top + w},
                           {r.left, r.bottom - w, r.right, r.bottom},
                           {r.left, r.top + w, r.left + w, r.bottom - w},
                           {r.right - w, r.top + w, r.right, r.bottom - w}};
    dc->PlotRuns(runs, dc->PenColor());
}
} // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
    // A rectangle that is empty after conversion draws nothing but still reports success.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    if (!dc->HasPen())
    {
        // With no pen, the brush fills r one column and one row short on the right and bottom.
        dc->FillDeviceRectWithBrush(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, *dc->m_state.brush);
        return TRUE;
    }
    // A pen width of zero draws as one pixel.
    const int w = std::max(1, dc->m_state.pen->m_width);
    if (dc->m_state.pen->Kind() == PS_INSIDEFRAME)
    {
        // A frame of the pen's width inside the rectangle.
        dc->FillDeviceRectWithBrush(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w},
                                    *dc->m_state.brush);
        PlotFrame(dc, r, w);
        return TRUE;
    }
    if (w > 1)
    {
        // Other wide pens are centred on the outline through the edge pixels (left and top, right
        // - 1 and bottom - 1), an even width reaching one pixel further out than in.
        const int out = w / 2;
        // For example, w=3 with r={10,10,20,20} gives out=1 and frame={9,9,21,21}. The left band
        // then covers columns 9–11, centred on edge pixel 10, and the right band covers columns
        // 18–20, centred on edge pixel 19.
        const RECT frame{r.left - out, r.top - out, r.right - 1 - out + w, r.bottom - 1 - out + w};
        dc->FillDeviceRectWithBrush(RECT{frame.left + w, frame.top + w, frame.right - w, frame.bottom - w},
                                    *dc->m_state.brush);
        PlotFrame(dc, frame, w);
        return TRUE;
    }
    // With a one-pixel pen, the brush fills r inset by one pixel on every side, and the outline
    // runs through the edge pixels around it.
    dc->FillDeviceRectWithBrush(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, *dc->m_state.brush);
    // The outline closes on itself, so every corner pixel is drawn.
    DrawOutline(dc,
                {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                true);
    return TRUE;
}

namespace
{
// Draws a unit circle under a translate-and-scale. The save/restore undoes the scale, so a later
// stroke is not stretched along with the path. new_sub_path stops cairo from joining the arc to an
// earlier current point. A zero or negative radius adds nothing.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry)
{
    // The radii are capped at half the width and height so opposite corners cannot overlap. When
    // either radius ends up zero or negative, the shape falls back to a plain rectangle.
    rx = std::min(rx, (r - l) / 2);
    ry = std::min(ry, (b - t) / 2);
    if (rx <= 0 || ry <= 0)
    {
        cairo_rectangle(cr, l, t, r - l, b - t);
        return;
    }
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    auto corner = [&](double cx, double cy, double a0)
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + pi / 2);
        cairo_restore(cr);
    };
    // The corners run clockwise in cairo's y-down space, starting at the top-right. Each arc is a
    // quarter turn starting at a0. cairo draws the straight sides as lines from one arc's end to
    // the next arc's start, and close_path adds the last side.
    corner(r - rx, t + ry, -pi / 2);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, pi / 2);
    corner(l + rx, t + ry, pi);
    cairo_close_path(cr);
}

// The fill uses r's boundary. The stroke uses the same shape inset by h, and each pass takes its
// own context from BeginDraw. An ordinary pen is inset by 0.5, which lands on the centres of the
// edge pixels (r.right - 0.5 is the centre of column right-1). PS_INSIDEFRAME is inset by half the
// pen width, so a width-4 pen insets by 2 and its outer edge touches r.
template <class PathFn>
void FillAndStroke(DeviceContext* dc, const RECT& r, PathFn path)
{
    if (dc->HasBrush())
    {
        CairoPtr cr = dc->BeginDraw();
        path(cr.get(), r.left, r.top, r.right, r.bottom);
        dc->SetBrushSource(cr.get(), *dc->m_state.brush);
        cairo_fill(cr.get());
    }
    if (dc->HasPen())
    {
        CairoPtr cr = dc->BeginDraw();
        // The pen is centred on the outline through the edge pixels' centres; PS_INSIDEFRAME keeps
        // it inside the bounding rectangle.
        const bool inside = dc->m_state.pen->Kind() == PS_INSIDEFRAME;
        const double h = inside ? std::max(1, dc->m_state.pen->m_width) / 2.0 : 0.5;
        path(cr.get(), r.left + h, r.top + h, r.right - h, r.bottom - h);
        SetSourceColor(cr.get(), dc->PenColor());
        dc->StrokePath(cr.get());
    }
}
} // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
    // The ellipse is inscribed in r. For example, {0,0,10,6} gives centre (5,3) and radii 5 and 3
    // for the fill.
    FillAndStroke(dc, r,
                  [](cairo_t* cr, double l, double t, double rr, double b)
                  { EllipsePath(cr, (l + rr) / 2, (t + b) / 2, (rr - l) / 2, (b - t) / 2); });
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
    FillAndStroke(dc, r,
                  [&](cairo_t* cr, double l, double t, double rr, double b)
                  { RoundRectPath(cr, l, t, rr, b, width / 2.0, height / 2.0); });
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    // The rectangle comes from the origin plus the extents. Normalising it lets negative extents
    // paint toward the origin.
    RECT r = Normalized(dc->ToDevice(RECT{x, y, x + width, y + height}));
    // Only operations that need no source are handled here. Any other code returns FALSE without
    // drawing.
    switch (rop)
    {
    case PATCOPY:
        dc->FillDeviceRectWithBrush(r, *dc->m_state.brush);
        return TRUE;
    case BLACKNESS:
        // BLACKNESS and WHITENESS fill a fixed colour and ignore the brush.
        dc->FillDeviceRect(r, 0);
        return TRUE;
    case WHITENESS:
        dc->FillDeviceRect(r, 0xFFFFFF);
        return TRUE;
    case PATINVERT:
    case DSTINVERT:
        // The inversions go through RasterOp with no source, reading only the destination and the
        // brush pattern.
        RasterOp(dc, r, nullptr, rop);
        return TRUE;
    default:
        return FALSE;
    }
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    const POINT p = dc->ToDevice(POINT{x, y});
    CairoRegionPtr visible = dc->VisibleRegion();
    // A point outside the visible region fails without drawing.
    if (!cairo_region_contains_point(visible.get(), p.x, p.y)) return CLR_INVALID;
    dc->FillDeviceRect(RECT{p.x, p.y, p.x + 1, p.y + 1}, color & 0xFFFFFF);
    // Returns the requested colour with its top byte cleared, not a value read back from the
    // surface.
    return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color)
{
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    const POINT p = dc->ToDevice(POINT{x, y});
    // Only the clip region is tested here. ReadPixel then reports failure for a point it cannot
    // read.
    if (dc->m_state.clip && !cairo_region_contains_point(dc->m_state.clip.get(), p.x, p.y))
        return CLR_INVALID;
    uint32_t px;
    if (!dc->ReadPixel(p.x, p.y, &px)) return CLR_INVALID;
    // Surface pixels are premultiplied, so FromPixel undoes that before returning the colour.
    return FromPixel(px);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    DeviceContext *d, *s;
    if (!BlitArgs(dest, src, &d, &s)) return FALSE;
    // A missing source, or any operation that reads no source, is handed to PatBlt, which rejects
    // every other code.
    if (!s || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATINVERT)
        return PatBlt(dest, x, y, width, height, rop);
    // A zero extent on either side succeeds without drawing.
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    const POINT sp = s->ToDevice(POINT{srcX, srcY});
    const POINT dp = d->ToDevice(POINT{x, y});
    // Mirroring: a negative extent on one side flips the image.
    int sx = sp.x, sy = sp.y, sw = srcWidth, sh = srcHeight;
    // Together with the later sign checks, this leaves the source span running from the lower of
    // srcX and srcX + srcWidth with a positive width. For example, srcX 50 with srcWidth -10 ends
    // as sx 40 and sw 10. The flip itself is applied afterwards from mirrorX and mirrorY.
    if ((width < 0) != (sw < 0))
    {
        sx += sw;
        sw = -sw;
    }
    if ((height < 0) != (sh < 0))
    {
        sy += sh;
        sh = -sh;
    }
    RECT r = Normalized(RECT{dp.x, dp.y, dp.x + width, dp.y + height});
    if (sw < 0)
    {
        sx += sw;
        sw = -sw;
    }
    if (sh < 0)
    {
        sy += sh;
        sh = -sh;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    const bool mirrorX = (width < 0) != (srcWidth < 0), mirrorY = (height < 0) != (srcHeight < 0);
    // The HALFTONE stretch mode selects smooth filtering for the scaled copy.
    CairoSurfacePtr copy = CopySource(s, sx, sy, sw, sh, w, h, d->m_state.stretchMode == HALFTONE);
    if (mirrorX || mirrorY)
    {
        CairoSurfacePtr flipped(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        CairoPtr cr(cairo_create(flipped.get()));
        cairo_matrix_t m;
        // The matrix maps x to w - x, and likewise y to h - y, when that axis is mirrored. For
        // example, with w=100, column 0 of the copy lands at the right edge.
        cairo_matrix_init(&m, mirrorX ? -1 : 1, 0, 0, mirrorY ? -1 : 1, mirrorX ? w : 0, mirrorY ? h : 0);
        cairo_transform(cr.get(), &m);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), copy.get(), 0, 0);
        cairo_paint(cr.get());
        copy = std::move(flipped);
    }
    // Operations other than SRCCOPY combine pixel by pixel through RasterOp, using the scaled and
    // flipped copy as the source.
    if (rop != SRCCOPY)
    {
        RasterOp(d, r, copy.get(), rop);
        return TRUE;
    }
    CairoPtr cr = d->BeginDraw();
    // SRCCOPY replaces the destination pixels inside r, alpha included, instead of blending over
    // them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), copy.get(), r.left, r.top);
    cairo_rectangle(cr.get(), r.left, r.top, w, h);
    cairo_fill(cr.get());
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    // The source has the destination's size, so the copy is not scaled.
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend)
{
    DeviceContext *d, *s;
    if (!BlitArgs(dest, src, &d, &s) || !s) return FALSE;
    // Negative extents and any blend operation other than AC_SRC_OVER are rejected.
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    const POINT sp = s->ToDevice(POINT{srcX, srcY});
    // The source rectangle must lie entirely inside the source surface in device coordinates.
    // Otherwise the call fails.
    if (sp.x < 0 || sp.y < 0 || sp.x + srcWidth > s->Width() || sp.y + srcHeight > s->Height()) return FALSE;
    CairoSurfacePtr copy = CopySource(s, sp.x, sp.y, srcWidth, srcHeight, width, height, true);
    if (!(blend.AlphaFormat & AC_SRC_ALPHA))
    {
        // Without per-pixel alpha the source counts as opaque.
        cairo_surface_flush(copy.get());
        unsigned char* data = cairo_image_surface_get_data(copy.get());
        const int stride = cairo_image_surface_get_stride(copy.get());
        // Setting the alpha byte to 0xFF marks every pixel of the copy opaque.
        for (int yy = 0; yy < height; ++yy)
            for (int xx = 0; xx < width; ++xx)
                reinterpret_cast<uint32_t*>(data + static_cast<size_t>(yy) * stride)[xx] |= 0xFF000000u;
        cairo_surface_mark_dirty(copy.get());
    }
    const POINT dp = d->ToDevice(POINT{x, y});
    CairoPtr cr = d->BeginDraw();
    cairo_set_source_surface(cr.get(), copy.get(), dp.x, dp.y);
    cairo_rectangle(cr.get(), dp.x, dp.y, width, height);
    // The clip keeps the paint inside the destination rectangle. The copy is then painted at
    // SourceConstantAlpha / 255; for example, 128 gives about 0.502.
    cairo_clip(cr.get());
    cairo_paint_with_alpha(cr.get(), blend.SourceConstantAlpha / 255.0);
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparentColor)
{
    DeviceContext *d, *s;
    if (!BlitArgs(dest, src, &d, &s) || !s) return FALSE;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    const POINT sp = s->ToDevice(POINT{srcX, srcY});
    // The copy is taken without smoothing, so key-coloured pixels are not blended into their
    // neighbours before they are compared.
    CairoSurfacePtr copy = CopySource(s, sp.x, sp.y, srcWidth, srcHeight, width, height, false);
    cairo_surface_flush(copy.get());
    unsigned char* data = cairo_image_surface_get_data(copy.get());
    const int stride = cairo_image_surface_get_stride(copy.get());
    const uint32_t key = ToPixel(transparentColor);
    for (int yy = 0; yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx)
        {
            uint32_t& p = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(yy) * stride)[xx];
            // A pixel whose RGB matches the key becomes zero, which is fully transparent. Every
            // other pixel is forced opaque.
            p = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000u);
        }
    cairo_surface_mark_dirty(copy.get());
    const POINT dp = d->ToDevice(POINT{x, y});
    CairoPtr cr = d->BeginDraw();
    cairo_set_source_surface(cr.get(), copy.get(), dp.x, dp.y);
    cairo_rectangle(cr.get(), dp.x, dp.y, width, height);
    cairo_fill(cr.get());
    return TRUE;
}

BOOL GradientFill(HDC hdc, TRIVERTEX* v, ULONG vertexCount, PVOID mesh, ULONG meshCount, ULONG mode)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !v || !mesh) return FALSE;
    // TRIVERTEX channels are 16 bits wide. Shifting right by 8 keeps the high byte; for example,
    // 0xFF00 becomes 255 and then 1.0.
    auto color = [](const TRIVERTEX& t, cairo_pattern_t* p, double offset)
    {
        cairo_pattern_add_color_stop_rgb(p, offset, (t.Red >> 8) / 255.0, (t.Green >> 8) / 255.0,
                                         (t.Blue >> 8) / 255.0);
    };
    CairoPtr cr = dc->BeginDraw();
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V)
    {
        auto* rects = static_cast<GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i)
        {
            // An out-of-range vertex index returns FALSE. Meshes drawn before it stay drawn.
            if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return FALSE;
            const TRIVERTEX& a = v[rects[i].UpperLeft];
            const TRIVERTEX& b = v[rects[i].LowerRight];
            const POINT pa = dc->ToDevice(POINT{a.x, a.y}), pb = dc->ToDevice(POINT{b.x, b.y});
            // Normalising the rectangle lets the vertices come in either order. The pattern still
            // runs from pa to pb, so the colours follow the vertices and not the corners.
            RECT r = Normalized(RECT{pa.x, pa.y, pb.x, pb.y});
            // The colours run from the first vertex's edge to the second's.
            cairo_pattern_t* p = mode == GRADIENT_FILL_RECT_H ? cairo_pattern_create_linear(pa.x, 0, pb.x, 0)
                                                              : cairo_pattern_create_linear(0, pa.y, 0, pb.y);
            color(a, p, 0);
            color(b, p, 1);
            cairo_set_source(cr.get(), p);
            cairo_rectangle(cr.get(), r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr.get());
            cairo_pattern_destroy(p);
        }
        return TRUE;
    }
    if (mode != GRADIENT_FILL_TRIANGLE) return FALSE;
    auto* tris = static_cast<GRADIENT_TRIANGLE*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i)
    {
        const ULONG idx[3] = {tris[i].Vertex1, tris[i].Vertex2, tris[i].Vertex3};
        if (idx[0] >= vertexCount || idx[1] >= vertexCount || idx[2] >= vertexCount) return FALSE;
        // Each triangle becomes a three-sided mesh patch with one colour per corner. cairo_paint
        // then uses the whole clip, but a mesh pattern colours only inside its patches.
        cairo_pattern_t* p = cairo_pattern_create_mesh();
        cairo_mesh_pattern_begin_patch(p);
        for (int k = 0; k < 3; ++k)
        {
            const POINT q = dc->ToDevice(POINT{v[idx[k]].x, v[idx[k]].y});
            if (k == 0)
                cairo_mesh_pattern_move_to(p, q.x, q.y);
            else
                cairo_mesh_pattern_line_to(p, q.x, q.y);
        }
        for (int k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgb(p, k, (v[idx[k]].Red >> 8) / 255.0,
                                                    (v[idx[k]].Green >> 8) / 255.0,
                                                    (v[idx[k]].Blue >> 8) / 255.0);
        cairo_mesh_pattern_end_patch(p);
        cairo_set_source(cr.get(), p);
        cairo_paint(cr.get());
        cairo_pattern_destroy(p);
    }
    return TRUE;
}

// ---- USER's helpers -------------------------------------------------------------------------------

namespace
{
// A brush handle, or a system colour index plus one in place of a handle.
std::shared_ptr<GdiBrush> BrushArg(HBRUSH brush)
{
    // Values from 1 to COLOR_MENUBAR+1 stand for a system colour index plus one; for example, 6
    // selects the system brush for index 5. Any other value is looked up as a brush handle, and a
    // failed lookup yields an empty pointer, which makes the callers return 0.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= COLOR_MENUBAR + 1)
        return LookupAs<GdiBrush>(GetSysColorBrush(static_cast<int>(value - 1)));
    return LookupAs<GdiBrush>(brush);
}

void FillLogical(DeviceContext* dc, RECT r, COLORREF color)
{
    // Converts a logical rectangle and fills it with a plain colour, without going through the
    // brush.
    dc->FillDeviceRect(dc->ToDevice(r), color);
}
} // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = LookupDC(hdc);
    auto b = BrushArg(brush);
    if (!dc || !rect || !b) return 0;
    // The rectangle is filled as given after conversion. It returns 1 on success and 0 when the
    // DC, rectangle or brush is missing.
    dc->FillDeviceRectWithBrush(dc->ToDevice(*rect), *b);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = LookupDC(hdc);
    auto b = BrushArg(brush);
    if (!dc || !rect || !b) return 0;
    const RECT r = dc->ToDevice(*rect);
    // An empty rectangle succeeds without drawing. Otherwise the brush draws a one-pixel frame,
    // with the sides fitted between the top and bottom bands so no pixel is filled twice.
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    dc->FillDeviceRectWithBrush(RECT{r.left, r.top, r.right, r.top + 1}, *b);
    dc->FillDeviceRectWithBrush(RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b);
    dc->FillDeviceRectWithBrush(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *b);
    dc->FillDeviceRectWithBrush(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *b);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    if (!rect) return FALSE;
    // PatBlt normalises the rectangle, so an inverted rect still inverts its area.
    return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !rect) return FALSE;
    const RECT r = Normalized(dc->ToDevice(*rect));
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    // Every other pixel of the frame inverted; drawing it twice restores the picture. Only the
    // visible stretch of each side is walked.
    cairo_rectangle_int_t box;
    cairo_region_get_extents(dc->VisibleRegion().get(), &box);
    std::vector<RECT> runs;
    auto row = [&](int y)
    {
        // The box is the visible region's bounding box, so runs are only collected within it.
        if (y < box.y || y >= box.y + box.height) return;
        for (int x = std::max(r.left, box.x); x < std::min(r.right, box.x + box.width); ++x)
            if (((x + y) & 1) == 0) runs.push_back(RECT{x, y, x + 1, y + 1});
    };
    auto column = [&](int x)
    {
        if (x < box.x || x >= box.x + box.width) return;
        // Columns skip the top and bottom rows, which the row pass already covers. Under XOR a
        // pixel plotted twice would turn back.
        for (int y = std::max(r.top + 1, box.y); y < std::min(r.bottom - 1, box.y + box.height); ++y)
            if (((x + y) & 1) == 0) runs.push_back(RECT{x, y, x + 1, y + 1});
    };
    row(r.top);
    // These guards keep a one-pixel-high or one-pixel-wide rectangle from walking the same line
    // twice, which would cancel itself out.
    if (r.bottom - 1 > r.top) row(r.bottom - 1);
    column(r.left);
    if (r.right - 1 > r.left) column(r.right - 1);
    const int rop = dc->m_state.rop2;
    // rop2 is switched to XOR with white for the plot, so each chosen pixel inverts. The caller's
    // rop2 is restored afterwards.
    dc->m_state.rop2 = R2_XORPEN;
    dc->PlotRuns(runs, 0xFFFFFF);
    dc->m_state.rop2 = rop;
    return TRUE;
}

namespace
{
// One ring of an edge: top and left in tl, bottom and right in br (which own the corners
// bottom-left and top-right).
void EdgeRing(DeviceContext* dc, RECT& r, UINT flags, COLORREF tl, COLORREF br)
{
    // Takes r by reference. Each side that is drawn moves inward by one pixel, so a following ring
    // nests inside this one and the caller sees the shrunk rectangle. For example, {0,0,10,10}
    // with all four sides becomes {1,1,9,9}.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (flags & BF_TOP) FillLogical(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
    if (flags & BF_LEFT) FillLogical(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    if (flags & BF_BOTTOM) FillLogical(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (flags & BF_RIGHT) FillLogical(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
}
} // namespace

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    // The outer and inner border bits are tested separately. Each one that is present adds one
    // ring, the outer ring first.
    const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    COLORREF otl, obr, itl, ibr;
    if (flags & BF_MONO)
        otl = obr = itl = ibr = GetSysColor(COLOR_WINDOWFRAME);
    else if (flags & BF_FLAT)
    {
        otl = obr = GetSysColor(COLOR_BTNSHADOW);
        itl = ibr = GetSysColor(COLOR_BTNFACE);
    }
    else
    {
        // BF_SOFT swaps which of the two light colours the raised outer and raised inner rings
        // use.
        const bool softSwap = (flags & BF_SOFT) != 0;
        if (outer & BDR_RAISEDOUTER)
        {
            otl = GetSysColor(softSwap ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
            obr = GetSysColor(COLOR_3DDKSHADOW);
        }
        else
        {
            otl = GetSysColor(COLOR_BTNSHADOW);
            obr = GetSysColor(COLOR_BTNHIGHLIGHT);
        }
        if (inner & BDR_RAISEDINNER)
        {
            itl = GetSysColor(softSwap ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
            ibr = GetSysColor(COLOR_BTNSHADOW);
        }
        else
        {
            itl = GetSysColor(COLOR_3DDKSHADOW);
            ibr = GetSysColor(COLOR_3DLIGHT);
        }
    }
    if (outer) EdgeRing(dc, r, flags, otl, obr);
    if (inner) EdgeRing(dc, r, flags, itl, ibr);
    // The middle is filled only if room is left inside the rings, using the window colour in mono
    // mode and the button face colour otherwise.
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        FillLogical(dc, r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    // BF_ADJUST hands back the rectangle left inside the drawn rings.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

namespace
{
// A solid triangle arrow centred in r, pointing in the given direction (0 up, 1 down, 2 left, 3 right).
void DrawArrow(DeviceContext* dc, const RECT& r, int direction, COLORREF color)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Each row narrows by one pixel per side, so the widest row is 2k-1 pixels. For example, a
    // 16x16 rect gives k=4 and centre (7,7). Pointing up, the rows go from y=9, spanning x 4–11,
    // to a single pixel at (7,6).
    const int k = std::max(2, std::min(w, h) / 4); // rows of the triangle
    const int cx = r.left + (w - 1) / 2, cy = r.top + (h - 1) / 2;
    for (int i = 0; i < k; ++i)
    {
        const int half = k - 1 - i; // the widest row first
        RECT run;
        switch (direction)
        {
        case 0:
            run = {cx - half, cy + k / 2 - i, cx + half + 1, cy + k / 2 - i + 1};
            break;
        case 1:
            run = {cx - half, cy - k / 2 + i, cx + half + 1, cy - k / 2 + i + 1};
            break;
        case 2:
            run = {cx + k / 2 - i, cy - half, cx + k / 2 - i + 1, cy + half + 1};
            break;
        default:
            run = {cx - k / 2 + i, cy - half, cx - k / 2 + i + 1, cy + half + 1};
            break;
        }
        FillLogical(dc, run, color);
    }
}
} // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    const bool pushed = state & DFCS_PUSHED, inactive = state & DFCS_INACTIVE, flat = state & DFCS_FLAT;
    // Draws one of three button looks. BF_ADJUST shrinks face to the area inside the border, so
    // the caller can place content in it.
    auto pushButton = [&](RECT& face)
    {
        if (flat)
            DrawEdge(hdc, &face, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
        else if (pushed)
        {
            // Pushed: one shadow line around a flat face.
            DrawEdge(hdc, &face, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
            FillLogical(dc, face, GetSysColor(COLOR_BTNFACE));
        }
        else
            DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST);
    };
    // The low five bits of state pick the sub-kind within the control type.
    if (type == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONPUSH)
    {
        pushButton(r);
        // DFCS_ADJUSTRECT hands back the face rectangle inside the button border.
        if (state & DFCS_ADJUSTRECT) *rect = r;
        return TRUE;
    }
    if (type == DFC_BUTTON)
    {
        const UINT kind = state & 0x1F;
        // A 13 x 13 box at the left, centred vertically.
        const int size = 13;
        const int top = r.top + (r.bottom - r.top - size) / 2;
        RECT box{r.left, top, r.left + size, top + size};
        const bool grey = inactive || pushed;
        // An inactive control marks in grey text. A checked three-state box uses the shadow
        // colour, and everything else uses window text.
        const COLORREF mark = inactive ? GetSysColor(COLOR_GRAYTEXT)
                              : (kind == DFCS_BUTTON3STATE && (state & DFCS_CHECKED))
                                  ? GetSysColor(COLOR_BTNSHADOW)
                                  : GetSysColor(COLOR_WINDOWTEXT);
        if (kind == DFCS_BUTTONRADIO)
        {
            auto pen = std::make_shared<GdiPen>();
            pen->m_color = GetSysColor(COLOR_BTNSHADOW);
            auto brush = std::make_shared<GdiBrush>();
            brush->m_color = GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW);
            // Ellipse reads the pen and brush from the DC state. Temporary objects are swapped in
            // for the two calls and the caller's are put back afterwards.
            auto savedPen = dc->m_state.pen;
            auto savedBrush = dc->m_state.brush;
            dc->m_state.pen = pen;
            dc->m_state.brush = brush;
            Ellipse(hdc, box.left, box.top, box.right, box.bottom);
            if (state & DFCS_CHECKED)
            {
                // With the pen set to PS_NULL, the checked dot is a filled ellipse with no
                // outline.
                pen->m_style = PS_NULL;
                brush->m_color = mark;
                // The dot is inset 4 pixels at the top-left and 3 at the bottom-right of the
                // 13-pixel box.
                Ellipse(hdc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
            }
            dc->m_state.pen = savedPen;
            dc->m_state.brush = savedBrush;
            return TRUE;
        }
        // The sunken edge shrinks inner to the well of the box. The well is then filled, and the
        // check mark is placed one pixel inside it.
        RECT inner = box;
        if (flat)
            DrawEdge(hdc, &inner, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
        else
            DrawEdge(hdc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillLogical(dc, inner, GetSysColor(inactive || pushed ? COLOR_BTNFACE : COLOR_WINDOW));
        if (state & DFCS_CHECKED)
        {
            DrawCheckMark(hdc, POINT{inner.left + 1, inner.top + 1}, kFrameControlCheck, mark);
        }
        return TRUE;
    }
    if (type == DFC_SCROLL)
    {
        RECT face = r;
        pushButton(face);
        int direction = 1;
        // DFCS_SCROLLDOWN and any unrecognised sub-kind point the arrow down.
        switch (state & 0x1F)
        {
        case DFCS_SCROLLUP:
            direction = 0;
            break;
        case DFCS_SCROLLLEFT:
            direction = 2;
            break;
        case DFCS_SCROLLRIGHT:
            direction = 3;
            break;
        default:
            direction = 1;
            break;
        }
        // A pushed button moves its arrow one pixel down and right, to match the pressed face.
        if (pushed) OffsetRect(&face, 1, 1);
        if (inactive)
        {
            // An inactive arrow is embossed. A highlight copy is drawn one pixel down and right,
            // and the shadow-coloured arrow is drawn over it.
            RECT shadow = face;
            OffsetRect(&shadow, 1, 1);
            DrawArrow(dc, shadow, direction, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawArrow(dc, face, direction, GetSysColor(COLOR_BTNSHADOW));
        }
        else
            DrawArrow(dc, face, direction, GetSysColor(COLOR_BTNTEXT));
        return TRUE;
    }
    // Control types other than buttons and scroll arrows draw nothing and return FALSE.
    return FALSE;
}

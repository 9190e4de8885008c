// Painting: update regions, WM_PAINT scheduling, device contexts onto window surfaces, scrolling
// pixels, the default non-client drawing and snapshots of the screen.
//
// Every top-level window paints into its own surface; child windows paint into their top-level
// window's surface at their place, clipped to what of them is visible (ancestors' client areas,
// siblings above them, and their children when they ask for WS_CLIPCHILDREN).

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gfx/device_context.h"
#include "platform/gfx/png_io.h"
#include "platform/ui/display_backend.h"
#include "platform/ui/window.h"

namespace pal
{

namespace
{

// Converts a RECT (left, top, right, bottom) into cairo's x, y, width, height form. A negative
// extent is clamped to 0, so an inverted rectangle such as {10, 10, 5, 20} becomes width 0, height
// 10, which cairo treats as empty.
cairo_rectangle_int_t ToCairo(const RECT& r)
{
    return {r.left, r.top, std::max(0, static_cast<int>(r.right - r.left)),
            std::max(0, static_cast<int>(r.bottom - r.top))};
}

// The region is owned by the returned pointer. An inverted or zero-size RECT yields an empty
// region because ToCairo clamps the extents.
CairoRegionPtr RegionOfRect(const RECT& r)
{
    cairo_rectangle_int_t c = ToCairo(r);
    return CairoRegionPtr(cairo_region_create_rectangle(&c));
}

RECT Offset(RECT r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The comparisons are strict, so rectangles that only share an edge do not intersect: {0,0,10,10}
// and {10,0,20,10} give false.
bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The client rectangle is window-relative, so any inset from the window's own bounds means there
// is a frame, caption or scroll bar. For example, a 100x80 window with client {2,2,98,78} has a
// non-client area.
bool HasNonClient(const Window* w)
{
    return w->client.left > 0 || w->client.top > 0 || w->client.right < w->Width() ||
           w->client.bottom < w->Height();
}

// Maps every DC handed out by GetDC, GetDCEx, GetWindowDC, BeginPaint or MakeWindowDC to the
// window it draws on, or nullptr for a screen DC. ReleaseDC only deletes and flushes DCs found
// here, and WindowFromDC answers from it.
std::unordered_map<const void*, HWND>& WindowDcs()
{
    static std::unordered_map<const void*, HWND> table;
    return table;
}

// A single 1920x1080, 24-bit bitmap is created on first use and shared by every screen DC. Compose
// never reads it, so drawing through a screen DC does not show up in snapshots.
std::shared_ptr<GdiBitmap> ScreenSurface()
{
    static std::shared_ptr<GdiBitmap> screen = std::make_shared<GdiBitmap>(1920, 1080, 24);
    return screen;
}

// One subtraction of many rectangles: building their union at once keeps it near linear.
void SubtractAll(cairo_region_t* region, const std::vector<cairo_rectangle_int_t>& rects)
{
    // Nothing to subtract; skipping avoids building an empty region.
    if (rects.empty()) return;
    CairoRegionPtr all(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
    cairo_region_subtract(region, all.get());
}

} // namespace

// A window is due a WM_PAINT when it has a non-empty update region, a pending WM_NCPAINT or the
// internal-paint flag. A pending erase on its own does not count.
bool NeedsPaint(const Window* w)
{
    return (w->update && !cairo_region_is_empty(w->update.get())) || w->ncPaint || w->internalPaint;
}

// The inPaintSet flag mirrors membership in Ui().paintSet, so repeated marking is a no-op. Desktop
// and message-only windows are never queued for painting.
void MarkPaint(Window* w)
{
    if (w->inPaintSet || w->messageOnly || w->IsDesktop()) return;
    w->inPaintSet = true;
    Ui().paintSet.insert(w);
}

// Leaves the window alone when it is not queued, so the set and the flag stay in step.
void UnmarkPaint(Window* w)
{
    if (!w->inPaintSet) return;
    Ui().paintSet.erase(w);
    w->inPaintSet = false;
}

// Surfaces are capped (a window may be far larger than any screen); what lies beyond is clipped.
constexpr int kMaxSurfaceSide = 8192;
// 1 << 24 is 16,777,216 pixels, which bounds the height once the width is known.
constexpr long long kMaxSurfacePixels = 1LL << 24;

// The width is clamped to 1..8192 and the height to 1..min(8192, 2^24 / width). A width of 8192
// allows at most 2048 rows; a width of 4000 allows min(8192, 4194) = 4194. An existing surface of
// exactly that size is kept as it is.
void EnsureSurface(Window* top)
{
    const int width = std::clamp(top->Width(), 1, kMaxSurfaceSide);
    const int height = static_cast<int>(std::clamp<long long>(
        top->Height(), 1, std::min<long long>(kMaxSurfaceSide, kMaxSurfacePixels / width)));
    if (top->surface && top->surface->m_width == width && top->surface->m_height == height) return;
    auto surface = std::make_shared<GdiBitmap>(width, height, 24);
    {
        CairoPtr cr(cairo_create(surface->m_surface.get()));
        // The new surface is filled with button face first, so the area gained when a window grows
        // has that colour. The old pixels are then copied in at the origin, keeping the top-left
        // content across a resize.
        SetSourceColor(cr.get(), GetSysColor(COLOR_BTNFACE));
        cairo_paint(cr.get());
        if (top->surface)
        {
            cairo_set_source_surface(cr.get(), top->surface->m_surface.get(), 0, 0);
            cairo_paint(cr.get());
        }
    }
    top->surface = std::move(surface);
    // The display is told only after the window holds the new surface, so it is handed the surface
    // that will be drawn on from now on.
    Display().SurfaceChanged(top->hwnd, top->surface->m_surface.get());
}

// The region is clipped to the client bounds in client coordinates; a null clientRegion means the
// whole client area. Hidden, desktop and message-only windows return at once, so they never gather
// an update region and none of their children is visited.
void InvalidateWindow(Window* w, const cairo_region_t* clientRegion, UINT flags)
{
    if (!w || w->IsDesktop() || w->messageOnly || !IsVisible(w)) return;
    const RECT clientBounds{0, 0, w->ClientWidth(), w->ClientHeight()};
    CairoRegionPtr region = RegionOfRect(clientBounds);
    if (clientRegion) cairo_region_intersect(region.get(), clientRegion);
    if (flags & RDW_INVALIDATE)
    {
        // With noRedraw set the whole call ends here. That also skips any RDW_VALIDATE part of the
        // same call and the recursion into children.
        if (w->noRedraw) return;
        // A frame repaint is only noted when the window has a non-client area to paint.
        if ((flags & RDW_FRAME) && HasNonClient(w)) w->ncPaint = true;
        // An empty region creates no update region, and in that case RDW_ERASE sets nothing.
        if (!cairo_region_is_empty(region.get()))
        {
            if (!w->update) w->update.reset(cairo_region_create());
            cairo_region_union(w->update.get(), region.get());
            if (flags & RDW_ERASE) w->erase = true;
        }
        if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    }
    if (flags & RDW_VALIDATE)
    {
        // Validating with a region removes only that part. Validating without one drops the update
        // region entirely, which NeedsPaint then reads as nothing to paint.
        if (w->update)
        {
            if (clientRegion)
                cairo_region_subtract(w->update.get(), region.get());
            else
                w->update.reset();
        }
        // The pending WM_NCPAINT is cleared only by a whole-window validation that asks for
        // RDW_FRAME and not RDW_NOFRAME.
        if (!clientRegion && !(flags & RDW_NOFRAME) && (flags & RDW_FRAME)) w->ncPaint = false;
        if (flags & RDW_NOERASE) w->erase = false;
        if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    }
    // This keeps the paint set in step with the flags. When nothing is left to paint, the erase
    // flag is dropped so that a later BeginPaint cannot send a leftover WM_ERASEBKGND.
    if (NeedsPaint(w))
        MarkPaint(w);
    else
    {
        w->erase = false;
        UnmarkPaint(w);
    }
    // RDW_NOCHILDREN always wins and RDW_ALLCHILDREN forces recursion. Otherwise only invalidation
    // reaches children, and only when the parent lacks WS_CLIPCHILDREN, so a validation by default
    // stays on this window.
    const bool children =
        !(flags & RDW_NOCHILDREN) &&
        ((flags & RDW_ALLCHILDREN) || ((flags & RDW_INVALIDATE) && !(w->style & WS_CLIPCHILDREN)));
    if (!children) return;
    for (Window* c : w->children)
    {
        if (!(c->style & WS_VISIBLE) || cairo_region_is_empty(region.get())) continue;
        // The part of the region over the child, in the child's window and client coordinates.
        cairo_rectangle_int_t cr = ToCairo(c->rect);
        // Children wholly outside the region are skipped before any region is copied.
        if (cairo_region_contains_rectangle(region.get(), &cr) == CAIRO_REGION_OVERLAP_OUT) continue;
        CairoRegionPtr part(cairo_region_copy(region.get()));
        cairo_region_intersect_rectangle(part.get(), &cr);
        // Child rectangles are in the parent's client coordinates. With a child at rect.left 10,
        // rect.top 20 and client inset {2,2}, the parent point (15,25) becomes child client point
        // (3,3).
        cairo_region_translate(part.get(), -c->rect.left - c->client.left, -c->rect.top - c->client.top);
        UINT childFlags = flags;
        // A child with a frame gets RDW_FRAME added, so its border is repainted along with its
        // client area.
        if ((flags & RDW_INVALIDATE) && HasNonClient(c)) childFlags |= RDW_FRAME;
        InvalidateWindow(c, part.get(), childFlags);
    }
}

// The area is in the parent's client coordinates. The parent itself is invalidated without
// recursion. Then every visible child overlapping the area, other than except, gets its share in
// its own client coordinates, frame and all descendants included.
void InvalidateScreenArea(Window* parent, const RECT& area, Window* except)
{
    if (!parent || parent->IsDesktop() || !IsVisible(parent)) return;
    CairoRegionPtr region = RegionOfRect(area);
    InvalidateWindow(parent, region.get(), RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
    for (Window* s : parent->children)
    {
        if (s == except || !(s->style & WS_VISIBLE) || !Intersects(s->rect, area)) continue;
        RECT part = Offset(area, -s->rect.left - s->client.left, -s->rect.top - s->client.top);
        CairoRegionPtr r = RegionOfRect(part);
        InvalidateWindow(s, r.get(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

// The part of the top-level surface a window may draw on (surface coordinates).
CairoRegionPtr SurfaceVisibleRegion(const Window* w, bool wholeWindow, bool clipChildren)
{
    // An empty region here gives a DC that clips every drawing operation away.
    if (!IsVisible(w) || w->IsDesktop() || w->messageOnly) return CairoRegionPtr(cairo_region_create());
    // o is the window's top-left corner in the coordinates of its top-level window's surface; the
    // window or client rectangle is shifted by it.
    const POINT o = SurfaceOrigin(w);
    RECT r = wholeWindow ? RECT{0, 0, w->Width(), w->Height()} : w->client;
    CairoRegionPtr region = RegionOfRect(Offset(r, o.x, o.y));
    // The loop climbs from the window to its top-level ancestor. At each level the region is
    // clipped to the parent's client area. With WS_CLIPSIBLINGS, the visible siblings listed
    // before c in the parent's children are treated as lying above it and are cut out.
    for (const Window* c = w; !c->IsTopLevel(); c = c->parent)
    {
        const Window* p = c->parent;
        const POINT po = SurfaceOrigin(p);
        // Sibling rectangles are relative to the parent's client area, so pc, the parent's client
        // origin on the surface, converts them.
        const POINT pc{po.x + p->client.left, po.y + p->client.top};
        cairo_rectangle_int_t clip = ToCairo(Offset(p->client, po.x, po.y));
        cairo_region_intersect_rectangle(region.get(), &clip);
        if (!(c->style & WS_CLIPSIBLINGS)) continue;
        std::vector<cairo_rectangle_int_t> above;
        for (const Window* s : p->children)
        {
            if (s == c) break;
            if ((s->style & WS_VISIBLE) && Intersects(s->rect, c->rect))
                above.push_back(ToCairo(Offset(s->rect, pc.x, pc.y)));
        }
        SubtractAll(region.get(), above);
    }
    // The region is also clipped to the top-level window and to its actual surface, which
    // EnsureSurface may have capped. Pixels beyond the cap are never drawn.
    const Window* root = RootOf(const_cast<Window*>(w));
    cairo_rectangle_int_t bounds{0, 0, root->Width(), root->Height()};
    if (root->surface)
    {
        bounds.width = std::min(bounds.width, root->surface->m_width);
        bounds.height = std::min(bounds.height, root->surface->m_height);
    }
    cairo_region_intersect_rectangle(region.get(), &bounds);
    // For WS_CLIPCHILDREN, each visible child's whole window rectangle, offset from this window's
    // client origin, is removed.
    if (clipChildren)
    {
        const POINT cc{o.x + w->client.left, o.y + w->client.top};
        std::vector<cairo_rectangle_int_t> children;
        for (const Window* c : w->children)
            if (c->style & WS_VISIBLE) children.push_back(ToCairo(Offset(c->rect, cc.x, cc.y)));
        SubtractAll(region.get(), children);
    }
    return region;
}

// A device context onto the window's surface; the region (window-relative to the DC's origin)
// narrows it further.
HDC MakeWindowDC(Window* w, bool wholeWindow, bool clipChildren, const cairo_region_t* narrow)
{
    // A memory DC is retargeted at the top-level surface, which is created on first need, instead
    // of owning its own bitmap.
    HDC hdc = CreateCompatibleDC(nullptr);
    DeviceContext* dc = LookupDC(hdc);
    Window* root = RootOf(w);
    if (!root->surface) EnsureSurface(root);
    dc->m_state.bitmap = root->surface;
    const POINT o = SurfaceOrigin(w);
    // The DC's (0,0) is placed at the window's or the client area's top-left on the surface.
    dc->m_origin = wholeWindow ? o : POINT{o.x + w->client.left, o.y + w->client.top};
    dc->m_metaClip = SurfaceVisibleRegion(w, wholeWindow, clipChildren);
    if (narrow)
    {
        // narrow is in the DC's own coordinates and is shifted by the origin before intersecting.
        // A clip {0,0,10,10} with origin (50,30) becomes {50,30,60,40} on the surface.
        CairoRegionPtr n(cairo_region_copy(narrow));
        cairo_region_translate(n.get(), dc->m_origin.x, dc->m_origin.y);
        cairo_region_intersect(dc->m_metaClip.get(), n.get());
    }
    // Registering the DC makes ReleaseDC delete it and flush its window.
    WindowDcs()[hdc] = w->hwnd;
    return hdc;
}

namespace
{

// The display hears of the changed part of the top-level surface (all of it when not known).
void Flush(Window* w, const cairo_region_t* changed = nullptr)
{
    // Nothing is flushed for a window without a top-level root or without a surface.
    Window* root = RootOf(w);
    if (!root || !root->IsTopLevel() || !root->surface) return;
    RECT area{0, 0, root->Width(), root->Height()};
    if (changed)
    {
        // Only the bounding box of the changed region is reported. An empty region reports
        // nothing, while a null region reports the whole top-level window.
        if (cairo_region_is_empty(changed)) return;
        cairo_rectangle_int_t e;
        cairo_region_get_extents(changed, &e);
        area = {e.x, e.y, e.x + e.width, e.y + e.height};
    }
    Display().Flush(root->hwnd, area);
}

void SendEraseNow(Window* w)
{
    // The flag is cleared before the message is sent, so a handler that asks again does not
    // trigger a second erase.
    if (!w->erase) return;
    w->erase = false;
    HWND hwnd = w->hwnd;
    // The DC is clipped to the current update region. ReleaseDC finds the owner again through
    // WindowDcs and FindWindowObject, so w is not used after the handler runs.
    HDC hdc = MakeWindowDC(w, false, (w->style & WS_CLIPCHILDREN) != 0, w->update.get());
    ++Counters().eraseMessages;
    Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    ReleaseDC(hwnd, hdc);
}

void SendNcPaintNow(Window* w)
{
    if (!w->ncPaint) return;
    w->ncPaint = false;
    ++Counters().ncPaintMessages;
    // wParam 1 is passed as the region argument; the flag is cleared beforehand for the same
    // reason as the erase.
    Send(w, WM_NCPAINT, 1, 0);
}

// WM_PAINT now (and the children's when asked), parents before children.
void PaintNow(HWND hwnd, bool children)
{
    // This works on handles rather than pointers because WM_PAINT handlers may destroy windows.
    // WM_PAINT is dispatched synchronously, stamped with the current clock and cursor.
    Window* w = FindWindowObject(hwnd);
    if (!w || !IsVisible(w)) return;
    if (NeedsPaint(w))
    {
        MSG msg{hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(Ui().clock), Ui().cursor};
        DispatchMessageW(&msg);
    }
    // The window is looked up again after its handler ran. The child handles are copied before
    // recursing because painting can change the children list. Deeper levels always recurse, so
    // the order is depth-first with parents first.
    if (!children || !(w = FindWindowObject(hwnd))) return;
    std::vector<HWND> list;
    for (Window* c : w->children)
        list.push_back(c->hwnd);
    for (HWND c : list)
        PaintNow(c, true);
}

// A region handle takes precedence over a rectangle. An unknown region handle yields an empty
// region, and giving neither means the whole client area.
CairoRegionPtr ClientRegionOf(Window* w, const RECT* rect, HRGN rgn)
{
    if (rgn)
    {
        auto r = LookupAs<GdiRegion>(rgn);
        return CairoRegionPtr(r ? cairo_region_copy(r->m_region.get()) : cairo_region_create());
    }
    if (rect) return RegionOfRect(*rect);
    return RegionOfRect(RECT{0, 0, w->ClientWidth(), w->ClientHeight()});
}

// Shifts the pixels of area (surface coordinates) by (dx, dy) within what the window may draw on;
// answers the part of the area (surface coordinates) whose pixels are not valid afterwards.
CairoRegionPtr ShiftPixels(GdiBitmap& bitmap, const RECT& area, const cairo_region_t* visible, int dx, int dy)
{
    // valid is the part of the area the window may draw on. moved keeps only destination pixels
    // whose source also lay in valid. With the area {0,0,100,100} fully visible and dy -10, moved
    // is {0,0,100,90} and the answer is {0,90,100,100}.
    CairoRegionPtr valid = RegionOfRect(area);
    cairo_region_intersect(valid.get(), visible);
    CairoRegionPtr moved(cairo_region_copy(valid.get()));
    cairo_region_translate(moved.get(), dx, dy);
    cairo_region_intersect(moved.get(), valid.get());
    cairo_rectangle_int_t a = ToCairo(area);
    if (a.width > 0 && a.height > 0 && !cairo_region_is_empty(moved.get()))
    {
        // The area is copied out first because source and destination overlap. The copy has the
        // area's size, so surface point (a.x, a.y) lands at its (0,0).
        CairoSurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height));
        {
            CairoPtr cr(cairo_create(copy.get()));
            cairo_set_source_surface(cr.get(), bitmap.m_surface.get(), -a.x, -a.y);
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr.get());
        }
        CairoPtr cr(cairo_create(bitmap.m_surface.get()));
        const int n = cairo_region_num_rectangles(moved.get());
        for (int i = 0; i < n; ++i)
        {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(moved.get(), i, &r);
            cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
        }
        // The copy is painted back shifted by (dx, dy), clipped to moved. SOURCE replaces pixels
        // rather than blending them.
        cairo_clip(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), copy.get(), a.x + dx, a.y + dy);
        cairo_paint(cr.get());
    }
    // Parts of the area outside the visible region also count as invalid, because nothing was
    // moved into them.
    CairoRegionPtr invalid = RegionOfRect(area);
    cairo_region_subtract(invalid.get(), moved.get());
    return invalid;
}

} // namespace

// Draws in window coordinates, with (0,0) at the window's top-left. r shrinks inward as each frame
// layer is drawn and ends below the caption.
void DrawNonClient(Window* w, HDC hdc)
{
    const RECT whole{0, 0, w->Width(), w->Height()};
    RECT r = whole;
    const DWORD style = w->style, ex = w->exStyle;
    // Outer frame.
    if (style & WS_THICKFRAME)
    {
        // BF_ADJUST pulls r inside the raised edge. The remaining SM_CXFRAME - 2 pixels become
        // one-pixel button-face rings: a frame metric of 4 gives 2 rings. The horizontal metric is
        // used on every side.
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        const int rest = GetSystemMetrics(SM_CXFRAME) - 2;
        for (int i = 0; i < rest; ++i)
        {
            FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
            InflateRect(&r, -1, -1);
        }
    }
    else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME))
    {
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
        InflateRect(&r, -1, -1);
    }
    else if (style & WS_BORDER)
    {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // Caption with the title and the close box.
    if ((style & WS_CAPTION) == WS_CAPTION)
    {
        const int height = GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The caption is one pixel shorter than the metric; that last row is filled with button
        // face below it.
        RECT caption{r.left, r.top, r.right, r.top + height - 1};
        const bool active = Ui().active == w->hwnd;
        TRIVERTEX v[2] = {};
        const COLORREF c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        const COLORREF c2 = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        // 8-bit colour channels are widened to COLOR16 by shifting left 8 bits, so 0x80 becomes
        // 0x8000. The gradient runs horizontally from the first caption colour to the gradient
        // colour.
        v[0] = {caption.left,
                caption.top,
                static_cast<COLOR16>(GetRValue(c1) << 8),
                static_cast<COLOR16>(GetGValue(c1) << 8),
                static_cast<COLOR16>(GetBValue(c1) << 8),
                0};
        v[1] = {caption.right,
                caption.bottom,
                static_cast<COLOR16>(GetRValue(c2) << 8),
                static_cast<COLOR16>(GetGValue(c2) << 8),
                static_cast<COLOR16>(GetBValue(c2) << 8),
                0};
        GRADIENT_RECT gr{0, 1};
        GradientFill(hdc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
        RECT line{caption.left, caption.bottom, caption.right, caption.bottom + 1};
        FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNFACE));
        RECT text = caption;
        text.left += 4;
        if (style & WS_SYSMENU)
        {
            // The close box is a square inset 2 pixels from the caption's right end, and the title
            // stops 2 pixels before it.
            RECT box{caption.right - height + 2, caption.top + 2, caption.right - 2, caption.bottom - 2};
            text.right = box.left - 2;
            DrawFrameControl(hdc, &box, DFC_BUTTON, DFCS_BUTTONPUSH);
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
            HGDIOBJ old = SelectObject(hdc, pen);
            // The X is drawn as two diagonals of half-length 3, drawn twice with a one-pixel shift
            // to make them two pixels wide. LineTo leaves out its end point, hence the +1 and -1
            // on the far ends.
            const int cx = (box.left + box.right) / 2 - 1, cy = (box.top + box.bottom) / 2 - 1, k = 3;
            for (int d = 0; d < 2; ++d)
            {
                MoveToEx(hdc, cx - k + d, cy - k, nullptr);
                LineTo(hdc, cx + k + 1 + d, cy + k + 1);
                MoveToEx(hdc, cx - k + d, cy + k, nullptr);
                LineTo(hdc, cx + k + 1 + d, cy - k - 1);
            }
            SelectObject(hdc, old);
            DeleteObject(pen);
        }
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof ncm;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
        // The caption font comes from the non-client metrics. The font and the pen above are
        // created on each call and deleted after being deselected.
        HFONT font = CreateFontIndirectW(&ncm.lfCaptionFont);
        HGDIOBJ oldFont = SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextW(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(hdc, oldFont);
        DeleteObject(font);
        r.top = caption.bottom + 1;
    }
    // Client edges.
    if (ex & WS_EX_CLIENTEDGE)
    {
        // Scroll bars sit outside the client rectangle to its right and bottom, so the sunken
        // 2-pixel edge is widened to surround them as well.
        RECT e{w->client.left - 2, w->client.top - 2, w->client.right + 2, w->client.bottom + 2};
        if (w->style & WS_VSCROLL) e.right += GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL) e.bottom += GetSystemMetrics(SM_CYHSCROLL);
        DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT);
    }
    else if (ex & WS_EX_STATICEDGE)
    {
        // The static edge is the one-pixel variant of the same outline.
        RECT e{w->client.left - 1, w->client.top - 1, w->client.right + 1, w->client.bottom + 1};
        if (w->style & WS_VSCROLL) e.right += GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL) e.bottom += GetSystemMetrics(SM_CYHSCROLL);
        DrawEdge(hdc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    DrawScrollBar(w, SB_VERT, hdc);
    DrawScrollBar(w, SB_HORZ, hdc);
    // Where both bars meet, the square corner is filled with button face.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    {
        RECT corner{w->client.right, w->client.bottom, w->client.right + GetSystemMetrics(SM_CXVSCROLL),
                    w->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

} // namespace pal

using namespace pal;

HDC GetDC(HWND hwnd)
{
    // A null window gets a DC on the shared screen bitmap. It is registered with no owner, so
    // ReleaseDC deletes it.
    if (!hwnd)
    {
        HDC hdc = CreateCompatibleDC(nullptr);
        LookupDC(hdc)->m_state.bitmap = ScreenSurface();
        WindowDcs()[hdc] = nullptr;
        return hdc;
    }
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    // Desktop and message-only windows get a screen DC; an unknown handle gets nullptr.
    if (w->IsDesktop() || w->messageOnly) return GetDC(nullptr);
    return MakeWindowDC(w, false, (w->style & WS_CLIPCHILDREN) != 0, nullptr);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    Window* w = hwnd ? LookupWindow(hwnd) : nullptr;
    // A null handle, the desktop and message-only windows get a screen DC. A handle that names no
    // window gets nullptr.
    if (!w || w->IsDesktop() || w->messageOnly) return hwnd && !w ? nullptr : GetDC(nullptr);
    const bool whole = (flags & DCX_WINDOW) != 0;
    const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    CairoRegionPtr narrow;
    auto r = clip ? LookupAs<GdiRegion>(clip) : nullptr;
    // DCX_INTERSECTRGN narrows through MakeWindowDC, which shifts the region by the DC origin.
    // DCX_EXCLUDERGN is applied afterwards, with the same shift done here. Both flags together
    // apply both.
    if (r && (flags & DCX_INTERSECTRGN)) narrow.reset(cairo_region_copy(r->m_region.get()));
    HDC hdc = MakeWindowDC(w, whole, clipChildren, narrow.get());
    if (r && (flags & DCX_EXCLUDERGN))
    {
        DeviceContext* dc = LookupDC(hdc);
        CairoRegionPtr ex(cairo_region_copy(r->m_region.get()));
        cairo_region_translate(ex.get(), dc->m_origin.x, dc->m_origin.y);
        cairo_region_subtract(dc->m_metaClip.get(), ex.get());
    }
    return hdc;
}

HDC GetWindowDC(HWND hwnd)
{
    Window* w = hwnd ? LookupWindow(hwnd) : nullptr;
    if (!w || w->IsDesktop() || w->messageOnly) return hwnd && !w ? nullptr : GetDC(nullptr);
    // The whole-window DC covers the frame and never clips children.
    return MakeWindowDC(w, true, false, nullptr);
}

// The hwnd argument is ignored and the owner is read from WindowDcs. A DC not found there answers
// 0 and is left undeleted.
int ReleaseDC(HWND, HDC hdc)
{
    auto it = WindowDcs().find(hdc);
    if (it == WindowDcs().end()) return 0;
    HWND owner = it->second;
    WindowDcs().erase(it);
    CairoRegionPtr drawable;
    // The drawable region is copied before DeleteDC, which releases the DC's state. Its bounding
    // box is then flushed to the display.
    if (DeviceContext* dc = LookupDC(hdc); dc && dc->m_metaClip)
        drawable.reset(cairo_region_copy(dc->m_metaClip.get()));
    DeleteDC(hdc);
    if (Window* w = FindWindowObject(owner)) Flush(w, drawable.get());
    return 1;
}

HWND WindowFromDC(HDC hdc)
{
    auto it = WindowDcs().find(hdc);
    return it == WindowDcs().end() ? nullptr : it->second;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    w->paintCalled = true;
    // WM_NCPAINT goes first. Its handler may destroy the window, hence the fresh lookup.
    SendNcPaintNow(w);
    if (!(w = FindWindowObject(hwnd))) return nullptr;
    // Taking the update region validates the window. Clearing the flags and leaving the paint set
    // before WM_ERASEBKGND means invalidations made from here on schedule a fresh paint.
    CairoRegionPtr update = std::move(w->update);
    if (!update) update.reset(cairo_region_create());
    const bool erase = w->erase;
    w->erase = false;
    w->internalPaint = false;
    UnmarkPaint(w);
    HDC hdc = MakeWindowDC(w, false, (w->style & WS_CLIPCHILDREN) != 0, update.get());
    ps->hdc = hdc;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(update.get(), &e);
    ps->rcPaint = {e.x, e.y, e.x + e.width, e.y + e.height};
    if (erase)
    {
        ++Counters().eraseMessages;
        // fErase tells WM_PAINT that the background still needs erasing, which is when
        // WM_ERASEBKGND answered zero.
        ps->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps) return FALSE;
    // Releasing the paint DC flushes the drawable part of the window to the display.
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // A null window invalidates every top-level window entirely, frames and all descendants
    // included, ignoring rect and erase.
    if (!hwnd)
    {
        for (Window* t : Desktop()->children)
            InvalidateWindow(t, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return TRUE;
    }
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    CairoRegionPtr r = rect ? RegionOfRect(*rect) : nullptr;
    // rect is in client coordinates. Without recursion flags, children are reached only when the
    // window lacks WS_CLIPCHILDREN.
    InvalidateWindow(w, r.get(), RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // A null region invalidates the whole client area.
    CairoRegionPtr r = rgn ? ClientRegionOf(w, nullptr, rgn) : nullptr;
    InvalidateWindow(w, r.get(), RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    CairoRegionPtr r = rect ? RegionOfRect(*rect) : nullptr;
    // Only this window is validated. A whole-window validation also cancels any pending erase and
    // internal paint; a partial one leaves them set.
    InvalidateWindow(w, r.get(),
                     RDW_VALIDATE | RDW_NOCHILDREN | (rect ? 0 : RDW_NOERASE | RDW_NOINTERNALPAINT));
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    CairoRegionPtr r = rgn ? ClientRegionOf(w, nullptr, rgn) : nullptr;
    InvalidateWindow(w, r.get(),
                     RDW_VALIDATE | RDW_NOCHILDREN | (rgn ? 0 : RDW_NOERASE | RDW_NOINTERNALPAINT));
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!LookupWindow(hwnd)) return FALSE;
    // Only this window is painted, and only when NeedsPaint says so; children wait for their own
    // turn.
    PaintNow(hwnd, false);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags)
{
    // A null handle means the desktop, which is redrawn by redrawing each top-level window with
    // RDW_FRAME added; rect and rgn are not passed on. The handles are copied first because
    // redrawing can change the list.
    Window* w = hwnd ? LookupWindow(hwnd) : Desktop();
    if (!w) return FALSE;
    if (w->IsDesktop())
    {
        std::vector<HWND> tops;
        for (Window* t : w->children)
            tops.push_back(t->hwnd);
        for (HWND t : tops)
            RedrawWindow(t, nullptr, nullptr, flags | RDW_FRAME);
        return TRUE;
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE))
    {
        // A region takes precedence over a rectangle; with neither, the whole client area is used.
        CairoRegionPtr r = (rect || rgn) ? ClientRegionOf(w, rect, rgn) : nullptr;
        InvalidateWindow(w, r.get(), flags);
    }
    // Immediate painting recurses into children with RDW_ALLCHILDREN, or when neither
    // RDW_NOCHILDREN nor the window's WS_CLIPCHILDREN stops it.
    const bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_UPDATENOW)
        PaintNow(hwnd, children);
    else if (flags & RDW_ERASENOW)
    {
        // RDW_ERASENOW without RDW_UPDATENOW sends only the pending WM_NCPAINT and WM_ERASEBKGND,
        // and only to this window.
        SendNcPaintNow(w);
        if ((w = FindWindowObject(hwnd))) SendEraseNow(w);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // With no update region the extents stay zero, so the caller gets an empty rectangle and
    // FALSE.
    cairo_rectangle_int_t e{0, 0, 0, 0};
    if (w->update) cairo_region_get_extents(w->update.get(), &e);
    if (rect) *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
    const bool any = e.width > 0 && e.height > 0;
    if (erase && any) SendEraseNow(w);
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    Window* w = LookupWindow(hwnd);
    auto r = LookupAs<GdiRegion>(rgn);
    if (!w || !r) return ERROR;
    r->m_region.reset(w->update ? cairo_region_copy(w->update.get()) : cairo_region_create());
    const int n = cairo_region_num_rectangles(r->m_region.get());
    // The result is classed by rectangle count: none is NULLREGION, one is SIMPLEREGION, more is
    // COMPLEXREGION.
    if (erase && n) SendEraseNow(w);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
                   LPRECT updateRect, UINT flags)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return ERROR;
    // The scrolled area is the client area intersected with scrollRect and clipRect, all in client
    // coordinates.
    RECT area{0, 0, w->ClientWidth(), w->ClientHeight()};
    if (scrollRect) IntersectRect(&area, &area, scrollRect);
    if (clipRect) IntersectRect(&area, &area, clipRect);
    CairoRegionPtr invalid = RegionOfRect(area);
    // For a hidden or message-only window no pixels move and the whole area is answered as
    // invalid. Otherwise the shift happens in surface coordinates and the invalid part is
    // translated back to client coordinates.
    if (IsVisible(w) && !w->messageOnly)
    {
        Window* root = RootOf(w);
        if (!root->surface) EnsureSurface(root);
        const POINT o = SurfaceOrigin(w);
        const POINT c{o.x + w->client.left, o.y + w->client.top};
        CairoRegionPtr visible = SurfaceVisibleRegion(w, false, (w->style & WS_CLIPCHILDREN) != 0);
        invalid = ShiftPixels(*root->surface, Offset(area, c.x, c.y), visible.get(), dx, dy);
        cairo_region_translate(invalid.get(), -c.x, -c.y);
        Flush(w, visible.get());
    }
    // What was already due for repainting moves with the pixels.
    if (w->update)
    {
        // An update region {0,0,10,10} inside the area scrolled by dy 20 becomes {0,20,10,30}, so
        // a pending repaint follows its pixels.
        CairoRegionPtr inside = RegionOfRect(area);
        cairo_region_intersect(inside.get(), w->update.get());
        cairo_region_subtract(w->update.get(), inside.get());
        cairo_region_translate(inside.get(), dx, dy);
        cairo_region_union(w->update.get(), inside.get());
    }
    if (flags & SW_SCROLLCHILDREN)
    {
        // Child handles are collected first because SetWindowPos may reorder or destroy windows.
        // ERROR is answered when the scrolled window itself did not survive.
        std::vector<HWND> moved;
        for (Window* ch : w->children)
            if (!scrollRect || Intersects(ch->rect, *scrollRect)) moved.push_back(ch->hwnd);
        for (HWND ch : moved)
            if (Window* cw = FindWindowObject(ch))
                SetWindowPos(ch, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!(w = FindWindowObject(hwnd))) return ERROR;
    }
    if (auto r = update ? LookupAs<GdiRegion>(update) : nullptr)
        r->m_region.reset(cairo_region_copy(invalid.get()));
    cairo_rectangle_int_t e;
    cairo_region_get_extents(invalid.get(), &e);
    if (updateRect) *updateRect = {e.x, e.y, e.x + e.width, e.y + e.height};
    // The invalid part becomes part of the update region, children included, so what scrolled into
    // view gets repainted.
    if (flags & SW_INVALIDATE)
        InvalidateWindow(w, invalid.get(),
                         RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | RDW_ALLCHILDREN);
    const int n = cairo_region_num_rectangles(invalid.get());
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    // ScrollWindow always invalidates and erases what is uncovered, and moves child windows only
    // when no scrollRect is given.
    const UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) != ERROR;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
              LPRECT updateRect)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    // Without scrollRect the whole DC is scrolled. The rectangles are converted from logical to
    // device units before clipping.
    RECT area{0, 0, dc->Width(), dc->Height()};
    if (scrollRect) area = dc->ToDevice(*scrollRect);
    if (clipRect)
    {
        RECT c = dc->ToDevice(*clipRect);
        IntersectRect(&area, &area, &c);
    }
    CairoRegionPtr visible = dc->VisibleRegion();
    CairoRegionPtr invalid = ShiftPixels(*dc->m_state.bitmap, area, visible.get(), dx, dy);
    // The invalid region is shifted back by the device position of logical (0,0). Nothing is
    // invalidated or flushed here.
    cairo_region_translate(invalid.get(), -dc->ToDeviceX(0), -dc->ToDeviceY(0));
    if (auto r = update ? LookupAs<GdiRegion>(update) : nullptr)
        r->m_region.reset(cairo_region_copy(invalid.get()));
    cairo_rectangle_int_t e;
    cairo_region_get_extents(invalid.get(), &e);
    if (updateRect) *updateRect = {e.x, e.y, e.x + e.width, e.y + e.height};
    return TRUE;
}

// ---- Snapshots ------------------------------------------------------------------------------------

namespace pal
{

namespace
{

HBITMAP Compose(const RECT& area)
{
    // A degenerate area still yields a 1x1 bitmap.
    const int width = std::max(1, static_cast<int>(area.right - area.left));
    const int height = std::max(1, static_cast<int>(area.bottom - area.top));
    HBITMAP bmp = CreateBitmap(width, height, 1, 24, nullptr);
    auto target = LookupAs<GdiBitmap>(bmp);
    if (!target) return nullptr;
    CairoPtr cr(cairo_create(target->m_surface.get()));
    SetSourceColor(cr.get(), GetSysColor(COLOR_BACKGROUND));
    cairo_paint(cr.get());
    // Surfaces are painted from the back of the desktop's children list to the front, so earlier
    // entries end up on top. Each is placed at its window's position relative to the area.
    const auto& tops = Desktop()->children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    {
        Window* t = *it;
        if (!IsVisible(t) || !t->surface) continue;
        cairo_set_source_surface(cr.get(), t->surface->m_surface.get(), t->rect.left - area.left,
                                 t->rect.top - area.top);
        cairo_paint(cr.get());
    }
    // The caret is drawn last, over every window.
    DrawCaretOverlay(cr.get(), POINT{area.left, area.top});
    cairo_surface_flush(target->m_surface.get());
    return bmp;
}

} // namespace

HBITMAP SnapshotScreen()
{
    // The screen is the union of all monitor rectangles; with no monitors the result is a 1x1
    // bitmap.
    RECT all{0, 0, 0, 0};
    for (const MonitorLayout& m : Ui().monitors)
        UnionRect(&all, &all, &m.rect);
    return Compose(all);
}

HBITMAP SnapshotWindow(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    // Only the screen area under the window is composed, so any window overlapping it appears in
    // the picture as well.
    return Compose(ScreenRect(w));
}

bool SaveSnapshotPng(HWND hwnd, const std::u16string& fileName)
{
    // A null handle snapshots the whole screen. The bitmap is deleted whether or not saving
    // succeeds.
    HBITMAP bmp = hwnd ? SnapshotWindow(hwnd) : SnapshotScreen();
    if (!bmp) return false;
    const bool ok = SaveBitmapAsPng(bmp, UnicodeString(fileName.c_str()));
    DeleteObject(bmp);
    return ok;
}

} // namespace pal

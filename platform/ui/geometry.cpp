// Window geometry: non-client layout, positions and sizes with their messages, showing and hiding,
// placement, system metrics and parameters, monitors of the virtual desktop.

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/ui/display_backend.h"
#include "platform/ui/oleacc.h"
#include "platform/ui/window.h"
#include "platform/win32/kernel.h"

// Set by SetWindowPos in WM_WINDOWPOSCHANGED when the client area kept its size or place, as the
// original does; DefWindowProc sends WM_SIZE and WM_MOVE only without them.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace pal
{

// The border width is picked by priority: thick frame, then dialog frame, then a plain border. The
// caption height is added to the top only when both WS_CAPTION bits are set, and client or static
// edges are added on every side. Example: WS_OVERLAPPEDWINDOW with no extended styles gives b=4
// and a top of 4+23, so {4,27,4,4}.
RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    int b = 0;
    if (style & WS_THICKFRAME)
        b = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        b = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        b = GetSystemMetrics(SM_CXBORDER);
    RECT r{b, b, b, b};
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    const int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : (exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    r.left += edge;
    r.top += edge;
    r.right += edge;
    r.bottom += edge;
    return r;
}

// rgrc[0] and rgrc[1] hold the window rectangle in parent coordinates, and rgrc[2] holds the old
// client rectangle in the same coordinates. The handler shrinks rgrc[0] to the new client area.
void RecalcClient(Window* w, WINDOWPOS* pos)
{
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = w->rect;
    p.rgrc[1] = w->rect;
    p.rgrc[2] = {w->rect.left + w->client.left, w->rect.top + w->client.top, w->rect.left + w->client.right,
                 w->rect.top + w->client.bottom};
    p.lppos = pos;
    HWND hwnd = w->hwnd;
    Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(w = FindWindowObject(hwnd))) return;
    // The result is made window-relative and clamped so the client lies inside the window with
    // right>=left and bottom>=top. Example: a handler that returns a right edge 10 past a window
    // 100 wide gets right=100. If rgrc[0] comes back untouched, the client covers the whole
    // window.
    RECT c = p.rgrc[0];
    OffsetRect(&c, -w->rect.left, -w->rect.top);
    c.left = std::clamp<LONG>(c.left, 0, w->Width());
    c.top = std::clamp<LONG>(c.top, 0, w->Height());
    c.right = std::clamp<LONG>(c.right, c.left, w->Width());
    c.bottom = std::clamp<LONG>(c.bottom, c.top, w->Height());
    w->client = c;
}

namespace
{

// Follows the owner chain transitively; t does not count as owned by itself.
bool OwnedBy(const Window* t, const Window* owner)
{
    for (const Window* o = t->owner; o; o = o->owner)
        if (o == owner) return true;
    return false;
}

// Windows a raised window owns stay above it (in their order), as on the original.
void RaiseOwned(std::vector<Window*>& list, Window* w)
{
    // Every non-topmost window owned by w, directly or further up the chain, is moved to just
    // before w, above it, keeping its relative order. Example: [A, w, B owned by w] becomes [A, B,
    // w]. Owned topmost windows stay where they are.
    std::vector<Window*> owned;
    for (Window* t : list)
        if (OwnedBy(t, w) && !(t->exStyle & WS_EX_TOPMOST)) owned.push_back(t);
    if (owned.empty()) return;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](Window* t) { return OwnedBy(t, w) && !(t->exStyle & WS_EX_TOPMOST); }),
               list.end());
    auto at = std::find(list.begin(), list.end(), w);
    list.insert(at, owned.begin(), owned.end());
}

void Restack(Window* w, HWND after)
{
    Window* parent = w->parent;
    auto& list = parent->children;
    // w is removed first so the sibling search and firstPlain never find w itself. The front of
    // the list is the top of the z-order.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    const bool top = w->IsTopLevel();
    if (after == HWND_TOPMOST && top) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST && top) w->exStyle &= ~WS_EX_TOPMOST;
    auto firstPlain = [&] {
        return std::find_if(list.begin(), list.end(),
                            [](Window* s) { return !(s->exStyle & WS_EX_TOPMOST); });
    };
    if (after == HWND_BOTTOM)
        list.push_back(w);
    else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
    {
        // A non-topmost top-level window goes just below the last topmost one. Topmost windows and
        // children go to the very front.
        if (top && !(w->exStyle & WS_EX_TOPMOST))
            list.insert(firstPlain(), w);
        else
            list.insert(list.begin(), w);
        if (top) RaiseOwned(list, w);
    }
    else
    {
        // Otherwise w goes directly below the named sibling; an unknown sibling puts w on top.
        auto it = std::find_if(list.begin(), list.end(), [&](Window* s) { return s->hwnd == after; });
        if (it == list.end())
            list.insert(list.begin(), w);
        else
            list.insert(it + 1, w);
    }
}

bool OverlapsSibling(const Window* w)
{
    // The comparisons are strict, so siblings that only share an edge do not overlap. z-order is
    // not considered.
    for (const Window* s : w->parent->children)
        if (s != w && (s->style & WS_VISIBLE) && s->rect.left < w->rect.right &&
            w->rect.left < s->rect.right && s->rect.top < w->rect.bottom && w->rect.top < s->rect.bottom)
            return true;
    return false;
}

HMONITOR MonitorHandle(size_t index)
{
    // The handle is index+1 so the first monitor never gets a null handle; MonitorOf reverses
    // this.
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1));
}

long long Area(const RECT& r)
{
    // Empty or inverted rectangles have zero area. The product is taken in long long so large
    // rectangles do not overflow.
    return static_cast<long long>(std::max<LONG>(0, r.right - r.left)) * std::max<LONG>(0, r.bottom - r.top);
}

// The gap between two spans on one axis (0 where they overlap).
long long Gap(long long low, long long high, long long monitorLow, long long monitorHigh)
{
    // A span that touches the monitor without overlapping it counts as gap 1, not 0. Example: span
    // [0,10) against monitor [20,30) gives 20-10+1 = 11.
    if (high <= monitorLow) return monitorLow - high + 1;
    if (low >= monitorHigh) return low - monitorHigh + 1;
    return 0;
}

// The monitor of a rectangle on none: the primary one, or the one nearest to it.
HMONITOR Fallback(DWORD flags, long long left, long long top, long long right, long long bottom)
{
    if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
    // Any flag other than the two defaults, such as MONITOR_DEFAULTTONULL, answers null.
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    const auto& list = Ui().monitors;
    size_t best = 0;
    double bestDistance = -1;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const RECT& m = list[i].rect;
        // Gaps reach 2^32: their squares are summed in floating point.
        const auto dx = static_cast<double>(Gap(left, right, m.left, m.right));
        const auto dy = static_cast<double>(Gap(top, bottom, m.top, m.bottom));
        const double d = dx * dx + dy * dy;
        // The comparison is strict, so on equal distances the monitor earlier in the list wins.
        if (bestDistance < 0 || d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return MonitorHandle(best);
}

// A point is the rectangle of its one pixel.
HMONITOR Fallback(DWORD flags, POINT p)
{
    return Fallback(flags, p.x, p.y, p.x + 1LL, p.y + 1LL);
}

const MonitorLayout* MonitorOf(HMONITOR monitor)
{
    // Handle 0, or any value above the monitor count, maps to null.
    const size_t index = reinterpret_cast<uintptr_t>(monitor);
    const auto& list = Ui().monitors;
    return index >= 1 && index <= list.size() ? &list[index - 1] : nullptr;
}

// Workspace coordinates (placement) of top-level windows are relative to the primary work area.
POINT WorkspaceShift(const Window* w)
{
    // Child windows use no shift. For a top-level window the shift is the primary work area's
    // offset into its monitor. Example: a work area starting 40 below the monitor top gives
    // {0,40}, so a normal rect with top 140 is reported as 100.
    if (!w->IsTopLevel()) return {0, 0};
    const MonitorLayout& m = Ui().monitors.front();
    return {m.work.left - m.rect.left, m.work.top - m.rect.top};
}

LOGFONTW MessageFont()
{
    LOGFONTW f{};
    f.lfHeight = -12;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = DEFAULT_CHARSET;
    const char16_t name[] = u"Segoe UI";
    // Copying through std::end of the array includes the terminating zero.
    std::copy(std::begin(name), std::end(name), f.lfFaceName);
    return f;
}

// Writes exactly sizeof(T) bytes, so the explicit type argument, as in Answer<UINT>, fixes the
// width the caller's buffer must hold. A null buffer gives FALSE.
template <class T>
BOOL Answer(PVOID data, T value)
{
    if (!data) return FALSE;
    std::memcpy(data, &value, sizeof value);
    return TRUE;
}

struct DeferredPositions
{
    std::vector<WINDOWPOS> list;
};

// Holds the HDWP values that were issued and not yet ended or discarded. Each handle is checked
// against this set before it is dereferenced.
std::set<DeferredPositions*>& LiveDeferrals()
{
    static std::set<DeferredPositions*> live;
    return live;
}

} // namespace

void SetMonitors(const std::vector<MonitorLayout>& monitors)
{
    // An empty list is ignored and leaves the previous layout in place; the first entry is treated
    // as the primary monitor everywhere.
    if (monitors.empty()) return;
    UiState& ui = Ui();
    ui.monitors = monitors;
    RECT all{0, 0, 0, 0};
    for (const MonitorLayout& m : monitors)
        UnionRect(&all, &all, &m.rect);
    // The desktop window spans the union of all monitor rectangles; its client origin is always
    // 0,0.
    ui.desktop->rect = all;
    ui.desktop->client = {0, 0, all.right - all.left, all.bottom - all.top};
}

const std::vector<MonitorLayout>& Monitors()
{
    return Ui().monitors;
}

} // namespace pal

using namespace pal;

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = LookupWindow(hwnd);
    // The client rectangle always starts at 0,0 and has the client size.
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->ClientWidth(), w->ClientHeight()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !point) return FALSE;
    const POINT o = ClientScreenOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !point) return FALSE;
    const POINT o = ClientScreenOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // A null handle stands for the desktop. A null point array is accepted only with a zero count.
    Window* a = from ? LookupWindow(from) : Desktop();
    Window* b = to ? LookupWindow(to) : Desktop();
    if (!a || !b || (!points && count)) return 0;
    const POINT pa = ClientScreenOrigin(a), pb = ClientScreenOrigin(b);
    const int dx = pa.x - pb.x, dy = pa.y - pb.y;
    for (UINT i = 0; i < count; ++i)
    {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The last error is cleared so a zero return, meaning no offset, can be told apart from
    // failure. Example: client origins (100,50) and (30,20) shift each point by (70,30) and return
    // MAKELONG(70,30); negative offsets are cut to 16 bits.
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = LookupWindow(hwnd);
    // An unknown window or the desktop fails. A message-only window answers TRUE without any
    // change.
    if (!w || w->IsDesktop() || w->messageOnly) return w && w->messageOnly;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // The current position and size are filled in so the WM_WINDOWPOSCHANGING handler sees a
    // complete rectangle.
    if (flags & SWP_NOMOVE)
    {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE)
    {
        wp.cx = w->Width();
        wp.cy = w->Height();
    }
    if (!(flags & SWP_NOSENDCHANGING))
    {
        Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = FindWindowObject(hwnd))) return FALSE;
    }
    // The handler may have edited the flags as well as the rectangle, so everything below uses its
    // version. Clamping comes after the handler.
    flags = wp.flags;
    wp.x = ClampCoordinate(wp.x);
    wp.y = ClampCoordinate(wp.y);
    wp.cx = ClampSize(wp.cx);
    wp.cy = ClampSize(wp.cy);
    const RECT oldRect = w->rect;
    const RECT oldClient = w->client;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // A negative size gives an empty rectangle.
    const RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    // moved and sized are true only for an actual change; asking for the current place counts as
    // neither.
    const bool moved = !(flags & SWP_NOMOVE) && (newRect.left != oldRect.left || newRect.top != oldRect.top);
    const bool sized =
        !(flags & SWP_NOSIZE) && (newRect.right - newRect.left != oldRect.right - oldRect.left ||
                                  newRect.bottom - newRect.top != oldRect.bottom - oldRect.top);
    if (!(flags & SWP_NOMOVE)) OffsetRect(&w->rect, newRect.left - oldRect.left, newRect.top - oldRect.top);
    if (!(flags & SWP_NOSIZE))
    {
        w->rect.right = w->rect.left + (newRect.right - newRect.left);
        w->rect.bottom = w->rect.top + (newRect.bottom - newRect.top);
    }
    // Restacking happens before the client is recalculated. Only the flag and a parent decide it,
    // not whether the order really changes.
    const bool restack = !(flags & SWP_NOZORDER) && w->parent;
    if (restack) Restack(w, wp.hwndInsertAfter);
    if (sized || (flags & SWP_FRAMECHANGED))
    {
        RecalcClient(w, &wp);
        if (!(w = FindWindowObject(hwnd))) return FALSE;
    }
    // Only a size change of a top-level window needs a new surface, since the surface matches the
    // window rectangle.
    if (w->IsTopLevel() && sized) EnsureSurface(w);
    bool shown = false, hidden = false;
    if ((flags & SWP_SHOWWINDOW) && !wasVisible)
    {
        w->style |= WS_VISIBLE;
        shown = true;
    }
    else if ((flags & SWP_HIDEWINDOW) && wasVisible)
    {
        w->style &= ~WS_VISIBLE;
        hidden = true;
    }
    // normalRect follows the window only while it is neither minimized nor maximized, so restoring
    // returns to the last normal place.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    // Moving the window counts as moving the client area even when the client offset inside the
    // window is unchanged.
    const bool clientMoved = moved || oldClient.left != w->client.left || oldClient.top != w->client.top;
    const bool clientSized = oldClient.right - oldClient.left != w->ClientWidth() ||
                             oldClient.bottom - oldClient.top != w->ClientHeight();

    if (!(flags & SWP_NOREDRAW))
    {
        const bool top = w->IsTopLevel();
        // A child that was visible and then moved, resized or hidden exposes part of its parent.
        // Moving or hiding exposes the whole old rectangle.
        if (!top && wasVisible && (moved || sized || hidden))
        {
            RECT exposed = oldRect;
            if (!moved && !hidden)
            {
                // Only what the window no longer covers.
                CairoRegionPtr r(cairo_region_create());
                cairo_rectangle_int_t o{oldRect.left, oldRect.top, oldRect.right - oldRect.left,
                                        oldRect.bottom - oldRect.top};
                cairo_region_union_rectangle(r.get(), &o);
                cairo_rectangle_int_t n{w->rect.left, w->rect.top, w->Width(), w->Height()};
                cairo_region_subtract_rectangle(r.get(), &n);
                cairo_rectangle_int_t e;
                cairo_region_get_extents(r.get(), &e);
                // The extents of the uncovered region are used. Example: shrinking {0,0,100,100}
                // to {0,0,60,100} exposes {60,0,100,100}. Growing leaves an empty region, which
                // the check below skips.
                exposed = {e.x, e.y, e.x + e.width, e.y + e.height};
            }
            if (exposed.right > exposed.left && exposed.bottom > exposed.top)
                InvalidateScreenArea(w->parent, exposed, w);
        }
        if (w->style & WS_VISIBLE)
        {
            const UINT all = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
            const UINT redrawStyles = w->cls ? w->cls->style & (CS_HREDRAW | CS_VREDRAW) : 0;
            // Showing a window, moving a child, or restacking a child over a visible sibling
            // repaints the window with its frame and all children.
            if (shown || (moved && !top) || (restack && !top && OverlapsSibling(w)))
                InvalidateWindow(w, nullptr, all);
            else if (sized || (flags & SWP_FRAMECHANGED))
            {
                // A size or frame change always repaints the frame. The client area is repainted
                // as a whole when a child's client moved or when the class has either redraw
                // style; otherwise only the new strips are.
                InvalidateWindow(w, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
                if (clientMoved && !top)
                    InvalidateWindow(w, nullptr, all);
                else if (clientSized && redrawStyles)
                    InvalidateWindow(w, nullptr, RDW_INVALIDATE | RDW_ERASE);
                else if (clientSized)
                {
                    // The newly uncovered strips of the client area.
                    CairoRegionPtr r(cairo_region_create());
                    cairo_rectangle_int_t n{0, 0, w->ClientWidth(), w->ClientHeight()};
                    cairo_region_union_rectangle(r.get(), &n);
                    cairo_rectangle_int_t o{0, 0, oldClient.right - oldClient.left,
                                            oldClient.bottom - oldClient.top};
                    cairo_region_subtract_rectangle(r.get(), &o);
                    // Example: a client growing from 100x50 to 120x50 repaints only
                    // {100,0,120,50}.
                    InvalidateWindow(w, r.get(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                }
            }
        }
    }
    // The display backend hears only about top-level windows.
    if (w->IsTopLevel())
    {
        if (moved || sized) Display().Moved(hwnd, w->rect);
        if (restack) Display().Restacked(hwnd);
        if (shown || hidden) Display().VisibilityChanged(hwnd, shown);
    }
    if (shown) NotifyWinEvent(EVENT_OBJECT_SHOW, hwnd, OBJID_WINDOW, CHILDID_SELF);
    if (hidden)
    {
        NotifyWinEvent(EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
        // OnWindowHidden may move focus and activation and may destroy the window; a destroyed
        // window gets no WM_WINDOWPOSCHANGED.
        OnWindowHidden(w);
        if (!(w = FindWindowObject(hwnd))) return TRUE;
    }
    if (moved || sized) NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    // Any call without SWP_NOACTIVATE on a visible, non-minimized top-level window activates it,
    // not only calls that show it.
    if (w->IsTopLevel() && (w->style & WS_VISIBLE) && !(flags & SWP_NOACTIVATE) &&
        !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_MINIMIZE) && Ui().active != hwnd)
    {
        ActivateTopLevel(w, WA_ACTIVE);
        if (!(w = FindWindowObject(hwnd))) return TRUE;
    }
    // WM_WINDOWPOSCHANGED reports the final rectangle. SWP_NOMOVE, SWP_NOSIZE and the two client
    // flags are added whenever that part did not change, even if the caller did not pass them.
    WINDOWPOS changed{hwnd, wp.hwndInsertAfter, w->rect.left, w->rect.top, w->Width(), w->Height(), flags};
    if (!clientSized) changed.flags |= SWP_NOCLIENTSIZE;
    if (!clientMoved) changed.flags |= SWP_NOCLIENTMOVE;
    if (!moved) changed.flags |= SWP_NOMOVE;
    if (!sized) changed.flags |= SWP_NOSIZE;
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // Never restacks or activates; repaint FALSE suppresses all invalidation.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

HDWP BeginDeferWindowPos(int count)
{
    if (count < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* d = new DeferredPositions;
    // The reservation is capped at 4096 so a huge count does not allocate up front. A count of 0
    // is allowed.
    d->list.reserve(static_cast<size_t>(std::min(count, 4096)));
    LiveDeferrals().insert(d);
    return reinterpret_cast<HDWP>(d);
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto* d = reinterpret_cast<DeferredPositions*>(info);
    if (!LiveDeferrals().count(d)) return nullptr;
    // A bad window handle discards the whole deferral and frees it, so the HDWP must not be used
    // again. Entries are stored as given, and NOMOVE and NOSIZE are resolved only when they are
    // applied.
    if (!LookupWindow(hwnd))
    {
        LiveDeferrals().erase(d);
        delete d;
        return nullptr;
    }
    d->list.push_back(WINDOWPOS{hwnd, insertAfter, x, y, width, height, flags});
    return info;
}

BOOL EndDeferWindowPos(HDWP info)
{
    auto* d = reinterpret_cast<DeferredPositions*>(info);
    // The handle leaves the set before anything is applied, so it cannot be reused from inside the
    // callbacks. Each entry is applied in order as its own SetWindowPos with its own messages;
    // failures are ignored and TRUE is returned.
    if (!LiveDeferrals().erase(d)) return FALSE;
    std::unique_ptr<DeferredPositions> owned(d);
    for (const WINDOWPOS& p : owned->list)
        SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
    return TRUE;
}

// Returns the previous visibility. WM_SHOWWINDOW goes out only when visibility actually changes,
// and the window is looked up again afterwards.
BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* w = LookupWindow(hwnd);
    if (!w || w->IsDesktop() || w->messageOnly) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    auto announce = [&](bool show)
    {
        if (wasVisible == show) return true;
        Send(w, WM_SHOWWINDOW, show, 0);
        return (w = FindWindowObject(hwnd)) != nullptr;
    };
    switch (cmd)
    {
    case SW_HIDE:
        // Hiding a hidden window answers FALSE without any message. A window destroyed by
        // WM_SHOWWINDOW(FALSE) answers TRUE because it was visible.
        if (!wasVisible) return FALSE;
        if (!announce(false)) return TRUE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        if (!announce(true)) return FALSE;
        if (!(w->style & WS_MINIMIZE))
        {
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            // A minimized window is parked at -32000,-32000 with size 160x28 and stays visible. If
            // it was active, OnWindowHidden hands activation to another window.
            SetWindowPos(hwnd, nullptr, -32000, -32000, 160, 28,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
            if ((w = FindWindowObject(hwnd)) && Ui().active == hwnd) OnWindowHidden(w);
        }
        else
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        break;
    case SW_SHOWMAXIMIZED:
    {
        if (!announce(true)) return FALSE;
        // The target is the work area of the monitor the window lies on, with the primary monitor
        // as fallback. For a top-level window, the frame insets without caption bits are added
        // outside it. Example: a thick frame (4) on a work area {0,0,1920,1040} gives
        // {-4,-4,1924,1044}. A child fills its parent's client area.
        HMONITOR m = MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY);
        RECT work = MonitorOf(m)->work;
        RECT r = work;
        if (!(w->style & WS_CHILD))
        {
            const RECT in = NonClientInsets(w->style & ~WS_CAPTION, 0);
            r = {work.left - in.left, work.top - in.top, work.right + in.right, work.bottom + in.bottom};
        }
        else if (w->parent)
            r = {0, 0, w->parent->ClientWidth(), w->parent->ClientHeight()};
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        // Unlike the other show commands, maximizing does not pass SWP_NOACTIVATE, so a top-level
        // window is also activated.
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (!announce(true)) return FALSE;
        // Leaving the minimized or maximized state returns the window to normalRect.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
        {
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            const RECT n = w->normalRect;
            SetWindowPos(hwnd, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top,
                         SWP_NOZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        }
        else
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW);
        break;
    case SW_SHOW:
        if (!announce(true)) return FALSE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW);
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        if (!announce(true)) return FALSE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    // No SWP_NOACTIVATE is passed, so a top-level window is also activated.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !placement) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    // Minimized and maximized positions are not tracked and are reported as -1,-1.
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    const POINT shift = WorkspaceShift(w);
    RECT n = w->normalRect;
    OffsetRect(&n, -shift.x, -shift.y);
    placement->rcNormalPosition = n;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !placement || placement->length != sizeof(WINDOWPLACEMENT))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The workspace shift is added back and normalRect is stored. The window is moved now only if
    // it is in the normal state; otherwise the stored rectangle is used when it is restored.
    const POINT shift = WorkspaceShift(w);
    RECT n = placement->rcNormalPosition;
    OffsetRect(&n, shift.x, shift.y);
    w->normalRect = n;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        SetWindowPos(hwnd, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (!FindWindowObject(hwnd)) return FALSE;
    // The result of ShowWindow is ignored; TRUE is returned whenever the window survived the move.
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

// The menu argument is ignored. Example: {0,0,640,480} with WS_OVERLAPPEDWINDOW becomes
// {-4,-27,644,484}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle)
{
    if (!rect) return FALSE;
    const RECT in = NonClientInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// All values are fixed except those derived from the monitor list; the first monitor counts as
// primary. Any index not listed answers 0.
int GetSystemMetrics(int index)
{
    const auto& monitors = Ui().monitors;
    const MonitorLayout& primary = monitors.front();
    RECT all{0, 0, 0, 0};
    for (const MonitorLayout& m : monitors)
        UnionRect(&all, &all, &m.rect);
    const int frame = 4;
    switch (index)
    {
    case SM_CXSCREEN:
        return primary.rect.right - primary.rect.left;
    case SM_CYSCREEN:
        return primary.rect.bottom - primary.rect.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return frame;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    case SM_CYSMCAPTION:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 22;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 15;
    case SM_CXFULLSCREEN:
        return primary.work.right - primary.work.left;
    case SM_CYFULLSCREEN:
        // The full-screen height is the primary work area minus one caption height (23).
        return primary.work.bottom - primary.work.top - 23;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 39;
    case SM_CXMAXTRACK:
        // The virtual desktop plus two frames plus 4. Example: one 1920x1080 monitor gives
        // 1920+8+4 = 1932.
        return all.right - all.left + 2 * frame + 4;
    case SM_CYMAXTRACK:
        return all.bottom - all.top + 2 * frame + 4;
    case SM_CXMAXIMIZED:
        return primary.work.right - primary.work.left + 2 * frame;
    case SM_CYMAXIMIZED:
        return primary.work.bottom - primary.work.top + 2 * frame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_XVIRTUALSCREEN:
        return all.left;
    case SM_YVIRTUALSCREEN:
        return all.top;
    case SM_CXVIRTUALSCREEN:
        return all.right - all.left;
    case SM_CYVIRTUALSCREEN:
        return all.bottom - all.top;
    case SM_CMONITORS:
        return static_cast<int>(monitors.size());
    default:
        return 0; // SM_DEBUG, SM_SWAPBUTTON, SM_MENUDROPALIGNMENT, SM_CXPADDEDBORDER, SM_REMOTESESSION
    }
}

// Only the listed queries are answered; the uiParam and fWinIni arguments are ignored, and
// anything else fails with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT, PVOID data, UINT)
{
    switch (action)
    {
    case SPI_GETNONCLIENTMETRICS:
    {
        auto* m = static_cast<NONCLIENTMETRICSW*>(data);
        // cbSize must match exactly. The structure is cleared and cbSize written back, so fields
        // not set below stay zero.
        if (!m || m->cbSize != sizeof(NONCLIENTMETRICSW))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const LOGFONTW font = MessageFont();
        *m = NONCLIENTMETRICSW{};
        m->cbSize = sizeof(NONCLIENTMETRICSW);
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = 17;
        m->iCaptionWidth = m->iCaptionHeight = 22;
        m->iSmCaptionWidth = m->iSmCaptionHeight = 18;
        m->iMenuWidth = m->iMenuHeight = 19;
        m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = font;
        m->iPaddedBorderWidth = 0;
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
        return Answer(data, MessageFont());
    case SPI_GETWORKAREA:
        // The work area is always that of the first monitor.
        return Answer(data, Ui().monitors.front().work);
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
        return Answer<UINT>(data, 3);
    case SPI_GETMOUSEHOVERTIME:
        return Answer<UINT>(data, Ui().hoverTime);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        return Answer<UINT>(data, 4);
    case SPI_GETMENUSHOWDELAY:
        return Answer<DWORD>(data, 400);
    case SPI_GETKEYBOARDDELAY:
        return Answer<int>(data, 1);
    case SPI_GETCARETWIDTH:
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT:
        return Answer<UINT>(data, 1);
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETKEYBOARDCUES: // accelerators are always underlined here
    case SPI_GETHOTTRACKING:
    case SPI_GETGRADIENTCAPTIONS:
        return Answer<BOOL>(data, TRUE);
    case SPI_GETMENUDROPALIGNMENT:
    case SPI_GETFLATMENU:
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETUIEFFECTS:
    case SPI_GETCLIENTAREAANIMATION:
        return Answer<BOOL>(data, FALSE);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const auto& list = Ui().monitors;
    // The first monitor in list order that contains the point wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (PtInRect(&list[i].rect, point)) return MonitorHandle(i);
    return Fallback(flags, point);
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    // A null rectangle gives null whatever the flags.
    if (!rect) return nullptr;
    const auto& list = Ui().monitors;
    long long best = 0;
    HMONITOR found = nullptr;
    for (size_t i = 0; i < list.size(); ++i)
    {
        RECT in;
        // The largest intersection area wins; on a tie the earlier monitor is kept. A rectangle
        // that meets no monitor falls back with its edges as the spans.
        if (IntersectRect(&in, &list[i].rect, rect) && Area(in) > best)
        {
            best = Area(in);
            found = MonitorHandle(i);
        }
    }
    return found ? found : Fallback(flags, rect->left, rect->top, rect->right, rect->bottom);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    Window* w = FindWindowObject(hwnd);
    // An unknown window is treated as the point 0,0, so the nearest-monitor default picks the
    // monitor closest to the origin.
    if (!w) return Fallback(flags, POINT{0, 0});
    const RECT r = ScreenRect(w);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info)
{
    const MonitorLayout* m = MonitorOf(monitor);
    // Both the plain and the extended structure sizes are accepted; any other cbSize fails.
    if (!m || !info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW)))
        return FALSE;
    info->rcMonitor = m->rect;
    info->rcWork = m->work;
    info->dwFlags = m == &Ui().monitors.front() ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXW))
    {
        auto* ex = static_cast<MONITORINFOEXW*>(info);
        // The digit is '1' plus the monitor index, so the first monitor is \\.\DISPLAY1. The
        // device buffer is zeroed first so the name stays terminated.
        const std::u16string name =
            u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'1' + (m - &Ui().monitors.front())));
        std::fill(std::begin(ex->szDevice), std::end(ex->szDevice), 0);
        std::copy(name.begin(), name.end(), ex->szDevice);
    }
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC hdc, LPCRECT clip, MONITORENUMPROC proc, LPARAM param)
{
    if (!proc) return FALSE;
    // The list is copied so a callback that changes the monitors does not disturb the loop. Each
    // callback gets the monitor rectangle cut to clip and the hdc unchanged; a FALSE answer stops
    // the loop, and the result is TRUE either way.
    const auto list = Ui().monitors;
    for (size_t i = 0; i < list.size(); ++i)
    {
        RECT r = list[i].rect;
        if (clip && !IntersectRect(&r, &r, clip)) continue;
        if (!proc(MonitorHandle(i), hdc, &r, param)) break;
    }
    return TRUE;
}

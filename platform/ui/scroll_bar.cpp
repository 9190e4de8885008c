// The standard scroll bars of a window: their state, their place in the non-client area, their
// drawing, and clicks and thumb drags turned into WM_HSCROLL and WM_VSCROLL.

#include <algorithm>

#include "platform/ui/window.h"
#include "platform/win32/kernel.h"

namespace pal
{

namespace
{

constexpr UINT kFirstRepeat = 400; // ms until a held arrow or page click repeats
// Delay in ms between repeats once the first delay has passed; Repeat re-arms itself with this
// value.
constexpr UINT kRepeat = 50;

// Returns null for any bar other than SB_HORZ or SB_VERT, such as SB_BOTH. StartScrollTracking and
// TrackScroll dereference the result unchecked, so their bar must be one of those two.
ScrollBarState* StateOf(Window* w, int bar)
{
    if (bar == SB_HORZ) return &w->hbar;
    if (bar == SB_VERT) return &w->vbar;
    return nullptr;
}

// The highest position the thumb can reach: the range less the page.
int64_t MaxPos(const ScrollBarState& s)
{
    // A page of 0 counts as 1, so the thumb can reach max itself. With min 0, max 99 and page 10
    // the result is 90; with page 0 it is 99. The 64-bit sum keeps max - page + 1 from overflowing
    // int, and the outer max keeps the result from dropping below min when the page exceeds the
    // range.
    const int64_t page = s.page > 0 ? s.page : 1;
    return std::max<int64_t>(s.min, static_cast<int64_t>(s.max) - page + 1);
}

// True only when the range is not empty and the page is no larger than max - min. With min 0 and
// max 99, page 10 needs a bar, while page 100 shows everything (100 > 99).
bool NeedsBar(const ScrollBarState& s)
{
    return s.max > s.min && static_cast<int64_t>(s.page) <= static_cast<int64_t>(s.max) - s.min;
}

// Pixel lengths measured along the bar's axis, starting at its top or left edge.
struct Layout
{
    int length = 0;     // along the bar
    int arrow = 0;      // each arrow button
    int thumbStart = 0; // from the start of the bar; no thumb when thumbLength is 0
    int thumbLength = 0;
};

// Splits the bar rectangle r into two arrows and a track, and sizes and places the thumb in
// proportion to page and pos.
Layout LayoutOf(const Window* w, int bar, const RECT& r)
{
    const ScrollBarState& s = bar == SB_VERT ? w->vbar : w->hbar;
    Layout l;
    const int thickness = bar == SB_VERT ? r.right - r.left : r.bottom - r.top;
    l.length = bar == SB_VERT ? r.bottom - r.top : r.right - r.left;
    // Arrows are square up to the bar's thickness but take at most half the length each, so a very
    // short bar is all arrows and has a track of 0.
    l.arrow = std::min(thickness, l.length / 2);
    const int track = l.length - 2 * l.arrow;
    // With no bar needed, both arrows disabled, or no track, the layout is returned with
    // thumbLength 0, which means no thumb.
    if (!NeedsBar(s) || s.disabledArrows == ESB_DISABLE_BOTH || track <= 0) return l;
    const int64_t span = static_cast<int64_t>(s.max) - s.min + 1;
    // Thumb length is track * page / span, at least 8 px. A page of 0 uses the system thumb size
    // instead. Example: track 166 and page 10 of a 100-value span give max(8, 16) = 16.
    int64_t thumb = s.page ? std::max<int64_t>(8, track * static_cast<int64_t>(s.page) / span)
                           : GetSystemMetrics(bar == SB_VERT ? SM_CYVTHUMB : SM_CXHTHUMB);
    // A thumb that does not fit is dropped rather than shrunk.
    if (thumb > track) return l;
    l.thumbLength = static_cast<int>(thumb);
    const int64_t maxPos = MaxPos(s);
    // Clamping keeps the thumb inside the track even if pos lies outside the current range.
    const int64_t pos = std::clamp<int64_t>(s.pos, s.min, maxPos);
    l.thumbStart = l.arrow;
    // Guarded because maxPos equals min when the page covers the whole range. Example: track 166,
    // thumb 16, pos 45 of maxPos 90 gives 17 + 150 * 45 / 90 = 92.
    if (maxPos > s.min) l.thumbStart += static_cast<int>((track - thumb) * (pos - s.min) / (maxPos - s.min));
    return l;
}

int Along(int bar, POINT p, const RECT& r)
{
    return bar == SB_VERT ? p.y - r.top : p.x - r.left;
}

// Builds a full-thickness rectangle covering the offsets from..to along the bar.
RECT PartRect(int bar, const RECT& r, int from, int to)
{
    return bar == SB_VERT ? RECT{r.left, r.top + from, r.right, r.top + to}
                          : RECT{r.left + from, r.top, r.left + to, r.bottom};
}

// pos is cast to WORD, so only its low 16 bits reach the high word of wParam.
void SendScroll(HWND hwnd, int bar, int code, int pos)
{
    SendMessageW(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// Does nothing for a hidden window. Otherwise it flags the non-client area for painting and calls
// MarkPaint.
void RedrawBars(Window* w)
{
    if (!IsVisible(w)) return;
    w->ncPaint = true;
    MarkPaint(w);
}

void Triangle(HDC hdc, const RECT& box, int direction, COLORREF color)
{
    // direction: 0 up, 1 down, 2 left, 3 right
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // k is a quarter of the box's smaller side, at least 2. The apex sits one pixel beyond k / 2
    // from the centre.
    const int k = std::max(2, static_cast<int>(std::min(box.right - box.left, box.bottom - box.top)) / 4);
    POINT p[3];
    switch (direction)
    {
    case 0:
        p[0] = {cx - k, cy + k / 2};
        p[1] = {cx + k, cy + k / 2};
        p[2] = {cx, cy - k / 2 - 1};
        break;
    case 1:
        p[0] = {cx - k, cy - k / 2};
        p[1] = {cx + k, cy - k / 2};
        p[2] = {cx, cy + k / 2 + 1};
        break;
    case 2:
        p[0] = {cx + k / 2, cy - k};
        p[1] = {cx + k / 2, cy + k};
        p[2] = {cx - k / 2 - 1, cy};
        break;
    default:
        p[0] = {cx - k / 2, cy - k};
        p[1] = {cx - k / 2, cy + k};
        p[2] = {cx + k / 2 + 1, cy};
        break;
    }
    // A brush and a pen are made for each call. The old objects are selected back before deletion,
    // because a GDI object must not be deleted while it is selected into a DC.
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(hdc, brush), oldPen = SelectObject(hdc, pen);
    Polygon(hdc, p, 3);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Timer callback for a held arrow or page part. It returns without re-arming when the tracker no
// longer belongs to a scroll bar or the pointer is outside the pressed part. Otherwise it kills
// the timer that fired, arms kRepeat, and resends the pressed part's code.
void Repeat()
{
    SystemTracker& t = Ui().tracker;
    if (t.kind != SystemTracker::Kind::ScrollBar || !t.pressedInside) return;
    if (t.repeatTimer) KillInternalTimer(t.repeatTimer);
    t.repeatTimer = SetInternalTimer(kRepeat, Repeat);
    SendScroll(t.hwnd, t.bar, t.part, 0);
}

} // namespace

// The rectangle is in the same window coordinates as the client rect. The vertical bar sits right
// of the client area and the horizontal bar below it, each spanning only the client's extent. r is
// left untouched when the function returns false.
bool ScrollBarRect(const Window* w, int bar, RECT* r)
{
    if (bar == SB_VERT && (w->style & WS_VSCROLL))
    {
        *r = {w->client.right, w->client.top, w->client.right + GetSystemMetrics(SM_CXVSCROLL),
              w->client.bottom};
        return true;
    }
    if (bar == SB_HORZ && (w->style & WS_HSCROLL))
    {
        *r = {w->client.left, w->client.bottom, w->client.right,
              w->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        return true;
    }
    return false;
}

// p is in window coordinates. Arrows are tested first, then the track on either side of the thumb.
// A point on the track with no thumb, or outside the bar, gives -1. Example: at 100 with
// thumbStart 92 stores a grab offset of 8.
int ScrollBarHit(const Window* w, int bar, POINT p, int* thumbOffset)
{
    RECT r;
    if (!ScrollBarRect(w, bar, &r) || !PtInRect(&r, p)) return -1;
    const Layout l = LayoutOf(w, bar, r);
    const int at = Along(bar, p, r);
    if (at < l.arrow) return SB_LINEUP;
    if (at >= l.length - l.arrow) return SB_LINEDOWN;
    if (!l.thumbLength) return -1;
    if (at < l.thumbStart) return SB_PAGEUP;
    if (at >= l.thumbStart + l.thumbLength) return SB_PAGEDOWN;
    if (thumbOffset) *thumbOffset = at - l.thumbStart;
    return SB_THUMBTRACK;
}

void DrawScrollBar(const Window* w, int bar, HDC hdc)
{
    RECT r;
    if (!ScrollBarRect(w, bar, &r)) return;
    const Layout l = LayoutOf(w, bar, r);
    const SystemTracker& t = Ui().tracker;
    // A part is drawn pressed only while this window's bar is being tracked and the pointer is
    // still inside the pressed part.
    const bool tracking = t.kind == SystemTracker::Kind::ScrollBar && t.hwnd == w->hwnd && t.bar == bar;
    const int pressed = tracking && t.pressedInside ? t.part : -1;
    FillRect(hdc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    // Arrows turn gray only when there is no thumb and the state needs no bar.
    const bool enabled = l.thumbLength > 0 || NeedsBar(bar == SB_VERT ? w->vbar : w->hbar);
    const COLORREF arrowColor = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    RECT first = PartRect(bar, r, 0, l.arrow), last = PartRect(bar, r, l.length - l.arrow, l.length);
    DrawFrameControl(hdc, &first, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed == SB_LINEUP ? DFCS_PUSHED : 0));
    DrawFrameControl(hdc, &last, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed == SB_LINEDOWN ? DFCS_PUSHED : 0));
    Triangle(hdc, first, bar == SB_VERT ? 0 : 2, arrowColor);
    Triangle(hdc, last, bar == SB_VERT ? 1 : 3, arrowColor);
    if (!l.thumbLength) return;
    // The pressed page area between an arrow and the thumb is darkened. The thumb is drawn
    // afterwards, so it stays on top.
    if (pressed == SB_PAGEUP || pressed == SB_PAGEDOWN)
    {
        RECT page = pressed == SB_PAGEUP ? PartRect(bar, r, l.arrow, l.thumbStart)
                                         : PartRect(bar, r, l.thumbStart + l.thumbLength, l.length - l.arrow);
        FillRect(hdc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    RECT thumb = PartRect(bar, r, l.thumbStart, l.thumbStart + l.thumbLength);
    DrawFrameControl(hdc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

void StartScrollTracking(Window* w, int bar, POINT screen)
{
    const POINT o = WindowScreenOrigin(w);
    // Screen coordinates are converted to the window coordinates ScrollBarHit expects.
    const POINT p{screen.x - o.x, screen.y - o.y};
    int offset = 0;
    const int part = ScrollBarHit(w, bar, p, &offset);
    if (part < 0) return;
    UiState& ui = Ui();
    // The whole tracker is reset first, so no field from an earlier tracking survives.
    ui.tracker = SystemTracker{};
    SystemTracker& t = ui.tracker;
    t.kind = SystemTracker::Kind::ScrollBar;
    t.hwnd = w->hwnd;
    t.bar = bar;
    t.part = part;
    t.start = screen;
    t.thumbOffset = offset;
    ScrollBarState& s = *StateOf(w, bar);
    // trackPos starts at pos, so a drag released without moving reports the current position.
    s.trackPos = s.pos;
    RedrawBars(w);
    // A thumb drag sends nothing yet. An arrow or page part sends its code at once and starts
    // repeating after kFirstRepeat.
    if (part == SB_THUMBTRACK) return;
    t.repeatTimer = SetInternalTimer(kFirstRepeat, Repeat);
    SendScroll(w->hwnd, bar, part, 0);
}

// Handles one mouse message while a scroll bar is tracked. WM_MOUSEMOVE drags the thumb or updates
// the pressed state, and any other message ends the tracking.
void TrackScroll(const MSG& msg)
{
    UiState& ui = Ui();
    SystemTracker& t = ui.tracker;
    Window* w = FindWindowObject(t.hwnd);
    if (!w)
    {
        t = SystemTracker{};
        return;
    }
    // Copied because the tracker is cleared before the final messages are sent.
    const HWND hwnd = t.hwnd;
    const int bar = t.bar, part = t.part;
    const POINT o = WindowScreenOrigin(w);
    const POINT p{msg.pt.x - o.x, msg.pt.y - o.y};
    ScrollBarState& s = *StateOf(w, bar);
    if (msg.message == WM_MOUSEMOVE)
    {
        if (part == SB_THUMBTRACK)
        {
            RECT r;
            if (!ScrollBarRect(w, bar, &r)) return;
            const Layout l = LayoutOf(w, bar, r);
            const int track = l.length - 2 * l.arrow - l.thumbLength;
            // Pointer position minus the grab offset and the arrow, clamped to the free track
            // (track less thumb).
            const int at = std::clamp(Along(bar, p, r) - t.thumbOffset - l.arrow, 0, std::max(track, 0));
            const int64_t maxPos = MaxPos(s);
            // Rounds to the nearest position. Example: free track 150, maxPos 90, at 75 gives
            // (6750 + 75) / 150 = 45.
            const int64_t pos =
                track > 0 ? s.min + (static_cast<int64_t>(at) * (maxPos - s.min) + track / 2) / track : s.min;
            // WM_xSCROLL with SB_THUMBTRACK goes out only when the position actually changes.
            if (pos != s.trackPos)
            {
                s.trackPos = static_cast<int>(pos);
                SendScroll(hwnd, bar, SB_THUMBTRACK, s.trackPos);
            }
            return;
        }
        // For an arrow or page part, leaving or re-entering it only changes its highlight, and a
        // redraw happens only when that state flips.
        const bool inside = ScrollBarHit(w, bar, p, nullptr) == part;
        if (inside != t.pressedInside)
        {
            t.pressedInside = inside;
            RedrawBars(w);
        }
        return;
    }
    // The button came up: SB_THUMBPOSITION while the track position is still there to read.
    if (t.repeatTimer) KillInternalTimer(t.repeatTimer);
    t.repeatTimer = 0;
    if (part == SB_THUMBTRACK) SendScroll(hwnd, bar, SB_THUMBPOSITION, s.trackPos);
    // Cleared before the redraw, so nothing is drawn pressed and GetScrollInfo reports pos as the
    // track position again.
    ui.tracker = SystemTracker{};
    // Looked up again because the SB_THUMBPOSITION handler may have destroyed the window.
    if (!(w = FindWindowObject(hwnd))) return;
    RedrawBars(w);
    SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
}

} // namespace pal

using namespace pal;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    Window* w = LookupWindow(hwnd);
    // Accepts a cbSize of the full SCROLLINFO or 4 bytes less, the size without nTrackPos.
    if (!w || !info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - 4))
        return 0;
    ScrollBarState* s = StateOf(w, bar);
    if (!s)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info->fMask & SIF_RANGE)
    {
        s->min = info->nMin;
        // A max below min is raised to min.
        s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page =
            static_cast<UINT>(std::min<int64_t>(info->nPage, static_cast<int64_t>(s->max) - s->min + 1));
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // pos is clamped on every call, even without SIF_POS, so a smaller range or larger page pulls
    // it in. Example: max 99, page 10 and pos 95 gives 90.
    s->pos = static_cast<int>(std::clamp<int64_t>(s->pos, s->min, MaxPos(*s)));
    if (info->fMask & (SIF_RANGE | SIF_PAGE))
    {
        const bool needed = NeedsBar(*s);
        const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        // The bar is shown when needed, or with SIF_DISABLENOSCROLL it is shown with both arrows
        // disabled. Otherwise an existing bar is hidden.
        if (needed || (info->fMask & SIF_DISABLENOSCROLL))
        {
            s->disabledArrows = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
            if (!(w->style & flag)) ShowScrollBar(hwnd, bar, TRUE);
        }
        else if (w->style & flag)
            ShowScrollBar(hwnd, bar, FALSE);
        // ShowScrollBar can run window code through SetWindowPos, so the window and its state are
        // fetched again before use.
        if (!(w = FindWindowObject(hwnd))) return 0;
        s = StateOf(w, bar);
    }
    if (redraw) RedrawBars(w);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    Window* w = LookupWindow(hwnd);
    // At least one SIF_ALL bit must be set.
    if (!w || !info || !(info->fMask & SIF_ALL)) return FALSE;
    const ScrollBarState* s = StateOf(w, bar);
    if (!s) return FALSE;
    if (info->fMask & SIF_RANGE)
    {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s->page;
    if (info->fMask & SIF_POS) info->nPos = s->pos;
    if (info->fMask & SIF_TRACKPOS)
    {
        const SystemTracker& t = Ui().tracker;
        // trackPos is reported only during a thumb drag on this very bar. At all other times the
        // committed pos is returned.
        const bool dragging = t.kind == SystemTracker::Kind::ScrollBar && t.hwnd == hwnd && t.bar == bar &&
                              t.part == SB_THUMBTRACK;
        info->nTrackPos = dragging ? s->trackPos : s->pos;
    }
    return TRUE;
}

int GetScrollPos(HWND hwnd, int bar)
{
    Window* w = LookupWindow(hwnd);
    const ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
    // An unknown window or bar gives 0, the same as a position of 0.
    return s ? s->pos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    Window* w = LookupWindow(hwnd);
    ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
    if (!s) return 0;
    const int old = s->pos;
    // Goes through SetScrollInfo with SIF_POS only, so the new position is clamped and visibility
    // is left alone. The value returned is the position from before the call.
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    Window* w = LookupWindow(hwnd);
    const ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
    if (!s || !minPos || !maxPos) return FALSE;
    *minPos = s->min;
    *maxPos = s->max;
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    if (!LookupWindow(hwnd)) return FALSE;
    // The range passes through SetScrollInfo, which raises max to min, clamps pos and shows or
    // hides the bar.
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    DWORD flags = bar == SB_BOTH   ? (WS_HSCROLL | WS_VSCROLL)
                  : bar == SB_VERT ? WS_VSCROLL
                  : bar == SB_HORZ ? WS_HSCROLL
                                   : 0;
    if (!flags) return FALSE;
    const DWORD old = w->style;
    if (show)
        w->style |= flags;
    else
        w->style &= ~flags;
    // SWP_FRAMECHANGED is sent only when the style actually changed, so the non-client area
    // holding the bars is recalculated.
    if (w->style != old)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // The arrows value is stored as given, but LayoutOf only checks for ESB_DISABLE_BOTH, which
    // removes the thumb.
    if (bar == SB_BOTH || bar == SB_HORZ) w->hbar.disabledArrows = arrows;
    if (bar == SB_BOTH || bar == SB_VERT) w->vbar.disabledArrows = arrows;
    RedrawBars(w);
    return TRUE;
}

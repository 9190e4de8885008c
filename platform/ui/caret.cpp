// The caret: one per thread, owned by a window, shown over the window's pixels in snapshots.

#include "platform/ui/window.h"

namespace pal
{

namespace
{

struct CaretState
{
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT pos{0, 0};
    int hideCount = 1;
    UINT blinkTime = 530;
};

CaretState& Caret()
{
    static CaretState caret;
    return caret;
}

} // namespace

void CaretWindowDestroyed(HWND hwnd)
{
    // Reached from window destruction; only the caret's owner triggers the reset. Every field goes
    // back to the no-caret defaults except the blink time, which stays as last set.
    if (Caret().owner == hwnd) Caret() = CaretState{nullptr, 0, 0, {0, 0}, 1, Caret().blinkTime};
}

// Draws only when the owner still exists, the hide count is zero and the owner is visible. The
// caret goes from client coordinates to snapshot coordinates by adding the client's screen origin
// and subtracting screenOrigin. For example, a client at (100,50), a snapshot origin of (80,40)
// and a caret at (3,4) give a rectangle at (23,14).
void DrawCaretOverlay(cairo_t* cr, POINT screenOrigin)
{
    const CaretState& c = Caret();
    Window* w = FindWindowObject(c.owner);
    if (!w || c.hideCount > 0 || !IsVisible(w)) return;
    const POINT o = ClientScreenOrigin(w);
    // Inverts the pixels under it, within the owner's client area.
    cairo_save(cr);
    cairo_rectangle(cr, o.x - screenOrigin.x, o.y - screenOrigin.y, w->ClientWidth(), w->ClientHeight());
    cairo_clip(cr);
    // Difference with a white source turns each channel d into 1-d, so the caret stays visible on
    // both light and dark pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, o.x + c.pos.x - screenOrigin.x, o.y + c.pos.y - screenOrigin.y, c.width, c.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Uses the same visibility test as DrawCaretOverlay and yields the caret in screen coordinates,
// clipped to the client area. It writes owner before the intersection is known, so owner can be
// set even when the result is false because the caret lies outside the client area.
bool CaretScreenRect(RECT* rect, HWND* owner)
{
    const CaretState& c = Caret();
    Window* w = FindWindowObject(c.owner);
    if (!w || c.hideCount > 0 || !IsVisible(w)) return false;
    const POINT o = ClientScreenOrigin(w);
    const RECT client{o.x, o.y, o.x + w->ClientWidth(), o.y + w->ClientHeight()};
    const RECT caret{o.x + c.pos.x, o.y + c.pos.y, o.x + c.pos.x + c.width, o.y + c.pos.y + c.height};
    if (owner) *owner = c.owner;
    return IntersectRect(rect, &client, &caret) != FALSE;
}

} // namespace pal

using namespace pal;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!LookupWindow(hwnd)) return FALSE;
    CaretState& c = Caret();
    c.owner = hwnd;
    // A zero or negative size falls back to the border metric, so the caret is never zero-sized.
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.pos = {0, 0};
    c.hideCount = 1; // a new caret is hidden
    return TRUE;
}

BOOL DestroyCaret()
{
    CaretState& c = Caret();
    if (!c.owner) return FALSE;
    c.owner = nullptr;
    c.hideCount = 1;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    CaretState& c = Caret();
    if (!c.owner) return FALSE;
    c.pos = {x, y};
    return TRUE;
}

// Reports the stored client position whether or not a caret currently exists.
BOOL GetCaretPos(LPPOINT point)
{
    if (!point) return FALSE;
    *point = Caret().pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    CaretState& c = Caret();
    // An owner of zero lets any caller act on the caret. Refusing at a count of zero keeps the
    // count from going negative.
    if (!c.owner || (hwnd && hwnd != c.owner) || c.hideCount == 0) return FALSE;
    --c.hideCount;
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    CaretState& c = Caret();
    if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
    // The count has no upper limit, so two HideCaret calls need two ShowCaret calls before the
    // caret appears.
    ++c.hideCount;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return Caret().blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    Caret().blinkTime = milliseconds;
    return TRUE;
}

// Keyboard focus, activation of top-level windows, mouse capture and enabling.

#include <algorithm>

#include "platform/ui/oleacc.h"
#include "platform/ui/window.h"

namespace pal
{

namespace
{

// Walks from inner up the parent chain, so inner itself counts as within outer; a handle with no
// window object is never within anything.
bool Within(HWND inner, const Window* outer)
{
    for (Window* w = FindWindowObject(inner); w; w = w->parent)
        if (w == outer) return true;
    return false;
}

// Except is the window giving up activation, so it can never be chosen as its own successor.
bool Activatable(const Window* t, const Window* except)
{
    return t != except && !t->messageOnly && IsVisible(t) && !(t->style & (WS_DISABLED | WS_MINIMIZE)) &&
           !(t->exStyle & WS_EX_NOACTIVATE);
}

// The window that takes over activation from w: its owner, else the topmost other one.
Window* NextActive(Window* w)
{
    // The owner chain is tried first, nearest owner outward. Tool windows are skipped only in the
    // desktop scan below, so an owning tool window can still take over.
    for (Window* o = w->owner; o; o = o->owner)
        if (Activatable(o, w)) return o;
    // Desktop children are kept front-to-top by Restack, so the first match is the topmost
    // candidate.
    for (Window* t : Desktop()->children)
        if (Activatable(t, w) && !(t->exStyle & WS_EX_TOOLWINDOW)) return t;
    return nullptr;
}

void Deactivate()
{
    UiState& ui = Ui();
    HWND old = ui.active;
    Window* o = FindWindowObject(old);
    // The active handle is cleared before any message goes out, so handlers already see no active
    // window. The window is looked up again after each Send because a handler may destroy it.
    ui.active = nullptr;
    if (o)
    {
        Send(o, WM_NCACTIVATE, FALSE, 0);
        if ((o = FindWindowObject(old))) Send(o, WM_ACTIVATE, WA_INACTIVE, 0);
        if ((o = FindWindowObject(old))) Send(o, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (ui.focus) SetFocus(nullptr);
}

} // namespace

// Deactivates the old window, records the new one, raises it and then activates it; how becomes
// the low word of WM_ACTIVATE. Null deactivates everything; a disabled or message-only window, or
// the one already active, leaves everything unchanged.
void ActivateTopLevel(Window* w, int how)
{
    UiState& ui = Ui();
    if (!w)
    {
        Deactivate();
        return;
    }
    HWND hwnd = w->hwnd;
    HWND old = ui.active;
    if (old == hwnd || (w->style & WS_DISABLED) || w->messageOnly) return;
    if (Window* o = FindWindowObject(old))
    {
        Send(o, WM_NCACTIVATE, FALSE, 0);
        if ((o = FindWindowObject(old)))
            Send(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (o->style & WS_MINIMIZE) ? 1 : 0),
                 reinterpret_cast<LPARAM>(hwnd));
    }
    // The old window's handlers may have destroyed the new one; activation then stops with
    // ui.active still holding the old handle.
    if (!(w = FindWindowObject(hwnd))) return;
    ui.active = hwnd;
    // WM_ACTIVATEAPP goes out only when no window was active before, not on a switch between
    // windows.
    if (!old) Send(w, WM_ACTIVATEAPP, TRUE, 0);
    if (!(w = FindWindowObject(hwnd))) return;
    // SWP_NOACTIVATE, together with ui.active already equal to hwnd, keeps SetWindowPos from
    // calling back into ActivateTopLevel.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!(w = FindWindowObject(hwnd))) return;
    Send(w, WM_NCACTIVATE, TRUE, 0);
    if (!(w = FindWindowObject(hwnd))) return;
    NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, OBJID_WINDOW, CHILDID_SELF);
    Send(w, WM_ACTIVATE, MAKEWPARAM(how, (w->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// Capture and the mouse tracker are dropped when they sit in the hidden subtree. A hidden child
// passes focus to its parent unless the parent is being destroyed. A hidden top-level window that
// was active or held the focus hands activation to NextActive, or deactivates when there is none.
void OnWindowHidden(Window* w)
{
    UiState& ui = Ui();
    HWND hwnd = w->hwnd;
    if (ui.capture && Within(ui.capture, w)) ReleaseCapture();
    if (ui.tracker.hwnd && Within(ui.tracker.hwnd, w)) ui.tracker = SystemTracker{};
    if (!(w = FindWindowObject(hwnd))) return;
    if (!w->IsTopLevel())
    {
        if (ui.focus && Within(ui.focus, w))
            SetFocus(w->parent && !w->parent->destroying ? w->parent->hwnd : nullptr);
        return;
    }
    if (ui.active == hwnd || (ui.focus && Within(ui.focus, w)))
    {
        Window* next = NextActive(w);
        if (next)
            ActivateTopLevel(next, WA_ACTIVE);
        else
            Deactivate();
    }
}

void OnWindowDestroying(Window* w)
{
    UiState& ui = Ui();
    HWND hwnd = w->hwnd;
    if (ui.capture && Within(ui.capture, w)) ReleaseCapture();
    if (!(w = FindWindowObject(hwnd))) return;
    // Focus and activation are handed on here only when WS_VISIBLE is already clear.
    if (!(w->style & WS_VISIBLE) && ui.focus && Within(ui.focus, w))
        SetFocus(w->IsTopLevel() || !w->parent || w->parent->destroying ? nullptr : w->parent->hwnd);
    if ((w = FindWindowObject(hwnd)) && !(w->style & WS_VISIBLE) && ui.active == hwnd)
    {
        Window* next = NextActive(w);
        if (next)
            ActivateTopLevel(next, WA_ACTIVE);
        else
            Deactivate();
    }
}

} // namespace pal

using namespace pal;

// Returns the previous focus. Null clears the focus and sends WM_KILLFOCUS with no successor; the
// desktop or a message-only window is refused with null.
HWND SetFocus(HWND hwnd)
{
    UiState& ui = Ui();
    HWND old = ui.focus;
    if (!hwnd)
    {
        ui.focus = nullptr;
        ++ui.focusChanges;
        if (Window* o = FindWindowObject(old)) Send(o, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* w = LookupWindow(hwnd);
    if (!w || w->IsDesktop() || w->messageOnly) return nullptr;
    Window* root = RootOf(w);
    // Focusing a window in an inactive tree activates its root first. That may move the focus, so
    // old is read again below.
    if (ui.active != root->hwnd)
    {
        ActivateTopLevel(root, WA_ACTIVE);
        if (!(w = FindWindowObject(hwnd))) return old;
    }
    old = ui.focus;
    if (old == hwnd) return old;
    if (Window* o = FindWindowObject(old))
    {
        // focusChanges is bumped on every focus write, so any change made while WM_KILLFOCUS runs
        // shows up as a different count.
        const uint64_t changes = ui.focusChanges;
        Send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        // A handler that moved the focus itself has the last word.
        if (ui.focusChanges != changes) return old;
    }
    if (!(w = FindWindowObject(hwnd))) return old;
    ui.focus = hwnd;
    ++ui.focusChanges;
    NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
    // The WM_SETFOCUS wParam names the old window only if it still exists.
    Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(FindWindowObject(old) ? old : nullptr), 0);
    return old;
}

HWND GetFocus()
{
    return Ui().focus;
}

// Returns the previously active window. A child is resolved to its root; the desktop or an unknown
// handle gives null.
HWND SetActiveWindow(HWND hwnd)
{
    HWND old = Ui().active;
    if (!hwnd)
    {
        ActivateTopLevel(nullptr, WA_INACTIVE);
        return old;
    }
    Window* w = LookupWindow(hwnd);
    if (!w || w->IsDesktop()) return nullptr;
    ActivateTopLevel(RootOf(w), WA_ACTIVE);
    return old;
}

HWND GetActiveWindow()
{
    return Ui().active;
}

// The foreground window is the same as the active one here.
HWND GetForegroundWindow()
{
    return Ui().active;
}

// Answers TRUE for any known window, even when ActivateTopLevel declines it (disabled or
// message-only).
BOOL SetForegroundWindow(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    ActivateTopLevel(RootOf(w), WA_ACTIVE);
    return TRUE;
}

// An unknown handle, or the handle already capturing, leaves the capture unchanged and returns it.
// The previous holder learns of the new one through the WM_CAPTURECHANGED lParam.
HWND SetCapture(HWND hwnd)
{
    UiState& ui = Ui();
    HWND old = ui.capture;
    if (!LookupWindow(hwnd) || old == hwnd) return old;
    ui.capture = hwnd;
    NotifyWinEvent(EVENT_SYSTEM_CAPTURESTART, hwnd, OBJID_WINDOW, CHILDID_SELF);
    if (Window* o = FindWindowObject(old)) Send(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Always TRUE. The end event and WM_CAPTURECHANGED go out only when the previous holder still
// exists.
BOOL ReleaseCapture()
{
    UiState& ui = Ui();
    HWND old = ui.capture;
    ui.capture = nullptr;
    if (Window* o = FindWindowObject(old))
    {
        NotifyWinEvent(EVENT_SYSTEM_CAPTUREEND, old, OBJID_WINDOW, CHILDID_SELF);
        Send(o, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    return Ui().capture;
}

// Returns whether the window was disabled before, so EnableWindow(h, TRUE) on a disabled window
// answers TRUE. When the state already matches, nothing is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    UiState& ui = Ui();
    if (!enable)
    {
        // WM_CANCELMODE is sent before WS_DISABLED is set, so the handler still runs while the
        // window is enabled.
        Send(w, WM_CANCELMODE, 0, 0);
        if (!(w = FindWindowObject(hwnd))) return FALSE;
        w->style |= WS_DISABLED;
        if (ui.focus && Within(ui.focus, w)) SetFocus(nullptr);
        // Only capture held by the window itself is released, not capture held by its descendants.
        if (ui.capture == hwnd) ReleaseCapture();
    }
    else
        w->style &= ~WS_DISABLED;
    // A window destroyed by the handlers gets no WM_ENABLE; the old state is still returned.
    if (!(w = FindWindowObject(hwnd))) return wasDisabled;
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

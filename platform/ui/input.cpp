// Input: the raw input queue that tests and display backends feed, its routing to windows
// (capture, hit testing, activation by click, double clicks on the clock, the wheel to the focus,
// keys to the focus), the keyboard state, mouse tracking and cursors, and moving and sizing windows
// with the mouse.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/ui/display_backend.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/wheel_routing.h"
#include "platform/ui/window.h"
#include "platform/win32/kernel.h"
#include "platform/win32/message_box.h"

namespace pal
{

namespace
{

// SetWheelFollowsPointer: a program for a person at a desktop turns it on.
bool g_wheelFollowsPointer = false;

WPARAM MouseKeys(const BYTE* keys)
{
    // MK_ALT is carried so that RouteKey can see Alt. It is masked out before any mouse message's
    // wParam is built.
    WPARAM k = (keys[VK_MENU] & 0x80) ? MK_ALT : 0;
    if (keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

UINT ButtonVk(MouseButton b)
{
    // Any button other than Left or Right maps to the middle button.
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

// WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN; up is +1 and double click +2, as the
// non-client forms.
UINT ButtonDownMessage(MouseButton b, bool nonClient)
{
    const UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                      : b == MouseButton::Right ? WM_RBUTTONDOWN
                                                : WM_MBUTTONDOWN;
    // Both families are laid out alike, so the offset carries over. For example, Right gives
    // WM_RBUTTONDOWN - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN, which is WM_NCRBUTTONDOWN.
    return nonClient ? base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN : base;
}

void SetKey(BYTE* keys, UINT vk, bool down)
{
    // Bit 0x80 means down and bit 0x01 is the toggle. The toggle flips only on an up-to-down
    // change, so repeated downs leave it alone. For example, 0x00 becomes 0x81 on a press, 0x01 on
    // release, and 0x80 on the next press.
    auto set = [&](UINT k)
    {
        if (down)
        {
            if (!(keys[k] & 0x80)) keys[k] ^= 0x01; // the toggle bit flips on each press
            keys[k] |= 0x80;
        }
        else
            keys[k] &= static_cast<BYTE>(~0x80);
    };
    set(vk & 0xFF);
    // The generic modifier keys follow their left and right keys and the other way round.
    switch (vk)
    {
    // A generic modifier maps only to its left-hand key.
    case VK_SHIFT:
        set(VK_LSHIFT);
        break;
    case VK_CONTROL:
        set(VK_LCONTROL);
        break;
    case VK_MENU:
        set(VK_LMENU);
        break;
    // Either side of a modifier writes the generic entry, so releasing one side clears the generic
    // key.
    case VK_LSHIFT:
    case VK_RSHIFT:
        set(VK_SHIFT);
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        set(VK_CONTROL);
        break;
    case VK_LMENU:
    case VK_RMENU:
        set(VK_MENU);
        break;
    default:
        break;
    }
}

bool Contains(const RECT& r, POINT p)
{
    // Half-open: the right and bottom edges are outside.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible, enabled window under a screen point below a top-level window.
Window* Descend(Window* w, POINT p)
{
    for (;;)
    {
        // Each pass goes down one level. A point outside the client area, on a border or caption,
        // stops at the current window.
        const POINT c = ClientScreenOrigin(w);
        const RECT client{c.x, c.y, c.x + w->ClientWidth(), c.y + w->ClientHeight()};
        if (!Contains(client, p)) return w;
        Window* next = nullptr;
        // The first visible child in list order that contains the point wins.
        for (Window* ch : w->children)
        {
            if (!(ch->style & WS_VISIBLE)) continue;
            const RECT r{c.x + ch->rect.left, c.y + ch->rect.top, c.x + ch->rect.right,
                         c.y + ch->rect.bottom};
            if (!Contains(r, p)) continue;
            // A disabled child still ends the search, and its parent is returned in its place.
            if (!(ch->style & WS_DISABLED)) next = ch;
            break;
        }
        if (!next) return w;
        w = next;
    }
}

// The window under a screen point and its hit-test code (WM_NCHITTEST; HTTRANSPARENT passes on).
Window* HitWindow(POINT p, int* hit)
{
    UiState& ui = Ui();
    // Handles are copied because WM_NCHITTEST handlers may destroy or restack windows while the
    // loop runs.
    std::vector<HWND> tops;
    for (Window* t : ui.desktop->children)
        tops.push_back(t->hwnd);
    for (HWND th : tops)
    {
        Window* t = FindWindowObject(th);
        if (!t || !IsVisible(t) || !Contains(ScreenRect(t), p)) continue;
        Window* w = Descend(t, p);
        while (w && !w->IsDesktop())
        {
            HWND h = w->hwnd;
            const LRESULT code = Send(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
            // The window is looked up again after the Send because the handler may have destroyed
            // it.
            if (!(w = FindWindowObject(h))) break;
            if (code != HTTRANSPARENT)
            {
                *hit = static_cast<int>(code);
                return w;
            }
            // HTTRANSPARENT passes the test to the parent. At a top-level window the search moves
            // on to the next top-level window in the list.
            w = w->IsTopLevel() ? nullptr : w->parent;
        }
    }
    *hit = HTNOWHERE;
    return nullptr;
}

// The window the mouse talks to: the capture, else the one under the point.
Window* MouseTarget(POINT p, int* hit)
{
    // The capture window gets every mouse event as HTCLIENT, so it always receives client messages
    // in client coordinates.
    if (Window* c = FindWindowObject(Ui().capture))
    {
        *hit = HTCLIENT;
        return c;
    }
    return HitWindow(p, hit);
}

void PushInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt)
{
    UiState& ui = Ui();
    // The message time is the UI clock truncated to a DWORD.
    ui.input.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(ui.clock), pt});
}

void MouseLeaveCheck(Window* target, int hit)
{
    UiState& ui = Ui();
    HWND t = target ? target->hwnd : nullptr;
    // A leave is posted when the pointer reaches another window, or crosses between the client and
    // non-client parts. When tracking non-client and the hit is now HTCLIENT, both sides are true.
    // Tracking is one-shot and clears itself.
    if (ui.leaveTrack && (ui.leaveTrack != t || (hit == HTCLIENT) == ui.leaveNonClient))
    {
        Post(ui.leaveTrack, ui.leaveNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        ui.leaveTrack = nullptr;
    }
    // Leaving the hover window cancels hover tracking. Moving inside it restarts the hover timer
    // from now.
    if (ui.hoverTrack)
    {
        if (ui.hoverTrack != t)
            ui.hoverTrack = nullptr;
        else
            ui.hoverDue = ui.clock + ui.hoverTime;
    }
    // TrackMouseEvent reads this to decide whether a leave is due at once.
    ui.mouseWindow = t;
}

void SetCursorFor(Window* w, int hit, UINT message)
{
    // No WM_SETCURSOR is sent while a window holds the capture.
    if (!w || Ui().capture) return;
    Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->hwnd), MAKELPARAM(hit, message));
}

// A press on a window that a modal loop disables brings the loop's window to the front and
// activates it (the original brings the owner's last active popup forward): a dialog that went
// behind another window of the program is found again, and the program does not look frozen.
void ShowModalWindow()
{
    // The list is copied because raising and activating may change modalWindows. The search starts
    // from the end of the list.
    const std::vector<HWND> loops = Ui().modalWindows;
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
    {
        Window* m = FindWindowObject(*it);
        if (!m || !m->IsTopLevel() || !IsVisible(m) || (m->style & WS_DISABLED) ||
            (m->exStyle & WS_EX_NOACTIVATE))
            continue;
        const HWND hwnd = m->hwnd;
        // The window is raised without activating. Activation follows only if the window survived
        // SetWindowPos.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if ((m = FindWindowObject(hwnd))) ActivateTopLevel(m, WA_ACTIVE);
        return;
    }
}

void RouteMouse(const RawInput& in)
{
    UiState& ui = Ui();
    // The cursor follows the event even when no window receives it.
    ui.cursor = in.pt;
    // While a move, size, scroll or close-button track runs, only moves and the left-button
    // release reach the tracker. Other button events only change key state.
    if (ui.tracker.kind != SystemTracker::Kind::None)
    {
        // ui.keys is set directly here, since no message will reach UpdateKeyStateFromMessage.
        if (in.kind == RawKind::Button) SetKey(ui.keys, ButtonVk(in.button), in.down);
        MSG m{ui.tracker.hwnd,
              in.kind == RawKind::Move ? static_cast<UINT>(WM_MOUSEMOVE) : WM_LBUTTONUP,
              0,
              0,
              static_cast<DWORD>(ui.clock),
              in.pt};
        if (in.kind == RawKind::Move || (!in.down && in.button == MouseButton::Left)) TrackSystemMouse(m);
        return;
    }
    int hit = HTNOWHERE;
    Window* w = MouseTarget(in.pt, &hit);
    MouseLeaveCheck(w, hit);
    if (!w)
    {
        // The key state stays in step even though the press goes to no window.
        if (in.kind == RawKind::Button) SetKey(ui.keys, ButtonVk(in.button), in.down);
        return;
    }
    HWND hwnd = w->hwnd;
    // Any hit code other than HTCLIENT is treated as the non-client area.
    const bool nonClient = hit != HTCLIENT;
    POINT client = in.pt;
    ScreenToClient(hwnd, &client);
    if (in.kind == RawKind::Move)
    {
        // A window that takes no input (its top-level disabled under a modal one) gets no moves
        // either, as with the original.
        if (!ui.capture && (RootOf(w)->style & WS_DISABLED)) return;
        // WM_SETCURSOR comes before the move message. The window is looked up again afterwards
        // because the handler could destroy it.
        SetCursorFor(w, hit, WM_MOUSEMOVE);
        if (!(w = FindWindowObject(hwnd))) return;
        // Non-client messages carry the hit code and screen coordinates. Client messages carry the
        // modifier flags and client coordinates.
        if (nonClient)
            PushInput(hwnd, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(in.pt.x, in.pt.y), in.pt);
        else
            PushInput(hwnd, WM_MOUSEMOVE, in.mods & ~MK_ALT, MAKELPARAM(client.x, client.y), in.pt);
        return;
    }
    UINT message = ButtonDownMessage(in.button, nonClient);
    if (in.down)
    {
        if (!ui.capture)
        {
            Window* root = RootOf(w);
            // A press on a top-level window disabled by a modal loop beeps, is swallowed, and
            // brings the modal window forward.
            if (root->style & WS_DISABLED)
            {
                MessageBeep(0);
                SetKey(ui.keys, ButtonVk(in.button), in.down);
                ShowModalWindow();
                return;
            }
            if (ui.active != root->hwnd && !(root->exStyle & WS_EX_NOACTIVATE))
            {
                // MA_ACTIVATE and MA_ACTIVATEANDEAT activate the root. Both EAT answers drop the
                // click. MA_NOACTIVATE delivers the click without activating.
                const LRESULT how =
                    Send(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->hwnd), MAKELPARAM(hit, message));
                if ((root = FindWindowObject(root->hwnd)) && (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT))
                    ActivateTopLevel(root, WA_CLICKACTIVE);
                if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT || !(w = FindWindowObject(hwnd)))
                {
                    SetKey(ui.keys, ButtonVk(in.button), in.down);
                    return;
                }
            }
            SetCursorFor(w, hit, message);
            if (!(w = FindWindowObject(hwnd))) return;
        }
        // Double clicks: the same button on the same window, soon enough and near enough.
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // lastWasDouble makes a third quick click start a new pair. Click one is recorded, click
        // two becomes a double, and click three fails repeat, so it is recorded as a first click.
        const bool repeat = ui.lastClickWindow == hwnd && ui.lastClickMessage == message &&
                            !ui.lastWasDouble && ui.clock - ui.lastClickTime <= ui.doubleClickTime &&
                            std::abs(in.pt.x - ui.lastClickPoint.x) <= cx &&
                            std::abs(in.pt.y - ui.lastClickPoint.y) <= cy;
        // The non-client area always gets doubles. A client area gets them only with CS_DBLCLKS,
        // and otherwise the second click is recorded as a new first click.
        const bool wantsDouble = nonClient || (w->cls && (w->cls->style & CS_DBLCLKS));
        if (repeat && wantsDouble)
        {
            // Adding 2 turns the down message into its DBLCLK form.
            message += 2;
            ui.lastWasDouble = true;
        }
        else
        {
            ui.lastClickWindow = hwnd;
            ui.lastClickMessage = message;
            ui.lastClickTime = ui.clock;
            ui.lastClickPoint = in.pt;
            ui.lastWasDouble = false;
        }
    }
    else
        message += 1;
    if (nonClient)
        PushInput(hwnd, message, static_cast<WPARAM>(hit), MAKELPARAM(in.pt.x, in.pt.y), in.pt);
    else
        PushInput(hwnd, message, in.mods & ~MK_ALT, MAKELPARAM(client.x, client.y), in.pt);
}

HWND KeyTarget(bool* sys)
{
    UiState& ui = Ui();
    // A live focus window receives keys as they are.
    if (FindWindowObject(ui.focus)) return ui.focus;
    *sys = true; // without a focus, keys go to the active window as system keys
    // Returns null when neither the focus nor the active window exists.
    return FindWindowObject(ui.active) ? ui.active : nullptr;
}

void RouteKey(const RawInput& in)
{
    UiState& ui = Ui();
    // lParam layout: bits 0 to 15 hold the repeat count, 1. Bits 16 to 23 hold the scan code, bit
    // 24 the extended flag, bit 29 Alt, bit 30 the previous state and bit 31 the transition.
    const UINT vk = in.vk & 0xFF;
    const bool wasDown = in.wasDown;
    // When Alt itself is released, Queue has already cleared it from mods, so the release is still
    // counted as an Alt key.
    const bool alt = (in.mods & MK_ALT) || (!in.down && vk == VK_MENU);
    const bool ctrl = (in.mods & MK_CONTROL) != 0;
    // Alt with Ctrl is left a normal key. F10 is always a system key.
    bool sys = (alt && !ctrl) || vk == VK_F10;
    HWND target = KeyTarget(&sys);
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    if (IsExtendedKey(vk)) lParam |= 1 << 24;
    if (alt) lParam |= 1 << 29;
    if (wasDown || !in.down) lParam |= 1 << 30;
    if (!in.down) lParam |= static_cast<LPARAM>(1u) << 31;
    // Truncating to 32 bits keeps bit 31 from spreading into a wider LPARAM.
    lParam = static_cast<LPARAM>(static_cast<uint32_t>(lParam));
    const UINT message = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (!target)
    {
        // With no target, ui.keys is updated here. Otherwise it waits for
        // UpdateKeyStateFromMessage.
        SetKey(ui.keys, vk, in.down);
        return;
    }
    PushInput(target, message, vk, lParam, ui.cursor);
}

void RouteChar(const RawInput& in)
{
    UiState& ui = Ui();
    bool sys = false;
    HWND target = KeyTarget(&sys);
    if (!target) return;
    // The character sits above the low 32 bits, which hold the key data.
    const LPARAM ch = static_cast<LPARAM>(static_cast<uint64_t>(in.ch) << 32);
    PushInput(target, WM_KEYDOWN, VK_PACKET, ch | 1, ui.cursor);
    // The up message also sets bits 30 and 31, the previous state and the transition.
    // UpdateKeyStateFromMessage ignores VK_PACKET.
    PushInput(target, WM_KEYUP, VK_PACKET, ch | 1 | (static_cast<LPARAM>(3u) << 30), ui.cursor);
}

void RouteWheel(const RawInput& in)
{
    UiState& ui = Ui();
    ui.cursor = in.pt;
    // The wheel goes to the focus window, else the active one.
    HWND target = FindWindowObject(ui.focus) ? ui.focus : FindWindowObject(ui.active) ? ui.active : nullptr;
    if (g_wheelFollowsPointer)
    {
        int hit = HTNOWHERE;
        Window* under = HitWindow(in.pt, &hit);
        // The pointer takes the wheel only over a client area whose top-level window is enabled.
        // Even then it takes it only when the focus is absent or in another top-level window.
        if (under && hit == HTCLIENT)
        {
            HWND root = GetAncestor(under->hwnd, GA_ROOT);
            if (IsWindowEnabled(root) && (!target || GetAncestor(target, GA_ROOT) != root))
                target = under->hwnd;
        }
    }
    if (!target) return;
    // The delta travels as a signed 16-bit word; for example, -120 becomes 0xFF88.
    const WPARAM wParam = MAKEWPARAM(in.mods & ~MK_ALT, static_cast<WORD>(static_cast<short>(in.delta)));
    PushInput(target, in.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, MAKELPARAM(in.pt.x, in.pt.y),
              in.pt);
}

// The physical state (GetAsyncKeyState) changes as input is injected; the event keeps a copy.
void Queue(RawInput in)
{
    UiState& ui = Ui();
    in.time = ui.clock;
    if (in.kind == RawKind::Key)
    {
        // wasDown is read before the update, so a second down without an up reports a repeat.
        in.wasDown = (ui.asyncKeys[in.vk & 0xFF] & 0x80) != 0;
        SetKey(ui.asyncKeys, in.vk, in.down);
    }
    if (in.kind == RawKind::Button) SetKey(ui.asyncKeys, ButtonVk(in.button), in.down);
    // mods are taken after the update, so a Shift press carries MK_SHIFT itself.
    in.mods = MouseKeys(ui.asyncKeys);
    ui.rawInput.push_back(in);
}

struct CursorObject
{
    // A standard id, or 0 for cursors loaded by name.
    int id;
};

std::map<std::u16string, CursorObject*>& NamedCursors()
{
    // Entries are never removed: each distinct name keeps one object for the life of the process.
    static std::map<std::u16string, CursorObject*> table;
    return table;
}

CursorObject* StandardCursor(int id)
{
    static const int ids[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                              32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
    // The objects are static, so the same id always gives the same handle. An id not in the table
    // gives null.
    static CursorObject objects[std::size(ids)] = {};
    for (size_t i = 0; i < std::size(ids); ++i)
        if (ids[i] == id)
        {
            objects[i].id = id;
            return &objects[i];
        }
    return nullptr;
}

HCURSOR LoadNamed(HINSTANCE instance, LPCWSTR name)
{
    if (!name) return nullptr;
    // An integer id with no module is looked up in the standard table.
    if (IS_INTRESOURCE(name) && !instance)
    {
        CursorObject* c = StandardCursor(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
        return reinterpret_cast<HCURSOR>(c);
    }
    // Resources of a module are not loaded: each name stands for a cursor of its own.
    std::u16string key;
    if (IS_INTRESOURCE(name))
    {
        // Integer ids from a module share the table under a "#" plus decimal key; for example, 100
        // becomes "#100".
        const std::string digits = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
        key.assign(digits.begin(), digits.end());
    }
    else
        key = name;
    auto& table = NamedCursors();
    auto it = table.find(key);
    // New entries get id 0, so CursorResourceId reports 0 for them.
    if (it == table.end()) it = table.emplace(key, new CursorObject{0}).first;
    return reinterpret_cast<HCURSOR>(it->second);
}

} // namespace

bool RouteNextInput()
{
    UiState& ui = Ui();
    // Routes one raw event per call and reports false only when the raw queue is empty. Routed
    // events land in ui.input.
    if (ui.rawInput.empty()) return false;
    RawInput in = ui.rawInput.front();
    ui.rawInput.pop_front();
    switch (in.kind)
    {
    case RawKind::Move:
    case RawKind::Button:
        RouteMouse(in);
        break;
    case RawKind::Wheel:
        RouteWheel(in);
        break;
    case RawKind::Key:
        RouteKey(in);
        break;
    case RawKind::Char:
        RouteChar(in);
        break;
    }
    return true;
}

void UpdateKeyStateFromMessage(const MSG& msg)
{
    UiState& ui = Ui();
    // ui.keys follows messages as they are handled, not as they are queued. Double clicks count as
    // presses.
    switch (msg.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam != VK_PACKET) SetKey(ui.keys, static_cast<UINT>(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.wParam != VK_PACKET) SetKey(ui.keys, static_cast<UINT>(msg.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        SetKey(ui.keys, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        SetKey(ui.keys, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        SetKey(ui.keys, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        SetKey(ui.keys, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        SetKey(ui.keys, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP:
        SetKey(ui.keys, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

void StartMoveSize(Window* w, int hit, POINT screen)
{
    UiState& ui = Ui();
    // A fresh tracker drops any state left from an earlier track.
    ui.tracker = SystemTracker{};
    ui.tracker.kind = SystemTracker::Kind::MoveSize;
    ui.tracker.hwnd = w->hwnd;
    ui.tracker.hit = hit;
    ui.tracker.start = screen;
    // The rect is in parent coordinates. Each later step starts again from it and the start point,
    // so moves do not add up drift.
    ui.tracker.startRect = w->rect;
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
}

bool TrackSystemMouse(MSG& msg)
{
    UiState& ui = Ui();
    SystemTracker& t = ui.tracker;
    Window* w = FindWindowObject(t.hwnd);
    if (!w)
    {
        // If the tracked window is gone, tracking ends and the message is not consumed.
        t = SystemTracker{};
        return false;
    }
    HWND hwnd = w->hwnd;
    const bool up = msg.message == WM_LBUTTONUP;
    switch (t.kind)
    {
    case SystemTracker::Kind::ScrollBar:
        TrackScroll(msg);
        return true;
    case SystemTracker::Kind::CloseButton:
        if (up)
        {
            t = SystemTracker{};
            // SC_CLOSE is sent only if the release is still over the close box.
            if (DefaultHitTest(w, msg.pt) == HTCLOSE)
                Send(w, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(msg.pt.x, msg.pt.y));
        }
        return true;
    case SystemTracker::Kind::MoveSize:
    {
        const int dx = msg.pt.x - t.start.x, dy = msg.pt.y - t.start.y;
        RECT r = t.startRect;
        const int hit = t.hit;
        if (hit == HTCAPTION)
            OffsetRect(&r, dx, dy);
        else
        {
            // Corner codes move two edges. For example, HTBOTTOMRIGHT on {10,10,110,60} with dx 5
            // and dy -3 gives {10,10,115,57}.
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
        }
        // WM_SIZING and WM_MOVING work in screen coordinates.
        const POINT origin = w->parent ? ClientScreenOrigin(w->parent) : POINT{0, 0};
        OffsetRect(&r, origin.x, origin.y);
        if (hit == HTCAPTION)
            Send(w, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        else
        {
            // This maps the hit code to a WMSZ code by position, which relies on HTLEFT through
            // HTBOTTOMRIGHT being in the same order as the WMSZ codes.
            Send(w, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), reinterpret_cast<LPARAM>(&r));
            if (!(w = FindWindowObject(hwnd))) return true;
            MINMAXINFO mmi{};
            mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
            // Child windows have no minimum tracking size.
            if (w->IsChild()) mmi.ptMinTrackSize = {0, 0};
            Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            const int width = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
            const int height = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
            // The edge opposite the dragged one stays put. For example, dragging the left edge
            // with width clamped to 100 gives left = right - 100.
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
                r.left = r.right - width;
            else
                r.right = r.left + width;
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
                r.top = r.bottom - height;
            else
                r.bottom = r.top + height;
        }
        // Handlers of WM_MOVING, WM_SIZING or WM_GETMINMAXINFO may have destroyed the window.
        if (!FindWindowObject(hwnd)) return true;
        OffsetRect(&r, -origin.x, -origin.y);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The release applies the final position before tracking ends.
        if (up)
        {
            t = SystemTracker{};
            if ((w = FindWindowObject(hwnd))) Send(w, WM_EXITSIZEMOVE, 0, 0);
        }
        return true;
    }
    case SystemTracker::Kind::None:
        break;
    }
    return false;
}

// ---- Injection ------------------------------------------------------------------------------------

void InjectMouseMove(POINT screen)
{
    RawInput in{RawKind::Move};
    in.pt = screen;
    // Only queues the event; the cursor moves when RouteNextInput routes it.
    Queue(in);
}

void InjectMouseButton(MouseButton button, bool down, POINT screen)
{
    RawInput in{RawKind::Button};
    in.pt = screen;
    in.button = button;
    in.down = down;
    Queue(in);
}

void SetWheelFollowsPointer(bool follow)
{
    g_wheelFollowsPointer = follow;
}

bool WheelFollowsPointer()
{
    return g_wheelFollowsPointer;
}

void InjectMouseWheel(int delta, POINT screen, bool horizontal)
{
    RawInput in{RawKind::Wheel};
    in.pt = screen;
    in.delta = delta;
    in.horizontal = horizontal;
    Queue(in);
}

void InjectKey(UINT vk, bool down)
{
    RawInput in{RawKind::Key};
    in.vk = vk & 0xFF;
    in.down = down;
    // Key events carry the current cursor, which RouteKey does not use for delivery.
    in.pt = Ui().cursor;
    Queue(in);
}

void InjectChar(char16_t ch)
{
    RawInput in{RawKind::Char};
    in.ch = ch;
    in.pt = Ui().cursor;
    Queue(in);
}

void InjectText(std::u16string_view text)
{
    for (char16_t ch : text)
    {
        // A newline is typed as a carriage return.
        if (ch == u'\n') ch = u'\r';
        const SHORT scan = ch < 0x80 ? VkKeyScanW(ch) : -1;
        // Non-ASCII characters, and characters needing Ctrl or Alt (bits 0x600), go as VK_PACKET
        // characters.
        if (scan == -1 || (scan & 0x0600))
        {
            InjectChar(ch);
            continue;
        }
        const UINT vk = scan & 0xFF;
        const bool shift = (scan & 0x100) != 0;
        // Shift is wrapped around the key only if it is not already held in the queued state.
        const bool shiftDown = (Ui().asyncKeys[VK_SHIFT] & 0x80) != 0;
        if (shift && !shiftDown) InjectKey(VK_SHIFT, true);
        InjectKey(vk, true);
        InjectKey(vk, false);
        if (shift && !shiftDown) InjectKey(VK_SHIFT, false);
    }
}

// The cursor position and double-click time are left alone; ResetWindowSystem resets the cursor.
void ResetInput()
{
    UiState& ui = Ui();
    ui.rawInput.clear();
    ui.input.clear();
    std::fill(std::begin(ui.keys), std::end(ui.keys), 0);
    std::fill(std::begin(ui.asyncKeys), std::end(ui.asyncKeys), 0);
    ui.lastClickWindow = nullptr;
    ui.lastWasDouble = false;
    ui.leaveTrack = nullptr;
    ui.hoverTrack = nullptr;
    ui.tracker = SystemTracker{};
}

POINT CursorPosition()
{
    return Ui().cursor;
}

int CursorResourceId(HCURSOR cursor)
{
    return cursor ? reinterpret_cast<CursorObject*>(cursor)->id : 0;
}

} // namespace pal

using namespace pal;

SHORT GetKeyState(int vk)
{
    const BYTE k = Ui().keys[vk & 0xFF];
    // Down sets the sign bit and the toggle sits in bit 0; for example, 0x81 gives 0x8001.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk)
{
    // Only the down state is reported; the toggle is not.
    return (Ui().asyncKeys[vk & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(PBYTE state)
{
    if (!state) return FALSE;
    std::copy(std::begin(Ui().keys), std::end(Ui().keys), state);
    return TRUE;
}

BOOL SetKeyboardState(PBYTE state)
{
    if (!state) return FALSE;
    // Copies 256 bytes. The async state is not touched.
    std::copy(state, state + 256, Ui().keys);
    return TRUE;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR)
{
    if (flags & KEYEVENTF_UNICODE)
    {
        // In Unicode mode the scan field is the character. Key-ups are dropped because RouteChar
        // emits both halves.
        if (!(flags & KEYEVENTF_KEYUP)) InjectChar(scan);
        return;
    }
    InjectKey(vk, !(flags & KEYEVENTF_KEYUP));
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR)
{
    UiState& ui = Ui();
    POINT p = ui.cursor;
    if (flags & MOUSEEVENTF_MOVE)
    {
        if (flags & MOUSEEVENTF_ABSOLUTE)
        {
            // 0..65535 over the primary monitor.
            const RECT& m = ui.monitors.front().rect;
            // Coordinates are scaled over the monitor. For example, 0..1920 with dx 32768 gives
            // 32768*1920/65536 = 960. The 64-bit product keeps dx times width from overflowing.
            p = {static_cast<LONG>(m.left + static_cast<int64_t>(dx) * (m.right - m.left) / 65536),
                 static_cast<LONG>(m.top + static_cast<int64_t>(dy) * (m.bottom - m.top) / 65536)};
        }
        else
            p = {p.x + static_cast<LONG>(dx), p.y + static_cast<LONG>(dy)};
        InjectMouseMove(p);
    }
    // Button and wheel events use the new point, queued after the move.
    if (flags & MOUSEEVENTF_LEFTDOWN) InjectMouseButton(MouseButton::Left, true, p);
    if (flags & MOUSEEVENTF_LEFTUP) InjectMouseButton(MouseButton::Left, false, p);
    if (flags & MOUSEEVENTF_RIGHTDOWN) InjectMouseButton(MouseButton::Right, true, p);
    if (flags & MOUSEEVENTF_RIGHTUP) InjectMouseButton(MouseButton::Right, false, p);
    if (flags & MOUSEEVENTF_MIDDLEDOWN) InjectMouseButton(MouseButton::Middle, true, p);
    if (flags & MOUSEEVENTF_MIDDLEUP) InjectMouseButton(MouseButton::Middle, false, p);
    if (flags & MOUSEEVENTF_WHEEL) InjectMouseWheel(static_cast<int>(data), p);
    if (flags & MOUSEEVENTF_HWHEEL) InjectMouseWheel(static_cast<int>(data), p, true);
}

UINT SendInput(UINT count, LPINPUT inputs, int size)
{
    // The structure size must match exactly. Entries of any other type are skipped but still
    // counted in the result.
    if (!inputs || size != static_cast<int>(sizeof(INPUT)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UINT i = 0; i < count; ++i)
    {
        const INPUT& in = inputs[i];
        if (in.type == INPUT_KEYBOARD)
        {
            if (in.ki.dwFlags & KEYEVENTF_UNICODE)
            {
                if (!(in.ki.dwFlags & KEYEVENTF_KEYUP)) InjectChar(static_cast<char16_t>(in.ki.wScan));
            }
            else
                InjectKey(in.ki.wVk, !(in.ki.dwFlags & KEYEVENTF_KEYUP));
        }
        else if (in.type == INPUT_MOUSE)
            mouse_event(in.mi.dwFlags, static_cast<DWORD>(in.mi.dx), static_cast<DWORD>(in.mi.dy),
                        in.mi.mouseData, 0);
    }
    return count;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UiState& ui = Ui();
    if (track->dwFlags & TME_QUERY)
    {
        // If both are tracked, hwndTrack reports the hover window.
        track->dwFlags = 0;
        track->hwndTrack = nullptr;
        if (ui.leaveTrack)
        {
            track->dwFlags |= TME_LEAVE | (ui.leaveNonClient ? TME_NONCLIENT : 0);
            track->hwndTrack = ui.leaveTrack;
        }
        if (ui.hoverTrack)
        {
            track->dwFlags |= TME_HOVER;
            track->hwndTrack = ui.hoverTrack;
        }
        track->dwHoverTime = ui.hoverTime;
        return TRUE;
    }
    // Apart from a query, an unknown window fails without changing state.
    if (!LookupWindow(track->hwndTrack)) return FALSE;
    if (track->dwFlags & TME_CANCEL)
    {
        if ((track->dwFlags & TME_LEAVE) && ui.leaveTrack == track->hwndTrack) ui.leaveTrack = nullptr;
        if ((track->dwFlags & TME_HOVER) && ui.hoverTrack == track->hwndTrack) ui.hoverTrack = nullptr;
        return TRUE;
    }
    if (track->dwFlags & TME_LEAVE)
    {
        const bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
        // If the pointer is not over the window now, the leave is posted at once and nothing is
        // tracked.
        if (ui.mouseWindow != track->hwndTrack)
            Post(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        else
        {
            ui.leaveTrack = track->hwndTrack;
            ui.leaveNonClient = nonClient;
        }
    }
    if (track->dwFlags & TME_HOVER)
    {
        ui.hoverTrack = track->hwndTrack;
        // HOVER_DEFAULT means 400 ms.
        const UINT time = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        ui.hoverDue = ui.clock + time;
    }
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return Ui().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds)
{
    // Zero restores 500 ms.
    Ui().doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    *point = Ui().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // The move is queued so windows see it when routed. The cursor is set now so GetCursorPos
    // reflects it at once.
    InjectMouseMove(POINT{x, y});
    Ui().cursor = {x, y};
    return TRUE;
}

BOOL DragDetect(HWND hwnd, POINT point)
{
    if (!LookupWindow(hwnd)) return FALSE;
    // Looks ahead in the input already queued: a move far enough before the button comes up.
    POINT start = point;
    ClientToScreen(hwnd, &start);
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    for (const RawInput& in : Ui().rawInput)
    {
        // A release of any button ends the check.
        if (in.kind == RawKind::Button && !in.down) return FALSE;
        if (in.kind == RawKind::Move &&
            (std::abs(in.pt.x - start.x) > cx || std::abs(in.pt.y - start.y) > cy))
            return TRUE;
    }
    return FALSE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    return LoadNamed(instance, name);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = Ui().cursorShape;
    Ui().cursorShape = cursor;
    // The backend hears only of real changes.
    if (old != cursor) Display().CursorChanged(cursor);
    return old;
}

HCURSOR GetCursor()
{
    return Ui().cursorShape;
}

int ShowCursor(BOOL show)
{
    // Only the counter changes; nothing is shown or hidden.
    return show ? ++Ui().cursorCount : --Ui().cursorCount;
}

BOOL ClipCursor(const RECT*)
{
    return TRUE;
}

BOOL DestroyCursor(HCURSOR)
{
    return TRUE; // cursors are shared and live as long as the process
}

HCURSOR CopyCursor(HCURSOR cursor)
{
    // The same handle is returned, since cursors are never freed.
    return cursor;
}

HWND WindowFromPoint(POINT point)
{
    int hit = HTNOWHERE;
    Window* w = HitWindow(point, &hit);
    return w ? w->hwnd : nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    Window* p = LookupWindow(parent);
    if (!p) return nullptr;
    // The point is in parent client coordinates. The desktop has no bounds check.
    if (!p->IsDesktop() &&
        (point.x < 0 || point.y < 0 || point.x >= p->ClientWidth() || point.y >= p->ClientHeight()))
        return nullptr;
    for (Window* c : p->children)
    {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        // Only direct children are tested, in list order, against their rects in parent client
        // coordinates. The parent is returned when none matches.
        if (PtInRect(&c->rect, point)) return c->hwnd;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND RealChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE);
}

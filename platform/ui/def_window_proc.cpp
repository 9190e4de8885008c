// DefWindowProcW: what a window does with the messages its procedure leaves alone.

#include <algorithm>
#include <cstring>

#include "platform/ui/window.h"

// Values tested in WINDOWPOS::flags under WM_WINDOWPOSCHANGED to skip WM_MOVE or WM_SIZE.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace pal
{

// Tests run in a fixed order: outside the window, client area, scroll bars, the box where both
// bars meet, frame edges, caption, and finally border. Earlier areas win where they overlap, so
// the client and scroll bars are never reported as frame.
int DefaultHitTest(Window* w, POINT screen)
{
    const POINT o = WindowScreenOrigin(w);
    const POINT p{screen.x - o.x, screen.y - o.y};
    const RECT whole{0, 0, w->Width(), w->Height()};
    if (!PtInRect(&whole, p)) return HTNOWHERE;
    if (PtInRect(&w->client, p)) return HTCLIENT;
    RECT bar;
    if (ScrollBarRect(w, SB_VERT, &bar) && PtInRect(&bar, p)) return HTVSCROLL;
    if (ScrollBarRect(w, SB_HORZ, &bar) && PtInRect(&bar, p)) return HTHSCROLL;
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    {
        RECT corner{w->client.right, w->client.bottom, w->client.right + GetSystemMetrics(SM_CXVSCROLL),
                    w->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        // The box between two scroll bars acts as a bottom-right size grip only for resizable
        // windows.
        if (PtInRect(&corner, p)) return (w->style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTNOWHERE;
    }
    // Taking away the caption leaves only the frame insets, and the left inset serves as the frame
    // thickness on every side.
    const RECT in = NonClientInsets(w->style & ~WS_CAPTION, 0); // the frame alone
    const int frame = in.left;
    // For example, with a frame of 4, a corner size of 18 and a 200-pixel-wide window, (2,10)
    // gives HTTOPLEFT, (2,100) gives HTLEFT and (190,2) gives HTTOPRIGHT. Maximized windows skip
    // edge sizing and fall through to the caption test.
    if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE))
    {
        const int corner = GetSystemMetrics(SM_CXSIZE);
        const bool left = p.x < frame, right = p.x >= whole.right - frame;
        const bool top = p.y < frame, bottom = p.y >= whole.bottom - frame;
        const bool nearLeft = p.x < corner, nearRight = p.x >= whole.right - corner;
        const bool nearTop = p.y < corner, nearBottom = p.y >= whole.bottom - corner;
        if (top || bottom || left || right)
        {
            if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
            if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
            if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
            if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
            if (top) return HTTOP;
            if (bottom) return HTBOTTOM;
            return left ? HTLEFT : HTRIGHT;
        }
    }
    else if (p.x < frame || p.y < frame || p.x >= whole.right - frame || p.y >= whole.bottom - frame)
        return HTBORDER;
    // The caption band starts below the top frame and is one caption height tall. With WS_SYSMENU,
    // its rightmost square of that height is the close button. For example, with width 300, frame
    // 4 and height 20, x >= 276 gives HTCLOSE.
    if ((w->style & WS_CAPTION) == WS_CAPTION)
    {
        const int height = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        if (p.y >= frame && p.y < frame + height)
        {
            if ((w->style & WS_SYSMENU) && p.x >= whole.right - frame - height) return HTCLOSE;
            return HTCAPTION;
        }
    }
    // Any other non-client point, such as one below the caption and above the client area, counts
    // as border.
    return HTBORDER;
}

} // namespace pal

using namespace pal;

namespace
{

// Child windows hand some messages to their parent first (cursor, mouse activation) or instead
// (wheel, context menu).
Window* ParentOfChild(Window* w)
{
    // Returns null for windows without WS_CHILD and for children of the desktop, so those windows
    // handle the message themselves.
    return (w->style & WS_CHILD) && w->parent && !w->parent->IsDesktop() ? w->parent : nullptr;
}

// Scroll bars start tracking directly, while caption and edge presses become WM_SYSCOMMAND so a
// window procedure can intercept them. The close button only records a tracker for this window
// here.
LRESULT OnNcLButtonDown(Window* w, WPARAM hit, LPARAM lParam)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (hit)
    {
    case HTVSCROLL:
        StartScrollTracking(w, SB_VERT, pt);
        break;
    case HTHSCROLL:
        StartScrollTracking(w, SB_HORZ, pt);
        break;
    case HTCAPTION:
        Send(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        break;
    case HTCLOSE:
        Ui().tracker = SystemTracker{};
        Ui().tracker.kind = SystemTracker::Kind::CloseButton;
        Ui().tracker.hwnd = w->hwnd;
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // HTLEFT through HTBOTTOMRIGHT and WMSZ_LEFT through WMSZ_BOTTOMRIGHT run in the same
        // order, so an offset maps one onto the other. For example, HTTOP is HTLEFT+2 and becomes
        // WMSZ_LEFT+2, which is WMSZ_TOP.
        Send(w, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), lParam);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam)
{
    // The low four bits of the command are masked off because SC_SIZE carries the edge in them.
    const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
    HWND hwnd = w->hwnd;
    switch (command)
    {
    case SC_CLOSE:
        // A class with CS_NOCLOSE ignores close commands entirely.
        if (!(w->cls && (w->cls->style & CS_NOCLOSE))) Send(w, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOVE:
    case SC_SIZE:
    {
        if (w->style & WS_MAXIMIZE) break;
        int hit = HTCAPTION;
        // Reverses the mapping in OnNcLButtonDown, turning the WMSZ edge back into a hit code;
        // SC_MOVE keeps HTCAPTION.
        if (command == SC_SIZE) hit = static_cast<int>(wParam & 0xF) - WMSZ_LEFT + HTLEFT;
        if (command == SC_SIZE && (wParam & 0xF) == 0) break; // keyboard sizing is not offered
        StartMoveSize(w, hit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace

// One case per message, each the default of that message alone: the switch is long, not tangled.
LRESULT CALLBACK DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handle with no window object gets 0 for every message.
    Window* w = FindWindowObject(hwnd);
    if (!w) return 0;
    switch (message)
    {
    case WM_NCCREATE:
    {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Only a real string becomes the text, not a resource ordinal. Returning TRUE lets
        // creation go on.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        // rgrc[0] holds the window rectangle and is shrunk in place to the client rectangle. A
        // scroll bar is subtracted only when it fits, and the clamps keep the size from going
        // negative. For example, a width of 100 with insets of 4 and a 17-pixel bar gives a client
        // area from 4 to 79.
        if (wParam && lParam)
        {
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            RECT& r = p->rgrc[0];
            const RECT in = NonClientInsets(w->style, w->exStyle);
            r.left += in.left;
            r.top += in.top;
            r.right -= in.right;
            r.bottom -= in.bottom;
            if ((w->style & WS_VSCROLL) && r.right - r.left >= GetSystemMetrics(SM_CXVSCROLL))
                r.right -= GetSystemMetrics(SM_CXVSCROLL);
            if ((w->style & WS_HSCROLL) && r.bottom - r.top >= GetSystemMetrics(SM_CYHSCROLL))
                r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
            r.right = std::max(r.left, r.right);
            r.bottom = std::max(r.top, r.bottom);
        }
        return 0;
    case WM_NCHITTEST:
        return DefaultHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
    {
        HDC hdc = GetWindowDC(hwnd);
        if (!hdc) return 0;
        DrawNonClient(w, hdc);
        ReleaseDC(hwnd, hdc);
        return 0;
    }
    case WM_NCACTIVATE:
        if ((w->style & WS_CAPTION) == WS_CAPTION)
        {
            // Only windows with a full caption repaint their non-client area on activation. TRUE
            // lets the activation change proceed.
            w->ncPaint = true;
            MarkPaint(w);
        }
        return TRUE;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    {
        // Fills the clip box with the class brush and returns 1 to report erasing. Without a brush
        // it returns 0 and leaves the background untouched.
        HBRUSH brush = w->cls ? w->cls->background : nullptr;
        if (!brush) return 0;
        RECT r;
        GetClipBox(reinterpret_cast<HDC>(wParam), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_PRINTCLIENT:
        return 0;
    case WM_PRINT:
    {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        if ((lParam & PRF_CHECKVISIBLE) && !IsVisible(w)) return 0;
        if (lParam & PRF_NONCLIENT) DrawNonClient(w, hdc);
        POINT org;
        // Shifts the origin so WM_PRINTCLIENT draws in client coordinates; the old origin is
        // restored afterwards.
        OffsetViewportOrgEx(hdc, w->client.left, w->client.top, &org);
        if (lParam & PRF_ERASEBKGND) Send(w, WM_ERASEBKGND, wParam, 0);
        // The window is looked up again because the WM_ERASEBKGND handler may have destroyed it.
        if ((lParam & PRF_CLIENT) && (w = FindWindowObject(hwnd))) Send(w, WM_PRINTCLIENT, wParam, lParam);
        SetViewportOrgEx(hdc, org.x, org.y, nullptr);
        return 0;
    }
    case WM_SETTEXT:
    {
        auto text = reinterpret_cast<LPCWSTR>(lParam);
        w->text = text ? std::u16string(text) : std::u16string();
        if ((w->style & WS_CAPTION) == WS_CAPTION && IsVisible(w))
        {
            w->ncPaint = true;
            MarkPaint(w);
        }
        return TRUE;
    }
    case WM_GETTEXT:
    {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        const size_t size = wParam;
        if (!buffer || size == 0) return 0;
        // Copies at most size-1 characters to leave room for the terminator. For example, "Hello"
        // in a buffer of 4 gives "Hel" and returns 3.
        const size_t count = std::min(w->text.size(), size - 1);
        std::copy_n(w->text.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(w, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
    {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp) return 0;
        // WM_MOVE carries the client origin: the window position plus the client offset.
        if (!(wp->flags & SWP_NOCLIENTMOVE))
            Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
        // The window is looked up again because the WM_MOVE handler may have destroyed it.
        if (!(wp->flags & SWP_NOCLIENTSIZE) && (w = FindWindowObject(hwnd)))
        {
            const WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                           : SIZE_RESTORED;
            Send(w, WM_SIZE, kind, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
        }
        return 0;
    }
    case WM_GETMINMAXINFO:
        return 0;
    case WM_SETCURSOR:
    {
        // The parent answers first, and a nonzero reply ends the matter. The window is then looked
        // up again because that send may have destroyed it.
        if (Window* p = ParentOfChild(w))
            if (Send(p, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (!(w = FindWindowObject(hwnd))) return FALSE;
        // The low word is read as signed so negative hit codes stay negative.
        const int hit = static_cast<short>(LOWORD(lParam));
        LPCWSTR shape = IDC_ARROW;
        switch (hit)
        {
        case HTCLIENT:
            // In the client area the class cursor wins. A class without one falls through to the
            // arrow.
            if (w->cls && w->cls->cursor)
            {
                SetCursor(w->cls->cursor);
                return FALSE;
            }
            break;
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        default:
            break;
        }
        SetCursor(LoadCursorW(nullptr, shape));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        // A nonzero answer from the parent decides; otherwise the window activates.
        if (Window* p = ParentOfChild(w))
        {
            const LRESULT r = Send(p, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // Focus follows activation unless the window is minimized, which a nonzero high word
        // signals.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // Forwarded to the parent when there is one, otherwise dropped.
        if (Window* p = ParentOfChild(w)) return Send(p, message, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
    {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        // WM_CONTEXTMENU takes screen coordinates, so the client point is converted first.
        Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        // Right clicks on the caption or system menu give no context menu. lParam is already in
        // screen coordinates here.
        if (wParam == HTCAPTION || wParam == HTSYSMENU) return 0;
        Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_KEYUP:
        // An lParam of -1 marks a context menu requested from the keyboard.
        if (wParam == VK_APPS) Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 is the context code, set while Alt is held. Alt+F4 closes the top-level window,
        // and Shift+F10 asks for a keyboard context menu.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
        {
            Window* root = RootOf(w);
            Send(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        else if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
            Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_NCLBUTTONDOWN:
        return OnNcLButtonDown(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        // A caption double-click toggles maximize only for windows that are both maximizable and
        // resizable. On a scroll bar the double-click counts as another press.
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX) && (w->style & WS_THICKFRAME))
            ShowWindow(hwnd, (w->style & WS_MAXIMIZE) ? SW_RESTORE : SW_MAXIMIZE);
        else if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            return OnNcLButtonDown(w, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        // The repeat timer is killed before the tracker is cleared, because clearing drops the
        // timer id. Capture is released only if this window holds it.
        if (Ui().tracker.hwnd == hwnd)
        {
            if (Ui().tracker.repeatTimer) KillInternalTimer(Ui().tracker.repeatTimer);
            Ui().tracker = SystemTracker{};
        }
        if (Ui().capture == hwnd) ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        // A wParam of zero turns redrawing off; any nonzero value turns it back on.
        w->noRedraw = !wParam;
        return 0;
    case WM_SHOWWINDOW:
    case WM_GETDLGCODE:
    case WM_GETOBJECT:
    case WM_GETFONT:
    case WM_GETICON:
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        // Edit and list box controls get window colours; every other control gets button face. The
        // returned brush paints the control's background.
        const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    default:
        return 0;
    }
}

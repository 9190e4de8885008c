// The X11 display over Xlib: top-level windows as X windows, their surfaces copied to the screen
// as images (only the changed rectangles), X input turned into the window
// system's injected input, and the window manager's requests into the window system's messages.
// Unlike the original platform, the frame and caption stay our own drawing: the window manager is
// asked to leave its decorations off, so that what is on screen is what the snapshots show.

#include "platform/ui/x11_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/ui/display_backend.h"
#include "platform/ui/window.h"
#include "platform/ui/x11_keyboard.h"

// After the window system's headers: Xlib's macros (None, Status, Bool) would change them.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace pal
{

namespace
{

uint64_t MonotonicMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Requests that fail (a window the window manager already took away, a focus change on a window
// not yet viewable) are expected now and then; Xlib's default handler would end the process.
int IgnoreXError(::Display*, XErrorEvent*)
{
    return 0;
}

constexpr int kHostByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;

// Whether the screen's default visual is 24-bit true colour kept in 32-bit pixels, as the surfaces are.
bool SurfaceCompatible(::Display* dpy)
{
    const int screen = DefaultScreen(dpy);
    const Visual* v = DefaultVisual(dpy, screen);
    if (DefaultDepth(dpy, screen) != 24 || v->c_class != TrueColor || v->red_mask != 0xFF0000 ||
        v->green_mask != 0xFF00 || v->blue_mask != 0xFF)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(dpy, &count);
    bool found = false;
    for (int i = 0; formats && i < count; ++i)
        found = found || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    if (formats) XFree(formats);
    return found;
}

// How long a program that owns the clipboard may take to hand its text over.
constexpr uint64_t kSelectionTimeoutMs = 2000;
// Texts above this are neither offered nor taken (no incremental transfers).
constexpr size_t kMaxSelectionBytes = 16u << 20;

struct Atoms
{
    Atom wmProtocols, wmDeleteWindow, wmState, netWmPing, netWmName, netWmPid, netWmWindowType, typeNormal,
        typeDialog, typePopupMenu, typeTooltip, typeCombo, netWmState, stateMaxVert, stateMaxHorz,
        stateHidden, netWorkarea, netFrameExtents, motifWmHints, utf8String, clipboard, targets, text,
        textPlain, incr, transfer;
};

Atoms InternAtoms(::Display* dpy)
{
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "WM_STATE",
                           "_NET_WM_PING",
                           "_NET_WM_NAME",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                           "_NET_WM_WINDOW_TYPE_TOOLTIP",
                           "_NET_WM_WINDOW_TYPE_COMBO",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WORKAREA",
                           "_NET_FRAME_EXTENTS",
                           "_MOTIF_WM_HINTS",
                           "UTF8_STRING",
                           "CLIPBOARD",
                           "TARGETS",
                           "TEXT",
                           "text/plain;charset=utf-8",
                           "INCR",
                           "AMBRELON_SELECTION"};
    constexpr int count = sizeof(names) / sizeof(names[0]);
    static_assert(count * sizeof(Atom) == sizeof(Atoms));
    Atoms atoms{};
    XInternAtoms(dpy, const_cast<char**>(names), count, False, reinterpret_cast<Atom*>(&atoms));
    return atoms;
}

// The shape of a standard cursor (by its resource number) in the X cursor font.
unsigned FontCursorShape(int id)
{
    switch (id)
    {
    case 32513:
        return XC_xterm;
    case 32514:
    case 32650:
        return XC_watch;
    case 32515:
        return XC_crosshair;
    case 32516:
        return XC_sb_up_arrow;
    case 32642:
        return XC_bottom_right_corner;
    case 32643:
        return XC_bottom_left_corner;
    case 32644:
        return XC_sb_h_double_arrow;
    case 32645:
        return XC_sb_v_double_arrow;
    case 32640:
    case 32646:
        return XC_fleur;
    case 32648:
        return XC_X_cursor;
    case 32649:
        return XC_hand2;
    case 32651:
        return XC_question_arrow;
    default:
        return XC_left_ptr;
    }
}

enum class WindowKind
{
    Normal,
    Dialog,
    PopupMenu,
    Tooltip,
    DropDown
};

std::u16string ClassNameOf(const Window* w)
{
    return w->cls ? w->cls->name : std::u16string();
}

struct Top
{
    ::Window xid = 0;
    cairo_surface_t* image = nullptr; // the window system's surface (not owned)
    XIC xic = nullptr;
    WindowKind kind = WindowKind::Normal;
    bool mapped = false;   // asked to be on screen
    bool viewable = false; // mapped by the server
    bool iconic = false;
    bool wmMaximized = false; // as the window manager's _NET_WM_STATE has it
    std::u16string title;
    XSizeHints hints{}; // as last published
};

// Whether the calling thread is the process's only one.
bool OnlyThread()
{
    std::error_code error;
    std::filesystem::directory_iterator task("/proc/self/task", error), end;
    int threads = 0;
    for (; !error && task != end; task.increment(error))
        ++threads;
    return !error && threads == 1;
}

class X11Display;
X11Display* Installed = nullptr; // the one installed, while it lives

class X11Display final : public DisplayBackend
{
public:
    X11Display(::Display* dpy) : m_dpy(dpy)
    {
        m_previousHandler = XSetErrorHandler(IgnoreXError);
        m_screen = DefaultScreen(dpy);
        m_root = RootWindow(dpy, m_screen);
        m_visual = DefaultVisual(dpy, m_screen);
        m_depth = DefaultDepth(dpy, m_screen);
        m_atoms = InternAtoms(dpy);
        m_copyGc = XCreateGC(dpy, m_root, 0, nullptr);
        XGCValues invert{};
        invert.function = GXxor;
        invert.foreground = 0xFFFFFF;
        m_invertGc = XCreateGC(dpy, m_root, GCFunction | GCForeground, &invert);
        XkbSetDetectableAutoRepeat(dpy, True, nullptr);
        XSetWindowAttributes attrs{};
        attrs.event_mask = PropertyChangeMask;
        m_helper = XCreateWindow(dpy, m_root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                 CWEventMask, &attrs);
        OpenInputMethod();
        m_savedMonitors = Monitors();
        ReadMonitors();
        m_clockBase = MonotonicMs() - ClockNow();
    }

    ~X11Display() override
    {
        if (Installed == this) Installed = nullptr;
        std::vector<HWND> tops;
        for (auto& [hwnd, top] : m_tops)
            tops.push_back(hwnd);
        for (HWND h : tops)
            Destroyed(h);
        if (m_im) XCloseIM(m_im);
        for (auto& [id, cursor] : m_cursors)
            XFreeCursor(m_dpy, cursor);
        XDestroyWindow(m_dpy, m_helper);
        XFreeGC(m_dpy, m_copyGc);
        XFreeGC(m_dpy, m_invertGc);
        XCloseDisplay(m_dpy);
        XSetErrorHandler(m_previousHandler);
        SetMonitors(m_savedMonitors);
    }

    ::Display* Connection() const { return m_dpy; }

    unsigned long WindowOf(HWND hwnd) const
    {
        auto it = m_tops.find(hwnd);
        return it == m_tops.end() ? 0 : it->second.xid;
    }

    void SurfaceChanged(HWND hwnd, cairo_surface_t* surface) override
    {
        Top& top = m_tops[hwnd];
        top.image = surface;
    }

    void VisibilityChanged(HWND hwnd, bool visible) override
    {
        Window* w = FindWindowObject(hwnd);
        if (!w || w->messageOnly) return;
        if (!visible)
        {
            auto it = m_tops.find(hwnd);
            if (it == m_tops.end() || !it->second.xid || !it->second.mapped) return;
            it->second.mapped = it->second.viewable = false;
            XWithdrawWindow(m_dpy, it->second.xid, m_screen);
            XFlush(m_dpy);
            return;
        }
        Top& top = Create(w);
        if (top.mapped) return;
        top.mapped = true;
        UpdateOwner(w, top);
        UpdateHints(w, top);
        XMapRaised(m_dpy, top.xid);
        if (w->style & WS_MINIMIZE) Iconify(top);
        XFlush(m_dpy);
    }

    void Moved(HWND hwnd, const RECT& rect) override
    {
        if (m_syncing) return;
        auto it = m_tops.find(hwnd);
        Window* w = FindWindowObject(hwnd);
        if (it == m_tops.end() || !it->second.xid || !w) return;
        Top& top = it->second;
        if (w->style & WS_MINIMIZE)
        {
            if (top.mapped) Iconify(top);
            return;
        }
        if (top.iconic)
        {
            top.iconic = false;
            XMapWindow(m_dpy, top.xid);
        }
        if (top.wmMaximized && !(w->style & WS_MAXIMIZE))
        {
            // Maximised by the window manager and restored here (the caption's double click): the
            // window manager lets go of the state first, else it keeps the maximised size.
            top.wmMaximized = false;
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = top.xid;
            ev.xclient.message_type = m_atoms.netWmState;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = 0; // remove
            ev.xclient.data.l[1] = static_cast<long>(m_atoms.stateMaxVert);
            ev.xclient.data.l[2] = static_cast<long>(m_atoms.stateMaxHorz);
            ev.xclient.data.l[3] = 1; // a normal application
            XSendEvent(m_dpy, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        }
        const int width = std::max<int>(1, rect.right - rect.left),
                  height = std::max<int>(1, rect.bottom - rect.top);
        UpdateHints(w, top);
        XMoveResizeWindow(m_dpy, top.xid, rect.left, rect.top, width, height);
    }

    void Restacked(HWND hwnd) override
    {
        if (m_syncing) return;
        const Window* desktop = Desktop();
        if (!m_tops.count(hwnd) || !desktop) return;
        // The window and those above it in the window system's order (its owned windows among
        // them) are raised bottom to top: under a window manager the frames, not our windows, are
        // siblings, so raising is all that can be asked.
        std::vector<::Window> raise;
        for (const Window* t : desktop->children)
        {
            auto it = m_tops.find(t->hwnd);
            if ((t->style & WS_VISIBLE) && it != m_tops.end() && it->second.mapped)
                raise.push_back(it->second.xid);
            if (t->hwnd == hwnd) break;
        }
        for (auto it = raise.rbegin(); it != raise.rend(); ++it)
            XRaiseWindow(m_dpy, *it);
    }

    void Destroyed(HWND hwnd) override
    {
        auto it = m_tops.find(hwnd);
        if (it == m_tops.end()) return;
        Top& top = it->second;
        if (m_grabbed == hwnd)
        {
            XUngrabPointer(m_dpy, CurrentTime);
            m_grabbed = nullptr;
        }
        if (m_lastActive == hwnd) m_lastActive = nullptr;
        if (top.xic) XDestroyIC(top.xic);
        if (top.xid)
        {
            m_byX.erase(top.xid);
            XDestroyWindow(m_dpy, top.xid);
        }
        m_tops.erase(it);
        XFlush(m_dpy);
    }

    void Flush(HWND hwnd, const RECT& changed) override
    {
        auto it = m_tops.find(hwnd);
        if (it != m_tops.end()) Present(hwnd, it->second, changed);
    }

    void CursorChanged(HCURSOR cursor) override
    {
        m_cursor = CursorOf(CursorResourceId(cursor));
        for (auto& [hwnd, top] : m_tops)
            if (top.xid) XDefineCursor(m_dpy, top.xid, m_cursor);
    }

    bool Wait(uint64_t deadline) override
    {
        Prepare();
        if (XPending(m_dpy) == 0)
        {
            SyncClock();
            const uint64_t now = ClockNow();
            int timeout = -1;
            if (deadline != UINT64_MAX)
                timeout = deadline <= now ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX));
            pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
            poll(&fd, 1, timeout);
        }
        SyncClock();
        Drain();
        return true;
    }

    void ClipboardChanged(const std::u16string* text) override
    {
        if (text)
        {
            m_clipboardText = ToUtf8(*text);
            XSetSelectionOwner(m_dpy, m_atoms.clipboard, m_helper, m_lastTime);
        }
        else if (m_clipboardText)
        {
            m_clipboardText.reset();
            if (XGetSelectionOwner(m_dpy, m_atoms.clipboard) == m_helper)
                XSetSelectionOwner(m_dpy, m_atoms.clipboard, None, m_lastTime);
        }
        XFlush(m_dpy);
    }

    std::optional<std::u16string> ForeignClipboardText() override
    {
        const ::Window owner = XGetSelectionOwner(m_dpy, m_atoms.clipboard);
        if (owner == None || owner == m_helper) return std::nullopt;
        XDeleteProperty(m_dpy, m_helper, m_atoms.transfer);
        XConvertSelection(m_dpy, m_atoms.clipboard, m_atoms.utf8String, m_atoms.transfer, m_helper,
                          m_lastTime);
        XFlush(m_dpy);
        const uint64_t until = MonotonicMs() + kSelectionTimeoutMs;
        XEvent ev;
        while (!XCheckTypedWindowEvent(m_dpy, m_helper, SelectionNotify, &ev))
        {
            const uint64_t now = MonotonicMs();
            if (now >= until) return std::nullopt;
            pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(until - now));
            XEventsQueued(m_dpy, QueuedAfterReading);
        }
        if (ev.xselection.property == None) return std::nullopt;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, m_helper, m_atoms.transfer, 0, kMaxSelectionBytes / 4, True,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return std::nullopt;
        std::optional<std::u16string> text;
        if (data && format == 8 && type != m_atoms.incr && after == 0)
            text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), count));
        if (data) XFree(data);
        return text;
    }

    // Everything sent and handled by the server; what arrived meanwhile waits in Xlib's queue.
    void Sync()
    {
        Prepare();
        XSync(m_dpy, False);
    }

private:
    Top& Create(Window* w)
    {
        Top& top = m_tops[w->hwnd];
        if (top.xid) return top;
        top.kind = KindOf(w);
        const bool overrideRedirect = top.kind != WindowKind::Normal && top.kind != WindowKind::Dialog;
        XSetWindowAttributes attrs{};
        attrs.background_pixmap = None;
        attrs.bit_gravity = NorthWestGravity;
        attrs.override_redirect = overrideRedirect ? True : False;
        attrs.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                           ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                           LeaveWindowMask | FocusChangeMask | PropertyChangeMask;
        attrs.cursor = m_cursor ? m_cursor : CursorOf(32512);
        const int width = std::max(1, w->Width()), height = std::max(1, w->Height());
        top.xid = XCreateWindow(
            m_dpy, m_root, w->rect.left, w->rect.top, width, height, 0, m_depth, InputOutput, m_visual,
            CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask | CWCursor, &attrs);
        m_byX[top.xid] = w->hwnd;

        Atom protocols[] = {m_atoms.wmDeleteWindow, m_atoms.netWmPing};
        XSetWMProtocols(m_dpy, top.xid, protocols, 2);
        XClassHint hint{const_cast<char*>("ambrelon"), const_cast<char*>("Ambrelon")};
        XSetClassHint(m_dpy, top.xid, &hint);
        const long pid = static_cast<long>(getpid());
        XChangeProperty(m_dpy, top.xid, m_atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        SetType(top);
        // No decorations: the frame is ours (flags: decorations; decorations: none).
        const long motif[5] = {2, 0, 0, 0, 0};
        XChangeProperty(m_dpy, top.xid, m_atoms.motifWmHints, m_atoms.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        XWMHints wmHints{};
        wmHints.flags = InputHint | StateHint;
        wmHints.input = (w->exStyle & WS_EX_NOACTIVATE) ? False : True;
        wmHints.initial_state = (w->style & WS_MINIMIZE) ? IconicState : NormalState;
        XSetWMHints(m_dpy, top.xid, &wmHints);
        if (m_im)
        {
            top.xic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                top.xid, XNFocusWindow, top.xid, nullptr);
            long filter = 0;
            if (top.xic && !XGetICValues(top.xic, XNFilterEvents, &filter, nullptr) && filter)
                XSelectInput(m_dpy, top.xid, attrs.event_mask | filter);
        }
        return top;
    }

    void SetType(const Top& top)
    {
        const Atom type = top.kind == WindowKind::Dialog      ? m_atoms.typeDialog
                          : top.kind == WindowKind::PopupMenu ? m_atoms.typePopupMenu
                          : top.kind == WindowKind::Tooltip   ? m_atoms.typeTooltip
                          : top.kind == WindowKind::DropDown  ? m_atoms.typeCombo
                                                              : m_atoms.typeNormal;
        XChangeProperty(m_dpy, top.xid, m_atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
    }

    // Names the owner to the window manager (a dialog transient for it) at each showing, while
    // the window is withdrawn: a form may be given another owner between two showings.
    void UpdateOwner(const Window* w, Top& top)
    {
        if (top.kind != WindowKind::Normal && top.kind != WindowKind::Dialog) return;
        const Top* owner = OwnerTop(w);
        const WindowKind kind = owner ? WindowKind::Dialog : WindowKind::Normal;
        if (kind != top.kind)
        {
            top.kind = kind;
            SetType(top);
        }
        if (owner)
            XSetTransientForHint(m_dpy, top.xid, owner->xid);
        else
            XDeleteProperty(m_dpy, top.xid, XA_WM_TRANSIENT_FOR);
    }

    WindowKind KindOf(const Window* w) const
    {
        const std::u16string cls = ClassNameOf(w);
        const bool popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION &&
                           (w->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOPMOST));
        if (popup)
        {
            if (cls.find(u"Hint") != std::u16string::npos) return WindowKind::Tooltip;
            if (cls.find(u"Menu") != std::u16string::npos) return WindowKind::PopupMenu;
            return WindowKind::DropDown;
        }
        return OwnerTop(w) ? WindowKind::Dialog : WindowKind::Normal;
    }

    // The nearest owner that is on the display.
    const Top* OwnerTop(const Window* w) const
    {
        for (const Window* o = w->owner; o; o = o->owner)
        {
            auto it = m_tops.find(o->hwnd);
            if (it != m_tops.end() && it->second.xid && it->second.mapped) return &it->second;
        }
        return nullptr;
    }

    void UpdateHints(Window* w, Top& top)
    {
        XSizeHints size{};
        // The place asked for is the window's own: a window manager puts its frame around it
        // rather than the frame's corner there.
        size.flags = PPosition | USPosition | PSize | PWinGravity;
        size.win_gravity = StaticGravity;
        size.x = w->rect.left;
        size.y = w->rect.top;
        size.width = std::max(1, w->Width());
        size.height = std::max(1, w->Height());
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = {kMaxCoordinate, kMaxCoordinate};
        if (top.kind == WindowKind::Normal || top.kind == WindowKind::Dialog)
        {
            Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            size.flags |= PMinSize;
            size.min_width = std::max<int>(1, mmi.ptMinTrackSize.x);
            size.min_height = std::max<int>(1, mmi.ptMinTrackSize.y);
            if (!(w->style & WS_THICKFRAME))
            {
                size.flags |= PMaxSize | PMinSize;
                size.min_width = size.max_width = size.width;
                size.min_height = size.max_height = size.height;
            }
        }
        // Published again only when they change: the forms' constraints may change while shown.
        if (std::memcmp(&size, &top.hints, sizeof size) != 0)
        {
            top.hints = size;
            XSetWMNormalHints(m_dpy, top.xid, &size);
        }
        UpdateTitle(w, top);
    }

    void UpdateTitle(const Window* w, Top& top)
    {
        if (top.title == w->text && top.mapped) return;
        top.title = w->text;
        const std::string utf8 = ToUtf8(w->text);
        const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
        XChangeProperty(m_dpy, top.xid, m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace, bytes,
                        static_cast<int>(utf8.size()));
        XChangeProperty(m_dpy, top.xid, XA_WM_NAME, m_atoms.utf8String, 8, PropModeReplace, bytes,
                        static_cast<int>(utf8.size()));
    }

    void Iconify(Top& top)
    {
        top.iconic = true;
        // Without a window manager nobody would take the request: the window leaves the screen.
        if (WindowManagerRunning())
            XIconifyWindow(m_dpy, top.xid, m_screen);
        else
            XUnmapWindow(m_dpy, top.xid);
    }

    Cursor CursorOf(int id)
    {
        const unsigned shape = FontCursorShape(id);
        auto it = m_cursors.find(shape);
        if (it != m_cursors.end()) return it->second;
        return m_cursors[shape] = XCreateFontCursor(m_dpy, shape);
    }

    // Copies a rectangle of the surface (window coordinates) to the screen, with the caret over it.
    // The surface's 32-bit rows are the pixels of the 24-bit true-colour visual as they are.
    void Present(HWND hwnd, Top& top, const RECT& area)
    {
        if (!top.image || !top.xid || !top.viewable) return;
        cairo_surface_flush(top.image);
        const int width = cairo_image_surface_get_width(top.image);
        const int height = cairo_image_surface_get_height(top.image);
        RECT part;
        const RECT bounds{0, 0, width, height};
        if (!IntersectRect(&part, &area, &bounds)) return;
        XImage* image = XCreateImage(m_dpy, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(cairo_image_surface_get_data(top.image)),
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                                     cairo_image_surface_get_stride(top.image));
        if (!image) return;
        image->byte_order = kHostByteOrder;
        XPutImage(m_dpy, top.xid, m_copyGc, image, part.left, part.top, part.left, part.top,
                  static_cast<unsigned>(part.right - part.left),
                  static_cast<unsigned>(part.bottom - part.top));
        image->data = nullptr; // the surface's
        XDestroyImage(image);
        RECT caret;
        HWND caretOwner = nullptr;
        Window* w = FindWindowObject(hwnd);
        Window* owner = nullptr;
        if (w && CaretScreenRect(&caret, &caretOwner) && (owner = FindWindowObject(caretOwner)) &&
            RootOf(owner) == w)
        {
            OffsetRect(&caret, -w->rect.left, -w->rect.top);
            RECT inverted;
            if (IntersectRect(&inverted, &caret, &part))
                XFillRectangle(m_dpy, top.xid, m_invertGc, inverted.left, inverted.top,
                               static_cast<unsigned>(inverted.right - inverted.left),
                               static_cast<unsigned>(inverted.bottom - inverted.top));
        }
    }

    void PresentScreenRect(const RECT& screen)
    {
        for (auto& [hwnd, top] : m_tops)
        {
            const Window* w = FindWindowObject(hwnd);
            if (!w || !top.viewable) continue;
            RECT part;
            if (IntersectRect(&part, &screen, &w->rect))
                Present(hwnd, top,
                        RECT{part.left - w->rect.left, part.top - w->rect.top, part.right - w->rect.left,
                             part.bottom - w->rect.top});
        }
    }

    // Before waiting: the pointer grab follows the capture, the input focus follows activation,
    // the caret and titles are brought up to date, and all of it is sent.
    void Prepare()
    {
        UiState& ui = Ui();
        Window* capture = FindWindowObject(ui.capture);
        HWND grab = nullptr;
        if (capture)
        {
            auto it = m_tops.find(RootOf(capture)->hwnd);
            if (it != m_tops.end() && it->second.viewable) grab = it->first;
        }
        if (grab != m_grabbed)
        {
            if (m_grabbed) XUngrabPointer(m_dpy, CurrentTime);
            m_grabbed = nullptr;
            if (grab && XGrabPointer(m_dpy, m_tops[grab].xid, True,
                                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                         EnterWindowMask | LeaveWindowMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
                m_grabbed = grab;
        }
        if (ui.active != m_lastActive)
        {
            auto it = m_tops.find(ui.active);
            if (it != m_tops.end() && it->second.viewable)
            {
                m_lastActive = ui.active;
                XSetInputFocus(m_dpy, it->second.xid, RevertToParent, CurrentTime);
            }
            else if (!FindWindowObject(ui.active))
                m_lastActive = nullptr;
        }
        RECT caret{};
        if (!CaretScreenRect(&caret)) caret = RECT{};
        if (!EqualRect(&caret, &m_caret))
        {
            const RECT old = m_caret;
            m_caret = caret;
            if (!IsRectEmpty(&old)) PresentScreenRect(old);
            if (!IsRectEmpty(&caret)) PresentScreenRect(caret);
        }
        for (auto& [hwnd, top] : m_tops)
            if (Window* w = FindWindowObject(hwnd); w && top.mapped && !(w->style & WS_MINIMIZE))
                UpdateHints(w, top);
        XFlush(m_dpy);
    }

    // The window system's clock follows real time while a real display is in use.
    void SyncClock()
    {
        const uint64_t real = MonotonicMs() - m_clockBase;
        const uint64_t now = ClockNow();
        if (real > now) AdvanceClock(real - now);
    }

    void Drain()
    {
        while (XPending(m_dpy) > 0)
        {
            XEvent ev;
            XNextEvent(m_dpy, &ev);
            if (XFilterEvent(&ev, None)) continue;
            // Only the last of a run of pointer motions matters (a run: nothing else between them).
            while (ev.type == MotionNotify && XEventsQueued(m_dpy, QueuedAlready) > 0)
            {
                XEvent next;
                XPeekEvent(m_dpy, &next);
                if (next.type != MotionNotify || next.xmotion.window != ev.xmotion.window) break;
                XNextEvent(m_dpy, &ev);
            }
            Handle(ev);
        }
    }

    HWND HwndOf(::Window xid) const
    {
        auto it = m_byX.find(xid);
        return it == m_byX.end() || !FindWindowObject(it->second) ? nullptr : it->second;
    }

    // A point of an event on one of our windows, in screen coordinates as the window system has them.
    POINT ScreenPoint(::Window xid, int x, int y, int rootX, int rootY) const
    {
        if (const Window* w = FindWindowObject(HwndOf(xid))) return POINT{w->rect.left + x, w->rect.top + y};
        return POINT{rootX, rootY};
    }

    void Handle(XEvent& ev)
    {
        const HWND hwnd = HwndOf(ev.xany.window);
        switch (ev.type)
        {
        case Expose:
            if (hwnd) OnExpose(hwnd, ev.xexpose);
            break;
        case ConfigureNotify:
            if (hwnd) OnConfigure(hwnd, ev.xconfigure);
            break;
        case MapNotify:
            if (hwnd)
            {
                m_tops[hwnd].viewable = true;
                KeepFrameOnWorkArea(hwnd);
            }
            break;
        case UnmapNotify:
            if (hwnd) m_tops[hwnd].viewable = false;
            break;
        case PropertyNotify:
            if (hwnd && ev.xproperty.atom == m_atoms.wmState) OnWmState(hwnd);
            if (hwnd && ev.xproperty.atom == m_atoms.netWmState) OnNetWmState(hwnd);
            break;
        case FocusIn:
            if (hwnd) OnFocusIn(hwnd, ev.xfocus);
            break;
        case FocusOut:
            if (hwnd && m_tops[hwnd].xic) XUnsetICFocus(m_tops[hwnd].xic);
            break;
        case ClientMessage:
            if (hwnd) OnClientMessage(hwnd, ev.xclient);
            break;
        case ButtonPress:
        case ButtonRelease:
            OnButton(ev.xbutton);
            break;
        case MotionNotify:
            m_lastTime = ev.xmotion.time;
            InjectMouseMove(ScreenPoint(ev.xmotion.window, ev.xmotion.x, ev.xmotion.y, ev.xmotion.x_root,
                                        ev.xmotion.y_root));
            break;
        case EnterNotify:
        case LeaveNotify:
            if (ev.xcrossing.mode == NotifyNormal && ev.xcrossing.detail != NotifyInferior)
                InjectMouseMove(ScreenPoint(ev.xcrossing.window, ev.xcrossing.x, ev.xcrossing.y,
                                            ev.xcrossing.x_root, ev.xcrossing.y_root));
            break;
        case KeyPress:
        case KeyRelease:
            OnKey(hwnd, ev.xkey, ev.type == KeyPress);
            break;
        case SelectionRequest:
            OnSelectionRequest(ev.xselectionrequest);
            break;
        case SelectionClear:
            if (ev.xselectionclear.selection == m_atoms.clipboard) m_clipboardText.reset();
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&ev.xmapping);
            break;
        default:
            break;
        }
    }

    void OnExpose(HWND hwnd, const XExposeEvent& ev)
    {
        Top& top = m_tops[hwnd];
        top.viewable = true;
        const Window* w = FindWindowObject(hwnd);
        if (!w) return;
        const RECT client{ev.x - w->client.left, ev.y - w->client.top, ev.x + ev.width - w->client.left,
                          ev.y + ev.height - w->client.top};
        RedrawWindow(hwnd, &client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    void OnConfigure(HWND hwnd, const XConfigureEvent& ev)
    {
        const Window* w = FindWindowObject(hwnd);
        if (!w || (w->style & WS_MINIMIZE)) return;
        int x = ev.x, y = ev.y;
        // A real event of a window a window manager has framed is relative to the frame.
        if (!ev.send_event && !ev.override_redirect)
        {
            ::Window child;
            XTranslateCoordinates(m_dpy, ev.window, m_root, 0, 0, &x, &y, &child);
        }
        const RECT now{x, y, x + ev.width, y + ev.height};
        if (EqualRect(&now, &w->rect)) return;
        m_syncing = true;
        SetWindowPos(hwnd, nullptr, x, y, ev.width, ev.height, SWP_NOZORDER | SWP_NOACTIVATE);
        m_syncing = false;
    }

    // The frame a window manager put around a window: how far it reaches beyond the window on each
    // side, as the window manager publishes it, else as the frame's geometry on the screen has it.
    // False when the window has none.
    bool FrameExtents(const Top& top, RECT* extents)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, top.xid, m_atoms.netFrameExtents, 0, 4, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32 && count == 4)
        {
            const long* v = reinterpret_cast<const long*>(data);
            *extents = RECT{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3])};
            XFree(data);
            return extents->left > 0 || extents->top > 0 || extents->right > 0 || extents->bottom > 0;
        }
        if (data) XFree(data);
        // The root's child that holds the window (twm, among others, publishes no extents).
        ::Window frame = top.xid;
        for (;;)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            if (!XQueryTree(m_dpy, frame, &root, &parent, &children, &n)) return false;
            if (children) XFree(children);
            if (!parent || parent == root) break;
            frame = parent;
        }
        if (frame == top.xid) return false;
        ::Window root = 0, child = 0;
        int fx = 0, fy = 0, cx = 0, cy = 0;
        unsigned fw = 0, fh = 0, fb = 0, cw = 0, ch = 0, cb = 0, depth = 0;
        if (!XGetGeometry(m_dpy, frame, &root, &fx, &fy, &fw, &fh, &fb, &depth) ||
            !XGetGeometry(m_dpy, top.xid, &root, &cx, &cy, &cw, &ch, &cb, &depth) ||
            !XTranslateCoordinates(m_dpy, top.xid, m_root, 0, 0, &cx, &cy, &child))
            return false;
        const long right = static_cast<long>(fx) + fw + 2 * fb, bottom = static_cast<long>(fy) + fh + 2 * fb;
        *extents = RECT{std::max(0, cx - fx), std::max(0, cy - fy),
                        static_cast<int>(std::max<long>(0, right - (static_cast<long>(cx) + cw))),
                        static_cast<int>(std::max<long>(0, bottom - (static_cast<long>(cy) + ch)))};
        return extents->left > 0 || extents->top > 0 || extents->right > 0 || extents->bottom > 0;
    }

    // On the original platform the frame is part of the window, so a window placed on a work area
    // is there whole; a window manager's frame lies outside it. A window shown on a work area is
    // moved, and made smaller where it must be, so that its frame is on that work area too; one a
    // person left partly off the screen stays where it is.
    void KeepFrameOnWorkArea(HWND hwnd)
    {
        const Top& top = m_tops[hwnd];
        Window* w = FindWindowObject(hwnd);
        if (!w || !top.mapped || (top.kind != WindowKind::Normal && top.kind != WindowKind::Dialog) ||
            (w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            return;
        RECT extents{};
        if (!FrameExtents(top, &extents)) return;
        const RECT window = w->rect;
        MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
        if (!GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &info)) return;
        const RECT work = info.rcWork;
        RECT inside;
        if (!IntersectRect(&inside, &window, &work) || !EqualRect(&inside, &window)) return;
        const RECT frame{window.left - extents.left, window.top - extents.top, window.right + extents.right,
                         window.bottom + extents.bottom};
        if (IntersectRect(&inside, &frame, &work) && EqualRect(&inside, &frame)) return;
        // The least size the window takes, even where the frame then reaches beyond the work area.
        const int minWidth = (top.hints.flags & PMinSize) ? top.hints.min_width : 1;
        const int minHeight = (top.hints.flags & PMinSize) ? top.hints.min_height : 1;
        const int width =
            std::max(minWidth, std::min<int>(window.right - window.left,
                                             work.right - work.left - extents.left - extents.right));
        const int height =
            std::max(minHeight, std::min<int>(window.bottom - window.top,
                                              work.bottom - work.top - extents.top - extents.bottom));
        // The frame's top left corner, with the title bar, goes on the work area first.
        const int frameLeft = std::max<int>(
            work.left, std::min<int>(frame.left, work.right - (width + extents.left + extents.right)));
        const int frameTop = std::max<int>(
            work.top, std::min<int>(frame.top, work.bottom - (height + extents.top + extents.bottom)));
        SetWindowPos(hwnd, nullptr, frameLeft + extents.left, frameTop + extents.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Minimised and restored by the window manager: its WM_STATE says which (a window manager may
    // also keep a minimised window mapped, or unmap one for other reasons). The window system
    // learns the state while the server keeps the window's size, so a restored window comes back
    // with its size and is repainted by the exposures that follow.
    void OnWmState(HWND hwnd)
    {
        Top& top = m_tops[hwnd];
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, top.xid, m_atoms.wmState, 0, 2, False, m_atoms.wmState, &type, &format,
                               &count, &after, &data) != Success)
            return;
        const long state = data && format == 32 && count >= 1 ? reinterpret_cast<const long*>(data)[0] : -1;
        if (data) XFree(data);
        const Window* w = FindWindowObject(hwnd);
        if (!w || !top.mapped || (state != NormalState && state != IconicState)) return;
        const bool minimized = (w->style & WS_MINIMIZE) != 0;
        top.iconic = state == IconicState;
        if (top.iconic == minimized) return;
        m_syncing = true;
        ShowWindow(hwnd, top.iconic ? SW_SHOWMINNOACTIVE : SW_RESTORE);
        m_syncing = false;
        if (!top.iconic)
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    void OnNetWmState(HWND hwnd)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, m_tops[hwnd].xid, m_atoms.netWmState, 0, 64, False, XA_ATOM, &type,
                               &format, &count, &after, &data) != Success)
            return;
        bool vert = false, horz = false;
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; data && format == 32 && i < count; ++i)
        {
            vert = vert || atoms[i] == m_atoms.stateMaxVert;
            horz = horz || atoms[i] == m_atoms.stateMaxHorz;
        }
        if (data) XFree(data);
        const bool maximized = vert && horz;
        m_tops[hwnd].wmMaximized = maximized;
        const Window* w = FindWindowObject(hwnd);
        if (!w || (w->style & WS_MINIMIZE)) return;
        if (maximized == ((w->style & WS_MAXIMIZE) != 0)) return;
        // The window manager sets the size; the window system only learns the state.
        m_syncing = true;
        ShowWindow(hwnd, maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
        m_syncing = false;
    }

    void OnFocusIn(HWND hwnd, const XFocusChangeEvent& ev)
    {
        Top& top = m_tops[hwnd];
        if (top.xic) XSetICFocus(top.xic);
        if (ev.mode == NotifyGrab || ev.mode == NotifyUngrab || ev.detail == NotifyPointer) return;
        Window* w = FindWindowObject(hwnd);
        if (!w || (w->exStyle & WS_EX_NOACTIVATE) || Ui().active == hwnd) return;
        // A window disabled by a modal one gives the activation to its modal window.
        if (!IsWindowEnabled(hwnd))
        {
            m_lastActive = nullptr;
            return;
        }
        m_lastActive = hwnd;
        SetActiveWindow(hwnd);
    }

    void OnClientMessage(HWND hwnd, const XClientMessageEvent& ev)
    {
        if (ev.message_type != m_atoms.wmProtocols || ev.format != 32) return;
        const Atom protocol = static_cast<Atom>(ev.data.l[0]);
        if (protocol == m_atoms.netWmPing)
        {
            XEvent reply{};
            reply.xclient = ev;
            reply.xclient.window = m_root;
            XSendEvent(m_dpy, m_root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
            return;
        }
        if (protocol != m_atoms.wmDeleteWindow) return;
        m_lastTime = static_cast<Time>(ev.data.l[1]);
        // The close box of the window manager: what the system menu's Close does, unless disabled.
        if (IsWindowEnabled(hwnd)) PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void OnButton(const XButtonEvent& ev)
    {
        m_lastTime = ev.time;
        const bool down = ev.type == ButtonPress;
        const POINT pt = ScreenPoint(ev.window, ev.x, ev.y, ev.x_root, ev.y_root);
        if (down) FollowServerStacking(HwndOf(ev.window), pt);
        switch (ev.button)
        {
        case Button1:
            InjectMouseButton(MouseButton::Left, down, pt);
            break;
        case Button2:
            InjectMouseButton(MouseButton::Middle, down, pt);
            break;
        case Button3:
            InjectMouseButton(MouseButton::Right, down, pt);
            break;
        case Button4:
        case Button5:
            if (down) InjectMouseWheel(ev.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, pt);
            break;
        case 6:
        case 7:
            if (down) InjectMouseWheel(ev.button == 7 ? WHEEL_DELTA : -WHEEL_DELTA, pt, true);
            break;
        default:
            break;
        }
    }

    // A press without a grab lands on the window that is on top at that point on the screen,
    // where the window manager decides the stacking (it may have raised a window, as on Alt+Tab).
    // Where the window system holds another of our windows over it there, the window system's
    // order follows the screen's before the press is routed, so that the press goes to the window
    // the user sees (a window a modal loop disables among them, which then brings its dialog
    // forward).
    void FollowServerStacking(HWND hwnd, POINT pt)
    {
        Window* w = FindWindowObject(hwnd);
        if (!w || m_grabbed || !w->IsTopLevel()) return;
        bool covered = false;
        for (const Window* t : Desktop()->children)
        {
            if (t == w) break;
            covered = covered || ((t->style & WS_VISIBLE) && !(t->exStyle & WS_EX_TOPMOST) &&
                                  m_tops.count(t->hwnd) && PtInRect(&t->rect, pt));
        }
        if (!covered) return;
        m_syncing = true;
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_syncing = false;
    }

    void OnKey(HWND hwnd, XKeyEvent& ev, bool down)
    {
        m_lastTime = ev.time;
        const unsigned code = ev.keycode;
        std::u16string text;
        if (down)
        {
            char buffer[64];
            KeySym sym = NoSymbol;
            Status status = 0;
            auto it = m_tops.find(hwnd);
            XIC xic = it != m_tops.end() ? it->second.xic : nullptr;
            int length = xic ? Xutf8LookupString(xic, &ev, buffer, sizeof buffer, &sym, &status)
                             : XLookupString(&ev, buffer, sizeof buffer, &sym, nullptr);
            if (xic && status != XLookupChars && status != XLookupBoth) length = 0;
            if (length > 0)
                text = xic ? FromUtf8(std::string_view(buffer, static_cast<size_t>(length)))
                           : DecodeCodePage(28591, std::string_view(buffer, static_cast<size_t>(length)));
        }
        // Text the input method composed without a key of its own.
        if (code == 0)
        {
            for (char16_t c : text)
                InjectChar(c);
            return;
        }
        const KeySym plain =
            XkbKeycodeToKeysym(m_dpy, static_cast<KeyCode>(code), XkbGroupForCoreState(ev.state), 0);
        if (IsAltGrKeySym(static_cast<uint32_t>(plain)))
        {
            // The original platform's AltGr: Ctrl and Alt together.
            InjectKey(VK_CONTROL, down);
            InjectKey(VK_MENU, down);
            return;
        }
        const UINT vk = VirtualKeyOfKeySym(static_cast<uint32_t>(plain), code);
        if (!down)
        {
            if (m_textKeys.erase(code)) return;
            if (vk) InjectKey(vk, false);
            return;
        }
        if (vk && KeyTextIsTranslation(vk, Ui().asyncKeys, text))
            InjectKey(vk, true);
        else if (!text.empty())
        {
            m_textKeys.insert(code);
            for (char16_t c : text)
                InjectChar(c);
        }
    }

    void OnSelectionRequest(const XSelectionRequestEvent& req)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = m_dpy;
        reply.requestor = req.requestor;
        reply.selection = req.selection;
        reply.target = req.target;
        reply.time = req.time;
        reply.property = None;
        const Atom property = req.property != None ? req.property : req.target;
        if (req.selection == m_atoms.clipboard && m_clipboardText)
        {
            if (req.target == m_atoms.targets)
            {
                const Atom targets[] = {m_atoms.targets, m_atoms.utf8String, m_atoms.textPlain, m_atoms.text,
                                        XA_STRING};
                XChangeProperty(m_dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(targets), 5);
                reply.property = property;
            }
            else if (req.target == m_atoms.utf8String || req.target == m_atoms.textPlain ||
                     req.target == m_atoms.text || req.target == XA_STRING)
            {
                std::string bytes = *m_clipboardText;
                Atom type = m_atoms.utf8String;
                if (req.target == XA_STRING)
                {
                    bytes = EncodeCodePage(28591, FromUtf8(bytes));
                    type = XA_STRING;
                }
                // Without incremental transfers a text must fit one request.
                const size_t limit =
                    std::min<size_t>(kMaxSelectionBytes, XExtendedMaxRequestSize(m_dpy) > 0
                                                             ? XExtendedMaxRequestSize(m_dpy) * 4 - 64
                                                             : XMaxRequestSize(m_dpy) * 4 - 64);
                if (bytes.size() <= limit)
                {
                    XChangeProperty(m_dpy, req.requestor, property, type, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()));
                    reply.property = property;
                }
            }
        }
        XEvent ev{};
        ev.xselection = reply;
        XSendEvent(m_dpy, req.requestor, False, NoEventMask, &ev);
        XFlush(m_dpy);
    }

    void OpenInputMethod()
    {
        // Xlib's input methods work in the locale of the process; without a UTF-8 one the Polish
        // letters could not come through, nor dead keys combine, so the character type is UTF-8
        // while the method opens. The locale is the whole process's: it is switched only while no
        // other thread could read it, as when the display opens at start.
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        const std::string saved = current ? current : "C";
        const bool switched = saved.find("UTF-8") == std::string::npos &&
                              saved.find("utf8") == std::string::npos && OnlyThread() &&
                              std::setlocale(LC_CTYPE, "C.UTF-8");
        if (XSupportsLocale())
        {
            XSetLocaleModifiers("");
            m_im = XOpenIM(m_dpy, nullptr, nullptr, nullptr);
            if (!m_im)
            {
                XSetLocaleModifiers("@im=none");
                m_im = XOpenIM(m_dpy, nullptr, nullptr, nullptr);
            }
        }
        if (switched) std::setlocale(LC_CTYPE, saved.c_str());
    }

    // Asked each time: a window manager may start or end while we run, and not every one
    // announces itself through _NET_SUPPORTING_WM_CHECK.
    bool WindowManagerRunning()
    {
        XWindowAttributes root{};
        return XGetWindowAttributes(m_dpy, m_root, &root) &&
               (root.all_event_masks & SubstructureRedirectMask);
    }

    // Monitors from Xinerama or RandR (else the whole screen); the work area from the window
    // manager's _NET_WORKAREA where one publishes it.
    void ReadMonitors()
    {
        std::vector<MonitorLayout> monitors;
        int count = 0;
        if (XineramaIsActive(m_dpy))
        {
            if (XineramaScreenInfo* screens = XineramaQueryScreens(m_dpy, &count))
            {
                for (int i = 0; i < count; ++i)
                {
                    const RECT r{screens[i].x_org, screens[i].y_org, screens[i].x_org + screens[i].width,
                                 screens[i].y_org + screens[i].height};
                    monitors.push_back({r, r});
                }
                XFree(screens);
            }
        }
        int eventBase = 0, errorBase = 0;
        if (monitors.empty() && XRRQueryExtension(m_dpy, &eventBase, &errorBase))
        {
            if (XRRMonitorInfo* infos = XRRGetMonitors(m_dpy, m_root, True, &count))
            {
                for (int i = 0; i < count; ++i)
                {
                    const RECT r{infos[i].x, infos[i].y, infos[i].x + infos[i].width,
                                 infos[i].y + infos[i].height};
                    if (infos[i].primary)
                        monitors.insert(monitors.begin(), {r, r});
                    else
                        monitors.push_back({r, r});
                }
                XRRFreeMonitors(infos);
            }
        }
        if (monitors.empty())
        {
            const RECT r{0, 0, DisplayWidth(m_dpy, m_screen), DisplayHeight(m_dpy, m_screen)};
            monitors.push_back({r, r});
        }
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, m_root, m_atoms.netWorkarea, 0, 4, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 32 && items >= 4)
        {
            const long* v = reinterpret_cast<const long*>(data);
            const RECT work{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
                            static_cast<int>(v[1] + v[3])};
            for (MonitorLayout& m : monitors)
            {
                RECT part;
                if (IntersectRect(&part, &m.rect, &work)) m.work = part;
            }
        }
        if (data) XFree(data);
        SetMonitors(monitors);
    }

    ::Display* m_dpy;
    int m_screen = 0;
    ::Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    Atoms m_atoms{};
    ::Window m_helper = 0;
    XIM m_im = nullptr;
    GC m_copyGc = nullptr;
    GC m_invertGc = nullptr; // the caret
    XErrorHandler m_previousHandler = nullptr;
    std::map<HWND, Top> m_tops;
    std::map<::Window, HWND> m_byX;
    std::map<unsigned, Cursor> m_cursors;
    Cursor m_cursor = 0;
    std::vector<MonitorLayout> m_savedMonitors;
    uint64_t m_clockBase = 0;
    bool m_syncing = false; // applying what the server reports: not echoed back
    HWND m_grabbed = nullptr;
    HWND m_lastActive = nullptr;
    RECT m_caret{};
    Time m_lastTime = CurrentTime;
    std::set<unsigned> m_textKeys; // keys whose press went as characters
    std::optional<std::string> m_clipboardText;
};

} // namespace

bool UseX11Display(std::string* error, const char* displayName)
{
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    if (!name || !*name)
    {
        if (error) *error = "no X display: DISPLAY is not set";
        return false;
    }
    ::Display* dpy = XOpenDisplay(name);
    if (!dpy)
    {
        if (error) *error = std::string("cannot connect to the X display '") + name + "'";
        return false;
    }
    if (!SurfaceCompatible(dpy))
    {
        XCloseDisplay(dpy);
        if (error) *error = std::string("the X display '") + name + "' is not a 24-bit true-colour display";
        return false;
    }
    auto* display = new X11Display(dpy);
    SetDisplayBackend(display);
    Installed = display;
    return true;
}

bool X11DisplayInUse()
{
    return Installed && &Display() == static_cast<DisplayBackend*>(Installed);
}

unsigned long X11WindowOf(HWND topLevel)
{
    return X11DisplayInUse() ? Installed->WindowOf(topLevel) : 0;
}

void X11Sync()
{
    if (X11DisplayInUse()) Installed->Sync();
}

} // namespace pal

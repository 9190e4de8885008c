// Window classes, window objects, the window tree and window data.

#include "platform/ui/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/ui/display_backend.h"
#include "platform/ui/oleacc.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel.h"

namespace pal
{

// Builds the window system's state on the first call and returns that same object on every later
// call; it is never freed. The desktop object made here has no parent, and RootOf,
// WindowScreenOrigin and ClientScreenOrigin rely on that to know where the tree ends.
UiState& Ui()
{
    // The static is initialised only once, so the thread of the first caller becomes the
    // user-interface thread for the rest of the process; RequireUiThread compares every later
    // caller with it.
    static UiState* state = []
    {
        auto* s = new UiState;
        s->thread = GetCurrentThreadId();
        // There is one primary monitor of 1920x1080. Its work area stops at 1040, which leaves 40
        // pixels at the bottom.
        s->monitors = {{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}};
        auto* d = new Window;
        d->style = WS_VISIBLE | WS_CLIPCHILDREN;
        d->rect = s->monitors[0].rect;
        d->client = RECT{0, 0, 1920, 1080};
        d->text = u"";
        d->serial = 0;
        d->thread = s->thread;
        // The desktop gets a real window handle, so GetDesktopWindow, GetParent and the other
        // lookups can hand it out like any other window.
        d->hwnd = static_cast<HWND>(HandleTable::Instance().Add(HandleKind::Window, d));
        s->desktop = d;
        return s;
    }();
    return *state;
}

// Ends the process instead of returning. It first writes the call's name and both thread ids to
// standard error and flushes it, because abort would otherwise lose the buffered message.
void RequireUiThread(const char* call)
{
    const DWORD uiThread = Ui().thread;
    if (GetCurrentThreadId() == uiThread) return;
    std::fprintf(
        stderr, "%s called from thread %lu: the window system serves only the user-interface thread %lu\n",
        call, static_cast<unsigned long>(GetCurrentThreadId()), static_cast<unsigned long>(uiThread));
    std::fflush(stderr);
    std::abort();
}

// Answers null both for a null handle and for a handle of another kind, and sets no error. Code
// that has just sent a message calls this to learn whether a handler destroyed the window.
Window* FindWindowObject(HWND hwnd)
{
    if (!hwnd) return nullptr;
    return HandleTable::Instance().Get<Window>(hwnd, HandleKind::Window);
}

// Works like FindWindowObject, but records ERROR_INVALID_WINDOW_HANDLE when the handle names no
// window; the public calls use it.
Window* LookupWindow(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Window* Desktop()
{
    return Ui().desktop;
}

// Climbs until the parent is the desktop, the only window without a parent. A top-level window,
// the desktop and null come back unchanged. For a button in a group box on a form, it answers the
// form.
Window* RootOf(Window* w)
{
    while (w && w->parent && w->parent->parent)
        w = w->parent;
    return w;
}

// A window's rect is relative to its parent's client area, so this recurses through the parent's
// client origin. A parentless window uses its own rect.
POINT WindowScreenOrigin(const Window* w)
{
    if (!w->parent) return {w->rect.left, w->rect.top};
    POINT p = ClientScreenOrigin(w->parent);
    return {p.x + w->rect.left, p.y + w->rect.top};
}

// Example: a top-level window at (100,100) whose client area starts at (8,31) gives (108,131). A
// child at (10,20) in it then has its window origin at (118,151).
POINT ClientScreenOrigin(const Window* w)
{
    if (!w->parent) return {0, 0};
    POINT p = WindowScreenOrigin(w);
    return {p.x + w->client.left, p.y + w->client.top};
}

// Gives the offset of w's window rect inside its top-level window's rect by adding, for each level
// below the top, the window's own offset and its parent's client offset. A top-level window gives
// (0,0); the child in the example above gives (18,51).
POINT SurfaceOrigin(const Window* w)
{
    POINT p{0, 0};
    for (; w && w->parent && w->parent->parent; w = w->parent)
    {
        p.x += w->rect.left + w->parent->client.left;
        p.y += w->rect.top + w->parent->client.top;
    }
    return p;
}

RECT ScreenRect(const Window* w)
{
    POINT p = WindowScreenOrigin(w);
    return {p.x, p.y, p.x + w->Width(), p.y + w->Height()};
}

// Answers true only when w and every ancestor up to the desktop carry WS_VISIBLE. A hidden form
// therefore hides all its controls without their own bits changing.
bool IsVisible(const Window* w)
{
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

namespace
{

// Searches linearly in registration order. An atom (IS_INTRESOURCE) is compared with each class's
// atom; a string is compared by length first and then letter by letter.
WindowClass* FindClass(LPCWSTR name)
{
    if (!name) return nullptr;
    for (WindowClass* c : Ui().classes)
    {
        if (IS_INTRESOURCE(name))
        {
            if (c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))) return c;
        }
        else if (c->name.size() == std::char_traits<char16_t>::length(name))
        {
            bool same = true;
            for (size_t i = 0; i < c->name.size() && same; ++i)
            {
                char16_t a = c->name[i], b = name[i];
                // Only ASCII a to z are folded to upper case, so "BUTTON" finds "button", but
                // other letters must match exactly.
                if (a >= u'a' && a <= u'z') a -= 32;
                if (b >= u'a' && b <= u'z') b -= 32;
                same = a == b;
            }
            if (same) return c;
        }
    }
    return nullptr;
}

// Atoms name properties as well as texts.
std::u16string PropKey(LPCWSTR name)
{
    // String names are used as they are. An atom becomes "#" followed by the atom as a single
    // UTF-16 unit, so the same atom always reaches the same entry.
    if (!IS_INTRESOURCE(name)) return name;
    return u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)));
}

std::u16string TextOf(LPCWSTR text)
{
    return text ? std::u16string(text) : std::u16string();
}

// Removes w from its parent's child list but leaves w->parent set. Callers either link the window
// again (SetParent) or free it.
void Unlink(Window* w)
{
    if (!w->parent) return;
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// A window waiting in the paint set is taken out before its depth changes and put back afterwards,
// so the set never holds it under an old depth. The whole subtree is renumbered, each child at one
// more than its parent.
void SetDepth(Window* w, int depth)
{
    const bool marked = w->inPaintSet;
    if (marked) UnmarkPaint(w);
    w->depth = depth;
    if (marked) MarkPaint(w);
    for (Window* c : w->children)
        SetDepth(c, depth + 1);
}

// Top-level windows: topmost ones stay above the others.
void InsertTop(Window* parent, Window* w)
{
    auto& list = parent->children;
    // The front of the list is the top of the z-order. A top-level window that is not topmost goes
    // in front of the first sibling that is not topmost, which is just below all topmost windows:
    // [T1 topmost, A, B] plus C gives [T1, C, A, B]. Children and topmost windows go to the very
    // front.
    if (w->IsTopLevel() && !(w->exStyle & WS_EX_TOPMOST))
    {
        auto it =
            std::find_if(list.begin(), list.end(), [](Window* s) { return !(s->exStyle & WS_EX_TOPMOST); });
        list.insert(it, w);
    }
    else
        list.insert(list.begin(), w);
}

} // namespace

// Places w at the top of its band under the new parent and recomputes the depth of its whole
// subtree as the parent's depth plus one.
void LinkWindow(Window* parent, Window* w)
{
    w->parent = parent;
    InsertTop(parent, w);
    SetDepth(w, parent->depth + 1);
}

void UnlinkWindow(Window* w)
{
    Unlink(w);
}

} // namespace pal

using namespace pal;

// ---- Classes ------------------------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    // Rejects a missing structure, class name or window procedure, negative extra sizes, and more
    // than 40000 extra window bytes.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
        wc->cbWndExtra > 40000)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A name already registered, compared case-insensitively, or an atom already in use is
    // refused.
    if (FindClass(wc->lpszClassName))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Atoms are handed out upward from 0xC000 and are not reused after UnregisterClassW. A
    // successful registration therefore never answers 0.
    static ATOM nextAtom = 0xC000;
    auto* c = new WindowClass;
    c->name = IS_INTRESOURCE(wc->lpszClassName) ? u"#" + std::u16string(u"atom") : TextOf(wc->lpszClassName);
    c->atom = nextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->iconSmall = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->menuName = wc->lpszMenuName;
    // The class object belongs to the class list until UnregisterClassW deletes it.
    Ui().classes.push_back(c);
    return c->atom;
}

// Widens the structure to WNDCLASSEXW with no small icon and forwards it, so the same checks
// apply.
ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

// The instance is ignored. The class is refused while any window of it exists, counted by
// NewWindow and FreeWindow, because those windows still point at the class object.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    WindowClass* c = FindClass(className);
    if (!c)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& list = Ui().classes;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    delete c;
    return TRUE;
}

// The instance is ignored. lpszClassName is filled with the caller's own pointer, not the stored
// name. The nonzero atom doubles as the success value.
BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, LPWNDCLASSEXW wc)
{
    WindowClass* c = FindClass(className);
    if (!c || !wc)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = {sizeof(WNDCLASSEXW), c->style,      c->proc,     c->clsExtra, c->wndExtra, c->instance, c->icon,
           c->cursor,           c->background, c->menuName, className,   c->iconSmall};
    return c->atom;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc)
{
    WNDCLASSEXW ex;
    if (!wc || !GetClassInfoExW(instance, className, &ex)) return FALSE;
    *wc = {ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
           ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

// Copies at most size - 1 units and always terminates. It answers the units copied, without the
// terminator: "button" into a buffer of 4 gives "but" and 3. A window without a class reports
// "#32769".
int GetClassNameW(HWND hwnd, LPWSTR name, int size)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !name || size <= 0) return 0;
    const std::u16string& n = w->cls ? w->cls->name : std::u16string(u"#32769");
    const int count = std::min<int>(static_cast<int>(n.size()), size - 1);
    std::copy_n(n.data(), count, name);
    name[count] = 0;
    return count;
}

namespace
{

// Pointers are reinterpreted and integers converted, so every class field, whatever its type, fits
// the one ULONG_PTR that GetClassLongPtrW answers.
template <class T>
ULONG_PTR ToBits(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<ULONG_PTR>(value);
    else
        return static_cast<ULONG_PTR>(value);
}

template <class T>
T FromBits(LONG_PTR value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(value);
    else
        return static_cast<T>(value);
}

// Reads a class field by its GCL index and, when given a new value, writes it; false for an index
// that names no field (or one that cannot be written).
bool ClassField(WindowClass* c, int index, ULONG_PTR* old, const LONG_PTR* value)
{
    // The old value is always reported. A read (value null) succeeds even for read-only fields; a
    // write to one of them fails and leaves the field unchanged, though *old is still filled.
    auto field = [&](auto& f, bool writable = true)
    {
        using T = std::remove_reference_t<decltype(f)>;
        *old = ToBits(f);
        if (!value) return true;
        if (!writable) return false;
        f = FromBits<T>(*value);
        return true;
    };
    switch (index)
    {
    case GCLP_HBRBACKGROUND:
        return field(c->background);
    case GCLP_HCURSOR:
        return field(c->cursor);
    case GCLP_HICON:
        return field(c->icon);
    case GCLP_HICONSM:
        return field(c->iconSmall);
    case GCLP_WNDPROC:
        return field(c->proc);
    case GCL_STYLE:
        return field(c->style);
    case GCLP_HMODULE:
        return field(c->instance, false);
    case GCL_CBWNDEXTRA:
        return field(c->wndExtra, false);
    case GCL_CBCLSEXTRA:
        return field(c->clsExtra, false);
    default:
        return false;
    }
}

// A missing window answers 0 with LookupWindow's error set. An unknown or read-only index answers
// 0 with ERROR_INVALID_INDEX. A successful set answers the previous value.
ULONG_PTR ClassLong(HWND hwnd, int index, const LONG_PTR* value)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !w->cls) return 0;
    ULONG_PTR old = 0;
    if (!ClassField(w->cls, index, &old, value))
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

} // namespace

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index)
{
    return ClassLong(hwnd, index, nullptr);
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    return ClassLong(hwnd, index, &value);
}

// ---- Creation and destruction ---------------------------------------------------------------------

namespace pal
{
void LinkWindow(Window* parent, Window* w);
void UnlinkWindow(Window* w);
} // namespace pal

namespace
{

// Where a new window goes: under its parent (the desktop for a top-level window), with its owner,
// or nowhere for a message-only window.
struct Placement
{
    Window* parent = nullptr;
    Window* owner = nullptr;
    bool messageOnly = false;
};

// False for a child without a valid parent or an owner that is no window (the error is set).
bool PlaceWindow(HWND parentHandle, DWORD& style, Placement& place)
{
    // HWND_MESSAGE is checked first, so it overrides WS_CHILD, and both that bit and WS_VISIBLE
    // are stripped. A child needs a live parent. A non-child given a parent handle is owned by
    // that window's top-level root, so naming a control as owner makes its form the owner. An
    // invalid owner leaves LookupWindow's error set.
    place.parent = Ui().desktop;
    if (parentHandle == HWND_MESSAGE)
    {
        place.messageOnly = true;
        style &= ~(WS_CHILD | WS_VISIBLE);
    }
    else if (style & WS_CHILD)
    {
        place.parent = LookupWindow(parentHandle);
        if (!place.parent)
        {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return false;
        }
    }
    else if (parentHandle)
    {
        place.owner = RootOf(LookupWindow(parentHandle));
        if (!place.owner) return false;
    }
    return true;
}

// Top-level windows always get clipped siblings; overlapped ones a caption. CW_USEDEFAULT takes
// the default place and size.
void ApplyCreateDefaults(DWORD& style, int& x, int& y, int& width, int& height)
{
    if (style & WS_CHILD)
    {
        // When x is CW_USEDEFAULT, y is overwritten too, and the same holds for width and height,
        // so whatever y or height held is ignored.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
        return;
    }
    // Top-level windows always get WS_CLIPSIBLINGS. They default to (100,100) and 800x600.
    style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
    if (x == CW_USEDEFAULT)
    {
        x = 100;
        y = 100;
    }
    if (width == CW_USEDEFAULT)
    {
        width = 800;
        height = 600;
    }
}

// The window object, in the handle table and in the window tree; nullptr when the table is full.
Window* NewWindow(WindowClass* cls, const Placement& place, DWORD style, DWORD exStyle, HINSTANCE instance,
                  HMENU menu)
{
    UiState& ui = Ui();
    auto* w = new Window;
    w->thread = GetCurrentThreadId();
    w->cls = cls;
    // The window starts hidden whatever the style says. ShowCreated shows it only after the
    // creation messages, when the style asked for WS_VISIBLE.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->proc = cls->proc;
    w->instance = instance;
    // The menu argument is stored as the id, which is how a child's control id is given.
    w->id = reinterpret_cast<LONG_PTR>(menu);
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->owner = place.owner;
    w->messageOnly = place.messageOnly;
    w->serial = ui.nextSerial++;
    w->hwnd = static_cast<HWND>(HandleTable::Instance().Add(HandleKind::Window, w));
    // When the handle table is full, the object is deleted before the class count is raised, so
    // nothing else needs undoing.
    if (!w->hwnd)
    {
        delete w;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ++cls->windows;
    if (place.messageOnly)
    {
        w->parent = ui.desktop; // never shown, never in the z-order
        w->depth = 1;
    }
    else
        LinkWindow(place.parent, w);
    return w;
}

// The first rectangle: a framed top-level window's size is kept to the tracking limits that
// WM_GETMINMAXINFO answers. False when the window went meanwhile.
bool SetCreateRect(Window* w, DWORD style, int& x, int& y, int& width, int& height)
{
    // The handle is kept because the WM_GETMINMAXINFO handler may destroy the window, after which
    // w must not be used; only the handle can be checked again.
    const HWND hwnd = w->hwnd;
    if (!(style & WS_CHILD) && (style & (WS_THICKFRAME | WS_CAPTION)))
    {
        // The limits start from the system metrics, and the handler may change them. If it leaves
        // a minimum tracking width of 200, a requested width of 50 becomes 200.
        MINMAXINFO mmi{};
        mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!FindWindowObject(hwnd)) return false;
        width =
            std::clamp(width, static_cast<int>(mmi.ptMinTrackSize.x), static_cast<int>(mmi.ptMaxTrackSize.x));
        height = std::clamp(height, static_cast<int>(mmi.ptMinTrackSize.y),
                            static_cast<int>(mmi.ptMaxTrackSize.y));
    }
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    w->rect = {x, y, x + ClampSize(width), y + ClampSize(height)};
    // The restored rectangle starts equal to the first one, and the client area covers the whole
    // window until RecalcClient in SendCreate narrows it.
    w->normalRect = w->rect;
    w->client = {0, 0, w->Width(), w->Height()};
    return true;
}

// WM_NCCREATE, the client area, then WM_CREATE; a refusal destroys the window. The window, or
// nullptr when it is gone.
Window* SendCreate(Window* w, CREATESTRUCTW& cs)
{
    // Each step looks the window up again by handle, because any handler may destroy it.
    // WM_NCCREATE refuses by answering 0 and WM_CREATE by answering -1; either way the window is
    // destroyed if it still exists. A top-level window gets its surface before WM_CREATE runs.
    const HWND hwnd = w->hwnd;
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
    {
        if (FindWindowObject(hwnd)) DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = FindWindowObject(hwnd))) return nullptr;
    RecalcClient(w, nullptr);
    if (!(w = FindWindowObject(hwnd))) return nullptr;
    if (w->IsTopLevel()) EnsureSurface(w);
    if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        if (FindWindowObject(hwnd)) DestroyWindow(hwnd);
        return nullptr;
    }
    return FindWindowObject(hwnd);
}

// The creation event, the first WM_SIZE and WM_MOVE, and a child's WM_PARENTNOTIFY. False when
// the window went meanwhile.
bool AnnounceCreated(Window* w, DWORD style, DWORD exStyle)
{
    const HWND hwnd = w->hwnd;
    NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    // WM_SIZE carries the client size. WM_MOVE carries the client area's origin in the parent's
    // coordinates, rect plus client offset: a window at (100,100) whose client area starts at
    // (8,31) reports (108,131).
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
    if (!(w = FindWindowObject(hwnd))) return false;
    Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
    if (!(w = FindWindowObject(hwnd))) return false;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    {
        // The high word holds the child's id cut to 16 bits, and lParam holds the child's handle.
        Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(hwnd));
        if (!FindWindowObject(hwnd)) return false;
    }
    return true;
}

void ShowCreated(HWND hwnd, DWORD style)
{
    // WS_MAXIMIZE wins when both size bits are set; a visible window with neither is shown with
    // SW_SHOW.
    if (!(style & WS_VISIBLE)) return;
    if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE)
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
        ShowWindow(hwnd, SW_SHOW);
}

} // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // The window is created in this order: class, placement, defaults, object, first rectangle,
    // creation messages, announcements, and showing. Any step that finds the window gone or
    // refused returns null; the last check covers handlers run by ShowWindow.
    RequireUiThread("CreateWindowExW");
    WindowClass* cls = FindClass(className);
    if (!cls)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Placement place;
    if (!PlaceWindow(parentHandle, style, place)) return nullptr;
    ApplyCreateDefaults(style, x, y, width, height);
    Window* w = NewWindow(cls, place, style, exStyle, instance, menu);
    if (!w) return nullptr;
    const HWND hwnd = w->hwnd;
    if (!SetCreateRect(w, style, x, y, width, height)) return nullptr;
    // Handlers receive the style and the position and size after defaults and clamping, because
    // those parameters were adjusted in place. HWND_MESSAGE is passed as no parent.
    CREATESTRUCTW cs{param,
                     instance,
                     menu,
                     parentHandle == HWND_MESSAGE ? nullptr : parentHandle,
                     height,
                     width,
                     y,
                     x,
                     static_cast<LONG>(style),
                     windowName,
                     className,
                     exStyle};
    if (!(w = SendCreate(w, cs)) || !AnnounceCreated(w, style, exStyle)) return nullptr;
    ShowCreated(hwnd, style);
    return FindWindowObject(hwnd) ? hwnd : nullptr;
}

namespace
{

// WM_DESTROY reaches a window before its children, from the top down. Child handles are collected
// first because handlers may change the list. Each child is marked as destroying so that
// DestroyWindow on it returns at once and its parent gets no WM_PARENTNOTIFY.
void SendDestroy(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    Send(w, WM_DESTROY, 0, 0);
    if (!(w = FindWindowObject(hwnd))) return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->hwnd);
    for (HWND c : children)
    {
        if (Window* cw = FindWindowObject(c))
        {
            cw->destroying = true;
            SendDestroy(c);
        }
    }
}

// Frees from the bottom up: each child gets WM_NCDESTROY and is freed before its parent. The loop
// reads the front child again after each free, because freeing unlinks it.
void FreeWindow(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    while (!w->children.empty())
    {
        HWND c = w->children.front()->hwnd;
        FreeWindow(c);
        if (!(w = FindWindowObject(hwnd))) return;
        if (!w->children.empty() && w->children.front()->hwnd == c)
            w->children.erase(w->children.begin()); // a child that could not be freed
    }
    Send(w, WM_NCDESTROY, 0, 0);
    if (!(w = FindWindowObject(hwnd))) return;
    KillWindowTimers(hwnd);
    CaretWindowDestroyed(hwnd);
    UnmarkPaint(w);
    if (!w->messageOnly) UnlinkWindow(w);
    UiState& ui = Ui();
    // Every global reference to this handle is cleared, so focus, capture, activation, mouse
    // tracking and the last click never name a freed window.
    if (ui.focus == hwnd) ui.focus = nullptr;
    if (ui.capture == hwnd) ui.capture = nullptr;
    if (ui.active == hwnd) ui.active = nullptr;
    if (ui.leaveTrack == hwnd) ui.leaveTrack = nullptr;
    if (ui.hoverTrack == hwnd) ui.hoverTrack = nullptr;
    if (ui.mouseWindow == hwnd) ui.mouseWindow = nullptr;
    if (ui.lastClickWindow == hwnd) ui.lastClickWindow = nullptr;
    if (ui.tracker.hwnd == hwnd) ui.tracker = SystemTracker{};
    // Owned windows lose their owner.
    for (Window* t : ui.desktop->children)
        if (t->owner == w) t->owner = nullptr;
    if (w->IsTopLevel() && !w->messageOnly) Display().Destroyed(hwnd);
    HandleTable::Instance().Remove(hwnd, HandleKind::Window);
    // Lowering the count lets UnregisterClassW succeed once the class's last window is gone.
    --w->cls->windows;
    delete w;
}

} // namespace

// The desktop cannot be destroyed. A second call for a window already being destroyed answers TRUE
// and does nothing. After every send the window is looked up again, and TRUE is returned when a
// handler already destroyed it.
BOOL DestroyWindow(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w || w->IsDesktop()) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;
    UiState& ui = Ui();
    // Owned windows go first.
    if (w->IsTopLevel())
    {
        // Owned windows are collected as handles first, because destroying them changes the
        // desktop's child list.
        std::vector<HWND> owned;
        for (Window* t : ui.desktop->children)
            if (t->owner == w) owned.push_back(t->hwnd);
        for (HWND o : owned)
            DestroyWindow(o);
        if (!(w = FindWindowObject(hwnd))) return TRUE;
    }
    NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_WINDOW, CHILDID_SELF);
    // The parent is not notified when it is itself being destroyed, as SendDestroy marks children
    // during a parent's teardown.
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent && !w->parent->destroying)
    {
        Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(hwnd));
        if (!(w = FindWindowObject(hwnd))) return TRUE;
    }
    OnWindowDestroying(w);
    if (!(w = FindWindowObject(hwnd))) return TRUE;
    if (w->style & WS_VISIBLE)
    {
        // The area the window covered is invalidated in its parent only when the parent is visible
        // and staying, so that what lay underneath is repainted.
        if (!w->messageOnly && w->parent && !w->parent->destroying && IsVisible(w->parent))
            InvalidateScreenArea(w->parent, w->rect, w);
        w->style &= ~WS_VISIBLE;
        if (w->IsTopLevel()) Display().VisibilityChanged(hwnd, false);
        OnWindowHidden(w);
    }
    // All WM_DESTROY messages are sent before any window is freed, so handlers can still reach
    // their children.
    SendDestroy(hwnd);
    FreeWindow(hwnd);
    return TRUE;
}

// ---- The tree -----------------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd)
{
    return FindWindowObject(hwnd) ? TRUE : FALSE;
}

// A window counts as visible only when it and all its ancestors are visible.
BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    return w && IsVisible(w) ? TRUE : FALSE;
}

// Only the window's own WS_DISABLED bit is checked; a disabled parent does not make this answer
// false.
BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// The walk climbs only while the window has WS_CHILD, so ownership never counts and a top-level
// window is never a child. A window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = FindWindowObject(parent);
    Window* w = FindWindowObject(hwnd);
    if (!p || !w) return FALSE;
    for (; w && (w->style & WS_CHILD); w = w->parent)
        if (w->parent == p) return TRUE;
    return FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// A child answers its parent; any other window answers its owner, or null.
HWND GetParent(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent ? w->parent->hwnd : nullptr;
    return w->owner ? w->owner->hwnd : nullptr;
}

// A null new parent means the desktop. The window is hidden while it moves and shown again with
// SW_SHOWNA, which does not activate it. A window that becomes top-level gets a surface; one that
// becomes a child loses it. The old parent's handle is answered, which is the desktop's for a
// top-level window.
HWND SetParent(HWND hwnd, HWND newParent)
{
    Window* w = LookupWindow(hwnd);
    if (!w || w->IsDesktop()) return nullptr;
    Window* p = newParent ? LookupWindow(newParent) : Desktop();
    if (!p) return nullptr;
    // Walking from the new parent up to the desktop finds w when the new parent is w itself or
    // lies inside it, which would cut the subtree off from the desktop.
    for (Window* a = p; a; a = a->parent)
        if (a == w)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->parent ? w->parent->hwnd : nullptr;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible) ShowWindow(hwnd, SW_HIDE);
    if (!(w = FindWindowObject(hwnd))) return old;
    const bool wasTop = w->IsTopLevel();
    UnlinkWindow(w);
    LinkWindow(p, w);
    if (w->IsTopLevel())
    {
        if (!wasTop)
            w->style &= ~WS_CHILD; // the original keeps WS_CHILD; a child of the desktop is top-level here
        EnsureSurface(w);
    }
    else
        w->surface.reset();
    if (visible) ShowWindow(hwnd, SW_SHOWNA);
    return old;
}

// GA_ROOTOWNER follows the owner chain from the root. Owners are always roots, as PlaceWindow and
// GWLP_HWNDPARENT set them through RootOf. Unknown flags answer null without an error.
HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = LookupWindow(hwnd);
    if (!w || w->IsDesktop()) return nullptr;
    switch (flags)
    {
    case GA_PARENT:
        return w->parent ? w->parent->hwnd : nullptr;
    case GA_ROOT:
        return RootOf(w)->hwnd;
    case GA_ROOTOWNER:
    {
        Window* r = RootOf(w);
        while (r->owner)
            r = r->owner;
        return r->hwnd;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    // The front child is the topmost one. GW_ENABLEDPOPUP answers the first visible, enabled
    // top-level window owned by w, in z-order.
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
    if (cmd == GW_OWNER) return w->owner ? w->owner->hwnd : nullptr;
    if (cmd == GW_ENABLEDPOPUP)
    {
        for (Window* t : Desktop()->children)
            if (t->owner == w && IsVisible(t) && !(t->style & WS_DISABLED)) return t->hwnd;
        return nullptr;
    }
    // A message-only window is in no child list and so has no siblings. GW_HWNDNEXT moves down the
    // z-order and GW_HWNDPREV moves up.
    if (!w->parent || w->messageOnly) return nullptr;
    const auto& list = w->parent->children;
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), w);
    switch (cmd)
    {
    case GW_HWNDFIRST:
        return list.front()->hwnd;
    case GW_HWNDLAST:
        return list.back()->hwnd;
    case GW_HWNDNEXT:
        return it != list.end() && it + 1 != list.end() ? (*(it + 1))->hwnd : nullptr;
    case GW_HWNDPREV:
        return it != list.end() && it != list.begin() ? (*(it - 1))->hwnd : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    // A null handle means the desktop, so this answers the topmost top-level window.
    Window* w = hwnd ? LookupWindow(hwnd) : Desktop();
    return w && !w->children.empty() ? w->children.front()->hwnd : nullptr;
}

HWND GetDesktopWindow()
{
    return Desktop()->hwnd;
}

// Searches only direct children, after childAfter in z-order; a childAfter that is not a child
// finds nothing. An unregistered class name finds nothing. The name is compared exactly with the
// stored text, without WM_GETTEXT.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName)
{
    Window* p = parent ? LookupWindow(parent) : Desktop();
    if (!p) return nullptr;
    WindowClass* cls = className ? FindClass(className) : nullptr;
    if (className && !cls) return nullptr;
    bool started = childAfter == nullptr;
    for (Window* c : p->children)
    {
        if (!started)
        {
            started = c->hwnd == childAfter;
            continue;
        }
        if (cls && c->cls != cls) continue;
        if (windowName && c->text != windowName) continue;
        return c->hwnd;
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    return FindWindowExW(nullptr, nullptr, className, windowName);
}

namespace
{

// Handle snapshots let the enumerations survive callbacks that create or destroy windows.
std::vector<HWND> Handles(const std::vector<Window*>& list)
{
    std::vector<HWND> out;
    out.reserve(list.size());
    for (Window* w : list)
        out.push_back(w->hwnd);
    return out;
}

// Visits the tree depth-first in z-order, each window before its children. Windows destroyed by an
// earlier callback are skipped, and a false answer from the callback ends the whole walk.
bool EnumTree(Window* w, WNDENUMPROC proc, LPARAM param)
{
    for (HWND c : Handles(w->children))
    {
        Window* cw = FindWindowObject(c);
        if (!cw) continue;
        if (!proc(c, param)) return false;
        if ((cw = FindWindowObject(c)) && !EnumTree(cw, proc, param)) return false;
    }
    return true;
}

} // namespace

// Only top-level windows are listed; message-only windows are in no list and are never reported.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param)
{
    if (!proc) return FALSE;
    for (HWND t : Handles(Desktop()->children))
        if (FindWindowObject(t) && !proc(t, param)) return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM param)
{
    // The thread id is ignored, because CreateWindowExW admits only the user-interface thread, so
    // every window belongs to it.
    return EnumWindows(proc, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param)
{
    Window* p = parent ? LookupWindow(parent) : Desktop();
    if (!p || !proc) return FALSE;
    return EnumTree(p, proc, param) ? TRUE : FALSE;
}

// Only direct children are searched; the first in z-order with a matching id wins.
HWND GetDlgItem(HWND dialog, int id)
{
    Window* d = LookupWindow(dialog);
    if (!d) return nullptr;
    for (Window* c : d->children)
        if (c->id == id) return c->hwnd;
    return nullptr;
}

// Only child windows report an id; any other window answers 0.
int GetDlgCtrlID(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    const Window* w = FindWindowObject(hwnd);
    if (!w) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return w->thread;
}

// Answers the active window when hwnd is that window or one of its owners up the chain; otherwise
// hwnd itself.
HWND GetLastActivePopup(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    HWND active = Ui().active;
    Window* a = FindWindowObject(active);
    for (Window* o = a; o; o = o->owner)
        if (o == w) return active;
    return hwnd;
}

// ---- Window data --------------------------------------------------------------------------------

namespace
{

// The class's extra window bytes at index: the old value, and the new one written when given.
LONG_PTR ExtraBytes(Window* w, int index, const LONG_PTR* value)
{
    // The whole value must fit in the extra bytes. With an 8-byte LONG_PTR and 16 extra bytes,
    // index 8 works and index 9 fails. memcpy allows offsets that are not aligned.
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    if (value) std::memcpy(w->extra.data() + index, value, sizeof *value);
    return old;
}

} // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return 0;
    // Nonnegative indexes address the class's extra bytes; negative ones are the GWL and GWLP
    // codes.
    if (index >= 0) return ExtraBytes(w, index, nullptr);
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // The styles pass through LONG, so a set high bit is sign-extended in the 64-bit result.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return 0;
    if (index >= 0) return ExtraBytes(w, index, &value);
    // The old value is read before the switch so every case can answer it.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index)
    {
    case GWLP_WNDPROC:
        // A null window procedure is refused with 0, and the procedure stays unchanged.
        if (!value) return 0;
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // Only top-level windows take an owner; it becomes the root of the given window, and a
        // null or invalid handle clears it.
        if (w->IsTopLevel()) w->owner = RootOf(FindWindowObject(reinterpret_cast<HWND>(value)));
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE:
    {
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        const WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
        // The WM_STYLECHANGING handler may edit styleNew, and its edited value is the one stored.
        // wParam holds the negative index converted to unsigned.
        Send(w, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
        if (!(w = FindWindowObject(hwnd))) return old;
        if (index == GWL_STYLE)
        {
            // WS_VISIBLE and WS_CHILD are changed through ShowWindow and SetParent only... except
            // that the visible bit is taken as given, as the original does.
            const DWORD keep = w->style & WS_CHILD;
            // The child bit is carried over unchanged, whatever the new value says.
            w->style = (ss.styleNew & ~WS_CHILD) | keep;
        }
        else
            w->exStyle = ss.styleNew;
        Send(w, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

// These 32-bit forms cut the pointer-sized values to 32 bits.
LONG GetWindowLongW(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int size)
{
    if (!text || size <= 0) return 0;
    // The buffer is emptied first, so it holds a valid string even for an invalid handle or a
    // handler that writes nothing. The text itself comes from the window procedure through
    // WM_GETTEXT.
    text[0] = 0;
    if (!LookupWindow(hwnd)) return 0;
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    if (!LookupWindow(hwnd)) return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!LookupWindow(hwnd)) return FALSE;
    // The result is whatever the window procedure answers for WM_SETTEXT.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !name) return FALSE;
    const std::u16string key = PropKey(name);
    // A property set again under the same name replaces the old value.
    w->props[key] = data;
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
    // Unlike SetPropW, a missing window sets no error here.
    Window* w = FindWindowObject(hwnd);
    if (!w || !name) return nullptr;
    const std::u16string key = PropKey(name);
    auto it = w->props.find(key);
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || !name) return nullptr;
    const std::u16string key = PropKey(name);
    auto it = w->props.find(key);
    if (it == w->props.end()) return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

BOOL FlashWindow(HWND hwnd, BOOL)
{
    // Nothing flashes; the answer only reports whether the window is the active one.
    return FindWindowObject(hwnd) && Ui().active == hwnd ? TRUE : FALSE;
}

// Has no effect and always reports success.
BOOL LockWindowUpdate(HWND)
{
    return TRUE;
}

HMENU GetSystemMenu(HWND, BOOL)
{
    return nullptr; // no native menus: the class library draws its own
}

#pragma once
// The objects behind window handles and the state of the window system (one user-interface thread).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/gdi_objects.h"
#include "platform/ui/ui_hooks.h"
#include "platform/ui/winuser.h"

namespace pal
{

struct WindowClass
{
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr;
    int windows = 0;
};

struct ScrollBarState
{
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabledArrows = 0;
};

struct Window
{
    HWND hwnd = nullptr;
    WindowClass* cls = nullptr;
    Window* parent = nullptr;      // the desktop for top-level windows
    Window* owner = nullptr;       // top-level windows only
    std::vector<Window*> children; // z-order, top first
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    RECT rect{};   // window rectangle in the parent's client coordinates (screen for top-level ones)
    RECT client{}; // client rectangle relative to the window's top-left corner
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::map<std::u16string, HANDLE> props;

    // Painting: the update region in client coordinates, and what else is due.
    CairoRegionPtr update;
    bool erase = false;
    bool ncPaint = false;
    bool internalPaint = false;
    bool noRedraw = false; // WM_SETREDRAW FALSE
    bool inPaintSet = false;
    bool paintCalled = false;           // BeginPaint since the last WM_PAINT was dispatched
    std::shared_ptr<GdiBitmap> surface; // top-level windows: their pixels, window-sized
    DWORD thread = 0;                   // the creating thread

    ScrollBarState hbar;
    ScrollBarState vbar;

    // Placement of top-level windows.
    RECT normalRect{};
    bool messageOnly = false;
    bool destroying = false;
    int depth = 0;
    uint64_t serial = 0;

    bool IsDesktop() const { return parent == nullptr; }
    bool IsChild() const { return (style & WS_CHILD) != 0 && parent && parent->parent; }
    bool IsTopLevel() const { return parent && !parent->parent; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    int ClientWidth() const { return client.right - client.left; }
    int ClientHeight() const { return client.bottom - client.top; }
};

struct PaintOrder
{
    bool operator()(const Window* a, const Window* b) const
    {
        return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
    }
};

struct Timer
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;
    std::function<void()> internal; // the window system's own timers (scroll-arrow repeat)
};

enum class RawKind
{
    Move,
    Button,
    Wheel,
    Key,
    Char
};

struct RawInput
{
    RawKind kind;
    POINT pt{};
    MouseButton button = MouseButton::Left;
    bool down = false;
    int delta = 0;
    bool horizontal = false;
    UINT vk = 0;
    char16_t ch = 0;
    uint64_t time = 0;
    // The keyboard and buttons as the event left them (MK_* bits; MK_ALT for the Alt key) and
    // whether the key was down before it.
    WPARAM mods = 0;
    bool wasDown = false;
};
constexpr WPARAM MK_ALT = 0x1000;

// What the system does with the mouse itself after a press in a non-client area: scroll-bar
// tracking, moving and sizing a window. Unlike the original, this runs as a state machine on the
// ordinary message path instead of a nested loop, so that a test can press, move and release in
// separate steps.
struct SystemTracker
{
    enum class Kind
    {
        None,
        ScrollBar,
        MoveSize,
        CloseButton
    } kind = Kind::None;
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    int part = 0; // scroll bar: the SB_ code of the pressed part (SB_THUMBTRACK for the thumb)
    int hit = HTNOWHERE;
    POINT start{};
    RECT startRect{};
    int thumbOffset = 0; // the press inside the thumb
    UINT_PTR repeatTimer = 0;
    bool pressedInside = true;
};

struct UiState
{
    DWORD thread = 0; // the user-interface thread: the one that first used the window system
    Window* desktop = nullptr;
    std::vector<WindowClass*> classes;
    std::set<Window*, PaintOrder> paintSet;
    uint64_t nextSerial = 1;

    std::deque<MSG> posted;
    std::deque<RawInput> rawInput;
    std::deque<MSG> input; // routed input waiting to be retrieved
    bool quit = false;
    int quitCode = 0;
    MSG current{}; // the last message retrieved

    uint64_t clock = 1000;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7000;
    UINT doubleClickTime = 500;

    HWND focus = nullptr;
    uint64_t focusChanges = 0;
    HWND active = nullptr;
    HWND capture = nullptr;

    BYTE keys[256] = {};      // as of the last message retrieved
    BYTE asyncKeys[256] = {}; // as of the last input injected
    POINT cursor{0, 0};
    HCURSOR cursorShape = nullptr;
    int cursorCount = 0;

    // Double clicks.
    HWND lastClickWindow = nullptr;
    UINT lastClickMessage = 0;
    uint64_t lastClickTime = 0;
    POINT lastClickPoint{};
    bool lastWasDouble = false;
    // The window under the mouse, for TrackMouseEvent.
    HWND leaveTrack = nullptr;
    bool leaveNonClient = false;
    HWND hoverTrack = nullptr;
    uint64_t hoverDue = 0;
    UINT hoverTime = 400;
    HWND mouseWindow = nullptr;

    SystemTracker tracker;
    IdleHandler idleHandler;
    ModalStartHandler modalStartHandler;
    std::function<void(MSG&)> pumpDispatcher;
    std::vector<HWND> modalWindows; // the windows of the modal loops that run, the innermost last
    std::vector<MonitorLayout> monitors;
};

UiState& Ui();

// Window coordinates and sizes are kept within these bounds, so that no sum of them overflows.
constexpr int kMaxCoordinate = 1 << 24;
inline int ClampCoordinate(long long v)
{
    return static_cast<int>(v < -kMaxCoordinate ? -kMaxCoordinate : v > kMaxCoordinate ? kMaxCoordinate : v);
}
inline int ClampSize(long long v)
{
    return static_cast<int>(v < 0 ? 0 : v > kMaxCoordinate ? kMaxCoordinate : v);
}

// The window behind a live handle, or null (and ERROR_INVALID_WINDOW_HANDLE).
Window* LookupWindow(HWND hwnd);
// Stops the program with a message naming the call unless it comes from the user-interface
// thread (see winuser.h).
void RequireUiThread(const char* call);
// Without touching the last error.
Window* FindWindowObject(HWND hwnd);
Window* Desktop();
Window* RootOf(Window* w); // the top-level window (the window itself for a top-level one)

// Coordinates.
POINT WindowScreenOrigin(const Window* w);
POINT ClientScreenOrigin(const Window* w);
// The window's top-left corner on its top-level window's surface.
POINT SurfaceOrigin(const Window* w);
RECT ScreenRect(const Window* w);
bool IsVisible(const Window* w); // WS_VISIBLE on the window and every ancestor

// Messages.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Painting (paint.cpp).
void InvalidateWindow(Window* w, const cairo_region_t* clientRegion, UINT flags);
void InvalidateScreenArea(Window* parent, const RECT& parentClientRect, Window* except);
void MarkPaint(Window* w);
void UnmarkPaint(Window* w);
bool NeedsPaint(const Window* w);
void EnsureSurface(Window* top);
void DrawNonClient(Window* w, HDC hdc);

// Geometry (geometry.cpp).
void RecalcClient(Window* w, WINDOWPOS* pos);
RECT NonClientInsets(DWORD style, DWORD exStyle);

// Scroll bars (scroll_bar.cpp).
bool ScrollBarRect(const Window* w, int bar, RECT* windowRect);
int ScrollBarHit(const Window* w, int bar, POINT windowPoint, int* thumbOffset);
void DrawScrollBar(const Window* w, int bar, HDC windowDc);
void StartScrollTracking(Window* w, int bar, POINT screen);
void TrackScroll(const MSG& msg);

// Focus and activation (focus.cpp).
void ActivateTopLevel(Window* w, int how);
void OnWindowHidden(Window* w);
void OnWindowDestroying(Window* w);

// Input (input.cpp).
bool RouteNextInput();
void StartMoveSize(Window* w, int hit, POINT screen);
bool TrackSystemMouse(MSG& msg); // true when the tracker consumed the message
void UpdateKeyStateFromMessage(const MSG& msg);

// Timers (timer.cpp).
void KillWindowTimers(HWND hwnd);
bool TakeDueTimer(HWND filter, MSG* msg, bool remove);
UINT_PTR SetInternalTimer(UINT interval, std::function<void()> action);
void KillInternalTimer(UINT_PTR id);
// Runs the system's own due timers and posts a due WM_MOUSEHOVER; called on every retrieval.
void CheckHover();

// Caret (caret.cpp).
void CaretWindowDestroyed(HWND hwnd);
void DrawCaretOverlay(cairo_t* cr, POINT screenOrigin);
// Where the caret shows (screen coordinates, within its window's client area) and its window;
// false when hidden.
bool CaretScreenRect(RECT* rect, HWND* owner = nullptr);

// Defaults (def_window_proc.cpp).
int DefaultHitTest(Window* w, POINT screen);

} // namespace pal

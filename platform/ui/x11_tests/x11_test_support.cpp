// The tests' own connection to the X server.

#include "platform/ui/x11_tests/x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

// The process environment, handed whole to the spawned twm so that it reaches the same display
// through DISPLAY.
extern char** environ;

namespace x11test
{

namespace
{

::Display* Dpy(void* p)
{
    // The connection is held as void* so the header needs no Xlib types; every method turns it
    // back into a Display through this cast.
    return static_cast<::Display*>(p);
}

// The root's child that holds a window: the window itself, or the frame a window manager put it in.
::Window TopOf(::Display* dpy, ::Window w)
{
    // Walks up one parent at a time until the parent is the root. For example, a client C that a
    // manager reparented into frame F under root R gives F on the second pass; without a manager,
    // C's parent is R and C comes back at once. It answers 0 when XQueryTree fails.
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
        // Only the parent is wanted; the child list is fetched by the same call and freed unread.
        if (children) XFree(children);
        // The root's own parent is 0, so asking about the root answers the root.
        if (parent == root || !parent) return w;
        w = parent;
    }
}

} // namespace

// XOpenDisplay with no name uses DISPLAY and gives null on failure, which Connected() reports; the
// other methods use the connection without checking.
Tester::Tester() : m_dpy(XOpenDisplay(nullptr)) {}

Tester::~Tester()
{
    if (m_dpy) XCloseDisplay(Dpy(m_dpy));
}

void Tester::MoveTo(POINT p)
{
    // Screen -1 means the screen the pointer is on. XSync makes the server generate the event
    // before this returns.
    XTestFakeMotionEvent(Dpy(m_dpy), -1, p.x, p.y, CurrentTime);
    XSync(Dpy(m_dpy), False);
}

void Tester::Button(unsigned button, bool down)
{
    // X numbers buttons from 1, and Click defaults to button 1.
    XTestFakeButtonEvent(Dpy(m_dpy), button, down ? True : False, CurrentTime);
    XSync(Dpy(m_dpy), False);
}

void Tester::Click(POINT p, unsigned button)
{
    MoveTo(p);
    Button(button, true);
    Button(button, false);
}

void Tester::Key(unsigned long keySym, bool down)
{
    // Only a keycode is sent, so a symbol with no key gives keycode 0; MapSpareKey exists to give
    // such a symbol a key. Shift or other levels come only from modifiers pressed through Stroke.
    XTestFakeKeyEvent(Dpy(m_dpy), XKeysymToKeycode(Dpy(m_dpy), keySym), down ? True : False, CurrentTime);
    XSync(Dpy(m_dpy), False);
}

void Tester::Stroke(unsigned long keySym, const std::vector<unsigned long>& modifiers)
{
    // For example, Stroke(XK_c, {XK_Control_L, XK_Shift_L}) presses Control, Shift, c, then
    // releases c, Shift, Control.
    for (unsigned long m : modifiers)
        Key(m, true);
    Key(keySym, true);
    Key(keySym, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        Key(*it, false);
}

bool Tester::Viewable(unsigned long window)
{
    XWindowAttributes attrs{};
    // A window of 0 short-circuits to false. IsViewable also needs every ancestor mapped, so a
    // window inside an unmapped frame is not viewable.
    return window && XGetWindowAttributes(Dpy(m_dpy), window, &attrs) && attrs.map_state == IsViewable;
}

bool Tester::OverrideRedirect(unsigned long window)
{
    XWindowAttributes attrs{};
    // Override-redirect windows such as menus and tooltips are ones a window manager leaves alone.
    return window && XGetWindowAttributes(Dpy(m_dpy), window, &attrs) && attrs.override_redirect;
}

void Tester::Move(unsigned long window, int x, int y)
{
    XMoveWindow(Dpy(m_dpy), window, x, y);
    XSync(Dpy(m_dpy), False);
}

void Tester::Raise(unsigned long window)
{
    XRaiseWindow(Dpy(m_dpy), window);
    XSync(Dpy(m_dpy), False);
}

bool Tester::MapSpareKey(unsigned long keySym)
{
    ::Display* dpy = Dpy(m_dpy);
    // A symbol that already has a key needs no change.
    if (XKeysymToKeycode(dpy, keySym)) return true;
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(dpy, &low, &high);
    // The map is flat, with perCode symbols for each keycode: keycode code's entries start at
    // (code - low) * perCode. With low 8 and perCode 7, keycode 255 starts at entry 1729.
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (!map) return false;
    int spare = 0;
    // Searches from the highest keycode down and stops at the first one whose every level is
    // NoSymbol. A spare of 0 can stand for none because the server's lowest keycode is at least 8.
    for (int code = high; code >= low && !spare; --code)
    {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    if (!spare) return false;
    // The symbol goes on both the plain and the shifted level, so holding Shift still types it.
    KeySym symbols[] = {keySym, keySym};
    XChangeKeyboardMapping(dpy, spare, 2, symbols, 1);
    XSync(dpy, False);
    // True only when the server now resolves the symbol to the chosen key.
    return XKeysymToKeycode(dpy, keySym) == spare;
}

void Tester::RequestClose(unsigned long window)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(Dpy(m_dpy), "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    // This is the close request a window manager sends for a title-bar close; a window acts on it
    // only if it lists WM_DELETE_WINDOW in its WM_PROTOCOLS.
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(Dpy(m_dpy), "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes only to the client that created the window.
    XSendEvent(Dpy(m_dpy), window, False, NoEventMask, &ev);
    XSync(Dpy(m_dpy), False);
}

unsigned long Tester::Property(unsigned long window, const char* name, const char* typeName)
{
    const Atom type = XInternAtom(Dpy(m_dpy), typeName, False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    // Reads at most one item. With format 32, Xlib hands items back as C longs, so one unsigned
    // long is read. A property whose type differs from typeName yields no items and leaves 0.
    if (XGetWindowProperty(Dpy(m_dpy), window, XInternAtom(Dpy(m_dpy), name, False), 0, 1, False, type,
                           &actual, &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    // Freed whenever Xlib allocated it, even when the value was rejected.
    if (data) XFree(data);
    return value;
}

void Tester::Minimise(unsigned long window)
{
    ::Display* dpy = Dpy(m_dpy);
    // This sends WM_CHANGE_STATE to the root; only a running window manager acts on it, and this
    // one unmaps the window.
    XIconifyWindow(dpy, window, DefaultScreen(dpy));
    XSync(dpy, False);
}

void Tester::Restore(unsigned long window)
{
    XMapWindow(Dpy(m_dpy), window);
    XSync(Dpy(m_dpy), False);
}

bool Tester::WindowManagerRunning()
{
    ::Display* dpy = Dpy(m_dpy);
    XWindowAttributes root{};
    // all_event_masks joins every client's selection on the root, and only one client at a time
    // may select SubstructureRedirect there.
    return XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &root) &&
           (root.all_event_masks & SubstructureRedirectMask);
}

bool Tester::MinSizeHint(unsigned long window, int* width, int* height)
{
    XSizeHints hints{};
    long supplied = 0;
    // When the hints are absent or lack PMinSize, width and height are left untouched.
    if (!XGetWMNormalHints(Dpy(m_dpy), window, &hints, &supplied) || !(hints.flags & PMinSize)) return false;
    *width = hints.min_width;
    *height = hints.min_height;
    return true;
}

unsigned long Tester::AtomOf(const char* name)
{
    return XInternAtom(Dpy(m_dpy), name, False);
}

bool Tester::StackedAbove(unsigned long upper, unsigned long lower)
{
    ::Display* dpy = Dpy(m_dpy);
    // Compares the root's children that hold the two windows, so framed windows are compared by
    // their frames.
    const ::Window a = TopOf(dpy, upper), b = TopOf(dpy, lower);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!a || !b || !XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return false;
    // XQueryTree lists the root's children from bottom to top. With children {x, b, a}, bt is 1
    // and at is 2, so upper is above. Equal windows or either one missing gives false.
    int at = -1, bt = -1; // bottom to top
    for (unsigned i = 0; i < count; ++i)
    {
        if (children[i] == a) at = static_cast<int>(i);
        if (children[i] == b) bt = static_cast<int>(i);
    }
    if (children) XFree(children);
    return at >= 0 && bt >= 0 && at > bt;
}

bool Tester::ScreenRect(unsigned long window, RECT* rect)
{
    ::Display* dpy = Dpy(m_dpy);
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry's position is relative to the parent, so it is replaced by the window's origin
    // translated to root coordinates. A window at 5,20 inside a frame at 100,50, sized 300x200,
    // gives {105, 70, 405, 270}, with the border left out.
    if (!window || !XGetGeometry(dpy, window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child))
        return false;
    *rect = RECT{x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
    return true;
}

bool Tester::FrameRect(unsigned long window, RECT* rect)
{
    ::Display* dpy = Dpy(m_dpy);
    const ::Window frame = window ? TopOf(dpy, window) : 0;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!frame || !XGetGeometry(dpy, frame, &root, &x, &y, &width, &height, &border, &depth)) return false;
    // A child of the root: its place is on the screen, its border outside it.
    *rect = RECT{x, y, x + static_cast<int>(width + 2 * border), y + static_cast<int>(height + 2 * border)};
    return true;
}

unsigned long Tester::FindWindow(const std::string& title)
{
    ::Display* dpy = Dpy(m_dpy);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    // Only the root's direct children are searched, so a window inside a frame matches only when
    // the frame itself carries the title.
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    for (unsigned i = 0; i < count && !found; ++i)
        for (const char* property : {"_NET_WM_NAME", "WM_NAME"})
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // Reads up to 1024 longs, which is 4096 bytes. For format 8, items counts bytes, so
            // the name is compared byte for byte; names in other encodings such as COMPOUND_TEXT
            // never match.
            if (XGetWindowProperty(dpy, children[i], XInternAtom(dpy, property, False), 0, 1024, False,
                                   AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                data && format == 8 && (type == utf8 || type == XA_STRING) &&
                std::string(reinterpret_cast<const char*>(data), items) == title)
                found = children[i];
            if (data) XFree(data);
            // Leaves the property loop; found then ends the outer loop too.
            if (found) break;
        }
    if (children) XFree(children);
    return found;
}

int Tester::ScreenWidth()
{
    return DisplayWidth(Dpy(m_dpy), DefaultScreen(Dpy(m_dpy)));
}

int Tester::ScreenHeight()
{
    return DisplayHeight(Dpy(m_dpy), DefaultScreen(Dpy(m_dpy)));
}

std::vector<uint32_t> Tester::Capture(unsigned long window, int width, int height)
{
    std::vector<uint32_t> pixels;
    // Null when the server refuses the read; the caller then gets an empty vector.
    XImage* image = XGetImage(Dpy(m_dpy), window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    // The product is computed in size_t; 1920 by 1080 reserves 2,073,600 entries.
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

bool Tester::SaveScreenPng(const std::string& fileName)
{
    const int width = ScreenWidth(), height = ScreenHeight();
    const std::vector<uint32_t> pixels =
        Capture(RootWindow(Dpy(m_dpy), DefaultScreen(Dpy(m_dpy))), width, height);
    if (pixels.empty()) return false;
    // Cairo's RGB24 keeps each pixel as a 32-bit 0x00RRGGBB word, the same layout Capture gives,
    // so rows are copied as they are.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    // The stride can exceed width * 4, so each row is placed at its own y * stride offset.
    for (int y = 0; y < height; ++y)
        std::copy(pixels.begin() + static_cast<ptrdiff_t>(y) * width,
                  pixels.begin() + static_cast<ptrdiff_t>(y + 1) * width,
                  reinterpret_cast<uint32_t*>(data + y * stride));
    // Cairo must be told after its pixels were written directly, before it encodes them.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, fileName.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

WindowManager::WindowManager(const std::string& configFile, Frames frames)
{
    std::string twm;
    const char* path = std::getenv("PATH");
    // Splits PATH at colons and skips empty entries. With "/a::/b", the folders tried are "/a",
    // then "/b". An unset PATH tries only /usr/bin.
    for (std::string rest = path ? path : "/usr/bin"; !rest.empty();)
    {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        if (!folder.empty() && access((folder + "/twm").c_str(), X_OK) == 0)
        {
            twm = folder + "/twm";
            break;
        }
    }
    // Without twm nothing is written or spawned, m_pid stays -1 and Running() is false.
    if (twm.empty()) return;
    // The core font every X server has: twm's own default fonts need font packages. Framed, dialogs
    // get title bars too, as the system's own twmrc gives them.
    std::ofstream(configFile) << (frames == Frames::OwnOnly ? "NoTitle\nBorderWidth 0\n"
                                                            : "DecorateTransients\n")
                              << "IconifyByUnmapping\nNoGrabServer\nRandomPlacement\n"
                                 "TitleFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                 "ResizeFont \"fixed\"\nIconManagerFont \"fixed\"\n";
    const char* argv[] = {twm.c_str(), "-f", configFile.c_str(), nullptr};
    // Its complaints about fonts for other character sets go beside the configuration.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = configFile + ".log";
    // In the child, stderr is opened on the log, truncated for each run, and then copied onto
    // stdout, so both go to the log.
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 2, 1);
    pid_t pid = -1;
    // The pid is kept only when the spawn succeeds. Passing environ gives twm this process's
    // DISPLAY.
    if (posix_spawn(&pid, twm.c_str(), &files, nullptr, const_cast<char**>(argv), environ) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&files);
}

WindowManager::~WindowManager()
{
    if (m_pid <= 0) return;
    // twm looks at a SIGTERM only between events, so one that comes as it goes to sleep waits for
    // the next event, which never comes: a test's teardown hung so. Its windows are ours, gone.
    kill(m_pid, SIGKILL);
    // Reaps the killed process so that no zombie is left behind.
    waitpid(m_pid, nullptr, 0);
}

ModalAnswers::ModalAnswers(Tester& tester, std::function<void(HWND)> waitShown)
    : m_tester(tester), m_waitShown(std::move(waitShown))
{
    // The previous handler is kept for the destructor, so nested ModalAnswers must end in the
    // reverse order of their creation. The handler captures this and runs each time a modal loop
    // starts.
    m_previous = pal::SetModalStartHandler(
        [this](HWND window)
        {
            if (m_actions.empty())
            {
                // ADD_FAILURE does not stop the test; Esc closes the unexpected loop so the test
                // does not hang in it.
                ADD_FAILURE() << "a modal loop nobody expected: dismissed with Esc";
                m_tester.Stroke(XK_Escape);
                return;
            }
            auto action = std::move(m_actions.front());
            // The action is removed before it runs, so a modal loop started during the wait or the
            // action takes the next answer, not this one.
            m_actions.pop_front();
            m_waitShown(window);
            action(window);
        });
}

ModalAnswers::~ModalAnswers()
{
    pal::SetModalStartHandler(m_previous);
}

} // namespace x11test

/*
 * Creates the viewer's main window and its 3D view child, keeps the view at a requested screen
 * rectangle, and paints it from a renderer callback. The constructor registers both window
 * classes, creates the main window and then the view, stores the HostWindows pointer in the view's
 * user data and places the view. PlaceView grows the main window when the view plus kMargin would
 * stick out of its client area, then moves the view in client coordinates. On WM_PAINT, ViewProc
 * fetches the stored pointer and PaintView runs beforePaint, asks the renderer for RGB bytes and
 * blits them through a bitmap.
 */
#include "host/host_windows.h"

#include <algorithm>
#include <vector>

#include "host/view_renderer.h"
#include "platform/gfx/wingdi.h"

namespace talmora
{

namespace
{

constexpr const char16_t* kMainClass = u"TalmoraMainWindow";
constexpr const char16_t* kViewClass = u"TalmoraView3D";
// Room the main window keeps around the view: the ribbon above, the panels beside it.
constexpr int kMargin = 40;
constexpr RECT kDefaultMain{0, 0, 1280, 800};

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The viewer closes its main window itself when the session ends, not on a request.
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterOnce(const char16_t* name, WNDPROC proc)
{
    WNDCLASSEXW wc{};
    // An existing class is left as it is, so a second HostWindows does not fail registration.
    if (GetClassInfoExW(nullptr, name, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassExW(&wc);
}

} // namespace

HostWindows::HostWindows(const RECT& viewRect, Renderer renderer, std::function<void()> beforePaint)
    : m_renderer(std::move(renderer)), m_beforePaint(std::move(beforePaint))
{
    RegisterOnce(kMainClass, MainProc);
    RegisterOnce(kViewClass, ViewProc);
    m_main = CreateWindowExW(0, kMainClass, u"Talmora", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             kDefaultMain.left, kDefaultMain.top, kDefaultMain.right - kDefaultMain.left,
                             kDefaultMain.bottom - kDefaultMain.top, nullptr, nullptr, nullptr, nullptr);
    // The view starts at 1x1 because PlaceView sizes it; until the user data is set, ViewProc
    // finds no pointer and leaves painting to DefWindowProcW.
    m_view = CreateWindowExW(0, kViewClass, u"3D view", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_main, nullptr,
                             nullptr, this);
    SetWindowLongPtrW(m_view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    PlaceView(viewRect);
    ShowWindow(m_main, SW_SHOW);
}

HostWindows::~HostWindows()
{
    // Clearing the pointer first makes any paint message during destruction fall to DefWindowProcW
    // instead of this object; destroying the main window also destroys its child view.
    if (IsWindow(m_view)) SetWindowLongPtrW(m_view, GWLP_USERDATA, 0);
    if (IsWindow(m_main)) DestroyWindow(m_main);
}

void HostWindows::PlaceView(const RECT& viewRect)
{
    // The main window keeps its place unless the view would stick out of its client area.
    RECT client;
    GetClientRect(m_main, &client);
    POINT origin{0, 0};
    ClientToScreen(m_main, &origin);
    RECT window;
    GetWindowRect(m_main, &window);
    // Frame thickness per side, e.g. window.left 100 and client origin 108 give frameLeft 8.
    const int frameLeft = origin.x - window.left, frameTop = origin.y - window.top;
    const int frameRight = (window.right - window.left) - frameLeft - client.right;
    const int frameBottom = (window.bottom - window.top) - frameTop - client.bottom;
    // The union of the current client area and the view padded by kMargin, in screen coordinates:
    // with the client origin at x 100 and a view at left 120, left becomes min(100, 80) = 80.
    RECT wanted{std::min<LONG>(origin.x, viewRect.left - kMargin),
                std::min<LONG>(origin.y, viewRect.top - kMargin),
                std::max<LONG>(origin.x + client.right, viewRect.right + kMargin),
                std::max<LONG>(origin.y + client.bottom, viewRect.bottom + kMargin)};
    // The window only moves or grows, never shrinks, and only when the union differs from the
    // client area.
    if (wanted.left != origin.x || wanted.top != origin.y || wanted.right != origin.x + client.right ||
        wanted.bottom != origin.y + client.bottom)
        SetWindowPos(m_main, nullptr, wanted.left - frameLeft, wanted.top - frameTop,
                     wanted.right - wanted.left + frameLeft + frameRight,
                     wanted.bottom - wanted.top + frameTop + frameBottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // This conversion must come after the main window has moved, or the view would land at a stale
    // offset.
    POINT topLeft{viewRect.left, viewRect.top};
    ScreenToClient(m_main, &topLeft);
    SetWindowPos(m_view, nullptr, topLeft.x, topLeft.y, viewRect.right - viewRect.left,
                 viewRect.bottom - viewRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateView();
}

RECT HostWindows::ViewRect() const
{
    RECT rect{};
    GetWindowRect(m_view, &rect);
    return rect;
}

void HostWindows::InvalidateView()
{
    InvalidateRect(m_view, nullptr, FALSE);
}

LRESULT CALLBACK HostWindows::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<HostWindows*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Reporting the background as erased avoids filling it with the class brush before each frame.
    if (message == WM_ERASEBKGND) return 1; // the picture covers all of it
    if (message == WM_PAINT && self)
    {
        self->PaintView(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void HostWindows::PaintView(HWND hwnd)
{
    if (m_beforePaint) m_beforePaint();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Negative client extents are clamped to 0, which skips rendering below.
    const uint32_t width = static_cast<uint32_t>(std::max<LONG>(client.right, 0));
    const uint32_t height = static_cast<uint32_t>(std::max<LONG>(client.bottom, 0));
    if (width > 0 && height > 0 && m_renderer)
    {
        // Three bytes a pixel: a 100x50 view needs 15000 bytes.
        std::vector<uint8_t> rgb(size_t(width) * height * 3);
        m_renderer(width, height, rgb.data());
        void* bits = nullptr;
        HBITMAP bitmap = ViewRenderer::CreateTopDownBitmap(dc, width, height, &bits);
        if (bitmap && bits)
        {
            // The bitmap holds four bytes a pixel, so its rows are width * 4 bytes apart.
            ViewRenderer::ToPixels(rgb.data(), width, height, static_cast<uint8_t*>(bits), size_t(width) * 4);
            GdiFlush();
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(dc, 0, 0, static_cast<int>(width), static_cast<int>(height), memory, 0, 0, SRCCOPY);
            // The old object goes back into the memory DC before it is deleted, so the bitmap is
            // no longer selected when DeleteObject frees it.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (bitmap) DeleteObject(bitmap);
    }
    // EndPaint runs even when nothing was drawn, closing the BeginPaint above.
    EndPaint(hwnd, &ps);
}

} // namespace talmora

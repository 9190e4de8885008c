// Positions and sizes with their messages, the non-client layout, coordinates, placement, metrics
// and monitors.

#include "platform/ui/tests/ui_test_support.h"

using namespace uitest;

using Geometry = UiTest;

// Resizing and moving a child sends the position messages in this fixed order, with WM_MOVE and
// WM_SIZE carrying the new client origin and size in lParam's low and high words.
TEST_F(Geometry, SetWindowPosSendsChangedSizeAndMove)
{
    HWND top = Top(0, 0, 400, 300);
    HWND child = Child(top, 10, 20, 100, 50);
    pal::PumpUntilIdle();
    Log().clear();
    SetWindowPos(child, nullptr, 30, 40, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    auto seq = Sequence({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, child);
    std::vector<UINT> kinds;
    // Only the message kinds are compared; every entry belongs to child, since Sequence was given
    // it.
    for (auto& [h, m] : seq)
        kinds.push_back(m);
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE,
                                        WM_SIZE}));
    auto size = Got(child, WM_SIZE);
    EXPECT_EQ(LOWORD(size[0].lp), 120);
    EXPECT_EQ(HIWORD(size[0].lp), 60);
    EXPECT_EQ(size[0].wp, static_cast<WPARAM>(SIZE_RESTORED));
    auto move = Got(child, WM_MOVE);
    EXPECT_EQ(LOWORD(move[0].lp), 30);
    EXPECT_EQ(HIWORD(move[0].lp), 40);
    // Moving only: no WM_SIZE; nothing changed: neither.
    Log().clear();
    // x goes from 30 to 31 with the size unchanged, so only WM_MOVE follows.
    MoveWindow(child, 31, 40, 120, 60, TRUE);
    EXPECT_EQ(Got(child, WM_MOVE).size(), 1u);
    EXPECT_TRUE(Got(child, WM_SIZE).empty());
    Log().clear();
    // The same rectangle again: WM_WINDOWPOSCHANGED is still sent, but neither WM_MOVE nor
    // WM_SIZE.
    MoveWindow(child, 31, 40, 120, 60, TRUE);
    EXPECT_TRUE(Got(child, WM_MOVE).empty());
    EXPECT_TRUE(Got(child, WM_SIZE).empty());
    EXPECT_EQ(Got(child, WM_WINDOWPOSCHANGED).size(), 1u);
}

// A WM_WINDOWPOSCHANGING handler may edit the WINDOWPOS it receives, and the edited values are
// what get applied: 77 wide instead of 300, with the height of 200 kept.
TEST_F(Geometry, WindowPosChangingMayAlterTheRequest)
{
    HWND top = Top(0, 0, 100, 100);
    Handlers()[top] = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT>
    {
        if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 77;
        return std::nullopt;
    };
    SetWindowPos(top, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.right - r.left, 77);
    EXPECT_EQ(r.bottom - r.top, 200);
}

// One window style, its extended style, and the frame thickness it must produce on each side.
struct FrameCase
{
    DWORD style;
    DWORD ex;
    RECT insets; // left, top, right, bottom
};

// Each style's insets must match both the window's client rectangle and what AdjustWindowRectEx
// adds; for WS_POPUP | WS_CAPTION on a 200 by 150 window the client is 194 by 121 and starts at
// (3, 26).
TEST_F(Geometry, ClientAreasFollowStylesAsAdjustWindowRectSays)
{
    const FrameCase cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
        {WS_POPUP | WS_CAPTION, 0, {3, 26, 3, 3}},
        {WS_OVERLAPPEDWINDOW, 0, {4, 27, 4, 4}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
        {WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, {2, 2, 2, 2}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 17, 17}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 22, 3, 3}},
    };
    for (const FrameCase& c : cases)
    {
        HWND w = Top(0, 0, 200, 150, c.style, kClass, c.ex);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 200 - c.insets.left - c.insets.right) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 150 - c.insets.top - c.insets.bottom) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin.x, c.insets.left);
        EXPECT_EQ(origin.y, c.insets.top);
        // Scroll bars take space from the client area but AdjustWindowRectEx does not count them,
        // so those cases skip this check.
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL)))
        {
            RECT r{0, 0, 100, 100};
            AdjustWindowRectEx(&r, c.style, FALSE, c.ex);
            EXPECT_EQ(r.left, -c.insets.left);
            EXPECT_EQ(r.top, -c.insets.top);
            // Starting from a 100 by 100 client rectangle, the window rectangle grows by each
            // inset; r.bottom is not checked.
            EXPECT_EQ(r.right, 100 + c.insets.right);
        }
        DestroyWindow(w);
    }
}

// The window's own WM_NCCALCSIZE answer decides its client area; this child keeps the default
// frame and then shrinks the proposed client rectangle by 5 on each side.
TEST_F(Geometry, WmNcCalcSizeOfTheWindowDecidesTheClientArea)
{
    HWND top = Top(0, 0, 200, 200);
    HWND child = Child(top, 0, 0, 10, 10);
    // A border of 5 pixels of its own, as a control with a border width does.
    Handlers()[child] = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT>
    {
        // Only the form with a nonzero wParam carries NCCALCSIZE_PARAMS; any other message falls
        // through to the default.
        if (m != WM_NCCALCSIZE || !wp) return std::nullopt;
        DefWindowProcW(h, m, wp, lp);
        InflateRect(&reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0], -5, -5);
        return 0;
    };
    // SWP_FRAMECHANGED recalculates the frame without moving or sizing, so the 10 by 10 child gets
    // a client width of 10 - 2 * 5 = 0.
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT r;
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 0);
    SetWindowPos(child, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(child, &r);
    // At 50 by 40 the client becomes 40 by 30.
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 30);
    // The hit test takes screen coordinates; with top and child both at the screen origin, (2, 2)
    // falls in the 5-pixel frame and (10, 10) in the client.
    EXPECT_EQ(SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(2, 2)), HTBORDER);
    EXPECT_EQ(SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTCLIENT);
}

// ClientToScreen from b adds up top's position, its 1-pixel border and the child offsets: 100 + 1
// + 10 + 5 = 116 and 50 + 1 + 20 + 5 = 76.
TEST_F(Geometry, CoordinatesMapBetweenWindows)
{
    HWND top = Top(100, 50, 400, 300, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND a = Child(top, 10, 20, 100, 100);
    HWND b = Child(a, 5, 5, 50, 50);
    POINT p{0, 0};
    ClientToScreen(b, &p);
    EXPECT_EQ(p.x, 100 + 1 + 10 + 5);
    EXPECT_EQ(p.y, 50 + 1 + 20 + 5);
    // Back into top's client coordinates: 116 - 101 = 15 and 76 - 51 = 25.
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 25);
    POINT pts[2] = {{0, 0}, {1, 1}};
    // Mapping from b to top adds b's offset inside top's client area, (15, 25), so (1, 1) becomes
    // (16, 26).
    MapWindowPoints(b, top, pts, 2);
    EXPECT_EQ(pts[1].x, 16);
    // pts[0] now holds (15, 25) from the previous mapping and is read as a screen point; b's
    // client origin is at screen x 116, hence 15 - 116.
    MapWindowPoints(nullptr, b, pts, 1); // from the screen
    EXPECT_EQ(pts[0].x, 15 - 116);
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 116);
    EXPECT_EQ(r.right, 166);
}

// The placement remembers the normal rectangle through maximize and minimize, and restore returns
// the window to it.
TEST_F(Geometry, PlacementMaximizeMinimizeAndRestore)
{
    HWND w = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(w, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(wp.rcNormalPosition.left, 100);
    Log().clear();
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    auto sizes = Got(w, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wp, static_cast<WPARAM>(SIZE_MAXIMIZED));
    RECT client;
    GetClientRect(w, &client);
    // Maximized, the client width equals the 1920-pixel screen width.
    EXPECT_EQ(client.right, 1920);
    GetWindowPlacement(w, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.right, 400); // the normal place is kept
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    // Minimizing takes activation away from w.
    EXPECT_NE(GetActiveWindow(), w);
    ShowWindow(w, SW_RESTORE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 400);
    // Setting the placement moves a normal window; a bad length is refused.
    wp.rcNormalPosition = {10, 20, 210, 220};
    wp.showCmd = SW_SHOWNORMAL;
    EXPECT_TRUE(SetWindowPlacement(w, &wp));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.top, 20);
    // A length other than sizeof(WINDOWPLACEMENT) is refused.
    wp.length = 3;
    EXPECT_FALSE(SetWindowPlacement(w, &wp));
}

// The fixed metrics describe one 1920 by 1080 monitor with a work area 40 pixels shorter; a second
// monitor can then be added through pal::SetMonitors.
TEST_F(Geometry, SystemMetricsParametersAndMonitors)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    EXPECT_EQ(std::u16string(ncm.lfMessageFont.lfFaceName), u"Segoe UI");
    EXPECT_EQ(ncm.iScrollWidth, 17);
    // A cbSize that does not match the structure makes the query fail.
    ncm.cbSize = 12;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 12, &ncm, 0));
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1040);
    UINT lines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(lines, 3u);

    // Each entry is a monitor rectangle and its work area; the second monitor spans x 1920 to
    // 3200, so the virtual screen is 3200 wide.
    pal::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                      {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
    MONITORINFOEXW mi{};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoW(second, &mi));
    EXPECT_EQ(mi.rcMonitor.left, 1920);
    // dwFlags is 0 because the second monitor is not the primary one.
    EXPECT_EQ(mi.dwFlags, 0u);
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
    // (5000, 10) lies beyond every monitor; the nearest one is the second, which ends at x = 3200.
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), second);
    HWND w = Top(1900, 10, 300, 100); // mostly on the second monitor
    // The window spans x 1900 to 2200: 20 pixels on the first monitor and 280 on the second.
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), second);
    int count = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT, LPARAM p)
        {
            ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
    // Going back to a single monitor keeps later tests on the default layout.
    pal::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
}

// Positions and sizes near the int limits must not wrap: every rectangle keeps right above left
// and bottom above top.
TEST_F(Geometry, AbsurdPositionsAndSizesAreClampedNotOverflowed)
{
    HWND huge = Top(0, 0, 2000000000, 2000000000);
    ASSERT_TRUE(huge);
    HWND child = Child(huge, 5, 5, 10, 10);
    SetWindowPos(child, nullptr, 2147483600, -2147483600, 2147483647, 2147483647, SWP_NOZORDER);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_GT(r.right, r.left);
    EXPECT_GT(r.bottom, r.top);
    MoveWindow(huge, -2147483647, 2147483600, 100, 100, TRUE);
    GetWindowRect(huge, &r);
    EXPECT_EQ(r.right - r.left, 100);
    pal::PumpUntilIdle(); // paints within the capped surface
    HBITMAP shot = pal::SnapshotScreen();
    EXPECT_TRUE(shot);
    DeleteObject(shot);
}

// DeferWindowPos only records the changes; EndDeferWindowPos applies both together and uses up the
// handle, so ending it a second time fails.
TEST_F(Geometry, DeferredPositionsApplyTogetherAtTheEnd)
{
    HWND top = Top(0, 0, 300, 300);
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(top, 0, 0, 10, 10);
    HDWP d = BeginDeferWindowPos(2);
    d = DeferWindowPos(d, a, nullptr, 10, 20, 30, 40, SWP_NOZORDER);
    d = DeferWindowPos(d, b, nullptr, 50, 60, 70, 80, SWP_NOZORDER);
    RECT r;
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 10); // nothing moves before the end
    EXPECT_TRUE(EndDeferWindowPos(d));
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 30);
    GetClientRect(b, &r);
    EXPECT_EQ(r.bottom, 80);
    EXPECT_FALSE(EndDeferWindowPos(d)); // used up
    HDWP bad = BeginDeferWindowPos(1);
    // An invalid window handle makes DeferWindowPos fail and answer nullptr.
    EXPECT_EQ(DeferWindowPos(bad, reinterpret_cast<HWND>(0x7770), nullptr, 0, 0, 1, 1, 0), nullptr);
}

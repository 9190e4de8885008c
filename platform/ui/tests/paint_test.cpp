// Update regions, WM_PAINT scheduling, clipping to the update region and between windows, device
// contexts outside painting, scrolling pixels and snapshots.

#include "platform/ui/tests/ui_test_support.h"

using namespace uitest;

namespace
{

// Shared between a test body and the WM_PAINT handler that PaintWith installs. The test zeroes or
// reads the counters between pumps and may change the colour before invalidating.
struct Painter
{
    // Read at paint time, so a change takes effect at the next WM_PAINT and only where the update
    // region lets it reach the screen.
    COLORREF color;
    // Counts handled WM_PAINT messages. Tests reset it after the first showing, so later checks
    // count only their own invalidations.
    int paints = 0;
    // The rcPaint that BeginPaint reported for the latest paint, which is the bounding box of the
    // update region, not the region itself.
    RECT lastPaint{};
    // The fErase flag from the latest BeginPaint.
    BOOL lastErase = FALSE;
};

// Paints the whole client area in one colour (what reaches the pixels is the update region).
void PaintWith(HWND hwnd, Painter* p)
{
    // The handler keeps the raw Painter pointer, so the Painter must outlive every paint of this
    // window. Any message other than WM_PAINT returns an empty optional.
    Handlers()[hwnd] = [p](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        ++p->paints;
        // Recorded inside BeginPaint's bracket, so it reflects the region this paint validated.
        p->lastPaint = ps.rcPaint;
        p->lastErase = ps.fErase;
        RECT all;
        // The whole client rectangle is filled on purpose. Any pixel that keeps its old colour
        // therefore shows the clipping done by the update region, not by this code.
        GetClientRect(h, &all);
        HBRUSH b = CreateSolidBrush(p->color);
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    };
}

// Takes a fresh full-screen snapshot on each call and frees it, so every check sees the screen as
// it is after the last pump.
COLORREF ScreenPixel(int x, int y)
{
    HBITMAP shot = pal::SnapshotScreen();
    const COLORREF c = Pixel(shot, x, y);
    DeleteObject(shot);
    return c;
}

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

using Painting = UiTest;

// The three rectangles coalesce into one pending update. Rectangle c lies inside a, so the
// bounding box is {10, 10, 60, 40}: left and top come from a, right and bottom from b. Pumping
// then delivers exactly one WM_PAINT for it.
TEST_F(Painting, InvalidationsCoalesceIntoOnePaintOfTheirUnion)
{
    HWND w = Top(100, 100, 200, 100);
    Painter p{kRed};
    PaintWith(w, &p);
    pal::PumpUntilIdle();
    // Pumping after creation delivers the first paint; the counter is then zeroed so the
    // invalidations below are counted alone.
    EXPECT_EQ(p.paints, 1); // the first showing
    p.paints = 0;
    RECT a{10, 10, 20, 20}, b{50, 30, 60, 40}, c{12, 12, 18, 18};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    InvalidateRect(w, &c, FALSE);
    RECT box;
    // Queried before pumping, so this checks that the three invalidations are already merged while
    // still pending.
    EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 40);
    pal::PumpUntilIdle();
    EXPECT_EQ(p.paints, 1);
    EXPECT_EQ(p.lastPaint.left, 10);
    EXPECT_EQ(p.lastPaint.top, 10);
    EXPECT_EQ(p.lastPaint.right, 60);
    EXPECT_EQ(p.lastPaint.bottom, 40);
    // BeginPaint validated the region, so after the paint nothing remains.
    EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
    // Validating takes a part away; validating all leaves nothing to paint.
    InvalidateRect(w, nullptr, FALSE);
    // Validating with a null rectangle drops the whole pending region before any pump, so no
    // WM_PAINT is sent and the count stays 1.
    ValidateRect(w, nullptr);
    pal::PumpUntilIdle();
    EXPECT_EQ(p.paints, 1);
}

// The update region is two separate 10x10 squares whose bounding box is {10, 10, 70, 70}. The
// handler fills the whole client area, but only the squares may change colour.
TEST_F(Painting, OnlyTheUpdateRegionReachesThePixels)
{
    HWND w = Top(0, 0, 100, 100);
    Painter p{kRed};
    PaintWith(w, &p);
    pal::PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(50, 50), kRed);
    p.color = kBlue;
    RECT part{10, 10, 20, 20};
    InvalidateRect(w, &part, FALSE);
    HRGN second = CreateRectRgn(60, 60, 70, 70);
    InvalidateRgn(w, second, FALSE);
    // The region is deleted before the pump. The blue pixel at (65, 65) therefore shows the window
    // kept its own record of the invalidation.
    DeleteObject(second);
    pal::PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(15, 15), kBlue);
    EXPECT_EQ(ScreenPixel(65, 65), kBlue);
    EXPECT_EQ(ScreenPixel(40, 40), kRed); // inside the bounding box, outside the region
    // x 25 lies just right of the first square, which ends at x 20.
    EXPECT_EQ(ScreenPixel(25, 15), kRed);
}

// No handler is installed, so the default handling paints. An invalidation with erase set is
// expected to clear the client to the COLOR_WINDOW colour.
TEST_F(Painting, EraseSendsWmEraseBkgndWithTheClassBrush)
{
    HWND w = Top(0, 0, 100, 100);
    pal::PumpUntilIdle();
    // A baseline is taken because the first showing may already have erased; only the difference
    // is checked.
    auto before = pal::Counters().eraseMessages;
    Log().clear();
    InvalidateRect(w, nullptr, TRUE);
    pal::PumpUntilIdle();
    EXPECT_EQ(pal::Counters().eraseMessages, before + 1);
    auto seq = Sequence({WM_PAINT, WM_ERASEBKGND}, w);
    ASSERT_EQ(seq.size(), 2u);
    // WM_PAINT is logged before WM_ERASEBKGND: the erase is sent from inside BeginPaint, during
    // the paint's own handling.
    EXPECT_EQ(seq[0].second, static_cast<UINT>(WM_PAINT)); // erased from BeginPaint
    EXPECT_EQ(ScreenPixel(50, 50), GetSysColor(COLOR_WINDOW));
    Log().clear();
    InvalidateRect(w, nullptr, FALSE);
    pal::PumpUntilIdle();
    // With erase FALSE, BeginPaint sends no WM_ERASEBKGND.
    EXPECT_TRUE(Got(w, WM_ERASEBKGND).empty());
}

TEST_F(Painting, ParentsPaintBeforeChildrenAndChildrenClipTheirParent)
{
    HWND parent = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(parent, 50, 50, 50, 50);
    Painter pp{kRed}, cp{kGreen};
    PaintWith(parent, &pp);
    PaintWith(child, &cp);
    pal::PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(10, 10), kRed);
    EXPECT_EQ(ScreenPixel(75, 75), kGreen);
    // With WS_CLIPCHILDREN the parent's painting leaves the child alone.
    pp.color = kBlue;
    pp.paints = cp.paints = 0;
    InvalidateRect(parent, nullptr, FALSE);
    pal::PumpUntilIdle();
    EXPECT_EQ(pp.paints, 1);
    // Invalidating the parent alone leaves the child's update region empty.
    EXPECT_EQ(cp.paints, 0);
    EXPECT_EQ(ScreenPixel(75, 75), kGreen);
    // Without it the children under the invalid part are repainted after the parent.
    SetWindowLongW(parent, GWL_STYLE, GetWindowLongW(parent, GWL_STYLE) & ~WS_CLIPCHILDREN);
    // The log is cleared so that the sequence below holds only this round's paints.
    Log().clear();
    InvalidateRect(parent, nullptr, FALSE);
    pal::PumpUntilIdle();
    EXPECT_EQ(cp.paints, 1);
    // With no window given, the sequence spans every window. Exactly two paints are expected,
    // parent first.
    auto seq = Sequence({WM_PAINT});
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0].first, parent);
    EXPECT_EQ(seq[1].first, child);
    // The child paints after the parent, so its green survives at (75, 75) even though the parent
    // filled there too.
    EXPECT_EQ(ScreenPixel(75, 75), kGreen);
}

// The three children test three cases. hidden lacks WS_VISIBLE. outside lies wholly beyond the
// 100x100 parent. straddling covers 90..130, of which only 90..100 is inside the parent.
TEST_F(Painting, HiddenAndClippedChildrenCostNothingAndDrawNothingOutside)
{
    HWND parent = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND hidden = Child(parent, 0, 0, 20, 20, WS_CHILD);
    HWND outside = Child(parent, 200, 200, 20, 20);
    HWND straddling = Child(parent, 90, 90, 40, 40);
    Painter hp{kRed}, op{kRed}, sp{kBlue}, pp{kGreen};
    PaintWith(parent, &pp);
    PaintWith(hidden, &hp);
    PaintWith(outside, &op);
    PaintWith(straddling, &sp);
    pal::PumpUntilIdle();
    hp.paints = op.paints = sp.paints = 0;
    // RDW_ALLCHILDREN carries the invalidation into the children. Only straddling is both visible
    // and inside the parent, so it alone paints.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    pal::PumpUntilIdle();
    EXPECT_EQ(hp.paints, 0);
    EXPECT_EQ(op.paints, 0);
    EXPECT_EQ(sp.paints, 1);
    EXPECT_EQ(ScreenPixel(95, 95), kBlue);
    // (105, 105) is inside straddling's rectangle but outside its parent, so the desktop colour
    // must remain there.
    EXPECT_EQ(ScreenPixel(105, 105), GetSysColor(COLOR_BACKGROUND)); // nothing past the parent
    // Showing a hidden child paints it.
    ShowWindow(hidden, SW_SHOW);
    pal::PumpUntilIdle();
    EXPECT_EQ(hp.paints, 1);
    EXPECT_EQ(ScreenPixel(5, 5), kRed);
    // Hiding it again repaints what it covered.
    ShowWindow(hidden, SW_HIDE);
    pal::PumpUntilIdle();
    // Hiding uncovers parent pixels, and the parent repaints them green.
    EXPECT_EQ(ScreenPixel(5, 5), kGreen);
}

// lower is created first and upper second. They overlap on 30..60. (40, 40) lies in both and (20,
// 20) only in lower.
TEST_F(Painting, OverlappingSiblingsKeepTheirZOrderOnScreen)
{
    HWND parent = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND lower = Child(parent, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND upper = Child(parent, 30, 30, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    Painter lp{kRed}, up{kBlue};
    PaintWith(lower, &lp);
    PaintWith(upper, &up);
    pal::PumpUntilIdle();
    // The lower one paints later, yet stays under.
    InvalidateRect(lower, nullptr, FALSE);
    pal::PumpUntilIdle();
    // WS_CLIPSIBLINGS clips lower's repaint at the overlap, so upper's blue stays on top there.
    EXPECT_EQ(ScreenPixel(40, 40), kBlue);
    EXPECT_EQ(ScreenPixel(20, 20), kRed);
    // Raising it brings its pixels up.
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pal::PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(40, 40), kRed);
}

// The top-level window is at (300, 200) with a border. The child sits at client (20, 30) and is
// 60x40.
TEST_F(Painting, DeviceContextsOutsidePaintingDrawAtTheWindowsPlace)
{
    HWND top = Top(300, 200, 200, 150, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND child = Child(top, 20, 30, 60, 40);
    pal::PumpUntilIdle();
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    EXPECT_EQ(WindowFromDC(dc), child);
    RECT r{0, 0, 100, 100}; // more than the child: clipped to it
    HBRUSH b = CreateSolidBrush(kGreen);
    FillRect(dc, &r, b);
    DeleteObject(b);
    // DC coordinates start at the child's top-left, so (0, 0) is the child's first pixel.
    EXPECT_EQ(GetPixel(dc, 0, 0), kGreen);
    RECT clip;
    GetClipBox(dc, &clip);
    // The clip box equals the child's 60x40 client area.
    EXPECT_EQ(clip.right, 60);
    EXPECT_EQ(clip.bottom, 40);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    // The second release finds nothing to release and returns 0.
    EXPECT_EQ(ReleaseDC(child, dc), 0);
    // The top-level window has a one-pixel border: its client starts at (301, 201).
    EXPECT_EQ(ScreenPixel(301 + 20, 201 + 30), kGreen);
    // Child offset plus 79 and 69 is its last pixel; one step further is outside it.
    EXPECT_EQ(ScreenPixel(301 + 79, 201 + 69), kGreen);
    EXPECT_NE(ScreenPixel(301 + 80, 201 + 70), kGreen);
    // The window DC covers the frame.
    HDC wdc = GetWindowDC(top);
    // A window DC's origin is the window's outer corner, which is screen (300, 200).
    SetPixel(wdc, 0, 0, kBlue);
    ReleaseDC(top, wdc);
    EXPECT_EQ(ScreenPixel(300, 200), kBlue);
}

// UpdateWindow sends WM_PAINT directly, so the count rises without a pump. RDW_UPDATENOW with
// RDW_ALLCHILDREN paints parent and child the same way.
TEST_F(Painting, UpdateWindowAndRedrawWindowPaintAtOnce)
{
    HWND parent = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(parent, 0, 0, 10, 10);
    Painter pp{kRed}, cp{kBlue};
    PaintWith(parent, &pp);
    PaintWith(child, &cp);
    pal::PumpUntilIdle();
    pp.paints = cp.paints = 0;
    InvalidateRect(parent, nullptr, FALSE);
    UpdateWindow(parent);
    EXPECT_EQ(pp.paints, 1);
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(pp.paints, 2);
    EXPECT_EQ(cp.paints, 1);
    // Nothing is left in the queue after the synchronous paints.
    EXPECT_TRUE(pal::QueueIdle());
}

// Band y is blue when y/10 is even and red when it is odd. Scrolling by -10 moves band 10..20,
// which is red, onto 0..10, and leaves rows 90..100 uncovered.
TEST_F(Painting, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    HWND w = Top(0, 0, 100, 100);
    Handlers()[w] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // Rows of 10 pixels in alternating colours.
        for (int y = 0; y < 100; y += 10)
        {
            RECT band{0, y, 100, y + 10};
            HBRUSH b = CreateSolidBrush((y / 10) % 2 ? kRed : kBlue);
            FillRect(dc, &band, b);
            DeleteObject(b);
        }
        EndPaint(h, &ps);
        return 0;
    };
    pal::PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(50, 5), kBlue);
    RECT uncovered;
    // An empty region for ScrollWindowEx to fill with the update region.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // SIMPLEREGION says the returned update region is a single rectangle.
    EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, update, &uncovered, 0), SIMPLEREGION);
    EXPECT_EQ(uncovered.top, 90);
    EXPECT_EQ(uncovered.bottom, 100);
    EXPECT_EQ(ScreenPixel(50, 5), kRed); // the second band moved up
    EXPECT_TRUE(PtInRegion(update, 50, 95));
    DeleteObject(update);
}

// back covers screen 20..320 by 20..220, and front covers 150..450 by 120..320. (200, 150) lies in
// both, and front, created later, is expected on top.
TEST_F(Painting, SnapshotComposesTopLevelWindowsWithTheirFrames)
{
    HWND back = CreateWindowExW(0, kClass, u"Back window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    HWND front =
        CreateWindowExW(WS_EX_CLIENTEDGE, kClass, u"Front", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                        150, 120, 300, 200, nullptr, nullptr, nullptr, nullptr);
    Painter bp{kRed}, fp{kGreen};
    PaintWith(back, &bp);
    PaintWith(front, &fp);
    // The fields are min 0, max 99, page 20 and position 40.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 40, 0};
    SetScrollInfo(front, SB_VERT, &si, TRUE);
    InvalidateRect(back, nullptr, TRUE);
    pal::PumpUntilIdle();
    // Both files are written for inspection; the test checks only that writing succeeds.
    EXPECT_TRUE(pal::SaveSnapshotPng(nullptr, OutputFile("snapshot_screen.png")));
    EXPECT_TRUE(pal::SaveSnapshotPng(front, OutputFile("snapshot_front.png")));
    HBITMAP shot = pal::SnapshotScreen();
    RECT fr;
    GetWindowRect(front, &fr);
    POINT c{10, 10};
    // ClientToScreen turns client (10, 10) into screen coordinates, so the check lands inside the
    // client area whatever the frame sizes are.
    ClientToScreen(front, &c);
    EXPECT_EQ(Pixel(shot, c.x, c.y), kGreen);
    POINT b{10, 10};
    ClientToScreen(back, &b);
    EXPECT_EQ(Pixel(shot, b.x, b.y), kRed);
    EXPECT_EQ(Pixel(shot, 200, 150), kGreen); // the front window covers the back one
    DeleteObject(shot);
}

TEST_F(Painting, SetRedrawFalseKeepsAWindowFromCollectingInvalidations)
{
    HWND w = Top(0, 0, 100, 100);
    Painter p{kRed};
    PaintWith(w, &p);
    pal::PumpUntilIdle();
    p.paints = 0;
    // WM_SETREDRAW FALSE stops the window collecting invalidations: this InvalidateRect leaves
    // nothing to paint.
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    pal::PumpUntilIdle();
    EXPECT_EQ(p.paints, 0);
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w, nullptr, TRUE);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // The region is the whole client; (99, 99) is its last pixel.
    EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(rgn, 99, 99));
    DeleteObject(rgn);
    pal::PumpUntilIdle();
    // Only the invalidation made after redraw was turned back on produces a paint.
    EXPECT_EQ(p.paints, 1);
}

} // namespace

// Pixel-exact rules of GDI drawing on small surfaces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/gfx/tests/surface_fixture.h"
#include "platform/gfx/tests/test_colors.h"
#include "platform/testkit/handle_cycle.h"

using namespace test_colors;

TEST(GdiPixels, FillRectLeavesOutRightAndBottom)
{
    TestSurface s(10, 10);
    RECT r{2, 2, 5, 6};
    HBRUSH b = CreateSolidBrush(kRed);
    EXPECT_EQ(FillRect(s.dc(), &r, b), 1);
    DeleteObject(b);
    // The right edge 5 and bottom edge 6 are exclusive: columns 2 to 4 and rows 2 to 5 are filled,
    // three by four pixels.
    EXPECT_EQ(s.Row(2, 0, 10, kRed), "..###.....");
    EXPECT_EQ(s.Column(2, 0, 10, kRed), "..####....");
}

TEST(GdiPixels, FillRectTakesSystemColourIndexPlusOne)
{
    TestSurface s(4, 4);
    RECT r{0, 0, 4, 4};
    // A brush handle holding a system colour index plus one stands for that colour; COLOR_BTNFACE
    // + 1 paints GetSysColor(COLOR_BTNFACE).
    FillRect(s.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(s.At(3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiPixels, OpaqueTextOutOfZeroCharactersFillsTheRectangle)
{
    TestSurface s(10, 10);
    SetBkColor(s.dc(), kBlue);
    RECT r{1, 3, 7, 4};
    EXPECT_TRUE(ExtTextOutW(s.dc(), 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr));
    // With ETO_OPAQUE the background colour fills the rectangle even with no text; right 7 and
    // bottom 4 are exclusive, so only x 1 to 6 on row 3 turn blue.
    EXPECT_EQ(s.Row(3, 0, 10, kBlue), ".######...");
    EXPECT_EQ(s.Column(1, 0, 10, kBlue), "...#......");
    // Without ETO_OPAQUE nothing is drawn.
    SetBkColor(s.dc(), kRed);
    ExtTextOutW(s.dc(), 0, 0, 0, &r, u"", 0, nullptr);
    // (1, 3) still blue shows the second call painted no red.
    EXPECT_EQ(s.At(1, 3), kBlue);
}

TEST(GdiPixels, OneMixelLinesLeaveOutTheirEndPoint)
{
    struct Case
    {
        POINT from, to;
        std::vector<POINT> on;
        POINT off;
    };
    // Each case gives start, end, the pixels that must turn black, and the end point, which must
    // stay white; the lines run right, left, down and diagonally.
    const Case cases[] = {
        {{1, 1}, {6, 1}, {{1, 1}, {5, 1}}, {6, 1}},
        {{6, 2}, {1, 2}, {{6, 2}, {2, 2}}, {1, 2}},
        {{3, 0}, {3, 5}, {{3, 0}, {3, 4}}, {3, 5}},
        {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {4, 4}},
    };
    for (const Case& c : cases)
    {
        TestSurface s(8, 8);
        MoveToEx(s.dc(), c.from.x, c.from.y, nullptr);
        LineTo(s.dc(), c.to.x, c.to.y);
        for (POINT p : c.on)
            EXPECT_EQ(s.At(p.x, p.y), kBlack) << p.x << "," << p.y;
        EXPECT_EQ(s.At(c.off.x, c.off.y), kWhite);
        POINT pos;
        GetCurrentPositionEx(s.dc(), &pos);
        // The current position moves to the end point even though that pixel is not drawn.
        EXPECT_EQ(pos.x, c.to.x);
    }
    TestSurface s(8, 3);
    MoveToEx(s.dc(), 1, 1, nullptr);
    LineTo(s.dc(), 6, 1);
    // From (1, 1) to (6, 1), x 1 to 5 are drawn and x 6 stays white.
    EXPECT_EQ(s.Row(1, 0, 8, kBlack), ".#####..");
}

TEST(GdiPixels, DottedPens)
{
    struct Case
    {
        HPEN pen;
        int bkMode;
        const char* black;
        const char* background;
    };
    // A solid black brush giving the colour for the ExtCreatePen cases.
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    // Read over x 0 to 13: a cosmetic PS_DOT pen runs three on, three off, OPAQUE filling the gaps
    // green and TRANSPARENT leaving them white; the dash stays black across all 14; PS_ALTERNATE
    // and the one-wide geometric PS_DOT set every other pixel, the geometric one leaving gaps
    // white even when OPAQUE.
    const Case cases[] = {
        {CreatePen(PS_DOT, 1, kBlack), OPAQUE, "###...###...##", "...###...###.."},
        {CreatePen(PS_DOT, 1, kBlack), TRANSPARENT, "###...###...##", ".............."},
        {CreatePen(PS_DASH, 1, kBlack), TRANSPARENT, "##############", ".............."},
        {ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr), TRANSPARENT, "#.#.#.#.#.#.#.",
         ".............."},
        {ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, &lb, 0, nullptr), OPAQUE, "#.#.#.#.#.#.#.", ".............."},
    };
    for (const Case& c : cases)
    {
        TestSurface s(16, 3);
        ASSERT_NE(c.pen, nullptr);
        HGDIOBJ old = SelectObject(s.dc(), c.pen);
        SetBkMode(s.dc(), c.bkMode);
        SetBkColor(s.dc(), kGreen);
        MoveToEx(s.dc(), 0, 1, nullptr);
        LineTo(s.dc(), 14, 1);
        EXPECT_EQ(s.Row(1, 0, 14, kBlack), c.black);
        EXPECT_EQ(s.Row(1, 0, 14, kGreen), c.background);
        // The end point at x 14 is left out for patterned pens as well.
        EXPECT_EQ(s.At(14, 1), kWhite);
        SelectObject(s.dc(), old);
        DeleteObject(c.pen);
    }
}

TEST(GdiPixels, RectangleOutlineInsideAndNullPenOnePixelSmaller)
{
    TestSurface s(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(s.dc(), red);
    // With the default black pen the outline covers x 1 to 5 and y 1 to 4, and the red brush fills
    // inside it; (1, 5) stays white.
    Rectangle(s.dc(), 1, 1, 6, 5);
    EXPECT_EQ(s.Row(1, 0, 8, kBlack), ".#####..");
    EXPECT_EQ(s.Row(2, 0, 8, kRed), "..###...");
    EXPECT_EQ(s.Row(2, 0, 8, kBlack), ".#...#..");
    EXPECT_EQ(s.Row(4, 0, 8, kBlack), ".#####..");
    EXPECT_EQ(s.At(1, 5), kWhite);

    TestSurface t(10, 10);
    SelectObject(t.dc(), red);
    SelectObject(t.dc(), GetStockObject(NULL_PEN));
    // With NULL_PEN the brush covers x 1 to 4 and y 1 to 3, one pixel short of the right and
    // bottom edges compared with the outlined figure.
    Rectangle(t.dc(), 1, 1, 6, 5);
    EXPECT_EQ(t.Row(1, 0, 8, kRed), ".####...");
    EXPECT_EQ(t.Column(1, 0, 8, kRed), ".###....");
    SelectObject(s.dc(), oldBrush);
    DeleteObject(red);
}

TEST(GdiPixels, FrameRectAndPolygon)
{
    TestSurface s(10, 10);
    RECT r{1, 1, 6, 5};
    HBRUSH b = CreateSolidBrush(kBlue);
    // FrameRect's one-pixel border lands on the same pixels as Rectangle's outline, x 1 to 5 and y
    // 1 to 4.
    FrameRect(s.dc(), &r, b);
    EXPECT_EQ(s.Row(1, 0, 8, kBlue), ".#####..");
    EXPECT_EQ(s.Row(2, 0, 8, kBlue), ".#...#..");
    EXPECT_EQ(s.Row(4, 0, 8, kBlue), ".#####..");
    DeleteObject(b);

    TestSurface p(10, 10);
    HBRUSH g = CreateSolidBrush(kGreen);
    SelectObject(p.dc(), g);
    SelectObject(p.dc(), GetStockObject(NULL_PEN));
    const POINT square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    // The square's corners at 6 are exclusive like a rectangle's, so x and y 2 to 5 are green.
    Polygon(p.dc(), square, 4);
    EXPECT_EQ(p.Row(2, 0, 8, kGreen), "..####..");
    EXPECT_EQ(p.Column(2, 0, 8, kGreen), "..####..");
    SelectObject(p.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(g);
}

TEST(GdiPixels, DrawEdgeRaisedOwnsCornersBottomRight)
{
    TestSurface s(6, 6);
    RECT r{0, 0, 6, 6};
    // BF_ADJUST shrinks r by the two pixels of the raised edge on each side, 0..6 becoming 2..4;
    // outer ring light then dark shadow, inner ring highlight then shadow, and BF_MIDDLE fills the
    // rest with the face colour.
    DrawEdge(s.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    // Corners (5, 0) and (0, 5) take the bottom-right colour, so the bottom and right edges own
    // those corners.
    EXPECT_EQ(s.At(5, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(s.At(0, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(s.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(s.At(4, 4), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(s.At(2, 2), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiPixels, DrawFrameControlCheckBoxAndComboArrow)
{
    TestSurface s(20, 20);
    RECT r{0, 0, 20, 13};
    // The box is drawn in a 20 by 13 rectangle; its frame starts at (0, 0) in the shadow colour
    // and its interior is white.
    EXPECT_TRUE(DrawFrameControl(s.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(s.At(2, 2), kWhite);
    EXPECT_EQ(s.At(3 + 0, 3 + 2), kBlack); // the first column of the check mark
    TestSurface c(17, 17);
    RECT b{0, 0, 17, 17};
    EXPECT_TRUE(DrawFrameControl(c.dc(), &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX));
    EXPECT_EQ(c.At(8, 8), GetSysColor(COLOR_BTNTEXT));
    EXPECT_FALSE(DrawFrameControl(c.dc(), &b, DFC_CAPTION, 0));
}

TEST(GdiPixels, PatternBrushTilesACopyOfItsBitmapFromTheOrigin)
{
    // A 2 x 2 tile: red on the diagonal, blue off it.
    TestSurface tile(2, 2, kBlue);
    SetPixel(tile.dc(), 0, 0, kRed);
    SetPixel(tile.dc(), 1, 1, kRed);
    HBRUSH pattern = CreatePatternBrush(tile.bitmap());
    ASSERT_NE(pattern, nullptr);
    // Turning (0, 0) green after the brush is made must not show below: (2, 2), which uses tile
    // pixel (0, 0), is still red.
    SetPixel(tile.dc(), 0, 0, kGreen); // the brush keeps its own copy
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(pattern, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));

    TestSurface s(8, 4);
    RECT r{1, 1, 7, 4};
    FillRect(s.dc(), &r, pattern);
    EXPECT_EQ(s.Row(0, 0, 8, kRed), "........");
    // Red where x and y are both even or both odd, counted from the device origin.
    EXPECT_EQ(s.Row(1, 0, 8, kRed), ".#.#.#..");
    EXPECT_EQ(s.Row(2, 0, 8, kRed), "..#.#.#.");
    EXPECT_EQ(s.Row(2, 0, 8, kBlue), ".#.#.#..");
    DeleteObject(pattern);
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
}

TEST(GdiPixels, ClippingOriginsAndSavedStates)
{
    TestSurface s(10, 4);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 10, 1};
    const int saved = SaveDC(s.dc());
    IntersectClipRect(s.dc(), 2, 0, 8, 4);
    // The clip is x 2 to 7 minus x 4, so the full-width fill lands at 2, 3 and 5 to 7.
    ExcludeClipRect(s.dc(), 4, 0, 5, 4);
    SetBkColor(s.dc(), kGreen);
    FillRect(s.dc(), &all, red);
    EXPECT_EQ(s.Row(0, 0, 10, kRed), "..##.###..");
    // RestoreDC to the saved level undoes both the clip changes and the green background.
    EXPECT_TRUE(RestoreDC(s.dc(), saved));
    EXPECT_EQ(GetBkColor(s.dc()), kWhite);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);

    SetViewportOrgEx(s.dc(), 3, 0, nullptr);
    RECT one{0, 1, 1, 2};
    FillRect(s.dc(), &one, red);
    // Viewport origin 3 maps logical x 0 to device x 3.
    EXPECT_EQ(s.Row(1, 0, 10, kRed), "...#......");
    SetWindowOrgEx(s.dc(), 1, 0, nullptr);
    FillRect(s.dc(), &one, red);
    // Device x is logical x minus the window origin plus the viewport origin: 0 - 1 + 3 = 2,
    // beside the earlier pixel at 3.
    EXPECT_EQ(s.Row(1, 0, 10, kRed), "..##......");
    // The only saved state was already restored, so going back one more level fails.
    EXPECT_FALSE(RestoreDC(s.dc(), -1));
    DeleteObject(red);
}

TEST(GdiPixels, Regions)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    // The overlap of 0..10 and 5..15 is the single rectangle 5..10 in both directions.
    EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    // The union of two offset squares is not one rectangle, hence COMPLEXREGION; (14, 14) lies in
    // b, (14, 1) in neither.
    EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(d, 14, 14));
    EXPECT_FALSE(PtInRegion(d, 14, 1));
    EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(d, a, nullptr, 99), ERROR);

    TestSurface s(6, 2);
    HRGN c = CreateRectRgn(5, 0, 15, 15);
    SelectClipRgn(s.dc(), c); // only the last column of the surface
    // Deleting c right after selecting it leaves the clip in force, as the fill below shows.
    DeleteObject(c);
    RECT all{0, 0, 6, 2};
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Row(0, 0, 6, kBlack), ".....#");
    SelectClipRgn(s.dc(), nullptr);
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Row(0, 0, 6, kBlack), "######");
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
}

TEST(GdiPixels, BlitsStretchAlphaAndTransparent)
{
    TestSurface src(2, 2);
    SetPixel(src.dc(), 0, 0, kRed);
    SetPixel(src.dc(), 1, 1, kBlue);
    TestSurface d(6, 6);
    EXPECT_TRUE(BitBlt(d.dc(), 1, 1, 2, 2, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(d.At(1, 1), kRed);
    EXPECT_EQ(d.At(2, 2), kBlue);
    EXPECT_EQ(d.At(3, 3), kWhite);

    TestSurface st(4, 4);
    // Stretching 2x2 to 4x4 turns each source pixel into a 2x2 block: red at x 0 and 1 on row 0,
    // blue at 2 and 3 on row 3.
    StretchBlt(st.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(st.Row(0, 0, 4, kRed), "##..");
    EXPECT_EQ(st.Row(3, 0, 4, kBlue), "..##");

    TestSurface tr(2, 2, kGreen);
    // Source pixels equal to white are skipped, so (1, 0) keeps the green underneath while red (0,
    // 0) is copied.
    TransparentBlt(tr.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, kWhite);
    EXPECT_EQ(tr.At(0, 0), kRed);
    EXPECT_EQ(tr.At(1, 0), kGreen);

    TestSurface ab(2, 2, kBlack);
    // SourceConstantAlpha 128 with no per-pixel alpha lays about half of each source channel over
    // the destination.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(ab.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, half);
    const COLORREF mixed = ab.At(1, 0); // white over black at one half
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_FALSE(AlphaBlend(ab.dc(), 0, 0, 2, 2, src.dc(), 1, 1, 2, 2, half)); // source out of bounds
}

TEST(GdiPixels, GradientFillRunsFromFirstToSecondColour)
{
    TestSurface s(10, 2);
    // Colour channels are 16-bit, so 0xFF00 is full red at the first vertex and full blue at the
    // second; the rectangle spans x 0 to 10, y 0 to 2.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {10, 2, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT gr{0, 1};
    EXPECT_TRUE(GradientFill(s.dc(), v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
    EXPECT_GT(GetRValue(s.At(0, 0)), 240);
    EXPECT_GT(GetBValue(s.At(9, 0)), 240);
    // GRADIENT_FILL_RECT_H runs along x, so red has faded almost away by x 9.
    EXPECT_LT(GetRValue(s.At(9, 0)), 20);
}

TEST(GdiPixels, DeletedObjectStaysUsableWhileSelected)
{
    TestSurface s(3, 1);
    HBRUSH b = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(s.dc(), b);
    EXPECT_TRUE(DeleteObject(b));
    // The handle stops being an object at once, though the DC still draws with the brush.
    EXPECT_EQ(GetObjectType(b), 0u);
    SelectObject(s.dc(), GetStockObject(NULL_PEN));
    Rectangle(s.dc(), 0, 0, 3, 2); // fills 0..1 with the deleted brush
    EXPECT_EQ(s.At(0, 0), kRed);
    SelectObject(s.dc(), old);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(SelectObject(s.dc(), reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
}

// A deleted object's handle fails like an invalid one, even once its slot serves another object.
TEST(GdiPixels, StaleObjectHandleIsInvalid)
{
    HPEN stale = CreatePen(PS_SOLID, 1, kRed);
    ASSERT_TRUE(DeleteObject(stale));
    // The stale handle must stay invalid while the pens in live exist; each is checked to be a
    // green pen and deleted at the end.
    const std::vector<HGDIOBJ> live = CycleHandles(
        static_cast<HGDIOBJ>(stale), [] { return static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 3, kGreen)); },
        DeleteObject);
    LOGPEN lp{};
    EXPECT_EQ(GetObjectW(stale, sizeof lp, &lp), 0);
    EXPECT_EQ(GetObjectType(stale), 0u);
    EXPECT_FALSE(DeleteObject(stale));
    TestSurface s(3, 1);
    EXPECT_EQ(SelectObject(s.dc(), stale), nullptr);
    for (HGDIOBJ pen : live)
    {
        EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof lp));
        EXPECT_EQ(lp.lopnColor, kGreen);
        EXPECT_TRUE(DeleteObject(pen));
    }
    // Handing the old object back after a selection still works with table handles.
    HBRUSH b = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(s.dc(), b);
    EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetCurrentObject(s.dc(), OBJ_BRUSH), b);
    // Selecting the previous object back returns the brush it replaces.
    EXPECT_EQ(SelectObject(s.dc(), old), b);
    DeleteObject(b);
}

TEST(GdiPixels, RopXorTwiceRestores)
{
    TestSurface s(4, 1);
    SetROP2(s.dc(), R2_XORPEN);
    HPEN p = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(s.dc(), p);
    MoveToEx(s.dc(), 0, 0, nullptr);
    LineTo(s.dc(), 4, 0);
    // R2_XORPEN XORs the pen colour into white: red 255^255 is 0, green and blue 0^255 are 255,
    // giving cyan.
    EXPECT_EQ(s.At(1, 0), RGB(0, 255, 255));
    MoveToEx(s.dc(), 0, 0, nullptr);
    LineTo(s.dc(), 4, 0);
    // A second identical line XORs the same bits back to white.
    EXPECT_EQ(s.At(1, 0), kWhite);
    SelectObject(s.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(p);
}

TEST(GdiPixels, DibSectionSharesItsPixelsBothWays)
{
    for (int sign : {-1, 1})
    {
        BITMAPINFO bi{};
        // A negative height makes the DIB top-down, a positive one bottom-up, each 2x2 at 32 bits.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, sign * 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(h, nullptr);
        auto* px = static_cast<uint32_t*>(bits);
        // Pixels are 0xAARRGGBB words, so blue sits in the low byte.
        px[0] = 0xFF0000FF; // first row in memory, first pixel: blue
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, h);
        // Top-down: the first row in memory is row 0; bottom-up: the last row.
        EXPECT_EQ(GetPixel(dc, 0, sign < 0 ? 0 : 1), kBlue);
        SetPixel(dc, 1, 0, kRed);
        // (1, 0) is word 1 in a top-down DIB; in a bottom-up one row 0 is the last row in memory,
        // so word 2 + 1 = 3.
        EXPECT_EQ(px[sign < 0 ? 1 : 3] & 0xFFFFFF, 0xFF0000u);
        DeleteDC(dc);
        DeleteObject(h);
    }
}

TEST(GdiPixels, BitmapSizesAreBounded)
{
    // A width of 40000 is refused while 2 high, as are zero width and 20000 x 20000, which is 400
    // million pixels.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 40000, 2), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 2), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 20000, 20000), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
    BITMAPINFO bi{};
    // INT32_MIN has no positive counterpart in 32 bits; the call must fail and clear bits, set
    // non-null beforehand to show it.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, INT32_MIN, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bi.bmiHeader.biHeight = 4;
    bi.bmiHeader.biBitCount = 8; // palette bitmaps are not made
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// Wide pens are centred on the outline; only PS_INSIDEFRAME keeps them inside the figure.
TEST(GdiPixels, WidePensAreCentredOnTheEdgeExceptInsideFrame)
{
    struct Case
    {
        int style;
        const char* figure;
        const char* row; // y = 20, x from 5 to 35: '#' pen, 'r' brush, '.' background
    } cases[] = {
        {PS_SOLID, "Rectangle", "...#####rrrrrrrrrrrrrr#####...."},
        {PS_INSIDEFRAME, "Rectangle", ".....#####rrrrrrrrrr#####......"},
        {PS_SOLID, "Ellipse", "...#####rrrrrrrrrrrrrr#####...."},
        {PS_INSIDEFRAME, "Ellipse", ".....#####rrrrrrrrrr#####......"},
        {PS_SOLID, "RoundRect", "...#####rrrrrrrrrrrrrr#####...."},
        {PS_INSIDEFRAME, "RoundRect", ".....#####rrrrrrrrrr#####......"},
    };
    // For the rectangle 10..30 with a 5-pixel pen, PS_SOLID puts the left pen at x 8 to 12,
    // centred on 10, and the right at 27 to 31, centred on the last column 29; PS_INSIDEFRAME
    // pulls them to 10 to 14 and 25 to 29.
    for (const Case& c : cases)
    {
        TestSurface s(40, 40);
        HPEN pen = CreatePen(c.style, 5, kBlack);
        HBRUSH brush = CreateSolidBrush(kRed);
        HGDIOBJ oldPen = SelectObject(s.dc(), pen);
        HGDIOBJ oldBrush = SelectObject(s.dc(), brush);
        const std::string figure = c.figure;
        if (figure == "Rectangle")
            Rectangle(s.dc(), 10, 10, 30, 30);
        else if (figure == "Ellipse")
            Ellipse(s.dc(), 10, 10, 30, 30);
        else
            RoundRect(s.dc(), 10, 10, 30, 30, 6, 6);
        std::string row;
        for (int x = 5; x < 36; ++x)
            row += s.At(x, 20) == kBlack ? '#' : s.At(x, 20) == kRed ? 'r' : '.';
        EXPECT_EQ(row, c.row) << c.figure << " " << c.style;
        // The column through the middle agrees with the row.
        std::string column;
        for (int y = 5; y < 36; ++y)
            column += s.At(20, y) == kBlack ? '#' : s.At(20, y) == kRed ? 'r' : '.';
        EXPECT_EQ(column, c.row) << c.figure << " " << c.style;
        s.SavePng(
            (std::string("wide_pen_") + c.figure + (c.style == PS_SOLID ? "_solid" : "_insideframe") + ".png")
                .c_str());
        SelectObject(s.dc(), oldPen);
        SelectObject(s.dc(), oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
}

// A memory DC answers the screen's size, whatever bitmap it holds.
TEST(GdiPixels, DeviceCapsOfAMemoryDcAreTheScreens)
{
    HDC fresh = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(fresh, HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(fresh, VERTRES), 1080);
    DeleteDC(fresh);
    TestSurface s(10, 7);
    EXPECT_EQ(GetDeviceCaps(s.dc(), HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(s.dc(), VERTRES), 1080);
    pal::SetVirtualDesktopSize(SIZE{2560, 1440});
    EXPECT_EQ(GetDeviceCaps(s.dc(), HORZRES), 2560);
    EXPECT_EQ(GetDeviceCaps(s.dc(), VERTRES), 1440);
    // The size is set back to 1920x1080 so later tests see the default.
    pal::SetVirtualDesktopSize(SIZE{1920, 1080});
    EXPECT_EQ(GetDeviceCaps(s.dc(), LOGPIXELSX), 96);
}

namespace
{
// The pixels of a surface, device coordinates from (x0, y0), as rows of '#' (colour) and '.'.
std::vector<std::string> Pixels(const TestSurface& s, int x0, int y0, int width, int height, COLORREF color)
{
    // A separate DC reads the bitmap, so viewport origins set on the surface's own DC do not shift
    // the coordinates read.
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, s.bitmap());
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + height; ++y)
    {
        std::string row;
        for (int x = x0; x < x0 + width; ++x)
            row += GetPixel(probe, x, y) == color ? '#' : '.';
        rows.push_back(row);
    }
    SelectObject(probe, old);
    DeleteDC(probe);
    return rows;
}
} // namespace

TEST(GdiPixels, LinesReachingFarOutsideDrawTheSamePixelsAsWhole)
{
    // Each line drawn on a small surface (its ends far outside) and on one big enough to hold it
    // whole: the small one shows exactly the matching part of the big one.
    struct Case
    {
        POINT from, to;
        int style;
        int bkMode;
    };
    const Case cases[] = {
        {{-300, -100}, {340, 110}, PS_SOLID, TRANSPARENT}, {{-290, 200}, {330, -150}, PS_DOT, OPAQUE},
        {{17, -250}, {5, 260}, PS_DASHDOT, OPAQUE},        {{25, 240}, {-15, -230}, PS_SOLID, TRANSPARENT},
        {{-200, 5}, {300, 25}, PS_DASH, OPAQUE},           {{-100, -97}, {150, 153}, PS_DOT, TRANSPARENT},
        {{-310, 11}, {299, 11}, PS_DASHDOTDOT, OPAQUE},    {{13, 280}, {13, -260}, PS_DOT, OPAQUE},
    };
    // The big surface's viewport moves by (320, 270) so each line fits whole: x -310..340 lands on
    // 10..660 of 700, y -260..280 on 10..550 of 560.
    constexpr int kSmallW = 40, kSmallH = 30, kShiftX = 320, kShiftY = 270;
    for (const Case& c : cases)
    {
        TestSurface small(kSmallW, kSmallH), big(700, 560);
        for (const TestSurface* s : {&small, &big})
        {
            SetViewportOrgEx(s->dc(), s == &big ? kShiftX : 0, s == &big ? kShiftY : 0, nullptr);
            HPEN pen = CreatePen(c.style, 1, kBlack);
            HGDIOBJ old = SelectObject(s->dc(), pen);
            SetBkMode(s->dc(), c.bkMode);
            SetBkColor(s->dc(), kGreen);
            MoveToEx(s->dc(), c.from.x, c.from.y, nullptr);
            LineTo(s->dc(), c.to.x, c.to.y);
            SelectObject(s->dc(), old);
            DeleteObject(pen);
        }
        // Comparing green as well as black checks that dot and dash gaps keep the same phase when
        // a line starts far outside.
        for (COLORREF color : {kBlack, kGreen})
            EXPECT_EQ(Pixels(small, 0, 0, kSmallW, kSmallH, color),
                      Pixels(big, kShiftX, kShiftY, kSmallW, kSmallH, color))
                << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST(GdiPixels, HugeLinesAndFocusRectanglesDrawOnlyTheirVisiblePart)
{
    // Two billion: differences between such ends exceed the 32-bit int range.
    constexpr int kFar = 2000000000;
    TestSurface s(12, 10);
    MoveToEx(s.dc(), -kFar, 1, nullptr);
    LineTo(s.dc(), kFar, 1);
    MoveToEx(s.dc(), -kFar / 2, -kFar / 2 + 2, nullptr); // 45 degrees through (0, 2)
    LineTo(s.dc(), kFar / 2, kFar / 2 + 2);
    // Row 1 is black across the surface; the diagonal through (0, 2) reaches (7, 9), one step
    // right per row.
    EXPECT_EQ(s.Row(1, 0, 12, kBlack), "############");
    EXPECT_EQ(s.Row(2, 0, 12, kBlack), "#...........");
    EXPECT_EQ(s.Row(9, 0, 12, kBlack), ".......#....");

    TestSurface focus(12, 10);
    RECT frame{2, 3, kFar, kFar};
    DrawFocusRect(focus.dc(), &frame);
    // The focus rectangle's dots alternate; on its top row at y 3 they fall on odd x, and down the
    // left edge at x 2 on even y from 4.
    EXPECT_EQ(focus.Row(3, 0, 12, kBlack), "...#.#.#.#.#");
    EXPECT_EQ(focus.Column(2, 0, 10, kBlack), "....#.#.#.");
    EXPECT_EQ(focus.Row(5, 0, 12, kBlack), "............") << "nothing inside";
    DrawFocusRect(focus.dc(), &frame);
    // The focus rectangle inverts pixels, so the second call clears the first.
    EXPECT_EQ(focus.Row(3, 0, 12, kWhite), "############") << "drawn twice, gone";

    TestSurface inverted(12, 10);
    RECT all{-kFar / 2, -kFar / 2, kFar / 2, kFar / 2};
    InvertRect(inverted.dc(), &all);
    // InvertRect on a rectangle far larger than the surface turns every white pixel black.
    EXPECT_EQ(inverted.Row(9, 0, 12, kBlack), "############");
}

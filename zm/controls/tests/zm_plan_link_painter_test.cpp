// The stand-alone link painter: route shapes, clipping to the bounds and the pixels it draws.

#include <gtest/gtest.h>

#include "zm/controls/tests/dc_fixture.h"
#include "zm/controls/zm_plan_link_painter.h"

using namespace ZM;

namespace
{
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128);

// Day d at x = 50 + 10 d, row r at y = 10 + 20 r; pen 1, rows 20 high, bar margin 4; rows 0..5 and
// days 0..30 visible inside (20, 0, 380, 200).
struct Painter
{
    Painter() : painter([](int d) { return 50 + 10 * d; }, [](int r) { return 10 + 20 * r; })
    {
        painter.SetDrawParams(1, 20, 4);
        painter.SetRange(0, 5, 0, 30);
        painter.SetBoundRect(20, 0, 380, 200);
    }
    TLinkPainter painter;
};

TLink Link(TLinkType fromType, int fromDay, int fromRow, TLinkType toType, int toDay, int toRow, int lag)
{
    TLink l(nullptr, nullptr);
    l.from = {fromType, fromDay, fromRow};
    l.to = {toType, toDay, toRow};
    l.lag = lag;
    return l;
}
} // namespace

TEST(PlanLinkPainter, DrawParamsScaleTheHeadAndJog)
{
    TLinkPainter p(nullptr, nullptr);
    EXPECT_EQ(p.penWidth, 6);
    EXPECT_EQ(p.headSize, 20);
    EXPECT_EQ(p.jog, 2);
    p.SetDrawParams(3, 24, 2);
    EXPECT_EQ(p.headSize, 60);
    EXPECT_EQ(p.jog, 6);
    DcFixture f(10, 10);
    TLink l = Link(ltStop, 1, 0, ltStart, 2, 1, 1);
    p.DrawLink(f.canvas(), &l); // no closures: nothing, no crash
}

TEST(PlanLinkPainter, RouteShapes)
{
    Painter p;
    struct Case
    {
        TLinkType from, to;
        int fromRow, toRow, lag;
        bool split;
        int expected;
    } cases[] = {
        {ltStart, ltStop, 0, 1, 1, false, 3},   {ltStart, ltStop, 0, 1, 0, false, 1},
        {ltStart, ltStart, 0, 1, -1, false, 2}, {ltStart, ltStart, 0, 1, 0, false, 1},
        {ltStop, ltStop, 0, 1, -1, false, 1},   {ltStop, ltStop, 0, 1, 0, false, 2},
        {ltStop, ltStart, 0, 1, -1, false, 3},  {ltStop, ltStart, 0, 1, 0, false, 1},
        {ltStop, ltStart, 2, 1, 0, false, 2},   {ltStop, ltStart, 1, 1, 0, true, 4},
        {ltStop, ltStart, 0, 1, 0, true, 1},
    };
    for (const Case& c : cases)
    {
        TLink l = Link(c.from, 5, c.fromRow, c.to, 8, c.toRow, c.lag);
        l.split = c.split;
        EXPECT_EQ(p.painter.GetArrowType(&l), c.expected) << c.from << c.to << " lag " << c.lag;
    }
}

TEST(PlanLinkPainter, EndsOutsideTheRangeMoveToTheBounds)
{
    Painter p;
    // Source before the visible days, shape 1: a straight line from the left bound at the target's height.
    TLink before = Link(ltStop, -5, 0, ltStart, 8, 2, 13);
    TPoint p1(0, 20), p2(179, 60);
    TArrowType t = 1;
    EXPECT_EQ(p.painter.AdjustPoints(&before, p1, p2, t), 2);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(p1, TPoint(20, 60));
    // Target row below the range: no head, and with shape 1 the line ends straight below the source.
    TLink below = Link(ltStop, 5, 0, ltStart, 8, 9, 3);
    p1 = TPoint(99, 20);
    p2 = TPoint(129, 200);
    t = 1;
    EXPECT_EQ(p.painter.AdjustPoints(&below, p1, p2, t), 1);
    EXPECT_EQ(p2, TPoint(99, 200));
    // Source row above the range: no marker.
    TLink above = Link(ltStop, 5, -3, ltStart, 8, 2, 3);
    p1 = TPoint(99, -50);
    p2 = TPoint(129, 60);
    t = 1;
    EXPECT_EQ(p.painter.AdjustPoints(&above, p1, p2, t), 2);
    EXPECT_EQ(p1.y, 0);
    // Target after the last day, shape 3: becomes 1 with the end half a row off the source.
    TLink late = Link(ltStart, 5, 1, ltStop, 40, 2, 35);
    p1 = TPoint(99, 40);
    p2 = TPoint(449, 60);
    t = 3;
    EXPECT_EQ(p.painter.AdjustPoints(&late, p1, p2, t), 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(p2, TPoint(380, 50));
    // Source after the last day, shape 3: becomes 2 and moves half a row towards the target.
    TLink sourceLate = Link(ltStart, 35, 1, ltStop, 10, 3, -25);
    p1 = TPoint(399, 40);
    p2 = TPoint(149, 80);
    t = 3;
    EXPECT_EQ(p.painter.AdjustPoints(&sourceLate, p1, p2, t), 2);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(p1, TPoint(380, 50));
}

TEST(PlanLinkPainter, ElbowLinkPixels)
{
    Painter p;
    DcFixture f(400, 200);
    // Stop of day 5 in row 0 to the start of day 8 in row 2: shape 1.
    TLink l = Link(ltStop, 5, 0, ltStart, 8, 2, 3);
    p.painter.DrawLink(f.canvas(), &l);
    EXPECT_EQ(f.At(99, 20), kGrey); // marker
    EXPECT_EQ(f.At(100, 21), kGrey);
    EXPECT_EQ(f.At(101, 21), kWhite);
    EXPECT_EQ(f.At(99, 40), kGrey);  // down
    EXPECT_EQ(f.At(115, 60), kGrey); // across
    EXPECT_EQ(f.At(128, 60), kGrey); // head
    EXPECT_EQ(f.At(124, 57), kGrey);
    EXPECT_EQ(f.At(150, 40), kWhite);
    EXPECT_EQ(f.At(120, 30), kWhite);
    // Links wholly outside the range draw nothing.
    DcFixture g(400, 200);
    TLink gone = Link(ltStop, 35, 0, ltStart, 40, 2, 5);
    p.painter.DrawLink(g.canvas(), &gone);
    TLink noRow = Link(ltStop, 5, -1, ltStart, 8, 2, 3);
    p.painter.DrawLink(g.canvas(), &noRow);
    for (int x = 0; x < 400; x += 7)
        for (int y = 0; y < 200; y += 5)
            ASSERT_EQ(g.At(x, y), kWhite) << x << "," << y;
}

TEST(PlanLinkPainter, SplitLinksDrawTwoDottedLinesAndAHeadInEitherDirection)
{
    for (bool leftward : {false, true})
    {
        Painter p;
        DcFixture f(400, 200);
        // Row 1 (y 30..50, centre 40): dotted lines at 40 + 4 - 10 = 34 and 40 + 10 - 4 = 46.
        TLink l = leftward ? Link(ltStop, 20, 1, ltStart, 5, 1, -15) : Link(ltStop, 5, 1, ltStart, 20, 1, 15);
        l.split = true;
        p.painter.DrawLink(f.canvas(), &l);
        int top = 0, bottom = 0, middle = 0;
        for (int x = 100; x < 240; ++x)
        {
            top += f.At(x, 34) == kGrey;
            bottom += f.At(x, 46) == kGrey;
            middle += f.At(x, 40) == kGrey;
        }
        EXPECT_GT(top, 10) << leftward;
        EXPECT_LT(top, 100) << leftward; // dashes, not a solid line
        EXPECT_GT(bottom, 10) << leftward;
        EXPECT_EQ(middle, 0) << leftward; // no source marker, no solid line
        const int tip = leftward ? 99 : 249;
        EXPECT_EQ(f.At(tip, 34), kGrey) << leftward;
    }
}

TEST(PlanLinkPainter, ErrorLinksAreRedAndThick)
{
    Painter p;
    DcFixture f(400, 200);
    TLink l = Link(ltStop, 5, 0, ltStart, 8, 2, 3);
    l.error = true;
    p.painter.DrawLink(f.canvas(), &l);
    EXPECT_EQ(f.At(99, 40), RGB(255, 0, 0));
    EXPECT_EQ((f.At(98, 40) == RGB(255, 0, 0)) + (f.At(100, 40) == RGB(255, 0, 0)), 1); // two pixels wide
}

TEST(PlanLinkPainter, FreeArrowFunction)
{
    DcFixture f(100, 100);
    SelectObject(f.dc(), GetStockObject(BLACK_PEN));
    SelectObject(f.dc(), GetStockObject(BLACK_BRUSH));
    DrawArrow(f.dc(), 10, 10, 10, 10); // equal points: nothing
    EXPECT_EQ(f.At(10, 10), kWhite);
    DrawArrow(f.dc(), 10, 10, 60, 50);
    EXPECT_EQ(f.At(10, 30), RGB(0, 0, 0));
    EXPECT_EQ(f.At(30, 50), RGB(0, 0, 0));
    EXPECT_EQ(f.At(58, 50), RGB(0, 0, 0));
    EXPECT_EQ(f.At(30, 30), kWhite);
}

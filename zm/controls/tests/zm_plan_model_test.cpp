// The plan model: mapping, ranges, works, rows, cells, editor values and links.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "zm/base/smp_node_ex.h"
#include "zm/controls/tests/plan_core_fixture.h"
#include "zm/controls/zm_draw.h"

using namespace ZM;

namespace
{
// A core of 600 x 400 with a 100-pixel grid and `count` rows, days 0..365.
struct Plan
{
    // Adds `count` rows, each backed by its own node, then sets the last day. Days are updated
    // before rows so that both ranges follow the core's client size.
    explicit Plan(int count = 20, int gridWidth = 100) : core(gridWidth)
    {
        for (int i = 0; i < count; ++i)
        {
            nodes.push_back(std::make_unique<Smp_Node_Ex>());
            core.getRows().Add(nodes.back().get());
        }
        core.getDays().end = 365;
        core.getDays().Update();
        core.getRows().Update();
    }
    TRow* Row(int i) { return core.getRows()[i]; }

    TestPlanCore core;
    // The rows are given raw pointers from these nodes.
    std::vector<std::unique_ptr<Smp_Node_Ex>> nodes;
};
} // namespace

TEST(PlanMapping, PixelsOfDaysAndRows)
{
    Plan p;
    TDays& d = p.core.getDays();
    // x(d) = 100 + 20 + d * 19.
    EXPECT_EQ(p.core.x(0), 120);
    EXPECT_EQ(p.core.x(3), 177);
    EXPECT_EQ(p.core.x(-1), 101);
    EXPECT_EQ(p.core.cx(-5), 80); // clamped at gridWidth - lead
    // cx clamps to the range 80 to 620. DayToPixel with false does not clamp.
    EXPECT_EQ(p.core.cx(1000), 620);
    EXPECT_EQ(p.core.DayToPixel(1000, false), 100 + 20 + 1000 * 19);
    EXPECT_EQ(p.core.PixelToDay(120), 0);
    // PixelToDay floors: 119 lies before day 0, and 138 = 120 + 18 is still day 0.
    EXPECT_EQ(p.core.PixelToDay(119), -1);
    EXPECT_EQ(p.core.PixelToDay(138), 0);
    EXPECT_EQ(p.core.PixelToDay(139), 1);
    // Weeks: seven days per unit.
    d.setViewType(vtWeeks, false);
    EXPECT_EQ(d.step, 7);
    EXPECT_EQ(p.core.x(7), 139);
    EXPECT_EQ(p.core.x(3), 128); // 3 * 19 / 7 = 8
    EXPECT_EQ(p.core.PixelToDay(139), 7);
    // Rows: y(r) = 50 + (r - firstRow) * 24.
    EXPECT_EQ(p.core.y(0), 50);
    EXPECT_EQ(p.core.y(2), 98);
    // cy clamps to 40 to 410, which is 10 pixels outside the rows area.
    EXPECT_EQ(p.core.cy(100), 410);
    EXPECT_EQ(p.core.cy(-10), 40);
    // Row 0 covers 50 to 73, so 74 starts row 1 and 49 lies above every row.
    EXPECT_EQ(p.core.PixelToRow(73), 0);
    EXPECT_EQ(p.core.PixelToRow(74), 1);
    EXPECT_EQ(p.core.PixelToRow(49), -1);
}

TEST(PlanMapping, AbsurdDaysSaturateInsteadOfOverflowing)
{
    Plan p;
    // Even at INT_MAX and INT_MIN the sign of x stays right, and cx still clamps.
    EXPECT_GT(p.core.x(INT_MAX), 0);
    EXPECT_LT(p.core.x(INT_MIN), 0);
    EXPECT_EQ(p.core.cx(INT_MAX), 620);
}

TEST(PlanRanges, RowsFollowTheClientHeight)
{
    Plan p(20);
    TRows& r = p.core.getRows();
    EXPECT_EQ(r.last, 14); // (400 - 50) / 24
    // The scroll maximum is the row count; the page is last − first + 1 = 15.
    EXPECT_EQ(p.core.scroll[kBarVert].max, 20);
    EXPECT_EQ(p.core.scroll[kBarVert].page, 15);
    EXPECT_TRUE(p.core.NeedsRepaint());
    // A list shorter than the page: first 0, last = count (one past the last row).
    Plan shortList(5);
    // When every row fits, Update resets first to 0 whatever it was.
    shortList.core.getRows().first = 3;
    shortList.core.getRows().Update();
    EXPECT_EQ(shortList.core.getRows().first, 0);
    EXPECT_EQ(shortList.core.getRows().last, 5);
}

TEST(PlanRanges, DaysFollowTheWidthAndStayInTheirRange)
{
    Plan p;
    TDays& d = p.core.getDays();
    EXPECT_EQ(d.last, 25); // (600 - 100 - 20) / 19
    // Lead depends on the day width: 20 at width 10 and 75 at width 100.
    d.setWidth(10);
    EXPECT_EQ(d.lead, 20);
    d.setWidth(100);
    EXPECT_EQ(d.lead, 75);
    d.setWidth(0); // clamped: never a division by zero
    EXPECT_EQ(d.width, 1);
    d.setWidth(19);
    // first is pulled back so the page ends at the last day: 365 − 25 = 340.
    d.setFirst(400);
    EXPECT_EQ(d.last, 365);
    EXPECT_EQ(d.first, 340);
    EXPECT_EQ(p.core.scroll[kBarHorz].min, 0);
    EXPECT_EQ(p.core.scroll[kBarHorz].max, 365);
    // The horizontal page is 26 visible days, last − first + 1.
    EXPECT_EQ(p.core.scroll[kBarHorz].page, 26);
    EXPECT_EQ(p.core.scroll[kBarHorz].position, 340);
    d.setBegin(-10); // moves first by the same amount
    EXPECT_EQ(d.begin, -10);
    EXPECT_EQ(d.first, 330);
    d.setFirst(-50);
    EXPECT_EQ(d.first, -10); // never before the beginning
}

TEST(PlanRanges, ScrollCodesAndTheirClamps)
{
    // 100 rows with 14 between first and last; kBottom and clamped moves stop at 100 − 14 = 86.
    Plan p(100);
    TRows& r = p.core.getRows();
    ASSERT_EQ(r.last - r.first, 14);
    struct Case
    {
        // Page moves go by 15 rows: 10 + 15 = 25, and 10 − 15 clamps to 0.
        int start, code, track, expected;
    } cases[] = {
        {10, kLineUp, 0, 9},
        {10, kLineDown, 0, 11},
        {10, kPageUp, 0, 0},
        {10, kPageDown, 0, 25},
        {0, kLineUp, 0, 0},
        {10, kTop, 0, 0},
        {10, kBottom, 0, 100 - 14},
        {80, kPageDown, 0, 86},
        {10, kThumbTrack, 70000, 86},
        {10, kThumbPosition, 42, 42},
        {10, 8 /* end of scroll */, 0, 10},
    };
    for (const Case& c : cases)
    {
        r.setFirst(c.start);
        p.core.trackPos[kBarVert] = c.track;
        // Only the low word is passed, as a scroll message would carry it. The full value sits in
        // trackPos, so 70000 reaches the clamp of 86.
        r.Scroll(c.track & 0xFFFF, c.code);
        EXPECT_EQ(r.first, c.expected) << "code " << c.code << " from " << c.start;
    }
    // Scrolling hides the hint.
    EXPECT_GT(p.core.hintHidden, 0);
}

TEST(PlanRanges, ThumbDragsBeyondSixteenBitsUseTheTrackPosition)
{
    Plan p(0);
    TDays& d = p.core.getDays();
    d.setEnd(100000); // more than 65,535 days
    p.core.trackPos[kBarHorz] = 70000;
    d.Scroll(70000 & 0xFFFF, kThumbTrack); // the message's word has wrapped to 4464
    EXPECT_EQ(d.first, 70000);
}

TEST(PlanRanges, RowHeightsAreAtLeastOne)
{
    Plan p(10);
    p.core.getRows().setHeight(0);
    // Height 0 becomes 1, so pixel 60 is row (60 − 50) / 1 = 10.
    EXPECT_EQ(p.core.getRows().height, 1);
    EXPECT_EQ(p.core.PixelToRow(60), 10);
}

TEST(PlanRows, IndexAndNodeLookups)
{
    Plan p(3);
    // GetRow maps a node to its index; a node not in the list gives −1, and At past the end gives
    // null.
    EXPECT_EQ(p.core.getRows().GetRow(p.nodes[2].get()), 2);
    Smp_Node_Ex stranger;
    EXPECT_EQ(p.core.getRows().GetRow(&stranger), -1);
    EXPECT_EQ(p.core.getRows().At(3), nullptr);
    p.core.getRows().Clear();
    // Clear empties the list, after which lookups of earlier nodes fail too.
    EXPECT_EQ(p.core.getRows().Count(), 0);
    EXPECT_EQ(p.core.getRows().GetRow(p.nodes[0].get()), -1);
}

TEST(PlanWorks, RectanglesOfBarsAndMilestones)
{
    Plan p;
    TWork* w = p.Row(1)->AddWork(2, 5, clBlue);
    // left = cx(2) - 1, right = cx(5); top = y(1) + 4 / 2 + 3; bottom = y(1) + 24 - 2 - 3.
    EXPECT_EQ(w->Rect(0), TRect(157, 79, 215, 93));
    // Rect(1) is Rect(0) moved one day width, 19 pixels, to the right.
    EXPECT_EQ(w->Rect(1), TRect(176, 79, 234, 93));
    TWork* m = p.Row(1)->AddWork(4, 4, clBlue);
    EXPECT_EQ(m->Rect(0).right, p.core.cx(5)); // a milestone counts one day wide
    // Handles sit at the bar's vertical centre, (79 + 93) / 2 = 86; the end handle is at right −
    // 1.
    EXPECT_EQ(w->GetHandlePoint(htStart), TPoint(157, 86));
    EXPECT_EQ(w->GetHandlePoint(htEnd), TPoint(214, 86));
    // A work beginning before the first visible day is clamped under the grid.
    TWork* early = p.Row(0)->AddWork(-10, 3, clBlue);
    // cx(−10) clamps to 80, so left is 79.
    EXPECT_EQ(early->Rect(0).left, 100 - 20 - 1);
}

TEST(PlanWorks, VisibilityAndInvalidation)
{
    Plan p;
    TWork* in = p.Row(1)->AddWork(2, 5, clBlue);
    TWork* out = p.Row(1)->AddWork(200, 205, clBlue);
    TWork* lowRow = p.Row(19)->AddWork(2, 5, clBlue);
    EXPECT_TRUE(in->getVisible());
    // Day 200 lies beyond the last visible day, 25.
    EXPECT_FALSE(out->getVisible());
    p.core.ClearMarks();
    out->Invalidate();
    lowRow->Invalidate();
    // Row 19 lies past the last visible row, 14, so neither invisible work invalidates anything.
    EXPECT_TRUE(p.core.invalidated.empty());
    in->Invalidate();
    ASSERT_EQ(p.core.invalidated.size(), 1u);
    // A visible work invalidates the whole area right of the grid.
    EXPECT_EQ(p.core.invalidated[0], TRect(100, 0, 600, 400));
    EXPECT_TRUE(p.core.NeedsRepaint());
}

TEST(PlanWorks, HitTestsOfWorksAndHandles)
{
    Plan p;
    TRow* row = p.Row(0);
    TWork* a = row->AddWork(2, 8, clBlue);    // 158 .. 272
    TWork* sum = row->AddWork(10, 14, clRed); // 310 .. 386
    sum->kind = 1;
    TWork* ms = row->AddWork(20, 20, clRed); // 500
    EXPECT_EQ(row->GetWorkFromCursor(159), a);
    EXPECT_EQ(row->GetWorkFromCursor(157), a); // 2 pixels of tolerance
    EXPECT_EQ(row->GetWorkFromCursor(155), nullptr);
    // The milestone at 500 accepts 490 because of half a row of tolerance, 12 pixels.
    EXPECT_EQ(row->GetWorkFromCursor(490), ms); // a milestone adds half a row
    p.core.SelectWork(a);
    // Selecting a widens its tolerance to 20, so 140 hits.
    EXPECT_EQ(row->GetWorkFromCursor(140), a); // 20 pixels for the selected work

    TWork* hit = nullptr;
    int distance = 0;
    // The result is the nearest handle kind; distance is how far the cursor lies from it.
    EXPECT_EQ(row->GetNearestWork(160, distance, hit, false), hhStart);
    EXPECT_EQ(hit, a);
    EXPECT_EQ(distance, 2);
    EXPECT_EQ(row->GetNearestWork(380, distance, hit, false), hhEnd);
    EXPECT_EQ(hit, sum);
    // With true, only the selected work a is considered, even though sum's end is nearer.
    EXPECT_EQ(row->GetNearestWork(380, distance, hit, true), hhEnd); // only the selected work
    EXPECT_EQ(hit, a);
    // Handles of the selected work: 20 pixels for a bar wider than 60.
    EXPECT_EQ(row->GetHandlesFromCursor(170, hit, maSelected), hhStart);
    EXPECT_EQ(row->GetHandlesFromCursor(260, hit, maSelected), hhEnd);
    EXPECT_EQ(row->GetHandlesFromCursor(215, hit, maSelected), hhInside);
    // With no hit, the out-parameter is reset to null.
    EXPECT_EQ(row->GetHandlesFromCursor(300, hit, maSelected), hhNothing);
    EXPECT_EQ(hit, nullptr);
    // A summary work never reports a handle, only its inside.
    EXPECT_EQ(row->GetHandlesFromCursor(312, hit, maDrop), hhInside);
    EXPECT_EQ(hit, sum);
    // While linking the tolerance is 60.
    EXPECT_EQ(row->GetHandlesFromCursor(455, hit, maLinking), hhStart);
    EXPECT_EQ(hit, ms);
    // Nothing selected in another row: no candidate.
    EXPECT_EQ(p.Row(1)->GetHandlesFromCursor(170, hit, maSelected), hhNothing);
}

TEST(PlanWorks, EqualDistancesFavourTheFirstAndTheStart)
{
    Plan p;
    TRow* row = p.Row(0);
    TWork* a = row->AddWork(2, 4, clBlue);
    TWork* b = row->AddWork(4, 6, clBlue);
    TWork* hit = nullptr;
    int distance = 0;
    // a's end and b's start are both at cx(4); the tie goes to the work added first.
    EXPECT_EQ(row->GetNearestWork(p.core.cx(4), distance, hit, false), hhEnd); // a's end before b's start
    EXPECT_EQ(hit, a);
    TRow* row2 = p.Row(1);
    TWork* c = row2->AddWork(4, 4, clBlue);
    // For a milestone, start and end coincide, and the start wins.
    EXPECT_EQ(row2->GetNearestWork(p.core.cx(4), distance, hit, false), hhStart);
    EXPECT_EQ(hit, c);
    EXPECT_EQ(row->GetWork(TLinkPoint{ltStart, 4}), a);
    EXPECT_EQ(row->GetWork(TLinkPoint{ltStart, 6}), b);
    // Day 9 lies past both works, so no work matches.
    EXPECT_EQ(row->GetWork(TLinkPoint{ltStart, 9}), nullptr);
    EXPECT_FALSE(p.Row(2)->HasNormalWork());
}

TEST(PlanCells, RecordsOfRowsAndColumns)
{
    Plan p;
    p.core.columns.Add(u"Start", 60, true);
    TCell cell(p.Row(2), p.core.columns.getItem(1));
    // Column 1 follows column 0, which is 100 wide, so the cell spans 100 to 160; row 2 spans y(2)
    // to y(2) + 24.
    EXPECT_EQ(cell.rect, TRect(100, 98, 160, 122));
    EXPECT_EQ(cell.flags, 11);
    EXPECT_EQ(cell.color, static_cast<TColor>(0xFFFFFF));
    cell.text = u"x";
    cell.number = 5;
    cell.flags = 0x8B;
    // Init resets rect, text, flags and colour but keeps the number.
    cell.Init(p.core.columns.getItem(0), clYellow);
    EXPECT_EQ(cell.rect, TRect(0, 98, 100, 122));
    EXPECT_EQ(cell.text, u"");
    EXPECT_EQ(cell.number, 5);
    EXPECT_EQ(cell.flags, 11);
    EXPECT_EQ(cell.color, clYellow);
    TCell none(p.Row(0), nullptr);
    // Without a column the rect has zero width at x 0.
    EXPECT_EQ(none.rect, TRect(0, 50, 0, 74));
}

TEST(PlanCells, EditorValuesCompareByType)
{
    TEditorValue a(etNone), b(etNone);
    // Values compare only the field that belongs to their type. Two etNone values always differ,
    // and values of different types always differ.
    EXPECT_TRUE(a != b); // two empty values always differ
    TEditorValue t1(etText), t2(etText);
    t1.number = 3;
    EXPECT_FALSE(t1 != t2);
    t2.text = u"x";
    EXPECT_TRUE(t1 != t2);
    TEditorValue n1(etNumber), n2(etNumber);
    n1.text = u"ignored";
    EXPECT_FALSE(n1 != n2);
    n2.number = 1;
    EXPECT_TRUE(n1 != n2);
    TEditorValue d1(etDateTime), d2(etDateTime), c1(etBool), c2(etBool);
    d2.date = 1.0;
    c2.checked = true;
    EXPECT_TRUE(d1 != d2);
    EXPECT_TRUE(c1 != c2);
    EXPECT_TRUE(TEditorValue(etText) != TEditorValue(etMultiLine));
}

TEST(PlanLinks, AddResolvesRowsAndWorks)
{
    Plan p;
    TWork* a = p.Row(1)->AddWork(2, 5, clBlue);
    TWork* b = p.Row(3)->AddWork(5, 9, clBlue);
    TLinks& links = p.core.getLinks();
    auto* l = new TLink(p.nodes[1].get(), p.nodes[3].get());
    // Row −1 marks an end not yet resolved. Add fills in the row from the node and the work from
    // the day, and sets plan.
    l->from = {ltStop, 5, -1, p.nodes[1].get(), nullptr};
    l->to = {ltStart, 5, -1, p.nodes[3].get(), nullptr};
    links.Add(l);
    EXPECT_EQ(l->from.row, 1);
    EXPECT_EQ(l->to.row, 3);
    EXPECT_EQ(l->from.work, a);
    EXPECT_EQ(l->to.work, b);
    EXPECT_EQ(l->plan, &p.core);
    Smp_Node_Ex stranger;
    auto* orphan = links.Add(new TLink(&stranger, p.nodes[3].get()));
    EXPECT_EQ(orphan->from.row, -1);
    EXPECT_EQ(orphan->from.work, nullptr);
    p.core.ClearMarks();
    // The orphan's source has no row, so Invalidate adds nothing.
    orphan->Invalidate(); // an end without a row: nothing
    EXPECT_TRUE(p.core.invalidated.empty());
    EXPECT_EQ(links.Count(), 2);

    // SelectLinks selects only links touching b and invalidates once; null clears the selection.
    links.SelectLinks(b);
    EXPECT_TRUE(l->getSelected());
    EXPECT_FALSE(orphan->getSelected());
    EXPECT_EQ(p.core.invalidated.size(), 1u);
    links.SelectLinks(nullptr);
    EXPECT_FALSE(l->getSelected());
    links.Clear();
    EXPECT_EQ(links.Count(), 0);
}

TEST(PlanLinks, ColoursByState)
{
    Plan p;
    TLink l(nullptr, nullptr);
    l.plan = &p.core;
    // Colours take precedence error > selected > critical > grey; each setting here overrides the
    // one before.
    EXPECT_EQ(l.getColor(), static_cast<TColor>(0x808080));
    l.critical = true;
    EXPECT_EQ(l.getColor(), static_cast<TColor>(0x1E2DFF));
    l.setSelected(true);
    EXPECT_EQ(l.getColor(), OffsetColor(p.core.colors.get_colors(ZM_Colors::FocusGradientMid), -10));
    l.error = true;
    EXPECT_EQ(l.getColor(), static_cast<TColor>(0x0000FF));
}

TEST(PlanLinks, InvalidationCoversTheArrowEnd)
{
    Plan p;
    TLink l(nullptr, nullptr);
    l.plan = &p.core;
    l.from = {ltStop, 5, 1};
    l.to = {ltStart, 8, 3};
    l.lag = 10; // the arrow ends at day 15, past the target
    p.core.ClearMarks();
    l.Invalidate();
    ASSERT_EQ(p.core.invalidated.size(), 1u);
    // The area spans from.day to from.day + lag = 15, and rows 1 to 3 (74 to 146), padded by 5 on
    // each side.
    EXPECT_EQ(p.core.invalidated.back(), TRect(p.core.cx(5) - 5, 74 - 5, p.core.cx(15) + 5, 122 + 24 + 5));
}

TEST(PlanLinks, ButtonRectanglesAndLookups)
{
    Plan p;
    TLink l(nullptr, nullptr);
    l.plan = &p.core;
    l.from = {ltStop, 5, 1};
    l.to = {ltStart, 8, 3};
    // Source end at a stop: 4 right and 4 down when the target lies to the right.
    EXPECT_EQ(l.GetButtonRect(true), TRect(p.core.cx(5) + 4, 78, p.core.cx(5) + 20, 94));
    // Target end at a start: w + 6 left, and h / 2 + 8 down (to.day - from.day > 0).
    EXPECT_EQ(l.GetButtonRect(false), TRect(p.core.cx(8) - 22, 138, p.core.cx(8) - 6, 154));
    l.to.day = 3;
    l.lag = -2;
    // With the target now left of the source, the button offsets change: the target's moves to 122
    // + 4 and the source's to 74 + 16.
    EXPECT_EQ(l.GetButtonRect(false).top, 122 + 4);
    EXPECT_EQ(l.GetButtonRect(true).top, 74 + 16);

    TLinkButtons buttons;
    buttons.Add(&l, TRect(10, 10, 20, 20));
    EXPECT_EQ(buttons.GetLinkFromCursor(10, 10), &l);
    EXPECT_EQ(buttons.GetLinkFromCursor(19, 19), &l);
    // The button rectangle includes its left and top edges but not its right and bottom ones.
    EXPECT_EQ(buttons.GetLinkFromCursor(20, 15), nullptr);
}

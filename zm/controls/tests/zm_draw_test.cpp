// Drawing helpers, the palette and the cell-text front end.

#include <gtest/gtest.h>

#include <algorithm>

#include "zm/base/smp_node.h"
#include "zm/base/smp_tree.h"
#include "zm/controls/tests/dc_fixture.h"
#include "zm/controls/tests/recording_engine.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_static.h"

namespace
{
// Converts a TColor, system colours such as clBtnFace included, to the plain COLORREF that the
// fixture's pixel reads return.
COLORREF Rgb(TColor c)
{
    return static_cast<COLORREF>(ColorToRGB(c));
}
} // namespace

TEST(ColorArithmetic, OffsetsMixesAndSwaps)
{
    EXPECT_EQ(OffsetColor(clBtnFace, 20), static_cast<TColor>(RGB(255, 255, 255))); // 240 + 20 clamped
    // Each channel moves by the same amount and is clamped to 0..255: 250 + 10 gives 255, and 5 -
    // 10 gives 0.
    EXPECT_EQ(OffsetColor(static_cast<TColor>(RGB(250, 10, 100)), 10),
              static_cast<TColor>(RGB(255, 20, 110)));
    EXPECT_EQ(OffsetColor(static_cast<TColor>(RGB(5, 10, 100)), -10), static_cast<TColor>(RGB(0, 0, 90)));
    // The step matches (255 - channel) * percent / 100, truncated: green moves by 155 * 10 / 100 =
    // 15, to 115 up and 85 down; red moves by 25 (clamped to 0 going down); blue, already 255,
    // moves by 0.
    EXPECT_EQ(OffsetColorPrct(static_cast<TColor>(RGB(0, 100, 255)), 10),
              static_cast<TColor>(RGB(25, 115, 255)));
    EXPECT_EQ(OffsetColorPrct(static_cast<TColor>(RGB(0, 100, 255)), -10),
              static_cast<TColor>(RGB(0, 85, 255)));
    EXPECT_EQ(MixColors(static_cast<TColor>(RGB(0, 100, 255)), clWhite, 25),
              static_cast<TColor>(RGB(152, 202, 255)));
    // The low and high bytes are swapped, so 0x123456 becomes 0x563412; system colours such as
    // clHighlight are resolved to RGB before the swap.
    EXPECT_EQ(BgrToRgb(static_cast<TColor>(0x123456)), static_cast<TColor>(0x563412));
    EXPECT_EQ(BgrToRgb(clHighlight), static_cast<TColor>(RGB(215, 120, 0)));
}

TEST(FastFills, ExactRectanglesAndLines)
{
    DcFixture f(10, 10);
    // Rectangles exclude their right and bottom edges: (1,1,4,3) fills x 1..3 and y 1..2.
    FastFillRect(f.dc(), TRect(1, 1, 4, 3), clRed);
    EXPECT_EQ(f.At(3, 2), Rgb(clRed));
    EXPECT_EQ(f.At(4, 2), Rgb(clWhite));
    EXPECT_EQ(f.At(3, 3), Rgb(clWhite));
    // Fills x 0..2 on row 5, stopping before x 3; the vertical line likewise fills rows 0..1 of
    // column 8.
    FastHorzLine(f.canvas(), 0, 5, 3, clBtnShadow);
    EXPECT_EQ(f.At(2, 5), Rgb(clBtnShadow));
    EXPECT_EQ(f.At(3, 5), Rgb(clWhite));
    EXPECT_EQ(f.At(2, 6), Rgb(clWhite));
    FastVertLine(f.dc(), 8, 0, 2, clBlue);
    EXPECT_EQ(f.At(8, 1), Rgb(clBlue));
    EXPECT_EQ(f.At(8, 2), Rgb(clWhite));
    // Only the outline is drawn, on x and y 5..8; the inside (6,6) and the excluded corner (9,9)
    // stay white.
    DrawRectangle(f.dc(), TRect(5, 5, 9, 9), clGreen);
    EXPECT_EQ(f.At(5, 5), Rgb(clGreen));
    EXPECT_EQ(f.At(8, 8), Rgb(clGreen));
    EXPECT_EQ(f.At(6, 6), Rgb(clWhite));
    EXPECT_EQ(f.At(9, 9), Rgb(clWhite));
}

TEST(Gradients, FourteenBandsNeverReachingTheBottomColour)
{
    DcFixture f(4, 20);
    // A height of 14 gives 14 bands of (140 - 0) / 14 = 10 each, so row k is 10 * k, ending at
    // 130; row 14 is outside the rectangle and stays white.
    DrawGradient(f.dc(), TRect(0, 0, 4, 14), clBlack, static_cast<TColor>(RGB(140, 0, 0)));
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(f.At(1, k), RGB(10 * k, 0, 0)) << k;
    EXPECT_EQ(f.At(1, 14), RGB(255, 255, 255));
    DrawGradient(f.dc(), TRect(0, 0, 4, 20), clBtnFace, clBtnFace); // equal: one colour
    EXPECT_EQ(f.At(3, 19), Rgb(clBtnFace));

    DcFixture v(28, 2);
    // The horizontal version gives 28 columns / 14 bands = 2 columns per band: column 3 is in band
    // 1 (10) and column 27 in band 13 (130).
    DrawGradientVert(v.canvas(), TRect(0, 0, 28, 2), clBlack, static_cast<TColor>(RGB(0, 140, 0)));
    EXPECT_EQ(v.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(v.At(3, 0), RGB(0, 10, 0));
    EXPECT_EQ(v.At(27, 1), RGB(0, 130, 0));

    DcFixture g(2, 28);
    // The top row starts at the first colour and the middle row (14 of 28) at the second.
    DrawGlass(g.canvas(), TRect(0, 0, 2, 28), clRed, clBlue, clBlack);
    EXPECT_EQ(g.At(0, 0), Rgb(clRed));
    EXPECT_EQ(g.At(0, 14), Rgb(clBlue));
}

TEST(Borders, HeaderAndCell)
{
    ZM_Colors colors;
    DcFixture f(10, 10);
    // A header border is raised: highlight on the top and left, shadow on x 5 and y 5, the right
    // and bottom edges of the 6x6 rectangle.
    DrawBorders(f.dc(), TRect(0, 0, 6, 6), &colors, true);
    EXPECT_EQ(f.At(0, 0), Rgb(clBtnHighlight));
    EXPECT_EQ(f.At(0, 4), Rgb(clBtnHighlight));
    EXPECT_EQ(f.At(5, 0), Rgb(clBtnShadow));
    EXPECT_EQ(f.At(2, 5), Rgb(clBtnShadow));
    DcFixture c(10, 10);
    colors.set_colors(ZM_Colors::LineColor, clRed);
    // A cell border leaves the top-left untouched and draws the line colour on the right (x 5) and
    // the bottom (y 5), the bottom reaching x 6.
    DrawBorders(c.dc(), TRect(0, 0, 6, 6), &colors, false);
    EXPECT_EQ(c.At(0, 0), Rgb(clWhite));
    EXPECT_EQ(c.At(6, 5), Rgb(clRed)); // the bottom line runs one pixel further right
    EXPECT_EQ(c.At(5, 0), Rgb(clRed));
}

TEST(Shapes, ArrowHeadDiamondAndColumnButton)
{
    DcFixture f(30, 30);
    SelectObject(f.dc(), GetStockObject(BLACK_BRUSH));
    DrawArrowHead(f.dc(), 5, 5, 5, 5, 9); // equal points: nothing
    EXPECT_EQ(f.At(5, 5), Rgb(clWhite));
    // Only the tip area is filled: x 19 is just inside the tip at 20 and x 21 is beyond it.
    DrawArrowHead(f.dc(), 0, 10, 20, 10, 9); // tip at (20, 10), corners at (17, 11) and (17, 9)...
    EXPECT_EQ(f.At(19, 10), Rgb(clBlack));
    EXPECT_EQ(f.At(21, 10), Rgb(clWhite));
    // The diamond around (10,22) with size 4 fills its centre but not the corner (6,18) of its
    // bounding box.
    DrawDiamond(f.dc(), 10, 22, 4);
    EXPECT_EQ(f.At(10, 22), Rgb(clBlack));
    EXPECT_EQ(f.At(6, 18), Rgb(clWhite));

    ZM_Colors colors;
    DcFixture b(20, 20);
    DrawColumnButton(b.canvas(), TRect(0, 0, 20, 20), false, &colors);
    // Drawing the column button leaves the canvas pen silver.
    EXPECT_EQ(b.canvas()->Pen()->Color(), clSilver);
    // The glyph's frame: (cx-4, cy-4) to (cx+4, cy-4) with cx = 9, cy = 10.
    EXPECT_EQ(b.At(5, 6), Rgb(clBlack));
    EXPECT_EQ(b.At(0, 0), Rgb(clBtnHighlight));
}

// The corners of arrows pointing left or up land where truncating the whole coordinate puts them.
TEST(Shapes, ArrowHeadCornersInEveryDirection)
{
    struct Case
    {
        int x1, y1, x2, y2;
        POINT corners[2]; // the tip is (x2, y2)
    } cases[] = {
        {0, 10, 10, 10, {{7, 8}, {7, 11}}},    // pointing right
        {20, 10, 10, 10, {{13, 11}, {13, 8}}}, // pointing left
        {10, 0, 10, 10, {{11, 7}, {8, 7}}},    // pointing down
        {10, 20, 10, 10, {{8, 13}, {11, 13}}}, // pointing up
    };
    for (const Case& c : cases)
    {
        DcFixture f(30, 30);
        // A hollow brush with a black pen draws only the outline, so the black pixels mark exactly
        // the edges of the triangle.
        SelectObject(f.dc(), GetStockObject(NULL_BRUSH));
        SelectObject(f.dc(), GetStockObject(BLACK_PEN));
        DrawArrowHead(f.dc(), c.x1, c.y1, c.x2, c.y2, 9);
        // The outline's extent is the box of the three points.
        int left = 30, top = 30, right = -1, bottom = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (f.At(x, y) == Rgb(clBlack))
                {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        const int xs[] = {c.corners[0].x, c.corners[1].x, c.x2};
        const int ys[] = {c.corners[0].y, c.corners[1].y, c.y2};
        EXPECT_EQ(left, *std::min_element(xs, xs + 3)) << c.x1 << "," << c.y1;
        EXPECT_EQ(right, *std::max_element(xs, xs + 3)) << c.x1 << "," << c.y1;
        EXPECT_EQ(top, *std::min_element(ys, ys + 3)) << c.x1 << "," << c.y1;
        EXPECT_EQ(bottom, *std::max_element(ys, ys + 3)) << c.x1 << "," << c.y1;
        // Besides bounding the outline, each corner must itself be painted.
        for (const POINT& p : c.corners)
            EXPECT_EQ(f.At(p.x, p.y), Rgb(clBlack)) << p.x << "," << p.y;
    }
}

TEST(Palette, DefaultsChangesAndAssign)
{
    ZM_Colors c;
    // Defaults come from the declaration: SelGradientMid is a fixed colour, Background is the
    // button face.
    EXPECT_EQ(c.get_colors(ZM_Colors::SelGradientMid), static_cast<TColor>(0x59DAFF));
    EXPECT_EQ(c.get_colors(ZM_Colors::Background), clBtnFace);
    int calls = 0;
    TObject* sender = nullptr;
    c.OnChange = [&](TObject* s)
    {
        ++calls;
        sender = s;
    };
    // Index 14 is FocusedBorder; one set fires OnChange once, with the palette as the sender.
    c.set_colors(14, clRed);
    EXPECT_EQ(c.get_colors(ZM_Colors::FocusedBorder), clRed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &c);
    // The palette has 16 entries (0..15), so index 16 changes nothing and sends no change notice.
    c.set_colors(16, clBlue); // outside: ignored
    EXPECT_EQ(calls, 1);

    TPersistent plain;
    // Assigning from an object that is not a palette keeps every colour but still fires OnChange,
    // taking calls to 2.
    c.Assign(&plain);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(c.get_colors(14), clRed);

    ZM_Colors other;
    int otherCalls = 0;
    other.OnChange = [&](TObject*) { ++otherCalls; };
    // Assigning from another palette copies the colours and notifies only the target.
    other.Assign(&c);
    EXPECT_EQ(other.get_colors(14), clRed);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(calls, 2); // the callback is not copied

    // The glass effect derives several entries from the base colour, SelGradientMid being the base
    // lifted by 10 percent, and sends a single change notice (calls goes from 2 to 3).
    c.SetGlassEffect(static_cast<TColor>(RGB(0, 100, 200)), clBlack);
    EXPECT_EQ(c.get_colors(ZM_Colors::SelGradientMid),
              OffsetColorPrct(static_cast<TColor>(RGB(0, 100, 200)), 10));
    EXPECT_EQ(c.get_colors(ZM_Colors::FocusGradientHi), static_cast<TColor>(RGB(204, 204, 204)));
    EXPECT_EQ(calls, 3);

    TColor hi, lo;
    // While GradientHi has its default, the pair is the fixed 240/200 grey.
    c.AdjustGradientColors(hi, lo); // the light button face of the system table
    EXPECT_EQ(hi, static_cast<TColor>(RGB(240, 240, 240)));
    EXPECT_EQ(lo, static_cast<TColor>(RGB(200, 200, 200)));
    c.set_colors(ZM_Colors::GradientHi, clRed);
    // With GradientHi set, hi follows it and lo becomes the button face resolved to RGB.
    c.AdjustGradientColors(hi, lo);
    EXPECT_EQ(hi, clRed);
    EXPECT_EQ(lo, static_cast<TColor>(ColorToRGB(clBtnFace)));
}

TEST(Palette, PublishedInDeclarationOrder)
{
    // The property table lists all 16 colours in declaration order, each typed as TColor.
    const auto all = ZM_Colors::StaticProperties().All();
    ASSERT_EQ(all.size(), 16u);
    EXPECT_EQ(all[9]->Name, u"FocusGradientLo");
    EXPECT_EQ(all[10]->Name, u"FocusedBorder");
    EXPECT_EQ(all[11]->Name, u"ErrorColor");
    EXPECT_EQ(all[15]->Name, u"Background");
    EXPECT_EQ(all[0]->IntType, u"TColor");
    ZM_Colors c;
    // Writing through the table's setter changes the palette itself; OrdDefault holds each
    // property's declared default.
    all[10]->SetOrd(c, clLime);
    EXPECT_EQ(c.get_colors(ZM_Colors::FocusedBorder), clLime);
    EXPECT_EQ(all[1]->OrdDefault, static_cast<int>(clBtnShadow));
}

TEST(CellText, MarkerAndDrawTextDC)
{
    // A leading marker character flags HTML-like text and is removed from text; text without it,
    // empty text included, is plain.
    UTF_Text plain(u"abc");
    EXPECT_FALSE(plain.isHtml);
    UTF_Text html(u"\u0163<b>x</b>");
    EXPECT_TRUE(html.isHtml);
    EXPECT_EQ(html.text, u"<b>x</b>");
    EXPECT_FALSE(UTF_Text(u"").isHtml);

    std::vector<DrawnRun> runs;
    pal::ScopedFontEngine engine(std::make_unique<RecordingEngine>(&runs));
    DcFixture f(100, 60);
    // With DT_CALCRECT the text is only measured: the height 14 comes back and no run is drawn.
    EXPECT_EQ(DrawTextDC(f.dc(), 10, clRed, TRect(0, 0, 100, 40), u"abc", DT_CALCRECT), 14);
    EXPECT_TRUE(runs.empty());
    // Drawn in the rectangle less margin / 2 at the sides and 2 at top and bottom.
    EXPECT_EQ(DrawTextDC(f.dc(), 10, clRed, TRect(0, 0, 100, 40), u"abc", 0), 14);
    ASSERT_EQ(runs.size(), 1u);
    // With a margin of 10 the run starts at 10 / 2 = 5; the baseline is the 2-pixel top inset plus
    // 8.
    EXPECT_EQ(runs[0].x, 5);
    EXPECT_EQ(runs[0].baseline, 2 + 8);
    EXPECT_EQ(runs[0].color, Rgb(clRed));
    // The background mode of the DC is back to OPAQUE after the call.
    EXPECT_EQ(GetBkMode(f.dc()), OPAQUE); // restored
    runs.clear();
    // Wrapped text centred vertically: the top moves down by (40 - 10 - 4) / 2 = 13.
    DrawTextDC(f.dc(), 0, clHighlightText, TRect(0, 0, 100, 40), u"abc", DT_VCENTER | DT_WORDBREAK);
    EXPECT_EQ(runs[0].baseline, 2 + 13 + 8);
    EXPECT_EQ(runs[0].color, Rgb(clHighlightText));
    runs.clear();
    // HTML-like texts are drawn through DrawHTML; without the marker the tags are literal.
    DrawTextDC(f.dc(), 0, clBlack, TRect(0, 0, 100, 40), u"\u0163<b>x</b>", 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, u"x");
    EXPECT_EQ(runs[0].font.lfWeight, FW_BOLD);
    runs.clear();
    // Without the marker the whole string, tags included, is drawn as a single literal run.
    DrawTextDC(f.dc(), 0, clBlack, TRect(0, 0, 100, 40), u"<b>x</b>", 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, u"<b>x</b>");
    runs.clear();
    // Centred HTML: the rectangle is narrowed to the measured width.
    TRect r(0, 0, 100, 20);
    UTF_Text(u"\u0163ab").DrawTextW(f.dc(), r, DT_CENTER);
    // The measured width of 10 is centred in 100: left (100 - 10) / 2 = 45, right 55, and the run
    // starts at 45.
    EXPECT_EQ(r.left, 45);
    EXPECT_EQ(r.right, 55);
    EXPECT_EQ(runs[0].x, 45);
}

TEST(TreeRows, OffsetsHitsAndLines)
{
    Smp_Tree tree;
    Smp_Node* root = tree.add_root(new Smp_Node);
    Smp_Node* a = root->add_last_child(new Smp_Node);
    Smp_Node* b = root->add_last_child(new Smp_Node);
    Smp_Node* a1 = a->add_last_child(new Smp_Node);
    Smp_Node* flat = tree.add_root(new Smp_Node);
    a->set_expanded(true);
    root->set_expanded(true);
    // A root with no children, with the last argument true, gets offset 0, while root with false
    // gets 10; a1, two levels below root, gets 36.
    EXPECT_EQ(GetNodeOffset(flat, 0, true), 0);
    EXPECT_EQ(GetNodeOffset(root, 0, false), 10);
    EXPECT_EQ(GetNodeOffset(a1, 0, true), 36);
    EXPECT_FALSE(IsTreeClicked(flat, 0, 5));
    // For node a the expander lies strictly between x 8 and x 26, so both ends miss.
    EXPECT_TRUE(IsTreeClicked(a, 0, 10)); // d = 26: 8 < x < 26
    EXPECT_FALSE(IsTreeClicked(a, 0, 8));
    EXPECT_FALSE(IsTreeClicked(a, 0, 26));

    pal::ScopedFontEngine engine(pal::CreateFixedMetricsFontEngine(5, 10));
    DcFixture f(60, 20);
    // Transparent background mode, so only the drawn lines change pixels and everything else stays
    // white.
    SetBkMode(f.dc(), TRANSPARENT);
    // Row of a1 (level 2 under root): x = 30, y = 0 + 0 + 5 + 2 = 7.
    DrawTreeStructure(f.dc(), TRect(0, 0, 60, 20), a1, nullptr, root, false, 0, true);
    EXPECT_EQ(f.At(36, 7), RGB(0x80, 0x80, 0x80)); // from x + 6 ...
    EXPECT_EQ(f.At(35, 7), RGB(255, 255, 255));    // ... in dots
    EXPECT_EQ(f.At(17, 7), RGB(0x80, 0x80, 0x80)); // last child: the vertical goes up from y
    EXPECT_EQ(f.At(17, 6), RGB(255, 255, 255));
    EXPECT_EQ(f.At(17, 5), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(f.At(17, 8), RGB(255, 255, 255));
    EXPECT_EQ(f.At(7, 0), RGB(0x80, 0x80, 0x80)); // a is not root's last child: its line runs through
    EXPECT_EQ(f.At(7, 18), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(f.At(7, 19), RGB(255, 255, 255));
    (void)b;

    // A fresh fixture, so the lines drawn for a1 do not mix with a's.
    DcFixture g(60, 20);
    // The expanded node a: its sign (minus) at (x - 7, y - 4) = (13, 3).
    DrawTreeStructure(g.dc(), TRect(0, 0, 60, 20), a, a1, root, false, 0, false);
    // The expanded node a gets the minus sign: its box corner is silver at (13,3), its horizontal
    // bar is grey at (15,7), and (17,5), where a plus would have its vertical bar, stays white.
    EXPECT_EQ(g.At(13, 3), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(g.At(15, 7), RGB(0x80, 0x80, 0x80)); // the minus bar
    EXPECT_EQ(g.At(17, 5), RGB(255, 255, 255));    // no plus bar
}

TEST(TreeRows, SignBitmap)
{
    ASSERT_NE(Static::bitmap, nullptr);
    TCanvas* c = Static::bitmap->Canvas();
    // The 18-pixel width holds two 9-pixel signs side by side: the left one has both a horizontal
    // bar (2,4)-(6,4) and a vertical bar at (4,2), the right one, starting at x 9, has only the
    // horizontal bar, so (13,2) is white.
    EXPECT_EQ(Static::bitmap->Width(), 18);
    EXPECT_EQ(c->Pixels(0, 0), clSilver);
    EXPECT_EQ(c->Pixels(8, 8), clSilver);
    EXPECT_EQ(c->Pixels(2, 4), clGray);
    EXPECT_EQ(c->Pixels(6, 4), clGray);
    EXPECT_EQ(c->Pixels(4, 2), clGray);
    EXPECT_EQ(c->Pixels(1, 1), clWhite);
    EXPECT_EQ(c->Pixels(9 + 4, 4), clGray);
    EXPECT_EQ(c->Pixels(9 + 4, 2), clWhite);
    EXPECT_NE(Static::yellow_dot_pen, nullptr);
    LOGPEN lp;
    GetObjectW(Static::yellow_dot_pen, sizeof lp, &lp);
    // The dotted pen's colour is compared with a fixed COLORREF value.
    EXPECT_EQ(lp.lopnColor, static_cast<COLORREF>(0x38A4F4));
}

// The splitter's faces (etched lines, stripes, dots), its repaint rules and dragging with MinSize.

#include <memory>
#include <string>

#include "platform/rtl/memory_stream.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_splitter.h"

namespace
{

// Fixture that lays out a side panel, a splitter against it and a client panel on a lime form, so
// any pixel the splitter does not paint shows lime.
class ZmSplitter : public testkit::UiTest
{
protected:
    // A form with a panel aligned to the side, the splitter after it and a client panel.
    ZM_splitter* Layout(TAlign side, int size = 5)
    {
        form = NewForm(300, 200);
        form->SetColor(clLime);
        neighbour = Add<TPanel>(form, 0, 0, 100, 100);
        neighbour->SetAlign(side);
        auto* splitter = Add<ZM_splitter>(form, 0, 0, size, size);
        // The splitter is placed just beyond the neighbour on the same side, so alignment keeps it
        // next to the panel and not in front of it.
        splitter->SetLeft(side == alLeft ? 100 : side == alRight ? 180 : 0);
        splitter->SetTop(side == alTop ? 100 : side == alBottom ? 80 : 0);
        splitter->SetAlign(side);
        // Size sets the thickness across the bar; its length follows the form.
        if (side == alTop || side == alBottom)
            splitter->SetHeight(size);
        else
            splitter->SetWidth(size);
        // Four distinct pure colours let Line name where each pixel came from by exact match.
        splitter->SetColor(clWhite);
        splitter->setColorBorderLo(clRed);
        splitter->setColorBorderHi(clBlue);
        splitter->SetBeveled(true);
        rest = Add<TPanel>(form, 0, 0, 50, 50);
        rest->SetAlign(alClient);
        form->Show();
        input.Pump();
        return splitter;
    }
    // One character per pixel along a column (vertical) or row of the splitter: L for ColorBorderLo,
    // H for ColorBorderHi, . for Color, ? for anything else.
    static std::string Line(TControl* c, bool column, int at, int from, int to)
    {
        std::string s;
        // Pixels are read from the parent's DC at the splitter's Left and Top, where the bar is
        // drawn on screen.
        const HDC dc = GetDC(c->Parent()->Handle());
        for (int i = from; i < to; ++i)
        {
            const int x = c->Left() + (column ? at : i);
            const int y = c->Top() + (column ? i : at);
            const COLORREF p = GetPixel(dc, x, y);
            s += p == RGB(255, 0, 0) ? 'L' : p == RGB(0, 0, 255) ? 'H' : p == RGB(255, 255, 255) ? '.' : '?';
        }
        ReleaseDC(c->Parent()->Handle(), dc);
        return s;
    }
    // True while any part of the form waits for a repaint; used to see whether a setter
    // invalidated.
    bool FormNeedsPaint() const { return GetUpdateRect(form->Handle(), nullptr, FALSE) != FALSE; }

    TForm* form = nullptr;
    TPanel* neighbour = nullptr;
    TPanel* rest = nullptr;
};

// Across a 5-pixel bar, lowered gives Lo at pixels 0 and 2 and Hi at pixel 4, and raised swaps the
// two colours. Along the bar, the first pixel line has the same colour over its whole length, so
// the short ends get no etched line across them.
TEST_F(ZmSplitter, EtchedLinesShowOnlyTheLongEdges)
{
    const struct
    {
        TAlign align;
        TBevelType type;
        const char* across; // the pixels across the bar
    } cases[] = {
        {alLeft, bvtLowered, "L.L.H"},
        {alLeft, bvtRaised, "H.H.L"},
        {alTop, bvtLowered, "L.L.H"},
        {alBottom, bvtRaised, "H.H.L"},
    };
    for (const auto& c : cases)
    {
        ZM_splitter* s = Layout(c.align);
        s->setBevelType(c.type);
        input.Pump();
        const bool vertical = c.align == alLeft || c.align == alRight;
        // Across the middle, and along the bar: the whole length is the same line.
        EXPECT_EQ(Line(s, !vertical, vertical ? 50 : 50, 0, 5), c.across) << c.align << " " << c.type;
        const int length = vertical ? s->Height() : s->Width();
        EXPECT_EQ(Line(s, vertical, 0, 0, length), std::string(length, c.across[0]));
        Snapshot(form, UnicodeString(u"splitter_") + (vertical ? u"v" : u"h") +
                           (c.type == bvtLowered ? u"_lowered" : u"_raised"));
        // Deleting the form lets the next case build a fresh layout on an empty screen.
        delete form;
    }
}

// The stripes tile stays empty until the bevel type becomes stripes. It is then 4 by 4, with the
// Lo-Hi pair moving one pixel right on each row and wrapping round at the edge.
TEST_F(ZmSplitter, StripesTileAndItsRebuild)
{
    ZM_splitter* s = Layout(alLeft, 8);
    EXPECT_TRUE(s->StripesTile()->Empty());
    s->setBevelType(bvtStripes);
    TBitmap* tile = s->StripesTile();
    ASSERT_EQ(tile->Width(), 4);
    const char* rows[] = {"LH..", ".LH.", "..LH", "H..L"};
    TCanvas* tc = tile->Canvas();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const TColor p = tc->Pixels(x, y);
            const char got = p == clRed ? 'L' : p == clBlue ? 'H' : p == clWhite ? '.' : '?';
            EXPECT_EQ(got, rows[y][x]) << x << "," << y;
        }
    input.Pump();
    // The bar is tiled with it from the window's origin.
    EXPECT_EQ(Line(s, false, 0, 0, 8).size(), 8u);
    EXPECT_NE(Line(s, false, 0, 0, 8).find('L'), std::string::npos);
    EXPECT_NE(Line(s, false, 0, 0, 8).find('H'), std::string::npos);
    Snapshot(form, u"splitter_stripes");

    // A new colour rebuilds the tile; Color alone does not.
    input.Pump();
    // A new border colour rebuilds the tile at once and invalidates the form.
    s->setColorBorderLo(clBlack);
    EXPECT_EQ(tile->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_TRUE(FormNeedsPaint());
    s->SetColor(clYellow);
    // Pixel (2, 0) keeps the old white after the Color change, so the tile was not rebuilt.
    EXPECT_EQ(tile->Canvas()->Pixels(2, 0), clWhite);
}

// The tile is also built when the bevel type and colours come from a stream, not only through the
// setters: the loaded copy shows the streamed red at (0, 0).
TEST_F(ZmSplitter, ASplitterLoadedWithStripesBuildsItsTile)
{
    auto stream = std::make_unique<TMemoryStream>();
    {
        auto source = MakeOwned<ZM_splitter>(nullptr);
        source->setBevelType(bvtStripes);
        source->setColorBorderLo(clRed);
        stream->WriteComponent(source.get());
    }
    auto loaded = MakeOwned<ZM_splitter>(nullptr);
    stream->SetPosition(0);
    stream->ReadComponent(loaded.get());
    EXPECT_EQ(loaded->BevelType(), bvtStripes);
    ASSERT_EQ(loaded->StripesTile()->Width(), 4);
    EXPECT_EQ(loaded->StripesTile()->Canvas()->Pixels(0, 0), clRed);
}

// Each setter compares with the current value, so setting values equal to the current ones leaves
// nothing to repaint. A different Hi colour does invalidate.
TEST_F(ZmSplitter, EqualValuesDoNotRepaint)
{
    ZM_splitter* s = Layout(alLeft);
    ASSERT_FALSE(FormNeedsPaint());
    s->setColorBorderHi(clBlue);
    s->setColorBorderLo(clRed);
    s->setBevelType(bvtLowered);
    s->setDotCount(5);
    EXPECT_FALSE(FormNeedsPaint());
    s->setColorBorderHi(clNavy);
    EXPECT_TRUE(FormNeedsPaint());
}

TEST_F(ZmSplitter, DotsRunAlongTheBar)
{
    ZM_splitter* v = Layout(alRight, 6);
    v->setBevelType(bvtDots);
    input.Pump();
    // Height 200, centre dot at 99; five dots from 89, every 4 pixels.
    const int h = v->Height();
    ASSERT_EQ(h, 200);
    // The string starts at pixel 85, so the first L at index 4 is pixel 89. The dots are 2 px long
    // and fall at 89, 93, 97, 101 and 105.
    std::string column = Line(v, true, 2, 85, 115);
    EXPECT_EQ(column, std::string("....LL..LL..LL..LL..LL........"));
    // Column 1 shows only Color, so the dots are narrower than the 6-pixel bar.
    EXPECT_EQ(Line(v, true, 1, 85, 115), std::string(30, '.'));
    Snapshot(form, u"splitter_dots_v");
    delete form;

    ZM_splitter* horizontal = Layout(alTop, 6);
    horizontal->setBevelType(bvtDots);
    // With a dot count of 0, nothing is drawn along the whole 300 px.
    horizontal->setDotCount(0);
    input.Pump();
    EXPECT_EQ(Line(horizontal, false, 2, 0, 300), std::string(300, '.'));
    horizontal->setDotCount(3);
    input.Pump();
    // Width 300, centre dot at 149; three dots from 143.
    EXPECT_EQ(Line(horizontal, false, 2, 140, 160), std::string("...LL..LL..LL......."));
    Snapshot(form, u"splitter_dots_h");
}

// With Beveled off not even Color is painted, and the pixel shows the lime form, yet OnPaint still
// fires with the splitter as sender.
TEST_F(ZmSplitter, WithoutBevelNothingIsPaintedButOnPaintRuns)
{
    ZM_splitter* s = Layout(alLeft);
    int painted = 0;
    s->OnPaint = [&](TObject* sender)
    {
        EXPECT_EQ(sender, s);
        ++painted;
    };
    s->SetBeveled(false);
    s->Invalidate();
    input.Pump();
    EXPECT_GT(painted, 0);
    EXPECT_EQ(testkit::PixelAt(s, 2, 50), clLime);
}

TEST_F(ZmSplitter, DraggingKeepsMinSize)
{
    ZM_splitter* s = Layout(alLeft);
    // AutoSnap off keeps the neighbour at MinSize instead of letting it collapse, and rsUpdate
    // resizes it during the drag.
    s->SetMinSize(40);
    s->SetAutoSnap(false);
    s->SetResizeStyle(rsUpdate);
    input.Drag(s, TPoint(2, 50), TPoint(52, 50));
    // A 50 px drag to the right widens the neighbour from 100 to 150 and moves the splitter to
    // 150.
    EXPECT_EQ(neighbour->Width(), 150);
    EXPECT_EQ(s->Left(), 150);
    input.Drag(s, TPoint(2, 50), TPoint(-200, 50));
    // A drag far past the left edge stops at MinSize, 40.
    EXPECT_EQ(neighbour->Width(), 40);
    Snapshot(form, u"splitter_dragged");
}

} // namespace

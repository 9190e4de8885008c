// Painted panels: bevel colours, gradient and plain faces, transparency, the swallowed erase, and
// the collapsible caption panel driven by clicks.

#include "platform/rtl/memory_stream.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/tests/erase_probe.h"
#include "zm/controls/zm_caption_panel.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_window_sizing.h"

namespace
{

TColor Rgb(TColor c)
{
    return static_cast<TColor>(ColorToRGB(c));
}

class ZmPanel : public testkit::UiTest
{
protected:
    // The panel's window has something to paint.
    static bool NeedsPaint(TWinControl* c) { return GetUpdateRect(c->Handle(), nullptr, FALSE) != FALSE; }
};

TEST_F(ZmPanel, BevelsTakeTheirOwnColours)
{
    TForm* form = NewForm();
    auto* panel = Add<ZM_Panel>(form, 10, 10, 100, 60);
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    panel->set_colors(0, clRed);
    panel->set_colors(1, clBlue);
    panel->SetColor(clYellow);
    form->Show();
    input.Pump();
    // Outer lowered: dark (Lo) top-left, light (Hi) bottom-right; inner raised the other way.
    EXPECT_EQ(testkit::PixelAt(panel, 0, 0), clRed);
    EXPECT_EQ(testkit::PixelAt(panel, 50, 0), clRed);
    EXPECT_EQ(testkit::PixelAt(panel, 99, 30), clBlue);
    EXPECT_EQ(testkit::PixelAt(panel, 50, 59), clBlue);
    EXPECT_EQ(testkit::PixelAt(panel, 1, 30), clBlue);
    EXPECT_EQ(testkit::PixelAt(panel, 98, 30), clRed);
    EXPECT_EQ(testkit::PixelAt(panel, 5, 5), clYellow);
    Snapshot(panel, u"panel_bevels");
}

TEST_F(ZmPanel, SetColorsRepaintsEvenUnchangedButIgnoresOtherIndexes)
{
    TForm* form = NewForm();
    auto* panel = Add<ZM_Panel>(form, 10, 10, 100, 60);
    form->Show();
    input.Pump();
    ASSERT_FALSE(NeedsPaint(panel));
    panel->set_colors(2, clRed);
    panel->set_grad(5, clRed);
    EXPECT_FALSE(NeedsPaint(panel));
    EXPECT_EQ(panel->ColorBorderLo(), clBtnShadow);
    EXPECT_EQ(panel->ColorBorderHi(), clBtnHighlight);
    panel->set_colors(0, panel->ColorBorderLo());
    EXPECT_TRUE(NeedsPaint(panel));
    input.Pump();
    panel->set_transparent(false);
    EXPECT_TRUE(NeedsPaint(panel));
}

TEST_F(ZmPanel, PlainFaceGradientAndTransparency)
{
    TForm* form = NewForm();
    form->SetColor(clLime);
    auto* plain = Add<ZM_Panel>(form, 0, 0, 50, 28);
    plain->SetBevelOuter(bvNone);
    plain->SetBevelInner(bvNone);
    plain->SetColor(clBtnFace);
    auto* gradient = Add<ZM_Panel>(form, 60, 0, 50, 28);
    gradient->SetBevelOuter(bvNone);
    gradient->set_grad(1, clWhite);
    gradient->set_grad(0, static_cast<TColor>(0));
    auto* transparent = Add<ZM_Panel>(form, 120, 0, 50, 28);
    transparent->SetBevelOuter(bvNone);
    transparent->SetBevelInner(bvNone);
    transparent->SetColor(clRed);
    transparent->set_transparent(true);
    auto* ignored = Add<ZM_Panel>(form, 180, 0, 50, 28);
    ignored->SetBevelOuter(bvLowered);
    ignored->SetColor(clRed);
    ignored->set_transparent(true);
    form->Show();
    input.Pump();

    EXPECT_EQ(testkit::PixelAt(plain, 2, 2), Rgb(clBtnFace));
    EXPECT_EQ(testkit::PixelAt(plain, 47, 25), Rgb(clBtnFace));
    // White at the top, darker bands down to 13/14 of the way to black.
    EXPECT_EQ(testkit::PixelAt(gradient, 10, 0), clWhite);
    const TColor bottom = testkit::PixelAt(gradient, 10, 27);
    EXPECT_EQ(GetRValue(bottom), 18); // trunc(255 - 255 * 13 / 14.0)
    // Transparent shows the form's colour; with a bevel the flag is ignored.
    EXPECT_EQ(testkit::PixelAt(transparent, 25, 14), clLime);
    EXPECT_EQ(testkit::PixelAt(ignored, 25, 14), clRed);
    Snapshot(form, u"panel_faces");
}

TEST_F(ZmPanel, CaptionIsCentredAndEraseIsSwallowed)
{
    TForm* form = NewForm();
    auto* panel = Add<ZM_Panel>(form, 0, 0, 140, 40);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clWhite);
    panel->Font()->SetColor(clBlack);
    panel->SetCaption(u"MMMM");
    form->Show();
    input.Pump();
    // Four glyphs of 7 px centred in 140: x 56..83; lines 13 px high centred in 40.
    const HDC screen = GetDC(panel->Handle());
    int inked = 0;
    for (int x = 0; x < 140; ++x)
        for (int y = 0; y < 40; ++y)
            if (GetPixel(screen, x, y) != RGB(255, 255, 255))
            {
                ++inked;
                EXPECT_GE(x, 56);
                EXPECT_LT(x, 84);
                EXPECT_GE(y, 13);
                EXPECT_LT(y, 27);
            }
    ReleaseDC(panel->Handle(), screen);
    EXPECT_GT(inked, 0);

    // An erase with a device context paints nothing.
    EXPECT_TRUE(EraseLeavesPixels(panel, RECT{0, 0, 140, 40}));
}

class ZmCaptionPanel : public ZmPanel
{
protected:
    ZM_CaptionPanel* MakePanel(TForm* form)
    {
        auto* panel = Add<ZM_CaptionPanel>(form, 10, 10, 200, 150);
        panel->SetCaption(u"Options");
        child = Add<TPanel>(panel, 0, 0, 50, 50);
        child->SetAlign(alClient);
        hidden = Add<TPanel>(panel, 0, 0, 20, 20);
        hidden->SetVisible(false);
        return panel;
    }
    TPanel* child = nullptr;
    TPanel* hidden = nullptr;
};

TEST_F(ZmCaptionPanel, ClickInTheBarCollapsesAndExpands)
{
    TForm* form = NewForm();
    ZM_CaptionPanel* panel = MakePanel(form);
    form->Show();
    input.Pump();
    // Children sit below the bar and inside the frame.
    EXPECT_EQ(child->BoundsRect(), TRect(1, 23, 199, 149));

    input.Click(panel, 100, 22); // one pixel below the bar
    EXPECT_TRUE(panel->Expanded());
    input.Wait(1000); // not a double click
    input.Click(panel, 100, 21);
    EXPECT_FALSE(panel->Expanded());
    EXPECT_EQ(panel->Height(), 23);
    EXPECT_EQ(panel->Constraints()->MinHeight(), 23);
    EXPECT_FALSE(child->Visible());
    Snapshot(form, u"caption_panel_collapsed");

    input.Wait(1000);
    input.Click(panel, 100, 5);
    EXPECT_TRUE(panel->Expanded());
    EXPECT_EQ(panel->Height(), 150);
    EXPECT_EQ(panel->Constraints()->MinHeight(), 0);
    EXPECT_TRUE(child->Visible());
    EXPECT_TRUE(hidden->Visible()); // every child comes back

    // A taller bar moves the children down at once.
    panel->set_caption_height(30);
    EXPECT_EQ(child->Top(), 31);
    EXPECT_EQ(panel->CaptionBitmap()->Height(), 30);
    Snapshot(form, u"caption_panel_expanded");
}

TEST_F(ZmCaptionPanel, EventsMayRefuseAndClicksStillReachOnClick)
{
    TForm* form = NewForm();
    ZM_CaptionPanel* panel = MakePanel(form);
    int collapses = 0, clicks = 0;
    panel->OnCollapse = [&](TObject* sender, bool& value)
    {
        EXPECT_EQ(sender, panel);
        EXPECT_TRUE(value);
        ++collapses;
        value = false;
    };
    panel->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    input.Pump();
    input.Click(panel, 100, 5);
    EXPECT_EQ(collapses, 1);
    EXPECT_TRUE(panel->Expanded());
    EXPECT_EQ(panel->Height(), 150);
    EXPECT_EQ(clicks, 1);

    panel->OnCollapse = nullptr;
    panel->set_expanded(false);
    panel->OnExpand = [&](TObject*, bool& value) { value = false; };
    panel->set_expanded(true);
    EXPECT_FALSE(panel->Expanded());
    EXPECT_EQ(panel->Height(), 23);
}

TEST_F(ZmCaptionPanel, BarIsFramedAndFilledWithTheSelectionGradient)
{
    TForm* form = NewForm();
    ZM_CaptionPanel* panel = MakePanel(form);
    panel->Colors()->set_colors(ZM_Colors::BorderLo, clRed);
    panel->Colors()->set_colors(ZM_Colors::BorderHi, clBlue);
    form->Show();
    input.Pump();
    // The outer frame: Lo top-left, Hi bottom-right.
    EXPECT_EQ(testkit::PixelAt(panel, 0, 0), clRed);
    EXPECT_EQ(testkit::PixelAt(panel, 199, 100), clBlue);
    // The bar: a Hi line at its top, the gradient from SelGradientHi to SelGradientLo below it.
    // Its upper half is 9 rows high, so its first band of 14 is empty: the first row is 1/14 on.
    EXPECT_EQ(testkit::PixelAt(panel, 100, 1), clBlue);
    EXPECT_EQ(testkit::PixelAt(panel, 150, 2), static_cast<TColor>(0xE6FBFF));
}

TEST_F(ZmCaptionPanel, EraseTimePaintingIsSkippedWhileAFormIsSized)
{
    TForm* form = NewForm();
    ZM_CaptionPanel* panel = MakePanel(form);
    form->Show();
    input.Pump();
    is_window_sizing = true;
    EXPECT_TRUE(EraseLeavesPixels(panel, RECT{50, 5, 60, 15}));
    is_window_sizing = false;
    // Otherwise the erase paints the panel at once (the caption bar over the red).
    EXPECT_FALSE(EraseLeavesPixels(panel, RECT{50, 5, 60, 15}));
}

TEST_F(ZmCaptionPanel, LoadedCollapsedStartsCollapsedThroughTheTransition)
{
    TForm* form = NewForm();
    auto stream = std::make_unique<TMemoryStream>();
    {
        auto* source = make<ZM_CaptionPanel>(nullptr);
        source->SetBounds(0, 0, 200, 150);
        source->set_expanded(false);
        stream->WriteComponent(source);
        delete source;
    }
    auto* panel = make<ZM_CaptionPanel>(form);
    int collapses = 0;
    panel->OnCollapse = [&](TObject*, bool&) { ++collapses; };
    stream->SetPosition(0);
    stream->ReadComponent(panel);
    EXPECT_FALSE(panel->Expanded());
    EXPECT_EQ(collapses, 1);
    EXPECT_EQ(panel->Height(), 23);
}

} // namespace

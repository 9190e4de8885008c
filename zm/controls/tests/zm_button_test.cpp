// The gradient button: exclusive checking among siblings by real clicks, and its face by pixels
// (gradient, bevels, image by alignment, corner icon, check glyph, disabled look).

#include <memory>

#include "platform/rtl/stream.h"
#include "platform/testkit/stream_bytes.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/tests/erase_probe.h"
#include "zm/controls/zm_button.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_window_sizing.h"

namespace
{

class ZmButtonTest : public testkit::UiTest
{
protected:
    // A list of solid images, one per colour.
    static std::unique_ptr<TImageList> SolidImages(int size, std::initializer_list<TColor> colors)
    {
        // Each colour becomes one solid size × size bitmap, so a list index equals the colour's
        // position in the list given. The unique_ptr lets a test destroy a list while a button
        // still refers to it.
        auto list = std::make_unique<TImageList>(size, size);
        for (TColor c : colors)
        {
            TBitmap b;
            b.SetSize(size, size);
            b.Canvas()->Brush()->SetColor(c);
            b.Canvas()->FillRect(TRect(0, 0, size, size));
            list->Add(&b, nullptr);
        }
        return list;
    }
};

TEST_F(ZmButtonTest, PressingChecksOneButtonOfItsParentOnly)
{
    // Three buttons share one panel and one button sits on another panel; checking is exclusive
    // within each parent.
    TForm* form = NewForm(500, 200);
    auto* row = Add<ZM_Panel>(form, 0, 0, 400, 100);
    auto* other = Add<ZM_Panel>(form, 0, 100, 400, 100);
    ZM_Button* buttons[3];
    for (int i = 0; i < 3; ++i)
        buttons[i] = Add<ZM_Button>(row, 10 + i * 120, 10, 100, 80);
    auto* alone = Add<ZM_Button>(other, 10, 10, 100, 80);
    form->Show();
    input.Pump();

    // Button 0 and alone start checked, so the click on button 1 shows button 0 losing its check
    // while alone, on the other panel, keeps it.
    buttons[0]->set_checked(true);
    alone->set_checked(true);
    int entered = 0;
    int left = 0;
    // Both handlers count only events whose sender is button 1.
    buttons[1]->OnMouseEnter = [&](TObject* s) { entered += s == buttons[1]; };
    buttons[1]->OnMouseLeave = [&](TObject* s) { left += s == buttons[1]; };
    // While the mouse is held, button 1 is pressed and the mouse is inside it. After the release
    // it is no longer pressed and is the only checked button of its panel, and moving onto it
    // fired the enter handler once.
    input.Down(buttons[1]);
    EXPECT_TRUE(buttons[1]->Pressed());
    EXPECT_TRUE(buttons[1]->MouseInside());
    input.Up(buttons[1]);
    EXPECT_FALSE(buttons[1]->Pressed());
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(buttons[1]->Checked());
    EXPECT_FALSE(buttons[2]->Checked());
    EXPECT_TRUE(alone->Checked()); // another parent, another group

    // Pressing it again leaves it checked.
    input.Click(buttons[1]);
    EXPECT_TRUE(buttons[1]->Checked());
    // Moving to button 2 fires button 1's leave handler once and clears its MouseInside.
    input.MoveTo(buttons[2]);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(buttons[1]->MouseInside());
}

// Freeing a list the button shows clears it there: the next paint draws no image and no icon.
TEST_F(ZmButtonTest, FreeingItsListsClearsThem)
{
    TForm* form = NewForm(200, 150);
    auto* button = Add<ZM_Button>(form, 10, 10, 120, 100);
    auto images = SolidImages(32, {clLime});
    auto icons = SolidImages(8, {clBlue});
    button->set_img_list(images.get());
    button->set_icon_list(icons.get());
    button->set_img_i(0);
    button->set_icon_i(0);
    form->Show();
    input.Pump();
    ASSERT_EQ(testkit::PixelAt(button, 60, 50), clLime);
    // Destroying both lists makes the button's getters return nullptr, so the repaint that follows
    // draws from neither list.
    images.reset();
    icons.reset();
    EXPECT_EQ(button->ImageList(), nullptr);
    EXPECT_EQ(button->IconList(), nullptr);
    button->Invalidate();
    input.Pump();
    EXPECT_NE(testkit::PixelAt(button, 60, 50), clLime);
    EXPECT_NE(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
}

TEST_F(ZmButtonTest, FaceImageIconAndCheckGlyph)
{
    TForm* form = NewForm(300, 200);
    auto* button = Add<ZM_Button>(form, 10, 10, 120, 100);
    button->SetCaption(u"Widok");
    // Image 1 is lime and icon 0 is blue. Check index 1 selects the yellow bitmap, which exists
    // only in the icon list, so the glyph is taken from there.
    button->Colors()->set_colors(ZM_Colors::GradientHi, clWhite);
    button->Colors()->set_colors(ZM_Colors::GradientLo, static_cast<TColor>(0x00804000));
    auto images = SolidImages(32, {clRed, clLime});
    auto icons = SolidImages(8, {clBlue, clYellow});
    button->set_img_list(images.get());
    button->set_icon_list(icons.get());
    button->set_img_i(1);
    button->set_icon_i(0);
    button->set_check_i(1);
    form->Show();
    input.Pump();
    Snapshot(form, u"zm_button");

    // Lighter at the top of the face than at the bottom.
    const TColor top = testkit::PixelAt(button, 110, 20);
    // With white as GradientHi, the red channel is higher near the top at y 20 than near the
    // bottom at y 95.
    const TColor bottom = testkit::PixelAt(button, 110, 95);
    EXPECT_GT(GetRValue(top), GetRValue(bottom));
    // The image centred; the icon in the lower left corner.
    EXPECT_EQ(testkit::PixelAt(button, 60, 50), clLime);
    // A 32 px image centred in 120 × 100 starts at ((120 − 32) / 2, (100 − 32) / 2) = (44, 34), so
    // both the centre (60, 50) and that corner are lime.
    EXPECT_EQ(testkit::PixelAt(button, 44, 34), clLime);
    EXPECT_EQ(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
    // A plain button never shows the check glyph, even checked.
    button->set_checked(true);
    // A checked plain button still shows no glyph at (12, 12); the yellow glyph appears there only
    // after SetType makes it a radio button.
    input.Pump();
    EXPECT_NE(testkit::PixelAt(button, 12, 12), clYellow);
    button->SetType(bt_RADIO_BUTTON);
    button->Invalidate();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(button, 12, 12), clYellow);

    // Image at the top and at the bottom.
    button->SetImageAlign(at_TOP);
    // At the top, the image reaches y 2. At the bottom it ends above y 95, so it spans y 63 to 94:
    // row 94 is lime and row 62, just above it, is not.
    button->Invalidate();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(button, 60, 2), clLime);
    button->SetImageAlign(at_BOTTOM);
    button->Invalidate();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(button, 60, 100 - 5 - 1), clLime);
    EXPECT_NE(testkit::PixelAt(button, 60, 100 - 5 - 33), clLime);

    // Disabled: no image, but the icon and the check glyph.
    button->set_enabled(false);
    // The image is still aligned at the bottom, so (60, 80) lies where it would be. While
    // disabled, the image is not drawn, but the icon and the glyph stay.
    input.Pump();
    Snapshot(form, u"zm_button_disabled");
    EXPECT_NE(testkit::PixelAt(button, 60, 80), clLime);
    EXPECT_EQ(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
    EXPECT_EQ(testkit::PixelAt(button, 12, 12), clYellow);

    // Without the lists nothing but the face.
    button->set_img_list(nullptr);
    // With both lists cleared and the button enabled again, neither the icon nor the image is
    // drawn.
    button->set_icon_list(nullptr);
    button->set_enabled(true);
    input.Pump();
    EXPECT_NE(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
    EXPECT_NE(testkit::PixelAt(button, 60, 80), clLime);
}

// FlatButton uses kLo and kHi as the bevel shadow and highlight colours, and kGrad for both
// gradient ends.
constexpr TColor kLo = static_cast<TColor>(0x00800000);
constexpr TColor kHi = static_cast<TColor>(0x0000C000);
constexpr TColor kGrad = static_cast<TColor>(0x00E0F0FF);

// A button whose face is one colour, with bevel colours of its own.
ZM_Button* FlatButton(TWinControl* parent)
{
    auto* button = testkit::AddControl<ZM_Button>(parent, 10, 10, 120, 100);
    ZM_Colors* colors = button->Colors();
    colors->set_colors(ZM_Colors::BorderLo, kLo);
    colors->set_colors(ZM_Colors::BorderHi, kHi);
    colors->set_colors(ZM_Colors::GradientHi, kGrad);
    colors->set_colors(ZM_Colors::GradientLo, kGrad);
    return button;
}

TEST_F(ZmButtonTest, BevelsInTheColoursOfItsSet)
{
    const struct
    {
        TBevelCut outer;
        TBevelCut inner;
        int width;
        // x 0, 1, 2 and 119, 118 on the middle row; clNone: left to what was there (the face
        // fills the client rectangle shrunk by 2)
        TColor left[3];
        TColor right[2];
    } cases[] = {
        {bvRaised, bvNone, 1, {kHi, clNone, kGrad}, {kLo, clNone}},
        {bvLowered, bvNone, 1, {kLo, clNone, kGrad}, {kHi, clNone}},
        {bvNone, bvRaised, 1, {kHi, clNone, kGrad}, {kLo, clNone}},
        {bvLowered, bvNone, 2, {kLo, kLo, kGrad}, {kHi, kHi}},
        {bvRaised, bvLowered, 1, {kHi, kLo, kGrad}, {kLo, kHi}},
    };
    // Raised puts kHi on the left and kLo on the right, and lowered does the reverse. A width of 2
    // doubles the ring. Raised outside lowered gives hi then lo on the left, and lo then hi on the
    // right.
    TForm* form = NewForm(300, 200);
    ZM_Button* button = FlatButton(form);
    form->Show();
    // All cases reuse one button and are pumped once each. x 0 and x 119 read the outermost ring,
    // x 1 and x 118 the next ring, and x 2 the face.
    for (const auto& c : cases)
    {
        button->SetBevelOuter(c.outer);
        button->SetBevelInner(c.inner);
        button->SetBevelWidth(c.width);
        input.Pump();
        SCOPED_TRACE(testing::Message() << c.outer << "/" << c.inner << " width " << c.width);
        for (int x = 0; x < 3; ++x)
            if (c.left[x] != clNone)
            {
                EXPECT_EQ(testkit::PixelAt(button, x, 50), c.left[x]) << x;
            }
        EXPECT_EQ(testkit::PixelAt(button, 119, 50), c.right[0]);
        if (c.right[1] != clNone)
        {
            EXPECT_EQ(testkit::PixelAt(button, 118, 50), c.right[1]);
        }
        // The top row y 0 must match the left edge and the bottom row y 99 the right edge, so
        // highlight and shadow go to the top-left and bottom-right alike.
        EXPECT_EQ(testkit::PixelAt(button, 50, 0), c.left[0]);
        EXPECT_EQ(testkit::PixelAt(button, 50, 99), c.right[0]);
    }
    // The set's change notification repaints.
    button->Colors()->set_colors(ZM_Colors::BorderHi, clRed);
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(button, 0, 50), clRed);
}

TEST_F(ZmButtonTest, CaptionCentredAtTheTopInTheFontColour)
{
    TForm* form = NewForm(300, 200);
    ZM_Button* button = FlatButton(form);
    button->Font()->SetColor(clMaroon);
    button->SetCaption(u"Ab");
    form->Show();
    input.Pump();
    // T is (2, 2, 118, 98); two 7 px glyphs centred: from x 2 + (116 - 14) / 2 = 53.
    EXPECT_EQ(testkit::PixelAt(button, 54, 2 + 6), clMaroon);
    EXPECT_EQ(testkit::PixelAt(button, 61, 2 + 6), clMaroon);
    EXPECT_EQ(testkit::PixelAt(button, 52, 2 + 6), kGrad);
    EXPECT_EQ(testkit::PixelAt(button, 59, 2 + 6), kGrad);
    EXPECT_EQ(testkit::PixelAt(button, 54, 50), kGrad);
    // The Type only shows in the check glyph; a disabled caption keeps its colour.
    button->set_enabled(false);
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(button, 54, 2 + 6), clMaroon);
}

TEST_F(ZmButtonTest, CheckingPaintsAtOnce)
{
    TForm* form = NewForm(300, 200);
    ZM_Button* buttons[2];
    auto icons = SolidImages(8, {clBlue, clYellow});
    for (int i = 0; i < 2; ++i)
    {
        // Both buttons are radio buttons on the form with the same icon list, and check index 1 is
        // the yellow bitmap.
        buttons[i] = Add<ZM_Button>(form, 10 + i * 130, 10, 120, 100);
        buttons[i]->SetType(bt_RADIO_BUTTON);
        buttons[i]->set_icon_list(icons.get());
        buttons[i]->set_check_i(1);
    }
    form->Show();
    input.Pump();
    // No message pumping in between: the glyph shows and goes at once.
    buttons[0]->set_checked(true);
    EXPECT_EQ(testkit::PixelAt(buttons[0], 12, 12), clYellow);
    // Checking button 1 takes the check from button 0, and both faces are repainted before the
    // next line without any pump.
    buttons[1]->set_checked(true);
    EXPECT_EQ(testkit::PixelAt(buttons[1], 12, 12), clYellow);
    EXPECT_NE(testkit::PixelAt(buttons[0], 12, 12), clYellow);
}

class DesignedButton : public ZM_Button
{
public:
    using ZM_Button::ZM_Button;
    // Puts the button into design state through the protected SetDesigning.
    void Design() { SetDesigning(true); }
};

TEST_F(ZmButtonTest, MouseEnterAndLeaveAreIgnoredInTheDesigner)
{
    TForm* form = NewForm(300, 200);
    auto* button = Add<DesignedButton>(form, 10, 10, 120, 100);
    int calls = 0;
    button->OnMouseEnter = [&](TObject*) { ++calls; };
    button->OnMouseLeave = [&](TObject*) { ++calls; };
    button->Design();
    // Perform delivers the messages directly. In design state MouseInside stays false and neither
    // handler runs.
    button->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_FALSE(button->MouseInside());
    button->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(ZmButtonTest, PublishedPropertiesSurviveAStream)
{
    auto stream = std::make_unique<TMemoryStream>();
    {
        // Made with no owner, so the test deletes each button itself.
        auto* plain = make<ZM_Button>(nullptr);
        stream->WriteComponent(plain);
        delete plain;
    }
    // names searches the raw stream bytes, so it tells only whether a property name was written at
    // all.
    const auto names = [&](const char* name)
    { return testkit::StreamBytes(*stream).find(name) != std::string::npos; };
    // A new button writes none of its own properties but Colors.
    for (const char* name : {"ImageIndex", "ImageCheckIndex", "IconIndex", "Checked", "Type", "ImageAlign"})
        EXPECT_FALSE(names(name)) << name;

    stream = std::make_unique<TMemoryStream>();
    {
        auto* source = make<ZM_Button>(nullptr);
        source->set_img_i(2);
        source->set_check_i(3);
        source->set_icon_i(4);
        source->set_checked(true);
        source->SetType(bt_RADIO_BUTTON);
        source->SetImageAlign(at_TOP); // was left unwritten and came back centred
        source->Colors()->set_colors(ZM_Colors::GradientLo, clTeal);
        stream->WriteComponent(source);
        delete source;
    }
    EXPECT_TRUE(names("ImageAlign"));
    auto* button = make<ZM_Button>(nullptr);
    // Rewound so ReadComponent starts at the beginning. Every value written, including the
    // colour-set entry, must come back on a fresh button.
    stream->SetPosition(0);
    stream->ReadComponent(button);
    EXPECT_EQ(button->ImageIndex(), 2);
    EXPECT_EQ(button->ImageCheckIndex(), 3);
    EXPECT_EQ(button->IconIndex(), 4);
    EXPECT_TRUE(button->Checked());
    EXPECT_EQ(button->Type(), bt_RADIO_BUTTON);
    EXPECT_EQ(button->ImageAlign(), at_TOP);
    EXPECT_EQ(button->Colors()->get_colors(ZM_Colors::GradientLo), clTeal);
    delete button;
}

TEST_F(ZmButtonTest, EraseTimePaintingIsSkippedWhileAFormIsSized)
{
    TForm* form = NewForm(300, 200);
    ZM_Button* button = FlatButton(form);
    form->Show();
    input.Pump();
    // is_window_sizing is shared state. It is cleared right after the check, and because EXPECT
    // does not return on failure, the reset always runs.
    is_window_sizing = true;
    EXPECT_TRUE(EraseLeavesPixels(button, RECT{50, 40, 60, 50}));
    is_window_sizing = false;
    // Otherwise the erase paints the face at once.
    EXPECT_FALSE(EraseLeavesPixels(button, RECT{50, 40, 60, 50}));
    // Without the flag, the erase paints the face, so the middle of the erased rectangle already
    // has the face colour.
    EXPECT_EQ(testkit::PixelAt(button, 55, 45), kGrad);
}

TEST_F(ZmButtonTest, IndexesOutsideTheListsDrawNothing)
{
    TForm* form = NewForm(300, 200);
    ZM_Button* button = FlatButton(form);
    auto images = SolidImages(32, {clRed});
    auto icons = SolidImages(8, {clBlue});
    button->set_img_list(images.get());
    button->set_icon_list(icons.get());
    button->SetType(bt_RADIO_BUTTON);
    // A checked radio button would show the check glyph, so this setup exercises image, icon and
    // glyph together.
    button->set_checked(true);
    const struct
    {
        int image, icon, check;
    } cases[] = {{1, 1, 1}, {99, -2, 99}, {-5, INT32_MIN, -1}};
    form->Show();
    // Each case gives indexes outside the one-entry lists: just past the end, far past the end or
    // negative, and INT32_MIN. The image, icon and glyph points must all keep the face colour.
    for (const auto& c : cases)
    {
        button->set_img_i(c.image);
        button->set_icon_i(c.icon);
        button->set_check_i(c.check);
        input.Pump();
        SCOPED_TRACE(testing::Message() << c.image << " " << c.icon << " " << c.check);
        for (TPoint p : {TPoint(60, 50), TPoint(16, 100 - 15 - 4), TPoint(12, 12)})
            EXPECT_EQ(testkit::PixelAt(button, p.x, p.y), kGrad) << p.x << "," << p.y;
    }
}

} // namespace

// The gradient button: exclusive checking among siblings by real clicks, and its face by pixels
// (gradient, bevels, image by alignment, corner icon, check glyph, disabled look).

#include <memory>

#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_button.h"
#include "zm/controls/zm_panel.h"

namespace
{

class ZmButtonTest : public testkit::UiTest
{
protected:
    // A list of solid images, one per colour.
    static std::unique_ptr<TImageList> SolidImages(int size, std::initializer_list<TColor> colors)
    {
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
    TForm* form = NewForm(500, 200);
    auto* row = Add<ZM_Panel>(form, 0, 0, 400, 100);
    auto* other = Add<ZM_Panel>(form, 0, 100, 400, 100);
    ZM_Button* buttons[3];
    for (int i = 0; i < 3; ++i)
        buttons[i] = Add<ZM_Button>(row, 10 + i * 120, 10, 100, 80);
    auto* alone = Add<ZM_Button>(other, 10, 10, 100, 80);
    form->Show();
    input.Pump();

    buttons[0]->set_checked(true);
    alone->set_checked(true);
    int entered = 0;
    int left = 0;
    buttons[1]->OnMouseEnter = [&](TObject* s) { entered += s == buttons[1]; };
    buttons[1]->OnMouseLeave = [&](TObject* s) { left += s == buttons[1]; };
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
    input.MoveTo(buttons[2]);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(buttons[1]->MouseInside());
}

TEST_F(ZmButtonTest, FaceImageIconAndCheckGlyph)
{
    TForm* form = NewForm(300, 200);
    auto* button = Add<ZM_Button>(form, 10, 10, 120, 100);
    button->SetCaption(u"Widok");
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
    const TColor bottom = testkit::PixelAt(button, 110, 95);
    EXPECT_GT(GetRValue(top), GetRValue(bottom));
    // The image centred; the icon in the lower left corner.
    EXPECT_EQ(testkit::PixelAt(button, 60, 50), clLime);
    EXPECT_EQ(testkit::PixelAt(button, 44, 34), clLime);
    EXPECT_EQ(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
    // A plain button never shows the check glyph, even checked.
    button->set_checked(true);
    input.Pump();
    EXPECT_NE(testkit::PixelAt(button, 12, 12), clYellow);
    button->SetType(bt_RADIO_BUTTON);
    button->Invalidate();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(button, 12, 12), clYellow);

    // Image at the top and at the bottom.
    button->SetImageAlign(at_TOP);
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
    input.Pump();
    Snapshot(form, u"zm_button_disabled");
    EXPECT_NE(testkit::PixelAt(button, 60, 80), clLime);
    EXPECT_EQ(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
    EXPECT_EQ(testkit::PixelAt(button, 12, 12), clYellow);

    // Without the lists nothing but the face.
    button->set_img_list(nullptr);
    button->set_icon_list(nullptr);
    button->set_enabled(true);
    input.Pump();
    EXPECT_NE(testkit::PixelAt(button, 16, 100 - 15 - 4), clBlue);
    EXPECT_NE(testkit::PixelAt(button, 60, 80), clLime);
}

} // namespace

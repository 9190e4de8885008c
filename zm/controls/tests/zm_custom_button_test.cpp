// The toolbar button: painting through the installed theme's routines, the drop-down part with its menu
// (rebuilt from a menu item), automatic sizing and the property setters.

#include <memory>
#include <string>
#include <vector>

#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_button_theme_scope.h"
#include "zm/controls/zm_custom_button.h"

namespace
{

class ZmCustomButton : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Five solid 16x16 images in the order red, green, blue, maroon, navy, so index 0 is red
        // and index 3 is maroon; a pixel of one of these colours shows which image was drawn.
        images = std::make_unique<TImageList>(16, 16);
        for (TColor c : {clRed, clGreen, clBlue, clMaroon, clNavy})
        {
            TBitmap b;
            b.SetSize(16, 16);
            b.Canvas()->Brush()->SetColor(c);
            b.Canvas()->FillRect(TRect(0, 0, 16, 16));
            images->Add(&b, nullptr);
        }
        form = NewForm(300, 100);
        // Lime differs from every image colour and every routine colour, so a lime pixel means
        // nothing was painted at that spot.
        form->SetColor(clLime);
    }
    void TearDown() override
    {
        // Releases the scope that InstallRoutines built from m_theme before the base teardown;
        // reset on an empty unique_ptr does nothing, so tests that never install routines pass
        // through unchanged.
        m_themeScope.reset();
        UiTest::TearDown();
    }
    // The default 40x26 size is what the menu tests' offsets assume: x 35 lies 5 pixels inside the
    // right edge and y 13 is the vertical middle.
    ZM_custom_button* Button(int width = 40, int height = 26)
    {
        auto* b = Add<ZM_custom_button>(form, 10, 10, width, height);
        b->setImageList(images.get());
        b->setImageIndex(0);
        return b;
    }
    // Each routine records its name and fills the button in its own colour.
    void InstallRoutines()
    {
        // The outer lambda captures this so that every routine it makes can append to the
        // fixture's calls; name and color are captured by value for each routine.
        auto routine = [this](const char* name, TColor color)
        {
            return [this, name, color](ZM_custom_button* b, TCanvas* canvas)
            {
                calls.push_back(name);
                canvas->Brush()->SetColor(color);
                canvas->FillRect(b->ClientRect());
            };
        };
        // The three routines, in the order normal, hover, down, paint silver, yellow and aqua, so
        // both the log and the pixels show which one ran.
        m_theme = {routine("normal", clSilver), routine("hover", clYellow), routine("down", clAqua)};
        m_themeScope = std::make_unique<ZM_ButtonThemeScope>(m_theme);
    }
    void Repaint(TControl* c)
    {
        // The log is cleared first so it holds only the routines of this one repaint; Pump then
        // processes the invalidation, which paints before the test checks.
        calls.clear();
        c->Invalidate();
        input.Pump();
    }

    std::unique_ptr<TImageList> images;
    TForm* form = nullptr;
    std::vector<std::string> calls;
    ZM_ButtonTheme m_theme;
    std::unique_ptr<ZM_ButtonThemeScope> m_themeScope;
};

TEST_F(ZmCustomButton, WithoutRoutinesOnlyImageAndCaptionAreDrawn)
{
    ZM_custom_button* b = Button(80, 26);
    b->SetCaption(u"Ab");
    form->Show();
    input.Pump();
    // The image square is the button's height; the 16-pixel image sits in its middle.
    EXPECT_EQ(testkit::PixelAt(b, 13, 13), clRed);
    // The 16-pixel image spans x and y 5..20 inside the 26-pixel square, so (2,2) is margin; lime
    // there and at (78,2) shows no face or background was painted without routines.
    EXPECT_EQ(testkit::PixelAt(b, 2, 2), clLime);
    EXPECT_EQ(testkit::PixelAt(b, 78, 2), clLime);
    // x 28 is just right of the 26-pixel image square, where the caption starts.
    EXPECT_NE(testkit::PixelAt(b, 28, 13), clLime); // the caption's first glyph
    Snapshot(form, u"button_no_face");
}

TEST_F(ZmCustomButton, StatesPickTheirRoutine)
{
    InstallRoutines();
    ZM_custom_button* b = Button();
    form->Show();
    input.Pump();
    Repaint(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"normal"}));
    // Entering and leaving repaint by themselves.
    calls.clear();
    // Entering the button paints it with no Repaint call, which is why the log was cleared by hand
    // just before.
    input.MoveTo(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"hover"}));
    input.Down(b);
    EXPECT_EQ(calls.back(), "down");
    input.Up(b);
    calls.clear();
    // (200,80) on the form is outside the button, which covers x 10..49 and y 10..35, so the mouse
    // leaves and the button repaints once with the normal routine.
    input.MoveTo(form, 200, 80);
    EXPECT_EQ(calls, (std::vector<std::string>{"normal"}));
    // A selected button is painted with the hover routine even though the mouse is no longer over
    // it.
    b->set_selected(true);
    Repaint(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"hover"}));
}

TEST_F(ZmCustomButton, DisabledButtonsGetTheNormalFaceOverOrUnderTheirContent)
{
    InstallRoutines();
    ZM_custom_button* b = Button();
    b->SetEnabled(false);
    form->Show();
    input.Pump();
    Repaint(b);
    // No background; the normal face goes over the image and caption.
    EXPECT_EQ(calls, (std::vector<std::string>{"normal"}));
    // (20,13) is the last column of the image, so silver there shows the normal face was painted
    // on top of the image.
    EXPECT_EQ(testkit::PixelAt(b, 20, 13), clSilver);

    // A group index together with AllowAllUp lets a single button stay down; down and disabled, it
    // gets the normal face under its content, so the image shows at (20,13).
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    b->SetDown(true);
    Repaint(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"normal"}));
    EXPECT_NE(testkit::PixelAt(b, 20, 13), clSilver); // the (grey) image shows

    // With DownWhenDisabled off, the down state is ignored while disabled and the face covers the
    // image again.
    b->SetDownWhenDisabled(false);
    Repaint(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"normal"}));
    EXPECT_EQ(testkit::PixelAt(b, 20, 13), clSilver);
}

// Both the menu item and the button's own OnClick append to chosen, so its contents show which of
// the two fired and in what order.
class ZmCustomButtonMenu : public ZmCustomButton
{
protected:
    ZM_custom_button* MenuButton()
    {
        ZM_custom_button* b = Button();
        menu = make<TPopupMenu>(form);
        auto* one = make<TMenuItem>(menu);
        one->SetCaption(u"One");
        one->OnClick = [this](TObject*) { chosen.push_back("One"); };
        menu->Items()->Add(one);
        b->SetPopupMenu(menu);
        b->OnClick = [this](TObject*) { chosen.push_back("click"); };
        // Hints are switched on so the test can check that the button still has them after the
        // menu closes.
        b->SetShowHint(true);
        form->Show();
        input.Pump();
        return b;
    }
    TPopupMenu* menu = nullptr;
    std::vector<std::string> chosen;
};

TEST_F(ZmCustomButtonMenu, TheDropDownPartOpensTheMenuWithoutAClick)
{
    ZM_custom_button* b = MenuButton();
    script.ChooseMenu(u"One");
    input.Click(b, 35, 13); // 5 pixels from the right edge, DropDownWidth 10
    EXPECT_EQ(chosen, (std::vector<std::string>{"One"}));
    EXPECT_EQ(script.Asked().size(), 1u);
    // The menu opens at the button's bottom-left corner: the client point (0,26) of a
    // 26-pixel-high button, converted to screen coordinates.
    EXPECT_EQ(menu->PopupPoint(), b->ClientToScreen(TPoint(0, 26)));
    EXPECT_EQ(b->State(), bsUp);
    EXPECT_TRUE(b->ShowHint());
    EXPECT_EQ(GetCapture(), nullptr);

    chosen.clear();
    // x 20 lies outside the right 10-pixel drop-down part (x 30..39): a plain click, and Asked
    // stays at 1, so no menu was shown.
    input.Click(b, 20, 13);
    EXPECT_EQ(chosen, (std::vector<std::string>{"click"}));
    EXPECT_EQ(script.Asked().size(), 1u);

    // A dismissed menu gives no click either; the whole button can be the drop-down.
    chosen.clear();
    b->SetWholeBtnDropDown(true);
    script.ChooseMenu(u"");
    // x 5 is far from the right edge, yet with WholeBtnDropDown the menu opens (Asked reaches 2),
    // and closing it with nothing chosen records no click.
    input.Click(b, 5, 13);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(script.Asked().size(), 2u);
}

TEST_F(ZmCustomButtonMenu, VerticalDropDownAndHoverTracking)
{
    ZM_custom_button* b = MenuButton();
    // (35,5) lies in the right 10-pixel strip, (10,5) does not; overDropDown follows mouse
    // movement alone, with no click needed.
    input.MoveTo(b, 35, 5);
    EXPECT_TRUE(b->overDropDown);
    input.MoveTo(b, 10, 5);
    EXPECT_FALSE(b->overDropDown);

    b->SetVertical(true);
    input.MoveTo(b, 10, 20); // 6 from the bottom of 26
    EXPECT_TRUE(b->overDropDown);
    script.ChooseMenu(u"One");
    // When vertical, the drop-down part is the bottom strip, so (35,5) near the top is a plain
    // click while (10,20) opens the menu and chooses One.
    input.Click(b, 35, 5);
    EXPECT_EQ(chosen, (std::vector<std::string>{"click"}));
    input.Click(b, 10, 20);
    EXPECT_EQ(chosen, (std::vector<std::string>{"click", "One"}));
}

TEST_F(ZmCustomButtonMenu, TheMenuIsRebuiltFromTheMenuItemEachTime)
{
    ZM_custom_button* b = MenuButton();
    auto* source = make<TMenuItem>(form);
    auto* a = make<TMenuItem>(source);
    a->SetCaption(u"Alpha");
    a->SetChecked(true);
    a->SetTag(7);
    a->SetImageIndex(3);
    a->OnClick = [this](TObject*) { chosen.push_back("Alpha"); };
    source->Add(a);
    auto* sub = make<TMenuItem>(source);
    sub->SetCaption(u"Sub");
    sub->SetEnabled(false);
    auto* grandchild = make<TMenuItem>(sub);
    grandchild->SetCaption(u"Deep");
    sub->Add(grandchild);
    source->Add(sub);
    // The button takes its menu from source's children, copying them into its popup each time it
    // opens.
    b->setMenuItem(source);

    std::vector<UnicodeString> seen;
    // The handler runs while the popup is open and checks the copied items: caption, check mark,
    // tag, image index and enabled state carry over, the items are new objects rather than a, and
    // Sub's child is left out.
    script.OnMenu(
        [&](HWND window, TMenuItem* root)
        {
            for (int i = 0; i < root->Count(); ++i)
                seen.push_back(root->Items(i)->Caption());
            EXPECT_TRUE(root->Items(0)->Checked());
            EXPECT_EQ(root->Items(0)->Tag(), 7);
            EXPECT_EQ(root->Items(0)->ImageIndex(), 3);
            EXPECT_FALSE(root->Items(1)->Enabled());
            EXPECT_EQ(root->Items(1)->Count(), 0); // grandchildren are not copied
            EXPECT_NE(root->Items(0), a);
            pal::ChoosePopupMenuItem(window, nullptr);
        });
    input.Click(b, 35, 13);
    EXPECT_EQ(seen, (std::vector<UnicodeString>{u"Alpha", u"Sub"}));

    // Changes show at the next opening; the copied handler runs.
    a->SetCaption(u"Beta");
    script.ChooseMenu(u"Beta");
    input.Click(b, 35, 13);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Alpha"}));
    // Still two items after the second opening: the earlier copies were replaced, not appended to.
    EXPECT_EQ(menu->Items()->Count(), 2);

    // A freed menu item clears the reference.
    delete source;
    EXPECT_EQ(b->MenuItem(), nullptr);
}

TEST_F(ZmCustomButton, AutoSizeFollowsImageCaptionAndMenu)
{
    ZM_custom_button* b = Button(40, 26);
    b->SetAutoSize(true);
    EXPECT_EQ(b->Width(), 31); // 16 + (26 - 16) * 3 / 2
    auto* menu = make<TPopupMenu>(form);
    b->SetPopupMenu(menu);
    b->setShowCaption(false);
    b->setShowCaption(true);
    // With the popup menu attached, the width grows from 31 to 43, 12 pixels for the menu part.
    EXPECT_EQ(b->Width(), 43);
    b->SetCaption(u"abc"); // 3 glyphs of 7 pixels
    // Three 7-pixel glyphs add 21: 43 + 21 = 64.
    EXPECT_EQ(b->Width(), 64);
    b->setShowCaption(false);
    EXPECT_EQ(b->Width(), 43);
    b->setShowCaption(true);
    // Removing the menu and the caption returns the button to the image-only layout of the first
    // check.
    b->SetPopupMenu(nullptr);
    b->SetCaption(u"");

    // From -1 the size follows; between images only a repaint.
    b->setImageIndex(-1);
    EXPECT_EQ(b->Width(), 39); // the empty glyph: 0 + 26 * 3 / 2
    b->setImageIndex(3);
    // Going from -1 back to an image gives 16 + (26 - 16) * 3 / 2 = 31 again.
    EXPECT_EQ(b->Width(), 31);
    b->SetWidth(100);
    // Changing from one image to another does not resize, so the manual width of 100 survives.
    b->setImageIndex(4);
    EXPECT_EQ(b->Width(), 100);

    b->setSeparator(true);
    // A separator has a fixed width of 8; leaving separator mode recomputes the image-only width
    // of 31.
    EXPECT_EQ(b->Width(), 8);
    b->setSeparator(false);
    EXPECT_EQ(b->Width(), 31);

    // Without AutoSize nothing moves.
    b->SetAutoSize(false);
    b->SetWidth(70);
    b->SetCaption(u"abcdef");
    EXPECT_EQ(b->Width(), 70);
}

class ZmCustomButtonFonts : public ZmCustomButton
{
protected:
    // This fixture sets RealFonts to true; the test below relies on the caption width growing with
    // the font size.
    bool RealFonts() const override { return true; }
};

TEST_F(ZmCustomButtonFonts, AFontChangeResizes)
{
    ZM_custom_button* b = Button(40, 26);
    b->SetCaption(u"Settings");
    b->SetAutoSize(true);
    const int before = b->Width();
    b->Font()->SetSize(b->Font()->Size() * 2);
    // Doubling the font size must widen "Settings" by more than 20 pixels, so AutoSize reacts to a
    // font change and not only to caption changes.
    EXPECT_GT(b->Width(), before + 20);
}

TEST_F(ZmCustomButton, SeparatorsAndGlyphs)
{
    ZM_custom_button* sep = Button(30, 26);
    sep->setSeparator(true);
    // The separator gets a caption so the check below can show it is not drawn: (4,13) in the
    // middle of the 8-pixel separator stays lime.
    sep->SetCaption(u"x");
    auto* glyphed = Add<ZM_custom_button>(form, 60, 10, 40, 26);
    TBitmap glyph;
    glyph.SetSize(10, 10);
    glyph.Canvas()->Brush()->SetColor(clPurple);
    glyph.Canvas()->FillRect(TRect(0, 0, 10, 10));
    // The glyphed button has no image list, only a 10x10 purple glyph.
    glyphed->SetGlyph(&glyph);
    form->Show();
    input.Pump();
    EXPECT_EQ(sep->Width(), 8);
    EXPECT_EQ(testkit::PixelAt(sep, 4, 13), clLime);
    // Without a caption the glyph is centred in the whole button.
    EXPECT_EQ(testkit::PixelAt(glyphed, 20, 13), clPurple);
    EXPECT_EQ(testkit::PixelAt(glyphed, 14, 13), clLime);
}

TEST_F(ZmCustomButton, AFreedImageListIsDropped)
{
    ZM_custom_button* b = Button();
    form->Show();
    input.Pump();
    // Destroying the list clears the button's reference, and the repaint after it runs with no
    // image list.
    images.reset();
    EXPECT_EQ(b->ImageList(), nullptr);
    b->Invalidate();
    input.Pump();
}

} // namespace

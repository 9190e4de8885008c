/*
 * Checks a tab control, a page control and a colour combo box end to end. Each test builds a form
 * through the UiTest fixture, drives it with scripted clicks and keys through input, pumps
 * messages, and then checks indices, visibility, item lists and drawn pixels. Two of the tests
 * also store a snapshot of the finished form.
 */
#include <gtest/gtest.h>

#include "platform/dx/cxcolorcombobox.h"
#include "platform/dx/cxpc.h"
#include "platform/testkit/ui_test.h"

namespace
{

class DxTabControlTest : public testkit::UiTest
{
};

TEST_F(DxTabControlTest, ATabControlChangesTabByMouseAndKeys)
{
    TForm* form = NewForm(400, 200);
    auto* tabs = Add<TcxTabControl>(form, 10, 10, 380, 180);
    tabs->LookAndFeel()->SetSkinName(u"Office2007Blue");
    tabs->Tabs()->Add(u"Topics");
    // The empty title is kept on purpose: the width check further down needs a tab with no text.
    tabs->Tabs()->Add(u"");
    tabs->Tabs()->Add(u"Comments");
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    // Pumping lets the form show and lay out its tabs before TabRect is read.
    input.Pump();
    EXPECT_EQ(tabs->TabIndex(), 0);
    const TRect third = tabs->TabRect(2);
    // Clicking the centre of the third tab's rectangle selects it, and this is the first of the
    // three changes counted below.
    input.Click(tabs, third.CenterPoint().x, third.CenterPoint().y);
    EXPECT_EQ(tabs->TabIndex(), 2);
    // The test expects Right on the last tab to go to the first, and Left on the first to go to
    // the last. The three changes are therefore the click and the two key presses.
    input.Press(VK_RIGHT);
    EXPECT_EQ(tabs->TabIndex(), 0) << "wraps";
    input.Press(VK_LEFT);
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(changes, 3);
    EXPECT_GE(tabs->TabRect(1).Width(), 30) << "an empty title still has a tab";
    // The active tab is drawn in the page colour of the skin.
    const TRect active = tabs->TabRect(2);
    // One pixel inside the tab's left edge, on its bottom row, is compared with the skin's form
    // background colour.
    EXPECT_EQ(testkit::PixelAt(tabs, active.left + 3, active.bottom - 1),
              ColorToRGB(tabs->LookAndFeel()->Skin()->Colors().formBack));
    Snapshot(form, u"tab_control");
}

TEST_F(DxTabControlTest, APageControlShowsItsActivePageOnly)
{
    TForm* form = NewForm(400, 200);
    auto* pages = Add<TcxPageControl>(form, 0, 0, 400, 200);
    pages->LookAndFeel()->SetSkinName(u"Office2010Black");
    auto* a = make<TcxTabSheet>(form);
    a->SetCaption(u"General");
    a->SetPageControl(pages);
    auto* b = make<TcxTabSheet>(form);
    b->SetCaption(u"Advanced");
    b->SetPageControl(pages);
    form->Show();
    input.Pump();
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), a);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(b->Visible());
    const TRect tab = pages->TabRect(1);
    input.Click(pages, tab.CenterPoint().x, tab.CenterPoint().y);
    EXPECT_EQ(pages->ActivePage(), b);
    EXPECT_FALSE(a->Visible());
    EXPECT_TRUE(b->Visible());
    EXPECT_GT(b->Top(), 0) << "pages sit below the tabs";
    // Deleting the active page must leave one page and make the remaining one active and visible.
    delete b;
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->ActivePage(), a);
    EXPECT_TRUE(a->Visible());
    Snapshot(form, u"page_control");
}

TEST_F(DxTabControlTest, AColourComboKeepsColoursAndAddsUnknownOnes)
{
    TForm* form = NewForm(300, 200);
    auto* combo = Add<TcxColorComboBox>(form, 10, 10, 180, 24);
    combo->SetHint(u"hint.colour");
    combo->SetColorValue(clRed);
    EXPECT_EQ(combo->Items()->Strings(combo->ItemIndex()), u"Red");
    const int before = combo->Items()->Count();
    // A value that is not in the list appends one item, named by its hex digits after a fixed
    // prefix, and selects it.
    combo->SetColorValue(static_cast<TColor>(0x123456));
    EXPECT_EQ(combo->Items()->Count(), before + 1);
    EXPECT_EQ(combo->ColorValue(), static_cast<TColor>(0x123456));
    EXPECT_EQ(combo->Items()->Strings(combo->ItemIndex()), u"Custom... 123456");
    form->Show();
    input.Pump();
    // The swatch is drawn at the left of the box, so a point near its left edge shows the chosen
    // colour.
    EXPECT_EQ(testkit::PixelAt(combo, 10, 12), static_cast<TColor>(0x123456)) << "the swatch of the value";
}

} // namespace

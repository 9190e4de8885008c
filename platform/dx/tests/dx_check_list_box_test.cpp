/*
 * Drives a TcxCheckListBox through clicks and keys, and through its item collection. A click on an
 * item's check box or a Space on the selected item toggles it and reports the index through
 * OnClickCheck; a click on the text only selects. Disabled items ignore both. The collection's
 * add, delete, rename and held updates are mirrored in the inner list box's lines, and item
 * indexes stay in step after deletes.
 */
#include <gtest/gtest.h>

#include "platform/dx/cxchecklistbox.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Adds nothing to testkit::UiTest.
class DxCheckListBoxTest : public testkit::UiTest
{
};

TEST_F(DxCheckListBoxTest, ClicksOnTheBoxesAndSpaceToggleItems)
{
    TForm* form = NewForm(300, 200);
    auto* list = Add<TcxCheckListBox>(form, 12, 12, 276, 176);
    list->LookAndFeel()->SetSkinName(u"Office2013White");
    const char16_t* texts[] = {u"Ściana", u"ściana", u"Okno", u"Drzwi"};
    for (const char16_t* t : texts)
        list->Items()->Add()->SetText(t);
    list->Items()->Items(2)->SetChecked(true);
    // Item 2 starts checked and item 3 disabled, so the clicks and keys below have both states to
    // work on.
    list->Items()->Items(3)->SetEnabled(false);
    std::vector<int> toggled;
    list->OnClickCheck = [&](TObject*, int index, TcxCheckBoxState, TcxCheckBoxState)
    { toggled.push_back(index); };
    form->Show();
    input.Pump();
    TCustomListBox* inner = list->InnerListBox();
    const TRect box0 = list->CheckRect(0);
    // CheckRect is in the inner list box's coordinates, so the click goes to that control.
    input.Click(inner, box0.CenterPoint().x, box0.CenterPoint().y);
    EXPECT_TRUE(list->Items()->Items(0)->Checked());
    // A click on the text selects without toggling.
    input.Wait(1000);
    // The pause keeps this click from pairing with the last one; x 150 lands on the text, not on
    // the box.
    input.Click(inner, 150, inner->ItemRect(1).CenterPoint().y);
    EXPECT_FALSE(list->Items()->Items(1)->Checked());
    EXPECT_EQ(list->ItemIndex(), 1);
    input.Press(VK_SPACE);
    EXPECT_TRUE(list->Items()->Items(1)->Checked());
    // Down selects item 2, which started checked, so this Space unchecks it.
    input.Press(VK_DOWN);
    input.Press(VK_SPACE);
    EXPECT_FALSE(list->Items()->Items(2)->Checked());
    const TRect box3 = list->CheckRect(3);
    input.Click(inner, box3.CenterPoint().x, box3.CenterPoint().y);
    EXPECT_FALSE(list->Items()->Items(3)->Checked()) << "disabled items keep their state";
    // The click on disabled item 3 raised no OnClickCheck.
    EXPECT_EQ(toggled, (std::vector<int>{0, 1, 2}));
    Snapshot(form, u"check_list_box");
}

TEST_F(DxCheckListBoxTest, ItemsFollowAddDeleteAndHeldUpdates)
{
    TForm* form = NewForm(300, 200);
    auto* list = Add<TcxCheckListBox>(form, 0, 0, 300, 200);
    list->Items()->BeginUpdate();
    for (int i = 0; i < 5; ++i)
        list->Items()->Add()->SetText(u"item " + IntToStr(i));
    // While the update is held, none of the five items has reached the inner list box.
    EXPECT_EQ(list->InnerListBox()->Items()->Count(), 0);
    list->Items()->EndUpdate();
    EXPECT_EQ(list->InnerListBox()->Items()->Count(), 5);
    list->Items()->Items(1)->SetState(cbsGrayed);
    list->Toggle(1);
    EXPECT_EQ(list->Items()->Items(1)->State(), cbsChecked) << "a grayed item becomes checked";
    list->Items()->Delete(0);
    EXPECT_EQ(list->Items()->Items(0)->Text(), u"item 1");
    EXPECT_EQ(list->InnerListBox()->Items()->Strings(0), u"item 1");
    // After the delete, 4 items remain (indexes 0 to 3), so index 4 throws.
    EXPECT_THROW(list->Items()->Items(4), EListError);
    list->Items()->Clear();
    EXPECT_EQ(list->InnerListBox()->Items()->Count(), 0);
}

// Items added one by one (no held update) and deleted from the middle keep their indexes and
// their lines in the list; a click on a late item's box toggles that item.
TEST_F(DxCheckListBoxTest, ItemsAddedOneByOneKeepTheirIndexesAndLines)
{
    TForm* form = NewForm(300, 200);
    auto* list = Add<TcxCheckListBox>(form, 0, 0, 300, 200);
    for (int i = 0; i < 8; ++i)
    {
        TcxCheckListBoxItem* item = list->Items()->Add();
        EXPECT_EQ(item->Index(), i);
        item->SetText(u"item " + IntToStr(i));
        // Even items start checked and odd items unchecked.
        item->SetChecked(i % 2 == 0);
    }
    list->Items()->Delete(2);
    // The first delete shifts the items after it down by one, so index 5 is now "item 6", and that
    // is the item removed.
    list->Items()->Delete(5);
    const std::vector<UnicodeString> expected = {u"item 0", u"item 1", u"item 3",
                                                 u"item 4", u"item 5", u"item 7"};
    ASSERT_EQ(list->Items()->Count(), 6);
    ASSERT_EQ(list->InnerListBox()->Items()->Count(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(list->Items()->Items(i)->Index(), i);
        EXPECT_EQ(list->Items()->Items(i)->Text(), expected[static_cast<size_t>(i)]);
        EXPECT_EQ(list->InnerListBox()->Items()->Strings(i), expected[static_cast<size_t>(i)]);
    }
    list->Items()->Items(4)->SetText(u"renamed");
    EXPECT_EQ(list->InnerListBox()->Items()->Strings(4), u"renamed");
    std::vector<int> toggled;
    list->OnClickCheck = [&](TObject*, int index, TcxCheckBoxState, TcxCheckBoxState)
    { toggled.push_back(index); };
    form->Show();
    input.Pump();
    // Index 5 now holds "item 7", which started unchecked, so the click checks it.
    const TRect box = list->CheckRect(5);
    input.Click(list->InnerListBox(), box.CenterPoint().x, box.CenterPoint().y);
    EXPECT_EQ(toggled, std::vector<int>{5});
    EXPECT_TRUE(list->Items()->Items(5)->Checked());
}

} // namespace

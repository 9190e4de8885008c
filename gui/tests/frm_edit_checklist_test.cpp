// The check-list picker driven by real input in its modal loop: labels and related topics ticked
// with the mouse and the keyboard, the topic's lists after OK and after Cancel.

#include <gtest/gtest.h>

#include "gui/frm_edit_checklist.h"
#include "gui/tests/dialog_fixture.h"
#include "model/topic.h"
#include "zm/controls/zm_panel.h"

namespace
{

using Texts = std::vector<UnicodeString>;

// Each test gets a fresh topic from the plugin's store, and Run opens the picker on it. All the
// checks on the open form are made inside the answer, while the modal loop is still running. The
// answer has to close the form itself, with OK, Cancel, Enter or Escape, so that Execute can
// return.
class CheckListTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_topic = m_plugin->Store()->CreateTopic();
    }
    // Runs the picker on the topic's labels (or related topics) with the answer in its loop.
    bool Run(const Texts& available, bool related, const std::function<void(Tfrm_edit_checklist*)>& answer)
    {
        // The answer is registered before Execute is called, because Execute blocks in the form's
        // modal loop. The script hands the form to the lambda while it is shown.
        script.OnNextForm(u"frm_edit_checklist",
                          [&](TCustomForm* form) { answer(static_cast<Tfrm_edit_checklist*>(form)); });
        // The related flag picks which of the topic's two lists is passed and edited in place, and
        // it is also passed to Execute. The returned bool is true after OK and false after Cancel
        // or Escape.
        return Tfrm_edit_checklist::Execute(m_owner, m_plugin.get(), available,
                                            related ? m_topic->RelatedTopics : m_topic->Labels, related);
    }
    // The texts come back in display order, so a test can see the available items followed by any
    // selected entries that are not among them.
    static Texts Items(Tfrm_edit_checklist* form)
    {
        Texts texts;
        for (int i = 0; i < form->checkList->Items()->Count(); ++i)
            texts.push_back(form->checkList->Items()->Items(i)->Text());
        return texts;
    }
    // Tick states, index for index with Items, for comparing a whole row of boxes at once.
    static std::vector<bool> Ticks(Tfrm_edit_checklist* form)
    {
        std::vector<bool> ticks;
        for (int i = 0; i < form->checkList->Items()->Count(); ++i)
            ticks.push_back(form->checkList->Items()->Items(i)->Checked());
        return ticks;
    }
    // A click on the item's check box.
    void Tick(Tfrm_edit_checklist* form, int index)
    {
        // The click lands on the midpoint of the item's check box, computed from CheckRect's
        // edges. It goes to the inner list box, which is the control that takes the mouse.
        const TRect box = form->checkList->CheckRect(index);
        input.Click(form->checkList->InnerListBox(), (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    Topic* m_topic = nullptr;
};

TEST_F(CheckListTest, LabelsAreTickedAndAStaleLabelIsDropped)
{
    // Roof is among the available items, but Old is not, so the picker shows Old as an extra item
    // after Door.
    m_topic->Labels = {u"Roof", u"Old"};
    const bool ok = Run({u"Wall", u"Roof", u"Door"}, false,
                        [&](Tfrm_edit_checklist* form)
                        {
                            EXPECT_EQ(form->Caption(), u"caption.edit_labels");
                            EXPECT_EQ(form->buttonOk->Caption(), u"btn_ok");
                            EXPECT_EQ(form->buttonCancel->Caption(), u"btn_cancel");
                            // The items are the available ones in their own order (Wall, Roof,
                            // Door), then Old, which was selected but is not available. Only the
                            // topic's current labels, Roof and Old, are ticked.
                            EXPECT_EQ(Items(form), (Texts{u"Wall", u"Roof", u"Door", u"Old"}));
                            EXPECT_EQ(Ticks(form), (std::vector<bool>{false, true, false, true}));
                            // Ticking Door turns it on and ticking Old turns it off. OK then keeps
                            // the ticked items in list order, so Old is dropped from the labels.
                            Tick(form, 2);
                            Tick(form, 3);
                            EXPECT_EQ(Ticks(form), (std::vector<bool>{false, true, true, false}));
                            input.Click(form->buttonOk);
                        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_topic->Labels, (Texts{u"Roof", u"Door"}));
}

TEST_F(CheckListTest, RelatedTopicsFollowTheListOrderNotTheClickOrder)
{
    // Gamma is ticked before Alpha, yet the result lists Alpha first, because the selection is
    // read in list order.
    const Texts topics = {u"Alpha (A1)", u"Beta (B2)", u"Gamma (C3)"};
    const bool ok = Run(topics, true,
                        [&](Tfrm_edit_checklist* form)
                        {
                            EXPECT_EQ(form->Caption(), u"caption.edit_related_topic");
                            Tick(form, 2);
                            // The keyboard: the first item selected with a click on its text, ticked
                            // with Space.
                            input.Click(form->checkList->InnerListBox(), 80,
                                        form->checkList->CheckRect(0).CenterPoint().y);
                            // Space toggles the selected item, then Enter confirms as OK.
                            input.Press(VK_SPACE);
                            input.Press(VK_RETURN);
                        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_topic->RelatedTopics, (Texts{u"Alpha (A1)", u"Gamma (C3)"}));
}

TEST_F(CheckListTest, CancelLeavesTheSelectionAsItWas)
{
    // Z is not in the available list, so the items are A, B and Z, with ticks false, true, true.
    m_topic->Labels = {u"B", u"Z"};
    const bool ok = Run({u"A", u"B"}, false,
                        [&](Tfrm_edit_checklist* form)
                        {
                            // The four clicks turn A on, B off, Z off, then A off again. Escape
                            // then cancels, so nothing reaches the labels.
                            Tick(form, 0);
                            Tick(form, 1);
                            Tick(form, 2);
                            Tick(form, 0);
                            input.Press(VK_ESCAPE);
                        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_topic->Labels, (Texts{u"B", u"Z"}));
}

TEST_F(CheckListTest, ItemsDifferingInCaseAndTwiceSelectedStaleItemsAreSeparate)
{
    // Matching is case sensitive: Wall is not matched by the available "wall", so it is added as
    // its own item. Each copy of Gone gets its own row as well.
    m_topic->Labels = {u"Wall", u"Gone", u"Gone"};
    const bool ok = Run({u"wall"}, false,
                        [&](Tfrm_edit_checklist* form)
                        {
                            EXPECT_EQ(Items(form), (Texts{u"wall", u"Wall", u"Gone", u"Gone"}));
                            EXPECT_EQ(Ticks(form), (std::vector<bool>{false, true, true, true}));
                            input.Click(form->buttonOk);
                        });
    EXPECT_TRUE(ok);
    // OK with nothing changed gives back the three selected labels, both copies of Gone included.
    EXPECT_EQ(m_topic->Labels, (Texts{u"Wall", u"Gone", u"Gone"}));
}

TEST_F(CheckListTest, EmptyListsGiveAnEmptyCheckList)
{
    // With no available items and no labels, the checklist is empty. Space with nothing to tick
    // changes nothing.
    const bool ok = Run({}, false,
                        [&](Tfrm_edit_checklist* form)
                        {
                            EXPECT_EQ(form->checkList->Items()->Count(), 0);
                            input.Press(VK_SPACE);
                            input.Click(form->buttonOk);
                        });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m_topic->Labels.empty());
}

TEST_F(CheckListTest, LaidOutAndColouredAsTheViewerSays)
{
    Run({u"Wall"}, false,
        [&](Tfrm_edit_checklist* form)
        {
            // The bottom panel is 37 high, so it starts at 305 - 37 = 268. The 2-pixel line sits
            // just above it, from 266. The check list keeps a 12-pixel margin, so its bottom edge
            // is 266 - 12 = 254.
            EXPECT_EQ(form->ClientWidth(), 396);
            EXPECT_EQ(form->ClientHeight(), 305);
            EXPECT_EQ(form->Left(), m_owner->Left() + (m_owner->Width() - form->Width()) / 2);
            EXPECT_EQ(form->Top(), m_owner->Top() + (m_owner->Height() - form->Height()) / 2);
            EXPECT_EQ(form->panelBottom->Height(), 37);
            EXPECT_EQ(form->panelBottom->Top(), 305 - 37);
            EXPECT_EQ(form->panelLine->Height(), 2);
            EXPECT_EQ(form->panelLine->Top(), 305 - 39);
            EXPECT_EQ(form->checkList->BoundsRect(), TRect(12, 12, 396 - 12, 305 - 39 - 12));
            EXPECT_EQ(form->buttonOk->Parent(), form->panelButtons);
            EXPECT_EQ(form->panelButtons->BoundsRect().right, 396 - 5);
            // Host colour n is 0x010203 * (n + 1) in the fake viewer.
            EXPECT_EQ(form->panelBottom->Color(), TColor(0x010203 * 3));
            EXPECT_EQ(form->panelMain->Color(), TColor(0x010203));
            EXPECT_EQ(form->panelButtons->Color(), form->panelBottom->Color());
            EXPECT_EQ(form->panelLine->ColorBorderLo(), TColor(0x010203 * 6));
            Snapshot(form, u"check_list");
            // A client width of 100 is below the minimum, so the whole form stays 200 wide.
            form->SetClientWidth(100);
            EXPECT_EQ(form->Width(), 200) << "not narrower than its minimum";
            input.Click(form->buttonCancel);
        });
}

TEST_F(CheckListTest, RunsWithoutAnOwnerWindow)
{
    script.OnNextForm(u"frm_edit_checklist",
                      [&](TCustomForm* form)
                      {
                          auto* dialog = static_cast<Tfrm_edit_checklist*>(form);
                          // With a null owner passed to Execute, the form is created without an
                          // owner. The picker still works: ticking Wall and pressing OK stores it.
                          EXPECT_EQ(dialog->Owner(), nullptr);
                          Tick(dialog, 0);
                          input.Click(dialog->buttonOk);
                      });
    EXPECT_TRUE(Tfrm_edit_checklist::Execute(nullptr, m_plugin.get(), {u"Wall"}, m_topic->Labels, false));
    EXPECT_EQ(m_topic->Labels, (Texts{u"Wall"}));
}

} // namespace

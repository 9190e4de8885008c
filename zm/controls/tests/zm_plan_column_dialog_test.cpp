// The plan column dialog opened from the chart's column button, answered by a script.

#include "zm/controls/tests/plan_gui.h"
#include "zm/controls/zm_column_dialog.h"

using namespace ZM;

class PlanColumnDialog : public PlanGui
{
protected:
    // Each of the four check images is a 16 by 16 square, silver for even indexes and green for
    // odd ones, so the state indexes 0 to 3 seen in the tests pick distinct colours. The list is
    // given to the plan before the house is built and shown.
    void SetUp() override
    {
        PlanGui::SetUp();
        for (int i = 0; i < 4; ++i)
        {
            TBitmap b(16, 16);
            b.Canvas()->Brush()->SetColor(i % 2 ? clGreen : clSilver);
            b.Canvas()->FillRect(TRect(0, 0, 16, 16));
            checks.Add(&b, nullptr);
        }
        plan->setCheckImages(&checks);
        BuildHouse();
        Show();
    }
    void TearDown() override
    {
        // Clears the plan's pointer to the fixture's image list before the base teardown runs.
        plan->setCheckImages(nullptr);
        PlanGui::TearDown();
    }
    // The middle of an item's check image.
    void ClickCheck(TListView* list, int index)
    {
        // With an icon rectangle starting at left 0, the click lands at x 9 and halfway between
        // its top and bottom.
        const TRect r = list->Items()->Item(index)->DisplayRect(drIcon);
        input.Click(list, r.left + 9, (r.top + r.bottom) / 2);
    }
    // Captions in the plan's current column order, so a test can compare the order the dialog left
    // behind.
    std::vector<UnicodeString> Captions()
    {
        std::vector<UnicodeString> v;
        for (int i = 0; i < plan->Columns()->Count(); ++i)
            v.push_back(plan->Columns()->getItem(i)->Caption());
        return v;
    }

    TImageList checks{16, 16};
};

TEST_F(PlanColumnDialog, ScriptedAnswersReorderAndHide)
{
    int opened = 0;
    // The script runs when a TColumnDialog form appears, and setting the modal result is what ends
    // the dialog.
    script.OnForm(u"TColumnDialog",
                  [&](TCustomForm* f)
                  {
                      ++opened;
                      auto* dialog = dynamic_cast<TColumnDialog*>(f);
                      ASSERT_NE(dialog, nullptr);
                      EXPECT_EQ(dialog->Caption(), u"Zarządzanie kolumnami");
                      TListView* list = dialog->List();
                      ASSERT_EQ(list->Items()->Count(), 3);
                      EXPECT_EQ(list->Items()->Item(0)->StateIndex(), 3); // the first check is locked
                      // First item selected: neither button can move it.
                      EXPECT_FALSE(dialog->UpButton()->Enabled());
                      EXPECT_FALSE(dialog->DownButton()->Enabled());
                      // Clicks at x 100, 5 pixels into row 1, which selects the row without
                      // touching its check.
                      input.Click(list, 100, list->Items()->Item(1)->DisplayRect(drBounds).top + 5);
                      EXPECT_EQ(list->Selected(), list->Items()->Item(1));
                      EXPECT_FALSE(dialog->UpButton()->Enabled());
                      EXPECT_TRUE(dialog->DownButton()->Enabled());
                      input.Click(dialog->DownButton()); // Początek below Dni
                      EXPECT_EQ(list->Selected()->Index(), 2);
                      EXPECT_FALSE(dialog->DownButton()->Enabled());
                      // The handler is called directly because the disabled button would ignore a
                      // click.
                      dialog->buttonDownClick(nullptr); // the last item stays last even when asked
                      EXPECT_EQ(list->Selected()->Index(), 2);
                      EXPECT_EQ(list->Items()->Count(), 3);
                      ClickCheck(list, 1); // uncheck Dni
                      EXPECT_EQ(list->Items()->Item(1)->StateIndex(), 0);
                      ClickCheck(list, 0); // locked
                      EXPECT_EQ(list->Items()->Item(0)->StateIndex(), 3);
                      testkit::SavePng(dialog, u"plan", u"column_dialog");
                      dialog->SetModalResult(mrOk);
                  });
    // Opens the dialog, and the script above runs while it is modal.
    Click(5, 20); // the column button
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Captions(), (std::vector<UnicodeString>{u"Zadanie", u"Dni", u"Początek"}));
    EXPECT_FALSE(plan->Columns()->getItem(1)->Visible());
    // Only shown columns count. Dni is hidden, so the sum is Zadanie's 150 plus Początek's 70,
    // which matches the 150 expected in the linked-columns test when only Zadanie shows.
    EXPECT_EQ(plan->gridWidth(), 150 + 70);
}

TEST_F(PlanColumnDialog, CancelKeepsOrderAndVisibilityButDefaultsRestoreWidths)
{
    // Hides Dni, the third column in the built order.
    plan->Columns()->getItem(2)->setVisible(false);
    plan->Columns()->getItem(0)->fixedWidth = 0; // measured from its caption on defaults
    script.OnForm(u"TColumnDialog",
                  [&](TCustomForm* f)
                  {
                      auto* dialog = dynamic_cast<TColumnDialog*>(f);
                      TListView* list = dialog->List();
                      list->Items()->Item(2)->SetSelected(true);
                      // Row 2, Dni, moves up to row 1.
                      input.Click(dialog->UpButton());
                      EXPECT_EQ(dialog->getColumn(list->Items()->Item(1))->Caption(), u"Dni");
                      // Defaults put Początek back at row 1 and check Dni again, which is state 1.
                      input.Click(dialog->DefaultButton());
                      EXPECT_EQ(dialog->getColumn(list->Items()->Item(1))->Caption(), u"Początek");
                      EXPECT_EQ(list->Items()->Item(2)->StateIndex(), 1);
                      dialog->SetModalResult(mrCancel);
                  });
    Click(5, 20);
    // Cancel drops the order and check changes, so Dni stays third and hidden. Column 0's width
    // still comes back from its caption, 4 pixels wider than the text, because the defaults
    // restored it.
    EXPECT_EQ(Captions(), (std::vector<UnicodeString>{u"Zadanie", u"Początek", u"Dni"}));
    EXPECT_FALSE(plan->Columns()->getItem(2)->Visible());
    EXPECT_EQ(plan->Columns()->getItem(0)->Width(), plan->TextWidth(u"Zadanie") + 4);
}

TEST_F(PlanColumnDialog, LinkedColumnsFollowAndCaptionsShowOnOneLine)
{
    // Column 1 is linked to column 2, and column 2 to column 0.
    plan->Columns()->getItem(1)->LinkedColumn = 2;
    plan->Columns()->getItem(2)->LinkedColumn = 0; // the first column's check stays locked
    plan->Columns()->getItem(2)->setCaption(u"Dni\nrobocze");
    script.OnForm(u"TColumnDialog",
                  [&](TCustomForm* f)
                  {
                      auto* dialog = dynamic_cast<TColumnDialog*>(f);
                      TListView* list = dialog->List();
                      // The newline in the caption is shown as a space in the list.
                      EXPECT_EQ(list->Items()->Item(2)->SubItems()->Strings(0), u"Dni robocze");
                      // Unchecking Dni also unchecks the item linked to it.
                      ClickCheck(list, 1);
                      EXPECT_EQ(list->Items()->Item(1)->StateIndex(), 0);
                      EXPECT_EQ(list->Items()->Item(2)->StateIndex(), 0);
                      EXPECT_EQ(dialog->getLinkedItem(list->Items()->Item(1)), list->Items()->Item(2));
                      // Checking row 2 again leaves the locked row 0 at state 3. The second click
                      // unchecks it once more.
                      ClickCheck(list, 2);
                      EXPECT_EQ(list->Items()->Item(2)->StateIndex(), 1);
                      EXPECT_EQ(list->Items()->Item(0)->StateIndex(), 3);
                      ClickCheck(list, 2);
                      EXPECT_EQ(dialog->getLinkedItem(list->Items()->Item(2)), list->Items()->Item(0));
                      dialog->SetModalResult(mrOk);
                  });
    Click(5, 20);
    EXPECT_FALSE(plan->Columns()->getItem(1)->Visible());
    EXPECT_FALSE(plan->Columns()->getItem(2)->Visible());
    // With both linked columns hidden, only Zadanie's 150 is left.
    EXPECT_EQ(plan->gridWidth(), 150);
}

TEST_F(PlanColumnDialog, WithEveryColumnHiddenThereIsNoButtonToClick)
{
    int opened = 0;
    script.OnForm(u"TColumnDialog",
                  [&](TCustomForm* f)
                  {
                      ++opened;
                      // Closing is enough here, since this test only counts how often the dialog
                      // opens.
                      f->Close();
                  });
    Click(5, 20);
    ASSERT_EQ(opened, 1) << "the button works while a column shows";
    for (int i = 0; i < plan->Columns()->Count(); ++i)
        plan->Columns()->getItem(i)->setVisible(false);
    // Lets the chart repaint, now with no column shown, before the second click at the button's
    // spot.
    plan->Invalidate();
    input.Pump();
    Click(5, 20);
    EXPECT_EQ(opened, 1);
}

// The plan column dialog opened from the chart's column button, answered by a script.

#include "zm/controls/tests/plan_gui.h"
#include "zm/controls/zm_column_dialog.h"

using namespace ZM;

// Adds nothing to PlanGui; it gives these tests their own suite name.
class PlanColumnDialog : public PlanGui
{
};

TEST_F(PlanColumnDialog, ScriptedAnswersReorderAndHide)
{
    BuildHouse();
    // Four check images, so each state index from 0 to 3 has a picture; their colours alternate
    // silver and green.
    TImageList checks(16, 16);
    for (int i = 0; i < 4; ++i)
    {
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(i % 2 ? clGreen : clSilver);
        b.Canvas()->FillRect(TRect(0, 0, 16, 16));
        checks.Add(&b, nullptr);
    }
    plan->setCheckImages(&checks);
    Show();
    int opened = 0;
    // The handler runs once the dialog goes modal inside the Click below: it finds the dialog
    // among the screen's forms, drives it, and closes it with mrOk so that Click returns.
    pal::SetModalStartHandler(
        [&](HWND)
        {
            ++opened;
            TColumnDialog* dialog = nullptr;
            for (int i = 0; i < Screen->FormCount(); ++i)
                if ((dialog = dynamic_cast<TColumnDialog*>(Screen->Forms(i)))) break;
            ASSERT_NE(dialog, nullptr);
            TListView* list = dialog->List();
            ASSERT_EQ(list->Items()->Count(), 3);
            // First item selected: neither button can move it.
            EXPECT_FALSE(dialog->UpButton()->Enabled());
            EXPECT_FALSE(dialog->DownButton()->Enabled());
            list->Items()->Item(1)->SetSelected(true);
            EXPECT_FALSE(dialog->UpButton()->Enabled());
            EXPECT_TRUE(dialog->DownButton()->Enabled());
            // The selected item moves from index 1 to 2, and a second press leaves it there.
            dialog->DownButton()->Click(); // Początek below Dni
            EXPECT_EQ(list->Selected()->Index(), 2);
            dialog->DownButton()->Click(); // the last item stays last
            EXPECT_EQ(list->Selected()->Index(), 2);
            // Uncheck Dni (now second) with the mouse on its check image.
            TRect r = list->Items()->Item(1)->DisplayRect(drIcon);
            // The click falls 8 px into the item's icon rectangle, at half its height.
            const LPARAM at = MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2);
            list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
            list->Perform(WM_LBUTTONUP, 0, at);
            EXPECT_EQ(list->Items()->Item(1)->StateIndex(), 0);
            // The first item's check is locked.
            r = list->Items()->Item(0)->DisplayRect(drIcon);
            const LPARAM first = MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2);
            list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, first);
            list->Perform(WM_LBUTTONUP, 0, first);
            // Still 3 after the click: the first column's check does not change.
            EXPECT_EQ(list->Items()->Item(0)->StateIndex(), 3);
            std::filesystem::create_directories(std::string(AMBRELON_TEST_OUTPUT) + "/plan");
            pal::PumpUntilIdle();
            pal::SaveSnapshotPng(
                dialog->Handle(),
                UnicodeString((std::string(AMBRELON_TEST_OUTPUT) + "/plan/column_dialog.png").c_str()).u16());
            dialog->SetModalResult(mrOk);
        });
    // The column button sits at the grid's top-left corner, so (5, 20) hits it.
    Click(5, 20); // the column button
    EXPECT_EQ(opened, 1);
    TColumns* c = plan->Columns();
    EXPECT_EQ(c->getItem(1)->Caption(), u"Dni");
    EXPECT_FALSE(c->getItem(1)->Visible());
    EXPECT_EQ(c->getItem(2)->Caption(), u"Początek");
    // With Dni hidden the grid keeps only Zadanie and Początek: 150 + 70 = 220.
    EXPECT_EQ(plan->gridWidth(), 150 + 70);

    // Cancel after reordering changes nothing.
    pal::SetModalStartHandler(
        [&](HWND)
        {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* dialog = dynamic_cast<TColumnDialog*>(Screen->Forms(i)))
                {
                    // Item 2 is now Początek; it is moved up, then the dialog is cancelled, so the
                    // columns must stay in the order set before.
                    dialog->List()->Items()->Item(2)->SetSelected(true);
                    dialog->UpButton()->Click();
                    dialog->SetModalResult(mrCancel);
                }
        });
    Click(5, 20);
    EXPECT_EQ(c->getItem(1)->Caption(), u"Dni");
    EXPECT_EQ(c->getItem(2)->Caption(), u"Początek");
    // checks is a local list that ends with this test, so the plan is cleared of it first.
    plan->setCheckImages(nullptr);
}

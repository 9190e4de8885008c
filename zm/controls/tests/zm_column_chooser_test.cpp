// The column chooser on a grid built from static tables: the list, showing and hiding by the check
// image, moving, restoring the declared columns and the stretched-column check box.

#include "platform/controls/comctrls.h"
#include "zm/controls/tests/column_grid_fixture.h"
#include "zm/controls/zm_dlg_cols.h"

namespace
{

using gridfix::ColumnGridTest;
using gridfix::MakeInit;

class ColumnChooser : public ColumnGridTest
{
protected:
    // Runs the chooser from the grid; the answer acts inside the modal loop, then closes it.
    void RunChooser(const std::function<void(Tdlg_cols*)>& answer)
    {
        // The handler is registered before the dialog opens and runs inside its modal loop. opened
        // shows the dialog appeared exactly once, and mrOk closes it after the answer has acted.
        int opened = 0;
        script.OnForm(u"Tdlg_cols",
                      [&](TCustomForm* form)
                      {
                          ++opened;
                          auto* dialog = dynamic_cast<Tdlg_cols*>(form);
                          ASSERT_NE(dialog, nullptr);
                          answer(dialog);
                          dialog->SetModalResult(mrOk);
                      });
        grid->executeColumnDialog();
        EXPECT_EQ(opened, 1);
    }
    // Row captions as the list shows them, taken from each item's first sub-item.
    static std::vector<UnicodeString> Texts(Tdlg_cols* d)
    {
        std::vector<UnicodeString> v;
        for (int i = 0; i < d->list->Items()->Count(); ++i)
            v.push_back(d->list->Items()->Item(i)->SubItems()->Strings(0));
        return v;
    }
    // The check-image state of each row; in these tests 3 means locked, 1 shown and 0 hidden.
    static std::vector<int> States(Tdlg_cols* d)
    {
        std::vector<int> v;
        for (int i = 0; i < d->list->Items()->Count(); ++i)
            v.push_back(d->list->Items()->Item(i)->StateIndex());
        return v;
    }
    // Item data as integers; after moves it still reads 0, 1, 2 and so on in row order.
    static std::vector<intptr_t> Data(Tdlg_cols* d)
    {
        std::vector<intptr_t> v;
        for (int i = 0; i < d->list->Items()->Count(); ++i)
            v.push_back(reinterpret_cast<intptr_t>(d->list->Items()->Item(i)->Data()));
        return v;
    }
    // A click on the middle of an item's check image.
    void ClickCheck(Tdlg_cols* d, int index)
    {
        // Clicks the centre of the item's drIcon rectangle, which is its check image.
        const TPoint p = d->list->Items()->Item(index)->DisplayRect(drIcon).CenterPoint();
        input.Click(d->list, p.x, p.y);
    }
    // Sets the selection directly, without a click.
    void Select(Tdlg_cols* d, int index) { d->list->SetItemIndex(index); }
};

TEST_F(ColumnChooser, ListsColumnsInDisplayOrderWithLockedRowsGreyed)
{
    InitGrid(MakeInit(4)); // "Description" is the declared stretched column
    // The line break in the caption is listed as a space ("Sta tus"). Exchanging columns 1 and 2
    // puts Status before the title, and invisible column 5 drops out, leaving five rows.
    grid->Columns()->Items(2)->setCaption(u"Sta\ntus");
    grid->ExchangeColumns(1, 2, true);
    grid->Columns()->Items(5)->setVisible(false); // not listed
    grid->Columns()->Items(1)->setDisabled(true);
    ShowGrid();
    int closed = 0;
    // The close handler must not run while the dialog is open, which is checked as 0 inside, and
    // must run once after it closes.
    grid->OnColumnDialogClose = [&](TObject*) { ++closed; };
    RunChooser(
        [&](Tdlg_cols* d)
        {
            EXPECT_EQ(d->Caption(), u"Wybierz kolumny");
            EXPECT_EQ(d->btn_ok->Caption(), u"Zamknij");
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(Texts(d), (std::vector<UnicodeString>{u"Zaznaczenie", u"Sta tus", u"Tytuł", u"Author",
                                                            u"Description"}));
            // Id 0, the disabled title and the stretched column are locked; the author is hidden.
            EXPECT_EQ(States(d), (std::vector<int>{3, 1, 3, 0, 3}));
            EXPECT_EQ(Data(d), (std::vector<intptr_t>{0, 1, 2, 3, 4}));
            // With a declared stretched column, the check box is enabled, checked and names that
            // column.
            EXPECT_TRUE(d->btn_dolicz->Enabled());
            EXPECT_TRUE(d->btn_dolicz->Checked());
            EXPECT_EQ(d->btn_dolicz->Caption(), u"Dolicz kolumnę Description");
            EXPECT_EQ(d->list->ItemIndex(), 1);
            // Room for every row and one more, the buttons, the borders and the check box.
            const int itemHeight = d->list->Items()->Item(0)->DisplayRect(drBounds).Height();
            EXPECT_GT(itemHeight, 0);
            EXPECT_EQ(d->ClientHeight(), d->list->HeaderHeight() + 6 * itemHeight + 33 + 2 * 4 + 26);
            // The list is white, and the dialog takes the grid's GradientLo colour.
            EXPECT_EQ(d->list->Color(), clWhite);
            EXPECT_EQ(d->Color(), grid->Colors()->get_colors(ZM_Colors::GradientLo));
            testkit::SavePng(d, u"column_chooser", u"listed");
        });
    EXPECT_EQ(closed, 1);
}

TEST_F(ColumnChooser, TheCheckImageShowsAndHidesAtOnce)
{
    InitGrid(MakeInit(-1));
    ShowGrid();
    RunChooser(
        [&](Tdlg_cols* d)
        {
            ASSERT_EQ(d->list->Items()->Count(), 6);
            // Hiding happens at the click, not at close. The grid reports the column hidden with
            // width -1 at its display position, found by get_col_nr. A second click restores its
            // width of 80.
            ClickCheck(d, 2); // Status
            EXPECT_TRUE(grid->getColHidden(2)) << "hidden before the dialog closes";
            EXPECT_EQ(grid->getColWidths(grid->get_col_nr(2)), -1);
            EXPECT_EQ(d->list->Items()->Item(2)->StateIndex(), 0);
            ClickCheck(d, 2);
            EXPECT_FALSE(grid->getColHidden(2));
            EXPECT_EQ(grid->getColWidths(grid->get_col_nr(2)), 80) << "back at its width";
            // Column 3 starts hidden by declaration, and one click shows it. A click on locked row
            // 0 keeps state 3 and leaves that column shown.
            ClickCheck(d, 3); // the declared hidden author comes out
            EXPECT_FALSE(grid->getColHidden(3));
            ClickCheck(d, 0); // locked
            EXPECT_EQ(d->list->Items()->Item(0)->StateIndex(), 3);
            EXPECT_FALSE(grid->getColHidden(0));
            // Pressed on one image, released on another: nothing.
            const TRect a = d->list->Items()->Item(4)->DisplayRect(drIcon);
            const TRect b = d->list->Items()->Item(5)->DisplayRect(drIcon);
            // A press on item 4's image followed by a release on item 5's image changes neither
            // column and leaves no pressed item.
            input.Down(d->list, a.left + 6, a.top + 6);
            input.Up(d->list, b.left + 6, b.top + 6);
            EXPECT_FALSE(grid->getColHidden(4));
            EXPECT_FALSE(grid->getColHidden(5));
            EXPECT_EQ(d->PressedItem(), nullptr);
            // A press on the text is no press on the image.
            input.Click(d->list, 100, (a.top + a.bottom) / 2);
            EXPECT_FALSE(grid->getColHidden(4));
        });
    // Status was toggled twice, so it is still visible after close.
    EXPECT_FALSE(grid->getColHidden(2));
}

TEST_F(ColumnChooser, MovingExchangesColumnsAndKeepsRowsPositions)
{
    InitGrid(MakeInit(4));
    // Column 5 gets an editor so the move can show that the editor follows its column.
    auto* editor = Add<ZM_line_edit>(form, 0, 250, 80, 20);
    editor->SetVisible(false);
    grid->setColEditors(5, editor);
    ShowGrid();
    RunChooser(
        [&](Tdlg_cols* d)
        {
            Select(d, 1);
            d->btn_move_up_click(nullptr); // nothing moves into row 0
            Select(d, 0);
            d->btn_move_down_click(nullptr); // row 0 stays first
            Select(d, 5);
            d->btn_move_down_click(nullptr); // the last row stays last
            EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

            // Row 5 moves up into row 4 and the selection follows it. Date is listed at row 4, the
            // locked Description keeps state 3 at its new row 5, the data stays in row order, and
            // the width at position 4 is column 5's.
            Select(d, 5);
            input.Click(d->btn_move_up); // Date above Description (locked)
            EXPECT_EQ(d->list->ItemIndex(), 4);
            EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 5, 4}));
            EXPECT_EQ(Texts(d)[4], u"Date");
            EXPECT_EQ(States(d), (std::vector<int>{3, 1, 1, 0, 1, 3})) << "the locked row keeps its grey";
            EXPECT_EQ(Data(d), (std::vector<intptr_t>{0, 1, 2, 3, 4, 5}));
            EXPECT_EQ(grid->getColEditors(5), editor) << "the editor travels with its column";
            EXPECT_EQ(grid->getColWidths(4), grid->getColWidthById(5));

            input.Click(d->btn_move_down); // and back
            EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
            EXPECT_EQ(d->list->ItemIndex(), 5);
            // Moving row 2 up into row 1 swaps ids 1 and 2, and this order outlasts the dialog.
            Select(d, 2);
            input.Click(d->btn_move_up);
            EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 2, 1, 3, 4, 5}));
        });
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 2, 1, 3, 4, 5}));
}

TEST_F(ColumnChooser, DefaultsBringBackTheDeclaredColumns)
{
    InitGrid(MakeInit(-1));
    auto* editor = Add<ZM_line_edit>(form, 0, 250, 80, 20);
    editor->SetVisible(false);
    grid->setColEditors(4, editor);
    // Each of these steps departs from the declared setup: the sort column and an editor on id 4,
    // ids 1 and 4 exchanged, declared-hidden 3 shown, 5 hidden, and the title widened by 40.
    grid->setSortColId(4);
    const int declaredTitle = grid->getColWidths(1);
    grid->ExchangeColumns(1, 4, true);
    grid->setColHidden(3, false);
    grid->setColHidden(5, true);
    grid->setColWidths(grid->get_col_nr(1), declaredTitle + 40);
    ShowGrid();
    RunChooser(
        [&](Tdlg_cols* d)
        {
            // Defaults restore the order, the title's declared width and the declared hidden
            // state. They keep the editor and the sort column, and show column 5 again, since only
            // the user had hidden it. The list is refilled to match.
            input.Click(d->btn_default);
            EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
            EXPECT_EQ(grid->getColWidths(1), declaredTitle);
            EXPECT_TRUE(grid->getColHidden(3)) << "declared hidden";
            EXPECT_FALSE(grid->getColHidden(5)) << "hidden by the user only";
            EXPECT_EQ(grid->getColEditors(4), editor);
            EXPECT_EQ(grid->SortColId(), 4);
            EXPECT_EQ(Texts(d)[1], u"Tytuł");
            EXPECT_EQ(States(d)[3], 0);
        });
}

TEST_F(ColumnChooser, TheCheckBoxSwitchesTheDeclaredStretchedColumns)
{
    InitGrid(MakeInit(-2));
    ShowGrid();
    RunChooser(
        [&](Tdlg_cols* d)
        {
            EXPECT_EQ(d->btn_dolicz->Caption(), u"Doliczaj kolumny");
            EXPECT_TRUE(d->btn_dolicz->Enabled());
            EXPECT_TRUE(d->btn_dolicz->Checked());
            // Unchecking does not touch the grid while the dialog is open. At close AlignColId
            // becomes -1, and checking again in a second run restores -2.
            d->btn_dolicz->SetChecked(false);
            EXPECT_EQ(grid->getAlignColId(), -2) << "applied when the dialog closes";
        });
    EXPECT_EQ(grid->getAlignColId(), -1);
    RunChooser([&](Tdlg_cols* d) { d->btn_dolicz->SetChecked(true); });
    EXPECT_EQ(grid->getAlignColId(), -2);
}

TEST_F(ColumnChooser, WithoutADeclaredStretchedColumnTheCheckBoxIsDisabled)
{
    InitGrid(MakeInit(-1));
    grid->setAlignColId(5); // stretched by the application, not declared
    ShowGrid();
    RunChooser(
        [&](Tdlg_cols* d)
        {
            // With AlignColId set by the application, the check box is disabled, and even
            // unchecking it in code leaves 5 after close.
            EXPECT_FALSE(d->btn_dolicz->Enabled());
            d->btn_dolicz->SetChecked(false);
        });
    EXPECT_EQ(grid->getAlignColId(), 5);
}

} // namespace

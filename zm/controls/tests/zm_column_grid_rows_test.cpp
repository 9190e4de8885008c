// The column grid's header menu entries for the chooser and the export, row dragging with the
// automatic scrolling on the window system's clock, and the answer to accessibility clients.

#include "platform/ui/oleacc.h"
#include "zm/controls/tests/column_grid_fixture.h"
#include "zm/controls/zm_dlg_cols.h"
#include "zm/controls/zm_grid_accessible.h"
#include "zm/controls/zm_save_dialog.h"

namespace
{

using gridfix::ColumnGridTest;
using gridfix::MakeInit;

// Exercises ZM_column_grid's header popup menu, row dragging with its scroll timer, and its
// IAccessible object, through the fixture's input driver and script hooks. TearDown restores the
// three statics that tests change (SaveDialog, EnableExport, EnableAccessibility), so each test
// starts from the defaults. ClickButton clicks the top-left cell, which opens the menu. It then
// waits past the double-click time so the next click is not read as the second half of a double
// click. MovableRows enables goRowMoving and writes "row<n>" into column 1 of each data row, so a
// test can tell where a row landed after a drag.
class ColumnGridRows : public ColumnGridTest
{
protected:
    void TearDown() override
    {
        ZM_column_grid::SaveDialog = nullptr;
        ZM_column_grid::EnableExport = true;
        ZM_column_grid::EnableAccessibility = true;
        ColumnGridTest::TearDown();
    }
    void ClickButton()
    {
        const TRect cell = grid->CellRect(0, 0);
        input.Click(grid, cell.left + 5, cell.top + 5);
        input.Wait(GetDoubleClickTime() + 10);
    }
    // A grid of many rows whose rows can be dragged, each row telling its place by its text.
    void MovableRows(int rows)
    {
        InitGrid(MakeInit(-1));
        grid->SetRowCount(rows);
        // Without goRowMoving no drag starts, as the refused-drag test shows by removing it.
        grid->SetOptions(grid->Options() << goRowMoving);
        // Row 0 is the header, so texts start at row 1.
        for (int r = 1; r < rows; ++r)
            grid->SetCells(1, r, u"row" + IntToStr(r));
        ShowGrid();
    }
};

TEST_F(ColumnGridRows, TheMenuOpensTheChooserAndShowsTheExportOnlyWithASaveDialog)
{
    InitGrid(MakeInit(-1));
    ShowGrid();
    std::vector<bool> visible, enabled;
    auto look = [&](HWND window, TMenuItem* root)
    {
        // Dismisses the popup with no item chosen, so look only records the item states.
        pal::ChoosePopupMenuItem(window, nullptr);
        visible.clear();
        enabled.clear();
        for (int i = 0; i < root->Count(); ++i)
        {
            visible.push_back(root->Items(i)->Visible());
            enabled.push_back(root->Items(i)->Enabled());
        }
    };
    script.OnMenu(look);
    ClickButton();
    // Four entries; the second (export) is hidden while no save dialog is set, and the fourth
    // stays hidden in both cases.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, false}));

    auto dialog = MakeOwned<ZM_save_dialog>(nullptr);
    ZM_column_grid::SaveDialog = dialog.get();
    script.OnMenu(look);
    ClickButton();
    EXPECT_EQ(visible, (std::vector<bool>{true, true, true, false}));
    // With a dialog set and export enabled, the export entry can also be clicked.
    EXPECT_TRUE(enabled[1]);

    int chooser = 0;
    script.OnForm(u"Tdlg_cols",
                  [&](TCustomForm* f)
                  {
                      ++chooser;
                      f->SetModalResult(mrOk);
                  });
    // ChooseMenu picks the entry by its localized caption when the next menu opens.
    script.ChooseMenu(GetLocalizationText(TextId::grid_choose_columns));
    ClickButton();
    EXPECT_EQ(chooser, 1);

    script.ChooseMenu(GetLocalizationText(TextId::grid_export_into_file));
    script.AnswerFileDialog(UnicodeString()); // the save dialog comes, the user cancels
    const size_t shown = pal::ShownFileDialogs().size();
    ClickButton();
    // Exactly one more file dialog appears; the empty answer cancels it, so nothing is written.
    EXPECT_EQ(pal::ShownFileDialogs().size(), shown + 1);
}

TEST_F(ColumnGridRows, WithExportDisabledAtConstructionTheEntryDoesNothing)
{
    ZM_column_grid::EnableExport = false;
    auto dialog = MakeOwned<ZM_save_dialog>(nullptr);
    ZM_column_grid::SaveDialog = dialog.get();
    // EnableExport is read when the grid is built, so a new grid is made after the change.
    grid->Free();
    grid = MakeGrid();
    InitGrid(MakeInit(-1));
    ShowGrid();
    bool exportEnabled = true;
    script.OnMenu(
        [&](HWND window, TMenuItem* root)
        {
            pal::ChoosePopupMenuItem(window, nullptr);
            // The entry is shown because a save dialog exists, but it is disabled because export
            // was switched off.
            EXPECT_TRUE(root->Items(1)->Visible());
            exportEnabled = root->Items(1)->Enabled();
        });
    ClickButton();
    EXPECT_FALSE(exportEnabled);
    const size_t shown = pal::ShownFileDialogs().size();
    // Even a direct Click on the disabled item shows no dialog.
    grid->GridMenu()->Items()->Items(1)->Click();
    EXPECT_EQ(pal::ShownFileDialogs().size(), shown);
}

TEST_F(ColumnGridRows, ARowDragStartsAfterElevenPixelsAndDropsWhereReleased)
{
    MovableRows(8);
    std::vector<std::pair<int, int>> asked, dropped;
    // Asked once, when the drag starts, with origin and destination both equal to the pressed row.
    grid->OnCanDragRow = [&](TObject*, int origin, int destination, TPoint&, bool& allowed)
    {
        asked.push_back({origin, destination});
        allowed = true;
    };
    grid->OnCanDropRow = [&](TObject*, int origin, int destination, TPoint&, bool& allowed)
    {
        dropped.push_back({origin, destination});
        allowed = true;
    };
    const TPoint from = CellCentre(2, 2);
    input.Down(grid, from.x, from.y);
    input.MoveTo(grid, from.x, from.y + 10);
    // The threshold lies between 10 and 11 pixels of movement: 10 keeps gsNormal, 11 enters
    // gsRowMoving.
    EXPECT_EQ(grid->GridState(), gsNormal) << "ten pixels are no drag";
    EXPECT_TRUE(asked.empty());
    input.MoveTo(grid, from.x, from.y + 11);
    EXPECT_EQ(grid->GridState(), gsRowMoving);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 2}}));
    const TPoint to = CellCentre(2, 5);
    input.MoveTo(grid, to.x, to.y);
    input.Up(grid, to.x, to.y);
    EXPECT_EQ(grid->GridState(), gsNormal);
    // The drop handler gets origin 2 and destination 5, the row under the release point.
    EXPECT_EQ(dropped, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(grid->Cells(1, 5), u"row2");
    // Row 2's content moved to row 5, and rows 3 to 5 each moved up one, so row3 now sits at row
    // 2.
    EXPECT_EQ(grid->Cells(1, 2), u"row3");
}

TEST_F(ColumnGridRows, RefusedDragsAndDropsMoveNothing)
{
    MovableRows(8);
    // A drag refused at the start moves nothing.
    grid->OnCanDragRow = [](TObject*, int, int, TPoint&, bool& allowed) { allowed = false; };
    TPoint from = CellCentre(2, 2);
    input.Drag(grid, from, CellCentre(2, 5));
    EXPECT_EQ(grid->Cells(1, 2), u"row2");

    grid->OnCanDragRow = nullptr;
    // The drag is allowed because no handler is set, but the drop is refused: the row stays and
    // the state returns to normal.
    grid->OnCanDropRow = [](TObject*, int, int, TPoint&, bool& allowed) { allowed = false; };
    // Waiting past the double-click time keeps the next press from counting as a double click.
    input.Wait(GetDoubleClickTime() + 10);
    input.Drag(grid, from, CellCentre(2, 5));
    EXPECT_EQ(grid->Cells(1, 2), u"row2");
    EXPECT_EQ(grid->GridState(), gsNormal);

    // Dragging from the header row or without goRowMoving starts nothing.
    grid->OnCanDropRow = nullptr;
    input.Wait(GetDoubleClickTime() + 10);
    const TPoint header = CellCentre(2, 0);
    input.Down(grid, header.x, header.y);
    input.MoveTo(grid, header.x, header.y + 30);
    EXPECT_EQ(grid->GridState(), gsNormal);
    input.Up(grid, header.x, header.y + 30);
    // The >> operator removes goRowMoving from the option set.
    grid->SetOptions(grid->Options() >> goRowMoving);
    input.Wait(GetDoubleClickTime() + 10);
    input.Down(grid, from.x, from.y);
    input.MoveTo(grid, from.x, from.y + 30);
    EXPECT_EQ(grid->GridState(), gsNormal);
    input.Up(grid, from.x, from.y + 30);
}

TEST_F(ColumnGridRows, AButtonReleasedWhileTheApplicationIsAskedStartsNoDrag)
{
    MovableRows(8);
    const TPoint from = CellCentre(2, 2);
    int asked = 0;
    grid->OnCanDragRow = [&](TObject*, int, int, TPoint&, bool& allowed)
    {
        ++asked;
        // The user lets go meanwhile; the release waits in the queue.
        pal::InjectMouseButton(pal::MouseButton::Left, false,
                               testkit::InputDriver::ScreenPoint(grid, from.x, from.y + 20));
        allowed = true;
    };
    input.Down(grid, from.x, from.y);
    input.MoveTo(grid, from.x, from.y + 20);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid->GridState(), gsNormal) << "no drag that no release would end";
    input.MoveTo(grid, from.x, CellCentre(2, 5).y);
    // The wait gives any timer-driven scrolling or late drop time to act; row2 staying put shows
    // neither happened.
    input.Wait(600);
    EXPECT_EQ(grid->Cells(1, 2), u"row2");
}

TEST_F(ColumnGridRows, DraggingBelowTheGridScrollsOnTheClock)
{
    MovableRows(100);
    const TPoint from = CellCentre(2, 2);
    input.Down(grid, from.x, from.y);
    input.MoveTo(grid, from.x, from.y + 20);
    ASSERT_EQ(grid->GridState(), gsRowMoving);
    const int top = grid->TopRow();
    // The pointer rests 15 pixels below the client area.
    input.MoveTo(grid, from.x, grid->ClientHeight() + 15); // below the grid
    input.Wait(30);
    // Scrolling waits for the first timer tick, which has not come after 30 ms.
    EXPECT_EQ(grid->TopRow(), top) << "not before the first tick";
    input.Wait(60 * 5);
    // After five 60 ms periods the test expects at least five rows scrolled.
    EXPECT_GE(grid->TopRow(), top + 5);
    const int scrolled = grid->TopRow();
    input.Up(grid, from.x, grid->ClientHeight() + 15);
    input.Wait(600);
    EXPECT_EQ(grid->TopRow(), scrolled) << "the release stops the scrolling";
    // The release below the grid still drops row 2, so its old place now holds row3.
    EXPECT_EQ(grid->Cells(1, 2), u"row3");
}

TEST_F(ColumnGridRows, AccessibilityClientsGetOneObjectForTheClientArea)
{
    InitGrid(MakeInit(-1));
    ShowGrid();
    // The object is made only on the first client-area request.
    EXPECT_EQ(grid->Accessible(), nullptr);
    // Only OBJID_CLIENT is answered by the grid; the window object request returns 0 and creates
    // nothing.
    EXPECT_EQ(SendMessageW(grid->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
    EXPECT_EQ(grid->Accessible(), nullptr) << "other objects are not made here";

    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(grid->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, &first),
        S_OK);
    ASSERT_EQ(AccessibleObjectFromWindow(grid->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         &second),
              S_OK);
    ASSERT_NE(grid->Accessible(), nullptr);
    // Both requests return the same cached object, each with its own reference.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, static_cast<IAccessible*>(grid->Accessible()));
    LONG children = 0;
    EXPECT_EQ(static_cast<IAccessible*>(first)->get_accChildCount(&children), S_OK);
    EXPECT_GT(children, 0);
    // Each successful AccessibleObjectFromWindow handed out a reference, so both are released.
    static_cast<IAccessible*>(first)->Release();
    static_cast<IAccessible*>(second)->Release();
}

TEST_F(ColumnGridRows, AnObjectAClientKeepsOutlivesItsGridHarmlessly)
{
    InitGrid(MakeInit(-1));
    ShowGrid();
    void* found = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(grid->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, &found),
        S_OK);
    auto* object = static_cast<IAccessible*>(found);
    // The client still holds its reference after the grid is freed.
    grid->Free();
    grid = nullptr;
    LONG children = -1;
    EXPECT_EQ(object->get_accChildCount(&children), S_OK);
    // With the grid gone, the object reports no children.
    EXPECT_EQ(children, 0);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // Only that the call returns matters here; the string is freed whether or not one was set.
    object->get_accName(self, &name);
    SysFreeString(name);
    VARIANT cell = self;
    cell.lVal = 1001;
    // A child id on the freed grid is refused.
    EXPECT_NE(object->get_accName(cell, &name), S_OK);
    object->Release();
    grid = MakeGrid();
}

TEST_F(ColumnGridRows, WithAccessibilityOffTheGridMakesNoObject)
{
    ZM_column_grid::EnableAccessibility = false;
    InitGrid(MakeInit(-1));
    ShowGrid();
    void* found = nullptr;
    // Success is tolerated and the result released; the check is that the grid made no object of
    // its own.
    if (AccessibleObjectFromWindow(grid->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   &found) == S_OK)
        static_cast<IUnknown*>(found)->Release();
    EXPECT_EQ(grid->Accessible(), nullptr);
}

} // namespace

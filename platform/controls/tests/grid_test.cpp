// The class library's grid through real input: shape and its errors, geometry with hidden cells,
// keys, mouse selection, sizing and moving, the editor's written rules, wheel and scroll bars,
// and the default painting by pixels.

#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Exposes the protected entry points the tests watch.
class ProbeGrid : public TStringGrid
{
public:
    explicit ProbeGrid(TComponent* owner) : TStringGrid(owner) {}
    // Calls the base class by its qualified name, so the test's own questions bypass the override
    // below and do not raise canEditShowAsked; the counter then holds only the grid's own calls.
    bool AskCanEditShow() { return TStringGrid::CanEditShow(); }
    // One (oldColCount, oldRowCount) pair per SizeChanged call, in call order.
    std::vector<std::pair<int, int>> sizeChanges;
    // Log of EndRowDrag and RowMoved in the order the grid calls them, so a test can check that
    // the drag is ended before any row moves.
    std::vector<UnicodeString> calls;
    int canEditShowAsked = 0;

protected:
    // Only records the counts it is given; the test compares them with the counts set before each
    // change.
    void SizeChanged(int oldColCount, int oldRowCount) override
    {
        sizeChanges.push_back({oldColCount, oldRowCount});
    }
    bool CanEditShow() override
    {
        ++canEditShowAsked;
        return TStringGrid::CanEditShow();
    }
    // Records origin, destination and the text of cell (1, origin) at the moment of asking. A text
    // of "1,2" for origin 2 shows the rows have not moved yet. Returning true accepts the drop.
    bool EndRowDrag(int& origin, int& destination, const TPoint&) override
    {
        calls.push_back(u"EndRowDrag " + IntToStr(origin) + u">" + IntToStr(destination) + u" cell " +
                        Cells(1, origin));
        return true;
    }
    // Logs the call and then lets the base class move the row, so the cells still end up at their
    // new place.
    void RowMoved(int from, int to) override
    {
        calls.push_back(u"RowMoved");
        TStringGrid::RowMoved(from, to);
    }
};

// Every test starts with a focused grid of 5 columns and 30 rows, with one fixed row and one fixed
// column. Columns are 50 wide and rows 20 high. Each cell holds "col,row" and the current cell is
// (1,1).
class GridTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(400, 300);
        grid = Add<ProbeGrid>(form, 10, 10, 300, 150);
        grid->SetBorderStyle(bsNone);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        // The row count is set before the loop below reads RowCount, so all 30 rows get their
        // text.
        grid->SetRowCount(30);
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                grid->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
        // Showing, focusing and pumping make the window exist and send keys to the grid before any
        // test presses one.
        form->Show();
        grid->SetFocus();
        input.Pump();
    }
    // Centre of a cell as shown now.
    TPoint CellCentre(int col, int row) { return grid->CellRect(col, row).CenterPoint(); }
    void ClickCell(int col, int row)
    {
        TPoint p = CellCentre(col, row);
        input.Click(grid, p.x, p.y);
        // Waiting past the double-click time keeps two ClickCell calls in a row from being taken
        // as one double click.
        input.Wait(GetDoubleClickTime() + 10);
    }
    TForm* form = nullptr;
    ProbeGrid* grid = nullptr;
};

TEST_F(GridTest, FixedCountsMustStayBelowTheCountsAndSizeChangedGetsTheOldCounts)
{
    // The fixed counts must stay below the counts. With 5 columns, 5 fixed columns is one too
    // many. 30 fixed rows equals RowCount, and a negative count is refused too.
    EXPECT_THROW(grid->SetFixedCols(5), EInvalidGridOperation);
    EXPECT_THROW(grid->SetFixedRows(30), EInvalidGridOperation);
    EXPECT_THROW(grid->SetFixedRows(-1), EInvalidGridOperation);
    // Column indexes run 0..4, so index 5 is out of range.
    EXPECT_THROW(grid->SetColWidths(5, 10), EInvalidGridOperation);
    grid->sizeChanges.clear();
    grid->SetColCount(7);
    grid->SetRowCount(3);
    ASSERT_EQ(grid->sizeChanges.size(), 2u);
    // The first pair is the counts before SetColCount(7), and the second is the counts before
    // SetRowCount(3).
    EXPECT_EQ(grid->sizeChanges[0], std::make_pair(5, 30));
    EXPECT_EQ(grid->sizeChanges[1], std::make_pair(7, 30));
    // A count at or below the fixed count lowers the fixed count.
    grid->SetRowCount(1);
    // The grid had one fixed row, and a row count of 1 is at that count, so the fixed rows drop to
    // 0.
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->RowCount(), 1);
    grid->SetRowCount(0);
    EXPECT_EQ(grid->RowCount(), 1) << "at least one row";
}

TEST_F(GridTest, DefaultRowHeightResetsEveryRowAndHiddenCellsTakeNoSpace)
{
    grid->SetRowHeights(3, 40);
    grid->SetColWidths(2, 80);
    EXPECT_EQ(grid->RowHeights(3), 40);
    // Resets row 3 from 40 back to the new default of 18.
    grid->SetDefaultRowHeight(18);
    EXPECT_EQ(grid->RowHeights(3), 18);
    EXPECT_EQ(grid->ColWidths(2), 80) << "columns keep their widths";

    // A size of -1 hides the column or row.
    grid->SetColWidths(2, -1);
    grid->SetRowHeights(2, -1);
    TRect c1 = grid->CellRect(1, 1);
    TRect c3 = grid->CellRect(3, 3);
    // Worked numbers: column 0 is 50 wide plus a 1-pixel line, so column 1 starts at 51 and ends
    // at 101. Row 0 is now 18 high plus the line, so row 1 runs from 19 to 37.
    EXPECT_EQ(c1, TRect(51, 19, 101, 37));
    EXPECT_EQ(c3.left, c1.right + 1) << "hidden column 2 takes neither width nor line";
    EXPECT_EQ(c3.top, c1.bottom + 1) << "hidden row 2 takes no height";
    EXPECT_EQ(grid->CellRect(2, 1).Width(), 0);
    int col = 0, row = 0;
    // A point just inside cell (3,3) maps to (3,3), so the hidden column and row are skipped when
    // pixels are turned into cells.
    grid->MouseToCell(c3.left + 1, c3.top + 1, col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 3);
    // Arrows step over hidden cells.
    grid->SetCol(1);
    grid->SetRow(1);
    // From (1,1), one step right and one step down land on 3, because column 2 and row 2 are
    // hidden.
    input.Press(VK_RIGHT);
    input.Press(VK_DOWN);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(GridTest, TopRowIsClampedToWhatFillsTheClientArea)
{
    int visible = grid->VisibleRowCount();
    ASSERT_GT(visible, 0);
    grid->SetTopRow(1000);
    // Example: if 6 rows fit, TopRow stops at 24, so rows 24..29 fill the view.
    EXPECT_EQ(grid->TopRow(), 30 - visible) << "the last row ends the view";
    grid->SetTopRow(-4);
    EXPECT_EQ(grid->TopRow(), 1) << "not above the fixed rows";
    // A grid lower than one row shows no whole row.
    grid->SetHeight(30);
    input.Pump();
    EXPECT_EQ(grid->VisibleRowCount(), 0);
    grid->SetTopRow(1000);
    // With no whole row visible, the clamp lets the last row, 29, be the top row.
    EXPECT_EQ(grid->TopRow(), 29);
}

TEST_F(GridTest, EveryMoveAsksSelectCellForTheNewCellAndARefusalKeepsTheCell)
{
    std::vector<std::pair<int, int>> asked;
    bool allow = true;
    grid->OnSelectCell = [&](TObject*, int col, int row, bool& can)
    {
        // Records the cell each move asks about, and answers with whatever allow holds at that
        // moment.
        asked.push_back({col, row});
        can = allow;
    };
    input.Press(VK_DOWN);
    EXPECT_EQ(grid->Row(), 2);
    ClickCell(3, 4);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
    allow = false;
    // The refused move still asks about (3,5), the cell below (3,4), but the current row stays 4.
    input.Press(VK_DOWN);
    EXPECT_EQ(grid->Row(), 4);
    // Exactly three asks, one for each move, so a click does not ask twice.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], std::make_pair(1, 2));
    EXPECT_EQ(asked[1], std::make_pair(3, 4));
    EXPECT_EQ(asked[2], std::make_pair(3, 5));
}

struct KeyCase
{
    UINT key;
    TShiftState shift;
    int col, row; // expected current cell, from (2, 8) with top row 5
    int topRow;   // -1: not checked
};

// Each case starts at (2,8) with top row 5. Home and End stop at the data columns 1 and 4, not at
// fixed column 0. Ctrl+Home goes to (1,1) with top row 1, and Ctrl+End goes to (4,29). Ctrl+PgUp
// jumps to the top visible row, 5. Ctrl+Down scrolls the view by one row and leaves the cell where
// it is.
TEST_F(GridTest, KeysMoveTheCurrentCellAndScroll)
{
    // goTabs makes Tab and Shift+Tab move between cells instead of leaving the grid.
    grid->SetOptions(grid->Options() << goTabs);
    const KeyCase cases[] = {
        {VK_UP, {}, 2, 7, 5},          {VK_LEFT, {}, 1, 8, 5},       {VK_HOME, {}, 1, 8, -1},
        {VK_END, {}, 4, 8, -1},        {VK_HOME, {ssCtrl}, 1, 1, 1}, {VK_END, {ssCtrl}, 4, 29, -1},
        {VK_PRIOR, {ssCtrl}, 2, 5, 5}, {VK_DOWN, {ssCtrl}, 2, 8, 6}, {VK_TAB, {}, 3, 8, -1},
        {VK_TAB, {ssShift}, 1, 8, -1},
    };
    for (const KeyCase& c : cases)
    {
        grid->SetCol(2);
        grid->SetRow(8);
        grid->SetTopRow(5);
        // Rows 5..8 must fit in the view, so that row 8 is on screen and setting it did not
        // scroll.
        ASSERT_GE(grid->VisibleRowCount(), 4);
        input.Press(c.key, c.shift);
        EXPECT_EQ(grid->Col(), c.col) << "key " << c.key;
        EXPECT_EQ(grid->Row(), c.row) << "key " << c.key;
        if (c.topRow >= 0)
        {
            EXPECT_EQ(grid->TopRow(), c.topRow) << "key " << c.key;
        }
    }
    // Page moves by the rows in view, the view with it.
    grid->SetTopRow(1);
    grid->SetRow(1);
    int page = grid->VisibleRowCount();
    input.Press(VK_NEXT);
    // Example: with 6 rows in view, PgDn moves from row 1 to row 7 and the top row goes to 7 as
    // well.
    EXPECT_EQ(grid->Row(), 1 + page);
    EXPECT_EQ(grid->TopRow(), 1 + page);
    // Tab wraps to the next row's first data column.
    grid->SetCol(4);
    // Column 4 is the last column, so Tab goes to the first data column (1) of the next row.
    input.Press(VK_TAB);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2 + page);
}

TEST_F(GridTest, MouseDragSelectsARangeAndShiftClickExtendsIt)
{
    TPoint a = CellCentre(1, 2), b = CellCentre(3, 4);
    // The press is at (1,2) and the release at (3,4); the selection is the rectangle between the
    // two cells.
    input.Drag(grid, a, b);
    TGridRect sel = grid->Selection();
    EXPECT_EQ(sel.Left, 1);
    EXPECT_EQ(sel.Top, 2);
    EXPECT_EQ(sel.Right, 3);
    EXPECT_EQ(sel.Bottom, 4);
    EXPECT_EQ(grid->Col(), 1) << "the current cell stays where the press was";
    // This wait and the one inside ClickCell keep the drag's release and the next click from being
    // read as a double click.
    input.Wait(GetDoubleClickTime() + 10);
    ClickCell(2, 2);
    TPoint c = CellCentre(4, 5);
    // Shift held while clicking extends the selection from the current cell (2,2), which is the
    // anchor, to (4,5).
    input.KeyDown(VK_SHIFT);
    input.Click(grid, c.x, c.y);
    input.KeyUp(VK_SHIFT);
    sel = grid->Selection();
    EXPECT_EQ(sel.Left, 2);
    EXPECT_EQ(sel.Bottom, 5);
    EXPECT_EQ(sel.Right, 4);
}

TEST_F(GridTest, DraggingAColumnEdgeSizesIt)
{
    grid->SetOptions(grid->Options() << goColSizing);
    TRect header = grid->CellRect(2, 0);
    // Sizing is true one pixel right of column 2's edge at y=5, which is inside fixed row 0
    // (0..20). It is false at y=30, which is in data row 1.
    EXPECT_TRUE(grid->Sizing(header.right + 1, 5));
    EXPECT_FALSE(grid->Sizing(header.right + 1, 30)) << "columns are sized in the fixed rows only";
    input.Drag(grid, TPoint(header.right, 5), TPoint(header.right + 30, 5));
    // The edge was dragged 30 pixels, so the width goes from 50 to 80.
    EXPECT_EQ(grid->ColWidths(2), 80);
}

TEST_F(GridTest, ColumnMovedRunsAfterCellsAndWidthsMoved)
{
    grid->SetOptions(grid->Options() << goColMoving);
    grid->SetColWidths(1, 70);
    std::vector<UnicodeString> seen;
    grid->OnColumnMoved = [&](TObject*, int from, int to)
    {
        // Reads the grid's state inside the event. Column 3 already holds column 1's text ("1,2")
        // and its width of 70, so the cells and widths moved before OnColumnMoved ran.
        seen.push_back(IntToStr(from) + u">" + IntToStr(to) + u" " + grid->Cells(3, 2) + u" " +
                       IntToStr(grid->ColWidths(3)));
    };
    TPoint from = CellCentre(1, 0), to = CellCentre(3, 0);
    input.Drag(grid, from, to);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], u"1>3 1,2 70");
    // The columns between the two places shift left by one, so column 1 now holds what column 2
    // had.
    EXPECT_EQ(grid->Cells(1, 2), u"2,2");
}

TEST_F(GridTest, EndRowDragComesBeforeTheDrop)
{
    grid->SetOptions(grid->Options() << goRowMoving);
    // Dragging in fixed column 0 drags the row, taken here from row 2 to row 4.
    TPoint from = CellCentre(0, 2), to = CellCentre(0, 4);
    input.Drag(grid, from, to);
    ASSERT_EQ(grid->calls.size(), 2u);
    EXPECT_EQ(grid->calls[0], u"EndRowDrag 2>4 cell 1,2") << "asked while row 2 is still in place";
    EXPECT_EQ(grid->calls[1], u"RowMoved");
    // After the drop, row 4 holds what row 2 had.
    EXPECT_EQ(grid->Cells(1, 4), u"1,2");
}

struct EditorCase
{
    TGridOptions options;
    bool editorMode;
    bool focused;
    bool expected;
};

TEST_F(GridTest, CanEditShowFollowsOptionsModeHandleAndFocus)
{
    // Only goEditing together with editor mode and focus gives true. goRowSelect turns it off.
    // Focus elsewhere turns it off unless goAlwaysShowEditor is set.
    const EditorCase cases[] = {
        {{goEditing}, true, true, true},
        {{}, true, true, false},
        {{goEditing, goRowSelect}, true, true, false},
        {{goEditing}, false, true, false},
        {{goEditing}, true, false, false},
        {{goEditing, goAlwaysShowEditor}, true, false, true},
    };
    TEdit* other = Add<TEdit>(form, 10, 200, 100, 21);
    for (const EditorCase& c : cases)
    {
        grid->SetOptions(c.options);
        // Hiding first makes each case start outside editor mode, whatever the case before left.
        grid->HideEditor();
        if (c.editorMode) grid->ShowEditor();
        if (c.focused)
            grid->SetFocus();
        else
            other->SetFocus();
        input.Pump();
        EXPECT_EQ(grid->AskCanEditShow(), c.expected);
    }
    // Given an owner but no parent, this grid has no window handle. It answers false even with
    // both options set.
    auto* bare = make<ProbeGrid>(form);
    bare->SetOptions({goEditing, goAlwaysShowEditor});
    EXPECT_FALSE(bare->AskCanEditShow()) << "no window yet";
    delete bare;
}

TEST_F(GridTest, UpdateEditAsksCanEditShowTwiceWhenAnEditStarts)
{
    grid->SetOptions(grid->Options() << goEditing);
    grid->canEditShowAsked = 0;
    // F2 starts an edit. The editor is shown for the current cell (1,1), and on the way the grid
    // asks CanEditShow twice.
    input.Press(VK_F2);
    EXPECT_EQ(grid->canEditShowAsked, 2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(grid->InplaceEditor()->Visible());
    EXPECT_EQ(grid->InplaceEditor()->Text(), u"1,1");
}

TEST_F(GridTest, EnterTogglesTheEditorAndTypingWritesTheCell)
{
    grid->SetOptions(grid->Options() << goEditing);
    std::vector<UnicodeString> sets;
    grid->OnSetEditText = [&](TObject*, int, int, const UnicodeString& v) { sets.push_back(v); };
    input.Press(VK_RETURN);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_TRUE(grid->InplaceEditor()->Visible());
    EXPECT_TRUE(grid->InplaceEditor()->Focused());
    // All three characters of "1,1" are selected, so the first key typed replaces them.
    EXPECT_EQ(grid->InplaceEditor()->SelLength(), 3);
    input.Type(u"ż");
    EXPECT_EQ(grid->InplaceEditor()->Text(), u"ż");
    // The cell is written while typing, not only when the edit ends.
    EXPECT_EQ(grid->Cells(1, 1), u"ż") << "the selected text is replaced, the cell follows";
    input.Press(VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->InplaceEditor()->Visible());
    EXPECT_TRUE(grid->Focused());
    // Closing with Enter raised OnSetEditText at least once.
    EXPECT_FALSE(sets.empty());
    // Escape takes the cell's text back.
    input.Press(VK_RETURN);
    input.Type(u"xyz");
    // The program sets the cell while the edit is open; after Escape the cell holds the program's
    // "kept", not the typed "xyz".
    grid->SetCells(1, 1, u"kept");
    input.Press(VK_ESCAPE);
    EXPECT_EQ(grid->Cells(1, 1), u"kept");
    // Down inside the editor moves the grid.
    input.Press(VK_F2);
    // Down inside the editor moves the grid to row 2 and ends editor mode.
    input.Press(VK_DOWN);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridTest, AClickOnTheCurrentCellOpensTheEditorAClickElsewhereMoves)
{
    grid->SetOptions(grid->Options() << goEditing);
    // The first click only makes (2,3) current; the second click, on the current cell, opens the
    // editor.
    ClickCell(2, 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_FALSE(grid->EditorMode());
    ClickCell(2, 3);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->InplaceEditor()->Visible());
    // The editor covers exactly the cell's rectangle.
    EXPECT_EQ(grid->InplaceEditor()->BoundsRect(), grid->CellRect(2, 3));
}

TEST_F(GridTest, TheEditorGoesWithItsCellOutOfViewAndBack)
{
    grid->SetOptions(grid->Options() << goEditing);
    input.Press(VK_DOWN);
    input.Press(VK_DOWN);
    input.Press(VK_F2);
    input.Type(u"typed");
    TInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(editor->Focused());
    // Moved with its cell while the cell shows.
    SendMessageW(grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(editor->BoundsRect(), grid->CellRect(1, 3));
    // Hidden with it, the grid taking the keyboard; the edit goes on.
    SendMessageW(grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    // After a page down, row 3 is out of view and its CellRect is empty.
    ASSERT_TRUE(grid->CellRect(1, 3).IsEmpty());
    EXPECT_FALSE(editor->Visible());
    EXPECT_TRUE(grid->Focused());
    EXPECT_TRUE(grid->EditorMode());
    // Back in view, shown over it with the keyboard and the text typed.
    SendMessageW(grid->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(editor->Focused());
    EXPECT_EQ(editor->BoundsRect(), grid->CellRect(1, 3));
    input.Type(u"!");
    input.Press(VK_RETURN);
    // The result is the cell's old text, then "typed", then "!", so no text was lost while the
    // editor was hidden.
    EXPECT_EQ(grid->Cells(1, 3), u"1,3typed!") << "F2 put the caret after the cell's text";
}

TEST_F(GridTest, AClickGivesOneOnClickAndADoubleClickOneOnDblClick)
{
    int clicks = 0, doubleClicks = 0;
    grid->OnClick = [&](TObject*) { ++clicks; };
    grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
    ClickCell(2, 3);
    EXPECT_EQ(clicks, 1) << "the grid raises Click itself, the control's own click does not add one";
    TPoint p = CellCentre(3, 3);
    // A double click on another cell gives one OnDblClick. Its first click also counts, which
    // brings clicks to 2.
    input.DoubleClick(grid, p.x, p.y);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(GridTest, TheWheelMovesTheCurrentRowAndScrollBarsMoveTheTopRow)
{
    // A wheel value of -2 moves the current row down two rows, from 1 to 3. A value of +1 moves it
    // up one.
    input.Wheel(grid, -2);
    EXPECT_EQ(grid->Row(), 3);
    input.Wheel(grid, 1);
    EXPECT_EQ(grid->Row(), 2);

    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(grid->Handle(), SB_VERT, &si));
    // The top row is 1, the first data row, at scroll position 0. The page size equals the number
    // of rows in view.
    EXPECT_EQ(si.nPos, 0);
    EXPECT_EQ(static_cast<int>(si.nPage), grid->VisibleRowCount());
    SendMessageW(grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid->TopRow(), 2);
    SendMessageW(grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    // The top row was 2 and a page down adds one page of rows to it.
    EXPECT_EQ(grid->TopRow(), 2 + grid->VisibleRowCount());
    // Thumb tracking only with goThumbTracking.
    si.fMask = SIF_POS;
    si.nPos = 10;
    // Puts the scroll box at 10 before sending the thumb-track message, so the bar and the message
    // agree.
    SetScrollInfo(grid->Handle(), SB_VERT, &si, FALSE);
    int before = grid->TopRow();
    SendMessageW(grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
    // Without goThumbTracking, thumb-track messages leave the view as it is.
    EXPECT_EQ(grid->TopRow(), before);
    grid->SetOptions(grid->Options() << goThumbTracking);
    SetScrollInfo(grid->Handle(), SB_VERT, &si, FALSE);
    SendMessageW(grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
    // Position 10 plus the one fixed row gives a top row of 11, matching position 0 for row 1
    // above.
    EXPECT_EQ(grid->TopRow(), 11);
}

TEST_F(GridTest, DefaultPaintingShowsFixedCellsLinesAndTheSelection)
{
    // With goRowSelect the whole of row 3 is drawn selected, not just its current cell.
    grid->SetOptions(grid->Options() << goRowSelect);
    grid->SetRow(3);
    grid->SetColWidths(3, -1);
    input.Pump();
    Snapshot(grid, u"grid_row_select");
    TRect fixed = grid->CellRect(0, 2);
    EXPECT_EQ(testkit::PixelAt(grid, fixed.left + 20, fixed.top + 15), GetSysColor(COLOR_BTNFACE));
    TRect sel = grid->CellRect(2, 3);
    EXPECT_EQ(testkit::PixelAt(grid, sel.left + 40, sel.top + 15), GetSysColor(COLOR_HIGHLIGHT));
    TRect plain = grid->CellRect(2, 5);
    EXPECT_EQ(testkit::PixelAt(grid, plain.left + 40, plain.top + 15), GetSysColor(COLOR_WINDOW));
    // CellRect leaves out the grid line, so the pixel at right or bottom lies on the line itself.
    // Lines between data cells are silver; lines next to fixed cells are black.
    EXPECT_EQ(testkit::PixelAt(grid, plain.right, plain.top + 5), clSilver) << "vertical line";
    EXPECT_EQ(testkit::PixelAt(grid, plain.left + 40, plain.bottom), clSilver) << "horizontal line";
    EXPECT_EQ(testkit::PixelAt(grid, fixed.right, fixed.top + 5), clBlack) << "fixed line";
    // Column 3 is hidden: column 4 follows column 2 at once.
    EXPECT_EQ(grid->CellRect(4, 5).left, plain.right + 1);
}

TEST_F(GridTest, DraggingBelowTheGridScrollsOnTheTimer)
{
    TPoint from = CellCentre(1, 2);
    input.Down(grid, from.x, from.y);
    // Holding the button and moving 20 pixels below the client area starts the grid's scroll
    // timer.
    input.MoveTo(grid, from.x, grid->ClientHeight() + 20);
    int top = grid->TopRow();
    input.Wait(200);
    EXPECT_GT(grid->TopRow(), top + 1) << "about one row per 60 ms";
    // The drag started at row 2; the selection grows with the scrolling, past row 8.
    EXPECT_GT(grid->Selection().Bottom, 8);
    input.Up(grid, from.x, grid->ClientHeight() + 20);
    int after = grid->TopRow();
    input.Wait(200);
    // Once the button is released, no more rows scroll by.
    EXPECT_EQ(grid->TopRow(), after) << "the timer stops with the release";
}

TEST_F(GridTest, ColsAndRowsAreLiveViewsOfTheCells)
{
    // Cols(2) is a view of column 2 with one string per row, so it has 30 strings and index 3 is
    // row 3.
    TStrings* col2 = grid->Cols(2);
    EXPECT_EQ(col2->Count(), 30);
    EXPECT_EQ(col2->Strings(3), u"2,3");
    col2->SetStrings(3, u"changed");
    EXPECT_EQ(grid->Cells(2, 3), u"changed");
    TStringList list;
    list.Add(u"a");
    list.Add(u"b");
    // Rows(4) gets a list of only two items. Columns 0 and 1 take them and the remaining cells are
    // emptied.
    grid->SetRows(4, &list);
    EXPECT_EQ(grid->Cells(0, 4), u"a");
    EXPECT_EQ(grid->Cells(1, 4), u"b");
    EXPECT_EQ(grid->Cells(2, 4), u"") << "assigning clears the rest of the row";
    // A row view always has one string per column (5), not the length of the list given.
    EXPECT_EQ(grid->Rows(4)->Count(), 5);
    // Column 5 is past the last column, index 4.
    EXPECT_THROW(grid->SetCells(5, 0, u"x"), EInvalidGridOperation);
    TObject marker;
    // Each cell can also hold an object pointer, which the column view reads back at the row's
    // index.
    grid->SetObjects(1, 1, &marker);
    EXPECT_EQ(grid->Cols(1)->Objects(1), &marker);
}

} // namespace

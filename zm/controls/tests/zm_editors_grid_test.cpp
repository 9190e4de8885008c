// The editors grid through real input: editors opened by typed keys (Polish letters too), by Enter
// and by a double click; Enter, Tab, Esc and the arrows leaving an editor and moving to the next
// editable cell with OnSelectNextCell; exit handlers keeping the focus; overwrite typing; the
// multi-line editor growing its row; the combo box and the date picker over a cell; the editor
// list with its refusals; a key on a cell out of view scrolling it in first; an open editor moving
// with its cell as the view scrolls, hidden with it and brought back, a dropped calendar with it.

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/class_registry.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/tests/grid_fonts.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_editors_grid.h"
#include "zm/controls/zm_insert_mode.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

// Columns: 0 fixed, 1 line edit, 2 no editor, 3 another line edit, 4 no editor (check boxes in
// row 4).
class EditorsGridTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The global format settings are copied here and restored in TearDown, so the date format
        // changed below does not leak into other tests.
        saved = FormatSettings;
        // The '/' in the short format stands for DateSeparator, so dates here print and parse as
        // year, month and day joined by dashes, which is how the date-picker tests write their
        // cell texts.
        FormatSettings.ShortDateFormat = u"yyyy/MM/dd";
        FormatSettings.DateSeparator = u'-';
        form = NewForm(420, 260);
        grid = Add<ZM_editors_grid>(form, 10, 10, 380, 200);
        grid->SetColCount(5);
        grid->SetRowCount(5);
        grid->SetDefaultColWidth(70);
        grid->SetDefaultRowHeight(20);
        // goEditing lets keys open editors; one test removes it to show that typing then opens
        // nothing.
        grid->SetOptions(grid->Options() << goEditing);
        // Supplies every cell's text: "H" and the column number in row 0, a stored text from texts
        // if there is one, else "col.row" (cell (3, 2) shows "3.2"). It also marks the one
        // check-box cell, refuses the editor on cells in refused, and counts calls made for a cell
        // being edited.
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            if (cell.row == 0)
                cell.text = u"H" + IntToStr(cell.col);
            else if (texts.count({cell.col, cell.row}))
                cell.text = texts[{cell.col, cell.row}];
            else
                cell.text = IntToStr(cell.col) + u"." + IntToStr(cell.row);
            // Only (4, 4) gets a check box, and only while checkBoxes is set; the Tab walk treats
            // it as a stop.
            if (cell.col == 4 && cell.row == 4 && checkBoxes) cell.AddStateFlag(GCS_CHECKBOX);
            if (refused.count({cell.col, cell.row})) cell.DisableEditor();
            if (cell.editing) ++editingEvents;
        };
        // Both line edits start on the form; setColEditors moves them into the grid.
        edit = make<ZM_line_edit>(form);
        other = make<ZM_line_edit>(form);
        // One exit handler for both edits. allowExit lets a test refuse the exit. An allowed exit
        // stores the text under the grid's current cursor, so the store works only while the
        // cursor is still on the edited cell when the exit fires, which the click tests rely on.
        for (ZM_line_edit* e : {edit, other})
            e->OnExit = [this, e](TObject*, bool& allow)
            {
                allow = allowExit;
                if (allow) texts[{grid->Col(), grid->Row()}] = e->Text();
            };
        // A plain edit under the grid: a control that the wheel can be turned over without
        // scrolling the grid.
        after = Add<TEdit>(form, 10, 220, 100, 21);
        // Columns 1 and 3 get editors; columns 2 and 4 have none, so navigation skips them, apart
        // from the check-box cell.
        grid->setColEditors(1, edit);
        grid->setColEditors(3, other);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FormatSettings = saved;
    }
    // The form is shown and the grid focused before the cursor is placed, and the pump lets the
    // resulting messages run before a test sends input.
    void ShowGrid(int col = 1, int row = 1)
    {
        form->Show();
        grid->SetFocus();
        grid->SetCol(col);
        grid->SetRow(row);
        input.Pump();
    }
    // Gives grid client coordinates for clicks; a cell out of view has an empty rect, which the
    // scroll tests use as their stop condition.
    TPoint CellCentre(int col, int row) { return grid->CellRect(col, row).CenterPoint(); }
    // The cell the grid's cursor is on, as (col, row).
    std::pair<int, int> Cursor() const { return {grid->Col(), grid->Row()}; }

    TFormatSettings saved;
    GridFontTable gridFonts;
    TForm* form = nullptr;
    ZM_editors_grid* grid = nullptr;
    ZM_line_edit* edit = nullptr;
    ZM_line_edit* other = nullptr;
    TEdit* after = nullptr;
    // Texts that override the default "col.row" text, keyed by (col, row); the exit handlers write
    // them, so a missing key means no exit stored anything.
    std::map<std::pair<int, int>, UnicodeString> texts;
    // Cells whose editor OnCellData disables.
    std::set<std::pair<int, int>> refused;
    bool allowExit = true;
    bool checkBoxes = true;
    // Counts OnCellData calls made with editing set.
    int editingEvents = 0;
};

TEST_F(EditorsGridTest, ATypedLetterOpensTheEditorWithThatLetter)
{
    ShowGrid();
    // Esc moves the cursor on to the next editable cell, so each round puts it back on (1, 2)
    // before typing.
    for (const char16_t* letter : {u"x", u"ą", u"Ł", u"ż", u"ó", u"Ś", u"€"})
    {
        grid->SetCol(1);
        grid->SetRow(2);
        input.Type(letter);
        ASSERT_TRUE(edit->Visible()) << std::u16string(letter).size();
        EXPECT_TRUE(edit->Focused());
        EXPECT_EQ(edit->Text(), letter) << "the letter replaced the selected cell text";
        // The grid's own editors bypass the class library's inplace editor: editor mode stays off,
        // and the inplace editor is either absent or hidden.
        EXPECT_FALSE(grid->EditorMode()) << "the class library's editor mode stays off";
        EXPECT_TRUE(!grid->InplaceEditor() || !grid->InplaceEditor()->Visible());
        // The typed key is consumed, not left as the grid's last key.
        EXPECT_EQ(grid->LastKey(), 0);
        TRect cell = grid->CellRect(1, 2);
        // The editor covers the cell plus one pixel on each side; a cell from 71 to 141 across
        // gives an editor from 70 to 142.
        EXPECT_EQ(edit->BoundsRect(), TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
        EXPECT_EQ(grid->GetCellText(1, 2), letter) << "the cell shows the live text";
        input.Press(VK_ESCAPE);
        ASSERT_FALSE(edit->Visible());
    }
}

TEST_F(EditorsGridTest, KeysThatDoNotOpenAnEditorGoToTheGrid)
{
    std::u16string pressed;
    grid->OnKeyPress = [&](TObject*, WideChar& key) { pressed += key; };
    ShowGrid();
    // '+' neither opens an editor nor reaches OnKeyPress.
    input.Type(u"+");
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(pressed, u"") << "'+' is dropped altogether";

    // OnCanActivateEditor vetoes single characters; a vetoed one goes on to OnKeyPress.
    grid->OnCanActivateEditor = [](TObject*, WideChar key) { return key != u'ę'; };
    input.Type(u"ę");
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(pressed, u"ę") << "a refused character goes to the grid's key handling";
    grid->OnCanActivateEditor = nullptr;

    // A cell refused through OnCellData also passes the key on, so pressed grows to "ęą".
    refused.insert({1, 1});
    input.Type(u"ą");
    EXPECT_FALSE(edit->Visible()) << "OnCellData refused the editor";
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(pressed, u"ęą");

    grid->SetCol(2);
    input.Type(u"z");
    EXPECT_FALSE(edit->Visible() || other->Visible()) << "a column without editor";
    EXPECT_FALSE(grid->EditorMode());

    // With goEditing off, even a column that has an editor stays closed to typing.
    grid->SetOptions(grid->Options() >> goEditing);
    grid->SetCol(3);
    input.Type(u"z");
    EXPECT_FALSE(other->Visible()) << "without goEditing typing opens nothing";
}

TEST_F(EditorsGridTest, EnterAndADoubleClickOpenTheEditorWithTheWholeText)
{
    ShowGrid(3, 2);
    input.Press(VK_RETURN);
    ASSERT_TRUE(other->Visible());
    EXPECT_EQ(other->Text(), u"3.2");
    // 3 is the length of "3.2", so the whole cell text is selected.
    EXPECT_EQ(other->SelLength(), 3) << "AutoSelect: the whole text is selected";
    EXPECT_GT(editingEvents, 0) << "OnCellData saw the cell with editing set";
    input.Press(VK_ESCAPE);

    // Double clicks open editors only with this setting on; OnBeforeDblClick is counted for both
    // double clicks below.
    grid->SetDblClickActivateEditor(true);
    int before = 0;
    grid->OnBeforeDblClick = [&](TObject*) { ++before; };
    // Waiting past the system double-click time keeps these clicks from pairing with any earlier
    // input.
    input.Wait(GetDoubleClickTime() + 10);
    // The cursor starts on another cell, so the double click must first move it to (1, 3) and then
    // open that cell's editor.
    grid->SetCol(3);
    grid->SetRow(1);
    TPoint p = CellCentre(1, 3);
    input.DoubleClick(grid, p.x, p.y);
    input.Pump();
    EXPECT_EQ(before, 1);
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    EXPECT_EQ(edit->Text(), u"1.3");
    input.Press(VK_ESCAPE);

    // A check-box cell: the standard double click, no editor.
    input.Wait(GetDoubleClickTime() + 10);
    // On the check-box cell the handler still runs (count 2), but no editor opens.
    p = CellCentre(4, 4);
    input.DoubleClick(grid, p.x, p.y);
    input.Pump();
    EXPECT_EQ(before, 2);
    EXPECT_FALSE(edit->Visible());
}

TEST_F(EditorsGridTest, AKeyOnACellOutOfViewBringsItIntoViewWithItsEditor)
{
    // Widening columns 1 and 3 to 150 in a 380-wide grid means that LeftCol 3 pushes column 1 out
    // of view horizontally.
    grid->SetRowCount(30);
    grid->SetColWidths(1, 150);
    grid->SetColWidths(3, 150);
    ShowGrid(1, 2);
    const struct
    {
        const char* name;
        // A key pressed, or else a letter typed; the editor's text then.
        WORD key;
        const char16_t* text;
    } keys[] = {{"a letter", 0, u"x"}, {"Enter", VK_RETURN, u"1.2"}, {"F2", VK_F2, u"1.2"}};
    for (const auto& k : keys)
        for (const bool across : {false, true})
        {
            SCOPED_TRACE(std::string(k.name) + (across ? ", scrolled across" : ", scrolled down"));
            grid->SetCol(1);
            grid->SetRow(2);
            // Top row 20 puts row 2 above the view; in the "across" rounds, LeftCol 3 also moves
            // column 1 off to the left.
            grid->SetTopRow(20);
            if (across) grid->SetLeftCol(3);
            ASSERT_TRUE(grid->CellRect(1, 2).IsEmpty()) << "the cell is out of view";
            if (k.key)
                input.Press(k.key);
            else
                input.Type(k.text);
            ASSERT_TRUE(edit->Visible());
            EXPECT_EQ(edit->Text(), k.text);
            const TRect cell = grid->CellRect(1, 2);
            EXPECT_FALSE(cell.IsEmpty());
            // After the key, the cell lies wholly inside the client area, and the editor is placed
            // on it as usual.
            EXPECT_LE(cell.bottom, grid->ClientHeight());
            EXPECT_LE(cell.right, grid->ClientWidth());
            EXPECT_EQ(edit->BoundsRect(),
                      TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
            input.Press(VK_ESCAPE);
            ASSERT_FALSE(edit->Visible());
        }
}

TEST_F(EditorsGridTest, AnOpenEditorMovesWithItsCellAndHidesWithIt)
{
    grid->SetRowCount(30);
    ShowGrid(1, 2);
    // Each way of scrolling (by a step, down or up), and each way back once the cell is out of
    // view: a letter typed, the view scrolled back, a key that would move the cursor, a click on
    // another cell (which ends the edit).
    const struct
    {
        const char* name;
        // Scrolls one step down when given true and one step up when given false.
        std::function<void(bool down)> scroll;
    } ways[] = {
        {"scroll bar",
         [this](bool down)
         {
             // Sending WM_VSCROLL straight to the grid acts like a click on the scroll bar's
             // arrow; the pump lets the grid reposition the editor.
             SendMessageW(grid->Handle(), WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
             input.Pump();
         }},
        {"wheel", [this](bool down) { input.Wheel(grid, down ? -1 : 1); }},
        {"page keys", [this](bool down) { input.Press(down ? VK_NEXT : VK_PRIOR); }},
    };
    // How the cell comes back once it has scrolled out of view.
    enum class Back
    {
        Typed,
        Scrolled,
        Key,
        ClickElsewhere,
    };
    for (const auto& way : ways)
        for (Back back : {Back::Typed, Back::Scrolled, Back::Key, Back::ClickElsewhere})
        {
            // The Back value is traced as its number: 0 Typed, 1 Scrolled, 2 Key, 3
            // ClickElsewhere.
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(static_cast<int>(back)));
            // Cleared each round so that the check that no text was stored means something.
            texts.clear();
            grid->SetTopRow(1);
            grid->SetCol(1);
            grid->SetRow(2);
            input.Type(u"x");
            ASSERT_TRUE(edit->Visible());
            // A wheel over another control must not scroll the grid under an open editor.
            input.Wheel(after, -1);
            EXPECT_EQ(grid->TopRow(), 1) << "the wheel turned over another control scrolls no grid";
            // Scrolls down until row 2 leaves the view, at most 30 steps; before each step the
            // editor must still sit on the cell.
            for (int i = 0; i < 30 && !grid->CellRect(1, 2).IsEmpty(); ++i)
            {
                const TRect cell = grid->CellRect(1, 2);
                EXPECT_EQ(edit->BoundsRect(),
                          TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
                way.scroll(true);
            }
            ASSERT_TRUE(grid->CellRect(1, 2).IsEmpty());
            // Out of view, the editor is hidden and the grid holds the keyboard, yet the edit is
            // not ended: no exit stored a text and the cursor has not moved.
            EXPECT_FALSE(edit->Visible());
            EXPECT_TRUE(grid->Focused()) << "the grid has the keyboard";
            EXPECT_EQ(texts.count({1, 2}), 0u) << "the edit goes on";
            EXPECT_EQ(Cursor(), std::make_pair(1, 2));
            switch (back)
            {
            case Back::Typed:
                // Typing scrolls the cell back and continues the edit, giving "xy".
                input.Type(u"y");
                break;
            case Back::Scrolled:
                for (int i = 0; i < 30 && grid->CellRect(1, 2).IsEmpty(); ++i)
                    way.scroll(false);
                EXPECT_TRUE(edit->Focused()) << "the editor has the keyboard again";
                input.Type(u"y");
                break;
            case Back::Key:
                // With the editor hidden, Down only brings the cell back; the cursor does not
                // move.
                input.Press(VK_DOWN);
                EXPECT_EQ(Cursor(), std::make_pair(1, 2)) << "the cursor stays";
                input.Type(u"y");
                break;
            case Back::ClickElsewhere:
            {
                const TPoint p = CellCentre(1, grid->TopRow());
                // A click on the first visible row ends the edit through the exit handler, which
                // stores "x" under (1, 2), before the cursor moves.
                input.Click(grid, p.x, p.y);
                EXPECT_EQ(texts[std::make_pair(1, 2)], u"x") << "the edit ended through its exit";
                EXPECT_FALSE(edit->Visible());
                input.Wait(GetDoubleClickTime() + 10);
                // This case has no editor to check; the wait keeps the next round from being taken
                // as part of a double click.
                continue;
            }
            }
            // In every other case the editor is back on its cell with both letters, and Enter
            // stores them.
            ASSERT_TRUE(edit->Visible());
            const TRect cell = grid->CellRect(1, 2);
            EXPECT_EQ(edit->BoundsRect(),
                      TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
            EXPECT_EQ(edit->Text(), u"xy");
            input.Press(VK_RETURN);
            EXPECT_EQ(texts[std::make_pair(1, 2)], u"xy");
        }
}

TEST_F(EditorsGridTest, EnterTabAndEscMoveToTheNextEditableCell)
{
    // With (1, 2) refused, the Tab from (3, 1) wraps to row 2 and lands on (3, 2).
    refused.insert({1, 2});
    ShowGrid();
    struct Step
    {
        std::pair<int, int> from;
        UINT key;
        const char16_t* typed;
        std::pair<int, int> to;
        const char16_t* kept; // the text the edited cell keeps
    } steps[] = {
        {{1, 1}, VK_RETURN, u"ala", {3, 1}, u"ala"},  // column 2 has no editor
        {{3, 1}, VK_TAB, u"kot", {3, 2}, u"kot"},     // wraps; (1, 2) is refused
        {{1, 3}, VK_ESCAPE, u"pies", {3, 3}, u"1.3"}, // Esc restores the text and moves on
        {{3, 3}, VK_TAB, u"ó", {1, 4}, u"ó"},
        {{3, 4}, VK_TAB, u"ęś", {4, 4}, u"ęś"}, // a check-box cell is a stop
    };
    for (const Step& s : steps)
    {
        grid->SetCol(s.from.first);
        grid->SetRow(s.from.second);
        input.Type(s.typed);
        // Taken before the key, because after it the editor is hidden.
        TWinControl* e = grid->getActiveEditor();
        ASSERT_TRUE(e) << s.key;
        input.Press(s.key);
        EXPECT_FALSE(e->Visible()) << s.key;
        EXPECT_TRUE(grid->Focused()) << s.key;
        EXPECT_EQ(Cursor(), s.to) << s.key;
        EXPECT_EQ(grid->GetCellText(s.from.first, s.from.second), s.kept) << s.key;
        // The leaving key is consumed too.
        EXPECT_EQ(grid->LastKey(), 0);
    }
}

TEST_F(EditorsGridTest, OnSelectNextCellSeesTheTargetAndMayChangeIt)
{
    struct Call
    {
        int col, row, newCol, newRow;
        char key;
    };
    std::vector<Call> calls;
    std::pair<int, int> redirect{-1, -1};
    // Records each call along with the target the grid proposes; a non-negative redirect replaces
    // that target.
    grid->OnSelectNextCell = [&](TObject*, int col, int row, int& newCol, int& newRow, char key)
    {
        calls.push_back({col, row, newCol, newRow, key});
        if (redirect.first >= 0) newCol = redirect.first, newRow = redirect.second;
    };
    int selectCellCalls = 0;
    grid->OnSelectCell = [&](TObject*, int, int, bool&) { ++selectCellCalls; };
    // Without the check box, (3, 4) is the last editable cell of the grid.
    checkBoxes = false;
    ShowGrid(3, 4);
    // Reset because the cursor moves in ShowGrid also raise OnSelectCell.
    selectCellCalls = 0;
    // The last editable cell of the last row: no wrap to the first row.
    input.Type(u"ź");
    input.Press(VK_RETURN);
    // At the last cell there is no wrap: the proposed target is the cell itself.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].newCol, 3);
    EXPECT_EQ(calls[0].newRow, 4);
    EXPECT_EQ(calls[0].key, '\r');
    EXPECT_EQ(Cursor(), std::make_pair(3, 4));
    EXPECT_EQ(selectCellCalls, 1) << "OnSelectCell is out of the scan and called once at the end";

    // Keeping the cursor on Esc, sending it elsewhere on Tab.
    redirect = {3, 4};
    input.Press(VK_RETURN);
    ASSERT_TRUE(other->Visible());
    input.Press(VK_ESCAPE);
    EXPECT_EQ(calls.back().key, 27);
    EXPECT_EQ(Cursor(), std::make_pair(3, 4));
    // Tab, key code 9, follows the redirect to (1, 1).
    redirect = {1, 1};
    input.Press(VK_RETURN);
    input.Press(VK_TAB);
    EXPECT_EQ(calls.back().key, 9);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    // (9, 9) lies outside the 5 by 5 grid, so the cursor stays where it is.
    redirect = {9, 9};
    input.Press(VK_RETURN);
    input.Press(VK_TAB);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1)) << "a target outside the grid is ignored";
}

TEST_F(EditorsGridTest, UpAndDownLeaveTheEditorAndMoveOneRow)
{
    ShowGrid(1, 2);
    input.Press(VK_RETURN);
    // The text opens selected, so the typing replaces it.
    input.Type(u"góra");
    // Up stores the text through the exit and moves one row up.
    input.Press(VK_UP);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_EQ(texts[std::make_pair(1, 2)], u"góra");
    input.Press(VK_RETURN);
    input.Press(VK_DOWN);
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    EXPECT_TRUE(grid->Focused());
}

// Shows that a refused exit keeps the editor open, the focus in it and the cursor in place.
TEST_F(EditorsGridTest, AnExitHandlerThatRefusesKeepsTheEditorOpen)
{
    ShowGrid(1, 1);
    input.Type(u"zły");
    allowExit = false;
    input.Press(VK_RETURN);
    EXPECT_TRUE(edit->Visible());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    // A click on another cell does not move the cursor either.
    TPoint p = CellCentre(3, 3);
    // A click on another cell cannot take the cursor away from a refused editor either.
    input.Click(grid, p.x, p.y);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_EQ(edit->Text(), u"zły");
    allowExit = true;
    // Once the exit is allowed, Tab stores the text and moves on to (3, 1).
    input.Press(VK_TAB);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
    EXPECT_EQ(texts[std::make_pair(1, 1)], u"zły");
    // A click elsewhere lets an open editor go without moving by a key.
    input.Wait(GetDoubleClickTime() + 10);
    input.Type(u"x");
    ASSERT_TRUE(other->Visible());
    p = CellCentre(1, 3);
    // A click on another cell ends the edit through its exit, which stores under (3, 1), and then
    // moves the cursor to (1, 3).
    input.Click(grid, p.x, p.y);
    EXPECT_FALSE(other->Visible());
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    EXPECT_EQ(texts[std::make_pair(3, 1)], u"x");
}

TEST_F(EditorsGridTest, OverwriteTypingAfterTheTypingModeSwitch)
{
    // With AutoSelect off, Enter puts the caret at the end instead of selecting the text.
    edit->SetAutoSelect(false);
    texts[{1, 1}] = u"abcd";
    ShowGrid(1, 1);
    // Switches the form's typing to overwrite.
    set_insert_mode(form, false);
    input.Press(VK_RETURN);
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(edit->SelStart(), 4) << "without AutoSelect the caret goes to the end";
    input.Press(VK_HOME);
    // Two letters at Home replace "ab", so "abcd" becomes "Żócd", and the grid shows the live
    // text.
    input.Type(u"Żó");
    EXPECT_EQ(edit->Text(), u"Żócd");
    EXPECT_EQ(grid->GetCellText(1, 1), u"Żócd");
    input.Press(VK_END);
    // At the end of the text, overwrite typing appends.
    input.Type(u"e");
    EXPECT_EQ(edit->Text(), u"Żócde");
    // In insert mode again, a letter at Home pushes the text right.
    set_insert_mode(form, true);
    input.Press(VK_HOME);
    input.Type(u"ł");
    EXPECT_EQ(edit->Text(), u"łŻócde");
}

TEST_F(EditorsGridTest, TheEditedRowIsMeasuredAgainWhenTheEditorCloses)
{
    // A long text makes row 2 taller than row 1: rows are measured from their texts.
    texts[{3, 2}] = u"dwie linie tekstu w komórce";
    ShowGrid(3, 2);
    int twoLines = grid->RowHeights(2);
    EXPECT_GT(twoLines, grid->RowHeights(1));
    // The letter replaces the text, and the row is measured from the editor's text, so it shrinks.
    input.Type(u"ą");
    EXPECT_LT(grid->RowHeights(2), twoLines) << "measured with the editor's one letter";
    // Esc moves the cursor to (1, 3), and row 2 is measured again from its own restored text.
    input.Press(VK_ESCAPE);
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    EXPECT_EQ(grid->RowHeights(2), twoLines) << "the cell's own text again, though the cursor moved";
}

TEST_F(EditorsGridTest, UseKeyPressOffLeavesTypingToTheClassLibrary)
{
    std::u16string pressed;
    grid->OnKeyPress = [&](TObject*, WideChar& key) { pressed += key; };
    grid->SetUseKeyPress(false);
    ShowGrid(1, 1);
    // With UseKeyPress off, a letter opens nothing and reaches OnKeyPress once.
    input.Type(u"ą");
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(pressed, u"ą") << "OnKeyPress once";
    input.Press(VK_RETURN);
    EXPECT_TRUE(edit->Visible()) << "Enter still opens the editor through the class library's grid";
}

TEST_F(EditorsGridTest, TheEditorFollowsItsCellAndTheWheelStaysWithIt)
{
    ShowGrid(3, 2);
    input.Press(VK_RETURN);
    ASSERT_TRUE(other->Visible());
    // A wider column 1 shifts column 3, and the open editor follows its new rect.
    grid->SetColWidths(1, 100);
    grid->SetColWidths(3, 90);
    TRect cell = grid->CellRect(3, 2);
    EXPECT_EQ(other->BoundsRect(), TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
    int row = grid->Row(), top = grid->TopRow();
    // A wheel over an open editor changes neither the cursor row nor the top row, and the editor
    // stays open.
    input.Wheel(other, -2);
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(grid->TopRow(), top);
    EXPECT_TRUE(other->Visible());
    // Esc moves the cursor on to row 3, so one wheel notch down then brings it to row 4.
    input.Press(VK_ESCAPE);
    input.Wheel(grid, -1);
    EXPECT_EQ(grid->Row(), 4) << "without an editor the wheel moves the row";
}

TEST_F(EditorsGridTest, TheEditorListRefusesForeignEditorsAndForgetsDestroyedOnes)
{
    auto* plain = make<TEdit>(form);
    try
    {
        // A plain edit is no grid editor, so the call throws; the message is compared verbatim.
        grid->setColEditors(1, plain);
        FAIL() << "a plain edit is no grid editor";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.Message(), u"Niedozwolony typ edytora w ZM_editors_grid!");
    }
    // The refused call leaves column 1's editor attached and working.
    EXPECT_EQ(grid->getColEditors(1), edit) << "the column keeps its editor";
    EXPECT_EQ(edit->capability().get_grid(), grid) << "still attached, so it still works";
    ShowGrid(1, 1);
    input.Type(u"ą");
    EXPECT_TRUE(edit->Visible());
    input.Press(VK_ESCAPE);

    // Column 9 is beyond the column count of 5, so nothing is stored; -1 and column 2 yield no
    // editor.
    grid->setColEditors(9, other);
    EXPECT_EQ(grid->getColEditors(9), nullptr) << "beyond the column count: ignored";
    EXPECT_EQ(grid->getColEditors(-1), nullptr);
    EXPECT_EQ(grid->getEditorForCell(2, 1), nullptr);

    // One editor in two columns: replacing one keeps it attached for the other.
    grid->setColEditors(2, edit);
    grid->setColEditors(2, nullptr);
    EXPECT_EQ(grid->getColEditors(2), nullptr);
    EXPECT_EQ(edit->capability().get_grid(), grid);
    grid->setColEditors(1, nullptr);
    EXPECT_EQ(edit->capability().get_grid(), nullptr);

    // Attaching reparents and restyles.
    grid->setColEditors(1, edit);
    EXPECT_EQ(edit->Parent(), grid);
    EXPECT_FALSE(edit->TabStop());
    EXPECT_FALSE(edit->Visible());

    // Deleting an editor removes it from its column, so typing there opens nothing.
    delete other;
    EXPECT_EQ(grid->getColEditors(3), nullptr) << "a destroyed editor leaves its column";
    grid->SetCol(3);
    input.Type(u"a");
    EXPECT_FALSE(edit->Visible());
    // A combo box lives on the grid's parent, so it outlives the grid (the edits, its children,
    // go with it).
    auto* combo = make<ZM_combo>(form);
    grid->setColEditors(3, combo);
    EXPECT_EQ(combo->Parent(), form);
    EXPECT_EQ(combo->capability().get_grid(), grid);
    // Freeing the grid also frees its child edits; the pointer is cleared so that nothing touches
    // the grid afterwards.
    grid->Free();
    grid = nullptr;
    EXPECT_EQ(combo->capability().get_grid(), nullptr) << "the grid detaches its editors when destroyed";
}

TEST_F(EditorsGridTest, TheMultiLineEditorGrowsItsRowWhileTyping)
{
    auto* memo = make<ZM_multi_edit>(form);
    // With WantReturns off, Enter leaves the editor instead of breaking the line.
    memo->SetWantReturns(false);
    memo->OnExit = [&](TObject*, bool&) { texts[{grid->Col(), grid->Row()}] = memo->getText(); };
    grid->setColEditors(3, memo);
    // Attaching a multi-line editor turns its scroll bars off.
    EXPECT_EQ(memo->ScrollBars(), ssNone);
    ShowGrid(3, 1);
    int height = grid->RowHeights(1);
    input.Press(VK_RETURN);
    ASSERT_TRUE(memo->Visible());
    // End keeps "3.1" and appends the typed words.
    input.Press(VK_END);
    input.Type(u" zażółć gęślą jaźń");
    EXPECT_GT(grid->RowHeights(1), height) << "the row grew with the wrapped text";
    // The editor keeps the one-pixel overlap on each side as its row grows.
    EXPECT_EQ(memo->Height(), grid->RowHeights(1) + 2) << "the editor grew with the row";
    // On screen too: the line under the grown row is drawn where the row now ends.
    TRect beside = grid->CellRect(2, 1);
    EXPECT_EQ(ColorToRGB(testkit::PixelAt(grid, beside.left + 5, beside.bottom)),
              ColorToRGB(grid->Colors()->get_colors(ZM_Colors::LineColor)));
    int grown = grid->RowHeights(1);
    input.Type(u" i jeszcze trochę tekstu");
    EXPECT_GT(grid->RowHeights(1), grown);
    // Enter leaves the editor, stores the whole text and moves on to (1, 2).
    input.Press(VK_RETURN);
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    EXPECT_EQ(texts[std::make_pair(3, 1)], u"3.1 zażółć gęślą jaźń i jeszcze trochę tekstu");
    EXPECT_GT(grid->RowHeights(1), height) << "the row keeps the height of its text";

    // Line breaks folded when asked; Ctrl+Enter still breaks the line.
    memo->set_flush_ret(true);
    texts[{3, 2}] = u"a\r\n\r\nb";
    grid->SetCol(3);
    input.Press(VK_RETURN);
    ASSERT_TRUE(memo->Visible());
    EXPECT_EQ(memo->getText(), u"a b");
    // Ctrl+End goes to the end of the text and Ctrl+Enter breaks the line; the stored "a b ć"
    // shows that getText returns the break folded.
    input.Press(VK_END, TShiftState() << ssCtrl);
    input.Press(VK_RETURN, TShiftState() << ssCtrl);
    input.Type(u"ć");
    EXPECT_TRUE(memo->Visible()) << "Ctrl+Enter stays in the editor";
    input.Press(VK_TAB);
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(texts[std::make_pair(3, 2)], u"a b ć");
    EXPECT_EQ(Cursor(), std::make_pair(1, 3)) << "Tab moved on in the grid";
    // The Tab only moved the cursor; none went into the text.
    EXPECT_EQ(memo->Text().Pos(u"\t"), 0) << "the Tab that left was not typed";
}

TEST_F(EditorsGridTest, AComboBoxOverACell)
{
    auto* combo = make<ZM_combo>(form);
    // A drop-down list that opens its list from the keyboard.
    combo->SetStyle(csDropDownList);
    combo->SetAutoDropDown(true);
    combo->Items()->SetText(u"Otwarty\nW trakcie\nZamknięty");
    // The combo's exit stores the chosen entry text under the current cursor.
    combo->OnExit = [&](TObject*) { texts[{grid->Col(), grid->Row()}] = combo->Text(); };
    grid->setColEditors(3, combo);
    // Unlike the line edits, the combo box stays on the form.
    EXPECT_EQ(combo->Parent(), form) << "a combo box lives on the grid's parent";
    texts[{3, 1}] = u"W trakcie";
    texts[{3, 2}] = u"Otwarty";
    ShowGrid(3, 1);
    input.Press(VK_RETURN);
    ASSERT_TRUE(combo->Visible());
    EXPECT_TRUE(combo->Focused());
    // Index 1 is the entry equal to the cell's text.
    EXPECT_EQ(combo->ItemIndex(), 1);
    TRect cell = grid->CellRect(3, 1);
    // Placed in form coordinates at the cell's corner, without the one-pixel overlap of the line
    // edits.
    EXPECT_EQ(combo->Left(), grid->Left() + cell.left);
    EXPECT_EQ(combo->Top(), grid->Top() + cell.top);
    // The first Down drops the list; the second moves the selection, and the Enter inside the list
    // closes it without ending the edit.
    input.Press(VK_DOWN);
    EXPECT_TRUE(combo->DroppedDown()) << "AutoDropDown";
    input.Press(VK_DOWN);
    input.Press(VK_RETURN);
    EXPECT_TRUE(combo->Visible()) << "Up and Down and the list's Enter stay in the combo";
    EXPECT_EQ(combo->Text(), u"Zamknięty");
    // An Enter with no list open ends the edit, stores the entry and moves on to (1, 2).
    input.Press(VK_RETURN);
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(texts[std::make_pair(3, 1)], u"Zamknięty");
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));

    // Esc restores the entry text and moves on; a click on the grid closes the combo box.
    grid->SetCol(3);
    input.Press(VK_RETURN);
    // Typing "z" picks the entry that begins with it.
    input.Type(u"z");
    EXPECT_EQ(combo->Text(), u"Zamknięty");
    // Esc leaves the cell's stored text unchanged and moves on to (1, 3).
    input.Press(VK_ESCAPE);
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(texts[std::make_pair(3, 2)], u"Otwarty");
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    grid->SetCol(3);
    input.Press(VK_RETURN);
    ASSERT_TRUE(combo->Visible());
    TPoint p = CellCentre(1, 1);
    // A click on a grid cell closes the combo, moves the cursor there and gives the grid the
    // focus.
    input.Click(grid, p.x, p.y);
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_TRUE(grid->Focused());
}

TEST_F(EditorsGridTest, ADatePickerOverACell)
{
    auto* picker = make<ZM_date_picker>(form);
    picker->OnExit = [&](TObject*) { texts[{grid->Col(), grid->Row()}] = picker->Text(); };
    grid->setColEditors(3, picker);
    texts[{3, 1}] = u"2024-05-17";
    // A cell text that does not parse as a date.
    texts[{3, 2}] = u"nie data";
    ShowGrid(3, 1);
    // Narrowed after the grid is shown, so the picker must reach beyond its cell.
    grid->SetColWidths(3, 60);
    input.Press(VK_RETURN);
    ASSERT_TRUE(picker->Visible());
    EXPECT_EQ(picker->Date(), EncodeDate(2024, 5, 17));
    // A narrow column: the picker reaches past the cell so that the whole date shows beside its
    // drop button (sunken edges, the text's left margin, the text, the button).
    const int needed = 2 + 4 + 7 * picker->DisplayText().Length() + GetSystemMetrics(SM_CXVSCROLL) + 2;
    EXPECT_GE(picker->Width(), needed);
    // Only the right edge grows; the left edge keeps the one-pixel overlap.
    EXPECT_EQ(picker->Left(), grid->CellRect(3, 1).left - 1);
    // Up changes the selected field's value without ending the edit.
    input.Press(VK_UP);
    EXPECT_TRUE(picker->Visible()) << "Up changes the date and stays";
    EXPECT_NE(picker->Date(), EncodeDate(2024, 5, 17));
    // Esc aborts the edit: the stored text stays the original and the cursor moves on.
    input.Press(VK_ESCAPE);
    EXPECT_TRUE(picker->Aborted());
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(texts[std::make_pair(3, 1)], u"2024-05-17");
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    grid->SetCol(3);
    input.Press(VK_RETURN);
    ASSERT_TRUE(picker->Visible());
    // Unparseable text opens on today's date, not aborted.
    EXPECT_EQ(picker->Date(), Date()) << "a text that is no date opens on today";
    EXPECT_FALSE(picker->Aborted());
    input.Press(VK_TAB);
    EXPECT_FALSE(picker->Visible());
    // Tab stores the date formatted with the current settings, so with dashes.
    EXPECT_EQ(texts[std::make_pair(3, 2)], DateToStr(Date()));
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    // Every opening starts at the first field, wherever the one before ended.
    for (int opening = 1; opening <= 2; ++opening)
    {
        grid->SetCol(3);
        grid->SetRow(1);
        input.Press(VK_RETURN);
        ASSERT_TRUE(picker->Visible());
        EXPECT_EQ(picker->SelectedPart(), 0) << "opening " << opening;
        input.Press(VK_RIGHT);
        input.Press(VK_RIGHT);
        EXPECT_EQ(picker->SelectedPart(), 2);
        input.Press(VK_ESCAPE);
        EXPECT_FALSE(picker->Visible());
    }
}

// The calendar dropped from a date picker over a cell lies on the form, not in the grid: it moves
// with the picker as the view scrolls, staying under the field, and closes when the cell (and the
// picker with it) leaves the view; the edit goes on when the cell comes back.
TEST_F(EditorsGridTest, TheDroppedCalendarFollowsThePickerAndClosesWithIt)
{
    // The taller client area keeps room below whichever row the picker sits on.
    form->SetClientSize(TPoint(420, 480)); // room for the calendar below the grid's every row
    grid->SetRowCount(30);
    auto* picker = make<ZM_date_picker>(form);
    grid->setColEditors(3, picker);
    texts[{3, 4}] = u"2024-05-17";
    ShowGrid(3, 4);
    // Finds the dropped calendar by its class name among the form's own controls, since it does
    // not lie in the grid.
    const auto calendar = [this]() -> TControl*
    {
        for (int i = 0; i < form->ControlCount(); ++i)
            if (form->Controls(i)->ClassName() == u"TPickerCalendar") return form->Controls(i);
        return nullptr;
    };
    const struct
    {
        const char* name;
        std::function<void(bool down)> scroll;
    } ways[] = {
        {"scroll bar",
         [this](bool down)
         {
             SendMessageW(grid->Handle(), WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
             input.Pump();
         }},
        // A refresh that keeps the view where it was. (The wheel goes to the focused picker, which
        // keeps it while dropped.)
        {"top row set", [this](bool down) { grid->SetTopRow(grid->TopRow() + (down ? 1 : -1)); }},
    };
    // Only one snapshot of the dropped calendar, taken at step 1 of the first way.
    bool shot = false;
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        grid->SetTopRow(1);
        grid->SetCol(3);
        grid->SetRow(4);
        input.Press(VK_RETURN);
        ASSERT_TRUE(picker->Visible());
        // F4 drops the calendar.
        input.Press(VK_F4);
        ASSERT_TRUE(picker->DroppedDown());
        int steps = 0;
        // Scrolls down until row 4 leaves the view; at each step the calendar must sit right under
        // the picker's field.
        for (; steps < 30 && !grid->CellRect(3, 4).IsEmpty(); ++steps)
        {
            ASSERT_TRUE(picker->Visible());
            TControl* dropped = calendar();
            ASSERT_NE(dropped, nullptr) << "step " << steps;
            // The picker's client origin is converted through the screen into form coordinates,
            // where the calendar lives.
            const TPoint field = form->ScreenToClient(picker->ClientToScreen(TPoint(0, 0)));
            EXPECT_EQ(dropped->Left(), field.x) << "step " << steps;
            EXPECT_EQ(dropped->Top(), field.y + picker->Height()) << "step " << steps;
            if (steps == 1 && !shot)
            {
                Snapshot(form, u"calendar_follows_the_picker");
                shot = true;
            }
            way.scroll(true);
        }
        // Starting with top row 1, row 4 stays in view for several steps, so the position is
        // checked at least three times.
        EXPECT_GE(steps, 3);
        EXPECT_FALSE(picker->Visible());
        EXPECT_FALSE(picker->DroppedDown());
        EXPECT_EQ(calendar(), nullptr) << "no calendar left over another field";
        Snapshot(form, u"calendar_closed_with_the_picker");
        // Scrolling back shows the picker again, still without a calendar and with its date
        // unchanged.
        for (int i = 0; i < 30 && grid->CellRect(3, 4).IsEmpty(); ++i)
            way.scroll(false);
        ASSERT_TRUE(picker->Visible()) << "the edit goes on";
        EXPECT_FALSE(picker->DroppedDown());
        EXPECT_EQ(picker->Date(), EncodeDate(2024, 5, 17));
        input.Press(VK_ESCAPE);
        EXPECT_FALSE(picker->Visible());
    }
}

TEST_F(EditorsGridTest, TheEditButtonAndItsDropDownOverACell)
{
    TPopupMenu menu(form);
    // Each menu item writes its own caption into the editor.
    for (const char16_t* name : {u"Anna Kowalska", u"Łukasz Żółtowski"})
    {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(name);
        item->OnClick = [this, name](TObject*) { edit->SetText(name); };
        menu.Items()->Add(item);
    }
    edit->set_show_button(true);
    // The button pops the menu out just under the editor's bottom-left corner.
    edit->Button()->OnClick = [&](TObject*)
    {
        TPoint at = edit->ClientToScreen(TPoint(0, edit->Height()));
        menu.Popup(at.x, at.y);
    };
    ShowGrid(1, 1);
    input.Press(VK_RETURN);
    ASSERT_TRUE(edit->Visible());
    input.Pump();
    EXPECT_TRUE(edit->Button()->Visible());
    // The button's right edge is one pixel past the client rect, at the edge of the borderless
    // editor.
    EXPECT_EQ(edit->Button()->Left() + edit->Button()->Width(), edit->ClientRect().right + 1)
        << "at the right edge of the editor without 3-D border";
    // The item is chosen in advance for the menu that F4 then pops up through the button.
    script.ChooseMenu(u"Łukasz Żółtowski");
    input.Press(VK_F4);
    EXPECT_EQ(edit->Text(), u"Łukasz Żółtowski");
    EXPECT_TRUE(edit->Visible()) << "the drop-down does not end the edit";
    script.ChooseMenu(u"Anna Kowalska");
    // A click on the button opens the same menu, and the focus stays in the editor.
    input.Click(edit->Button());
    EXPECT_EQ(edit->Text(), u"Anna Kowalska");
    EXPECT_TRUE(edit->Focused());
    Snapshot(form, u"editors_grid_edit_button");
    // Enter stores the chosen text and moves on to (3, 1).
    input.Press(VK_RETURN);
    EXPECT_EQ(texts[std::make_pair(1, 1)], u"Anna Kowalska");
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

TEST_F(EditorsGridTest, TheApplicationPlacesTheEditorAndHearsItsChanges)
{
    std::vector<int> rectStates;
    // Acts only on the edited cell: it records whether the call places an open editor and moves
    // the text rect 20 pixels right.
    grid->OnCellTextRect = [&](TObject*, TRect& rect, GridCellData& cell)
    {
        if (!cell.editing) return;
        rectStates.push_back(cell.stateFlags & GCS_EDITOR_RECT);
        rect.left += 20;
    };
    int changes = 0;
    other->OnChange = [&](TObject*) { ++changes; };
    ShowGrid(3, 1);
    input.Press(VK_RETURN);
    ASSERT_TRUE(other->Visible());
    TRect cell = grid->CellRect(3, 1);
    // The 20-pixel shift appears in the editor's left edge, less the usual one pixel.
    EXPECT_EQ(other->Left(), cell.left + 20 - 1) << "OnCellTextRect moved the editor";
    EXPECT_EQ(grid->EditedCellState() & (GCS_EDITABLE | GCS_UNAVAILABLE), GCS_EDITABLE);
    ASSERT_FALSE(rectStates.empty());
    // The placement at opening is unmarked; the placement after the width change carries
    // GCS_EDITOR_RECT.
    EXPECT_EQ(rectStates.front(), 0);
    grid->SetColWidths(3, 100);
    EXPECT_EQ(rectStates.back(), GCS_EDITOR_RECT) << "placing an open editor is marked";
    // The editor width is 100 - 20 + 2 = 82: the narrowed rect plus one pixel on each side.
    EXPECT_EQ(other->Width(), 100 - 20 + 2);
    changes = 0;
    input.Type(u"ź");
    input.Pump();
    EXPECT_GE(changes, 1) << "typing in the editor raises its OnChange";
}

TEST_F(EditorsGridTest, ThePublishedSettingsAndTheRegistration)
{
    const pal::PropertyTable* table = grid->PublishedProperties();
    const pal::PropInfo* dbl = table->Find(u"DblClickActivateEditor");
    const pal::PropInfo* useKeyPress = table->Find(u"UseKeyPress");
    ASSERT_TRUE(dbl && useKeyPress);
    // The defaults are 0 for DblClickActivateEditor and 1 for UseKeyPress, matching a new grid's
    // values.
    EXPECT_EQ(dbl->OrdDefault, 0);
    EXPECT_EQ(useKeyPress->OrdDefault, 1);
    EXPECT_FALSE(grid->DblClickActivateEditor());
    EXPECT_TRUE(grid->UseKeyPress());
    EXPECT_TRUE(table->Find(u"Align")) << "the inherited ones follow";
    // Writing through the property table sets the grid's own setting.
    dbl->SetOrd(*grid, 1);
    EXPECT_TRUE(grid->DblClickActivateEditor());
    // After registration the class is found by name and creates a grid owned by the form.
    ZM_editors_grid::Register();
    TComponentClass cls = GetClass(u"ZM_editors_grid");
    ASSERT_TRUE(cls);
    TComponent* made = cls.Create(form);
    EXPECT_TRUE(dynamic_cast<ZM_editors_grid*>(made));
}

TEST_F(EditorsGridTest, HiddenCellsAndAHiddenGridAreNoTargets)
{
    // Width -1 hides column 3, so Enter from (1, 1) wraps to (1, 2).
    grid->SetColWidths(3, -1);
    ShowGrid(1, 1);
    input.Type(u"ń");
    input.Press(VK_RETURN);
    EXPECT_EQ(Cursor(), std::make_pair(1, 2)) << "the hidden column is stepped over";
    grid->SetColWidths(3, 70);
    // Row 3 is hidden, so Tab from (3, 2) goes on to (1, 4).
    grid->SetRowHeights(3, -1);
    grid->SetCol(3);
    input.Type(u"ń");
    input.Press(VK_TAB);
    EXPECT_EQ(Cursor(), std::make_pair(1, 4)) << "the hidden row is stepped over";
    grid->SetVisible(false);
    // Called directly while the grid is hidden, the move does nothing.
    grid->select_next_cell('\r');
    EXPECT_EQ(Cursor(), std::make_pair(1, 4)) << "a hidden grid does not move its cursor";
}

} // namespace

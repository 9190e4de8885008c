// The editors grid through real input: editors opened by typed keys (Polish letters too), by Enter
// and by a double click; Enter, Tab, Esc and the arrows leaving an editor and moving to the next
// editable cell with OnSelectNextCell; exit handlers keeping the focus; overwrite typing; the
// multi-line editor growing its row; the combo box and the date picker over a cell; the editor
// list with its refusals.

#include <map>
#include <set>

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_editors_grid.h"
#include "zm/controls/zm_insert_mode.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

// Columns: 0 fixed, 1 line edit, 2 no editor, 3 line edit (or another editor), 4 check boxes.
class EditorsGridTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        saved = FormatSettings;
        FormatSettings.ShortDateFormat = u"yyyy/MM/dd";
        FormatSettings.DateSeparator = u'-';
        for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
        {
            fonts[i].SetName(u"Tahoma");
            fonts[i].SetSize(8);
            fontTable[i] = ZM_FONT{&fonts[i], 13, 7};
        }
        ZM_standard_grid::DefaultFontTable = fontTable;
        ZM_standard_grid::DefaultTextElemTable = default_text_elem;
        form = NewForm(420, 260);
        grid = Add<ZM_editors_grid>(form, 10, 10, 380, 200);
        grid->SetColCount(5);
        grid->SetRowCount(5);
        grid->SetDefaultColWidth(70);
        grid->SetDefaultRowHeight(20);
        grid->SetOptions(grid->Options() << goEditing);
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            if (cell.row == 0)
                cell.text = u"H" + IntToStr(cell.col);
            else if (texts.count({cell.col, cell.row}))
                cell.text = texts[{cell.col, cell.row}];
            else
                cell.text = IntToStr(cell.col) + u"." + IntToStr(cell.row);
            if (cell.col == 4 && cell.row > 0) cell.AddStateFlag(GCS_CHECKBOX);
            if (refused.count({cell.col, cell.row})) cell.DisableEditor();
            if (cell.editing) ++editingEvents;
        };
        edit = make<ZM_line_edit>(form);
        other = make<ZM_line_edit>(form);
        for (ZM_line_edit* e : {edit, other})
            e->OnExit = [this, e](TObject*, bool& allow)
            {
                allow = allowExit;
                if (allow) texts[{grid->Col(), grid->Row()}] = e->Text();
            };
        after = Add<TEdit>(form, 10, 220, 100, 21);
        grid->setColEditors(1, edit);
        grid->setColEditors(3, other);
        grid->setColEditors(4, edit);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        ZM_standard_grid::DefaultFontTable = nullptr;
        ZM_standard_grid::DefaultTextElemTable = nullptr;
        FormatSettings = saved;
    }
    void ShowGrid(int col = 1, int row = 1)
    {
        form->Show();
        grid->SetFocus();
        grid->SetCol(col);
        grid->SetRow(row);
        input.Pump();
    }
    TPoint CellCentre(int col, int row)
    {
        TRect r = grid->CellRect(col, row);
        return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The cell the grid's cursor is on, as (col, row).
    std::pair<int, int> Cursor() const { return {grid->Col(), grid->Row()}; }

    TFormatSettings saved;
    TFont fonts[DEFAULT_FONT_ELEM_COUNT];
    ZM_FONT fontTable[DEFAULT_FONT_ELEM_COUNT];
    TForm* form = nullptr;
    ZM_editors_grid* grid = nullptr;
    ZM_line_edit* edit = nullptr;
    ZM_line_edit* other = nullptr;
    TEdit* after = nullptr;
    std::map<std::pair<int, int>, UnicodeString> texts;
    std::set<std::pair<int, int>> refused;
    bool allowExit = true;
    int editingEvents = 0;
};

TEST_F(EditorsGridTest, ATypedLetterOpensTheEditorWithThatLetter)
{
    ShowGrid();
    for (const char16_t* letter : {u"x", u"ą", u"Ł", u"ż", u"ó", u"Ś", u"€"})
    {
        grid->SetCol(1);
        grid->SetRow(2);
        input.Type(letter);
        ASSERT_TRUE(edit->Visible()) << std::u16string(letter).size();
        EXPECT_TRUE(edit->Focused());
        EXPECT_EQ(edit->Text(), letter) << "the letter replaced the selected cell text";
        EXPECT_FALSE(grid->EditorMode()) << "the class library's editor mode stays off";
        EXPECT_TRUE(!grid->InplaceEditor() || !grid->InplaceEditor()->Visible());
        EXPECT_EQ(grid->LastKey(), 0);
        TRect cell = grid->CellRect(1, 2);
        EXPECT_EQ(edit->BoundsRect(), TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
        EXPECT_EQ(grid->GetCellText(1, 2), letter) << "the cell shows the live text";
        input.Press(VK_ESCAPE);
        ASSERT_FALSE(edit->Visible());
    }
}

} // namespace

#pragma once
// A common grid declared as the plugin's forms declare theirs: a static column table (ids,
// captions as text keys, masks, a hidden column) and a grid record whose Align columns share the
// free width. Every glyph is 7 pixels wide (the test kit's fonts), so measured widths are exact.

#include <map>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_edits.h"

namespace gridfix
{

// id 0: the check column that carries the header button; 1: a caption looked up as a text key;
// 2: declared width; 3: declared hidden; 4 and 5: measured from caption and mask.
inline GRID_COLUMN kColumns[] = {
    {"sel", nullptr, nullptr, 0, false},         {"title", u"topics.grid.title", u"WWWWWWWWWW", 0, false},
    {nullptr, u"Status", nullptr, 80, false},    {"author", u"Author", nullptr, 60, true},
    {"desc", u"Description", nullptr, 0, false}, {"date", u"Date", u"0000-00-00", 0, false},
};

inline INIT_GRID MakeInit(int alignColId = -2, int fixedRows = 1, bool extraWidth = true)
{
    INIT_GRID init{6, 5, alignColId, 1, fixedRows, "TopicsGrid", extraWidth};
    return init;
}

inline const char16_t* Translate(const char* key)
{
    return std::string_view(key) == "topics.grid.title" ? u"Tytuł" : nullptr;
}

// Widths of the fixture's columns by the measuring rule, with 7-pixel glyphs: a text is
// 7 * length, plus 10 when not empty, plus the average character width 7.
inline int TextWidth(int chars)
{
    return chars ? 7 * chars + 10 + 7 : 7;
}

class ColumnGridTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(640, 320);
        grid = MakeGrid();
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            seenColIds[{cell.col, cell.row}] = cell.colId;
            if (cell.row < grid->FixedRows()) return;
            auto it = texts.find({cell.colId, cell.row});
            cell.text =
                it != texts.end() ? it->second : u"r" + IntToStr(cell.row) + u"c" + IntToStr(cell.colId);
        };
    }
    void TearDown() override
    {
        ZM_column_grid::EnableColumnLocalization = false;
        SetLocalizationEvent(nullptr);
        UiTest::TearDown();
    }
    virtual ZM_common_grid* MakeGrid() { return Add<ZM_common_grid>(form, 10, 10, 600, 200); }
    // The grid as a form initializes it, captions translated.
    void InitGrid(INIT_GRID init = MakeInit())
    {
        this->init = init;
        ZM_column_grid::EnableColumnLocalization = true;
        SetLocalizationEvent(Translate);
        grid->init_grid(&this->init, kColumns);
        SetLocalizationEvent(nullptr);
    }
    void ShowGrid()
    {
        form->Show();
        grid->SetFocus();
        input.Pump();
    }
    TPoint CellCentre(int col, int row) { return grid->CellRect(col, row).CenterPoint(); }
    // The current cell, as a click would make it.
    void Focus(int col, int row)
    {
        grid->SetRow(row);
        grid->SetCol(col);
    }
    std::vector<int> IdsByPosition()
    {
        std::vector<int> ids;
        for (int pos = 0; pos < grid->getColCount(); ++pos)
            ids.push_back(grid->get_col_id(pos));
        return ids;
    }
    int LibraryFixedCols() { return static_cast<TCustomGrid*>(grid)->FixedCols(); }

    TForm* form = nullptr;
    ZM_common_grid* grid = nullptr;
    INIT_GRID init{};
    std::map<std::pair<int, int>, UnicodeString> texts; // by (column id, row)
    std::map<std::pair<int, int>, int> seenColIds;      // by (position, row)
};

} // namespace gridfix

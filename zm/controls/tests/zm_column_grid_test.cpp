// The column grid: the id/position maps and the sharing of free width alone, then a grid built
// from static tables as the forms build theirs: ids, captions as text keys, measured widths,
// hidden columns, the fixed area, exchanges and column drags, the stretched and shared columns,
// moving the current cell over hidden columns, editors by column id, the header cells and the
// header button with its menu.

#include "zm/controls/column_id_map.h"
#include "zm/controls/tests/column_grid_fixture.h"

namespace
{

using gridfix::ColumnGridTest;
using gridfix::kColumns;
using gridfix::MakeInit;
using gridfix::TextWidth;

// ---- The maps and the shared width alone -------------------------------------------------------

TEST(ColumnIdMapTest, ExchangesKeepBothMapsInverseAndRangesAnswerMinusOne)
{
    ColumnIdMap map;
    map.Reset({20, 30, 40, 50, 60});
    EXPECT_EQ(map.posToColId, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(map.WidthOf(3), 50);
    // Trace of the two exchanges: swapping positions 1 and 3 gives {0,3,2,1,4}, and swapping
    // positions 3 and 4 then gives {0,3,2,4,1}.
    map.Exchange(1, 3);
    map.Exchange(3, 4);
    EXPECT_EQ(map.posToColId, (std::vector<int>{0, 3, 2, 4, 1}));
    // PosOf must undo IdAt at every position, so each Exchange has to update both directions of
    // the map together.
    for (int pos = 0; pos < map.Count(); ++pos)
        EXPECT_EQ(map.PosOf(map.IdAt(pos)), pos);
    // Id 3 now sits at position 1 and still reports 50, so the widths are kept per id and do not
    // move with the columns.
    EXPECT_EQ(map.WidthOf(3), 50) << "widths belong to ids";
    // A negative value, a value equal to the count of five and a far larger one all answer -1,
    // both from IdAt and from PosOf.
    for (int bad : {-1, 5, 1000})
    {
        EXPECT_EQ(map.IdAt(bad), -1);
        EXPECT_EQ(map.PosOf(bad), -1);
    }
    // Position 9 lies beyond the five columns, so the whole exchange is ignored; position 0 still
    // holds id 0.
    map.Exchange(0, 9); // ignored
    EXPECT_EQ(map.IdAt(0), 0);
}

TEST(ShareFreeWidthTest, EachGetsTheShareAndTheLastTheRest)
{
    // Each case gives the client width, the width already used, the number of sharing columns, the
    // minimum width and the widths expected for the sharing columns.
    struct Case
    {
        int width, used, n, minWidth;
        std::vector<int> expected;
    };
    // Traces: 500-206=294 and 294/3=98, and the last column gets 294-2*98=98. 501-200=301 and
    // 301/3=100, so the last gets 301-200=101. 300-280=20 gives shares of 10, which the minimum of
    // 25 overrides. A used width above the total leaves 0 each. One column takes all 300. Zero
    // columns give an empty result.
    const Case cases[] = {
        {500, 206, 3, 0, {98, 98, 98}},                                 // 294 / 3
        {501, 200, 3, 0, {100, 100, 101}}, {300, 280, 2, 25, {25, 25}}, // the minimum wins over a small share
        {100, 300, 2, 0, {0, 0}},                                       // no free width at all
        {400, 100, 1, 0, {300}},           {400, 100, 0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareFreeWidth(c.width, c.used, c.n, c.minWidth), c.expected)
            << c.width << " " << c.used << " " << c.n;
}

// ---- Building from static tables ---------------------------------------------------------------

TEST_F(ColumnGridTest, ABuiltGridHasTheDeclaredIdsCaptionsWidthsAndShape)
{
    // InitGrid builds the grid from the fixture's kColumns table, which has six columns; column 0
    // carries the header button.
    InitGrid();
    ZM_columns* columns = grid->Columns();
    ASSERT_EQ(columns->Count(), 6);
    const char* ids[] = {"sel", "title", "2", "author", "desc", "date"};
    const char16_t* captions[] = {u"", u"Tytuł", u"Status", u"Author", u"Description", u"Date"};
    // Measured: the wider of the mask and the caption plus the header button (id 0) or the
    // extra 21 pixels (extraWidth).
    const int widths[] = {TextWidth(0) + 15 + 1, TextWidth(10), 80, 60, TextWidth(11) + 21, TextWidth(10)};
    for (int id = 0; id < 6; ++id)
    {
        EXPECT_STREQ(columns->Items(id)->Id().c_str(), ids[id]) << id;
        EXPECT_EQ(columns->Items(id)->Caption(), captions[id]) << id;
        // The measured width is stored on the column object and in the grid's id map. The second
        // check reads it by id, so it still holds for a column that is hidden.
        EXPECT_EQ(columns->Items(id)->Width(), widths[id]) << "written back, id " << id;
        EXPECT_EQ(grid->getColWidthById(id), widths[id]) << id;
    }
    // By position, a hidden column reports -1; by id it keeps its width. Id 3 is declared hidden
    // in the table.
    EXPECT_EQ(grid->getColWidths(3), -1) << "declared hidden";
    EXPECT_TRUE(grid->getColHidden(3));
    EXPECT_EQ(grid->getColWidths(2), 80);
    EXPECT_EQ(grid->Id(), u"TopicsGrid");
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    // LibraryFixedCols is the fixture's reading of the class library's own fixed count. It can
    // grow past FixedCols when hidden columns join the fixed area, as the hidden-column test
    // shows.
    EXPECT_EQ(LibraryFixedCols(), 1);
    // -2 is the value without a stretched column in the default init; MakeInit(4) further down
    // yields 4.
    EXPECT_EQ(grid->AlignColNumber(), -2);
    EXPECT_EQ(grid->Options(),
              (TGridOptions{goVertLine, goHorzLine, goColSizing, goEditing, goThumbTracking}));
    EXPECT_TRUE(grid->UseChecks());
    EXPECT_TRUE(grid->GridMenu()->Items()->Items(0)->Visible()) << "choose columns shown once initialized";
    // Position 0 is fixed, so the current cell starts at position 1.
    EXPECT_EQ(grid->Col(), 1) << "the first visible column after the fixed ones";
}

TEST_F(ColumnGridTest, CaptionsAreKeptAsDeclaredWithoutLocalizationAndExtraWidthIsOptional)
{
    // This init skips the caption lookup and the extraWidth. Caption 1 therefore stays the raw
    // key, and id 4 is only its measured text.
    INIT_GRID plain = MakeInit(-1, 1, false);
    grid->init_grid(&plain, kColumns);
    EXPECT_EQ(grid->Columns()->Items(1)->Caption(), u"topics.grid.title");
    EXPECT_EQ(grid->getColWidthById(4), TextWidth(11)) << "no extra 21 pixels";
    // The key "topics.grid.title" has 17 characters, longer than the ten-character mask, so the
    // key sets the width.
    EXPECT_EQ(grid->getColWidthById(1), TextWidth(17)) << "the key is now the caption, wider than the mask";
}

TEST_F(ColumnGridTest, AGridIdFillingTheWholeRecordIsCutAtItsEnd)
{
    INIT_GRID full = MakeInit();
    // Filling every byte of the fixed-size id leaves no terminator, so the grid may read at most
    // sizeof(id)-1 characters.
    std::fill(std::begin(full.id), std::end(full.id), 'g');
    grid->init_grid(&full, kColumns);
    EXPECT_EQ(grid->Id(), UnicodeString(std::u16string(sizeof(full.id) - 1, u'g')));
    // The last byte is still 'g', so the grid cuts its own copy and leaves the caller's record
    // untouched.
    EXPECT_EQ(full.id[sizeof(full.id) - 1], 'g') << "the form's record is not written";
}

// The localization callback is a lambda without captures, so it can reach the keys it was asked
// for only through this global.
std::string g_askedKey;

TEST_F(ColumnGridTest, CaptionKeysAreNarrowTextsInTheSystemCodePage)
{
    // Static, as the forms' tables are. The second column has a null caption, which tests how an
    // empty key is asked.
    static GRID_COLUMN polish[] = {{"a", u"Łódź", nullptr, 40, false}, {"b", nullptr, nullptr, 40, false}};
    INIT_GRID two{2, 3, -1, 1, 1, "Polish", false};
    ZM_column_grid::EnableColumnLocalization = true;
    g_askedKey.clear();
    // The callback appends each key followed by '|'. It answers any non-empty key with a fixed
    // text and an empty key with null.
    SetLocalizationEvent(
        [](const char* key) -> const char16_t*
        {
            g_askedKey += std::string(key) + "|";
            return std::string_view(key).empty() ? nullptr : u"Lodz";
        });
    grid->init_grid(&two, polish);
    // The event is cleared right after the build, so grids in later tests do not call this
    // callback.
    SetLocalizationEvent(nullptr);
    EXPECT_NE(g_askedKey.find("\xA3\xF3"
                              "d\x9F|"),
              std::string::npos)
        << "Windows-1250 bytes";
    // "||" can only come from the '|' that ends the first key followed by an empty key and its own
    // '|'. This shows that the null caption was asked as "".
    EXPECT_NE(g_askedKey.find("||"), std::string::npos) << "an empty key for a null caption";
    EXPECT_EQ(grid->Columns()->Items(0)->Caption(), u"Lodz");
    // A null answer leaves the caption as declared, which for a null caption is empty.
    EXPECT_EQ(grid->Columns()->Items(1)->Caption(), u"") << "no text for the key: as declared";
}

TEST_F(ColumnGridTest, IdsTranslateAsIdentityBeforeInitializationAndMinusOneOutOfRangeAfter)
{
    // Before init_grid there is no map, so get_col_id passes every number through unchanged, even
    // -2 and 5, which equals the count.
    grid->SetColCount(5);
    EXPECT_EQ(grid->get_col_id(3), 3);
    EXPECT_EQ(grid->get_col_id(-2), -2);
    EXPECT_EQ(grid->get_col_id(5), 5);
    EXPECT_FALSE(grid->getAlignColFixed());
    InitGrid();
    // After the build, 6 (the count) and -1 answer -1, while -2 still passes through unchanged.
    EXPECT_EQ(grid->get_col_id(6), -1);
    EXPECT_EQ(grid->get_col_id(-1), -1);
    EXPECT_EQ(grid->get_col_id(-2), -2);
    EXPECT_EQ(grid->get_col_nr(6), -1);
    // An id that is out of range reads as hidden. Setting it shown changes nothing, as the
    // unchanged identity order shows.
    EXPECT_TRUE(grid->getColHidden(-1));
    grid->setColHidden(-1, false); // acts on no column
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ColumnGridTest, HiddenColumnsKeepTheirWidthAndJoinTheFixedAreaRightAfterIt)
{
    InitGrid();
    // Hiding reports -1 by position, while the id keeps 80, so showing the column again restores
    // 80.
    grid->setColHidden(2, true);
    EXPECT_EQ(grid->getColWidths(2), -1);
    EXPECT_EQ(grid->getColWidthById(2), 80);
    grid->setColHidden(2, false);
    EXPECT_EQ(grid->getColWidths(2), 80);
    grid->setColHidden(3, false);
    EXPECT_EQ(grid->getColWidths(3), 60) << "the declared width of a column that started hidden";

    // Id 1 sits right after fixed column 0, so hiding it extends the library's fixed area to 2
    // columns. The logical count stays 1, and showing the column brings the library's count back
    // to 1.
    grid->setColHidden(1, true);
    EXPECT_EQ(LibraryFixedCols(), 2) << "hidden column after the fixed one joins the fixed area";
    EXPECT_EQ(grid->FixedCols(), 1) << "the logical count stays";
    grid->setColHidden(1, false);
    EXPECT_EQ(LibraryFixedCols(), 1);
}

TEST_F(ColumnGridTest, UserSizedWidthsAreRememberedAndRaisedToTheMinimum)
{
    InitGrid();
    ShowGrid();
    // A raw library-style SetColWidths of 3 pixels is raised to minColumnWidth. The raised value
    // is also written to the id's stored width.
    grid->SetColWidths(2, 3); // as column sizing does
    EXPECT_EQ(grid->getColWidths(2), ZM_standard_grid::minColumnWidth);
    EXPECT_EQ(grid->getColWidthById(2), ZM_standard_grid::minColumnWidth);
    // A width set through setColWidths is remembered by id, so a hide followed by a show brings
    // back 120 and not the declared width.
    grid->setColWidths(5, 120);
    EXPECT_EQ(grid->getColWidths(5), 120);
    grid->setColHidden(5, true);
    grid->setColHidden(5, false);
    EXPECT_EQ(grid->getColWidths(5), 120);
}

TEST_F(ColumnGridTest, ExchangedColumnsTakeTheirEditorsWidthsAndSortMark)
{
    InitGrid();
    auto* edit1 = Add<ZM_line_edit>(form, 0, 250, 80, 20);
    auto* edit4 = Add<ZM_line_edit>(form, 100, 250, 80, 20);
    grid->setColEditors(1, edit1);
    grid->setColEditors(4, edit4);
    grid->setSortColId(4);
    const int w1 = grid->getColWidths(1), w3 = grid->getColWidths(3);
    // After the swap, id 1 is at position 3 and id 3 at position 1. The widths read by position
    // have swapped with them.
    grid->ExchangeColumns(1, 3, true);
    EXPECT_EQ(grid->get_col_nr(1), 3);
    EXPECT_EQ(grid->get_col_nr(3), 1);
    EXPECT_EQ(grid->getColEditors(1), edit1) << "by id";
    // The base class's getColEditors takes a position, while the grid's own takes an id. Both must
    // reach edit1 after the move.
    EXPECT_EQ(grid->ZM_editors_grid::getColEditors(3), edit1) << "by position";
    EXPECT_EQ(grid->getColWidths(3), w1);
    EXPECT_EQ(grid->getColWidths(1), w3);
    EXPECT_EQ(grid->SortColId(), 4);
    // Ids 4 and 5 are still at positions 4 and 5 here. After the swap the sort mark on id 4 is
    // reported at position 5.
    grid->ExchangeColumns(4, 5, false);
    EXPECT_EQ(grid->SortColNumber(), 5) << "the sort mark stays with its id";
    EXPECT_EQ(grid->getColEditors(4), edit4);
    EXPECT_EQ(grid->ZM_editors_grid::getColEditors(5), edit4);
}

TEST_F(ColumnGridTest, DraggingAColumnRotatesTheIdsLikeTheColumns)
{
    InitGrid();
    // Id 3 is shown so that all six columns take part in the drag. goColMoving lets the library
    // move columns by dragging a header.
    grid->setColHidden(3, false);
    grid->SetOptions(grid->Options() << goColMoving);
    ShowGrid();
    // Dragging the header at position 1 to position 4 makes the library move that column to 4 and
    // shift 2..4 left by one. The ids rotate the same way, giving {0,2,3,4,1,5}.
    input.Drag(grid, CellCentre(1, 0), CellCentre(4, 0), 6);
    input.Pump();
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 2, 3, 4, 1, 5}));
    for (int pos = 0; pos < 6; ++pos)
        EXPECT_EQ(grid->get_col_nr(grid->get_col_id(pos)), pos);
    grid->Invalidate();
    input.Pump();
    // seenColIds records, per position and row, the colId that OnCellData was handed. Position 4
    // now shows id 1, so its text is built from row 2 and id 1.
    EXPECT_EQ(seenColIds[std::make_pair(4, 2)], 1) << "OnCellData sees the id of the moved column";
    EXPECT_EQ(grid->GetCellText(4, 2), u"r2c1");
}

TEST_F(ColumnGridTest, AlignColumnsShareTheFreeWidth)
{
    InitGrid();
    // Ids 1 and 4 are marked to share the free width; UpdateView then lays them out.
    grid->Columns()->Items(1)->setAlign(true);
    grid->Columns()->Items(4)->setAlign(true);
    ShowGrid();
    grid->UpdateView();
    // Other columns: 23 + 80 + (hidden: -1) + 87, plus one grid line for each of the 6.
    const int used = 6 + (TextWidth(0) + 16) + 80 - 1 + TextWidth(10);
    // The same rule as ShareFreeWidth: id 1 gets half of the free width and id 4 gets the
    // remainder. For example, a free width of 301 gives 150 and 151.
    const int share = (grid->ClientWidth() - used) / 2;
    EXPECT_EQ(grid->getColWidths(1), share);
    EXPECT_EQ(grid->getColWidths(4), grid->ClientWidth() - used - share);
    // With id 4 hidden, id 1 is the only sharing column and takes the whole free width.
    grid->setColHidden(4, true);
    grid->UpdateView();
    EXPECT_EQ(grid->getColWidths(1), grid->ClientWidth() - used) << "one sharing column left";
    // A minimum wider than the client wins over the share, so the column becomes 900.
    grid->setAlignColMinWidth(900);
    grid->UpdateView();
    EXPECT_EQ(grid->getColWidths(1), 900);
}

TEST_F(ColumnGridTest, OneStretchedColumnAndTheStretchedColumnAsFixedArea)
{
    // MakeInit(4) declares position 4 as the stretched column.
    InitGrid(MakeInit(4));
    ShowGrid();
    grid->UpdateView();
    EXPECT_EQ(grid->AlignColNumber(), 4);
    int others = 0;
    for (int pos = 0; pos < 6; ++pos)
        if (pos != 4) others += grid->getColWidths(pos);
    // The sum includes hidden id 3's -1 by position, just as the used width does in the previous
    // test. The 6 is one grid line per column.
    EXPECT_EQ(grid->getColWidths(4), grid->ClientWidth() - 6 - others);
    // A fixed stretched column extends the library's fixed area through position 4, which gives a
    // count of 5. Clearing it brings back the single fixed column.
    grid->setAlignColFixed(true);
    EXPECT_EQ(LibraryFixedCols(), 5);
    EXPECT_TRUE(grid->getAlignColFixed());
    grid->setAlignColFixed(false);
    EXPECT_EQ(LibraryFixedCols(), 1);
    EXPECT_FALSE(grid->getAlignColFixed());
}

// ---- The current cell and hidden columns ------------------------------------------------------

TEST_F(ColumnGridTest, ArrowsStepOverHiddenColumnsAndWrapToTheNextRow)
{
    InitGrid();
    // With ids 2 and 3 hidden, Right from position 1 jumps straight to 4.
    grid->setColHidden(2, true); // 3 is hidden already
    ShowGrid();
    Focus(1, 1);
    input.Press(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 4);
    input.Press(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 5);
    // Right from the last visible column wraps to the first visible column of the next row; Left
    // undoes that.
    input.Press(VK_RIGHT);
    EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), std::make_pair(1, 2))
        << "first visible of the next row";
    input.Press(VK_LEFT);
    EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), std::make_pair(5, 1))
        << "last visible of the row above";
    // SetCol onto a hidden column moves on in the direction of travel. From 1 to 2 it goes right
    // to 4. From 4 to 3 it goes left past hidden 2 to 1.
    grid->SetCol(1);
    grid->SetCol(2); // a hidden column: the cell moves on to the right
    EXPECT_EQ(grid->Col(), 4);
    grid->SetCol(3); // and to the left from there
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(ColumnGridTest, MovingOntoHiddenColumnsEndsWhenEveryColumnIsHidden)
{
    InitGrid();
    ShowGrid();
    Focus(1, 2);
    // Column 0 is hidden as well, so no position is left visible at all.
    for (int id = 0; id < 6; ++id)
        grid->setColHidden(id, true);
    // The class library put the current cell after its grown fixed area; it stays there.
    const auto cell = std::make_pair(grid->Col(), grid->Row());
    // Neither SetCol nor the arrow keys may move the cell or loop searching when no target exists.
    for (int col : {3, 5, 0, 1})
        grid->SetCol(col);
    input.Press(VK_RIGHT);
    input.Press(VK_LEFT);
    EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), cell) << "nowhere to go";
    // Only the fixed column is visible, and the current cell never moves into the fixed area.
    grid->setColHidden(0, false); // only the fixed column is visible
    grid->SetCol(3);
    EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), cell) << "not into the fixed column";
    // With 2 and 5 visible, moving left from 5 onto hidden 4 passes hidden 3 and ends at 2.
    grid->setColHidden(2, false);
    grid->setColHidden(5, false);
    grid->SetCol(5);
    grid->SetCol(4); // hidden: moves on to the left
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(ColumnGridTest, TheCurrentRowStepsOverHiddenRows)
{
    InitGrid();
    ShowGrid();
    // A row height of -1 hides row 2, just as a width of -1 hides a column.
    grid->SetRowHeights(2, -1);
    Focus(1, 1);
    grid->SetRow(2);
    EXPECT_EQ(grid->Row(), 3) << "down over the hidden row";
    grid->SetRow(2);
    EXPECT_EQ(grid->Row(), 1) << "up over it";
    // Row 4 is the last row and is now hidden. Going down from 3 finds no visible row, so the cell
    // stays on 3.
    grid->SetRowHeights(4, -1);
    grid->SetRow(3);
    grid->SetRow(4);
    EXPECT_EQ(grid->Row(), 3) << "the last row hidden: nowhere to go";
}

// ---- Cells, editors and geometry ---------------------------------------------------------------

TEST_F(ColumnGridTest, HeaderCellsShowCaptionsAndCellsCarryTheirColumnId)
{
    InitGrid();
    // Position 1 now shows id 4 and position 4 shows id 1; headers and cells must follow the ids.
    grid->ExchangeColumns(1, 4, false);
    ShowGrid();
    EXPECT_EQ(grid->GetCellText(4, 0), u"Tytuł");
    EXPECT_EQ(grid->GetCellText(1, 0), u"Description");
    // Cell type 1 and centred text mark header cells; data cells report type 0, as the next test
    // shows.
    EXPECT_EQ(grid->CellData().cellType, 1);
    EXPECT_TRUE(grid->CellData().IsTextFlag(DT_CENTER | DT_VCENTER));
    // The fixture's texts are built from the row and the id, so position 1, row 3 reads r3c4.
    EXPECT_EQ(grid->GetCellText(1, 3), u"r3c4");
    EXPECT_EQ(seenColIds[std::make_pair(1, 3)], 4);
    // The header text of the corner cell starts right of the button plus one pixel. Without the
    // button it starts at 0.
    grid->GetCellText(0, 0);
    EXPECT_EQ(grid->CellData().rect.left, grid->CellRect(0, 0).left + grid->ButtonWidth() + 1)
        << "room for the header button";
    grid->setShowButtonAndMenu(false);
    grid->GetCellText(0, 0);
    EXPECT_EQ(grid->CellData().rect.left, 0);
    // The current cell is still at position 1, which now shows id 4.
    EXPECT_EQ(grid->getCurrentColId(), 4) << "current position 1 shows id 4";
}

TEST_F(ColumnGridTest, WithoutFixedRowsTheFirstRowIsDataAndHasNoButton)
{
    // MakeInit(-2, 0) gives no fixed rows, so row 0 holds data with cell type 0 and the corner has
    // no button.
    InitGrid(MakeInit(-2, 0));
    ShowGrid();
    EXPECT_EQ(grid->GetCellText(2, 0), u"r0c2");
    EXPECT_EQ(grid->CellData().cellType, 0);
    grid->GetCellText(0, 0);
    EXPECT_EQ(grid->CellData().rect.left, 0);
    TRect cell = grid->CellRect(0, 0);
    // No menu answer is scripted, so if the click opened a menu the test would fail.
    input.Click(grid, cell.left + 4, cell.top + 4); // no menu: an unanswered one would fail
    EXPECT_FALSE(grid->MenuButtonDown());
}

TEST_F(ColumnGridTest, RectAfterSpansTheVisibleColumnsAfterAnId)
{
    InitGrid();
    grid->setColHidden(3, false);
    // RectAfter spans from the first visible position after the given id's position to the last
    // position, on the given row.
    EXPECT_EQ(grid->RectAfter(1, 2), grid->BoxRect(2, 2, 5, 2));
    grid->setColHidden(2, true);
    grid->setColHidden(3, true);
    // With ids 2 and 3 hidden, the span after id 1 starts at position 4.
    EXPECT_EQ(grid->RectAfter(1, 2), grid->BoxRect(4, 2, 5, 2));
    grid->ExchangeColumns(1, 5, false);
    // After swapping positions 1 and 5, id 4 is still at 4, so only position 5 follows it.
    EXPECT_EQ(grid->RectAfter(4, 3), grid->BoxRect(5, 3, 5, 3));
}

TEST_F(ColumnGridTest, CellsAreEditedThroughTheEditorOfTheirColumnId)
{
    InitGrid();
    auto* edit = Add<ZM_line_edit>(form, 0, 250, 80, 20);
    edit->SetVisible(false);
    // The fixture reads cell texts from texts by (id, row), so storing the editor's text under the
    // current id makes GetCellText show what was typed.
    edit->OnChange = [&](TObject*) { texts[{grid->getCurrentColId(), grid->Row()}] = edit->Text(); };
    grid->setColEditors(1, edit);
    grid->ExchangeColumns(1, 5, true);
    ShowGrid();
    // Position 5 shows id 1, which owns the editor, so the first typed character opens that
    // editor.
    Focus(5, 2);
    input.Type(u"Ż");
    ASSERT_TRUE(edit->Visible()) << "typing opens the editor of id 1, now at position 5";
    TRect cell = grid->CellRect(5, 2);
    // The editor is laid one pixel up and left of the cell, to within a pixel.
    EXPECT_NEAR(edit->Left(), cell.left - 1, 1);
    EXPECT_NEAR(edit->Top(), cell.top - 1, 1);
    input.Type(u"aba");
    input.Press(VK_RETURN);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(grid->GetCellText(5, 2), u"Żaba");
    // Position 1 now shows id 5, which has no editor, so typing opens nothing.
    Focus(1, 2); // id 5 has no editor
    input.Type(u"x");
    EXPECT_FALSE(edit->Visible());
}

TEST_F(ColumnGridTest, InitializingAgainRebuildsTheMapsAndKeepsEditorsWithTheirIds)
{
    InitGrid();
    auto* edit = Add<ZM_line_edit>(form, 0, 250, 80, 20);
    grid->setColEditors(4, edit);
    grid->ExchangeColumns(4, 5, true);
    grid->setColHidden(2, true);
    // A second init rebuilds the maps as identity and shows id 2 again. The editor stays with id
    // 4, which is back at position 4.
    InitGrid();
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(grid->getColEditors(4), edit);
    EXPECT_EQ(grid->ZM_editors_grid::getColEditors(4), edit);
    EXPECT_EQ(grid->ZM_editors_grid::getColEditors(5), nullptr);
    EXPECT_EQ(grid->getColWidths(2), 80) << "shown again as declared";
    EXPECT_EQ(grid->Columns()->Count(), 6);
    // After a later SetColCount(4), ids up to 3 still answer and id 4 is out of range.
    grid->SetColCount(4);
    EXPECT_EQ(grid->get_col_id(3), 3);
    EXPECT_EQ(grid->get_col_id(4), -1);
}

TEST_F(ColumnGridTest, OnGetEditorSeesTheColumnIdAndMayHandAnotherEditor)
{
    InitGrid();
    auto* edit = Add<ZM_line_edit>(form, 0, 250, 80, 20);
    edit->SetVisible(false);
    std::vector<int> asked;
    // The handler sees column ids, not positions. It may replace the editor, here only for id 4 on
    // row 3.
    grid->OnGetEditor = [&](TObject*, int colId, int row, TWinControl*& editor)
    {
        asked.push_back(colId);
        if (colId == 4 && row == 3) editor = edit;
    };
    // Position 2 now shows id 4, so focusing position 2 asks the handler for id 4.
    grid->ExchangeColumns(2, 4, false);
    ShowGrid();
    Focus(2, 3);
    input.Type(u"q");
    // The editor was made on the form; handing it over from the event re-parents it to the grid
    // before it opens.
    EXPECT_TRUE(edit->Visible()) << "an editor never attached is attached to the grid and opens";
    EXPECT_EQ(edit->Parent(), grid);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 4);
    // Escape closes the open editor, so the test ends with no pending edit.
    input.Press(VK_ESCAPE);
}

TEST_F(ColumnGridTest, SelectionEventsCarryOldAndNewColumnIds)
{
    InitGrid();
    // After the swap, position 1 shows id 4 and position 2 still shows id 2. The selection record
    // reports these ids, not the positions.
    grid->ExchangeColumns(1, 4, false);
    ShowGrid();
    GridSelectCell seen;
    grid->OnSelectCellEx = [&](TObject*, GridSelectCell& cell) { seen = cell; };
    Focus(1, 1);
    Focus(2, 1);
    EXPECT_EQ(seen.oldColId, 4);
    EXPECT_EQ(seen.newColId, 2);
}

// ---- Header button and menu --------------------------------------------------------------------

TEST_F(ColumnGridTest, TheHeaderButtonOpensTheMenuOnReleaseWithAnyButton)
{
    InitGrid();
    grid->setDblClickAdjustColumnSize(true);
    ShowGrid();
    int before = 0;
    grid->OnBeforePopupGridMenu = [&](TObject*) { ++before; };
    int changed = 0;
    grid->OnOneLineListChanged = [&](TObject*) { ++changed; };
    std::vector<bool> shown;
    // The menu handler runs while the menu is up. The button is already released by then, since
    // the menu opens on release and not on press.
    script.OnMenu(
        [&](HWND, TMenuItem* root)
        {
            for (int i = 0; i < root->Count(); ++i)
                shown.push_back(root->Items(i)->Visible());
            EXPECT_FALSE(grid->MenuButtonDown());
            input.Press(VK_ESCAPE);
        });
    TRect cell = grid->CellRect(0, 0);
    // Pressing sets MenuButtonDown; only the matching release opens the menu.
    input.Down(grid, cell.left + 5, cell.top + 5);
    EXPECT_TRUE(grid->MenuButtonDown());
    input.Up(grid, cell.left + 5, cell.top + 5);
    EXPECT_EQ(before, 1);
    // The second of the four entries is hidden; the other three are shown.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, true})) << "no export without a save dialog";
    // Waiting past the double-click time keeps the next press from counting as a double click.
    input.Wait(GetDoubleClickTime() + 10);

    // The scripted choice is picked when the next menu opens, here from a right-button click. It
    // turns OneLineList on and fires its event once.
    script.ChooseMenu(GetLocalizationText(TextId::grid_one_row_list));
    input.Click(grid, cell.left + 5, cell.top + 5, pal::MouseButton::Right);
    EXPECT_TRUE(grid->OneLineList());
    EXPECT_EQ(changed, 1);
    input.Wait(GetDoubleClickTime() + 10);

    // A release away from the button only repaints it.
    input.Down(grid, cell.left + 5, cell.top + 5, pal::MouseButton::Middle);
    // The middle button is released 55 pixels away from where it was pressed, outside the button.
    input.Up(grid, cell.left + 60, cell.top + 5, pal::MouseButton::Middle);
    EXPECT_FALSE(grid->MenuButtonDown());
    // The count stays at the two menus opened above.
    EXPECT_EQ(before, 2) << "a release away from the button opens nothing";
}

TEST_F(ColumnGridTest, TheHeaderButtonIsDrawnInTheCornerAndPressedWhileHeld)
{
    InitGrid();
    // White and gray gradient ends make the released and pressed pixels readably different.
    grid->Colors()->set_colors(ZM_Colors::GradientHi, clWhite);
    grid->Colors()->set_colors(ZM_Colors::GradientLo, clGray);
    ShowGrid();
    TRect cell = grid->CellRect(0, 0);
    // Beside the glyph: the button's gradient, turned over while pressed.
    const int x = cell.left + 2, y = cell.top + 3;
    const TColor released = testkit::PixelAt(grid, x, y);
    input.Down(grid, x, y);
    input.Pump();
    const TColor pressed = testkit::PixelAt(grid, x, y);
    EXPECT_TRUE(grid->MenuButtonDown());
    // The release lands 40 pixels right of the cell, so no menu opens and the button is drawn
    // released again.
    input.Up(grid, cell.right + 40, y); // away: no menu
    input.Pump();
    EXPECT_NE(pressed, released);
    EXPECT_EQ(testkit::PixelAt(grid, x, y), released);
    Snapshot(grid, u"column_grid_header_button");
}

TEST_F(ColumnGridTest, TheAdjustEntryFitsColumnsToTheirTexts)
{
    InitGrid();
    grid->setDblClickAdjustColumnSize(true);
    // A long text in id 5, row 2 makes the fitted width differ from the declared one.
    texts[{5, 2}] = u"a much longer date text";
    ShowGrid();
    script.ChooseMenu(GetLocalizationText(TextId::grid_adjust_col_size));
    TRect cell = grid->CellRect(0, 0);
    input.Click(grid, cell.left + 5, cell.top + 5);
    // The fitted width equals getCellsMaxWidth for that position and is stored by id as well.
    EXPECT_EQ(grid->getColWidths(5), grid->getCellsMaxWidth(5, 0));
    EXPECT_EQ(grid->getColWidthById(5), grid->getColWidths(5));
}

TEST_F(ColumnGridTest, WithoutTheButtonPressesInTheCornerGoToTheGrid)
{
    InitGrid();
    grid->setShowButtonAndMenu(false);
    ShowGrid();
    TRect cell = grid->CellRect(0, 0);
    EXPECT_FALSE(grid->pointInMenuButtonRect(cell.left + 5, cell.top + 5));
    input.Click(grid, cell.left + 5, cell.top + 5);
    EXPECT_FALSE(grid->MenuButtonDown());
}

TEST_F(ColumnGridTest, TitlesAndDefaultColours)
{
    struct Case
    {
        const char16_t* id;
        const char16_t* path;
        const char16_t* title;
    };
    // An id alone gives the id. A path alone gives the file name without its last extension. With
    // both, the stem, which keeps its inner dot, is followed by " - " and the id.
    const Case cases[] = {
        {u"TopicsGrid", u"", u"TopicsGrid"},
        {u"", u"projects/house.tlf", u"house"},
        {u"TopicsGrid", u"projects/house.v2.tlf", u"house.v2 - TopicsGrid"},
    };
    for (const Case& c : cases)
    {
        grid->setId(c.id);
        grid->SetDocumentNameFromFileName(c.path);
        EXPECT_EQ(grid->getGridTitle(), c.title);
    }
    TEXT_ELEM elem{};
    // true takes the colours of default_text_elem[1]; false takes the background of entry 9.
    grid->get_default_colors(true, elem);
    EXPECT_EQ(elem.fontColor, default_text_elem[1].fontColor);
    EXPECT_EQ(elem.backColor, default_text_elem[1].backColor);
    grid->get_default_colors(false, elem);
    EXPECT_EQ(elem.backColor, default_text_elem[9].backColor);
}

TEST_F(ColumnGridTest, AHiddenColumnDeclaredInvisibleAndColumnsDisabledOrEnabled)
{
    InitGrid();
    ZM_column* status = grid->Columns()->Items(2);
    status->setVisible(false);
    // A column that is not visible reads as hidden by id.
    EXPECT_TRUE(grid->getColHidden(2)) << "not listed means hidden";
    status->Enable(false);
    EXPECT_TRUE(status->Visible());
    EXPECT_FALSE(status->Disabled());
    // Disable(true) both hides id 5 and marks it disabled.
    grid->Columns()->Items(5)->Disable(true);
    EXPECT_TRUE(grid->getColHidden(5));
    EXPECT_TRUE(grid->Columns()->Items(5)->Disabled());
    // The display name joins the caption, the mask in parentheses and " = ".
    EXPECT_EQ(grid->Columns()->Items(1)->DisplayName(), u"Tytuł (WWWWWWWWWW) = ");
}

} // namespace

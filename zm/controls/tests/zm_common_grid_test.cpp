// The common grid: the shared fonts and hint window living with the grids, sorting by header
// clicks through the application's comparator, row items in the cell and selection records,
// re-counting rows, and the hint for clipped cell texts.

#include <algorithm>
#include <cstdlib>

#include "zm/controls/tests/column_grid_fixture.h"

namespace
{

using gridfix::ColumnGridTest;

// This fixture makes no grid of its own, so the shared statics start from a count of zero.
class CommonGridStatics : public testkit::UiTest
{
};

TEST_F(CommonGridStatics, TheSharedFontsAndHintLiveFromTheFirstGridToTheLast)
{
    // No grid exists yet, so the shared font table and hint window are absent; the first grid
    // creates both.
    EXPECT_EQ(ZM_common_grid::m_ref_count, 0);
    EXPECT_EQ(ZM_common_grid::DefFonts, nullptr);
    auto* a = make<ZM_common_grid>(nullptr);
    ASSERT_NE(ZM_common_grid::DefFonts, nullptr);
    ASSERT_NE(ZM_common_grid::m_hint, nullptr);
    EXPECT_EQ(a->fontTable, ZM_common_grid::DefFonts);
    EXPECT_EQ(a->textElemTable, default_text_elem);
    for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
    {
        const FONTS_ELEM& row = default_font_elem[i];
        TFont* font = ZM_common_grid::DefFonts[i].font;
        EXPECT_EQ(font->Name(), UnicodeString(AnsiString(row.name))) << i;
        EXPECT_EQ(font->Size(), row.size) << i;
        // Style bit 1 maps to bold and bit 8 to strike-out; the measured height and character
        // width must both be set.
        EXPECT_EQ(font->Style().Contains(fsBold), (row.style & 1) != 0) << i;
        EXPECT_EQ(font->Style().Contains(fsStrikeOut), (row.style & 8) != 0) << i;
        EXPECT_EQ(font->Charset(), row.charset) << i;
        EXPECT_GT(ZM_common_grid::DefFonts[i].height, 0);
        EXPECT_GT(ZM_common_grid::DefFonts[i].charWidth, 0);
    }
    ZM_FONT* first = ZM_common_grid::DefFonts;
    // A second grid shares the same table and raises the count to 2.
    auto* b = make<ZM_common_grid>(nullptr);
    EXPECT_EQ(ZM_common_grid::m_ref_count, 2);
    EXPECT_EQ(b->fontTable, first);
    // Freeing one grid keeps the table. Freeing the last one drops the table and the hint and
    // resets them to null. A new grid then creates them again.
    a->Free();
    EXPECT_EQ(ZM_common_grid::DefFonts, first) << "still used by the second grid";
    b->Free();
    EXPECT_EQ(ZM_common_grid::m_ref_count, 0);
    EXPECT_EQ(ZM_common_grid::DefFonts, nullptr);
    EXPECT_EQ(ZM_common_grid::m_hint, nullptr);
    auto* c = make<ZM_common_grid>(nullptr);
    EXPECT_NE(ZM_common_grid::DefFonts, nullptr) << "made again";
    EXPECT_NE(ZM_common_grid::m_hint, nullptr);
    c->Free();
}

TEST_F(ColumnGridTest, FontEntriesCarryTheFontsMetrics)
{
    ZM_FONT table[1];
    FONTS_ELEM row{"Courier New", 9, 238, 2, 2 | 4};
    // SetZmFont fills entry 0 from the row: style 2|4 gives italic and underline, and pitch 2
    // gives a fixed pitch.
    ZM_common_grid::SetZmFont(table, row, 0);
    EXPECT_EQ(table[0].font->Name(), u"Courier New");
    EXPECT_TRUE(table[0].font->Style().Contains(fsItalic));
    EXPECT_TRUE(table[0].font->Style().Contains(fsUnderline));
    EXPECT_EQ(table[0].font->Pitch(), fpFixed);
    EXPECT_EQ(table[0].height, 13) << "the test kit's fonts: lines of 13";
    EXPECT_EQ(table[0].charWidth, 7);
    // The entry does not free its font, so the test deletes it.
    delete table[0].font;
}

// ---- Sorting -----------------------------------------------------------------------------------

struct Topic
{
    UnicodeString title;
    int priority;
};

// Reorders its items when sorted, as the tree grid and the application's lists do.
class SortingGrid : public ZM_common_grid
{
public:
    using ZM_common_grid::ZM_common_grid;
    // The base sort runs first, then the items from the first body row onward are reordered with
    // it, and each sort is counted.
    void sort() override
    {
        ZM_common_grid::sort();
        ++sorts;
        sortItems(static_cast<size_t>(FixedRows()), items.size());
    }
    // A value of zero or more replaces the counted rows, which lets a test force any row count.
    int countGridRows() override { return rowsToCount >= 0 ? rowsToCount : ZM_common_grid::countGridRows(); }
    int sorts = 0;
    int rowsToCount = -1;
};

class CommonGridSort : public ColumnGridTest
{
protected:
    void SetUp() override
    {
        ColumnGridTest::SetUp();
        // MakeGrid is overridden below to create a SortingGrid, which makes this downcast valid.
        sorting = static_cast<SortingGrid*>(grid);
        InitGrid();
        // The item index equals the row, with a null item for the header row 0.
        sorting->items = {nullptr, &topics[0], &topics[1], &topics[2], &topics[3]};
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            // cell.value carries the item pointer; it is 0 for the header, so t is null there.
            auto* t = reinterpret_cast<Topic*>(static_cast<intptr_t>(cell.value));
            if (t && cell.colId == 1) cell.text = t->title;
            if (t && cell.colId == 2) cell.text = IntToStr(t->priority);
        };
        grid->OnSortCol = [this](TObject* sender, int colId, void* a, void* b)
        {
            EXPECT_EQ(sender, grid);
            lastColId = colId;
            auto* x = static_cast<Topic*>(a);
            auto* y = static_cast<Topic*>(b);
            // Titles compare as text and priorities by difference; the grid reverses the result
            // for the other direction.
            return colId == 1 ? x->title.Compare(y->title) : x->priority - y->priority;
        };
        ShowGrid();
    }
    std::vector<UnicodeString> Column(int pos)
    {
        std::vector<UnicodeString> out;
        for (int row = 1; row < grid->RowCount(); ++row)
            out.push_back(grid->GetCellText(pos, row));
        return out;
    }
    // dx shifts the click sideways from the centre. The wait keeps successive clicks from pairing
    // into a double click.
    void ClickHeader(int pos, int dx = 0)
    {
        TPoint p = CellCentre(pos, 0);
        input.Click(grid, p.x + dx, p.y);
        input.Wait(GetDoubleClickTime() + 10);
    }

    ZM_common_grid* MakeGrid() override { return Add<SortingGrid>(form, 10, 10, 600, 200); }

    Topic topics[4] = {{u"Okno", 3}, {u"Dach", 1}, {u"Ściana", 4}, {u"Brama", 2}};
    SortingGrid* sorting = nullptr;
    int lastColId = -1;
};

TEST_F(CommonGridSort, HeaderClicksSortFlipTheDirectionAndMoveTheArrow)
{
    // The first click sorts with sctDown, which puts titles in rising order. The second click
    // flips to sctUp. Another column then keeps sctUp, giving priorities 4, 3, 2, 1.
    ClickHeader(1);
    EXPECT_EQ(grid->SortColNumber(), 1);
    EXPECT_EQ(grid->SortColType(), sctDown);
    EXPECT_EQ(lastColId, 1);
    EXPECT_EQ(Column(1), (std::vector<UnicodeString>{u"Brama", u"Dach", u"Okno", u"Ściana"}));
    ClickHeader(1);
    EXPECT_EQ(grid->SortColType(), sctUp);
    EXPECT_EQ(Column(1), (std::vector<UnicodeString>{u"Ściana", u"Okno", u"Dach", u"Brama"}));
    ClickHeader(2);
    EXPECT_EQ(grid->SortColNumber(), 2);
    EXPECT_EQ(grid->SortColType(), sctUp) << "another column keeps the direction";
    EXPECT_EQ(Column(2), (std::vector<UnicodeString>{u"4", u"3", u"2", u"1"}));
    EXPECT_EQ(grid->SortColIdForCompare(), 2);
}

TEST_F(CommonGridSort, ClicksSortByTheColumnIdAfterReordering)
{
    // Position 2 now shows id 1, so the click must sort by titles.
    grid->ExchangeColumns(1, 2, true);
    ClickHeader(2);
    EXPECT_EQ(lastColId, 1) << "position 2 shows id 1";
    EXPECT_EQ(grid->SortColId(), 1);
    EXPECT_EQ(Column(2), (std::vector<UnicodeString>{u"Brama", u"Dach", u"Okno", u"Ściana"}));
}

TEST_F(CommonGridSort, RefusedUnassignedButtonAndEdgeClicksDoNotSort)
{
    std::vector<int> asked;
    // The grid asks with the column id, and id 2 is refused.
    grid->OnCanSortCol = [&](TObject*, int colId)
    {
        asked.push_back(colId);
        return colId != 2;
    };
    int painted = 0;
    auto show = grid->OnCellData;
    grid->OnCellData = [&](TObject* s, GridCellData& cell)
    {
        ++painted;
        show(s, cell);
    };
    ClickHeader(2);
    input.Pump();
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(sorting->sorts, 0);
    EXPECT_EQ(grid->SortColNumber(), -1);
    EXPECT_EQ(painted, 0) << "no redraw";

    TRect r = grid->CellRect(4, 0);
    // This click lands 2 pixels inside the right edge of the cell, in the library's column-sizing
    // zone, so it must not sort.
    ClickHeader(4, static_cast<int>(r.right - 2) - CellCentre(4, 0).x); // column sizing zone
    EXPECT_EQ(sorting->sorts, 0);

    // An empty choice dismisses the menu that the corner click opens.
    script.ChooseMenu(u""); // dismissed
    TRect corner = grid->CellRect(0, 0);
    input.Click(grid, corner.left + 5, corner.top + 5);
    EXPECT_EQ(sorting->sorts, 0) << "the header button opens its menu and sorts nothing";
    input.Wait(GetDoubleClickTime() + 10);

    // Without a comparator, a header click neither sorts nor sets a sort column.
    grid->OnSortCol = nullptr;
    ClickHeader(1);
    EXPECT_EQ(sorting->sorts, 0);
    EXPECT_EQ(grid->SortColNumber(), -1);
}

TEST_F(CommonGridSort, TheComparatorReversesForUpwardSortingAndIsNeutralWithoutAnEvent)
{
    // topics[0] has priority 3 and topics[1] has 1, so the difference is 3-1=2. sctDown keeps it
    // positive and sctUp reverses it.
    void* a = &topics[0];
    void* b = &topics[1];
    grid->setSortColId(2);
    grid->sort();
    EXPECT_GT(grid->sort_col_proc(a, b), 0);
    grid->setSortColType(sctUp);
    EXPECT_LT(grid->sort_col_proc(a, b), 0);
    // Reversing INT_MIN for sctUp must still give a positive value; a plain negation would
    // overflow.
    grid->OnSortCol = [](TObject*, int, void*, void*) { return INT_MIN; };
    EXPECT_GT(grid->sort_col_proc(a, b), 0) << "no overflow reversing the smallest answer";
    grid->OnSortCol = nullptr;
    EXPECT_EQ(grid->sort_col_proc(a, b), 0);
}

TEST_F(CommonGridSort, GridsSortingInsideAnotherGridsSortKeepTheirOwnColumnAndDirection)
{
    // A second grid sorts by priority upwards while the first one is in the middle of sorting
    // by title downwards: each comparison still goes to the grid that sorts.
    auto* other = Add<SortingGrid>(form, 10, 220, 300, 100);
    INIT_GRID otherInit = gridfix::MakeInit();
    other->init_grid(&otherInit, gridfix::kColumns);
    Topic more[3] = {{u"C", 1}, {u"A", 3}, {u"B", 2}};
    other->items = {nullptr, &more[0], &more[1], &more[2]};
    other->OnSortCol = [&](TObject* sender, int colId, void* a, void* b)
    {
        EXPECT_EQ(sender, other);
        EXPECT_EQ(colId, 2);
        return static_cast<Topic*>(a)->priority - static_cast<Topic*>(b)->priority;
    };
    other->setSortColId(2);
    other->setSortColType(sctUp);
    bool nested = false;
    auto byTitle = grid->OnSortCol;
    grid->OnSortCol = [&](TObject* sender, int colId, void* a, void* b)
    {
        if (!nested)
        {
            nested = true;
            // The second grid sorts completely inside the first comparison, and afterwards each
            // grid must still use its own column and direction.
            other->sort();
        }
        EXPECT_EQ(sender, grid);
        EXPECT_EQ(colId, 1);
        return byTitle(sender, colId, a, b);
    };
    grid->setSortColId(1);
    grid->setSortColType(sctDown);
    grid->sort();
    ASSERT_TRUE(nested);
    // Titles rising give Brama, Dach, Okno, Ściana, which are topics 3, 1, 0 and 2. sctUp on
    // priorities gives 3, 2, 1.
    EXPECT_EQ(sorting->items, (std::vector<void*>{nullptr, &topics[3], &topics[1], &topics[0], &topics[2]}));
    EXPECT_EQ(other->items, (std::vector<void*>{nullptr, &more[1], &more[2], &more[0]}));
}

TEST_F(CommonGridSort, RecountingKeepsOneBodyRowAndTheCurrentRowInside)
{
    // The current row 4 lies beyond the new count of 3 rows, so it is moved to row 2.
    Focus(1, 4);
    sorting->rowsToCount = 3;
    grid->ForceRedraw(true);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Row(), 2);
    // A count of 1 covers only the header; the grid keeps one body row so the count becomes 2. The
    // same holds for 0, and the header row stays fixed.
    sorting->rowsToCount = 1;
    grid->ForceRedraw(true);
    EXPECT_EQ(grid->RowCount(), 2) << "an empty body keeps one row";
    sorting->rowsToCount = 0;
    grid->ForceRedraw(false);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->FixedRows(), 1) << "the header stays";
    // The suppression flags set during the recount are cleared again afterwards.
    EXPECT_FALSE(grid->suppressPaint);
    EXPECT_FALSE(grid->suppressWinEvents);
}

TEST_F(CommonGridSort, ItemsReachTheCellAndSelectionRecords)
{
    // getItem returns the item of a row; for -1 and for 5, past the five rows, it returns null.
    EXPECT_EQ(grid->getItem(2), &topics[1]);
    EXPECT_EQ(grid->getItem(-1), nullptr);
    EXPECT_EQ(grid->getItem(5), nullptr);
    GridSelectCell seen;
    grid->OnSelectCellEx = [&](TObject*, GridSelectCell& cell) { seen = cell; };
    Focus(1, 3);
    EXPECT_EQ(seen.rowData, &topics[2]);
    grid->GetCellText(1, 0);
    EXPECT_EQ(grid->CellData().value, 0) << "the header row has no item";
}

// ---- Hints -------------------------------------------------------------------------------------

class CommonGridHint : public ColumnGridTest
{
protected:
    void SetUp() override
    {
        ColumnGridTest::SetUp();
        InitGrid();
        // Only columns marked with a hint show the full text of a clipped cell.
        grid->Columns()->Items(2)->setHint(true);
        ShowGrid();
    }
    ZM_HintWindow* Hint() { return ZM_common_grid::m_hint; }
    bool HintShown() { return Hint() && Hint()->Showing(); }
    void MoveOver(int pos, int row)
    {
        TPoint p = CellCentre(pos, row);
        input.MoveTo(grid, p.x, p.y);
        // Waiting past the application's hint pause gives the hint time to appear.
        input.Wait(Application->HintPause() + 10);
    }
};

TEST_F(CommonGridHint, AClippedTextIsShownInFullAtTheCellAfterThePause)
{
    const UnicodeString text = u"a status text far too long for eighty pixels";
    texts[{2, 2}] = text;
    MoveOver(2, 2);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->Caption(), text);
    EXPECT_FALSE(Hint()->multiLine);
    TRect cell = grid->CellRect(2, 2);
    TPoint origin = grid->ClientToScreen(TPoint(cell.left, cell.top));
    EXPECT_EQ(Hint()->Left(), origin.x - 1);
    EXPECT_EQ(Hint()->Top(), origin.y - 1);
    // With the kit's 7-pixel characters, the width is 7 per character plus 5, plus 2 more.
    EXPECT_EQ(Hint()->Width(), 7 * text.Length() + 5 + 2);
    TPoint bottom = grid->ClientToScreen(TPoint(0, cell.bottom));
    // The hint ends 3 pixels above the bottom of the cell.
    EXPECT_EQ(Hint()->Top() + Hint()->Height(), bottom.y - 3);
    Snapshot(grid, u"common_grid_hint_over");

    // The text at row 3 fits its cell, so moving there hides the hint.
    MoveOver(2, 3); // fits
    EXPECT_FALSE(HintShown());
}

TEST_F(CommonGridHint, OnlyHintColumnsUnlessOneLineListAndNeverTheHeaderOrColumnZero)
{
    for (int id : {0, 1, 2})
        for (int row : {0, 2})
            texts[{id, row}] = u"a text far too long for any of these columns";
    struct Case
    {
        int pos, row;
        bool oneLineList, shown;
    };
    const Case cases[] = {
        {2, 2, false, true}, {1, 2, false, false}, {1, 2, true, true},
        {0, 2, true, false}, {2, 0, true, false},
    };
    for (const Case& c : cases)
    {
        grid->setOneLineList(c.oneLineList);
        // Each case first moves to the far corner, so every hover starts fresh.
        input.MoveTo(grid, 590, 190);
        MoveOver(c.pos, c.row);
        EXPECT_EQ(HintShown(), c.shown) << c.pos << "," << c.row << " one line " << c.oneLineList;
    }
    grid->setOneLineList(false);
    // Position 1 now shows id 2; the hint column is found by id, not by position.
    grid->ExchangeColumns(1, 2, false);
    MoveOver(1, 2);
    EXPECT_TRUE(HintShown()) << "the Hint column is looked up by id";
    MoveOver(2, 2);
    EXPECT_FALSE(HintShown());
}

TEST_F(CommonGridHint, TextsWiderThanTheScreenAreWrappedAcrossIt)
{
    // 60 repeats of five characters make 300 characters, which is 2100 pixels at 7 each. The hint
    // is then wrapped across the screen, one pixel in from each side.
    UnicodeString longText;
    for (int i = 0; i < 60; ++i)
        longText += u"word ";
    texts[{2, 1}] = longText;
    MoveOver(2, 1);
    ASSERT_TRUE(HintShown());
    EXPECT_TRUE(Hint()->multiLine);
    EXPECT_EQ(Hint()->Left(), 1);
    EXPECT_EQ(Hint()->Width(), Screen->Width() - 2);
    EXPECT_GT(Hint()->Height(), 13) << "more than one line";
}

TEST_F(CommonGridHint, PressesFocusLossAndMovesElsewhereHideTheHint)
{
    texts[{2, 2}] = u"a status text far too long for eighty pixels";
    MoveOver(2, 2);
    ASSERT_TRUE(HintShown());
    TPoint p = CellCentre(2, 2);
    // A click in the cell hides the hint. The wait keeps the next clicks from pairing with this
    // one.
    input.Click(grid, p.x, p.y);
    EXPECT_FALSE(HintShown());
    input.Wait(GetDoubleClickTime() + 10);
    MoveOver(4, 2);
    MoveOver(2, 2);
    ASSERT_TRUE(HintShown());
    auto* other = Add<TEdit>(form, 10, 250, 100, 20);
    // When focus moves to another control, the hint is hidden.
    other->SetFocus();
    input.Pump();
    EXPECT_FALSE(HintShown());
    grid->SetFocus();
    MoveOver(2, 2);
    ASSERT_TRUE(HintShown());
    // Moving to a cell that has no clipped hint text hides the hint.
    MoveOver(4, 3);
    EXPECT_FALSE(HintShown());
}

TEST_F(CommonGridHint, APaintHookPaintsTheHintAlone)
{
    texts[{2, 2}] = u"a status text far too long for eighty pixels";
    int painted = 0;
    // While the hook is set, it paints the whole hint instead of the default drawing.
    Hint()->OnPaintHint = [&](TObject* sender)
    {
        EXPECT_EQ(sender, Hint());
        ++painted;
        auto* hint = static_cast<ZM_HintWindow*>(sender);
        hint->Canvas()->Brush()->SetColor(clRed);
        hint->Canvas()->FillRect(hint->ClientRect());
    };
    MoveOver(2, 2);
    ASSERT_TRUE(HintShown());
    EXPECT_GT(painted, 0);
    EXPECT_EQ(ColorToRGB(testkit::PixelAt(Hint(), 3, 3)), ColorToRGB(clRed));
    Hint()->OnPaintHint = nullptr;
    Hint()->Invalidate();
    input.Pump();
    // Without the hook the default painting comes back, and the pixel tested is white.
    EXPECT_EQ(ColorToRGB(testkit::PixelAt(Hint(), 3, 3)), ColorToRGB(clWhite)) << "white without the hook";
}

} // namespace

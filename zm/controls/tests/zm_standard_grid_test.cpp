// The standard grid through the test kit: painting by pixels (headers, lines, selected and
// focused rows, check boxes, sort arrows, hidden rows and columns), row heights from wrapped
// texts, the stretched column, check marks by mouse and keys, the wheel and the iterators.

#include <vector>

#include "platform/controls/clipbrd.h"
#include "platform/gfx/contrast.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/tests/grid_fonts.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// Fixture with a 4 by 20 grid whose row 0 is the header, default cells of 60 by 20, and whole-row
// selection.
class StandardGridTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(400, 300);
        grid = Add<ZM_standard_grid>(form, 10, 10, 300, 200);
        grid->SetColCount(4);
        grid->SetRowCount(20);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(20);
        grid->SetOptions(grid->Options() << goRowSelect);
        // Cell data comes from this handler: headers read "H<col>", entries in texts override a
        // cell, and every other cell reads "col.row". Each call is counted and its column
        // recorded. Column 3 gets check boxes when checkBoxes is set, with odd rows checked.
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            ++cellEvents;
            seenCols.push_back(cell.col);
            if (cell.row == 0)
                cell.text = u"H" + IntToStr(cell.col);
            else if (texts.count({cell.col, cell.row}))
                cell.text = texts[{cell.col, cell.row}];
            else
                cell.text = IntToStr(cell.col) + u"." + IntToStr(cell.row);
            if (cell.col == 3 && cell.row > 0 && checkBoxes)
            {
                cell.AddStateFlag(GCS_CHECKBOX);
                cell.checkState = cell.row % 2 ? GCS_CHECKED : GCS_UNCHECKED;
            }
        };
    }
    void TearDown() override
    {
        // touchMode is static and would otherwise leak into later tests.
        ZM_standard_grid::touchMode = false;
        UiTest::TearDown();
    }
    void ShowGrid()
    {
        form->Show();
        grid->SetFocus();
        input.Pump();
    }
    TPoint CellCentre(int col, int row) { return grid->CellRect(col, row).CenterPoint(); }
    // Modifier keys are held only around the click. The wait afterwards is longer than the
    // double-click time, so the next click is never taken as a double click.
    void ClickCell(int col, int row, TShiftState shift = {}, pal::MouseButton button = pal::MouseButton::Left)
    {
        TPoint p = CellCentre(col, row);
        if (shift.Contains(ssShift)) input.KeyDown(VK_SHIFT);
        if (shift.Contains(ssCtrl)) input.KeyDown(VK_CONTROL);
        input.Click(grid, p.x, p.y, button);
        if (shift.Contains(ssCtrl)) input.KeyUp(VK_CONTROL);
        if (shift.Contains(ssShift)) input.KeyUp(VK_SHIFT);
        input.Wait(GetDoubleClickTime() + 10);
    }
    TColor Pixel(int x, int y) { return testkit::PixelAt(grid, x, y); }
    static TColor Rgb(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }
    // Gradients step their colours: a pixel near the ends is within a few levels.
    static bool Near(TColor a, TColor b)
    {
        // Each of the three 8-bit channels may differ by at most 8 levels.
        int x = ColorToRGB(a), y = ColorToRGB(b);
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(((x >> shift) & 0xFF) - ((y >> shift) & 0xFF)) > 8) return false;
        return true;
    }
    // The sum of the three channels, from 0 to 765, used to tell a lighter pixel from a darker
    // one.
    static int Brightness(TColor c)
    {
        int v = ColorToRGB(c);
        return (v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF);
    }

    GridFontTable gridFonts;
    TForm* form = nullptr;
    ZM_standard_grid* grid = nullptr;
    int cellEvents = 0;
    std::vector<int> seenCols;
    std::map<std::pair<int, int>, UnicodeString> texts;
    bool checkBoxes = false;
};

// Before the first paint ValidData is false, and GetCellText returns "" without raising
// OnCellData. The first paint turns the view on, and after DontUpdateView the next paint turns it
// on again.
TEST_F(StandardGridTest, TheFirstPaintTurnsTheViewOnByItself)
{
    EXPECT_FALSE(grid->ValidData());
    EXPECT_EQ(grid->GetCellText(1, 1), u"") << "no OnCellData before the view is on";
    EXPECT_EQ(cellEvents, 0);
    ShowGrid();
    EXPECT_TRUE(grid->ValidData());
    EXPECT_GT(cellEvents, 0);
    EXPECT_EQ(grid->GetCellText(1, 1), u"1.1");
    grid->DontUpdateView();
    cellEvents = 0;
    grid->InvalidateRow(2);
    input.Pump();
    EXPECT_GT(cellEvents, 0) << "the next paint turns it on again";
    EXPECT_TRUE(grid->ValidData());
}

TEST_F(StandardGridTest, PaintsHeadersLinesAndTheSelectedRow)
{
    grid->setSortColNumber(1);
    ShowGrid();
    grid->SetRow(2);
    input.Pump();
    Snapshot(grid, u"standard_grid_plain");
    ZM_Colors* c = grid->Colors();
    TColor hi, lo;
    c->AdjustGradientColors(hi, lo);
    TRect head = grid->CellRect(2, 0);
    // The header gradient runs from hi at the top to lo at the bottom, and the top is the brighter
    // end.
    EXPECT_TRUE(Near(Pixel(head.left + 30, head.top + 1), hi)) << "header gradient starts light";
    EXPECT_TRUE(Near(Pixel(head.left + 30, head.bottom - 1), lo));
    EXPECT_GT(Brightness(Pixel(head.left + 30, head.top + 1)),
              Brightness(Pixel(head.left + 30, head.bottom - 1)));
    // The header's left edge takes HeaderBorderHi and its right edge HeaderBorderLo. A data cell
    // has LineColor on its bottom and right lines.
    EXPECT_EQ(Pixel(head.left, head.top + 5), Rgb(c->get_colors(ZM_Colors::HeaderBorderHi)));
    EXPECT_EQ(Pixel(head.right, head.top + 5), Rgb(c->get_colors(ZM_Colors::HeaderBorderLo)));
    TRect plain = grid->CellRect(2, 5);
    EXPECT_EQ(Pixel(plain.left + 40, plain.bottom), Rgb(c->get_colors(ZM_Colors::LineColor)));
    EXPECT_EQ(Pixel(plain.right, plain.top + 3), Rgb(c->get_colors(ZM_Colors::LineColor)));
    EXPECT_EQ(Pixel(plain.left + 50, plain.top + 3), Rgb(default_text_elem[9].backColor));
    // The focused row is drawn with the focus glass, whose top is FocusGradientHi.
    TRect sel = grid->CellRect(2, 2);
    EXPECT_TRUE(Near(Pixel(sel.left + 50, sel.top), c->get_colors(ZM_Colors::FocusGradientHi)));
    // The sort arrow: black pixels right of the header text "H1" (2 x 7 px + 6).
    TRect sortHead = grid->CellRect(1, 0);
    int ax = sortHead.left + 14 + 6;
    // The arrow is 6 pixels tall and centred vertically. In column 3 it is inked at row 1 and at
    // its tip at row 4, while column 0 at row 4 stays blank.
    int ay = (sortHead.top + sortHead.bottom - 6) / 2;
    EXPECT_EQ(Pixel(ax + 3, ay + 1), clBlack) << "the wide end of the down arrow";
    EXPECT_EQ(Pixel(ax + 3, ay + 4), clBlack) << "its tip";
    EXPECT_NE(Pixel(ax, ay + 4), clBlack);
    // Right of the last column: the palette's background.
    EXPECT_EQ(Pixel(grid->CellRect(3, 1).right + 5, 30), Rgb(c->get_colors(ZM_Colors::Background)));
}

// A text colour that would not read on the selection (black on a dark theme's blue) is lightened
// until it does; one that reads keeps its colour.
TEST_F(StandardGridTest, CellTextsReadOnTheSelection)
{
    struct Case
    {
        const char* name;
        TColor selection;
        bool kept; // the cell's own (black) text colour
    } cases[] = {{"dark blue", static_cast<TColor>(0x7A5A3A), false},
                 {"light blue", static_cast<TColor>(0xF3D9B5), true}};
    ShowGrid();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZM_Colors* colors = grid->Colors();
        // All six gradient entries get the same colour, so the selected row's background is flat
        // and its exact colour can be tested.
        for (int i : {ZM_Colors::SelGradientHi, ZM_Colors::SelGradientMid, ZM_Colors::SelGradientLo,
                      ZM_Colors::FocusGradientHi, ZM_Colors::FocusGradientMid, ZM_Colors::FocusGradientLo})
            colors->set_colors(i, c.selection);
        grid->SetRow(2);
        grid->Invalidate();
        input.Pump();
        const TRect r = grid->CellRect(1, 2);
        const TColor back = Pixel(r.right - 2, r.top + 2);
        // Confirms the background is flat, so any other pixel in the cell is text ink.
        ASSERT_EQ(back, Rgb(c.selection));
        int inked = 0, weak = 0, black = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                if (const TColor p = Pixel(x, y); p != back)
                {
                    ++inked;
                    // Each inked pixel must reach a contrast ratio of at least 4.5 against the
                    // background.
                    weak += pal::ContrastRatio(p, back) < 4.5;
                    black += p == clBlack;
                }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(weak, 0);
        // When black reads on the selection, every inked pixel stays black; when it does not, none
        // does.
        EXPECT_EQ(black, c.kept ? inked : 0);
    }
}

TEST_F(StandardGridTest, HiddenColumnsAndRowsTakeNoSpaceAndRaiseNoEvents)
{
    // A width or height of -1 hides a column or a row.
    grid->SetColWidths(2, -1);
    grid->SetRowHeights(3, -1);
    ShowGrid();
    seenCols.clear();
    grid->Invalidate();
    input.Pump();
    Snapshot(grid, u"standard_grid_hidden");
    // OnCellData is never asked about the hidden column 2.
    EXPECT_EQ(std::count(seenCols.begin(), seenCols.end(), 2), 0);
    // Column 3 begins one grid line after column 1 ends, and row 4 one line after row 2.
    EXPECT_EQ(grid->CellRect(3, 4).left, grid->CellRect(1, 4).right + 1);
    EXPECT_EQ(grid->CellRect(1, 4).top, grid->CellRect(1, 2).bottom + 1);
    // Pixels: column 3's header starts right after column 1's.
    TColor hi, lo;
    grid->Colors()->AdjustGradientColors(hi, lo);
    EXPECT_EQ(Pixel(grid->CellRect(1, 0).right + 1, 2),
              Rgb(grid->Colors()->get_colors(ZM_Colors::HeaderBorderHi)));
    EXPECT_EQ(Pixel(grid->CellRect(1, 4).left + 30, grid->CellRect(1, 2).bottom + 1),
              Rgb(default_text_elem[9].backColor))
        << "row 4 follows row 2";
}

TEST_F(StandardGridTest, CheckBoxCellsDrawTheImageOfTheirState)
{
    auto images = std::make_unique<TImageList>(16, 16);
    images->SetSize(16, 16);
    for (TColor color : {clRed, clLime})
    {
        TBitmap bmp;
        bmp.SetSize(16, 16);
        bmp.Canvas()->Brush()->SetColor(color);
        bmp.Canvas()->FillRect(TRect(0, 0, 16, 16));
        images->Add(&bmp, nullptr);
    }
    // Entry 0 of the list is red and entry 1 lime; the test expects checked rows to show entry 1
    // and unchecked rows entry 0.
    grid->setCheckboxImages({images.get(), 1, 0, 0});
    checkBoxes = true;
    // Row selection is turned off, so the check-box cell is drawn with its own image and not with
    // the selection.
    grid->SetOptions(grid->Options() >> goRowSelect);
    ShowGrid();
    Snapshot(grid, u"standard_grid_checkboxes");
    TPoint checked = CellCentre(3, 1), unchecked = CellCentre(3, 2);
    EXPECT_EQ(Pixel(checked.x, checked.y), clLime);
    EXPECT_EQ(Pixel(unchecked.x, unchecked.y), clRed);
    // A click on a check-box cell reports it with the button.
    std::vector<std::pair<int, GridCheckboxButton>> clicks;
    grid->OnCheckboxClick = [&](TObject*, const GridCellData& cell) {
        clicks.push_back({cell.row, cell.checkButton});
    };
    // The mouse click is reported with GCB_LEFT and the Space key on the now-current row with
    // GCB_SPACE, both for row 4.
    ClickCell(3, 4);
    input.Press(VK_SPACE);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_pair(4, GCB_LEFT));
    EXPECT_EQ(clicks[1], std::make_pair(4, GCB_SPACE));
}

TEST_F(StandardGridTest, RowsTakeTheHeightOfTheirWrappedTexts)
{
    texts[{1, 2}] = u"one two three four five six seven eight";
    ShowGrid();
    int one = grid->RowHeights(1);
    int wrapped = grid->RowHeights(2);
    EXPECT_EQ(one, 20) << "short texts keep the default height";
    EXPECT_GT(wrapped, one);
    // With 4 px plus 13 per line, the 8-word text wraps to several lines; for example 3 lines give
    // 43.
    EXPECT_EQ((wrapped - 4) % 13, 0) << "whole lines of 13 px plus 4";
    // Wider column, fewer lines.
    grid->SetColWidths(1, 290);
    input.Pump();
    // At 290 px the text fits on one line: 4 + 13 = 17 is below 20, so the default height wins.
    EXPECT_EQ(grid->RowHeights(2), 20);
    // OnDrawCellSetRowHeight has the last word.
    grid->OnDrawCellSetRowHeight = [](TObject*, int row, int& h)
    {
        // The handler runs after the height has been measured, so even 0 is kept.
        if (row == 4) h = 0;
    };
    grid->UpdateView();
    EXPECT_EQ(grid->RowHeights(4), 0);
    // One-line lists do not wrap.
    grid->OnDrawCellSetRowHeight = nullptr;
    grid->SetColWidths(1, 60);
    // A one-line list never wraps, so the 8-word text at 60 px keeps the default height.
    grid->setOneLineList(true);
    grid->UpdateView();
    EXPECT_EQ(grid->RowHeights(2), 20);
}

TEST_F(StandardGridTest, ACellTallerThanABitmapCanBeIsDrawnWhereItShows)
{
    // A long text wrapped into a row far taller than the window (and than any bitmap).
    grid->OnDrawCellSetRowHeight = [](TObject*, int row, int& h)
    {
        // 40000 pixels is far taller than both the client area and any bitmap.
        if (row == 2) h = 40000;
    };
    texts[{1, 2}] = UnicodeString(std::u16string(5000, u'x'));
    ShowGrid();
    ASSERT_EQ(grid->RowHeights(2), 40000);
    grid->SetRow(2);
    input.Pump();
    grid->Repaint();
    ZM_Colors* c = grid->Colors();
    // The row is the first below the header: the focused row's glass from its top down to the
    // grid's end, its text drawn from its first line.
    const TRect head = grid->CellRect(2, 0);
    // The focus glass starts just below the header and still covers the last client pixel, where
    // Background would show if drawing stopped early.
    EXPECT_TRUE(Near(Pixel(head.left + 50, head.bottom + 1), c->get_colors(ZM_Colors::FocusGradientHi)));
    EXPECT_NE(Pixel(head.left + 50, grid->ClientHeight() - 1), Rgb(c->get_colors(ZM_Colors::Background)));
    const TRect text = grid->CellRect(1, 0);
    bool ink = false;
    // Black ink one text line below the header proves the text is drawn from its first line and
    // not from some offset.
    for (int x = text.left; x < text.right; ++x)
        ink = ink || Pixel(x, head.bottom + 6) == clBlack;
    EXPECT_TRUE(ink) << "the first line of the text";
    Snapshot(grid, u"standard_grid_tall_cell");
}

TEST_F(StandardGridTest, TouchModeRaisesRowsToDefaultPlusEight)
{
    ZM_standard_grid::touchMode = true;
    ShowGrid();
    // Touch mode adds 8 to the default height: 20 + 8 = 28.
    EXPECT_EQ(grid->RowHeights(1), 28);
}

// The stretched column gets the client width minus the other columns and three grid lines. A
// client of 300 gives 300 - 50 - 50 - 3 = 197, and a client of 400 gives 297.
TEST_F(StandardGridTest, TheStretchedColumnTakesTheFreeWidth)
{
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetColWidths(0, 50);
    grid->SetColWidths(2, 50);
    ShowGrid();
    grid->SetBounds(10, 10, 302, 100); // client 300 inside the one-pixel border
    grid->setAlignColNumber(1);
    input.Pump();
    ASSERT_EQ(grid->ClientWidth(), 300);
    EXPECT_EQ(grid->ColWidths(1), 197);
    EXPECT_FALSE(grid->StretchLimited());
    // A minimum above the free width wins: the column takes 250 and StretchLimited reports it.
    grid->setAlignColMinWidth(250);
    grid->UpdateView();
    EXPECT_EQ(grid->ColWidths(1), 250);
    EXPECT_TRUE(grid->StretchLimited());
    // setColWidths on the stretched column also makes it the minimum.
    grid->setColWidths(1, 80);
    EXPECT_EQ(grid->AlignColMinWidth(), 80);
    // Following the client width.
    grid->setAlignColMinWidth(0);
    grid->SetWidth(402);
    input.Pump();
    EXPECT_EQ(grid->ColWidths(1), 297);
}

// Stretching a column that was too wide takes the horizontal scroll bar away, and with it the
// vertical one that only its height made necessary: the column then takes the whole width.
TEST_F(StandardGridTest, TheStretchedColumnTakesTheWidthOfAScrollBarThatWent)
{
    grid->SetColCount(3);
    grid->SetRowCount(4); // 4 x 21 pixels: higher than the client with a horizontal bar only
    grid->SetColWidths(0, 50);
    grid->SetColWidths(1, 400);
    grid->SetColWidths(2, 50);
    ShowGrid();
    grid->SetBounds(10, 10, 302, 100);
    input.Pump();
    ASSERT_TRUE(GetWindowLongW(grid->Handle(), GWL_STYLE) & WS_VSCROLL);
    grid->setAlignColNumber(1);
    input.Pump();
    EXPECT_FALSE(GetWindowLongW(grid->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    ASSERT_EQ(grid->ClientWidth(), 300);
    // With both bars gone the client is 300 again, so the column gets the same 197 as without
    // scroll bars.
    EXPECT_EQ(grid->ColWidths(1), 197);
}

TEST_F(StandardGridTest, CheckMarksByMouse)
{
    std::vector<std::pair<int, int>> ranges;
    std::vector<std::pair<int, bool>> rowChanges;
    int afterUp = 0;
    grid->OnCheckChanged = [&](TObject*, TRange r) { ranges.push_back({r.first, r.last}); };
    grid->OnCheckRowChanged = [&](TObject*, int row, bool previous) {
        rowChanges.push_back({row, previous});
    };
    grid->OnAfterMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++afterUp; };
    grid->setUseChecks(true);
    grid->setUseChecksOptions({ucDrawCheck, ucDrawSelected});
    ShowGrid();
    // A click in the fixed column marks only that row.
    ClickCell(0, 2);
    EXPECT_EQ(grid->CheckCount(), 1);
    EXPECT_TRUE(grid->getChecks(2));
    ASSERT_FALSE(rowChanges.empty());
    EXPECT_EQ(rowChanges.back(), std::make_pair(2, false)) << "the mark the row had before";
    // Shift-click on row 5: rows 2..5, reported as (3, 5).
    ranges.clear();
    ClickCell(1, 5, {ssShift});
    EXPECT_EQ(grid->CheckCount(), 4);
    ASSERT_FALSE(ranges.empty());
    // Rows 2 to 5 end up marked, which is 4 rows, but the range covers only rows 3 to 5, whose
    // mark changed.
    EXPECT_EQ(ranges.back(), std::make_pair(3, 5));
    Snapshot(grid, u"standard_grid_checked");
    // Checked rows are drawn selected and show the check symbol in column 0.
    TRect r = grid->CellRect(2, 3);
    // A checked row is drawn with the selection glass even though it is not the current row.
    EXPECT_TRUE(Near(Pixel(r.left + 30, r.top), grid->Colors()->get_colors(ZM_Colors::SelGradientHi)));
    // Ctrl-click toggles one row.
    ClickCell(1, 3, {ssCtrl});
    EXPECT_FALSE(grid->getChecks(3));
    EXPECT_EQ(grid->CheckCount(), 3);
    // A right-button release changes nothing and raises no OnAfterMouseUp.
    int before = afterUp;
    // A right click changes no marks and raises no OnAfterMouseUp.
    ClickCell(1, 7, {}, pal::MouseButton::Right);
    EXPECT_EQ(grid->CheckCount(), 3);
    EXPECT_EQ(afterUp, before);
    // A plain click on an unchecked data row clears all marks.
    ClickCell(1, 8);
    EXPECT_EQ(grid->CheckCount(), 0);
    EXPECT_EQ(grid->getRow(), 8);
}

TEST_F(StandardGridTest, CheckMarksByKeysAndCalls)
{
    std::vector<std::pair<int, int>> ranges;
    grid->OnCheckChanged = [&](TObject*, TRange r) { ranges.push_back({r.first, r.last}); };
    ShowGrid();
    grid->ClearChecks();
    EXPECT_TRUE(ranges.empty()) << "nothing changed, no event";
    // checkRow returns whether the mark actually changed.
    EXPECT_TRUE(grid->checkRow(4, true));
    EXPECT_FALSE(grid->checkRow(4, true)) << "already checked";
    EXPECT_EQ(grid->CheckCount(), 1);
    input.Press('A', {ssCtrl});
    // Ctrl+A marks every data row: 20 rows minus the header gives 19.
    EXPECT_EQ(grid->CheckCount(), 19);
    EXPECT_TRUE(grid->ValidData());
    grid->ClearChecks();
    grid->setRow(3);
    input.Press(VK_DOWN, {ssShift});
    EXPECT_TRUE(grid->getChecks(3)) << "Shift+Down marks the row it leaves";
    EXPECT_EQ(grid->getRow(), 4);
    // Without UseChecks Ctrl+A marks nothing.
    grid->ClearChecks();
    grid->setUseChecks(false);
    input.Press('A', {ssCtrl});
    EXPECT_EQ(grid->CheckCount(), 0);
}

TEST_F(StandardGridTest, IteratorsWalkCheckedRowsOrTheCurrentRow)
{
    ShowGrid();
    grid->setRow(6);
    // With no marks, the iterator yields the current row once and then -1.
    ReverseGridIterator rit(grid);
    EXPECT_EQ(rit.GetFirst(), 6);
    EXPECT_EQ(rit.GetNext(), -1);
    for (int row : {2, 5, 9})
        grid->checkRow(row, true);
    std::vector<int> down, up;
    for (int r = rit.GetFirst(); r != -1; r = rit.GetNext())
        down.push_back(r);
    // With marks, ReverseGridIterator walks them from the bottom up and GridIterator from the top
    // down.
    EXPECT_EQ(down, (std::vector<int>{9, 5, 2}));
    {
        // Created with true, the iterator clears the marks when it is destroyed at the end of this
        // block.
        GridIterator it(grid, true);
        for (int r = it.GetFirst(); r != -1; r = it.GetNext())
            up.push_back(r);
    }
    EXPECT_EQ(up, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(grid->CheckCount(), 0) << "clearOnExit";
}

TEST_F(StandardGridTest, TheWheelMovesTheCurrentRowByWholeAndPartNotches)
{
    ShowGrid();
    grid->setRow(5);
    std::vector<int> reasons;
    grid->OnSelectCellEx = [&](TObject*, GridSelectCell& s) { reasons.push_back(s.reason); };
    // Each pair is a wheel delta and the row expected after it. A full notch is 120 and moves one
    // row, and a part notch still moves one: -40 goes from 5 to 6, 240 from 6 to 4, -360 from 4 to
    // 7, 0 stays at 7, and 119 goes from 7 to 6.
    const std::pair<int, int> steps[] = {{-40, 6}, {240, 4}, {-360, 7}, {0, 7}, {119, 6}};
    for (auto [delta, expected] : steps)
    {
        SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
        EXPECT_EQ(grid->getRow(), expected) << "delta " << delta;
    }
    // Only the four deltas that moved the row raise a selection event, each with reason 3.
    EXPECT_EQ(reasons, (std::vector<int>{3, 3, 3, 3}));
    SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid->SelectInfo().reason, 0) << "reset after the selection events";
    // One notch down from row 7, reached by the -120 above, gives row 8.
    input.Wheel(grid, -1);
    EXPECT_EQ(grid->getRow(), 8);
}

TEST_F(StandardGridTest, SetRowClampsAndSelectRowScrollsIntoView)
{
    ShowGrid();
    // setRow clamps to the data rows, 1 to 19.
    grid->setRow(-5);
    EXPECT_EQ(grid->getRow(), 1);
    grid->setRow(500);
    EXPECT_EQ(grid->getRow(), 19);
    grid->SelectRow(2);
    EXPECT_LE(grid->TopRow(), 2);
    grid->SelectRow(15);
    // SelectRow scrolls until the row lies within the visible rows.
    EXPECT_GE(15, grid->TopRow());
    EXPECT_LT(15, grid->TopRow() + grid->VisibleRowCount());
    // A grid lower than one row: the scrolling loop still ends.
    grid->SetHeight(25);
    input.Pump();
    EXPECT_EQ(grid->VisibleRowCount(), 0);
    grid->SelectRow(19);
    EXPECT_EQ(grid->getRow(), 19);
    grid->SelectRow(1);
    EXPECT_EQ(grid->getRow(), 1);
}

TEST_F(StandardGridTest, SelectionEventsSeeTheOldAndNewCellAndMayRedirect)
{
    ShowGrid();
    std::vector<int> reasons;
    grid->OnSelectCellEx = [&](TObject*, GridSelectCell& s)
    {
        reasons.push_back(s.reason);
        // A handler that clears canSelect keeps the current row where it is.
        if (s.newRow == 7) s.canSelect = false;
    };
    input.Press(VK_DOWN);
    ClickCell(1, 5);
    input.Press(VK_DOWN);
    input.Press(VK_DOWN);
    EXPECT_EQ(grid->getRow(), 6) << "row 7 refused";
    ASSERT_GE(reasons.size(), 3u);
    // Down from row 1 reports reason 2, and the click on row 5 reports reason 1.
    EXPECT_EQ(reasons[0], 2);
    EXPECT_EQ(reasons[1], 1);
    // A click on the current cell asks again (MoveCurrent asks for every move); AlwaysSelectCell
    // adds one more round before it.
    size_t before = reasons.size();
    ClickCell(1, 6);
    EXPECT_EQ(reasons.size(), before + 1);
    grid->setAlwaysSelectCell(true);
    ClickCell(1, 6);
    EXPECT_EQ(reasons.size(), before + 3);
}

TEST_F(StandardGridTest, HeaderClicksAndCopy)
{
    std::vector<std::pair<int, int>> heads;
    grid->OnClickHead = [&](TObject*, int col, int row) { heads.push_back({col, row}); };
    ShowGrid();
    // A header click reports its column and row 0.
    ClickCell(2, 0);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0], std::make_pair(2, 0));
    grid->setRow(3);
    // Ctrl+C copies the text of the current cell: column 1 of row 3 reads "1.3".
    input.Press('C', {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), u"1.3");
}

TEST_F(StandardGridTest, AHeaderDoubleClickOnAnEdgeFitsTheColumn)
{
    grid->setDblClickAdjustColumnSize(true);
    texts[{1, 4}] = u"a rather long text";
    grid->setOneLineList(true);
    ShowGrid();
    TRect head = grid->CellRect(1, 0);
    // The double click lands one pixel inside the header's right edge, where the edge starts.
    input.DoubleClick(grid, head.right - 1, 5);
    // 18 characters of 7 px, the margin of 7 and a grid line.
    EXPECT_EQ(grid->ColWidths(1), 18 * 7 + 7 + 1);
}

TEST_F(StandardGridTest, CustomEditorRequestsArriveAfterTheEvent)
{
    ShowGrid();
    int seen = -1;
    grid->OnCustomEditor = [&](TObject*, GridEditorCell& cell) { seen = cell.row; };
    grid->OnCellData = [&](TObject*, GridCellData& cell)
    {
        // The row set here is what the custom-editor request carries.
        cell.row = 4;
        cell.InvokeCustomEditor();
        EXPECT_EQ(seen, -1) << "posted, not sent";
    };
    // The request is posted, so OnCustomEditor runs only once the message pump has run.
    grid->GetCellText(1, 4);
    input.Pump();
    EXPECT_EQ(seen, 4);
}

TEST_F(StandardGridTest, TheSizingZoneIsWiderInTouchMode)
{
    grid->SetOptions(grid->Options() << goColSizing);
    ShowGrid();
    int line = grid->CellRect(1, 0).right;
    // The sizing zone reaches 3 px past the grid line but not 7, and only in the header row.
    EXPECT_TRUE(grid->Sizing(line + 3, 5));
    EXPECT_FALSE(grid->Sizing(line + 7, 5));
    EXPECT_FALSE(grid->Sizing(line + 3, 30)) << "data rows do not size columns";
    ZM_standard_grid::touchMode = true;
    // In touch mode the zone widens to 7 px on both sides, but not to 12.
    EXPECT_TRUE(grid->Sizing(line + 7, 5));
    EXPECT_TRUE(grid->Sizing(line - 7, 5));
    EXPECT_FALSE(grid->Sizing(line + 12, 5));
}

TEST_F(StandardGridTest, SizingAColumnByMouseRaisesOnColSizeChanged)
{
    grid->SetOptions(grid->Options() << goColSizing);
    int sized = 0;
    grid->OnColSizeChanged = [&](TObject*) { ++sized; };
    ShowGrid();
    int line = grid->CellRect(1, 0).right;
    // A 20 px drag widens column 1 from 60 to 80 and raises the event once.
    input.Drag(grid, TPoint(line, 5), TPoint(line + 20, 5));
    EXPECT_EQ(grid->ColWidths(1), 80);
    EXPECT_EQ(sized, 1);
    grid->SetColWidths(1, 50);
    EXPECT_EQ(sized, 1) << "only for the user's sizing";
}

TEST_F(StandardGridTest, BlockFirstRowShowsTheFirstDataRowOnTop)
{
    grid->setBlockFirstRow(true);
    ShowGrid();
    grid->SetTopRow(5);
    // The top visible row shows data row 1; AdjustRowNumber maps only that row and leaves the
    // others as they are.
    EXPECT_EQ(grid->AdjustRowNumber(5), 1);
    EXPECT_EQ(grid->AdjustRowNumber(6), 6);
    EXPECT_EQ(grid->GetCellText(1, 5), u"1.1");
    grid->SelectRow(5);
    // The pinned row at the top cannot become the current row.
    EXPECT_NE(grid->getRow(), grid->TopRow()) << "the pinned row cannot be current";
}

TEST_F(StandardGridTest, WindowsScrollingMovesTheViewNotTheRow)
{
    // With Windows scrolling, each notch scrolls the view by one row, and the current row stays at
    // 3.
    ZM_standard_grid::useWinScrolling = true;
    ShowGrid();
    grid->setRow(3);
    SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    // -120 moves the top row from 1 to 2, -360 to 5, and +120 back to 4.
    EXPECT_EQ(grid->TopRow(), 2);
    SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-360)), 0);
    EXPECT_EQ(grid->TopRow(), 5);
    SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120)), 0);
    EXPECT_EQ(grid->TopRow(), 4);
    EXPECT_EQ(grid->getRow(), 3);
    // The flag is static, so the test sets it back itself.
    ZM_standard_grid::useWinScrolling = false;
}

TEST_F(StandardGridTest, LinkCellsAnswerClicksAndEnter)
{
    texts[{2, 3}] = u"https://example.org/topic";
    auto previous = grid->OnCellData;
    grid->OnCellData = [&](TObject* s, GridCellData& cell)
    {
        previous(s, cell);
        // CheckIsTextLink lets the grid treat a cell whose text is a link as clickable.
        cell.CheckIsTextLink();
    };
    std::vector<UnicodeString> links;
    grid->OnLinkClick = [&](TObject*, const GridCellData&, const UnicodeString& text)
    { links.push_back(text); };
    ShowGrid();
    ClickCell(2, 3);
    // A click on an ordinary cell raises no link event.
    ClickCell(1, 4);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], u"https://example.org/topic");
    grid->setRow(3);
    input.Press(VK_RETURN);
    EXPECT_EQ(links.size(), 1u) << "Enter asks the current cell, column 1 is no link";
}

TEST_F(StandardGridTest, AutoSizeGivesTheControlTheHeightOfAllRows)
{
    grid->SetRowCount(4);
    texts[{1, 2}] = u"one two three four five six seven eight";
    ShowGrid();
    int rowsHeight = 0;
    for (int r = 0; r < 4; ++r)
        rowsHeight += grid->RowHeights(r) + 1;
    grid->setAutoSize(true);
    // AutoSize adds 2 to the rows' total for the border.
    EXPECT_EQ(grid->Height(), rowsHeight + 2);
}

TEST_F(StandardGridTest, BackgroundHandlersAndHeaderTypes)
{
    grid->OnCellDrawBackground = [](TObject*, TCanvas* canvas, TRect r, GridCellData& cell, bool& def)
    {
        if (cell.col == 2 && cell.row == 5)
        {
            FastFillRect(canvas, r, clFuchsia);
            // Clearing def stops the grid's own fill, so the handler's fuchsia stays.
            def = false;
        }
    };
    auto previous = grid->OnCellData;
    grid->OnCellData = [&](TObject* s, GridCellData& cell)
    {
        previous(s, cell);
        if (cell.row == 0 && cell.col == 3) cell.cellType = 2;
    };
    ShowGrid();
    TRect r = grid->CellRect(2, 5);
    EXPECT_EQ(Pixel(r.left + 30, r.top + 5), clFuchsia);
    TRect h2 = grid->CellRect(3, 0);
    // A header with cellType 2 draws its gradient the other way up, darker at the top.
    EXPECT_LT(Brightness(Pixel(h2.left + 30, h2.top + 1)), Brightness(Pixel(h2.left + 30, h2.bottom - 1)))
        << "type 2 headers have the low colour at the top";
}

TEST_F(StandardGridTest, TheBorderIsPaintedInTheFrame)
{
    grid->SetRowCount(3);
    ShowGrid();
    // The border is drawn in the frame, outside the client area, which is 2 narrower than the
    // control.
    ASSERT_EQ(grid->ClientWidth(), grid->Width() - 2);
    ZM_Colors* c = grid->Colors();
    // Pixels at -1 and at ClientHeight reach the frame: the left and top edges are BorderLo and
    // the bottom edge BorderHi.
    EXPECT_EQ(Pixel(-1, 20), Rgb(c->get_colors(ZM_Colors::BorderLo))) << "left";
    EXPECT_EQ(Pixel(20, -1), Rgb(c->get_colors(ZM_Colors::BorderLo))) << "top";
    EXPECT_EQ(Pixel(20, grid->ClientHeight()), Rgb(c->get_colors(ZM_Colors::BorderHi))) << "bottom";
    grid->setShowBorder(false);
    input.Pump();
    // Without the border the client area takes the whole width.
    EXPECT_EQ(grid->ClientWidth(), grid->Width());
}

TEST(GridChildIds, KeepTheRuleAndDoNotOverflow)
{
    EXPECT_EQ(GridChildId(2, 2), 2003);
    EXPECT_EQ(GridChildCount(5, 4), 5004);
    // A count that would not fit in an int is capped at INT_MAX instead of overflowing.
    EXPECT_EQ(GridChildCount(3000000, 10), INT_MAX);
    // An id beyond the range gives 0.
    EXPECT_EQ(GridChildId(3000000, 1), 0) << "beyond the rule: the grid itself";
}

// Counts the repaints asked for, row by row and whole.
class CountingGrid : public ZM_standard_grid
{
public:
    using ZM_standard_grid::ZM_standard_grid;
    // Counts per-row repaint requests before passing them on.
    void InvalidateRow(int row) override
    {
        ++rowRepaints;
        ZM_standard_grid::InvalidateRow(row);
    }
    // Counts whole-grid repaint requests before passing them on.
    void Invalidate() override
    {
        ++repaints;
        ZM_standard_grid::Invalidate();
    }
    int rowRepaints = 0;
    int repaints = 0;
};

// Ctrl+A and clearing on a grid of a million rows: one change of the marks and one repaint, not a
// repaint per row.
TEST_F(StandardGridTest, CheckingAndClearingAllRowsIsOneBulkChange)
{
    auto* big = Add<CountingGrid>(form, 10, 10, 300, 200);
    big->SetColCount(2);
    big->SetRowCount(1000000);
    big->setUseChecks(true);
    std::vector<std::pair<int, int>> ranges;
    big->OnCheckChanged = [&](TObject*, TRange r) { ranges.push_back({r.first, r.last}); };
    form->Show();
    big->SetFocus();
    input.Pump();
    big->rowRepaints = big->repaints = 0;
    input.Press('A', TShiftState() << ssCtrl);
    // Ctrl+A marks all 999999 data rows in one step.
    EXPECT_EQ(big->CheckCount(), 999999);
    EXPECT_TRUE(big->getChecks(1));
    EXPECT_TRUE(big->getChecks(999999));
    EXPECT_FALSE(big->getChecks(0)) << "the fixed row is no data row";
    // A single range is reported, covering rows 0 to 999999.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 999999}}));
    // No row is repainted on its own.
    EXPECT_EQ(big->rowRepaints, 0);
    EXPECT_LE(big->repaints, 3) << "the marks and the view updated after them";
    big->rowRepaints = big->repaints = 0;
    big->ClearChecks();
    EXPECT_EQ(big->CheckCount(), 0);
    EXPECT_FALSE(big->getChecks(999999));
    EXPECT_EQ(big->rowRepaints, 0);
    // Clearing all marks repaints the grid once.
    EXPECT_EQ(big->repaints, 1);
    big->ClearChecks(); // nothing marked: no change
    // The second ClearChecks raised no event, so there are still two ranges.
    EXPECT_EQ(ranges.size(), 2u);
    // A handler of single rows still hears about each.
    int rowEvents = 0;
    big->OnCheckRowChanged = [&](TObject*, int, bool previous)
    {
        ++rowEvents;
        EXPECT_FALSE(previous);
    };
    big->SetRowCount(10);
    big->CheckAll();
    // Once OnCheckRowChanged is set, CheckAll reports each row: 10 rows minus the header gives 9
    // events, each with previous false.
    EXPECT_EQ(rowEvents, 9);
    EXPECT_EQ(big->CheckCount(), 9);
}

TEST_F(StandardGridTest, EachGridDrawsTheCheckBoxesItWasGivenUntilTheyAreFreed)
{
    auto images = std::make_unique<TImageList>(16, 16);
    TBitmap lime(16, 16);
    lime.Canvas()->Brush()->SetColor(clLime);
    lime.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(&lime, nullptr);
    auto* other = Add<ZM_standard_grid>(form, 10, 220, 300, 60);
    // The images are set on one grid only, and the other grid's reference stays null.
    grid->setCheckboxImages({images.get(), 0, 0, 0});
    EXPECT_EQ(grid->CheckboxImages().images, images.get());
    EXPECT_EQ(other->CheckboxImages().images, nullptr) << "another grid keeps its own";
    checkBoxes = true;
    grid->SetOptions(grid->Options() >> goRowSelect);
    ShowGrid();
    const TPoint box = CellCentre(3, 1);
    EXPECT_EQ(Pixel(box.x, box.y), clLime);
    // Freeing the list resets the grid's reference, and the next paint no longer shows the lime
    // image.
    images.reset();
    EXPECT_EQ(grid->CheckboxImages().images, nullptr) << "a freed list is let go";
    grid->Invalidate();
    input.Pump();
    EXPECT_NE(Pixel(box.x, box.y), clLime);
}

} // namespace

/*
 * Paints a string grid itself, one cell at a time: each cell is drawn into a bitmap shared by all
 * grids and then copied onto the control. For each cell, getCellData fills the shared cellData
 * record in a fixed order: it runs OnCellData, settles the flags, fonts and colours, then sets the
 * canvas font. After that, drawCell paints the cell's background, text, frame, check box and
 * finishing marks. The same cellData pass also measures text, sets automatic row heights and
 * stretches the aligned column; while m_meteringCount is above zero, repaints are suppressed. The
 * grid also keeps a per-row bit set of check marks that mouse, keyboard and GridIterator share,
 * plus accessibility focus and selection events.
 */
#include "zm/controls/zm_standard_grid.h"

#include <algorithm>

#include "platform/controls/clipbrd.h"
#include "platform/controls/forms.h"
#include "platform/gfx/contrast.h"
#include "platform/ui/oleacc.h"
#include "zm/controls/zm_draw.h"

// Static, so it applies to every grid at once: in touch mode the sizing zone widens from 7 to 17
// pixels and rows are at least DefaultRowHeight + 8 tall.
bool ZM_standard_grid::touchMode = false;

namespace
{
// The colour a cell's text lies on: the middle of its gradient, or its fill.
TColor CellTextBackground(const GridCellData& cell, ZM_Colors* c, TColor headerLo, TColor headerHi)
{
    // Picks the background in the same order as drawCellBackground: focus, then selection, then
    // row highlight, then header gradient, then the plain fill. ReadableTextColor can then test
    // the text colour against it.
    const TColor back = cell.textElem.backColor;
    if (cell.IsStateFlag(GCS_FOCUSED)) return c->get_colors(ZM_Colors::FocusGradientMid);
    if (cell.IsStateFlag(GCS_SELECTED)) return c->get_colors(ZM_Colors::SelGradientMid);
    if (cell.IsStateFlag(GCS_HIGHLIGHTED))
        return MixColors(c->get_colors(ZM_Colors::FocusGradientMid), back, 25);
    // Cell types 1 to 3 are headers; they get a gradient only when OnCellData gave them no
    // background colour of their own.
    if (cell.cellType >= 1 && cell.cellType <= 3 && cell.backgroundColor == GRID_NO_COLOR)
        return MixColors(headerLo, headerHi, 0);
    return back;
}
} // namespace
// Static; when set, the mouse wheel scrolls the view instead of moving the current row.
bool ZM_standard_grid::useWinScrolling = false;
// Static lower bound that getCellsMaxWidth applies before adding the grid line width.
int ZM_standard_grid::minColumnWidth = 10;
SortArrows ZM_standard_grid::sortArrows;
ZM_FONT* ZM_standard_grid::DefaultFontTable = nullptr;
TEXT_ELEM* ZM_standard_grid::DefaultTextElemTable = nullptr;
// One buffer bitmap shared by every grid. The first constructor creates it and the last destructor
// frees it, with referenceCount counting the live grids.
TBitmap* ZM_standard_grid::bitmap = nullptr;
int ZM_standard_grid::referenceCount = 0;
bool ZM_standard_grid::checkingAllRows = false;

namespace
{
// Rows of the 7 x 8 arrows, bit 6 the leftmost pixel.
const uint8_t kArrowDown[8] = {0x00, 0x7F, 0x3E, 0x1C, 0x08, 0x00, 0x00, 0x00};
const uint8_t kArrowUp[8] = {0x00, 0x08, 0x1C, 0x3E, 0x7F, 0x00, 0x00, 0x00};

// Called once per direction, through SortArrows, which keeps the handles until its destructor
// deletes them.
HBITMAP MakeArrow(const uint8_t* rows)
{
    // Monochrome bitmaps are word aligned; a set bit is white, the arrow is the dark bits.
    uint16_t bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<uint16_t>(static_cast<uint8_t>(~(rows[i] << 1)));
    return CreateBitmap(7, 8, 1, 1, bits);
}

// Sets only the pixels whose bits are set, so whatever lies under the arrow stays visible around
// it.
void DrawArrowPixels(HDC hdc, int x, int y, const uint8_t* rows, TColor color)
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 7; ++c)
            if (rows[r] & (0x40 >> c)) SetPixel(hdc, x + c, y + r, color);
}

} // namespace

// Child id 0 means the grid itself, so cells start at 1: row 2, column 3 gives 2 * 1000 + 3 + 1 =
// 2004. Ids that would overflow or go negative fall back to 0.
LONG GridChildId(int row, int col)
{
    // Computed in 64 bits so that a large row count cannot overflow before the range check.
    int64_t id = static_cast<int64_t>(row) * 1000 + col + 1;
    return id > INT_MAX || id < 0 ? 0 : static_cast<LONG>(id);
}

int GridChildCount(int rowCount, int colCount)
{
    // Uses the same row * 1000 scheme as GridChildId, clamped to the int range; for example, 5
    // rows and 4 columns give 5004.
    int64_t count = static_cast<int64_t>(rowCount) * 1000 + colCount;
    return static_cast<int>(std::clamp<int64_t>(count, 0, INT_MAX));
}

// ---- Check boxes and arrows -------------------------------------------------------------------

void GridCheckboxImages::DrawCheckbox(TCanvas* canvas, int x, int y, GridCheckboxState state,
                                      bool enabled) const
{
    // Draws nothing without an image list, or when the state maps to no image index.
    if (!images) return;
    int index = state == GCS_UNCHECKED ? uncheckedIndex
                : state == GCS_CHECKED ? checkedIndex
                : state == GCS_GRAYED  ? grayedIndex
                                       : -1;
    if (index < 0) return;
    images->Draw(canvas, x, y, index, enabled);
}

HBITMAP SortArrows::GetBitmapArrowUp()
{
    // Created lazily on first request and cached for later calls.
    if (!up) up = MakeArrow(kArrowUp);
    return up;
}

HBITMAP SortArrows::GetBitmapArrowDown()
{
    if (!down) down = MakeArrow(kArrowDown);
    return down;
}

SortArrows::~SortArrows()
{
    // Only handles that were actually created are deleted.
    if (up) DeleteObject(up);
    if (down) DeleteObject(down);
}

// ---- Construction ------------------------------------------------------------------------------

ZM_standard_grid::ZM_standard_grid(TComponent* owner) : TStringGrid(owner)
{
    // Default drawing is off because Paint takes over outside the designer.
    SetDefaultDrawing(false);
    SetBorderStyle(bsNone);
    SetBorderWidth(1);
    // The post-increment tests the count before adding this grid, so only the first live grid
    // creates the shared bitmap.
    if (referenceCount++ == 0) bitmap = new TBitmap();
    // Each grid keeps its own pointer to the shared canvas; drawCell refreshes it whenever the
    // bitmap is enlarged.
    drawCanvas = bitmap->Canvas();
    fontTable = DefaultFontTable;
    textElemTable = DefaultTextElemTable;
    m_colors = std::make_unique<ZM_Colors>();
    // Any change in the colour set recomputes the header gradient and repaints.
    m_colors->OnChange = [this](TObject* sender) { recolor(sender); };
    recolor(m_colors.get());
    m_checkBits = std::make_unique<TBits>();
}

ZM_standard_grid::~ZM_standard_grid()
{
    // The last grid to go frees the shared buffer and clears the pointer, so a later first grid
    // builds a new one.
    if (--referenceCount == 0)
    {
        delete bitmap;
        bitmap = nullptr;
    }
}

void ZM_standard_grid::recolor(TObject*)
{
    // The two header gradient colours are derived from the colour set and stored in headerColorHi
    // and headerColorLo, which the background and text code then read.
    m_colors->AdjustGradientColors(headerColorHi, headerColorLo);
    Invalidate();
}

// ---- Properties --------------------------------------------------------------------------------

void ZM_standard_grid::setColors(ZM_Colors* value)
{
    // The values are copied into the grid's own colour set; the OnChange handler is then set again
    // on that set and applied at once.
    m_colors->Assign(value);
    m_colors->OnChange = [this](TObject* sender) { recolor(sender); };
    recolor(m_colors.get());
}

void ZM_standard_grid::setAlignColNumber(int value)
{
    if (value == m_alignColNumber) return;
    m_alignColNumber = value;
    // The aligned column index changed, so the widths are worked out again through the usual path.
    ColWidthsChanged();
}

void ZM_standard_grid::setAutoRowHeight(bool value)
{
    if (value == m_autoRowHeight) return;
    m_autoRowHeight = value;
    Invalidate();
}

void ZM_standard_grid::setAutoSize(bool value)
{
    if (value == m_autoSizeRows) return;
    m_autoSizeRows = value;
    // Switching on sizes the grid's height to all its rows at once; switching off leaves the
    // current height.
    if (value) updateColsRowsSizes(-1);
}

void ZM_standard_grid::setOneLineList(bool value)
{
    if (value == m_oneLineList) return;
    m_oneLineList = value;
    Invalidate();
}

void ZM_standard_grid::setPopupMenu(int index, TPopupMenu* menu)
{
    // Menu 0 is the control's normal popup menu. Menu 1 is kept aside for right clicks on fixed
    // rows, and MouseDown swaps between them.
    if (index == 0)
    {
        m_popupMenus[0] = menu;
        SetPopupMenu(menu);
    }
    else if (index == 1)
        m_popupMenus[1] = menu;
}

void ZM_standard_grid::setCheckboxImages(const GridCheckboxImages& images)
{
    // Free notifications move from the old image list to the new one, so Notification can drop a
    // list that is destroyed while it is still set.
    if (m_checkboxImages.images != images.images)
    {
        if (m_checkboxImages.images) m_checkboxImages.images->RemoveFreeNotification(this);
        if (images.images) images.images->FreeNotification(this);
    }
    m_checkboxImages = images;
    Invalidate();
}

void ZM_standard_grid::Notification(TComponent* component, TOperation operation)
{
    // When the image list is destroyed, the grid falls back to an empty image set so that
    // drawCheckbox never uses a freed list.
    if (operation == opRemove && component && component == m_checkboxImages.images)
        m_checkboxImages = GridCheckboxImages();
    TStringGrid::Notification(component, operation);
}

void ZM_standard_grid::setShowBorder(bool value)
{
    if (value == m_showBorder) return;
    m_showBorder = value;
    // SWP_FRAMECHANGED resends WM_NCCALCSIZE, so the client area shrinks or grows by the new
    // BorderWidth.
    SetBorderWidth(value ? 1 : 0);
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    UpdateFrame();
}

void ZM_standard_grid::setSortColNumber(int value)
{
    if (value == m_sortColNumber) return;
    m_sortColNumber = value;
    Invalidate();
}

void ZM_standard_grid::setSortColType(SORT_COL_TYPE value)
{
    if (value == m_sortColType) return;
    m_sortColType = value;
    Invalidate();
}

void ZM_standard_grid::setUseChecks(bool value)
{
    // The bit set is resized to the row count whether checks are turned on or off.
    m_useChecks = value;
    m_checkBits->SetSize(RowCount());
}

void ZM_standard_grid::setUseChecksOptions(TChecksOptions value)
{
    if (value == m_useChecksOptions) return;
    m_useChecksOptions = value;
    Invalidate();
}

// ---- View --------------------------------------------------------------------------------------

void ZM_standard_grid::DontUpdateView()
{
    // Only the flag changes. Cell events stop, row heights are no longer measured, and the next
    // Paint calls UpdateView first.
    m_validData = false;
}

void ZM_standard_grid::UpdateView()
{
    // The data must be valid before the sizes are recomputed, because updateColsRowsSizes does
    // nothing while m_validData is false.
    setValidData(true);
    updateColsRowsSizes(-1);
}

void ZM_standard_grid::setValidData(bool value)
{
    if (value == m_validData) return;
    m_validData = value;
    // Repaints only when the data become valid and the grid is visible.
    if (value && Visible()) Invalidate();
}

void ZM_standard_grid::DenyRepaint()
{
    // While repainting is denied, Paint returns at once and WM_SIZE no longer recomputes sizes.
    m_canRepaint = false;
}

void ZM_standard_grid::AllowRepaint()
{
    m_canRepaint = true;
    Invalidate();
}

// Measuring never repaints.
void ZM_standard_grid::Invalidate()
{
    // Measuring sets cell data and row heights, which would otherwise keep invalidating the grid.
    if (m_meteringCount > 0) return;
    TStringGrid::Invalidate();
}

void ZM_standard_grid::InvalidateCell(int col, int row)
{
    // Invalidates without erasing the background, because each cell paints all of its own pixels.
    if (!HandleAllocated()) return;
    TRect r = BoxRect(col, row, col, row);
    ::InvalidateRect(Handle(), &r, FALSE);
}

void ZM_standard_grid::InvalidateRow(int row)
{
    if (!HandleAllocated()) return;
    // Spans from column 0 to the last visible column. The extra pixel on the right and bottom
    // takes in the grid lines that the cell frames draw.
    TRect r = BoxRect(0, row, LeftCol() + VisibleColCount(), row);
    r.right += 1;
    r.bottom += 1;
    ::InvalidateRect(Handle(), &r, FALSE);
}

void ZM_standard_grid::InvalidateCol(int col)
{
    if (!HandleAllocated()) return;
    // The column counterpart of InvalidateRow: it spans from row 0 to the last visible row, with
    // one extra pixel for the lines.
    TRect r = BoxRect(col, 0, col, TopRow() + VisibleRowCount());
    r.right += 1;
    r.bottom += 1;
    ::InvalidateRect(Handle(), &r, FALSE);
}

void ZM_standard_grid::UpdateFrame()
{
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// ---- Cells -------------------------------------------------------------------------------------

ZM_FONT* ZM_standard_grid::getZmFont(int index)
{
    // A negative index or a missing table gives null, which callers treat as "no font and zero
    // character width".
    return fontTable && index >= 0 ? &fontTable[index] : nullptr;
}

ZM_FONT* ZM_standard_grid::GetZmFont(GRID_CELL_TYPE type)
{
    // Falls back to the shared default table of GridCellData when the grid has none of its own.
    TEXT_ELEM* table = textElemTable ? textElemTable : GridCellData::DefaultTextElemTable;
    return table ? getZmFont(table[getTextElemIndex(type)].fontIndex) : nullptr;
}

int ZM_standard_grid::getTextElemIndex(GRID_CELL_TYPE type)
{
    // A blank cell with only its type set, so the text element index depends on the type alone.
    GridCellData probe;
    probe.cellType = type;
    return probe.getTextElemIndex();
}

TGridDrawState ZM_standard_grid::getGridDrawState(int col, int row)
{
    TGridDrawState state;
    // Fixed cells get gdFixed only. The current cell gets gdSelected, plus gdFocused when the grid
    // has focus; every other cell gets an empty state.
    if (col < FixedCols() || row < FixedRows())
        state << gdFixed;
    else if (col == Col() && row == Row())
    {
        state << gdSelected;
        if (Focused()) state << gdFocused;
    }
    return state;
}

int ZM_standard_grid::AdjustRowNumber(int row)
{
    // With m_blockFirstRow set, the top row in view is asked for under the row number FixedRows(),
    // so it shows that row's data.
    if (m_blockFirstRow && row == TopRow()) return FixedRows();
    return row;
}

bool ZM_standard_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState)
{
    cellData.init(this, col, row, rect, drawState);
    // Current-row highlighting applies only to data columns, never to the fixed columns on the
    // left.
    if (m_highlightCurrentRow && row == Row() && col >= FixedCols()) cellData.AddStateFlag(GCS_HIGHLIGHTED);
    return true;
}

bool ZM_standard_grid::getCellData(int col, int row, const TRect& rect, TGridDrawState* drawState,
                                   bool editing)
{
    // Callers that are measuring pass no draw state, so it is derived from the cell's position.
    TGridDrawState state = drawState ? *drawState : getGridDrawState(col, row);
    if (!initCellDrawing(col, AdjustRowNumber(row), rect, state)) return false;
    cellData.editing = editing;
    // Must come before UpdateFontAndColors, because the event may change the cell's type, flags
    // and colours.
    invokeCellDataEvent();
    cellData.UpdateFontAndColors();
    cellData.setCanvasFont(drawCanvas);
    return true;
}

void ZM_standard_grid::invokeCellDataEvent()
{
    // With ucDrawSelected, a checked row is painted as selected in every data column.
    if (m_useChecks && cellData.col >= FixedCols() && getChecks(cellData.row) &&
        m_useChecksOptions.Contains(ucDrawSelected))
        cellData.AddStateFlag(GCS_SELECTED);
    // While the data are marked invalid, OnCellData is not called and the cell keeps only what
    // init gave it.
    if (OnCellData && m_validData) OnCellData(this, cellData);
    if (m_oneLineList && cellData.row >= FixedRows())
    {
        // In one-line mode the wrapping flags of data rows are cleared and replaced by single line
        // with an ellipsis, whatever OnCellData set.
        cellData.RemoveTextFlag(DT_WORDBREAK | DT_SINGLELINE | DT_END_ELLIPSIS);
        cellData.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The cell is drawn in its own coordinates, with the origin at its top left; textRect starts
    // as the whole cell, and OnCellTextRect may inset it.
    cellRect = TRect(0, 0, cellData.rect.Width(), cellData.rect.Height());
    textRect = cellRect;
    if (cellData.IsStateFlag(GCS_CHECKBOX))
    {
        // A check box cell is never editable, and it is marked unavailable when its check is
        // disabled.
        cellData.RemoveStateFlag(GCS_UNAVAILABLE | GCS_EDITABLE);
        if (!cellData.checkEnabled) cellData.AddStateFlag(GCS_UNAVAILABLE);
    }
}

UnicodeString ZM_standard_grid::GetCellText(int col, int row)
{
    // The rectangle is the cell's size at the origin, which is enough for getCellData to run
    // OnCellData.
    TRect r(0, 0, ColWidths(col), RowHeights(row));
    if (!getCellData(col, row, r, nullptr, false)) return UnicodeString();
    return cellData.text;
}

int ZM_standard_grid::GetCellState(int col, int row)
{
    TGridDrawState state = getGridDrawState(col, row);
    // Like getCellData but without fonts or colours: only the state flags are needed, together
    // with the cellData they leave behind.
    if (!initCellDrawing(col, AdjustRowNumber(row), TRect(0, 0, ColWidths(col), RowHeights(row)), state))
        return 0;
    invokeCellDataEvent();
    return cellData.stateFlags;
}

void ZM_standard_grid::DrawCellText(TCanvas* canvas, const UnicodeString& text, const TRect& rect,
                                    TEXT_ELEM& elem, long flags)
{
    // Empty text changes nothing, not even the canvas font.
    if (text.IsEmpty()) return;
    ZM_FONT* entry = getZmFont(elem.fontIndex);
    if (entry && entry->font) canvas->Font()->Assign(entry->font);
    // The character width from the font table goes to DrawTextDC; it is 0 when there is no table
    // entry.
    DrawTextDC(canvas->Handle(), entry ? entry->charWidth : 0, elem.fontColor, rect, text, flags);
}

void ZM_standard_grid::drawSymbol(const char16_t* symbol, TEXT_ELEM& elem, TRect& rect)
{
    DrawCellText(drawCanvas, symbol, rect, elem, 0);
}

// ---- Painting ----------------------------------------------------------------------------------

void ZM_standard_grid::Paint()
{
    // DenyRepaint takes precedence over everything, including the pending UpdateView.
    if (!m_canRepaint) return;
    if (!m_validData)
    {
        UpdateView();
        // The invalidation UpdateView caused must not paint a second time.
        ValidateRect(Handle(), nullptr);
    }
    if (suppressPaint) return;
    // The designer gets the base grid's painting; at run time customPaint draws every cell itself.
    if (ComponentState().Contains(csDesigning))
        TStringGrid::Paint();
    else
        customPaint();
}

void ZM_standard_grid::customPaint()
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    // PaintRegions calls the lambda once for each scrolled or fixed region, with that region's
    // first cell and pixel bounds.
    PaintRegions(di, [this](int c, int r, int x1, int y1, int x2, int y2, TGridDrawState state)
                 { customDrawCells(c, r, x1, y1, x2, y2, state); });
    TColor background = m_colors->get_colors(ZM_Colors::Background);
    // The strip to the right of the last column and the band below the last row would otherwise
    // stay unpainted, because WM_ERASEBKGND is swallowed.
    TRect right(di.Horz.GridBoundary, 0, di.Horz.GridExtent, di.Vert.GridBoundary);
    if (!right.IsEmpty()) FastFillRect(Canvas(), right, background);
    TRect below(0, di.Vert.GridBoundary, di.Horz.GridExtent, di.Vert.GridExtent);
    if (!below.IsEmpty()) FastFillRect(Canvas(), below, background);
}

void ZM_standard_grid::customDrawCells(int firstCol, int firstRow, int startX, int startY, int stopX,
                                       int stopY, TGridDrawState state)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    HDC dc = Canvas()->Handle();
    TGridRect sel = Selection();
    bool focused = Focused();
    int top = startY;
    // Stops at the region's bottom edge or the last row, whichever comes first.
    for (int row = firstRow; top < stopY && row < RowCount(); ++row)
    {
        int h = RowHeights(row);
        // A hidden row takes no space, so top is not advanced.
        if (h < 0) continue; // a hidden row takes no space
        int left = startX;
        for (int col = firstCol; left < stopX && col < ColCount(); ++col)
        {
            int w = ColWidths(col);
            if (w < 0) continue;
            TRect r(left, top, left + w, top + h);
            // The rectangle includes the grid line pixel on the right and bottom, which
            // drawCellFrame paints as part of the cell.
            TRect withLines(left, top, left + w + 1, top + h + 1);
            // Cells outside the update region are skipped; the x and y positions still advance.
            if (RectVisible(dc, &withLines))
            {
                TGridDrawState s = state;
                if (focused && col == Col() && row == Row()) s << gdFocused;
                // Any cell inside the selection rectangle is marked selected, not only the current
                // cell.
                if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
                    s << gdSelected;
                drawCell(col, row, r, s);
            }
            left = r.right + di.Horz.EffectiveLineWidth;
        }
        top += h + di.Vert.EffectiveLineWidth;
    }
}

void ZM_standard_grid::drawCell(int col, int row, const TRect& rect, TGridDrawState drawState)
{
    // drawingCell stays true for the whole pass and is cleared on each early return.
    drawingCell = true;
    if (!getCellData(col, row, rect, &drawState, false))
    {
        drawingCell = false;
        return;
    }
    // Only the part of the cell inside the grid goes through the buffer: a cell far taller than
    // the window (a long text wrapped) needs no bitmap beyond it, nor one larger than a bitmap can be.
    const TRect whole(cellData.rect.left, cellData.rect.top, cellData.rect.right + 1,
                      cellData.rect.bottom + 1);
    // The extra pixel keeps the frame lines on the last right and bottom edges.
    const TRect client(0, 0, ClientWidth() + 1, ClientHeight() + 1);
    TRect shown;
    // A cell wholly outside the client area is not drawn at all.
    if (!IntersectRect(&shown, &whole, &client))
    {
        drawingCell = false;
        return;
    }
    const int w = shown.Width();
    const int h = shown.Height();
    if (bitmap->Width() < w || bitmap->Height() < h)
    {
        // Grows only; the canvas font set for the cell is kept.
        TFont keep;
        keep.Assign(drawCanvas->Font());
        // For example, if the buffer is 200 x 20 and the shown part is 150 x 31, it becomes 200 x
        // 31; it never shrinks.
        bitmap->SetSize(std::max(bitmap->Width(), w), std::max(bitmap->Height(), h));
        // Resizing the bitmap may replace its canvas, so the pointer is fetched again.
        drawCanvas = bitmap->Canvas();
        drawCanvas->Font()->Assign(&keep);
    }
    // The cell is drawn in its own coordinates, moved so that its shown part lands in the buffer.
    SetViewportOrgEx(drawCanvas->Handle(), whole.left - shown.left, whole.top - shown.top, nullptr);
    if (cellData.IsDrawFlag(GDF_BACKGROUND)) drawCellBackground();
    if (cellData.IsDrawFlag(GDF_TEXT)) drawCellText();
    // The frame is drawn even when the background and text flags are off.
    drawCellFrame();
    if (cellData.IsStateFlag(GCS_CHECKBOX)) drawCheckbox();
    finishCellDrawing();
    // The origin is reset before the copy, so the shown part is read from the buffer's top left.
    SetViewportOrgEx(drawCanvas->Handle(), 0, 0, nullptr);
    // Only the shown w by h part is copied, at its place on the control.
    BitBlt(Canvas()->Handle(), shown.left, shown.top, w, h, drawCanvas->Handle(), 0, 0, SRCCOPY);
    drawingCell = false;
}

void ZM_standard_grid::drawCellBackground()
{
    if (OnCellDrawBackground)
    {
        bool defaultDrawing = true;
        // The handler can take over the background by setting defaultDrawing to false.
        OnCellDrawBackground(this, drawCanvas, cellRect, cellData, defaultDrawing);
        if (!defaultDrawing) return;
    }
    ZM_Colors* c = m_colors.get();
    TColor back = cellData.textElem.backColor;
    if (cellData.IsStateFlag(GCS_FOCUSED))
        DrawGlass(drawCanvas, cellRect, c->get_colors(ZM_Colors::FocusGradientHi),
                  c->get_colors(ZM_Colors::FocusGradientMid), c->get_colors(ZM_Colors::FocusGradientLo));
    else if (cellData.IsStateFlag(GCS_SELECTED))
        DrawGlass(drawCanvas, cellRect, c->get_colors(ZM_Colors::SelGradientHi),
                  c->get_colors(ZM_Colors::SelGradientMid), c->get_colors(ZM_Colors::SelGradientLo));
    else if (cellData.IsStateFlag(GCS_HIGHLIGHTED))
        DrawGlass(drawCanvas, cellRect, MixColors(c->get_colors(ZM_Colors::FocusGradientHi), back, 25),
                  MixColors(c->get_colors(ZM_Colors::FocusGradientMid), back, 25),
                  MixColors(c->get_colors(ZM_Colors::FocusGradientLo), back, 25));
    else if (cellData.cellType >= 1 && cellData.cellType <= 3 && cellData.backgroundColor == GRID_NO_COLOR)
    {
        // Type 2 header cells run the gradient the other way from types 1 and 3.
        if (cellData.cellType == 2)
            DrawGradient(drawCanvas->Handle(), cellRect, headerColorLo, headerColorHi);
        else
            DrawGradient(drawCanvas->Handle(), cellRect, headerColorHi, headerColorLo);
    }
    else
        FastFillRect(drawCanvas, cellRect, back);
}

void ZM_standard_grid::drawCellText()
{
    // The arrow is drawn only in header cells of type 1 in the sorted column, and before the text;
    // an empty header still gets it.
    if (cellData.cellType == 1 && cellData.col == m_sortColNumber) drawSortArrow();
    if (cellData.text.IsEmpty() && cellData.text2.IsEmpty()) return;
    if (OnCellTextRect) OnCellTextRect(this, textRect, cellData);
    long flags = cellData.textFlags;
    // Right-aligned text is not clipped, so it can run past the rectangle's left edge instead of
    // being cut.
    if (flags & DT_RIGHT) flags |= DT_NOCLIP;
    ZM_FONT* entry = getZmFont(cellData.textElem.fontIndex);
    if (!cellData.text.IsEmpty())
    {
        TColor color = cellData.IsStateFlag(GCS_ERROR) ? m_colors->get_colors(ZM_Colors::ErrorColor)
                                                       : cellData.textElem.fontColor;
        // A colour that would not read on the selection or the theme's fill is darkened or lightened.
        color = pal::ReadableTextColor(
            color, CellTextBackground(cellData, m_colors.get(), headerColorLo, headerColorHi));
        // DrawTextDC returns the height it used; moving textRect.top down by it puts the second
        // text below the first.
        int h = DrawTextDC(drawCanvas->Handle(), entry ? entry->charWidth : 0, color, textRect, cellData.text,
                           flags);
        textRect.top += h;
    }
    if (!cellData.text2.IsEmpty())
    {
        TEXT_ELEM* table = textElemTable ? textElemTable : GridCellData::DefaultTextElemTable;
        if (!table) return;
        // Element 18 of the text element table styles the second text; the same index is used when
        // measuring it.
        TEXT_ELEM& e18 = table[18];
        ZM_FONT* entry18 = getZmFont(e18.fontIndex);
        if (entry18 && entry18->font) drawCanvas->Font()->Assign(entry18->font);
        DrawTextDC(drawCanvas->Handle(), entry18 ? entry18->charWidth : 0,
                   pal::ReadableTextColor(e18.fontColor, CellTextBackground(cellData, m_colors.get(),
                                                                            headerColorLo, headerColorHi)),
                   textRect, cellData.text2, flags);
    }
}

void ZM_standard_grid::drawSortArrow()
{
    int w = drawCanvas->TextWidth(cellData.text);
    int x;
    if (cellData.IsTextFlag(DT_CENTER))
        x = (w + cellRect.left + cellRect.right) / 2 + 6;
    else if (cellData.IsTextFlag(DT_RIGHT))
        x = cellRect.right - w - 12;
    else
        x = w + cellRect.left + 6;
    // At least 8 pixels are kept for the arrow inside the right edge: a cell ending at 60 clamps x
    // to 52.
    x = std::min(x, static_cast<int>(cellRect.right) - 8);
    // For example, a cell from 0 to 20 gives y = 7, or 8 for an up arrow.
    int y = (cellRect.top + cellRect.bottom - 6) / 2 + (m_sortColType == sctUp ? 1 : 0);
    const uint8_t* rows = m_sortColType != sctUp ? kArrowDown : kArrowUp;
    // Keeps the arrow bitmaps made, as the resources are loaded on first use.
    if (m_sortColType != sctUp)
        sortArrows.GetBitmapArrowDown();
    else
        sortArrows.GetBitmapArrowUp();
    HDC hdc = drawCanvas->Handle();
    // The copy drawn one pixel down and to the right in the highlight colour, with black on top of
    // it, gives an embossed look.
    DrawArrowPixels(hdc, x + 1, y + 1, rows,
                    static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT))); // embossed
    DrawArrowPixels(hdc, x, y, rows, clBlack);
}

void ZM_standard_grid::drawCellFrame()
{
    if (cellRect.IsEmpty()) return;
    const TRect& r = cellRect;
    // Header cells get a raised frame: the light colour on top and left, the dark colour on bottom
    // and right, each reaching the pixel past the cell.
    if (cellData.cellType >= 1 && cellData.cellType <= 3)
    {
        TColor hi = cellData.GetBorderColor(m_colors->get_colors(ZM_Colors::HeaderBorderHi));
        TColor lo = cellData.GetBorderColor(m_colors->get_colors(ZM_Colors::HeaderBorderLo));
        FastHorzLine(drawCanvas, r.left, r.top, r.right + 1, hi);
        FastVertLine(drawCanvas, r.left, r.top, r.bottom + 1, hi);
        FastHorzLine(drawCanvas, r.left, r.bottom, r.right + 1, lo);
        FastVertLine(drawCanvas, r.right, r.top, r.bottom + 1, lo);
        return;
    }
    TColor color = cellData.GetBorderColor(m_colors->get_colors(ZM_Colors::LineColor));
    // Data cells draw only the lines their draw flags ask for, and GetBorderColor may give a
    // cell's own colour instead of the default.
    if (cellData.IsDrawFlag(GDF_BOTTOM_LINE)) FastHorzLine(drawCanvas, r.left, r.bottom, r.right + 1, color);
    if (cellData.IsDrawFlag(GDF_RIGHT_LINE)) FastVertLine(drawCanvas, r.right, r.top, r.bottom, color);
}

void ZM_standard_grid::drawCheckbox()
{
    int w = m_checkboxImages.getImageWidth();
    int h = m_checkboxImages.getImageHeight();
    // The check box image is centred in the cell.
    int x = (cellRect.left + cellRect.right - w) / 2;
    int y = (cellRect.top + cellRect.bottom - h) / 2;
    if (OnDrawCheckbox)
    {
        bool defaultDrawing = true;
        OnDrawCheckbox(this, drawCanvas, x, y, cellData, defaultDrawing);
        if (!defaultDrawing) return;
    }
    // The image index follows the check state; an unmapped state draws nothing.
    m_checkboxImages.DrawCheckbox(drawCanvas, x, y, cellData.checkState, cellData.checkEnabled);
}

void ZM_standard_grid::finishCellDrawing()
{
    // Checked rows can show a check sign in column 0 as well as, or instead of, the selected look.
    if (m_useChecks && cellData.col == 0 && getChecks(cellData.row) &&
        m_useChecksOptions.Contains(ucDrawCheck))
    {
        TEXT_ELEM elem = cellData.textElem;
        DrawCellText(drawCanvas, u"\u221A", cellRect, elem, 0);
    }
    // OnCellFinish runs last, after the built-in drawing, so it can paint over anything in the
    // cell.
    if (OnCellFinish) OnCellFinish(this, drawCanvas, cellRect, cellData);
}

void ZM_standard_grid::drawGridBorder()
{
    // Drawn on the window DC because the border lies in the non-client frame that WM_NCCALCSIZE
    // takes off the client area.
    HDC dc = GetWindowDC(Handle());
    if (!dc) return;
    RECT wr{};
    GetWindowRect(Handle(), &wr);
    // w and h are the last pixel positions, so the lines reach the far edges.
    int w = wr.right - wr.left - 1;
    int h = wr.bottom - wr.top - 1;
    TColor lo = m_colors->get_colors(ZM_Colors::BorderLo);
    TColor hi = m_colors->get_colors(ZM_Colors::BorderHi);
    // The dark colour goes on the top, left and right edges and the light colour on the bottom
    // edge.
    FastHorzLine(dc, 0, 0, w + 1, lo);
    FastVertLine(dc, 0, 0, h + 1, lo);
    FastVertLine(dc, w, 0, h + 1, lo);
    FastHorzLine(dc, 0, h, w + 1, hi);
    ReleaseDC(Handle(), dc);
}

TInplaceEdit* ZM_standard_grid::CreateEditor()
{
    return new TInplaceEdit(this);
}

// ---- Messages ----------------------------------------------------------------------------------

void ZM_standard_grid::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_SIZE:
        // A width change restretches the aligned column and measures the rows again, unless
        // repainting is denied.
        if (m_canRepaint) updateColsRowsSizes(LOWORD(message.LParam));
        break;
    case WM_SETFOCUS:
        if (HandleAllocated())
            NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, GridChildId(Row(), Col()));
        if (OnEnter) OnEnter(nullptr);
        break;
    case WM_KILLFOCUS:
        if (OnExit) OnExit(nullptr);
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased; every pixel is painted by the cells and customPaint's
        // fills, so there is no flicker from an erase.
        message.Result = 1;
        return;
    case WM_NCCALCSIZE:
        // The class library's BorderWidth is a frame of the window: the border is painted there.
        TStringGrid::WndProc(message);
        // The base grid's work runs first; then the border width is taken off each side of the
        // client rectangle.
        TakeBorderOffClient(message.WParam, message.LParam, BorderWidth());
        return;
    case WM_NCPAINT:
        if (m_showBorder)
        {
            drawGridBorder();
            // After the border is drawn, the default handler still paints the rest of the frame.
            message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        // The wheel delta is the signed high word of WParam; the message counts as handled, so the
        // base grid never sees it.
        mouseWheel(static_cast<short>(HIWORD(message.WParam)));
        message.Result = 0;
        return;
    case WM_CUSTOM_EDITOR:
        // Reached from the message InvokeCustomEditor posts, so the editor opens after the current
        // input has been handled.
        if (OnCustomEditor) OnCustomEditor(this, editorCell);
        return;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    case CM_FONTCHANGED:
        // Returns without the base handler, so a font change does nothing but invalidate.
        Invalidate();
        return;
    case CM_INVALIDATE:
        // Invalidations that arrive while measuring are dropped.
        if (m_meteringCount > 0) return;
        break;
    default:
        break;
    }
    TStringGrid::WndProc(message);
}

void ZM_standard_grid::mouseWheel(int delta)
{
    if (useWinScrolling)
    {
        // One notch of 120 up to 239 scrolls a line; larger or smaller deltas set the top row
        // directly, for example delta 360 moves it 3 rows up from the scroll position.
        if (delta >= 120 && delta <= 239)
            SendMessageW(Handle(), WM_VSCROLL, SB_LINEUP, 0);
        else if (delta >= -239 && delta <= -120)
            SendMessageW(Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
        else
        {
            int pos = GetScrollPos(Handle(), SB_VERT) - delta / 120;
            SetTopRow(FixedRows() + pos);
        }
        return;
    }
    // Reason 3 marks the wheel as the source, for the select events that the move raises.
    selectInfo.reason = 3;
    // For example, delta 240 gives step 2 and moves the row up by 2; a fine delta of 40 still
    // moves one row, by its sign alone.
    int step = (delta >= 120 || delta <= -120) ? delta / 120 : (delta > 0) - (delta < 0);
    setRow(Row() - step);
}

// ---- Sizes -------------------------------------------------------------------------------------

int ZM_standard_grid::UpdateRowHeight(int row, bool forEditor)
{
    // With invalid data the stored height is returned unchanged, because cell text cannot be asked
    // for.
    if (!m_validData) return RowHeights(row);
    ++m_meteringCount;
    int h = DefaultRowHeight();
    for (int col = 0; col < ColCount(); ++col)
        if (ColWidths(col) != -1) h = std::max(h, findRowHeight(col, row, forEditor && col == Col()));
    if (touchMode) h = std::max(h, DefaultRowHeight() + 8);
    // The handler gets the shown row number and may raise or lower the result.
    if (OnDrawCellSetRowHeight) OnDrawCellSetRowHeight(this, AdjustRowNumber(row), h);
    // Hidden rows keep their -1 height, and an unchanged height is not set again.
    if (RowHeights(row) != h && RowHeights(row) != -1) SetRowHeights(row, h);
    --m_meteringCount;
    return h;
}

int ZM_standard_grid::findRowHeight(int col, int row, bool editing)
{
    ++m_meteringCount;
    int h = 0;
    // One pixel high and as wide as the column plus its line minus one, so the text wraps to the
    // column and its full height comes back.
    TRect r(0, 0, ColWidths(col) + GridLineWidth() - 1, 1);
    if (getCellData(col, row, r, nullptr, editing))
    {
        if (OnCellTextRect) OnCellTextRect(this, textRect, cellData);
        if (cellData.IsDrawFlag(GDF_TEXT))
        {
            if (!cellData.text.IsEmpty())
                h += calculateCellHeight(cellData.text, cellData.textElem.fontIndex);
            TEXT_ELEM* table = textElemTable ? textElemTable : GridCellData::DefaultTextElemTable;
            if (!cellData.text2.IsEmpty() && table)
                h += calculateCellHeight(cellData.text2, table[18].fontIndex);
        }
    }
    --m_meteringCount;
    return h;
}

int ZM_standard_grid::calculateCellHeight(const UnicodeString& text, int fontIndex)
{
    return calcCellHeight(drawCanvas->Handle(), getZmFont(fontIndex), textRect.Width(), 1, text,
                          cellData.textFlags);
}

int ZM_standard_grid::calculateCellWidth(const UnicodeString& text, int fontIndex)
{
    // A huge rectangle lets DT_CALCRECT report the text's natural, unwrapped width.
    TRect r(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
    DrawTextW(drawCanvas->Handle(), text.c_str(), text.Length(), &r,
              static_cast<UINT>(cellData.textFlags | DT_EDITCONTROL | DT_CALCRECT));
    ZM_FONT* entry = getZmFont(fontIndex);
    // The character width of the font entry is added as padding; it is 0 with no entry.
    return r.Width() + (entry ? entry->charWidth : 0);
}

int ZM_standard_grid::GetCellTextWidth(int col, int row)
{
    ++m_meteringCount;
    int w = 0;
    if (getCellData(col, row, TRect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF), nullptr, false))
    {
        if (OnCellTextRect) OnCellTextRect(this, textRect, cellData);
        // Merged cells do not count toward a column's width.
        if (cellData.IsDrawFlag(GDF_TEXT) && !cellData.IsStateFlag(GCS_MERGED))
        {
            int w1 =
                cellData.text.IsEmpty() ? 0 : calculateCellWidth(cellData.text, cellData.textElem.fontIndex);
            TEXT_ELEM* table = textElemTable ? textElemTable : GridCellData::DefaultTextElemTable;
            int w2 = cellData.text2.IsEmpty() || !table
                         ? 0
                         : calculateCellWidth(cellData.text2, table[18].fontIndex);
            w = std::max(w1, w2);
        }
    }
    --m_meteringCount;
    // Adds the left inset that OnCellTextRect may have given the text.
    return w + textRect.left;
}

void ZM_standard_grid::updateColsRowsSizes(int width)
{
    if (!m_validData) return;
    // The flag is cleared for the whole pass so that WM_SIZE messages raised by new widths return
    // at once, instead of entering again.
    m_validData = false;
    const int before = width < 0 ? ClientWidth() : width;
    recalcAlignColSize(width);
    // New column widths may show or hide a scroll bar, whose WM_SIZE came while the data were
    // marked invalid: the stretched column takes the client width as it is now (once more only,
    // so that a bar that comes and goes with the width cannot loop).
    if (HandleAllocated() && ClientWidth() != before) recalcAlignColSize(-1);
    m_validData = true;
    // Auto-sized grids measure every row and set their height to fit; the others measure only the
    // rows in view.
    if (m_autoSizeRows)
        checkAllRowsHeight();
    else
        CheckVisibleRowsHeight();
}

bool ZM_standard_grid::canCheckRowsHeight()
{
    // Nothing is measured unless automatic row height is on, there are rows, and the grid is
    // visible, with an owner control that is visible too if there is one.
    if (!m_autoRowHeight || RowCount() < 1 || !Visible()) return false;
    auto* ownerControl = dynamic_cast<TControl*>(Owner());
    return !ownerControl || ownerControl->Visible();
}

// Only the fixed rows and the rows in view are measured.
void ZM_standard_grid::CheckVisibleRowsHeight()
{
    if (!canCheckRowsHeight()) return;
    // The fixed rows are measured first, then the rows from TopRow to one past the last fully
    // visible row.
    for (int row = 0; row < FixedRows(); ++row)
        UpdateRowHeight(row, false);
    for (int row = TopRow(); row < TopRow() + VisibleRowCount() + 1 && row < RowCount(); ++row)
        UpdateRowHeight(row, false);
    Invalidate();
}

void ZM_standard_grid::checkAllRowsHeight()
{
    // The guard is static, so while any grid measures all its rows, no other grid starts the same
    // pass.
    if (checkingAllRows) return;
    if (!canCheckRowsHeight()) return;
    checkingAllRows = true;
    int64_t sum = 0;
    for (int row = 0; row < RowCount(); ++row)
        sum += UpdateRowHeight(row, false) + GridLineWidth();
    checkingAllRows = false;
    if (OnRowSizeChanged) OnRowSizeChanged(this);
    if (!m_autoSizeRows || ComponentState().Contains(csDesigning))
        Invalidate();
    else
    {
        // The 2 extra pixels are for the frame. When the aligned column hit its minimum width, the
        // horizontal scroll bar's height is added as well; the total is capped at 0x7FFF.
        int64_t h = sum + 2 + (m_stretchLimited ? GetSystemMetrics(SM_CYHSCROLL) : 0);
        SetHeight(static_cast<int>(std::min<int64_t>(h, 0x7FFF)));
    }
}

void ZM_standard_grid::recalcAlignColSize(int clientWidth)
{
    if (clientWidth < 0) clientWidth = ClientWidth();
    // Cleared before the index check, so a grid without a valid aligned column never reserves
    // scroll bar room.
    m_stretchLimited = false;
    if (m_alignColNumber < 0 || m_alignColNumber >= ColCount()) return;
    int others = 0;
    for (int col = 0; col < ColCount(); ++col)
        if (col != m_alignColNumber) others += ColWidths(col);
    // For example, a client width of 500 with 3 columns, line width 1 and other columns of 100 and
    // 80 gives 500 - (3 + 180) = 317.
    int w = clientWidth - (ColCount() * GridLineWidth() + others);
    // Below the minimum width, the column keeps that minimum and the grid records that a
    // horizontal scroll bar is needed.
    if (w < m_alignColMinWidth)
    {
        w = m_alignColMinWidth;
        m_stretchLimited = true;
    }
    if (ColWidths(m_alignColNumber) != w) SetColWidths(m_alignColNumber, w);
}

int ZM_standard_grid::CalcCellHeight(GRID_CELL_TYPE type, int width, long flags, const UnicodeString& text)
{
    return CalcCellHeight(GetZmFont(type), width, flags, text);
}

int ZM_standard_grid::CalcCellHeight(ZM_FONT* font, int width, long flags, const UnicodeString& text)
{
    if (font && font->font) drawCanvas->Font()->Assign(font->font);
    if (m_oneLineList)
    {
        // One-line mode measures as a single line, to match how invokeCellDataEvent draws data
        // rows.
        flags &= ~DT_WORDBREAK;
        flags |= DT_SINGLELINE;
    }
    return DrawTextDC(drawCanvas->Handle(), font ? font->charWidth : 0, clBlack, TRect(0, 0, width, 20), text,
                      flags | DT_CALCRECT | DT_EDITCONTROL) +
           4;
}

void ZM_standard_grid::SetDefaultRowHeight()
{
    // A sample text measured at width 1000 with the default font gives the natural height of one
    // line, including the 4 pixel margin CalcCellHeight adds.
    int h = CalcCellHeight(0, 1000, 0, u"Mg");
    if (h != DefaultRowHeight()) TStringGrid::SetDefaultRowHeight(h);
}

void ZM_standard_grid::setColWidths(int col, int width)
{
    // Widths below -1 become -1, which hides the column.
    if (width < -1) width = -1;
    // A width set explicitly for the aligned column becomes its minimum when stretched.
    if (col == m_alignColNumber) m_alignColMinWidth = width;
    SetColWidths(col, width);
}

void ZM_standard_grid::ColWidthsChanged()
{
    updateColsRowsSizes(-1);
    // OnColSizeChanged fires only after a user drag of a column edge, and only with valid data.
    if (m_validData && m_gridState == gsColSizing && OnColSizeChanged) OnColSizeChanged(this);
    TStringGrid::ColWidthsChanged();
}

void ZM_standard_grid::RowHeightsChanged()
{
    // Height changes made while measuring, or while paint is suppressed, do not reach the base
    // grid.
    if (m_meteringCount > 0 || suppressPaint) return;
    TStringGrid::RowHeightsChanged();
}

void ZM_standard_grid::TopLeftChanged()
{
    TStringGrid::TopLeftChanged();
    // Rows scrolled into view are measured on arrival.
    CheckVisibleRowsHeight();
}

void ZM_standard_grid::SizeChanged(int oldColCount, int oldRowCount)
{
    TStringGrid::SizeChanged(oldColCount, oldRowCount);
    // The check bits grow with the row count but are not trimmed when rows are removed.
    if (m_useChecks && RowCount() > oldRowCount) m_checkBits->SetSize(RowCount());
    updateColsRowsSizes(-1);
}

// ---- Selection ---------------------------------------------------------------------------------

void ZM_standard_grid::setRow(int row)
{
    // Clamped to the data rows: with FixedRows 1 and RowCount 1 the result is 1, which is not
    // below the row count, so nothing changes.
    row = std::clamp(row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    if (row < RowCount()) SetRow(row);
}

// The scrolling ends also when no whole row is in view: TopRow is clamped, so a step that does
// not move it ends the loop.
void ZM_standard_grid::SelectRow(int row)
{
    setRow(row);
    // With m_blockFirstRow set, the top row in view is not selected; the next row is taken
    // instead.
    if (m_blockFirstRow && Row() == TopRow() && Row() > FixedRows()) setRow(Row() + 1);
    while (Row() - TopRow() - VisibleRowCount() >= 0)
    {
        int before = TopRow();
        // Scrolls so the selected row sits near the bottom of the view.
        SetTopRow(Row() - VisibleRowCount() + 2);
        if (TopRow() == before) break;
    }
    notifyWinEvents(Col(), Row());
}

void ZM_standard_grid::notifyWinEvents(int col, int row)
{
    // suppressWinEvents silences these notifications, for example during bulk changes.
    if (suppressWinEvents || !HandleAllocated()) return;
    LONG child = GridChildId(row, col);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, Handle(), OBJID_CLIENT, child);
    if (Focused()) NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, child);
}

bool ZM_standard_grid::SelectCell(int col, int row)
{
    if (m_highlightCurrentRow)
    {
        // Both the new row and the old row are repainted, so the highlight moves.
        InvalidateRow(row);
        InvalidateRow(Row());
    }
    return invokeOnSelectCellEvents(col, row);
}

bool ZM_standard_grid::initCellSelecting(int col, int row)
{
    selectInfo.oldRow = Row();
    selectInfo.oldCol = Col();
    selectInfo.newRow = row;
    selectInfo.newCol = col;
    selectInfo.canSelect = true;
    selectInfo.rowData = nullptr;
    return true;
}

bool ZM_standard_grid::invokeOnSelectCellEvents(int col, int row)
{
    // Without handlers, every cell can be selected.
    if (!OnSelectCellEx && !OnSelectCell) return true;
    if (!initCellSelecting(col, row)) return false;
    if (OnSelectCellEx) OnSelectCellEx(this, selectInfo);
    // OnSelectCell sees the cell as OnSelectCellEx may have changed it, and either handler may
    // veto the move through canSelect.
    if (OnSelectCell) OnSelectCell(this, selectInfo.newCol, selectInfo.newRow, selectInfo.canSelect);
    // The reason that MouseDown, KeyDown or the wheel set lasts for one selection only.
    selectInfo.reason = 0;
    return selectInfo.canSelect;
}

// ---- Check marks -------------------------------------------------------------------------------

bool ZM_standard_grid::getChecks(int row)
{
    // Rows outside the bit set count as unchecked, and so does every row while checks are off.
    if (!m_useChecks || row < 0 || row >= m_checkBits->Size()) return false;
    return m_checkBits->Bits(row);
}

bool ZM_standard_grid::checkRow(int row, bool value)
{
    // Setting a row to the state it already has does nothing and fires no event.
    if (getChecks(row) == value) return false;
    if (row < 0 || row >= m_checkBits->Size()) return false;
    m_checkBits->SetBits(row, value);
    // m_checkCount tracks the number of checked rows one by one. OnCheckRowChanged gets the old
    // state, which is the opposite of value.
    m_checkCount += value ? 1 : -1;
    if (OnCheckRowChanged) OnCheckRowChanged(this, row, !value);
    // Batch callers set m_checkingRows and repaint once at the end.
    if (!m_checkingRows) InvalidateRow(row);
    return true;
}

bool ZM_standard_grid::checkRows(int first, int last, bool value)
{
    first = std::max(first, 0);
    // The range is clipped to the bit set, so an empty or reversed range changes nothing.
    last = std::min(last, m_checkBits->Size() - 1);
    bool changed = false;
    for (int row = first; row <= last; ++row)
    {
        // As checkRow does, without a repaint per row.
        const bool was = m_useChecks && m_checkBits->Bits(row);
        if (was == value) continue;
        m_checkBits->SetBits(row, value);
        m_checkCount += value ? 1 : -1;
        changed = true;
        // The old state is passed, as checkRow does.
        if (OnCheckRowChanged) OnCheckRowChanged(this, row, was);
    }
    if (changed) Invalidate();
    return changed;
}

bool ZM_standard_grid::checkRowsOneByOne(int first, int last, bool value)
{
    bool changed = false;
    m_checkingRows = true;
    try
    {
        // Each row goes through checkRow, so the count and events match single changes, and the
        // flag keeps each row from repainting.
        for (int row = first; row <= last; ++row)
            changed |= checkRow(row, value);
    }
    catch (...)
    {
        // The flag is cleared and the grid repainted before the exception goes on.
        m_checkingRows = false;
        Invalidate();
        throw;
    }
    m_checkingRows = false;
    if (changed) Invalidate();
    return changed;
}

void ZM_standard_grid::ClearChecks()
{
    const bool changed = checkRows(0, RowCount() - 1, false);
    // The count is zeroed directly, even for rows that the bit set did not cover.
    m_checkCount = 0;
    if (changed && OnCheckChanged) OnCheckChanged(this, {0, RowCount() - 1});
}

void ZM_standard_grid::CheckAll()
{
    const bool changed = checkRows(FixedRows(), RowCount() - 1, true);
    // The count is set to the number of data rows rather than summed row by row.
    m_checkCount = RowCount() - FixedRows();
    if (changed && OnCheckChanged) OnCheckChanged(this, {0, RowCount() - 1});
}

void ZM_standard_grid::SetCheckOnly(int row)
{
    // Once every check is cleared, SetCheckAdd's toggle can only check the row.
    ClearChecks();
    m_checkAnchor = row;
    SetCheckAdd(row);
    setRow(row);
}

void ZM_standard_grid::SetCheckAdd(int row)
{
    // Toggles the row. The event fires whenever checks are on, even when the row was outside the
    // bit set and nothing changed.
    checkRow(row, !getChecks(row));
    if (m_useChecks && OnCheckChanged) OnCheckChanged(this, {row, row});
}

void ZM_standard_grid::SetCheckUpTo(int target)
{
    int anchor;
    if (IsChecked())
        anchor = m_checkAnchor;
    else
    {
        // With nothing checked, the range starts at the row that was current when the mouse went
        // down, or at the target if that row was 0.
        anchor = m_rowAtPress != 0 ? m_rowAtPress : target;
        m_checkAnchor = anchor;
    }
    if (anchor < FixedRows()) m_checkAnchor = anchor = FixedRows();
    for (int row = std::min(anchor, target); row <= std::max(anchor, target); ++row)
        checkRow(row, true);
    if (m_useChecks && OnCheckChanged)
        OnCheckChanged(this, anchor < target ? TRange{anchor + 1, target} : TRange{target, anchor - 1});
    setRow(target);
}

GridCheckboxButton ZM_standard_grid::mouseButtonToGridCheckboxButton(TMouseButton button)
{
    switch (button)
    {
    case mbLeft:
        return GCB_LEFT;
    case mbRight:
        return GCB_RIGHT;
    case mbMiddle:
        return GCB_MIDDLE;
    }
    // Any other button maps to GCB_NONE.
    return GCB_NONE;
}

void ZM_standard_grid::invokeOnCheckboxClickEvent(int col, int row, GridCheckboxButton button)
{
    if (col == -1 || row == -1) return;
    // Fills cellData for the cell without drawing it.
    GetCellState(col, row);
    if (cellData.IsStateFlag(GCS_CHECKBOX) && cellData.checkEnabled)
    {
        cellData.checkButton = button;
        if (OnCheckboxClick) OnCheckboxClick(this, cellData);
    }
}

void ZM_standard_grid::invokeOnLinkClickEvent(int col, int row)
{
    if (col == -1 || row == -1) return;
    GetCellState(col, row);
    if (cellData.IsStateFlag(GCS_LINK) && OnLinkClick) OnLinkClick(this, cellData, cellData.text);
}

void ZM_standard_grid::InvokeCustomEditor(GridCellData& cell)
{
    // The fields are copied into editorCell, because cellData is overwritten by the next cell that
    // is drawn or measured.
    editorCell.row = cell.row;
    editorCell.col = cell.col;
    editorCell.colId = cell.colId;
    editorCell.text = cell.text;
    editorCell.value = cell.value;
    if (HandleAllocated()) PostMessageW(Handle(), WM_CUSTOM_EDITOR, 0, 0);
}

void ZM_standard_grid::CopyCellToClipboard(int col, int row)
{
    // The text is built by the same OnCellData pass that painting uses.
    Clipboard()->SetAsText(GetCellText(col, row));
}

void ZM_standard_grid::getCellFromCursor(int& col, int& row)
{
    // Uses the point saved in m_hitTest rather than reading the cursor again.
    MouseToCell(m_hitTest.x, m_hitTest.y, col, row);
}

int ZM_standard_grid::getCellsMaxWidth(int col, int rows)
{
    // Zero, a negative count, or more rows than the grid has all mean every row.
    int count = rows <= 0 || rows > RowCount() ? RowCount() : rows;
    int w = 0;
    for (int row = 0; row < count; ++row)
        w = std::max(w, GetCellTextWidth(col, row));
    return std::max(w, minColumnWidth) + GridLineWidth();
}

int ZM_standard_grid::getNearestVisibleColumn(int col)
{
    // Walks left past hidden columns. If it reaches the fixed columns while still hidden, it
    // returns the column before, which adjustColumnSize then rejects.
    while (col >= 0 && col < ColCount() && ColWidths(col) == -1)
    {
        if (col <= FixedCols()) return col - 1;
        --col;
    }
    return col;
}

void ZM_standard_grid::adjustColumnSize(int col, int rows)
{
    int c = getNearestVisibleColumn(col);
    // Fixed columns and the stretched column are never auto-fitted.
    if (c < FixedCols() || c >= ColCount() || c == m_alignColNumber) return;
    setColWidths(c, getCellsMaxWidth(c, rows));
}

// ---- Input -------------------------------------------------------------------------------------

void ZM_standard_grid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                       int& sizingOfs, TGridDrawInfo& fixedInfo)
{
    state = gsNormal;
    index = -1;
    if (!Options().Contains(goColSizing) && !Options().Contains(goRowSizing)) return;
    // For example, with line width 1 and a zone of 7, h is 3 and a hit is any position from 3
    // before the line to 4 after it.
    const int zone = touchMode ? 17 : 7;
    auto calcAxis = [&](const TGridAxisDrawInfo& axis, int pos, TGridState newState)
    {
        int lineW = axis.EffectiveLineWidth;
        int h = lineW < zone ? (zone - lineW) / 2 : 0;
        int range = std::max(lineW, zone);
        int line = axis.FixedBoundary;
        for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i)
        {
            int extent = axis.GetExtent(i);
            // Hidden cells add no extent and are skipped.
            if (extent < 0) continue;
            line += extent;
            // Lines past the visible boundary of the grid are not tested.
            if (line > axis.GridBoundary) break;
            if (pos >= line - h && pos <= line + range - h)
            {
                state = newState;
                sizingPos = line;
                sizingOfs = line - pos;
                index = i;
                return;
            }
            line += lineW;
        }
        // When the grid ends inside the window, its far edge can also be dragged, measured from
        // the pixels just before it.
        if (axis.GridBoundary == axis.GridExtent && pos >= axis.GridExtent - h && pos <= axis.GridExtent)
        {
            state = newState;
            sizingPos = axis.GridExtent;
            sizingOfs = axis.GridExtent - pos;
            index = axis.LastFullVisibleCell + 1;
        }
    };
    // Columns are sized only from the fixed header rows and rows only from the fixed columns, past
    // the fixed corner.
    if (Options().Contains(goColSizing) && x > fixedInfo.Horz.FixedBoundary &&
        y < fixedInfo.Vert.FixedBoundary)
        calcAxis(fixedInfo.Horz, x, gsColSizing);
    else if (Options().Contains(goRowSizing) && y > fixedInfo.Vert.FixedBoundary &&
             x < fixedInfo.Horz.FixedBoundary)
        calcAxis(fixedInfo.Vert, y, gsRowSizing);
}

void ZM_standard_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Remembered for SetCheckUpTo, which uses it as the range start when nothing is checked.
    m_rowAtPress = Row();
    if (OnBeforeMouseDown) OnBeforeMouseDown(this, button, shift, x, y);
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (button == mbRight)
    {
        // A right click on a data cell focuses the grid and moves to that cell before the popup
        // menu opens.
        if (col >= FixedCols() && row >= FixedRows())
        {
            if (CanFocus()) SetFocus();
            selectInfo.reason = 1;
            if (col != Col() || row != Row()) FocusCell(col, row, true);
        }
        // Fixed header rows get popup menu 1; everything else gets menu 0.
        SetPopupMenu(row >= 0 && row < FixedRows() ? m_popupMenus[1] : m_popupMenus[0]);
    }
    // MouseUp compares this row to the row under the release, so a press and release on different
    // rows changes no checks.
    m_pressedRow = row;
    bool sizing = Sizing(x, y);
    if (!sizing)
    {
        // A check box click takes precedence over a link click: the link handler runs only when no
        // check box handler is set.
        if (OnCheckboxClick)
            invokeOnCheckboxClickEvent(col, row, mouseButtonToGridCheckboxButton(button));
        else if (OnLinkClick)
            invokeOnLinkClickEvent(col, row);
    }
    selectInfo.reason = 1;
    // With m_alwaysSelectCell set, clicking the current cell still raises the select events.
    if (m_alwaysSelectCell && col == Col() && row == Row()) invokeOnSelectCellEvents(col, row);
    TStringGrid::MouseDown(button, shift, x, y);
    // OnClickHead fires after the base handler, and only for left clicks on header rows that are
    // not a sizing drag.
    if (button == mbLeft && !sizing && row >= 0 && row < FixedRows() && OnClickHead && m_validData)
        OnClickHead(this, col, row);
}

void ZM_standard_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TStringGrid::MouseUp(button, shift, x, y);
    if (m_useChecks && FixedCols() > 0)
    {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        if (row != m_pressedRow || button == mbRight || row < 0 || col < 0) return;
        // Non-left buttons, Alt, clicks on header rows, and plain clicks on unchecked data cells
        // clear every check. Shift checks a range, Ctrl toggles a row, and a plain click on a
        // checked row or a fixed column makes that row the only checked one.
        if (button != mbLeft || shift.Contains(ssAlt) || m_pressedRow < FixedRows() ||
            (col >= FixedCols() && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !getChecks(row)))
        {
            if (IsChecked()) ClearChecks();
        }
        else if (shift.Contains(ssShift))
            SetCheckUpTo(row);
        else if (shift.Contains(ssCtrl))
            SetCheckAdd(row);
        else
            SetCheckOnly(row);
    }
    // Runs for every release, whatever the check handling did.
    if (OnAfterMouseUp) OnAfterMouseUp(this, button, shift, x, y);
}

void ZM_standard_grid::DblClick()
{
    int col = -1, row = -1;
    getCellFromCursor(col, row);
    if (col < 0 || row < 0) return;
    // Data rows get the base handler; only header rows reach the column fitting code.
    if (row >= FixedRows())
    {
        TStringGrid::DblClick();
        return;
    }
    if (!m_validData) return;
    TRect r = CellRect(col, row);
    int x = m_hitTest.x;
    // A double click within 3 pixels of a header cell's right edge fits that column; near the left
    // edge, it fits the column before.
    if (m_dblClickAdjustColumnSize && x >= r.right - 3 && x <= r.right + 3)
        adjustColumnSize(col, 0);
    else if (m_dblClickAdjustColumnSize && x >= r.left - 3 && x <= r.left + 3)
        adjustColumnSize(col - 1, 0);
    else if (OnDblClickHead && !Sizing(m_hitTest.x, m_hitTest.y))
        OnDblClickHead(this, col, row);
}

void ZM_standard_grid::handleArrowsChangeRow(WORD& key)
{
    // At the last column, Right moves to the first data column of the next row. At the first data
    // column, Left moves to the last column of the row above. The key is cleared, so the base grid
    // does not move again.
    if (key == VK_RIGHT && Col() == ColCount() - 1 && Row() < RowCount() - 1)
    {
        FocusCell(FixedCols(), Row() + 1, true);
        key = 0;
    }
    else if (key == VK_LEFT && Col() == FixedCols() && Row() > FixedRows())
    {
        FocusCell(ColCount() - 1, Row() - 1, true);
        key = 0;
    }
}

void ZM_standard_grid::KeyDown(WORD& key, TShiftState shift)
{
    if (m_arrowsChangeRow) handleArrowsChangeRow(key);
    if (m_useChecks)
    {
        if (key == 'A' && shift.Contains(ssCtrl) && !shift.Contains(ssAlt))
        {
            // The view is marked stale around CheckAll, so the check events do not measure or
            // repaint row by row; UpdateView then refreshes once.
            DontUpdateView();
            CheckAll();
            UpdateView();
        }
        // Shift with Up or Down toggles the row being left, before the base grid moves the
        // selection.
        if ((key == VK_UP || key == VK_DOWN) && shift.Contains(ssShift)) SetCheckAdd(Row());
    }
    if (key == 'C' && shift.Contains(ssCtrl)) CopyActiveCellToClipboard();
    // Reason 2 marks the keyboard as the source for any selection the base grid makes.
    selectInfo.reason = 2;
    TStringGrid::KeyDown(key, shift);
}

void ZM_standard_grid::KeyPress(WideChar& key)
{
    // Enter on a link cell raises OnLinkClick with the cell's text.
    if (key == 13 && OnLinkClick)
    {
        GetCellState(Col(), Row());
        if (cellData.IsStateFlag(GCS_LINK)) OnLinkClick(this, cellData, cellData.text);
    }
    // Space on a check box cell counts as a check box click with the space button.
    if (key == u' ' && OnCheckboxClick) invokeOnCheckboxClickEvent(Col(), Row(), GCB_SPACE);
    TStringGrid::KeyPress(key);
}

// ---- Iterators ---------------------------------------------------------------------------------

GridIterator::~GridIterator()
{
    // With clearOnExit, the checks are cleared once the iteration is done.
    if (clearOnExit && grid->IsChecked()) grid->ClearChecks();
}

int GridIterator::GetFirst(int start)
{
    // With nothing checked, the first result is start, or the current row when start is -1, and
    // GetNext then ends at once.
    if (!grid->IsChecked()) return row = start == -1 ? grid->getRow() : start;
    // Only data rows are visited, in ascending order.
    for (row = grid->FixedRows(); row < grid->RowCount(); ++row)
        if (grid->getChecks(row)) return row;
    return row = -1;
}

int GridIterator::GetNext()
{
    // Ends at once when nothing is checked or the iteration has already ended.
    if (!grid->IsChecked() || row < 0) return row = -1;
    for (++row; row < grid->RowCount(); ++row)
        if (grid->getChecks(row)) return row;
    return row = -1;
}

int ReverseGridIterator::GetFirst()
{
    // Mirrors GridIterator but walks from the last row up to the first data row.
    if (!grid->IsChecked()) return row = grid->getRow();
    for (row = grid->RowCount() - 1; row >= grid->FixedRows(); --row)
        if (grid->getChecks(row)) return row;
    return row = -1;
}

int ReverseGridIterator::GetNext()
{
    // Continues upward from the last row returned, stopping below the fixed rows.
    if (!grid->IsChecked() || row < 0) return row = -1;
    for (--row; row >= grid->FixedRows(); --row)
        if (grid->getChecks(row)) return row;
    return row = -1;
}

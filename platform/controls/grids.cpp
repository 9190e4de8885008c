/*
 * Implements the grid's shape, geometry, sizing hit test and line moving, and forwards TDrawGrid's
 * virtual hooks to its events. Per-column widths, per-row heights and tab stops stay in empty
 * vectors until one entry is set; until then every read falls back to the default. Each setter
 * stores the new value, calls the matching change hook, then repaints. CalcDrawInfo builds
 * per-axis pixel layouts from the current top-left cell, and every geometry query (BoxRect,
 * MouseCoord, visible counts, Sizing) rebuilds them on each call instead of caching them.
 */
#include "platform/controls/grids.h"

#include <algorithm>

#include "platform/controls/grid_axis.h"

using pal::AxisRange;
using pal::CalcAxis;
using pal::CalcMaxCell;
using pal::CellAtPos;
using pal::ClampIndex;
using pal::InvalidOp;
using pal::kFixedColTooBig;
using pal::kFixedRowTooBig;
using pal::kIndexOutOfRange;
using pal::MovedIndex;
using pal::MoveItem;

// ---- TCustomGrid -------------------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner)
{
    // No csClickEvents: the grid raises Click and DblClick itself (from MouseDown, MouseUp and
    // FocusCell), once each.
    m_controlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
    m_width = 320;
    m_height = 120;
    // Runs after the defaults above so the top-left cell, the current cell and the anchor start on
    // the first non-fixed cell.
    Initialize();
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::Initialize()
{
    // With the default one fixed column and one fixed row, this is cell (1,1).
    m_topLeft = {m_fixedCols, m_fixedRows};
    m_current = m_topLeft;
    m_anchor = m_current;
    // Under row select the anchor sits on the last column, so the selection spans the whole row
    // from the current cell.
    if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
}

void TCustomGrid::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // The scroll bar style bits are read only here, when the window is created, which is why
    // SetScrollBars and SetBorderStyle recreate the window.
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth) params.Style |= WS_HSCROLL;
    if (m_borderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The scroll range is set only after the base class has created the window.
    UpdateScrollRange();
}

// ---- Shape

int TCustomGrid::ExtentOf(int index, bool horz) const
{
    const std::vector<int>& v = horz ? m_colWidths : m_rowHeights;
    // An index outside the vector returns the default extent; when the vector is empty this covers
    // every index. For example, ColWidths(3) is 64 if SetColWidths was never called.
    if (index >= 0 && index < static_cast<int>(v.size())) return v[index];
    return horz ? m_defaultColWidth : m_defaultRowHeight;
}

int TCustomGrid::ColWidths(int index) const
{
    return ExtentOf(index, true);
}

int TCustomGrid::RowHeights(int index) const
{
    return ExtentOf(index, false);
}

void TCustomGrid::SetColWidths(int index, int value)
{
    // The index is checked against the column count, not the vector size, because the vector may
    // still be empty.
    if (index < 0 || index >= m_colCount) InvalidOp(kIndexOutOfRange);
    // The vector is filled on the first set, with the default for every column, so the other
    // columns keep their width; ChangeSize keeps it sized to the count.
    if (m_colWidths.empty()) m_colWidths.assign(m_colCount, m_defaultColWidth);
    // An unchanged value returns here, so neither the hook nor the repaint runs.
    if (m_colWidths[index] == value) return;
    m_colWidths[index] = value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetRowHeights(int index, int value)
{
    if (index < 0 || index >= m_rowCount) InvalidOp(kIndexOutOfRange);
    if (m_rowHeights.empty()) m_rowHeights.assign(m_rowCount, m_defaultRowHeight);
    if (m_rowHeights[index] == value) return;
    m_rowHeights[index] = value;
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int value)
{
    // Clearing drops every width set before, so all columns take the new default.
    m_colWidths.clear();
    m_defaultColWidth = value;
    ColWidthsChanged();
    InvalidateGrid();
}

// Every row gets the new height: sizes set before are dropped.
void TCustomGrid::SetDefaultRowHeight(int value)
{
    m_rowHeights.clear();
    m_defaultRowHeight = value;
    RowHeightsChanged();
    InvalidateGrid();
}

bool TCustomGrid::TabStops(int col) const
{
    if (col < 0 || col >= m_colCount) return false;
    // An empty vector means every column is a tab stop. A column out of range is never one.
    return m_tabStops.empty() ? true : m_tabStops[col];
}

void TCustomGrid::SetTabStops(int col, bool value)
{
    if (col < 0 || col >= m_colCount) InvalidOp(kIndexOutOfRange);
    if (m_tabStops.empty()) m_tabStops.assign(m_colCount, true);
    m_tabStops[col] = value;
}

void TCustomGrid::SetColCount(int value)
{
    if (value == m_colCount) return;
    // Counts below 1 are raised to 1.
    if (value < 1) value = 1;
    // The fixed columns must stay fewer than the count. For example, with 2 fixed columns, setting
    // the count to 2 first lowers the fixed columns to 1.
    if (value <= m_fixedCols) SetFixedCols(value - 1);
    ChangeSize(value, m_rowCount);
    if (m_options.Contains(goRowSelect))
    {
        m_anchor.X = m_colCount - 1;
        Invalidate();
    }
}

void TCustomGrid::SetRowCount(int value)
{
    if (value == m_rowCount) return;
    if (value < 1) value = 1;
    if (value <= m_fixedRows) SetFixedRows(value - 1);
    ChangeSize(m_colCount, value);
}

void TCustomGrid::ChangeSize(int newColCount, int newRowCount)
{
    int oldColCount = m_colCount;
    int oldRowCount = m_rowCount;
    m_colCount = newColCount;
    m_rowCount = newRowCount;
    // Only vectors already filled are resized. New entries take the default, and shrinking drops
    // the entries at the end.
    if (!m_colWidths.empty()) m_colWidths.resize(m_colCount, m_defaultColWidth);
    if (!m_rowHeights.empty()) m_rowHeights.resize(m_rowCount, m_defaultRowHeight);
    if (!m_tabStops.empty()) m_tabStops.resize(m_colCount, true);
    // Keeps a coordinate between the first non-fixed cell and the last cell. For example, current
    // (4,4) with RowCount set to 3 becomes (4,2).
    auto clampCoord = [this](TGridCoord& c, int minX, int minY)
    {
        c.X = ClampIndex(c.X, minX, m_colCount - 1);
        c.Y = ClampIndex(c.Y, minY, m_rowCount - 1);
    };
    clampCoord(m_current, m_fixedCols, m_fixedRows);
    clampCoord(m_anchor, m_fixedCols, m_fixedRows);
    clampCoord(m_topLeft, m_fixedCols, m_fixedRows);
    // Clamping may have pulled the anchor off the last column, so row select puts it back there.
    if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
    // The editor is hidden when its cell no longer exists.
    if (m_inplaceCol >= m_colCount || m_inplaceRow >= m_rowCount) HideEdit();
    // The hook receives the old counts while the new ones are already stored in the grid.
    SizeChanged(oldColCount, oldRowCount);
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int value)
{
    if (value == m_fixedCols) return;
    // The fixed count must be between 0 and the count minus 1, so at least one scrollable column
    // remains.
    if (value < 0) InvalidOp(kIndexOutOfRange);
    if (value >= m_colCount) InvalidOp(kFixedColTooBig);
    m_fixedCols = value;
    // Initialize moves the top-left cell, the current cell and the anchor back to the first
    // non-fixed cell, so the old position is lost.
    Initialize();
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int value)
{
    if (value == m_fixedRows) return;
    if (value < 0) InvalidOp(kIndexOutOfRange);
    if (value >= m_rowCount) InvalidOp(kFixedRowTooBig);
    m_fixedRows = value;
    Initialize();
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(int value)
{
    if (value == m_gridLineWidth) return;
    // A negative width is stored as 0.
    m_gridLineWidth = std::max(value, 0);
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions value)
{
    if (value == m_options) return;
    // Removes goAlwaysShowEditor, so row select and an editor that is always shown never hold
    // together.
    if (value.Contains(goRowSelect)) value >> goAlwaysShowEditor;
    m_options = value;
    // The editor is shown or hidden to match the option only when the grid is not already in
    // editor mode.
    if (!m_editorMode)
    {
        if (m_options.Contains(goAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    if (m_options.Contains(goRowSelect))
    {
        m_anchor.X = m_colCount - 1;
        // The current cell goes to the first non-fixed column and the anchor to the last one, so
        // the whole row is selected.
        m_current.X = m_fixedCols;
    }
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetFixedColor(TColor value)
{
    if (value == m_fixedColor) return;
    m_fixedColor = value;
    InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle value)
{
    if (value == m_scrollBars) return;
    m_scrollBars = value;
    // Without a handle, the next window creation picks up the new style through CreateParams.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle) return;
    m_borderStyle = value;
    if (HandleAllocated()) RecreateWnd();
}

// ---- Geometry

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& drawInfo)
{
    TRect client = ClientRect();
    TGridAxisDrawInfo& h = drawInfo.Horz;
    // Vertical lines separate columns, so goVertLine decides the line width on the horizontal
    // axis, and goHorzLine decides it on the vertical axis.
    h.EffectiveLineWidth = m_options.Contains(goVertLine) ? m_gridLineWidth : 0;
    h.GridExtent = client.Width();
    h.FixedCellCount = m_fixedCols;
    h.FirstGridCell = m_topLeft.X;
    h.GridCellCount = m_colCount;
    // The extent callback captures this, so the draw info must not outlive the grid.
    h.GetExtent = [this](int i) { return ExtentOf(i, true); };
    CalcAxis(h);
    TGridAxisDrawInfo& v = drawInfo.Vert;
    v.EffectiveLineWidth = m_options.Contains(goHorzLine) ? m_gridLineWidth : 0;
    v.GridExtent = client.Height();
    v.FixedCellCount = m_fixedRows;
    v.FirstGridCell = m_topLeft.Y;
    v.GridCellCount = m_rowCount;
    v.GetExtent = [this](int i) { return ExtentOf(i, false); };
    CalcAxis(v);
}

TRect TCustomGrid::BoxRect(int left, int top, int right, int bottom)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    // Reversed corners are put in order, so BoxRect(3,0,1,0) gives the same result as
    // BoxRect(1,0,3,0).
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    int x1, x2, y1, y2;
    // When either axis reports no pixel range for the cells, the result is an empty rectangle.
    if (!AxisRange(di.Horz, left, right, x1, x2) || !AxisRange(di.Vert, top, bottom, y1, y2))
        return TRect(0, 0, 0, 0);
    return TRect(x1, y1, x2, y2);
}

TRect TCustomGrid::CellRect(int col, int row)
{
    return BoxRect(col, row, col, row);
}

TGridCoord TCustomGrid::CalcCoordFromPoint(int x, int y, const TGridDrawInfo& drawInfo)
{
    return {CellAtPos(drawInfo.Horz, x), CellAtPos(drawInfo.Vert, y)};
}

TGridCoord TCustomGrid::MouseCoord(int x, int y)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TGridCoord c = CalcCoordFromPoint(x, y, di);
    // A point that misses either axis sets both coordinates to -1, so a caller can test just one
    // of them.
    if (c.X < 0)
        c.Y = -1;
    else if (c.Y < 0)
        c.X = -1;
    return c;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row)
{
    TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

TGridCoord TCustomGrid::CalcMaxTopLeft(const TGridCoord& coord, const TGridDrawInfo& drawInfo)
{
    return {CalcMaxCell(drawInfo.Horz, coord.X), CalcMaxCell(drawInfo.Vert, coord.Y)};
}

int TCustomGrid::VisibleColCount()
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    // Counts from the left column through the last fully visible one. For example, LeftCol 1 with
    // LastFullVisibleCell 4 gives 4. The result is never negative.
    return std::max(di.Horz.LastFullVisibleCell - m_topLeft.X + 1, 0);
}

int TCustomGrid::VisibleRowCount()
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    return std::max(di.Vert.LastFullVisibleCell - m_topLeft.Y + 1, 0);
}

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                  TGridDrawInfo& fixedInfo)
{
    // Walks the cell boundaries from the end of the fixed cells. A hit needs the pointer inside a
    // grab zone at least 7 pixels wide. For example, with a line width of 1, range is 7 and back
    // is 3, so a boundary at 200 catches positions 197 to 204.
    auto calcAxisState = [&](const TGridAxisDrawInfo& axis, int pos, TGridState newState)
    {
        int line = axis.FixedBoundary;
        int range = axis.EffectiveLineWidth;
        int back = 0;
        if (range < 7)
        {
            range = 7;
            back = (range - axis.EffectiveLineWidth) / 2;
        }
        for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i)
        {
            int extent = axis.GetExtent(i);
            // A hidden line (negative extent) adds neither its extent nor a grid line.
            if (extent < 0) continue;
            line += extent;
            // Boundaries past the last cell shown end the walk.
            if (line > axis.GridBoundary) break;
            if (pos >= line - back && pos <= line - back + range)
            {
                state = newState;
                sizingPos = line;
                // The offset keeps the distance between the pointer and the line, so the line does
                // not jump to the pointer when sizing starts.
                sizingOfs = line - pos;
                index = i;
                return;
            }
            line += axis.EffectiveLineWidth;
        }
        // When the cells fill the client area exactly, the client edge itself can be grabbed. It
        // sizes the cell after the last fully visible one.
        if (axis.GridBoundary == axis.GridExtent && pos >= axis.GridExtent - back && pos <= axis.GridExtent)
        {
            state = newState;
            sizingPos = axis.GridExtent;
            sizingOfs = axis.GridExtent - pos;
            index = axis.LastFullVisibleCell + 1;
        }
    };
    state = gsNormal;
    index = -1;
    if (!m_options.Contains(goColSizing) && !m_options.Contains(goRowSizing)) return;
    // Columns are sized only from inside the fixed rows, and rows only from inside the fixed
    // columns; a point over the fixed corner sizes neither.
    if (x > fixedInfo.Horz.FixedBoundary && m_options.Contains(goColSizing))
    {
        if (y >= fixedInfo.Vert.FixedBoundary) return;
        calcAxisState(fixedInfo.Horz, x, gsColSizing);
    }
    else if (y > fixedInfo.Vert.FixedBoundary && m_options.Contains(goRowSizing))
    {
        if (x >= fixedInfo.Horz.FixedBoundary) return;
        calcAxisState(fixedInfo.Vert, y, gsRowSizing);
    }
}

bool TCustomGrid::Sizing(int x, int y)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TGridState state = m_gridState;
    int index = 0, pos = 0, ofs = 0;
    // While sizing or moving is already under way, the current state is reported without a new hit
    // test.
    if (state == gsNormal) CalcSizingState(x, y, state, index, pos, ofs, di);
    return state != gsNormal;
}

// ---- Moving rows and columns

void TCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex) return;
    // Per-column widths and tab stops travel with the moved column.
    MoveItem(m_colWidths, fromIndex, toIndex);
    MoveItem(m_tabStops, fromIndex, toIndex);
    // The current cell, the anchor and the editor's column are remapped through MovedIndex so they
    // follow the moved column.
    m_current.X = MovedIndex(m_current.X, fromIndex, toIndex);
    m_anchor.X = MovedIndex(m_anchor.X, fromIndex, toIndex);
    // -1 means no editor cell, so it is left as it is.
    if (m_inplaceCol >= 0) m_inplaceCol = MovedIndex(m_inplaceCol, fromIndex, toIndex);
    // The hook runs before the repaint, so a subclass can move its own cell data first.
    ColumnMoved(fromIndex, toIndex);
    if (!m_colWidths.empty()) ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::MoveRow(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex) return;
    MoveItem(m_rowHeights, fromIndex, toIndex);
    m_current.Y = MovedIndex(m_current.Y, fromIndex, toIndex);
    m_anchor.Y = MovedIndex(m_anchor.Y, fromIndex, toIndex);
    if (m_inplaceRow >= 0) m_inplaceRow = MovedIndex(m_inplaceRow, fromIndex, toIndex);
    RowMoved(fromIndex, toIndex);
    if (!m_rowHeights.empty()) RowHeightsChanged();
    InvalidateGrid();
}

// ---- TDrawGrid ---------------------------------------------------------------------------------

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

bool TDrawGrid::SelectCell(int col, int row)
{
    // The base result is the default canSelect, and the handler may change it.
    bool result = TCustomGrid::SelectCell(col, row);
    if (OnSelectCell) OnSelectCell(this, col, row, result);
    return result;
}

UnicodeString TDrawGrid::GetEditText(int col, int row)
{
    UnicodeString value;
    // With no handler, the edit text is an empty string.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TDrawGrid::SetEditText(int col, int row, const UnicodeString& value)
{
    if (OnSetEditText) OnSetEditText(this, col, row, value);
}

void TDrawGrid::ColumnMoved(int fromIndex, int toIndex)
{
    if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TDrawGrid::RowMoved(int fromIndex, int toIndex)
{
    if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

void TDrawGrid::TopLeftChanged()
{
    // The base class reacts first; only then is the event raised.
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

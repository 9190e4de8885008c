/*
 * Keeps the current cell, selection, top-left and scroll bars in step. The selection is the
 * rectangle between m_current and m_anchor. MoveCurrent and MoveAnchor change those corners, and
 * SelectionMoved repaints both the old and the new selection. ClampInView finds a top-left that
 * shows a cell fully, and MoveTopLeft applies it, updates the scroll bar, repaints and moves the
 * editor. Scroll bar messages and the drag timer go through SetTopRow, SetLeftCol or ClampTopLeft,
 * so the top-left stays between the fixed count and CalcMaxTopLeft.
 */
#include "platform/controls/grids.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/controls/grid_axis.h"

using pal::CalcMaxCell;
using pal::ClampIndex;
using pal::GridRect;
using pal::InvalidOp;
using pal::kIndexOutOfRange;
using pal::kScrollTimer;
using pal::Span;

// ---- TCustomGrid: position

TGridRect TCustomGrid::Selection() const
{
    return GridRect(m_current, m_anchor);
}

void TCustomGrid::SetSelection(TGridRect value)
{
    TGridRect oldSel = Selection();
    m_anchor = {value.Left, value.Top};
    m_current = {value.Right, value.Bottom};
    // Under row select the anchor is stretched to the last column, so the selection covers whole
    // rows.
    if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
    SelectionMoved(oldSel);
}

void TCustomGrid::SetCol(int value)
{
    if (value != m_current.X) FocusCell(value, m_current.Y, true);
}

void TCustomGrid::SetRow(int value)
{
    if (value != m_current.Y) FocusCell(m_current.X, value, true);
}

void TCustomGrid::SetTopRow(int value)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    // The top row is kept between the fixed rows and the farthest top row that still fills the
    // client.
    int maxTop = CalcMaxCell(di.Vert, m_rowCount - 1);
    value = ClampIndex(value, m_fixedRows, maxTop);
    MoveTopLeft(m_topLeft.X, value);
}

void TCustomGrid::SetLeftCol(int value)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    int maxLeft = CalcMaxCell(di.Horz, m_colCount - 1);
    value = ClampIndex(value, m_fixedCols, maxLeft);
    MoveTopLeft(value, m_topLeft.Y);
}

// The cell is moved and brought into view, then the editor is updated and Click fires.
void TCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    Click();
}

// SelectCell is asked for every move, also to the cell that is already current.
void TCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // InvalidOp is raised for out-of-range cells. A veto from SelectCell leaves everything
    // unchanged.
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount) InvalidOp(kIndexOutOfRange);
    if (!SelectCell(col, row)) return;
    TGridRect oldSel = Selection();
    m_current = {col, row};
    if (!m_options.Contains(goAlwaysShowEditor)) HideEditor();
    // The anchor stays put only when moveAnchor is false and range select is on.
    if (moveAnchor || !m_options.Contains(goRangeSelect))
    {
        m_anchor = m_current;
        if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
    }
    // Under row select current.X is pinned to the first scrolling column, and the anchor to the
    // last column.
    if (m_options.Contains(goRowSelect)) m_current.X = m_fixedCols;
    if (show) ClampInView(m_current);
    SelectionMoved(oldSel);
}

void TCustomGrid::MoveAnchor(const TGridCoord& newAnchor)
{
    // The anchor moves alone only with range select and without editing; otherwise current and
    // anchor move together.
    if (m_options.Contains(goRangeSelect) && !m_options.Contains(goEditing))
    {
        TGridRect oldSel = Selection();
        m_anchor = newAnchor;
        if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
        ClampInView(newAnchor);
        SelectionMoved(oldSel);
    }
    else
        MoveCurrent(newAnchor.X, newAnchor.Y, true, true);
}

void TCustomGrid::SelectionMoved(const TGridRect& oldSel)
{
    if (!HandleAllocated()) return;
    InvalidateRect(oldSel);
    InvalidateRect(Selection());
}

void TCustomGrid::ClampInView(const TGridCoord& coord)
{
    if (!HandleAllocated()) return;
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    TGridCoord newTopLeft = m_topLeft;
    auto clampAxis =
        [](int cell, int& first, int lastFull, int fixedCount, const TGridAxisDrawInfo& axis, int maxFirst)
    {
        // Fixed cells never scroll, and a cell before the first one becomes the first.
        if (cell < fixedCount) return;
        if (cell < first)
            first = cell;
        else if (cell > lastFull)
        {
            // The first cell that shows cell whole at the end of the client area.
            int avail = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
            int used = 0;
            int f = cell;
            for (int i = cell; i >= fixedCount; --i)
            {
                used += Span(axis, i);
                if (used > avail) break;
                f = i;
            }
            first = f;
        }
        first = ClampIndex(first, fixedCount, maxFirst);
    };
    // Under row select the view is never scrolled sideways to follow the cell.
    if (!m_options.Contains(goRowSelect))
        clampAxis(coord.X, newTopLeft.X, di.Horz.LastFullVisibleCell, m_fixedCols, di.Horz, maxTopLeft.X);
    clampAxis(coord.Y, newTopLeft.Y, di.Vert.LastFullVisibleCell, m_fixedRows, di.Vert, maxTopLeft.Y);
    MoveTopLeft(newTopLeft.X, newTopLeft.Y);
}

void TCustomGrid::MoveTopLeft(int left, int top)
{
    // An unchanged top-left does nothing, so no repaint or notification occurs.
    if (left == m_topLeft.X && top == m_topLeft.Y) return;
    m_topLeft = {left, top};
    UpdateScrollPos();
    InvalidateGrid();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged()
{
    // The open editor is moved to follow its cell.
    if (m_editorMode && m_inplaceEdit) m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TCustomGrid::ColWidthsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

// The default accepts every cell; an override can return false to veto a move in MoveCurrent.
bool TCustomGrid::SelectCell(int /*col*/, int /*row*/)
{
    return true;
}

bool TCustomGrid::IsActiveControl()
{
    if (!HandleAllocated()) return false;
    TCustomForm* form = GetParentForm(this);
    if (form && form->ActiveControl() == this) return true;
    HWND focus = GetFocus();
    // The grid also counts as active when focus is on one of its child windows, such as the
    // in-place editor.
    return focus && (focus == m_handle || IsChild(m_handle, focus));
}

// ---- Scroll bars

void TCustomGrid::UpdateScrollPos()
{
    if (!HandleAllocated()) return;
    // Scroll positions count from the first scrolling cell, so the top-left minus the fixed count.
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth)
        SetScrollPos(m_handle, SB_VERT, m_topLeft.Y - m_fixedRows, TRUE);
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth)
        SetScrollPos(m_handle, SB_HORZ, m_topLeft.X - m_fixedCols, TRUE);
}

void TCustomGrid::UpdateScrollRange()
{
    // Showing or hiding a bar can resize the client and re-enter through WM_SIZE. The depth
    // counter stops the nesting at three levels.
    static thread_local int depth = 0;
    if (!HandleAllocated() || depth > 2) return;
    ++depth;
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    auto setBar = [&](int bar, bool wanted, int fixedCount, int first, int maxFirst, int visible)
    {
        if (!wanted) return;
        // A bar is needed only when the top-left can move past the fixed count; otherwise it is
        // hidden and given zeroed info.
        bool needed = maxFirst > fixedCount;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        if (needed)
        {
            int page = std::max(visible, 1);
            // Example: 1 fixed, maxFirst 41 and a page of 10 give nMax 49 and nPage 10, so the
            // thumb reaches position 40, which is maxFirst minus the fixed count.
            si.nMax = maxFirst - fixedCount + page - 1;
            si.nPage = static_cast<UINT>(page);
            si.nPos = first - fixedCount;
        }
        ShowScrollBar(m_handle, bar, needed);
        SetScrollInfo(m_handle, bar, &si, TRUE);
    };
    setBar(SB_VERT, m_scrollBars == ssVertical || m_scrollBars == ssBoth, m_fixedRows, m_topLeft.Y,
           maxTopLeft.Y, di.Vert.LastFullVisibleCell - m_topLeft.Y + 1);
    setBar(SB_HORZ, m_scrollBars == ssHorizontal || m_scrollBars == ssBoth, m_fixedCols, m_topLeft.X,
           maxTopLeft.X, di.Horz.LastFullVisibleCell - m_topLeft.X + 1);
    // A larger client may leave the top-left beyond what can still be filled.
    CalcDrawInfo(di);
    // The draw info is recomputed because the changed bars may have resized the client.
    maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    if (m_topLeft.X > maxTopLeft.X || m_topLeft.Y > maxTopLeft.Y)
        MoveTopLeft(std::min(m_topLeft.X, maxTopLeft.X), std::min(m_topLeft.Y, maxTopLeft.Y));
    --depth;
}

void TCustomGrid::ScrollMessage(int bar, int code)
{
    bool vert = bar == SB_VERT;
    int first = vert ? m_topLeft.Y : m_topLeft.X;
    // A page is at least one cell.
    int page = std::max(vert ? VisibleRowCount() : VisibleColCount(), 1);
    int fixedCount = vert ? m_fixedRows : m_fixedCols;
    int count = vert ? m_rowCount : m_colCount;
    int target = first;
    switch (code)
    {
    case SB_LINEUP:
        target = first - 1;
        break;
    case SB_LINEDOWN:
        target = first + 1;
        break;
    case SB_PAGEUP:
        target = first - page;
        break;
    case SB_PAGEDOWN:
        target = first + page;
        break;
    case SB_TOP:
        target = fixedCount;
        break;
    case SB_BOTTOM:
        // SB_BOTTOM aims at the last cell; SetTopRow and SetLeftCol clamp it to the farthest valid
        // top-left.
        target = count - 1;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        // Dragging the thumb scrolls live only with goThumbTracking; the track position is counted
        // from the first scrolling cell.
        if (code == SB_THUMBTRACK && !m_options.Contains(goThumbTracking)) return;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(m_handle, bar, &si);
        target = fixedCount + si.nTrackPos;
        break;
    }
    default:
        return;
    }
    if (vert)
        SetTopRow(target);
    else
        SetLeftCol(target);
}

TGridCoord TCustomGrid::ClampTopLeft(TGridCoord topLeft, const TGridDrawInfo& di)
{
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    return {ClampIndex(topLeft.X, m_fixedCols, maxTopLeft.X),
            ClampIndex(topLeft.Y, m_fixedRows, maxTopLeft.Y)};
}

void TCustomGrid::StartScrollTimer()
{
    // The timer fires every 60 ms and reaches TimedScroll through WndProc.
    SetTimer(Handle(), kScrollTimer, 60, nullptr);
    m_timerOn = true;
}

void TCustomGrid::TimedScroll()
{
    // The timer scrolls only during a drag.
    if (!HandleAllocated() || m_gridState == gsNormal) return;
    POINT screen{};
    GetCursorPos(&screen);
    TPoint pt = ScreenToClient(TPoint(screen.x, screen.y));
    TGridDrawInfo di;
    CalcDrawInfo(di);
    int dx = 0, dy = 0;
    // A cursor before the fixed area or past the fully visible area scrolls one cell toward it.
    if (pt.x < di.Horz.FixedBoundary) dx = -1;
    if (pt.x > di.Horz.FullVisBoundary) dx = 1;
    if (pt.y < di.Vert.FixedBoundary) dy = -1;
    if (pt.y > di.Vert.FullVisBoundary) dy = 1;
    // Column moving scrolls only horizontally and row moving only vertically.
    if (m_gridState == gsColMoving) dy = 0;
    if (m_gridState == gsRowMoving) dx = 0;
    if (dx == 0 && dy == 0) return;
    const TGridCoord topLeft = ClampTopLeft({m_topLeft.X + dx, m_topLeft.Y + dy}, di);
    MoveTopLeft(topLeft.X, topLeft.Y);
    // The draw info is recomputed for the new top-left before edge cells are read.
    CalcDrawInfo(di);
    if (m_gridState == gsSelecting)
    {
        // The anchor jumps to the newly exposed edge, so the selection grows while the view
        // scrolls.
        TGridCoord edge = m_anchor;
        if (dx < 0) edge.X = m_topLeft.X;
        if (dx > 0) edge.X = std::max(di.Horz.LastFullVisibleCell, m_fixedCols);
        if (dy < 0) edge.Y = m_topLeft.Y;
        if (dy > 0) edge.Y = std::max(di.Vert.LastFullVisibleCell, m_fixedRows);
        if (edge.X != m_anchor.X || edge.Y != m_anchor.Y) MoveAnchor(edge);
    }
    else if (m_gridState == gsRowMoving)
        m_movePos = dy < 0 ? m_topLeft.Y : std::max(di.Vert.LastFullVisibleCell, m_fixedRows);
    else if (m_gridState == gsColMoving)
        m_movePos = dx < 0 ? m_topLeft.X : std::max(di.Horz.LastFullVisibleCell, m_fixedCols);
}

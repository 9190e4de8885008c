/*
 * Handles keyboard, mouse, wheel and window messages for the grid. A key press works on copies of
 * the top-left and current cell. CtrlKeyMove or PlainKeyMove changes those copies, and
 * ApplyKeyMove then clamps both and scrolls or focuses only where they changed. Mouse input runs a
 * small state machine on m_gridState: MouseDown picks selecting, sizing or line moving, MouseMove
 * tracks it, and MouseUp commits it and returns to gsNormal. Selecting and line moving start the
 * scroll timer, which MouseUp or cancel mode kills. Row and column moving share one path, which
 * calls per-axis hooks through member pointers.
 */
#include "platform/controls/grids.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/controls/grid_axis.h"

using pal::ClampIndex;
using pal::kScrollTimer;

// ---- Keyboard

namespace
{

// The cells a page moves on an axis: those in full view from the first one, at least one.
int PageCells(const TGridAxisDrawInfo& axis, int first)
{
    // Example: LastFullVisibleCell 7 and first 3 give 5 cells. When no cell past first is fully
    // visible, the difference drops below 1 and a page is still one cell.
    return std::max(axis.LastFullVisibleCell - first + 1, 1);
}

} // namespace

void TCustomGrid::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    // A refused key is zeroed, so both move switches fall to their default cases and F2 cannot
    // open the editor.
    if (!CanGridAcceptKey(key, shift)) key = 0;
    // The draw info is computed once and serves both the page sizes and the clamping in
    // ApplyKeyMove.
    TGridDrawInfo di;
    CalcDrawInfo(di);
    // The moves change only these copies. m_topLeft and m_current keep their old values, so the
    // helpers can measure pages from them and ApplyKeyMove can detect a change.
    TGridCoord topLeft = m_topLeft;
    TGridCoord current = m_current;
    const bool ctrl = shift.Contains(ssCtrl);
    if (ctrl)
        CtrlKeyMove(key, di, topLeft, current);
    else
        PlainKeyMove(key, shift, di, topLeft, current);
    // Shift keeps the anchor in place so the selection grows. Tab has already cleared shift in
    // PlainKeyMove, so it always moves the anchor.
    ApplyKeyMove(di, topLeft, current, !shift.Contains(ssShift));
    // F2 moves nothing; the editor opens last, so that a grid that brings the cell into view for
    // it is not scrolled back.
    if (!ctrl && key == VK_F2) SetEditorMode(true);
}

// Ctrl with a key scrolls by one cell or a page, or goes to the first or last cell.
void TCustomGrid::CtrlKeyMove(WORD key, const TGridDrawInfo& di, TGridCoord& topLeft, TGridCoord& current)
{
    // The page width is measured from the top-left in effect before this key.
    const int pageWidth = PageCells(di.Horz, m_topLeft.X);
    const bool rowSelect = m_options.Contains(goRowSelect);
    switch (key)
    {
    // Ctrl+Up and Ctrl+Down only scroll; the current cell stays where it is and ApplyKeyMove
    // clamps the new top row.
    case VK_UP:
        --topLeft.Y;
        break;
    case VK_DOWN:
        ++topLeft.Y;
        break;
    case VK_LEFT:
        // Without row select, current and view move by the same page, so the cell keeps its place
        // on screen. Example: pageWidth 4, current 10 and left 8 become 6 and 4.
        if (!rowSelect)
        {
            current.X -= pageWidth;
            topLeft.X -= pageWidth;
        }
        else
            --topLeft.X;
        break;
    case VK_RIGHT:
        if (!rowSelect)
        {
            current.X += pageWidth;
            topLeft.X += pageWidth;
        }
        else
            ++topLeft.X;
        break;
    case VK_PRIOR:
        // Ctrl+PgUp goes to the top visible row.
        current.Y = m_topLeft.Y;
        break;
    case VK_NEXT:
        // Ctrl+PgDn goes to the last fully visible row, or to the top row when no row is fully
        // visible.
        current.Y = std::max(di.Vert.LastFullVisibleCell, m_topLeft.Y);
        break;
    case VK_HOME:
        // Ctrl+Home goes to the first scrolling cell and Ctrl+End to the last cell; neither
        // touches topLeft, which ApplyKeyMove later adjusts.
        current = {m_fixedCols, m_fixedRows};
        break;
    case VK_END:
        current = {m_colCount - 1, m_rowCount - 1};
        break;
    default:
        break;
    }
}

// A key without Ctrl moves the current cell (a row selection scrolls sideways); Tab clears shift
// so that the anchor follows the cell it goes to.
void TCustomGrid::PlainKeyMove(WORD key, TShiftState& shift, const TGridDrawInfo& di, TGridCoord& topLeft,
                               TGridCoord& current)
{
    const int pageHeight = PageCells(di.Vert, m_topLeft.Y);
    const bool rowSelect = m_options.Contains(goRowSelect);
    switch (key)
    {
    case VK_UP:
    case VK_DOWN:
        // Up and Down skip hidden rows; at the edge the row stays put.
        current.Y = NextShownCell(current.Y, key == VK_UP ? -1 : 1, false);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Under row select the current column is pinned, so Left and Right scroll the view by one
        // column instead.
        if (rowSelect)
            topLeft.X += key == VK_LEFT ? -1 : 1;
        else
            current.X = NextShownCell(current.X, key == VK_LEFT ? -1 : 1, true);
        break;
    case VK_NEXT:
        // PgDn and PgUp move the cell and the view together by one page of fully visible rows,
        // measured from the old top row.
        current.Y += pageHeight;
        topLeft.Y += pageHeight;
        break;
    case VK_PRIOR:
        current.Y -= pageHeight;
        topLeft.Y -= pageHeight;
        break;
    case VK_HOME:
        // Home and End run along the column under row select, and along the row otherwise.
        if (rowSelect)
            current.Y = m_fixedRows;
        else
            current.X = m_fixedCols;
        break;
    case VK_END:
        if (rowSelect)
            current.Y = m_rowCount - 1;
        else
            current.X = m_colCount - 1;
        break;
    case VK_TAB:
        // Tab acts only without Alt and only when there is at least one scrolling column to go to.
        if (!shift.Contains(ssAlt) && m_colCount > m_fixedCols)
        {
            current = NextTabCell(current, shift.Contains(ssShift));
            // shift is a reference, so clearing it makes KeyDown pass moveAnchor true to
            // ApplyKeyMove.
            shift = TShiftState();
        }
        break;
    default:
        break;
    }
}

// Arrows step over hidden rows and columns: the next shown cell from index, or index when there
// is none before the edge.
int TCustomGrid::NextShownCell(int index, int delta, bool horz) const
{
    // The search never enters fixed cells. A negative extent marks a hidden row or column.
    const int first = FixedCells(horz);
    const int count = horz ? m_colCount : m_rowCount;
    int i = index + delta;
    // Example: index 3, delta 1 and count 6 with rows 4 and 5 hidden. i runs 4, 5, 6; 6 is out of
    // range, so 3 is returned.
    while (i >= first && i < count && ExtentOf(i, horz) < 0)
        i += delta;
    return i >= first && i < count ? i : index;
}

// Tab goes along the row to the next shown tab stop, wrapping to the next row (back: Shift+Tab);
// it stops on the current column when there is no other.
TGridCoord TCustomGrid::NextTabCell(TGridCoord cell, bool back) const
{
    // The guard caps the search at m_colCount steps, so a grid without any usable tab stop cannot
    // loop forever.
    int guard = m_colCount;
    do
    {
        if (back)
        {
            if (--cell.X < m_fixedCols)
            {
                // Going back from the first scrolling column wraps to the last column of the
                // previous row, and from the first scrolling row to the last row.
                cell.X = m_colCount - 1;
                if (--cell.Y < m_fixedRows) cell.Y = m_rowCount - 1;
            }
        }
        else if (++cell.X >= m_colCount)
        {
            // Example: 5 columns, 1 fixed, going forward from (4,2) gives (1,3). Past the last row
            // it wraps back to the first scrolling row.
            cell.X = m_fixedCols;
            if (++cell.Y >= m_rowCount) cell.Y = m_fixedRows;
        }
    } while (!(TabStops(cell.X) && ExtentOf(cell.X, true) >= 0) && cell.X != m_current.X && --guard > 0);
    return cell;
}

// Scrolls to topLeft and focuses current, each kept inside the grid.
void TCustomGrid::ApplyKeyMove(const TGridDrawInfo& di, TGridCoord topLeft, TGridCoord current,
                               bool moveAnchor)
{
    // topLeft is held between the fixed count and the farthest top-left that still fills the
    // client.
    topLeft = ClampTopLeft(topLeft, di);
    // The grid scrolls only on a real change, since MoveTopLeft repaints and notifies.
    if (topLeft.X != m_topLeft.X || topLeft.Y != m_topLeft.Y) MoveTopLeft(topLeft.X, topLeft.Y);
    // The current cell is kept within the scrolling cells. An overshoot such as Ctrl+Left past
    // column 0 lands on the first scrolling column.
    current.X = ClampIndex(current.X, m_fixedCols, m_colCount - 1);
    current.Y = ClampIndex(current.Y, m_fixedRows, m_rowCount - 1);
    // FocusCell runs only on a change, so SelectCell, UpdateEdit and Click are not fired for a key
    // that moved nothing.
    if (current.X != m_current.X || current.Y != m_current.Y) FocusCell(current.X, current.Y, moveAnchor);
}

// Enter opens or closes the editor unless the editor is always shown.
void TCustomGrid::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
    // Enter (character 13) toggles the editor and is then zeroed.
    if (!m_options.Contains(goAlwaysShowEditor) && key == 13)
    {
        if (m_editorMode)
            HideEditor();
        else
            ShowEditor();
        key = 0;
    }
}

// ---- Mouse

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The press point is kept in m_hitTest.
    m_hitTest = TPoint(x, y);
    // Outside design mode the grid takes focus first. If focus did not land on it, capture is
    // released and the press ends there, without even calling the base handler.
    if (!ComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this)))
    {
        SetFocus();
        if (!IsActiveControl())
        {
            SetMouseCapture(false);
            return;
        }
    }
    if (button == mbLeft && shift.Contains(ssDouble))
        DblClick();
    else if (button == mbLeft)
    {
        TGridDrawInfo di;
        CalcDrawInfo(di);
        // CalcSizingState decides whether the press is on a sizing border; it sets m_gridState and
        // the sizing fields that MouseMove and MouseUp use.
        CalcSizingState(x, y, m_gridState, m_sizingIndex, m_sizingPos, m_sizingOfs, di);
        if (m_gridState != gsNormal)
        {
            // The sizing line is drawn at its starting position.
            m_sizingLine = m_sizingPos;
            DrawSizingLine();
        }
        else
        {
            TGridCoord cell = CalcCoordFromPoint(x, y, di);
            // Presses on scrolling cells select or edit them.
            if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows)
            {
                if (m_options.Contains(goEditing))
                {
                    // A click on the current cell opens its editor.
                    if (cell.X == Col() && cell.Y == Row())
                        ShowEditor();
                    else
                    {
                        MoveCurrent(cell.X, cell.Y, true, true);
                        UpdateEdit();
                    }
                    Click();
                }
                else
                {
                    // Without editing, a press starts a drag selection. Shift extends from the
                    // current cell by moving only the anchor.
                    m_gridState = gsSelecting;
                    StartScrollTimer();
                    if (shift.Contains(ssShift))
                        MoveAnchor(cell);
                    else
                        MoveCurrent(cell.X, cell.Y, true, true);
                }
            }
            else if (CanMoveLine(false, cell))
                BeginLineMove(false, cell, TPoint(x, y));
            else if (CanMoveLine(true, cell))
                BeginLineMove(true, cell, TPoint(x, y));
        }
    }
    // The base handler runs on every path except an early return above.
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y)
{
    m_hitTest = TPoint(x, y);
    TGridDrawInfo di;
    CalcDrawInfo(di);
    switch (m_gridState)
    {
    case gsSelecting:
    {
        TGridCoord cell = CalcCoordFromPoint(x, y, di);
        // The anchor follows the mouse only to scrolling cells, at most one past the last fully
        // visible cell, and only when it changes.
        if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows && cell.X <= di.Horz.LastFullVisibleCell + 1 &&
            cell.Y <= di.Vert.LastFullVisibleCell + 1 && (cell.X != m_anchor.X || cell.Y != m_anchor.Y))
            MoveAnchor(cell);
        break;
    }
    case gsColSizing:
    case gsRowSizing:
    {
        // m_sizingOfs keeps the offset between the press and the border, so the border does not
        // jump on the first move.
        int pos = (m_gridState == gsColSizing ? x : y) + m_sizingOfs;
        TRect start = CellRect(m_gridState == gsColSizing ? m_sizingIndex : 0,
                               m_gridState == gsColSizing ? 0 : m_sizingIndex);
        int minPos = m_gridState == gsColSizing ? start.left : start.top;
        // The line never goes before the cell's start, so the size set on MouseUp is at least 0.
        // Example: start.left 100 and pos 90 give 100, a width of 0.
        m_sizingPos = std::max(pos, minPos);
        m_sizingLine = m_sizingPos;
        DrawSizingLine();
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        TrackLineMove(m_gridState == gsColMoving, CalcCoordFromPoint(x, y, di), TPoint(x, y));
        break;
    default:
        break;
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The state is saved and reset first, so anything called below sees gsNormal unless the state
    // is set back on purpose.
    TGridState state = m_gridState;
    m_gridState = gsNormal;
    if (m_timerOn)
    {
        KillTimer(m_handle, kScrollTimer);
        m_timerOn = false;
    }
    switch (state)
    {
    case gsSelecting:
        // gsSelecting is restored for one last MouseMove, so the anchor lands on the release cell
        // before Click.
        m_gridState = gsSelecting;
        MouseMove(shift, x, y);
        m_gridState = gsNormal;
        UpdateEdit();
        Click();
        break;
    case gsColSizing:
    case gsRowSizing:
    {
        // Example: start.left 120 and m_sizingPos 180 set a width of 60.
        m_sizingLine = -1;
        bool cols = state == gsColSizing;
        TRect start = cols ? CellRect(m_sizingIndex, 0) : CellRect(0, m_sizingIndex);
        int count = cols ? m_colCount : m_rowCount;
        // Presses on a border outside the cell range change no size but still repaint.
        if (m_sizingIndex >= 0 && m_sizingIndex < count)
        {
            m_gridState = state; // the sizing state is visible to ColWidthsChanged
            int newSize = m_sizingPos - (cols ? start.left : start.top);
            if (cols)
                SetColWidths(m_sizingIndex, std::max(newSize, 0));
            else
                SetRowHeights(m_sizingIndex, std::max(newSize, 0));
            m_gridState = gsNormal;
        }
        Invalidate();
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        // DropLineMove lets the end hook veto the move and repaints the grid.
        DropLineMove(state == gsColMoving, TPoint(x, y));
        break;
    default:
        // Any other release only refreshes the editor.
        UpdateEdit();
        break;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

// ---- Moving rows and columns by their fixed cells: one code for both axes (cols picks columns).

namespace
{

// Along is the index on the moved axis; Across is the index on the other axis.
int Along(const TGridCoord& cell, bool cols)
{
    return cols ? cell.X : cell.Y;
}

int Across(const TGridCoord& cell, bool cols)
{
    return cols ? cell.Y : cell.X;
}

// Builds a coordinate on the moved axis with 0 across, for use with CellRect.
TGridCoord OnAxis(int along, bool cols)
{
    return cols ? TGridCoord{along, 0} : TGridCoord{0, along};
}

// Where a cell's rectangle starts on the axis, or ends (end).
int Edge(const TRect& r, bool cols, bool end)
{
    return cols ? (end ? r.right : r.left) : (end ? r.bottom : r.top);
}

} // namespace

// One table per axis, built once. Each holds the drag state, the option that enables it, and the
// begin, check, end and move hooks called through member pointers.
const TCustomGrid::TLineMoveAxis& TCustomGrid::LineMoveAxis(bool cols)
{
    static const TLineMoveAxis columns{gsColMoving,
                                       goColMoving,
                                       &TCustomGrid::BeginColumnDrag,
                                       &TCustomGrid::CheckColumnDrag,
                                       &TCustomGrid::EndColumnDrag,
                                       &TCustomGrid::MoveColumn};
    static const TLineMoveAxis rows{gsRowMoving,
                                    goRowMoving,
                                    &TCustomGrid::BeginRowDrag,
                                    &TCustomGrid::CheckRowDrag,
                                    &TCustomGrid::EndRowDrag,
                                    &TCustomGrid::MoveRow};
    return cols ? columns : rows;
}

// A press on a fixed cell that heads a movable row (or column) of the scrolling cells.
bool TCustomGrid::CanMoveLine(bool cols, const TGridCoord& cell) const
{
    // Example: a column can be moved when the press lies in a fixed row and on a scrolling column.
    const int across = Across(cell, cols);
    return m_options.Contains(LineMoveAxis(cols).option) && across >= 0 && across < FixedCells(!cols) &&
           Along(cell, cols) >= FixedCells(cols);
}

void TCustomGrid::BeginLineMove(bool cols, const TGridCoord& cell, const TPoint& mousePt)
{
    const TLineMoveAxis& axis = LineMoveAxis(cols);
    // m_moveIndex is the source line and m_movePos the destination; both start at the pressed
    // line.
    m_moveIndex = Along(cell, cols);
    m_movePos = m_moveIndex;
    // The begin hook may change the destination or refuse. Only when it accepts does the drag
    // state begin and the scroll timer start.
    if ((this->*axis.begin)(m_moveIndex, m_movePos, mousePt))
    {
        m_gridState = axis.state;
        // -1 hides the destination line until the mouse first moves.
        m_movingLine = -1;
        StartScrollTimer();
    }
}

// The destination follows the cell under the mouse; the line is drawn on the side the row or
// column would go to.
void TCustomGrid::TrackLineMove(bool cols, const TGridCoord& cell, const TPoint& mousePt)
{
    const int index = Along(cell, cols);
    // Over fixed cells the destination is left as it was.
    if (index < FixedCells(cols)) return;
    int newPos = index;
    // The check hook may adjust newPos or refuse it. A refused position leaves the previous
    // destination.
    if ((this->*LineMoveAxis(cols).check)(m_moveIndex, newPos, mousePt) && newPos != m_movePos)
        m_movePos = newPos;
    const TGridCoord at = OnAxis(m_movePos, cols);
    // Moving forward draws the line at the destination's end edge, and moving back at its start
    // edge. Example: column 2 dragged to 5 shows the line at the right edge of 5.
    m_movingLine = Edge(CellRect(at.X, at.Y), cols, m_movePos > m_moveIndex);
    DrawMove();
}

void TCustomGrid::DropLineMove(bool cols, const TPoint& mousePt)
{
    const TLineMoveAxis& axis = LineMoveAxis(cols);
    // The line is hidden first. The end hook may veto, and a line dropped on itself is not moved.
    m_movingLine = -1;
    if ((this->*axis.end)(m_moveIndex, m_movePos, mousePt) && m_moveIndex != m_movePos)
        (this->*axis.move)(m_moveIndex, m_movePos);
    UpdateEdit();
    Invalidate();
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (handled) return true;
    // Wheel movement accumulates, and each full WHEEL_DELTA makes one step; any remainder waits
    // for later input. Example: with 120, deltas of 60 and 60 make one up step, and -250 makes two
    // down steps leaving -10.
    m_wheelAccumulator += wheelDelta;
    while (m_wheelAccumulator >= WHEEL_DELTA || m_wheelAccumulator <= -WHEEL_DELTA)
    {
        bool down = m_wheelAccumulator < 0;
        m_wheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
        // The result reflects only the last step, and it is false when no full step was reached.
        handled = down ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
    }
    return handled;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    // When the base handler does not take the step, the current row moves down one. The step
    // counts as handled even on the last row.
    bool result = TCustomControl::DoMouseWheelDown(shift, mousePos);
    if (!result)
    {
        if (Row() < m_rowCount - 1) SetRow(Row() + 1);
        result = true;
    }
    return result;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    bool result = TCustomControl::DoMouseWheelUp(shift, mousePos);
    if (!result)
    {
        // The upward step stops at the first scrolling row.
        if (Row() > m_fixedRows) SetRow(Row() - 1);
        result = true;
    }
    return result;
}

void TCustomGrid::DoExit()
{
    TCustomControl::DoExit();
    // Leaving the grid closes the editor unless it is always shown.
    if (!m_options.Contains(goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_GETDLGCODE:
        // The grid always wants arrow keys. Under row select it wants nothing else; otherwise Tab
        // and characters depend on goTabs and goEditing.
        message.Result = DLGC_WANTARROWS;
        if (m_options.Contains(goRowSelect)) return;
        if (m_options.Contains(goTabs)) message.Result |= DLGC_WANTTAB;
        if (m_options.Contains(goEditing)) message.Result |= DLGC_WANTCHARS;
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // An LParam of 0 means the window's own scroll bar; messages from other scroll bars go to
        // the base handler.
        if (message.LParam == 0)
        {
            ScrollMessage(message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(message.WParam));
            message.Result = 0;
            return;
        }
        break;
    case WM_TIMER:
        // Only the grid's own scroll timer drives TimedScroll; other timers go to the base
        // handler.
        if (message.WParam == kScrollTimer)
        {
            TimedScroll();
            return;
        }
        break;
    case WM_SIZE:
        // The base handler runs first, so the new client size is in place before the scroll range
        // and editor position are computed.
        TCustomControl::WndProc(message);
        UpdateScrollRange();
        if (m_editorMode && m_inplaceEdit) m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
        return;
    case WM_SETFOCUS:
        TCustomControl::WndProc(message);
        // Selection is repainted on focus changes because gdFocused in CellDrawState depends on
        // IsActiveControl.
        InvalidateRect(Selection());
        if (m_inplaceEdit && m_inplaceEdit->Visible() && m_inplaceEdit->CanFocus()) m_inplaceEdit->SetFocus();
        return;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(message);
        InvalidateRect(Selection());
        return;
    case WM_CANCELMODE:
    // Cancel mode ends any drag: the timer stops, the state returns to normal and the sizing and
    // moving lines are hidden before the base handler runs.
    case CM_CANCELMODE:
        if (m_timerOn) KillTimer(m_handle, kScrollTimer);
        m_timerOn = false;
        m_gridState = gsNormal;
        m_sizingLine = m_movingLine = -1;
        break;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

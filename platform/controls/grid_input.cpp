#include "platform/controls/grids.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/controls/grid_axis.h"

using pal::kScrollTimer;

// ---- Keyboard

TGridCoord TCustomGrid::PageMove(const TGridDrawInfo& di, bool down)
{
    int page = std::max(di.Vert.LastFullVisibleCell - m_topLeft.Y + 1, 1);
    return {m_current.X, m_current.Y + (down ? page : -page)};
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    if (!CanGridAcceptKey(key, shift)) key = 0;
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TGridCoord newTopLeft = m_topLeft;
    TGridCoord newCurrent = m_current;
    int pageWidth = std::max(di.Horz.LastFullVisibleCell - m_topLeft.X + 1, 1);
    int pageHeight = std::max(di.Vert.LastFullVisibleCell - m_topLeft.Y + 1, 1);
    bool rowSelect = m_options.Contains(goRowSelect);
    // Arrows step over hidden rows and columns.
    auto stepRow = [&](int delta)
    {
        int r = newCurrent.Y + delta;
        while (r >= m_fixedRows && r < m_rowCount && ExtentOf(r, false) < 0)
            r += delta;
        if (r >= m_fixedRows && r < m_rowCount) newCurrent.Y = r;
    };
    auto stepCol = [&](int delta)
    {
        int c = newCurrent.X + delta;
        while (c >= m_fixedCols && c < m_colCount && ExtentOf(c, true) < 0)
            c += delta;
        if (c >= m_fixedCols && c < m_colCount) newCurrent.X = c;
    };
    if (shift.Contains(ssCtrl))
    {
        switch (key)
        {
        case VK_UP:
            --newTopLeft.Y;
            break;
        case VK_DOWN:
            ++newTopLeft.Y;
            break;
        case VK_LEFT:
            if (!rowSelect)
            {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            else
                --newTopLeft.X;
            break;
        case VK_RIGHT:
            if (!rowSelect)
            {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            else
                ++newTopLeft.X;
            break;
        case VK_PRIOR:
            newCurrent.Y = m_topLeft.Y;
            break;
        case VK_NEXT:
            newCurrent.Y = std::max(di.Vert.LastFullVisibleCell, m_topLeft.Y);
            break;
        case VK_HOME:
            newCurrent = {m_fixedCols, m_fixedRows};
            break;
        case VK_END:
            newCurrent = {m_colCount - 1, m_rowCount - 1};
            break;
        default:
            break;
        }
    }
    else
    {
        switch (key)
        {
        case VK_UP:
            stepRow(-1);
            break;
        case VK_DOWN:
            stepRow(1);
            break;
        case VK_LEFT:
            if (rowSelect)
                --newTopLeft.X;
            else
                stepCol(-1);
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++newTopLeft.X;
            else
                stepCol(1);
            break;
        case VK_NEXT:
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                newCurrent.Y = m_fixedRows;
            else
                newCurrent.X = m_fixedCols;
            break;
        case VK_END:
            if (rowSelect)
                newCurrent.Y = m_rowCount - 1;
            else
                newCurrent.X = m_colCount - 1;
            break;
        case VK_TAB:
            if (!shift.Contains(ssAlt) && m_colCount > m_fixedCols)
            {
                bool back = shift.Contains(ssShift);
                int guard = m_colCount;
                do
                {
                    if (back)
                    {
                        if (--newCurrent.X < m_fixedCols)
                        {
                            newCurrent.X = m_colCount - 1;
                            if (--newCurrent.Y < m_fixedRows) newCurrent.Y = m_rowCount - 1;
                        }
                    }
                    else if (++newCurrent.X >= m_colCount)
                    {
                        newCurrent.X = m_fixedCols;
                        if (++newCurrent.Y >= m_rowCount) newCurrent.Y = m_fixedRows;
                    }
                } while (!(TabStops(newCurrent.X) && ExtentOf(newCurrent.X, true) >= 0) &&
                         newCurrent.X != m_current.X && --guard > 0);
                shift = TShiftState();
            }
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        default:
            break;
        }
    }
    TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    newTopLeft.X = std::clamp(newTopLeft.X, m_fixedCols, std::max(m_fixedCols, maxTopLeft.X));
    newTopLeft.Y = std::clamp(newTopLeft.Y, m_fixedRows, std::max(m_fixedRows, maxTopLeft.Y));
    if (newTopLeft.X != m_topLeft.X || newTopLeft.Y != m_topLeft.Y) MoveTopLeft(newTopLeft.X, newTopLeft.Y);
    newCurrent.X = std::clamp(newCurrent.X, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
    newCurrent.Y = std::clamp(newCurrent.Y, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    if (newCurrent.X != m_current.X || newCurrent.Y != m_current.Y)
        FocusCell(newCurrent.X, newCurrent.Y, !shift.Contains(ssShift));
}

// Enter opens or closes the editor unless the editor is always shown.
void TCustomGrid::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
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
    m_hitTest = TPoint(x, y);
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
        CalcSizingState(x, y, m_gridState, m_sizingIndex, m_sizingPos, m_sizingOfs, di);
        if (m_gridState != gsNormal)
        {
            m_sizingLine = m_sizingPos;
            DrawSizingLine();
        }
        else
        {
            TGridCoord cell = CalcCoordFromPoint(x, y, di);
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
                    m_gridState = gsSelecting;
                    StartScrollTimer();
                    if (shift.Contains(ssShift))
                        MoveAnchor(cell);
                    else
                        MoveCurrent(cell.X, cell.Y, true, true);
                }
            }
            else if (m_options.Contains(goRowMoving) && cell.X >= 0 && cell.X < m_fixedCols &&
                     cell.Y >= m_fixedRows)
            {
                m_moveIndex = cell.Y;
                m_movePos = m_moveIndex;
                if (BeginRowDrag(m_moveIndex, m_movePos, TPoint(x, y)))
                {
                    m_gridState = gsRowMoving;
                    m_movingLine = -1;
                    StartScrollTimer();
                }
            }
            else if (m_options.Contains(goColMoving) && cell.Y >= 0 && cell.Y < m_fixedRows &&
                     cell.X >= m_fixedCols)
            {
                m_moveIndex = cell.X;
                m_movePos = m_moveIndex;
                if (BeginColumnDrag(m_moveIndex, m_movePos, TPoint(x, y)))
                {
                    m_gridState = gsColMoving;
                    m_movingLine = -1;
                    StartScrollTimer();
                }
            }
        }
    }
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
        if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows && cell.X <= di.Horz.LastFullVisibleCell + 1 &&
            cell.Y <= di.Vert.LastFullVisibleCell + 1 && (cell.X != m_anchor.X || cell.Y != m_anchor.Y))
            MoveAnchor(cell);
        break;
    }
    case gsColSizing:
    case gsRowSizing:
    {
        int pos = (m_gridState == gsColSizing ? x : y) + m_sizingOfs;
        TRect start = CellRect(m_gridState == gsColSizing ? m_sizingIndex : 0,
                               m_gridState == gsColSizing ? 0 : m_sizingIndex);
        int minPos = m_gridState == gsColSizing ? start.left : start.top;
        m_sizingPos = std::max(pos, minPos);
        m_sizingLine = m_sizingPos;
        DrawSizingLine();
        break;
    }
    case gsColMoving:
    case gsRowMoving:
    {
        TGridCoord cell = CalcCoordFromPoint(x, y, di);
        bool cols = m_gridState == gsColMoving;
        int index = cols ? cell.X : cell.Y;
        int fixedCount = cols ? m_fixedCols : m_fixedRows;
        if (index >= fixedCount)
        {
            int newPos = index;
            bool ok = cols ? CheckColumnDrag(m_moveIndex, newPos, TPoint(x, y))
                           : CheckRowDrag(m_moveIndex, newPos, TPoint(x, y));
            if (ok && newPos != m_movePos) m_movePos = newPos;
            TRect r = cols ? CellRect(m_movePos, 0) : CellRect(0, m_movePos);
            m_movingLine = cols ? (m_movePos > m_moveIndex ? r.right : r.left)
                                : (m_movePos > m_moveIndex ? r.bottom : r.top);
            DrawMove();
        }
        break;
    }
    default:
        break;
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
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
        m_gridState = gsSelecting;
        MouseMove(shift, x, y);
        m_gridState = gsNormal;
        UpdateEdit();
        Click();
        break;
    case gsColSizing:
    case gsRowSizing:
    {
        m_sizingLine = -1;
        bool cols = state == gsColSizing;
        TRect start = cols ? CellRect(m_sizingIndex, 0) : CellRect(0, m_sizingIndex);
        int count = cols ? m_colCount : m_rowCount;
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
    {
        m_movingLine = -1;
        bool cols = state == gsColMoving;
        bool drop = cols ? EndColumnDrag(m_moveIndex, m_movePos, TPoint(x, y))
                         : EndRowDrag(m_moveIndex, m_movePos, TPoint(x, y));
        if (drop && m_moveIndex != m_movePos)
        {
            if (cols)
                MoveColumn(m_moveIndex, m_movePos);
            else
                MoveRow(m_moveIndex, m_movePos);
        }
        UpdateEdit();
        Invalidate();
        break;
    }
    default:
        UpdateEdit();
        break;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (handled) return true;
    m_wheelAccumulator += wheelDelta;
    while (m_wheelAccumulator >= WHEEL_DELTA || m_wheelAccumulator <= -WHEEL_DELTA)
    {
        bool down = m_wheelAccumulator < 0;
        m_wheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
        handled = down ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
    }
    return handled;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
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
        if (Row() > m_fixedRows) SetRow(Row() - 1);
        result = true;
    }
    return result;
}

void TCustomGrid::DoExit()
{
    TCustomControl::DoExit();
    if (!m_options.Contains(goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS;
        if (m_options.Contains(goRowSelect)) return;
        if (m_options.Contains(goTabs)) message.Result |= DLGC_WANTTAB;
        if (m_options.Contains(goEditing)) message.Result |= DLGC_WANTCHARS;
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (message.LParam == 0)
        {
            ScrollMessage(message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(message.WParam));
            message.Result = 0;
            return;
        }
        break;
    case WM_TIMER:
        if (message.WParam == kScrollTimer)
        {
            TimedScroll();
            return;
        }
        break;
    case WM_SIZE:
        TCustomControl::WndProc(message);
        UpdateScrollRange();
        if (m_editorMode && m_inplaceEdit) m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
        return;
    case WM_SETFOCUS:
        TCustomControl::WndProc(message);
        InvalidateRect(Selection());
        if (m_inplaceEdit && m_inplaceEdit->Visible() && m_inplaceEdit->CanFocus()) m_inplaceEdit->SetFocus();
        return;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(message);
        InvalidateRect(Selection());
        return;
    case WM_CANCELMODE:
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

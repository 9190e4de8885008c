// The plan chart's interaction: selection, mouse gestures, keyboard, editors, wheel, hints and
// automatic scrolling.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "zm/base/zm_localization.h"
#include "zm/base/zm_wide_helpers.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_input_helpers.h"
#include "zm/controls/zm_plan.h"
#include "zm/controls/zm_plan_calendar.h"

namespace ZM
{
namespace
{
int FloorDiv(double v)
{
    // Rounds toward minus infinity, so -0.5 gives -1 where a plain cast would give 0.
    return static_cast<int>(std::floor(v));
}

// How near a column's border in the header the mouse sizes the column.
constexpr int kBorderReach = 7;

bool NearBorder(int x, int border)
{
    return std::abs(x - border) <= kBorderReach;
}

// A column's borders that the mouse can size it by (the first column's left one is the chart's).
bool NearColumnBorder(const TColumn* col, int x)
{
    return (col->Index() != 0 && NearBorder(x, col->left)) || NearBorder(x, col->left + col->Width());
}

} // namespace

// ---- Selection -------------------------------------------------------------------------------------

bool TPlan::SelectCell(TRow* row, TColumn* column)
{
    // A handler that returns false vetoes the change; nothing is repainted or stored.
    if (OnSelectCell && !OnSelectCell(this, row, column)) return false;
    if (m_selectedRow) m_selectedRow->Invalidate();
    m_selectedRow = row;
    m_selectedColumn = column;
    if (row)
    {
        // A row off screen is scrolled to the top when it lies above and to the bottom when below.
        // For example, first 10, last 30 and index 35 give a new first row of 35 - 20 + 1 = 16.
        if (row->index >= m_rows->first && row->index < m_rows->last)
            row->Invalidate();
        else
            ScrollToRow(row->index < m_rows->first ? row->index
                                                   : row->index - (m_rows->last - m_rows->first) + 1);
    }
    return true;
}

void TPlan::ScrollToRow(int target)
{
    // ClampFirst keeps the target in range, and the hint goes because the cells under it move.
    m_rows->setFirst(m_rows->ClampFirst(target));
    ReleaseHint();
}

void TPlan::ScrollToDay(int target)
{
    m_days->setFirst(m_days->ClampFirst(target));
    ReleaseHint();
}

bool TPlan::SelectWork(TWork* work)
{
    if (OnSelectWork && !OnSelectWork(this, work)) return false;
    if (m_selectedWork) m_selectedWork->Invalidate();
    m_selectedWork = work;
    if (work)
    {
        // A work ending before the first shown day scrolls so the day before its end is first. One
        // beginning after the last day scrolls by its distance beyond plus one: first 100, last
        // 130 and begin 140 give 111.
        if (work->end < m_days->first)
            ScrollToDay(work->end - 1);
        else if (work->begin > m_days->last)
            ScrollToDay(m_days->first + work->begin - m_days->last + 1);
        else
            work->Invalidate();
    }
    // Runs for a null work too, so the links follow the deselection.
    m_links->SelectLinks(work);
    return true;
}

void TPlan::DeselectWork()
{
    // Calls SelectWork, and so the handler, only when a work is selected.
    if (m_selectedWork) SelectWork(nullptr);
}

void TPlan::SelectRow(int index)
{
    if (index >= 0 && index < m_rows->Count()) SelectCell((*m_rows)[index], m_selectedColumn);
}

void TPlan::SelectPrevRow(int count)
{
    // Steps back count rows, stopping at row 0; does nothing on the top row or with no row
    // selected.
    if (!m_selectedRow || m_selectedRow->index < 1) return;
    DeselectWork();
    SelectCell((*m_rows)[std::max(0, m_selectedRow->index - count)], m_selectedColumn);
}

void TPlan::SelectNextRow(int count)
{
    if (!m_selectedRow || m_selectedRow->index >= m_rows->Count() - 1) return;
    DeselectWork();
    SelectCell((*m_rows)[std::min(m_selectedRow->index + count, m_rows->Count() - 1)], m_selectedColumn);
}

// ---- Popups ----------------------------------------------------------------------------------------

TPoint TPlan::ScreenPoint(int x, int y)
{
    // Without a window handle the client point is returned unchanged.
    return HandleAllocated() ? ClientToScreen(TPoint(x, y)) : TPoint(x, y);
}

void TPlan::Popup(TPopupEnum popup, int x, int y, bool invalidate)
{
    const TPoint p = ScreenPoint(x, y);
    // A read-only chart or a menu that is not set opens nothing.
    if (readOnly || !m_popups[popup]) return;
    // When asked, repaints a square reaching two day widths each way around the point.
    if (invalidate) InvalidateRect(TPoint(x, y), 2 * m_days->width);
    m_popups[popup]->Popup(p.x, p.y);
}

// ---- Window messages -------------------------------------------------------------------------------

void TPlan::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_PAINT:
        PaintMessage(message);
        return;
    case WM_ERASEBKGND:
        // Reports the background as erased, so the window system does not clear it before
        // WM_PAINT.
        message.Result = 1;
        return;
    case WM_NCPAINT:
        TCustomControl::WndProc(message);
        NcPaint();
        return;
    case WM_NCCALCSIZE:
        TCustomControl::WndProc(message);
        // After the default calculation the client area is reduced by the border width.
        TakeBorderOffClient(message.WParam, message.LParam, BorderWidth());
        return;
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
        // Breaks rather than returns, so the default handling still runs.
        ReleaseHint();
        break;
    case WM_GETDLGCODE:
        // Keeps arrows, Tab and all other keys coming to the chart instead of dialog navigation.
        message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case WM_HSCROLL:
        // HIWORD is the thumb position and LOWORD the scroll code; Scroll takes the position
        // first.
        m_days->Scroll(HIWORD(message.WParam), LOWORD(message.WParam));
        return;
    case WM_VSCROLL:
        // Commits an open editor before the rows move under it.
        HideEditor(true);
        m_rows->Scroll(HIWORD(message.WParam), LOWORD(message.WParam));
        return;
    case WM_MOUSEWHEEL:
        MouseWheel(GET_WHEEL_DELTA_WPARAM(message.WParam));
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

void TPlan::MouseWheel(int delta)
{
    if (m_mouseState == msHeaderHint)
    {
        m_mouseState = msIdle;
        RepaintAll();
    }
    // Deltas below a notch (touchpads) add up instead of being lost.
    m_wheelRest += delta;
    // Partial deltas add up. Three touchpad deltas of 40 make one notch with nothing left over; a
    // rest of -130 gives -1 notch and leaves -10.
    const int notches = m_wheelRest / WHEEL_DELTA;
    m_wheelRest -= notches * WHEEL_DELTA;
    if (notches == 0) return;
    if (is_ctrl_pressed())
    {
        // Ctrl moves the days by step per notch; a positive delta moves to earlier days.
        ScrollToDay(m_days->first - notches * m_days->step);
        return;
    }
    HideEditor(true);
    // With useWinScrolling the rows scroll and the selection stays. Otherwise the selection moves:
    // negative notches select later rows, positive ones earlier rows.
    if (useWinScrolling)
        ScrollToRow(m_rows->first - notches);
    else if (notches < 0)
        SelectNextRow(-notches);
    else if (m_selectedRow && m_selectedRow->index >= 1)
    {
        DeselectWork();
        SelectCell((*m_rows)[std::max(0, m_selectedRow->index - notches)], m_selectedColumn);
    }
}

// ---- Mouse -----------------------------------------------------------------------------------------

void TPlan::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    // The hint is hidden and the editor committed before any hit test.
    StartPress(x, y);
    TColumn* col = GetCol(x);
    TRow* row = GetRow(y);
    // A link button wins over every other target under the mouse.
    if (PressLinkButton(x, y)) return;
    if (button == mbLeft && col && y < headerHeight())
    {
        // A header press off a border is remembered, so a sideways drag in IdleMouseMove can move
        // the column.
        if (StartColumnResize(col, x)) return;
        m_headerPressed = true;
    }
    TWork* w = nullptr;
    if (!row)
    {
        if (PressOffRows(col, x, y)) return;
    }
    else if (PressRow(button, row, col, x, y, w))
        return;
    // A left press in the Gantt area that hits no work starts dragging the days. m_dragFirst and
    // m_dragX are the reference MouseMove measures from.
    if (button == mbLeft && !w && !col)
    {
        m_mouseState = msDragDays;
        m_dragFirst = m_days->first;
        m_dragX = x;
        return;
    }
    // Any gesture state left from before is dropped.
    if (m_mouseState != msIdle)
    {
        m_mouseState = msIdle;
        RepaintAll();
    }
}

// Every press drops the pin, the hint and the day picked for a popup, focuses the chart and
// commits an open editor.
void TPlan::StartPress(int x, int y)
{
    m_pin = false;
    ReleaseHint();
    m_press = TPoint(x, y);
    // -1 means no day is picked.
    if (m_selectedDay != -1)
    {
        m_selectedDay = -1;
        RepaintAll();
    }
    if (CanFocus() && !Focused()) SetFocus();
    HideEditor(true);
}

// A press on a link's button opens the link menu for it.
bool TPlan::PressLinkButton(int x, int y)
{
    if (!m_popups[peLink]) return false;
    // m_currentLink is set even when null, so the link menu acts on the link under this press.
    const TLink* link = m_linkButtons.GetLinkFromCursor(x, y);
    m_currentLink = link;
    if (!link) return false;
    Popup(peLink, x, y, false);
    return true;
}

// A press on a column's border in the header sizes the column. The border before a column belongs
// to the visible column on its left.
bool TPlan::StartColumnResize(TColumn* col, int x)
{
    // The first column has no border before it that belongs to a column.
    TColumn* before = col->Index() != 0 ? col->Prev(true) : nullptr;
    TColumn* resize = nullptr;
    int line = 0;
    if (before && NearBorder(x, col->left))
    {
        resize = before;
        line = col->left - 1;
    }
    else if (NearBorder(x, col->left + col->Width()))
    {
        resize = col;
        line = col->left + col->Width() - 1;
    }
    if (!resize) return false;
    m_mouseState = msResizeColumn;
    m_resizeColumn = resize;
    m_resizeLine = line;
    m_resizeOffset = line - x;
    RepaintAll();
    return true;
}

// A press off the rows (header or below the last row): the days' menu in the day band, the column
// button. True when the press is done.
bool TPlan::PressOffRows(TColumn* col, int x, int y)
{
    // Needs day view, no column under the mouse, the lower half of the header and a days menu.
    if (!col && m_days->viewType == vtDays && InDayBand(y) && m_popups[peDays])
    {
        m_selectedDay = PixelToDay(x);
        Popup(peDays, x, y, false);
        if (m_mouseState == msHeaderHint) return true;
    }
    if (OnColumnButton(x, y))
    {
        m_columnButtonPressed = true;
        RepaintAll();
    }
    // Returns false so MouseDown goes on, for example to start dragging the days.
    return false;
}

// A press on a row selects its cell and the work under the mouse (w), opens the editor of the
// selected cell, folds the tree, opens a menu or grabs the selected work. True when the press is
// done.
bool TPlan::PressRow(TMouseButton button, TRow* row, TColumn* col, int x, int y, TWork*& w)
{
    // The tree sign is tested before the selection changes, so a click on it does not open the
    // editor.
    const bool treeClick = button == mbLeft && col && TreeSignHit(row, col, x);
    w = row->GetWorkFromCursor(x);
    if (row == m_selectedRow && col == m_selectedColumn)
    {
        // A second press on the selected cell opens its editor with no key.
        if (col && !treeClick) ShowEditor(row, col, 0);
    }
    else
        SelectCell(row, col);
    // changed stays false when the work was already selected or the handler vetoed the change.
    const bool changed = w != m_selectedWork && SelectWork(w);
    if (treeClick)
    {
        Smp_Node_Ex* node = row->node;
        node->set_expanded(!node->get_expanded());
        if (OnTreeSign) OnTreeSign(this, node);
        // After the fold, setRoot is called again with the current root.
        setRoot(m_root);
        return true;
    }
    if (button == mbRight && m_mouseState == msIdle) RowPopup(col, w, x, y);
    // GrabWork runs only for a left press in the Gantt area, on a writable chart, with a work
    // selected.
    return button == mbLeft && !col && !readOnly && m_selectedWork && GrabWork(row, x, y, changed);
}

bool TPlan::TreeSignHit(TRow* row, TColumn* col, int x) const
{
    Smp_Node_Ex* node = row->node;
    // The tree depth is taken relative to the root's level, and x relative to the column's left.
    return col->DrawTree() && node && node->m_first_child && !node->is_childless() &&
           IsTreeClicked(node, m_root ? m_root->m_level : 0, x - col->left);
}

// The menu of a right press on a row: the work's, the grid's, or the plan's on a day of a row
// with works.
void TPlan::RowPopup(TColumn* col, TWork* w, int x, int y)
{
    if (w && w->kind == wkNormal && m_popups[peWork])
        Popup(peWork, x, y, false);
    else if (col)
        Popup(peGrid, x, y, false);
    else if (!w && m_popups[pePlan])
    {
        m_selectedDay = PixelToDay(x);
        // Needs a day on or after the first shown day and a selected row with normal work;
        // otherwise the pick is cleared. m_pin marks the day while the menu is open.
        if (m_selectedDay >= m_days->first && m_selectedRow && m_selectedRow->HasNormalWork())
        {
            m_pin = true;
            Popup(pePlan, x, y, true);
        }
        else
            m_selectedDay = -1;
    }
}

// A press on the selected work moves it (inside it, or anywhere on a work just selected) or
// starts a link from its handle. False when the press missed it.
bool TPlan::GrabWork(TRow* row, int x, int y, bool changed)
{
    TWork* hw = nullptr;
    const int handle = row->GetHandlesFromCursor(x, hw, maSelected);
    if (handle == hhNothing) return false;
    // A work just selected by this press moves wherever it was hit. An already selected work moves
    // only when pressed inside it, while a press on its handle starts a link.
    if (changed || handle == hhInside)
        StartWorkMove(row, x);
    else
        StartLink(row, handle, hw, x, y);
    return true;
}

void TPlan::StartWorkMove(TRow* row, int x)
{
    const TDays& d = *m_days;
    const int begin = m_selectedWork->begin;
    m_mouseState = msMoveWork;
    // Distance from the work's unclamped start pixel to the mouse. With gridWidth 200, lead 5,
    // first 10, width 20, step 7 and begin 24 the start is 245, so a press at 260 gives 15.
    m_grabOffset = x - gridWidth() - d.lead -
                   static_cast<int>(static_cast<long long>(begin - d.first) * d.width / d.step);
    m_leftOffset = x - cx(begin);
    m_dayShift = 0;
    // Repaints the Gantt part of the selected row.
    const int top = this->y(m_selectedRow ? m_selectedRow->index : row->index);
    InvalidateRect(gridWidth(), top, clientWidth(), top + rowHeight());
}

void TPlan::StartLink(TRow* row, int handle, TWork* work, int x, int y)
{
    m_mouseState = msLink;
    m_linkHandle = handle;
    m_linkStartRow = m_linkRow = row->index;
    // hhStart links from the work's begin; any other handle links from its end.
    m_linkStartDay = m_linkDay = handle == hhStart ? work->begin : work->end;
    m_snapped = false;
    InvalidateRect(x - 10, y - 10, x + 10, y + 10);
}

// The lower half of the header, where the days are named.
bool TPlan::InDayBand(int y) const
{
    const int h = headerHeight();
    // Strict on both sides: a header 50 high gives y from 26 to 49.
    return h / 2 < y && y < h;
}

bool TPlan::OnColumnButton(int x, int y) const
{
    return x >= m_columnButton.left && x < m_columnButton.right && y >= m_columnButton.top &&
           y < m_columnButton.bottom;
}

// Days from the first day shown to pixel px, rounded down.
int TPlan::DaysTo(int px) const
{
    const TDays& d = *m_days;
    // Example: step 7, width 20, gridWidth 200, lead 5 and px 215 give floor(3.5) = 3.
    return FloorDiv(static_cast<double>(d.step) * (px - gridWidth() - d.lead) / d.width);
}

TRect TPlan::LinkElbowRect() const

{
    // Both ends are clamped to the visible area; the 25-pixel margin covers the arrow head.
    const TPoint s(cx(m_linkStartDay), cy(m_linkStartRow) + rowHeight() / 2);
    const TPoint m(cx(m_linkDay), cy(m_linkRow) + rowHeight() / 2);
    // The arrow head reaches 20 pixels back from the tip.
    return TRect(std::min(s.x, m.x) - 25, std::min(s.y, m.y) - 25, std::max(s.x, m.x) + 25,
                 std::max(s.y, m.y) + 25);
}

void TPlan::UpdateLinkDay(int x, int y, bool snap)
{
    const TDays& d = *m_days;
    // Adding half a day width rounds to the nearest day boundary: with step 1 and width 20, 70
    // pixels past the start gives day 4 rather than 3.
    m_linkDay = d.first + DaysTo(x + d.width / 2);
    m_linkRow = PixelToRow(y);
    m_snapped = false;
    if (!snap) return;
    TRow* row = GetRow(y);
    TWork* w = nullptr;
    // Snaps only in the Gantt area over a row with a work handle under the mouse; the end then
    // becomes that work's begin or end.
    if (!GetCol(x) && row)
    {
        const int h = row->GetHandlesFromCursor(x, w, maLinking);
        if (IsHandle(h))
        {
            m_snapped = true;
            m_linkDay = h == hhStart ? w->begin : w->end;
        }
    }
}

void TPlan::MouseMove(TShiftState shift, int x, int y)
{
    m_mouse = TPoint(x, y);
    TColumn* col = GetCol(x);
    TRow* row = GetRow(y);
    switch (m_mouseState)
    {
    case msIdle:
        IdleMouseMove(shift, col, row, x, y);
        return;
    case msLink:
        TrackLink(x, y);
        return;
    case msMoveWork:
        TrackWorkMove(x);
        return;
    case msResizeColumn:
        // Repaints the old and the new position of the 2-pixel resize line.
        InvalidateRect(m_resizeLine - 1, 0, m_resizeLine + 1, clientHeight());
        m_resizeLine = x + m_resizeOffset;
        InvalidateRect(m_resizeLine - 1, 0, m_resizeLine + 1, clientHeight());
        return;
    case msMoveColumn:
        TrackColumnMove(col);
        return;
    case msHeaderHint:
        TrackHeaderHint(x, y);
        return;
    case msDragDays:
    {
        // Both day counts are measured from the press, so there is no drift, and the days move
        // twice as far as the mouse. Dragging 3 days' worth to the right shows days 6 earlier.
        const int dn = DaysTo(x), dp = DaysTo(m_dragX);
        if (dn != dp) ScrollToDay(m_dragFirst + 2 * (dp - dn));
        return;
    }
    default:
        return;
    }
}

// With no gesture under way the cursor shows what a press would do; a column's caption pressed
// and dragged sideways starts moving the column.
void TPlan::IdleMouseMove(TShiftState shift, TColumn* col, TRow* row, int x, int y)
{
    if (m_headerPressed && col)
    {
        // More than 8 pixels sideways from the press turns the header press into a column move.
        // Until then the cursor is left alone.
        if (std::abs(m_press.x - x) > 8) StartColumnMove();
        return;
    }
    if (m_linkButtons.GetLinkFromCursor(x, y))
        SetCursor(crHandPoint);
    else if (row && !col)
    {
        TWork* w = nullptr;
        const int handle = row->GetHandlesFromCursor(x, w, maSelected);
        // Inside the selected work shows the sizing cursor, a handle shows the hand, and anything
        // else the default cursor.
        SetCursor(handle == hhInside ? crSizeWE : IsHandle(handle) ? crHandPoint : crDefault);
    }
    else if (col && y < headerHeight())
        SetCursor(NearColumnBorder(col, x) ? crHSplit : crDefault);
    else if (!col && InDayBand(y))
    {
        // Entering the day band starts the header hint; TrackHeaderHint updates it from then on.
        m_mouseState = msHeaderHint;
        SetCursor(crHandPoint);
        TCustomControl::MouseMove(shift, x, y);
    }
    else
    {
        SetCursor(crDefault);
        if (row && col)
            ActivateHint(col, row);
        else
            ReleaseHint();
    }
}

void TPlan::StartColumnMove()
{
    m_headerPressed = false;
    m_mouseState = msMoveColumn;
    m_moveColumn = GetCol(m_press.x);
    m_targetColumn = nullptr;
    // The insert line starts at the moved column's left edge.
    m_insertLine = m_moveColumn ? m_moveColumn->left : 0;
    RepaintAll();
}

// The link's elbow follows the mouse; near an edge of the plan a timer scrolls towards it.
void TPlan::TrackLink(int x, int y)
{
    if (!m_selectedWork) return;
    InvalidatePlanRect(LinkElbowRect());
    UpdateLinkDay(x, y, true);
    const int cw = clientWidth(), ch = clientHeight(), gw = gridWidth(), h = headerHeight();
    // The edge zones are 70 pixels deep (the grid for the left, the header for the top). The
    // interval is the distance into the zone from its inner side, so nearer the edge scrolls
    // faster: x 780 in a width of 800 gives 20 ms.
    if (x > cw - 70)
        createTimer(cw - x, SB_LINEDOWN, false);
    else if (x < gw)
        createTimer(x - gw + 70, SB_LINEUP, false);
    else if (y > ch - 70)
        createTimer(ch - y, SB_LINEDOWN, true);
    else if (y < h)
        createTimer(y - h + 70, SB_LINEUP, true);
    else
    {
        // Outside the zones the timer stops, and the elbow is repainted where it now is after the
        // old one was cleared above.
        deleteTimer();
        InvalidatePlanRect(LinkElbowRect());
    }
}

// The shift in days of the work being moved, from where it was grabbed.
void TPlan::TrackWorkMove(int x)
{
    if (!m_selectedWork) return;
    const TDays& d = *m_days;
    // Half a day in pixels rounds the shift to the nearest day: width 20 and step 1 give 10.
    // m_dayShift is the day under the grabbed point minus the current begin.
    const int half = d.width / (2 * d.step);
    m_dayShift = d.first + DaysTo(x + half - m_grabOffset) - m_selectedWork->begin;
    if (m_selectedWork->row) m_selectedWork->row->InvalidateGantt();
}

// The insert line of a moved column: after the column under the mouse when moving right, else
// before it.
void TPlan::TrackColumnMove(TColumn* col)
{
    if (!col || !m_moveColumn) return;
    m_targetColumn = col;
    // Moving right, the line goes after the target's right edge; otherwise at its left edge.
    const int line = m_moveColumn->Index() < col->Index() ? col->left + col->Width() : col->left;
    // An unchanged line causes no repaint.
    if (line == m_insertLine) return;
    InvalidateRect(m_insertLine - 2, 0, m_insertLine + 2, clientHeight());
    m_insertLine = line;
    InvalidateRect(m_insertLine - 2, 0, m_insertLine + 2, clientHeight());
}

// The hint over the day band names the day (or week) under the mouse; leaving the band ends it.
void TPlan::TrackHeaderHint(int x, int y)
{
    if (x > gridWidth() + m_days->lead && InDayBand(y))
    {
        m_hintDay = PixelToDay(x);
        // m_withoutDate picks the day number over the week name.
        m_hintText = m_withoutDate ? DayNumber(m_hintDay) : WeekName(m_hintDay);
        m_hintColor = clWhite;
    }
    else
        m_mouseState = msIdle;
    MarkRepaint();
    // Repaints the header above the days with a 5-pixel margin; MarkRepaint makes the back buffer
    // redraw.
    InvalidateRect(gridWidth() - 5, -5, clientWidth() + 5, headerHeight() + 5);
}

void TPlan::MouseUp(TMouseButton, TShiftState, int x, int y)
{
    // Any automatic scrolling stops on release.
    deleteTimer();
    const int state = m_mouseState;
    switch (state)
    {
    case msLink:
        if (TRow* row = GetRow(y))
        {
            TWork* w = nullptr;
            // The drop is tested at the link day's pixel, not the mouse x, so a snapped end
            // counts. The handler gets both handle codes cast to link types, and only for a handle
            // on another work.
            const int h = row->GetHandlesFromCursor(cx(m_linkDay), w, maDrop);
            if (IsHandle(h) && OnSetLink && m_selectedWork && w != m_selectedWork)
                OnSetLink(this, m_selectedWork, static_cast<TLinkType>(m_linkHandle), w,
                          static_cast<TLinkType>(h));
        }
        break;
    case msMoveWork:
        // A shift of 0 reports nothing.
        if (OnMoveWork && m_selectedWork && m_dayShift != 0) OnMoveWork(this, m_selectedWork, m_dayShift);
        break;
    case msResizeColumn:
        if (m_resizeColumn)
        {
            const int width = std::max(m_resizeLine - m_resizeColumn->left + 1, m_columnsObject->minWidth);
            m_resizeColumn->setWidth(width);
            m_days->Update();
        }
        break;
    case msMoveColumn:
        // The moved column takes the target's index.
        if (m_moveColumn && m_targetColumn) m_moveColumn->SetIndex(m_targetColumn->Index());
        break;
    default:
        break;
    }
    // The states from msLink to msMoveColumn end here, and the gesture pointers are cleared.
    if (state >= msLink && state <= msMoveColumn)
    {
        m_mouseState = msIdle;
        m_resizeColumn = m_moveColumn = m_targetColumn = nullptr;
        RepaintAll();
    }
    // Releasing during the header hint keeps the hint. The column dialog opens only when the
    // release is over the pressed button.
    if (state != msHeaderHint)
    {
        if (m_columnButtonPressed)
        {
            m_columnButtonPressed = false;
            RepaintAll();
            if (OnColumnButton(x, y))
            {
                m_columnsObject->ShowDialog();
                m_days->Update();
            }
        }
        m_headerPressed = false;
        // A days drag ends here.
        if (state == msDragDays) m_mouseState = msIdle;
    }
}

// ---- Keyboard --------------------------------------------------------------------------------------

void TPlan::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    if (!m_selectedRow) return;
    const int r = m_selectedRow->index, count = m_rows->Count();
    // page is the number of rows shown.
    const int page = m_rows->last - m_rows->first;
    switch (key)
    {
    case VK_PRIOR:
        if (r > 0)
        {
            DeselectWork();
            // Page Up moves page - 1 rows: a page of 20 from row 30 selects row 11.
            SelectRow(std::max(0, r - page + 1));
        }
        break;
    case VK_NEXT:
        if (r < count - 1)
        {
            DeselectWork();
            SelectRow(std::min(count - 1, r + page - 1));
        }
        break;
    case VK_END:
        if (r < count - 1)
        {
            DeselectWork();
            SelectRow(count - 1);
        }
        break;
    case VK_HOME:
        if (r > 0)
        {
            DeselectWork();
            SelectRow(0);
        }
        break;
    case VK_UP:
        if (r > 0)
        {
            DeselectWork();
            SelectRow(r - 1);
        }
        break;
    case VK_DOWN:
        SelectNextRow(1);
        break;
    case VK_LEFT:
    {
        DeselectWork();
        TColumn* target = nullptr;
        // With no column selected the search starts after the last column.
        const int from = m_selectedColumn ? m_selectedColumn->Index() : m_columnsObject->Count();
        // Stops at firstSelectable; when no earlier visible column exists, First(false) selects
        // the first selectable one.
        for (int i = from - 1; i >= std::max(0, m_columnsObject->firstSelectable); --i)
            if (m_columnsObject->getItem(i)->Visible())
            {
                target = m_columnsObject->getItem(i);
                break;
            }
        if (!target) target = m_columnsObject->First(false);
        SelectCell(m_selectedRow, target);
        break;
    }
    case VK_RIGHT:
    {
        // Right past the last column moves the selection to the Gantt side (no column) and selects
        // the row's first work.
        TColumn* next = m_selectedColumn ? m_selectedColumn->Next() : nullptr;
        if (next)
            SelectCell(m_selectedRow, next);
        else
        {
            TRow* row = m_selectedRow;
            SelectCell(row, nullptr);
            if (!row->works.empty()) SelectWork(&row->works.front());
        }
        break;
    }
    default:
        break;
    }
    // Only Enter or a typed character from 32 to 255 opens the editor of the selected cell.
    if (!m_selectedRow || !m_selectedColumn || m_selectedColumn->Editor == etNone) return;
    const unsigned short ch = key == VK_RETURN ? 0 : GetCharFromVirtualKey(key);
    if (key != VK_RETURN && (ch < 32 || ch > 255)) return;
    ShowEditor(m_selectedRow, m_selectedColumn, key == VK_RETURN ? WideChar(VK_RETURN) : WideChar(ch));
    // The typed character lands in the editor.
    if (m_activeEditor && key != VK_RETURN) PostKeyEx(m_activeEditor, static_cast<char>(key), shift);
}

void TPlan::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
    if (key == VK_ESCAPE && m_mouseState != msIdle)
    {
        m_mouseState = msIdle;
        deleteTimer();
        RepaintAll();
    }
}

// ---- Editors ---------------------------------------------------------------------------------------

void TPlan::ShowEditor(TRow* row, TColumn* column, WideChar key)
{
    // Discards whatever the previous editor held.
    HideEditor(false);
    if (!row || !column || column->Editor == etNone || readOnly) return;
    TCell cell = FilledCell(row, column);
    // A disabled cell gets no editor.
    if (cell.flags & cfDisabled) return;
    m_editorValue = TEditorValue(column->Editor);
    TWinControl* editor = nullptr;
    // Tab ends the edit (editorKeyDown) instead of moving to the next control.
    auto wantTab = [](TWinControl* control)
    {
        // Adds DLGC_WANTTAB after the control's own handling, so Tab reaches editorKeyDown.
        control->WindowProc = [control](TMessage& m)
        {
            control->WndProc(m);
            if (m.Msg == WM_GETDLGCODE) m.Result |= DLGC_WANTTAB;
        };
    };
    // Each edit is made once, hidden and owned by the chart, then reused.
    auto makeEdit = [this, &wantTab](TEdit*& e)
    {
        if (!e)
        {
            e = new TEdit(this);
            e->SetVisible(false);
            wantTab(e);
        }
        return e;
    };
    switch (column->Editor)
    {
    case etText:
    {
        TEdit* edit = makeEdit(m_textEdit);
        m_editorValue.text = cell.text;
        edit->SetText(cell.text);
        editor = edit;
        break;
    }
    case etNumber:
    {
        TEdit* edit = makeEdit(m_numberEdit);
        edit->SetNumbersOnly(true);
        edit->SetAlignment(taRightJustify);
        edit->SetText(cell.text);
        // Text that is not a number is held as 0, the value compared on exit.
        m_editorValue.number = cell.text.ToIntDef(0);
        editor = edit;
        break;
    }
    case etDateTime:
        if (!m_datePicker)
        {
            m_datePicker = new TDateTimePicker(this);
            m_datePicker->SetVisible(false);
            m_datePicker->OnCloseUp = TNotifyEvent(this, &TPlan::dateCloseUp);
            wantTab(m_datePicker);
        }
        // Every opening starts at the first field (the format read again), handed the cell's date
        // (today where it has none), never its text.
        m_editorValue.date = cell.date.Val != 0 ? TDateTime(std::trunc(cell.date.Val)) : Date();
        m_datePicker->SetKind(dtkDate);
        m_datePicker->SetDateTime(m_editorValue.date);
        editor = m_datePicker;
        break;
    case etBool:
        // A bool cell toggles at once, with no editor, but only for a press (key 0), Enter or
        // Space; other keys change nothing.
        m_editorValue.checked = !cell.checked;
        if (OnEditorExit && (key == 0 || key == VK_RETURN || key == VK_SPACE))
            OnEditorExit(this, m_selectedRow, m_selectedColumn, m_editorValue);
        return;
    default:
        return; // etMultiLine: no editor
    }
    editor->OnKeyDown = TKeyEvent(this, &TPlan::editorKeyDown);
    editor->OnKeyPress = TKeyPressEvent(this, &TPlan::editorKeyPress);
    static_cast<TControl*>(editor)->SetParent(this);
    editor->SetTabStop(false);
    int width = column->Width() - 1;
    // A date in a narrow column: the picker reaches past the column rather than hide the end of
    // the date under its drop button.
    if (editor == m_datePicker) width = std::max(width, m_datePicker->FullTextWidth());
    editor->SetBounds(column->left, y(row->index), width, rowHeight() - 1);
    m_activeEditor = editor;
    editor->SetVisible(true);
    if (editor->CanFocus()) editor->SetFocus();
}

void TPlan::HideEditor(bool accept)
{
    if (!m_activeEditor || !m_activeEditor->Visible()) return;
    // A date typed that makes none stores nothing: the editor closes and the user is told.
    const bool refused = accept && m_activeEditor == m_datePicker && m_datePicker->TypedValueInvalid();
    if (refused) accept = false;
    // Takes the kind from the selected column, or else from the value the editor opened with.
    TEditorValue v(m_selectedColumn ? m_selectedColumn->Editor : m_editorValue.type);
    if (accept)
    {
        switch (v.type)
        {
        case etDateTime:
            v.date = m_activeEditor == m_datePicker ? std::trunc(m_datePicker->Date().Val)
                                                    : m_editorValue.date.Val;
            break;
        case etNumber:
            // Text that is not a number keeps the number the editor opened with.
            v.number = m_activeEditor->Text().ToIntDef(m_editorValue.number);
            break;
        case etText:
            v.text = m_activeEditor->Text();
            break;
        default:
            break;
        }
    }
    if (accept && OnEditorExit)
    {
        // An unchanged value of a kind from etText to etBool skips the handler. A handler
        // answering false keeps the editor open and visible.
        const bool sameKind = v.type == m_editorValue.type && v.type >= etText && v.type <= etBool;
        if (!(sameKind && !(v != m_editorValue)))
            if (!OnEditorExit(this, m_selectedRow, m_selectedColumn, v)) return;
    }
    TWinControl* editor = m_activeEditor;
    m_activeEditor = nullptr;
    // Focus returns to the chart before the editor is hidden.
    if (CanFocus()) SetFocus();
    editor->SetVisible(false);
    if (refused) TellDateRefused();
}

void TPlan::TellDateRefused()
{
    static constexpr const char16_t* kText = u"Wpisana data nie istnieje; wartość pozostała bez zmian.";
    // Falls back to the built-in text when no localized one is found.
    const char16_t* text = GetLocalizationText("editor.invalid_date", kText);
    const char16_t* caption = GetLocalizationText(TextId::warning_error);
    MessageBoxZM(text ? text : kText, caption ? caption : GetBuiltInText(TextId::warning_error),
                 MB_OK | MB_ICONWARNING);
}

void TPlan::editorKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_TAB || key == VK_RETURN)
    {
        // The key is zeroed so the editor does not handle it as well.
        key = 0;
        HideEditor(true);
    }
    else if (key == VK_ESCAPE)
    {
        key = 0;
        HideEditor(false);
    }
}

void TPlan::editorKeyPress(TObject*, WideChar& key)
{
    // Drops the Enter character so it does not reach the editor after KeyDown has closed it.
    if (key == u'\r') key = 0;
}

void TPlan::dateCloseUp(TObject*)
{
    HideEditor(true);
}

// ---- Hints -----------------------------------------------------------------------------------------

void TPlan::ActivateHint(TColumn* column, TRow* row)
{
    // A hint already shown for this cell is left as it is.
    if (m_hintShown && m_hintRow == row && m_hintColumn == column) return;
    TCell cell = FilledCell(row, column);
    if (!(cell.flags & cfText)) return;
    TRect r = cell.rect;
    if (column->DrawTree() && row->node)
        r.left += GetNodeOffset(row->node, m_root ? m_root->m_level : 0, true);
    TCanvas* canvas = m_buffer->Canvas();
    canvas->Font()->Assign(Font());
    canvas->Font()->SetStyle(cell.fontStyle);
    const int tw = canvas->TextWidth(cell.text);
    // A hint shows only when the text plus 8 pixels of padding overflows the cell. The rectangle
    // is widened to the text, moved 1 pixel up and left, and made 4 pixels shorter.
    if (r.Width() < tw + 8)
    {
        r.right = r.left + tw + 8;
        const TPoint tl = ScreenPoint(r.left, r.top), br = ScreenPoint(r.right, r.bottom);
        m_hint->Font()->Assign(canvas->Font());
        m_hint->ActivateHint(TRect(tl.x - 1, tl.y - 1, br.x, br.y - 4), cell.text);
        m_hintRow = row;
        m_hintColumn = column;
        m_hintShown = true;
    }
    else
        ReleaseHint();
    // Resets the style so later drawing on the buffer starts plain.
    canvas->Font()->SetStyle(TFontStyles());
}

void TPlan::ReleaseHint()
{
    m_hintRow = nullptr;
    m_hintColumn = nullptr;
    m_hintShown = false;
    // Releasing the handle hides the hint window.
    if (m_hint && m_hint->HandleAllocated()) m_hint->ReleaseHandle();
}

// ---- Automatic scrolling ---------------------------------------------------------------------------

void TPlan::createTimer(int interval, int code, bool vertical)
{
    m_timerCode = code;
    m_timerVertical = vertical;
    if (m_timer)
    {
        // An existing timer only changes its interval, at least 10 ms; a new one starts at 100 ms.
        // The code and direction are stored on every call.
        m_timer->SetInterval(static_cast<unsigned>(std::max(interval, 10)));
        return;
    }
    m_timer = new TTimer(this);
    m_timer->SetOnTimer(TNotifyEvent(this, &TPlan::onTimer));
    m_timer->SetInterval(100);
    m_timer->SetEnabled(true);
}

void TPlan::deleteTimer()
{
    delete m_timer;
    m_timer = nullptr;
}

void TPlan::onTimer(TObject*)
{
    // Each tick moves the link end from the last mouse position without snapping, then scrolls one
    // line with 0 as the position.
    UpdateLinkDay(m_mouse.x, m_mouse.y, false);
    if (m_timerVertical)
        m_rows->Scroll(0, m_timerCode);
    else
        m_days->Scroll(0, m_timerCode);
    MarkRepaint();
}

} // namespace ZM

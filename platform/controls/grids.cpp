#include "platform/controls/grids.h"

#include <algorithm>

#include "platform/controls/forms.h"

namespace
{
const UnicodeString kIndexOutOfRange = u"Grid index out of range";
const UnicodeString kFixedColTooBig = u"Fixed column count must be less than column count";
const UnicodeString kFixedRowTooBig = u"Fixed row count must be less than row count";
const UINT_PTR kScrollTimer = 1;

[[noreturn]] void InvalidOp(const UnicodeString& message)
{
    throw EInvalidGridOperation(message);
}

bool PointInGridRect(int col, int row, const TGridRect& r)
{
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

TGridRect GridRect(TGridCoord a, TGridCoord b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Pixels a cell takes on its axis with its line; a hidden cell (-1) takes none.
int Span(const TGridAxisDrawInfo& axis, int index)
{
    int extent = axis.GetExtent(index);
    return extent < 0 ? 0 : extent + axis.EffectiveLineWidth;
}

void CalcAxis(TGridAxisDrawInfo& axis)
{
    axis.FixedBoundary = 0;
    for (int i = 0; i < axis.FixedCellCount; ++i)
        axis.FixedBoundary += Span(axis, i);
    axis.GridBoundary = axis.FixedBoundary;
    axis.FullVisBoundary = axis.FixedBoundary;
    // No whole cell in view gives a visible count of 0.
    axis.LastFullVisibleCell = axis.FirstGridCell - 1;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i)
    {
        axis.GridBoundary += Span(axis, i);
        if (axis.GridBoundary > axis.GridExtent + axis.EffectiveLineWidth)
        {
            axis.GridBoundary = axis.GridExtent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.FullVisBoundary = axis.GridBoundary;
    }
}

// The cell at a pixel position of an axis, or -1.
int CellAtPos(const TGridAxisDrawInfo& axis, int pos)
{
    if (pos < 0) return -1;
    int start = 0;
    if (pos < axis.FixedBoundary)
    {
        for (int i = 0; i < axis.FixedCellCount; ++i)
        {
            start += Span(axis, i);
            if (pos < start) return i;
        }
        return -1;
    }
    start = axis.FixedBoundary;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && start <= axis.GridExtent; ++i)
    {
        start += Span(axis, i);
        if (pos < start) return i;
    }
    return -1;
}

// Pixel range of the cells lo..hi that are in view; false when none is.
bool AxisRange(const TGridAxisDrawInfo& axis, int lo, int hi, int& from, int& to)
{
    bool found = false;
    int pos = 0;
    auto take = [&](int i)
    {
        int extent = std::max(axis.GetExtent(i), 0);
        if (!found) from = pos;
        found = true;
        to = pos + extent;
    };
    for (int i = 0; i < axis.FixedCellCount && i <= hi; ++i)
    {
        if (i >= lo) take(i);
        pos += Span(axis, i);
    }
    pos = axis.FixedBoundary;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && i <= hi && pos <= axis.GridExtent; ++i)
    {
        if (i >= lo) take(i);
        pos += Span(axis, i);
    }
    return found;
}

// Where index i goes when the item at fromIndex moves to toIndex.
int MovedIndex(int i, int fromIndex, int toIndex)
{
    if (i == fromIndex) return toIndex;
    if (fromIndex < toIndex && i > fromIndex && i <= toIndex) return i - 1;
    if (fromIndex > toIndex && i >= toIndex && i < fromIndex) return i + 1;
    return i;
}

// Moves one item of a per-column or per-row list (empty lists stay empty).
template <class V>
void MoveItem(V& v, int fromIndex, int toIndex)
{
    if (v.empty()) return;
    auto item = v[fromIndex];
    v.erase(v.begin() + fromIndex);
    v.insert(v.begin() + toIndex, item);
}

// The last first cell that still fills the axis: walks back from the last cell over one client.
int CalcMaxCell(const TGridAxisDrawInfo& axis, int last)
{
    int avail = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
    int result = last;
    int used = 0;
    for (int i = last; i >= axis.FixedCellCount; --i)
    {
        used += Span(axis, i);
        if (used > avail) break;
        result = i;
    }
    return std::max(result, axis.FixedCellCount);
}
} // namespace

// ---- TInplaceEdit ------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner)
{
    m_parentCtl3D = false;
    m_ctl3D = false;
    m_tabStop = false;
    m_borderStyle = bsNone;
    m_visible = false;
    OnChange = [this](TObject*)
    {
        if (m_grid && m_shown) m_grid->UpdateText();
    };
}

void TInplaceEdit::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE;
}

void TInplaceEdit::Move(const TRect& loc)
{
    UpdateLoc(loc);
    if (!m_shown)
    {
        m_shown = true;
        SetVisible(true);
    }
    if (m_grid && m_grid->Focused()) SetFocus();
}

void TInplaceEdit::UpdateLoc(const TRect& loc)
{
    SetBounds(loc.left, loc.top, std::max(loc.Width(), 0), std::max(loc.Height(), 0));
}

void TInplaceEdit::Hide()
{
    if (!m_shown) return;
    bool hadFocus = Focused();
    m_shown = false;
    SetVisible(false);
    if (hadFocus && m_grid && m_grid->CanFocus()) m_grid->SetFocus();
}

void TInplaceEdit::UpdateContents()
{
    if (!m_grid) return;
    bool shown = m_shown;
    m_shown = false; // loading the text is not an edit
    SetText(m_grid->GetEditText(m_grid->Col(), m_grid->Row()));
    SetMaxLength(m_grid->GetEditLimit());
    m_shown = shown;
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift)
{
    auto sendToParent = [&]
    {
        m_grid->KeyDown(key, shift);
        key = 0;
    };
    if (m_grid)
    {
        int len = static_cast<int>(GetText().Length());
        switch (key)
        {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            sendToParent();
            break;
        case VK_ESCAPE:
            // Esc takes the cell's text back and closes the editor.
            UpdateContents();
            m_grid->HideEditor();
            key = 0;
            break;
        case VK_LEFT:
        case VK_HOME:
            if (shift.Contains(ssCtrl) || (SelStart() == 0 && SelLength() == 0)) sendToParent();
            break;
        case VK_RIGHT:
        case VK_END:
            if (shift.Contains(ssCtrl) || (SelStart() >= len && SelLength() == 0)) sendToParent();
            break;
        case VK_TAB:
            if (!shift.Contains(ssAlt)) sendToParent();
            break;
        case VK_DELETE:
            if (shift.Contains(ssCtrl))
                sendToParent();
            else if (!m_grid->CanEditModify())
                key = 0;
            break;
        default:
            break;
        }
    }
    if (key != 0) TCustomEdit::KeyDown(key, shift);
}

void TInplaceEdit::KeyPress(WideChar& key)
{
    if (m_grid)
    {
        m_grid->KeyPress(key);
        if (key >= 32 && !m_grid->CanEditAcceptKey(key)) key = 0;
        switch (key)
        {
        case 9:
        case 27:
        case 13:
            key = 0;
            break;
        default:
            if ((key == 8 || key == 22 || key == 24 || key >= 32) && !m_grid->CanEditModify()) key = 0;
            break;
        }
    }
    if (key != 0) TCustomEdit::KeyPress(key);
}

void TInplaceEdit::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE)
    {
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        if (m_grid && m_grid->Options().Contains(goTabs)) message.Result |= DLGC_WANTTAB;
        return;
    }
    TCustomEdit::WndProc(message);
}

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
    Initialize();
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::Initialize()
{
    m_topLeft = {m_fixedCols, m_fixedRows};
    m_current = m_topLeft;
    m_anchor = m_current;
    if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
}

void TCustomGrid::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth) params.Style |= WS_HSCROLL;
    if (m_borderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::CreateWnd()
{
    TCustomControl::CreateWnd();
    UpdateScrollRange();
}

// ---- Shape

int TCustomGrid::ExtentOf(int index, bool horz) const
{
    const std::vector<int>& v = horz ? m_colWidths : m_rowHeights;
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
    if (index < 0 || index >= m_colCount) InvalidOp(kIndexOutOfRange);
    if (m_colWidths.empty()) m_colWidths.assign(m_colCount, m_defaultColWidth);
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
    if (value < 1) value = 1;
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
    if (!m_colWidths.empty()) m_colWidths.resize(m_colCount, m_defaultColWidth);
    if (!m_rowHeights.empty()) m_rowHeights.resize(m_rowCount, m_defaultRowHeight);
    if (!m_tabStops.empty()) m_tabStops.resize(m_colCount, true);
    auto clampCoord = [this](TGridCoord& c, int minX, int minY)
    {
        c.X = std::clamp(c.X, minX, std::max(minX, m_colCount - 1));
        c.Y = std::clamp(c.Y, minY, std::max(minY, m_rowCount - 1));
    };
    clampCoord(m_current, m_fixedCols, m_fixedRows);
    clampCoord(m_anchor, m_fixedCols, m_fixedRows);
    clampCoord(m_topLeft, m_fixedCols, m_fixedRows);
    if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
    if (m_inplaceCol >= m_colCount || m_inplaceRow >= m_rowCount) HideEdit();
    SizeChanged(oldColCount, oldRowCount);
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int value)
{
    if (value == m_fixedCols) return;
    if (value < 0) InvalidOp(kIndexOutOfRange);
    if (value >= m_colCount) InvalidOp(kFixedColTooBig);
    m_fixedCols = value;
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
    m_gridLineWidth = std::max(value, 0);
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions value)
{
    if (value == m_options) return;
    if (value.Contains(goRowSelect)) value >> goAlwaysShowEditor;
    m_options = value;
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
    h.EffectiveLineWidth = m_options.Contains(goVertLine) ? m_gridLineWidth : 0;
    h.GridExtent = client.Width();
    h.FixedCellCount = m_fixedCols;
    h.FirstGridCell = m_topLeft.X;
    h.GridCellCount = m_colCount;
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
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    int x1, x2, y1, y2;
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
            if (extent < 0) continue;
            line += extent;
            if (line > axis.GridBoundary) break;
            if (pos >= line - back && pos <= line - back + range)
            {
                state = newState;
                sizingPos = line;
                sizingOfs = line - pos;
                index = i;
                return;
            }
            line += axis.EffectiveLineWidth;
        }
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
    if (state == gsNormal) CalcSizingState(x, y, state, index, pos, ofs, di);
    return state != gsNormal;
}

// ---- Position

TGridRect TCustomGrid::Selection() const
{
    return GridRect(m_current, m_anchor);
}

void TCustomGrid::SetSelection(TGridRect value)
{
    TGridRect oldSel = Selection();
    m_anchor = {value.Left, value.Top};
    m_current = {value.Right, value.Bottom};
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
    int maxTop = CalcMaxCell(di.Vert, m_rowCount - 1);
    value = std::clamp(value, m_fixedRows, std::max(m_fixedRows, maxTop));
    MoveTopLeft(m_topLeft.X, value);
}

void TCustomGrid::SetLeftCol(int value)
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    int maxLeft = CalcMaxCell(di.Horz, m_colCount - 1);
    value = std::clamp(value, m_fixedCols, std::max(m_fixedCols, maxLeft));
    MoveTopLeft(value, m_topLeft.Y);
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    Click();
}

// SelectCell is asked for every move, also to the cell that is already current.
void TCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount) InvalidOp(kIndexOutOfRange);
    if (!SelectCell(col, row)) return;
    TGridRect oldSel = Selection();
    m_current = {col, row};
    if (!m_options.Contains(goAlwaysShowEditor)) HideEditor();
    if (moveAnchor || !m_options.Contains(goRangeSelect))
    {
        m_anchor = m_current;
        if (m_options.Contains(goRowSelect)) m_anchor.X = m_colCount - 1;
    }
    if (m_options.Contains(goRowSelect)) m_current.X = m_fixedCols;
    if (show) ClampInView(m_current);
    SelectionMoved(oldSel);
}

void TCustomGrid::MoveAnchor(const TGridCoord& newAnchor)
{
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
        first = std::clamp(first, fixedCount, std::max(fixedCount, maxFirst));
    };
    if (!m_options.Contains(goRowSelect))
        clampAxis(coord.X, newTopLeft.X, di.Horz.LastFullVisibleCell, m_fixedCols, di.Horz, maxTopLeft.X);
    clampAxis(coord.Y, newTopLeft.Y, di.Vert.LastFullVisibleCell, m_fixedRows, di.Vert, maxTopLeft.Y);
    MoveTopLeft(newTopLeft.X, newTopLeft.Y);
}

void TCustomGrid::MoveTopLeft(int left, int top)
{
    if (left == m_topLeft.X && top == m_topLeft.Y) return;
    m_topLeft = {left, top};
    UpdateScrollPos();
    InvalidateGrid();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged()
{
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
    return focus && (focus == m_handle || IsChild(m_handle, focus));
}

// ---- Scroll bars

void TCustomGrid::UpdateScrollPos()
{
    if (!HandleAllocated()) return;
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth)
        SetScrollPos(m_handle, SB_VERT, m_topLeft.Y - m_fixedRows, TRUE);
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth)
        SetScrollPos(m_handle, SB_HORZ, m_topLeft.X - m_fixedCols, TRUE);
}

void TCustomGrid::UpdateScrollRange()
{
    static thread_local int depth = 0;
    if (!HandleAllocated() || depth > 2) return;
    ++depth;
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    auto setBar = [&](int bar, bool wanted, int fixedCount, int first, int maxFirst, int visible)
    {
        if (!wanted) return;
        bool needed = maxFirst > fixedCount;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        if (needed)
        {
            int page = std::max(visible, 1);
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
    maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    if (m_topLeft.X > maxTopLeft.X || m_topLeft.Y > maxTopLeft.Y)
        MoveTopLeft(std::min(m_topLeft.X, maxTopLeft.X), std::min(m_topLeft.Y, maxTopLeft.Y));
    --depth;
}

void TCustomGrid::ScrollMessage(int bar, int code)
{
    bool vert = bar == SB_VERT;
    int first = vert ? m_topLeft.Y : m_topLeft.X;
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
        target = count - 1;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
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

// ---- Invalidation

void TCustomGrid::InvalidateRect(const TGridRect& rect)
{
    if (!HandleAllocated()) return;
    TRect r = BoxRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.IsEmpty() && !(r.Width() == 0 && r.Height() > 0)) return;
    // The lines after the cells belong to them.
    r.right += m_gridLineWidth;
    r.bottom += m_gridLineWidth;
    ::InvalidateRect(m_handle, &r, FALSE);
}

void TCustomGrid::InvalidateCell(int col, int row)
{
    InvalidateRect({col, row, col, row});
}

void TCustomGrid::InvalidateRow(int row)
{
    if (!HandleAllocated()) return;
    InvalidateRect({0, row, m_topLeft.X + VisibleColCount() + 1, row});
}

void TCustomGrid::InvalidateCol(int col)
{
    if (!HandleAllocated()) return;
    InvalidateRect({col, 0, col, m_topLeft.Y + VisibleRowCount() + 1});
}

void TCustomGrid::InvalidateGrid()
{
    Invalidate();
}

// ---- Editing

// The editor shows only with goEditing and without goRowSelect, in editor mode, with a window,
// and while the grid is focused or goAlwaysShowEditor is set.
bool TCustomGrid::CanEditShow()
{
    return m_options.Contains(goEditing) && !m_options.Contains(goRowSelect) && m_editorMode &&
           !ComponentState().Contains(csDesigning) && HandleAllocated() &&
           (m_options.Contains(goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

void TCustomGrid::SetEditorMode(bool value)
{
    if (!value)
        HideEditor();
    else
    {
        ShowEditor();
        if (m_inplaceEdit) m_inplaceEdit->SetSelStart(m_inplaceEdit->Text().Length());
    }
}

void TCustomGrid::ShowEditor()
{
    m_editorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor()
{
    m_editorMode = false;
    HideEdit();
}

void TCustomGrid::HideEdit()
{
    if (!m_inplaceEdit) return;
    UpdateText();
    m_inplaceCol = -1;
    m_inplaceRow = -1;
    m_inplaceEdit->Hide();
}

void TCustomGrid::UpdateText()
{
    if (m_inplaceCol != -1 && m_inplaceRow != -1 && m_inplaceEdit)
        SetEditText(m_inplaceCol, m_inplaceRow, m_inplaceEdit->Text());
}

// CanEditShow is asked once before the editor is made or moved and again before it is shown:
// making the editor or loading its text may change the answer.
void TCustomGrid::UpdateEdit()
{
    auto updateEditor = [this]
    {
        m_inplaceCol = Col();
        m_inplaceRow = Row();
        m_inplaceEdit->HandleNeeded();
        m_inplaceEdit->UpdateContents();
        m_canEditModify = m_inplaceEdit->MaxLength() != -1;
        m_inplaceEdit->SelectAll();
    };
    if (!CanEditShow()) return;
    if (!m_inplaceEdit)
    {
        m_inplaceEdit = CreateEditor();
        m_inplaceEdit->SetGrid(this);
        m_inplaceEdit->SetParent(this);
        updateEditor();
    }
    else if (Col() != m_inplaceCol || Row() != m_inplaceRow)
    {
        HideEdit();
        updateEditor();
    }
    if (CanEditShow()) m_inplaceEdit->Move(CellRect(Col(), Row()));
}

// ---- Moving rows and columns

void TCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex) return;
    MoveItem(m_colWidths, fromIndex, toIndex);
    MoveItem(m_tabStops, fromIndex, toIndex);
    m_current.X = MovedIndex(m_current.X, fromIndex, toIndex);
    m_anchor.X = MovedIndex(m_anchor.X, fromIndex, toIndex);
    if (m_inplaceCol >= 0) m_inplaceCol = MovedIndex(m_inplaceCol, fromIndex, toIndex);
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

void TCustomGrid::DrawMove()
{
    // The destination line is painted by Paint; only the band around it changes.
    Invalidate();
}

void TCustomGrid::DrawSizingLine()
{
    Invalidate();
}

// ---- Painting

TGridDrawState TCustomGrid::CellDrawState(int col, int row, bool fixed)
{
    TGridDrawState state;
    if (fixed) state << gdFixed;
    if (!fixed)
    {
        if (IsActiveControl() && row == m_current.Y && col == m_current.X) state << gdFocused;
        if (PointInGridRect(col, row, Selection())) state << gdSelected;
    }
    return state;
}

void TCustomGrid::DrawCells(int firstCol, int firstRow, int startX, int startY, int stopX, int stopY,
                            TGridDrawState includeState, const TGridDrawInfo& di)
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    bool fixedArea = includeState.Contains(gdFixed);
    int lineW = di.Horz.EffectiveLineWidth;
    int lineH = di.Vert.EffectiveLineWidth;
    TColor vertLine = fixedArea ? (m_options.Contains(goFixedVertLine) ? clBlack : m_fixedColor)
                                : (m_options.Contains(goVertLine) ? clSilver : m_color);
    TColor horzLine = fixedArea ? (m_options.Contains(goFixedHorzLine) ? clBlack : m_fixedColor)
                                : (m_options.Contains(goHorzLine) ? clSilver : m_color);
    int y = startY;
    for (int row = firstRow; y < stopY && row < m_rowCount; ++row)
    {
        int h = ExtentOf(row, false);
        if (h < 0) continue;
        int x = startX;
        for (int col = firstCol; x < stopX && col < m_colCount; ++col)
        {
            int w = ExtentOf(col, true);
            if (w < 0) continue;
            TRect where(x, y, x + w, y + h);
            TRect withLines(x, y, x + w + lineW, y + h + lineH);
            if (RectVisible(dc, &withLines))
            {
                bool fixed = fixedArea || col < m_fixedCols || row < m_fixedRows;
                TGridDrawState state = CellDrawState(col, row, fixed) + includeState;
                if (m_defaultDrawing)
                {
                    canvas->Font()->Assign(Font());
                    if (state.Contains(gdFixed))
                        canvas->Brush()->SetColor(m_fixedColor);
                    else if (state.Contains(gdSelected) &&
                             (!state.Contains(gdFocused) || m_options.Contains(goDrawFocusSelected) ||
                              m_options.Contains(goRowSelect)))
                    {
                        canvas->Brush()->SetColor(clHighlight);
                        canvas->Font()->SetColor(clHighlightText);
                    }
                    else
                        canvas->Brush()->SetColor(m_color);
                    canvas->FillRect(where);
                }
                DrawCell(col, row, where, state);
                if (m_defaultDrawing && state.Contains(gdFixed) && m_ctl3D && lineW > 0 && lineH > 0)
                {
                    RECT edge = where;
                    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
                }
                if (m_defaultDrawing && state.Contains(gdFocused) && !m_options.Contains(goRowSelect) &&
                    !(m_options.Contains(goEditing) && m_options.Contains(goAlwaysShowEditor)))
                    canvas->DrawFocusRect(where);
                if (lineW > 0)
                {
                    canvas->Brush()->SetColor(vertLine);
                    canvas->FillRect(TRect(where.right, y, where.right + lineW, y + h + lineH));
                }
                if (lineH > 0)
                {
                    canvas->Brush()->SetColor(horzLine);
                    canvas->FillRect(TRect(x, where.bottom, x + w + lineW, where.bottom + lineH));
                }
            }
            x += w + lineW;
        }
        y += h + lineH;
    }
}

void TCustomGrid::PaintRegions(const TGridDrawInfo& di, const TRegionPainter& paint)
{
    TGridDrawState fixed{gdFixed};
    int hFix = di.Horz.FixedBoundary;
    int vFix = di.Vert.FixedBoundary;
    paint(0, 0, 0, 0, hFix, vFix, fixed);
    paint(m_topLeft.X, 0, hFix, 0, di.Horz.GridBoundary, vFix, fixed);
    paint(0, m_topLeft.Y, 0, vFix, hFix, di.Vert.GridBoundary, fixed);
    paint(m_topLeft.X, m_topLeft.Y, hFix, vFix, di.Horz.GridBoundary, di.Vert.GridBoundary, TGridDrawState());
}

void TCustomGrid::Paint()
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    PaintRegions(di, [&](int c, int r, int x1, int y1, int x2, int y2, TGridDrawState state)
                 { DrawCells(c, r, x1, y1, x2, y2, state, di); });
    TCanvas* canvas = Canvas();
    if (m_options.Contains(goRowSelect) && m_defaultDrawing && IsActiveControl())
    {
        TRect r = BoxRect(m_fixedCols, m_current.Y, m_colCount - 1, m_current.Y);
        if (!r.IsEmpty()) canvas->DrawFocusRect(r);
    }
    canvas->Brush()->SetColor(m_color);
    if (di.Horz.GridBoundary < di.Horz.GridExtent)
        canvas->FillRect(TRect(di.Horz.GridBoundary, 0, di.Horz.GridExtent, di.Vert.GridBoundary));
    if (di.Vert.GridBoundary < di.Vert.GridExtent)
        canvas->FillRect(TRect(0, di.Vert.GridBoundary, di.Horz.GridExtent, di.Vert.GridExtent));
    canvas->Brush()->SetColor(clBlack);
    if (m_sizingLine >= 0 && m_gridState == gsColSizing)
        canvas->FillRect(TRect(m_sizingLine, 0, m_sizingLine + 1, di.Vert.GridExtent));
    if (m_sizingLine >= 0 && m_gridState == gsRowSizing)
        canvas->FillRect(TRect(0, m_sizingLine, di.Horz.GridExtent, m_sizingLine + 1));
    if (m_movingLine >= 0 && m_gridState == gsColMoving)
        canvas->FillRect(TRect(m_movingLine - 1, 0, m_movingLine + 1, di.Vert.GridExtent));
    if (m_movingLine >= 0 && m_gridState == gsRowMoving)
        canvas->FillRect(TRect(0, m_movingLine - 1, di.Horz.GridExtent, m_movingLine + 1));
}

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

void TCustomGrid::StartScrollTimer()
{
    SetTimer(Handle(), kScrollTimer, 60, nullptr);
    m_timerOn = true;
}

void TCustomGrid::TimedScroll()
{
    if (!HandleAllocated() || m_gridState == gsNormal) return;
    POINT screen{};
    GetCursorPos(&screen);
    TPoint pt = ScreenToClient(TPoint(screen.x, screen.y));
    TGridDrawInfo di;
    CalcDrawInfo(di);
    int dx = 0, dy = 0;
    if (pt.x < di.Horz.FixedBoundary) dx = -1;
    if (pt.x > di.Horz.FullVisBoundary) dx = 1;
    if (pt.y < di.Vert.FixedBoundary) dy = -1;
    if (pt.y > di.Vert.FullVisBoundary) dy = 1;
    if (m_gridState == gsColMoving) dy = 0;
    if (m_gridState == gsRowMoving) dx = 0;
    if (dx == 0 && dy == 0) return;
    TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, di);
    int left = std::clamp(m_topLeft.X + dx, m_fixedCols, std::max(m_fixedCols, maxTopLeft.X));
    int top = std::clamp(m_topLeft.Y + dy, m_fixedRows, std::max(m_fixedRows, maxTopLeft.Y));
    MoveTopLeft(left, top);
    CalcDrawInfo(di);
    if (m_gridState == gsSelecting)
    {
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

// ---- TDrawGrid ---------------------------------------------------------------------------------

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

bool TDrawGrid::SelectCell(int col, int row)
{
    bool result = TCustomGrid::SelectCell(col, row);
    if (OnSelectCell) OnSelectCell(this, col, row, result);
    return result;
}

UnicodeString TDrawGrid::GetEditText(int col, int row)
{
    UnicodeString value;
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
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// ---- TStringGrid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

TStringGrid::~TStringGrid() = default;

UnicodeString TStringGrid::Cells(int col, int row) const
{
    auto it = m_cells.find({col, row});
    return it == m_cells.end() ? UnicodeString() : it->second.text;
}

void TStringGrid::SetCells(int col, int row, const UnicodeString& value)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) InvalidOp(kIndexOutOfRange);
    CellValue& cell = m_cells[{col, row}];
    cell.text = value;
    if (cell.text.IsEmpty() && !cell.object) m_cells.erase({col, row});
    InvalidateCell(col, row);
    // A change by the program reaches an open editor on the cell.
    if (m_inplaceEdit && m_inplaceCol == col && m_inplaceRow == row && m_inplaceEdit->Text() != value)
        m_inplaceEdit->UpdateContents();
}

TObject* TStringGrid::Objects(int col, int row) const
{
    auto it = m_cells.find({col, row});
    return it == m_cells.end() ? nullptr : it->second.object;
}

void TStringGrid::SetObjects(int col, int row, TObject* value)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) InvalidOp(kIndexOutOfRange);
    CellValue& cell = m_cells[{col, row}];
    cell.object = value;
    if (cell.text.IsEmpty() && !cell.object) m_cells.erase({col, row});
}

TStrings* TStringGrid::Cols(int index)
{
    auto& view = m_views[{true, index}];
    if (!view) view = std::make_unique<TStringGridStrings>(this, true, index);
    return view.get();
}

TStrings* TStringGrid::Rows(int index)
{
    auto& view = m_views[{false, index}];
    if (!view) view = std::make_unique<TStringGridStrings>(this, false, index);
    return view.get();
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    if (DefaultDrawing())
    {
        TRect r = rect;
        Canvas()->TextRect(r, r.left + 2, r.top + 2, Cells(col, row));
    }
    TDrawGrid::DrawCell(col, row, rect, state);
}

UnicodeString TStringGrid::GetEditText(int col, int row)
{
    UnicodeString value = Cells(col, row);
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const UnicodeString& value)
{
    auto it = m_cells.find({col, row});
    if (value != (it == m_cells.end() ? UnicodeString() : it->second.text))
    {
        CellValue& cell = m_cells[{col, row}];
        cell.text = value;
        InvalidateCell(col, row);
    }
    TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::MoveCells(bool columns, int fromIndex, int toIndex)
{
    std::map<std::pair<int, int>, CellValue> moved;
    for (auto& [key, value] : m_cells)
    {
        auto newKey = columns ? std::make_pair(MovedIndex(key.first, fromIndex, toIndex), key.second)
                              : std::make_pair(key.first, MovedIndex(key.second, fromIndex, toIndex));
        moved.emplace(newKey, std::move(value));
    }
    m_cells = std::move(moved);
}

// The cells have moved when OnColumnMoved runs.
void TStringGrid::ColumnMoved(int fromIndex, int toIndex)
{
    MoveCells(true, fromIndex, toIndex);
    TDrawGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex)
{
    MoveCells(false, fromIndex, toIndex);
    TDrawGrid::RowMoved(fromIndex, toIndex);
}

// ---- TStringGridStrings ------------------------------------------------------------------------

int TStringGridStrings::GetCount() const
{
    return m_isCol ? m_grid->RowCount() : m_grid->ColCount();
}

UnicodeString TStringGridStrings::Get(int index) const
{
    if (index < 0 || index >= GetCount()) return UnicodeString();
    return m_grid->Cells(ColOf(index), RowOf(index));
}

TObject* TStringGridStrings::GetObject(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_grid->Objects(ColOf(index), RowOf(index));
}

void TStringGridStrings::Put(int index, const UnicodeString& s)
{
    m_grid->SetCells(ColOf(index), RowOf(index), s);
}

void TStringGridStrings::PutObject(int index, TObject* object)
{
    m_grid->SetObjects(ColOf(index), RowOf(index), object);
}

void TStringGridStrings::Clear()
{
    for (int i = 0; i < GetCount(); ++i)
    {
        m_grid->SetCells(ColOf(i), RowOf(i), UnicodeString());
        m_grid->SetObjects(ColOf(i), RowOf(i), nullptr);
    }
    m_added = 0;
}

// Adds fill the column or row from its first cell; what does not fit is dropped.
int TStringGridStrings::Add(const UnicodeString& s)
{
    int index = m_added;
    if (index >= GetCount()) return -1;
    Put(index, s);
    ++m_added;
    return index;
}

void TStringGridStrings::Assign(TPersistent* source)
{
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings)
    {
        TStrings::Assign(source);
        return;
    }
    Clear();
    for (int i = 0; i < strings->Count() && i < GetCount(); ++i)
    {
        Put(i, strings->Strings(i));
        PutObject(i, strings->Objects(i));
    }
}

void TStringGridStrings::Delete(int /*index*/)
{
    InvalidOp(u"Grid row or column cannot be deleted");
}

void TStringGridStrings::Insert(int /*index*/, const UnicodeString& /*s*/)
{
    InvalidOp(u"Grid row or column cannot be inserted");
}

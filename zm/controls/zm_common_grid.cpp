/*
 * Gives all common grids one shared font table, default text elements and hint window, created by
 * the first constructor and freed by the last destructor through a reference count. Each grid row
 * carries an application item pointer, which is handed to cell drawing and selection. A left click
 * on a header cell records the sorted column and its direction, and sortItems later orders the
 * items through OnSortCol. While the mouse moves over a cell whose text is clipped, the shared
 * hint window shows the whole text, and it is hidden again on a press, on focus loss, or over any
 * other cell.
 */
#include "zm/controls/zm_common_grid.h"

#include <algorithm>
#include <climits>

#include "platform/controls/forms.h"

// The number of living common grids; the first one creates the shared fonts and hint window, and
// the last one frees them.
int ZM_common_grid::m_ref_count = 0;
ZM_FONT* ZM_common_grid::DefFonts = nullptr;
TEXT_ELEM* ZM_common_grid::DefElems = default_text_elem;
ZM_HintWindow* ZM_common_grid::m_hint = nullptr;

// ---- Class-wide fonts and hint window ----------------------------------------------------------

void ZM_common_grid::SetZmFont(ZM_FONT* table, const FONTS_ELEM& record, int index)
{
    auto* font = new TFont();
    font->SetName(UnicodeString(AnsiString(record.name)));
    font->SetSize(record.size);
    font->SetPitch(static_cast<TFontPitch>(record.pitch));
    font->SetCharset(record.charset);
    TFontStyles style;
    // The style bits map 1 to bold, 2 to italic, 4 to underline and 8 to strikeout, so a style of
    // 5 gives bold and underline.
    if (record.style & 1) style << fsBold;
    if (record.style & 2) style << fsItalic;
    if (record.style & 4) style << fsUnderline;
    if (record.style & 8) style << fsStrikeOut;
    font->SetStyle(style);
    // The line height and average character width are measured by selecting the font into a memory
    // DC, and the old object is selected back before the DC is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The table entry keeps the font, which deinitialize_static_variables deletes.
    table[index] =
        ZM_FONT{font, static_cast<int>(metrics.tmHeight), static_cast<int>(metrics.tmAveCharWidth)};
}

void ZM_common_grid::initialize_static_variables()
{
    DefFonts = new ZM_FONT[DEFAULT_FONT_ELEM_COUNT];
    for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
        SetZmFont(DefFonts, default_font_elem[i], i);
    // The hint window has no owner and is freed explicitly when the last grid goes.
    m_hint = make<ZM_HintWindow>(nullptr);
    m_hint->SetDoubleBuffered(true);
}

void ZM_common_grid::deinitialize_static_variables()
{
    if (DefFonts)
    {
        for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
            delete DefFonts[i].font;
        delete[] DefFonts;
        DefFonts = nullptr;
    }
    if (m_hint)
    {
        m_hint->Free();
        m_hint = nullptr;
    }
}

void ZM_common_grid::HideHint()
{
    // Releasing the window handle takes the hint off the screen; nothing happens when it has no
    // handle.
    if (m_hint && m_hint->HandleAllocated()) m_hint->ReleaseHandle();
}

// ---- Construction ------------------------------------------------------------------------------

ZM_common_grid::ZM_common_grid(TComponent* owner) : ZM_column_grid(owner)
{
    if (m_ref_count == 0) initialize_static_variables();
    ++m_ref_count;
    // Only tables still null at this point get the shared defaults.
    if (!fontTable) fontTable = DefFonts;
    if (!textElemTable) textElemTable = DefElems;
}

ZM_common_grid::~ZM_common_grid()
{
    // The bases must not reach the shared fonts once they are gone.
    if (fontTable == DefFonts) fontTable = nullptr;
    // The last common grid to be destroyed frees the shared fonts and the hint window.
    if (--m_ref_count == 0) deinitialize_static_variables();
}

// ---- Rows and items ----------------------------------------------------------------------------

void* ZM_common_grid::getItem(int row) const
{
    return row >= 0 && row < static_cast<int>(items.size()) ? items[static_cast<size_t>(row)] : nullptr;
}

void ZM_common_grid::ForceRedraw(bool update)
{
    // Repainting is restored at the end only if it was allowed on entry, so a caller that denied
    // it keeps it denied.
    const bool couldRepaint = CanRepaint();
    DenyRepaint();
    DontUpdateView();
    // An empty body still has one row; a count below the fixed rows would take the header away.
    const int rows = std::max(countGridRows(), FixedRows() + 1);
    struct Suppress
    {
        ZM_common_grid* g;
        // The flags are cleared by the destructor, so they are reset even if SetRowCount throws.
        explicit Suppress(ZM_common_grid* grid) : g(grid) { g->suppressWinEvents = g->suppressPaint = true; }
        ~Suppress() { g->suppressWinEvents = g->suppressPaint = false; }
    };
    {
        Suppress suppress(this);
        SetRowCount(rows);
    }
    // The current row is moved to the last row when the count shrank below it.
    if (Row() >= RowCount()) setRow(RowCount() - 1);
    if (update) UpdateView();
    if (couldRepaint) AllowRepaint();
}

bool ZM_common_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState)
{
    if (!ZM_column_grid::initCellDrawing(col, row, rect, drawState)) return false;
    if (row >= 0 && row < static_cast<int>(items.size()))
        cellData.value = reinterpret_cast<intptr_t>(items[static_cast<size_t>(row)]);
    return true;
}

bool ZM_common_grid::initCellSelecting(int col, int row)
{
    if (!ZM_column_grid::initCellSelecting(col, row)) return false;
    selectInfo.rowData = getItem(row);
    return true;
}

// ---- Sorting -----------------------------------------------------------------------------------

void ZM_common_grid::sort(int colId)
{
    const int pos = get_col_nr(colId);
    // The sorted column at position 3 going down goes up on a second click; a click on another
    // column makes that column's position the sorted one.
    if (pos == SortColNumber())
        setSortColType(SortColType() == sctDown ? sctUp : sctDown);
    else
        setSortColNumber(pos);
    sort();
}

void ZM_common_grid::sort()
{
    // Only the column id is recorded here; the items are reordered by sortItems.
    m_sort_col_id = get_col_id(SortColNumber());
}

int ZM_common_grid::sort_col_proc(void* item1, void* item2) const
{
    // Without a comparator all items compare equal, so the stable sort leaves their order
    // unchanged.
    if (!OnSortCol) return 0;
    const int r = OnSortCol(const_cast<ZM_common_grid*>(this), m_sort_col_id, item1, item2);
    if (SortColType() != sctUp) return r;
    // Negating INT_MIN would overflow, so it is mapped to INT_MAX; otherwise a result of -3
    // becomes 3.
    return r == INT_MIN ? INT_MAX : -r;
}

void ZM_common_grid::sortItems(size_t first, size_t last)
{
    // With 5 items, sortItems(2, 100) sorts items[2, 5); an empty or inverted range does nothing.
    last = std::min(last, items.size());
    if (first >= last) return;
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(first),
                     items.begin() + static_cast<std::ptrdiff_t>(last),
                     [this](void* a, void* b) { return sort_col_proc(a, b) < 0; });
}

// ---- Mouse, focus and the hint -----------------------------------------------------------------

void ZM_common_grid::WndProc(TMessage& message)
{
    // The hint window is shared by all grids, so a grid that loses focus takes it down.
    if (message.Msg == WM_KILLFOCUS) HideHint();
    ZM_column_grid::WndProc(message);
}

void ZM_common_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    HideHint();
    ZM_column_grid::MouseDown(button, shift, x, y);
    // A press on the header button opens the menu and sorts nothing.
    if (!OnSortCol || button != mbLeft || menuButtonDown) return;
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    // Only presses on the header rows sort.
    if (col < 0 || row < 0 || row > FixedRows() - 1) return;
    if (Options().Contains(goColSizing))
    {
        TRect r = CellRect(col, row);
        // With column sizing on, a press within 4 pixels of a cell edge is taken as a resize grip:
        // for a cell from 100 to 180, x = 178 sorts nothing.
        if (x - r.left < 4 || r.right - x < 4) return;
    }
    const int colId = get_col_id(col);
    if (OnCanSortCol && !OnCanSortCol(this, colId)) return;
    DenyRepaint();
    sort(colId);
    AllowRepaint();
    // Recounts the rows and repaints once, after the sort.
    ForceRedraw(true);
}

void ZM_common_grid::MouseMove(TShiftState shift, int x, int y)
{
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (!showCellHint(col, row)) HideHint();
    ZM_column_grid::MouseMove(shift, x, y);
}

bool ZM_common_grid::showCellHint(int col, int row)
{
    // Column 0, the fixed rows and cells outside the grid get no hint.
    if (!m_hint || col <= 0 || row < FixedRows() || col >= getColCount() || row >= RowCount()) return false;
    // In a one-line list without an active editor every cell qualifies; otherwise the column's
    // declared Hint flag decides.
    bool qualifies = OneLineList() && !getActiveEditor();
    if (!qualifies && initialized)
    {
        int id = get_col_id(col);
        qualifies = id >= 0 && id < Columns()->Count() && Columns()->Items(id)->Hint();
    }
    if (!qualifies) return false;

    const TRect cell = CellRect(col, row);
    // A refused preparation leaves the hint as it is.
    if (!initCellDrawing(col, AdjustRowNumber(row), cell, getGridDrawState(col, row)))
        return m_hint->Showing();
    // Runs the application's cell data event and then sets the fonts and colors, so the text is
    // what the cell shows.
    invokeCellDataEvent();
    cellData.UpdateFontAndColors();
    const UnicodeString text = cellData.text;
    if (text.IsEmpty()) return false;

    ZM_FONT* font = getZmFont(cellData.textElem.fontIndex);
    if (font && font->font)
    {
        // The same font goes into the hint and into drawCanvas, so the measured size matches the
        // hint's text.
        m_hint->Font()->Assign(font->font);
        drawCanvas->Font()->Assign(font->font);
    }
    HDC dc = drawCanvas->Handle();
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), text.Length(), &measured, DT_EDITCONTROL | DT_CALCRECT | DT_SINGLELINE);
    const int tw = measured.right - measured.left;
    const TRect& tr = textRect;
    // The text counts as fitting when the text rect's width less a fifth of its height exceeds the
    // measured width. For a 100x20 rect the limit is 96, so text 90 pixels wide gets no hint and
    // text 120 pixels wide gets one.
    if ((tr.right - tr.left) - (tr.bottom - tr.top) / 5 > tw) return false;

    TRect m(measured);
    m.Offset(tr.left + cell.left, tr.top + cell.top);
    TPoint topLeft = ClientToScreen(TPoint(m.left, m.top));
    TPoint bottomRight = ClientToScreen(TPoint(m.right + 5, cell.bottom));
    // The hint covers the text in screen coordinates, with 1 pixel of margin at the left and top,
    // 5 extra pixels at the right, and its bottom near the cell bottom.
    TRect hint(topLeft.x - 1, topLeft.y - 1, bottomRight.x + 1, bottomRight.y - 3);
    // 1920 is used when there is no Screen object.
    const int screenWidth = Screen ? Screen->Width() : 1920;
    if (hint.Width() > screenWidth)
    {
        // A hint wider than the screen spans the screen less 1 pixel on each side, and its height
        // comes from word-wrapping the text at that width.
        hint.left = 1;
        hint.right = screenWidth - 1;
        RECT wrapped{0, 0, hint.right - hint.left, 0};
        DrawTextW(dc, text.c_str(), text.Length(), &wrapped, DT_EDITCONTROL | DT_CALCRECT | DT_WORDBREAK);
        hint.bottom = hint.top + (wrapped.bottom - wrapped.top);
        m_hint->multiLine = true;
    }
    else
        m_hint->multiLine = false;
    m_hint->ActivateHint(hint, text);
    return true;
}

/*
 * Implements the column grid, which lets a form declare its columns once and then address them by
 * id while the user reorders, hides and resizes them. m_map turns an id into a display position
 * and back, and keeps each id's width, also while the grid holds the column at width -1 (hidden).
 * The columns collection holds the declared settings. init_grid copies the declaration, sizes and
 * hides the columns, reads the saved layout and attaches editors by id, and width changes write
 * the layout back. Drawing, selection, the header button and the popup menu all go between
 * positions and ids through get_col_id and get_col_nr.
 */
#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_grid_accessible.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_draw.h"

// Static settings shared by all grids. EnableColumnLocalization is read in init_grid and
// EnableExport in the constructor, so a change reaches only grids initialized or built afterwards;
// SaveDialog and Images are read at each popup.
bool ZM_column_grid::EnableColumnLocalization = false;
bool ZM_column_grid::EnableExport = true;
bool ZM_column_grid::EnableAccessibility = true;
ZM_save_dialog* ZM_column_grid::SaveDialog = nullptr;
TCustomImageList* ZM_column_grid::Images = nullptr;
config::GridsConfig* ZM_column_grid::GridsConfig = nullptr;

namespace
{
// Restores a grid's OnSelectCell handler when a scope ends.
struct SelectCellHandlerOff
{
    // Saves and clears OnSelectCell while the guard lives, so the cell moves inside init_grid do
    // not reach the application's handler. The destructor restores the handler, also when an
    // exception leaves the scope.
    explicit SelectCellHandlerOff(TCustomGrid* g) : grid(g), saved(g->OnSelectCell)
    {
        g->OnSelectCell = nullptr;
    }
    ~SelectCellHandlerOff() { grid->OnSelectCell = saved; }
    TCustomGrid* grid;
    TSelectCellEvent saved;
};
} // namespace

// ---- Construction ------------------------------------------------------------------------------

ZM_column_grid::ZM_column_grid(TComponent* owner) : ZM_editors_grid(owner)
{
    initColumnMechanism();
    m_columns = std::make_unique<ZM_columns>(this);
    // The stand-in's menus have no automatic hot keys: the captions are used as they are.
    gridMenu = make<TPopupMenu>(this);
    // Four items take consecutive localized texts starting at grid_choose_columns, and image
    // indexes 0 to 3. menuItemClick dispatches on their position: 0 column dialog, 1 export, 2
    // one-line list, 3 adjust sizes.
    for (int i = 0; i < 4; ++i)
    {
        TMenuItem* item = make<TMenuItem>(this);
        item->SetCaption(
            GetLocalizationText(static_cast<TextId>(static_cast<int>(TextId::grid_choose_columns) + i)));
        item->SetImageIndex(i);
        item->OnClick = [this](TObject* sender) { menuItemClick(sender); };
        gridMenu->Items()->Add(item);
        menuItems[i] = item;
    }
    // The column-choice item stays hidden until init_grid calls setMenuColsVisible(true).
    menuItems[0]->SetVisible(false);
    if (!EnableExport)
    {
        // Without export the item is disabled and has no handler.
        menuItems[1]->SetEnabled(false);
        menuItems[1]->OnClick = nullptr;
    }
}

ZM_column_grid::~ZM_column_grid()
{
    // The layout is written once more before teardown.
    WriteColumnsToConfig();
    if (accessible)
    {
        accessible->detach_all();
        accessible->Release();
    }
    // Only editors that still point to this grid are cleared; one that another grid has taken
    // since keeps its link.
    for (TWinControl* editor : handedEditors)
        if (ZM_grid_capability* capability = getGridCapability(editor))
            if (capability->get_grid() == this) capability->set_grid(nullptr);
}

void ZM_column_grid::initColumnMechanism()
{
    std::vector<int> widths(static_cast<size_t>(getColCount()));
    for (int pos = 0; pos < getColCount(); ++pos)
        widths[static_cast<size_t>(pos)] = ColWidths(pos);
    m_map.Reset(widths);
}

// ---- Properties --------------------------------------------------------------------------------

void ZM_column_grid::setButtonWidth(int value)
{
    if (value == m_buttonWidth) return;
    m_buttonWidth = value;
    // Only the header cell holding the menu button is repainted.
    InvalidateCell(0, 0);
}

void ZM_column_grid::setShowButtonAndMenu(bool value)
{
    if (value == m_showButtonAndMenu) return;
    m_showButtonAndMenu = value;
    InvalidateCell(0, 0);
}

void ZM_column_grid::setColCount(int value)
{
    TCustomGrid::SetColCount(value);
    // The id map is rebuilt from the new column widths.
    initColumnMechanism();
}

void ZM_column_grid::setFixedCols(int value)
{
    // Before initialization the value goes straight to the grid.
    if (!initialized)
        TCustomGrid::SetFixedCols(value);
    else
    {
        // Hidden columns right after the fixed ones join the fixed area.
        int pos = std::max(value, 0);
        while (pos < getColCount() && ColWidths(pos) < 0)
            ++pos;
        // If every column from value on is hidden, the grid's fixed count is left as it was;
        // m_fixedCols keeps the logical count either way. Example: value 1, position 1 hidden,
        // position 2 visible gives 2 fixed grid columns.
        if (pos < getColCount()) TCustomGrid::SetFixedCols(pos);
    }
    m_fixedCols = value;
}

// ---- Ids and positions -------------------------------------------------------------------------

int ZM_column_grid::get_col_id(int pos)
{
    // Before initialization ids and positions are the same. -2 passes through both ways, and
    // anything out of range gives -1.
    if (!initialized || pos == -2) return pos;
    if (pos < 0 || pos >= getColCount()) return -1;
    return m_map.IdAt(pos);
}

int ZM_column_grid::get_col_nr(int id)
{
    if (!initialized || id == -2) return id;
    if (id < 0 || id >= getColCount()) return -1;
    return m_map.PosOf(id);
}

bool ZM_column_grid::getColHidden(int id)
{
    int pos = get_col_nr(id);
    // An id without a position counts as hidden, and so does a width of exactly -1.
    return pos < 0 || pos >= getColCount() || ColWidths(pos) == -1;
}

void ZM_column_grid::setColHidden(int id, bool hidden)
{
    // ValidData is off while widths change, so ColWidthsChanged neither records nor saves them;
    // the old value is restored afterwards.
    bool valid = ValidData();
    setValidData(false);
    int pos = get_col_nr(id);
    if (pos >= 0 && pos < getColCount())
    {
        // The current width is kept in the map before hiding, so showing the column again restores
        // it.
        if (ColWidths(pos) != -1) m_map.SetWidthOf(id, ColWidths(pos));
        try
        {
            SetColWidths(pos, hidden ? -1 : m_map.WidthOf(id));
        }
        catch (Exception&)
        {
            // The class library's refusal is ignored; the maps keep the new values.
        }
    }
    // The fixed count is recomputed because a hidden column next to the fixed area joins it.
    setFixedCols(m_fixedCols);
    setValidData(valid);
    // This is the base notification, not this class's override, so widths are not clamped or saved
    // here.
    ZM_editors_grid::ColWidthsChanged();
}

void ZM_column_grid::set_width(int id, int width)
{
    bool valid = ValidData();
    setValidData(false);
    // The width is stored for the id even if the id has no position. For the aligned column it
    // becomes the minimum width rather than the grid width.
    m_map.SetWidthOf(id, width);
    if (id >= 0 && id == getAlignColId())
        setAlignColMinWidth(width);
    else
    {
        int pos = get_col_nr(id);
        try
        {
            if (pos >= 0 && pos < getColCount()) SetColWidths(pos, width);
        }
        catch (Exception&)
        {
        }
    }
    setValidData(valid);
}

void ZM_column_grid::setColWidths(int pos, int width)
{
    int id = get_col_id(pos);
    // Ids without a position and unchanged widths are ignored; the layout is saved only while
    // ValidData is on.
    if (id < 0 || width == m_map.WidthOf(id)) return;
    set_width(id, width);
    if (ValidData()) WriteColumnsToConfig();
}

int ZM_column_grid::GetFirstVisibleCol(int id)
{
    // Searches from the logical fixed count when id is -1, else from the position after id. 0
    // comes back both when nothing visible is found and when id has no position.
    int from = id == -1 ? m_fixedCols : get_col_nr(id) + 1;
    if (id != -1 && from <= 0) return 0;
    for (int pos = std::max(from, 0); pos < getColCount(); ++pos)
        if (ColWidths(pos) >= 0) return pos;
    return 0;
}

int ZM_column_grid::GetLastVisibleCol(int id)
{
    // Searches leftwards but not into the logical fixed columns. Example: 5 columns, 1 fixed,
    // position 4 hidden gives 3.
    int from = id == -1 ? getColCount() - 1 : get_col_nr(id) - 1;
    if (id != -1 && from < -1) return 0;
    for (int pos = std::min(from, getColCount() - 1); pos >= m_fixedCols && pos >= 0; --pos)
        if (ColWidths(pos) >= 0) return pos;
    return 0;
}

TRect ZM_column_grid::RectAfter(int colId, int row)
{
    return BoxRect(GetFirstVisibleCol(colId), row, getColCount() - 1, row);
}

void ZM_column_grid::setColEditors(int id, TWinControl* editor)
{
    int pos = get_col_nr(id);
    // The base grid keeps editors per position; an id without a position is ignored.
    if (pos < 0) return;
    ZM_editors_grid::setColEditors(pos, editor);
}

TWinControl* ZM_column_grid::getColEditors(int id)
{
    return ZM_editors_grid::getColEditors(get_col_nr(id));
}

void ZM_column_grid::setAlignColId(int id)
{
    // The base grid keeps the aligned column as a position. These two convert it to and from an
    // id, so it follows its column when columns move.
    ZM_standard_grid::setAlignColNumber(get_col_nr(id));
}

int ZM_column_grid::getAlignColId()
{
    return get_col_id(ZM_standard_grid::AlignColNumber());
}

bool ZM_column_grid::getAlignColFixed()
{
    if (!initialized) return false;
    // True when the grid's fixed area ends just after the aligned column and that column is not
    // the last visible one.
    return TCustomGrid::FixedCols() == get_col_nr(gridInit.alignColId) + 1 &&
           get_col_id(GetLastVisibleCol(-1)) != gridInit.alignColId;
}

void ZM_column_grid::setAlignColFixed(bool value)
{
    if (!initialized) return;
    int count = gridInit.fixedCols;
    if (value)
    {
        int pos = get_col_nr(gridInit.alignColId);
        // Example: with the aligned id at position 2 of 5, true fixes 3 columns; false restores
        // the declared fixed count. Refusals by the grid are ignored.
        if (pos >= 0 && pos + 1 < getColCount()) count = pos + 1;
    }
    try
    {
        TCustomGrid::SetFixedCols(count);
    }
    catch (Exception&)
    {
    }
}

void ZM_column_grid::ExchangeColumns(int p1, int p2, bool moveWidths)
{
    // Everything tied to positions is saved first, as ids (the aligned and sort columns) or as
    // values. Then alignment is switched off and repainting is denied while the map and editors
    // swap.
    const int alignId = getAlignColId();
    const int sortId = get_col_id(SortColNumber());
    const bool valid = ValidData();
    const int fixed = m_fixedCols;
    const bool alignFixed = getAlignColFixed();
    setValidData(false);
    DenyRepaint();
    ZM_standard_grid::setAlignColNumber(-1);

    m_map.Exchange(p1, p2);
    TWinControl* e1 = ZM_editors_grid::getColEditors(p1);
    TWinControl* e2 = ZM_editors_grid::getColEditors(p2);
    // Both editors are detached before either is set again, so neither is held at two positions at
    // once.
    ZM_editors_grid::setColEditors(p1, nullptr);
    ZM_editors_grid::setColEditors(p2, nullptr);
    ZM_editors_grid::setColEditors(p1, e2);
    ZM_editors_grid::setColEditors(p2, e1);
    // ColumnMoved passes false. The aligned column gets its minimum width back after a swap.
    if (moveWidths)
    {
        int w1 = ColWidths(p1), w2 = ColWidths(p2);
        SetColWidths(p1, w2);
        SetColWidths(p2, w1);
        int alignPos = get_col_nr(alignId);
        if (alignId >= 0 && alignPos >= 0) SetColWidths(alignPos, AlignColMinWidth());
    }

    // The saved ids are turned back into positions through the updated map.
    setSortColNumber(get_col_nr(sortId));
    setValidData(valid);
    AllowRepaint();
    setFixedCols(fixed);
    setAlignColId(alignId);
    setAlignColFixed(alignFixed);
}

void ZM_column_grid::ColumnMoved(int fromIndex, int toIndex)
{
    // A move is replayed as swaps so the map follows the grid. Example: from 1 to 4 swaps (1,4),
    // then (1,3), then (1,2), leaving the id from 1 at 4 and the ids between one place to the
    // left.
    ExchangeColumns(fromIndex, toIndex, false);
    const int step = fromIndex > toIndex ? 1 : -1;
    for (int to = toIndex + step; to != fromIndex; to += step)
        ExchangeColumns(fromIndex, to, false);
}

// ---- Widths ------------------------------------------------------------------------------------

void ZM_column_grid::ColWidthsChanged()
{
    ZM_editors_grid::ColWidthsChanged();
    if (!ValidData()) return;
    // Each visible column narrower than minColumnWidth is widened to it, and each visible width is
    // recorded for its id; hidden columns keep their stored width.
    for (int pos = 0; pos < getColCount(); ++pos)
    {
        int w = ColWidths(pos);
        if (w < 0) continue;
        if (w < minColumnWidth)
        {
            w = minColumnWidth;
            SetColWidths(pos, w);
        }
        m_map.SetWidthOf(get_col_id(pos), w);
    }
    if (initialized) WriteColumnsToConfig();
}

void ZM_column_grid::AdjustAllColSizes(int arg)
{
    // Visible columns from the logical fixed count on, except the aligned one, are fitted to their
    // widest cell through setColWidths. The aligned or sharing columns then take the space left.
    for (int pos = m_fixedCols; pos < getColCount(); ++pos)
        if (ColWidths(pos) > 0 && pos != ZM_standard_grid::AlignColNumber())
            setColWidths(pos, getCellsMaxWidth(pos, arg));
    recalcAlignColSize(-1);
}

void ZM_column_grid::recalcAlignColSize(int clientWidth)
{
    // Align id -1 or a real id uses the base calculation; only -2 shares the free width among the
    // Align columns.
    if (getAlignColId() >= -1)
    {
        ZM_standard_grid::recalcAlignColSize(clientWidth);
        return;
    }
    // used starts at one grid line per column and adds the width of each column not marked Align;
    // the visible Align columns share the rest.
    int used = getColCount() * GridLineWidth();
    std::vector<int> sharing;
    for (int pos = 0; pos < m_columns->Count(); ++pos)
    {
        int id = get_col_id(pos);
        if (id >= 0 && id < m_columns->Count() && !m_columns->Items(id)->Align())
            used += ColWidths(pos);
        else if (!getColHidden(id))
            sharing.push_back(pos);
    }
    if (sharing.empty()) return;
    // -1 means the current client width.
    if (clientWidth == -1) clientWidth = ClientWidth();
    std::vector<int> widths =
        ShareFreeWidth(clientWidth, used, static_cast<int>(sharing.size()), AlignColMinWidth());
    for (size_t i = 0; i < sharing.size(); ++i)
        SetColWidths(sharing[i], widths[i]);
}

int ZM_column_grid::textWidth(const UnicodeString& text, int elemIndex)
{
    // elemIndex picks the font from the grid's text element table, or from the default table when
    // the grid has none.
    TEXT_ELEM* table = textElemTable ? textElemTable : GridCellData::DefaultTextElemTable;
    ZM_FONT* font = table ? getZmFont(table[elemIndex].fontIndex) : nullptr;
    if (font && font->font) drawCanvas->Font()->Assign(font->font);
    return calcCellWidth(drawCanvas->Handle(), font, text, !text.IsEmpty(), true, 0, nullptr);
}

int ZM_column_grid::measureColumnWidth(int id)
{
    ZM_column* column = m_columns->Items(id);
    // Example: id 0 with buttonWidth 16 adds 17 to the caption width; with extraWidth every other
    // id adds 21. The wider of the mask and the caption wins.
    int extra = id == 0 ? m_buttonWidth + 1 : gridInit.extraWidth ? 21 : 0;
    return std::max(textWidth(column->Mask(), 9), textWidth(column->Caption(), 1) + extra);
}

// ---- Initialization ----------------------------------------------------------------------------

void ZM_column_grid::init_grid(INIT_GRID* grid, GRID_COLUMN* columns)
{
    if (!grid) return;
    // The declared records replace the collection; only id, caption, mask, width and hidden are
    // copied, not editors.
    m_columns->Clear();
    for (int i = 0; columns && i < grid->colCount; ++i)
    {
        const GRID_COLUMN& record = columns[i];
        ZM_column* column = m_columns->Add();
        column->setId(AnsiString(record.id));
        UnicodeString caption = record.caption ? UnicodeString(record.caption) : UnicodeString();
        if (EnableColumnLocalization)
        {
            // The lookup key is the caption converted to AnsiString; a null caption gives an empty
            // key.
            AnsiString key = record.caption ? AnsiString(caption) : AnsiString();
            // A callback without a text for the key leaves the caption as declared.
            if (const char16_t* text = GetLocalizationText(key.c_str(), caption.c_str())) caption = text;
        }
        column->setCaption(caption);
        column->setMask(record.mask ? UnicodeString(record.mask) : UnicodeString());
        column->setWidth(record.width);
        column->setHidden(record.hidden);
    }
    init_grid(grid, false);
}

void ZM_column_grid::init_grid(INIT_GRID* grid, bool noUpdate)
{
    if (!grid) return;
    SelectCellHandlerOff handlerOff(this);
    // With noUpdate true the view update is left to the caller.
    DontUpdateView();
    // The editors stay with their column ids when a grid is initialized again.
    std::vector<TWinControl*> editors(static_cast<size_t>(std::max(m_map.Count(), 0)));
    for (int id = 0; id < m_map.Count(); ++id)
        editors[static_cast<size_t>(id)] = getColEditors(id);

    // The aligned column is cleared before the column count changes, and set again by id once the
    // widths are in place.
    setAlignColId(-1);
    gridInit = *grid;
    // The last byte is forced to NUL, so an id that fills all 132 bytes is cut to 131 characters.
    gridInit.id[sizeof(gridInit.id) - 1] = 0;
    setId(UnicodeString(AnsiString(gridInit.id)));
    const int count = std::max(gridInit.colCount, 0);
    setColCount(count);
    TCustomGrid::SetRowCount(gridInit.rowCount);
    setFixedCols(gridInit.fixedCols);
    TCustomGrid::SetFixedRows(gridInit.fixedRows);

    // Only columns that both the count and the collection have are set up; extra grid columns get
    // no column settings.
    const int declared = std::min(count, m_columns->Count());
    for (int id = 0; id < declared; ++id)
    {
        ZM_column* column = m_columns->Items(id);
        // An empty id becomes the decimal id, and a width of 0 is measured and stored back in the
        // column. The width and hidden state are then applied by id, and the aligned column's
        // width also becomes its minimum.
        if (column->Id().IsEmpty()) column->setId(AnsiString(IntToStr(id)));
        if (column->Width() == 0) column->setWidth(measureColumnWidth(id));
        setColWidths(id, column->Width());
        setColHidden(id, column->Hidden());
        if (id == gridInit.alignColId) setAlignColMinWidth(column->Width());
    }

    SetDefaultRowHeight();
    setAlignColId(gridInit.alignColId);
    setUseChecks(true);
    setUseChecksOptions(TChecksOptions{ucDrawCheck, ucDrawSelected});
    SetOptions(TGridOptions{goVertLine, goHorzLine, goColSizing, goEditing, goThumbTracking});

    // Set before the saved layout is read, so from here on ids and positions are translated
    // through the map.
    initialized = true;
    ReadColumnsFromConfig();
    for (int id = 0; id < count; ++id)
    {
        // A column's own editor wins; otherwise the editor that had this id before goes back, at
        // the id's current position.
        TWinControl* editor = id < declared ? m_columns->Items(id)->Editor() : nullptr;
        if (!editor && id < static_cast<int>(editors.size())) editor = editors[static_cast<size_t>(id)];
        setColEditors(id, editor);
    }
    setMenuColsVisible(true);

    int first = GetFirstVisibleCol(-1);
    // first < getColCount() skips an empty grid.
    if (first < getColCount() && first != Col()) SetCol(first);
    if (!noUpdate) UpdateView();
}

// ---- Cells -------------------------------------------------------------------------------------

bool ZM_column_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState)
{
    // Hidden columns and rows (negative size) are not drawn.
    if (col >= 0 && col < getColCount() && ColWidths(col) < 0) return false;
    if (row >= 0 && row < RowCount() && RowHeights(row) < 0) return false;
    if (!ZM_editors_grid::initCellDrawing(col, row, rect, drawState)) return false;
    // Only a fixed first row is the header: a grid without fixed rows shows data in row 0.
    const bool header = row == 0 && TCustomGrid::FixedRows() > 0;
    if (initialized)
    {
        // colId lets drawing code work by id; a header cell shows its column's caption.
        cellData.colId = get_col_id(col);
        if (header)
        {
            cellData.cellType = 1;
            cellData.AddTextFlag(DT_CENTER | DT_VCENTER);
            if (cellData.colId >= 0 && cellData.colId < m_columns->Count())
                cellData.text = m_columns->Items(cellData.colId)->Caption();
        }
    }
    // The first header cell's text starts after the button and one pixel; finishCellDrawing paints
    // the button there.
    if (col == 0 && header && m_showButtonAndMenu) cellData.rect.left += m_buttonWidth + 1;
    return true;
}

void ZM_column_grid::finishCellDrawing()
{
    if (cellData.col == 0 && cellData.row == 0 && TCustomGrid::FixedRows() > 0 && m_showButtonAndMenu)
        drawMenuButton();
    ZM_editors_grid::finishCellDrawing();
}

void ZM_column_grid::drawMenuButton()
{
    DrawColumnButton(Canvas(), TRect(0, 0, m_buttonWidth + 1, cellData.rect.bottom + 1), menuButtonDown,
                     Colors());
}

void ZM_column_grid::get_default_colors(bool fixed, TEXT_ELEM& out)
{
    // The colours come from a scratch cell state at (0,0), so cellData is left untouched.
    GridCellData scratch;
    TGridDrawState state;
    if (fixed) state << gdFixed;
    scratch.init(this, 0, 0, TRect(), state);
    scratch.UpdateFontAndColors();
    out = scratch.textElem;
}

// ---- Selection ---------------------------------------------------------------------------------

bool ZM_column_grid::SelectCell(int col, int row)
{
    if (col < 0 || col >= getColCount() || row < 0 || row >= RowCount()) return false;
    // A cell can be selected when its column is not hidden (or whole rows are selected) and its
    // row is not hidden.
    if (ColWidths(col) != -1 || Options().Contains(goRowSelect))
    {
        if (RowHeights(row) != -1)
        {
            notifyWinEvents(col, row);
            return ZM_editors_grid::SelectCell(col, row);
        }
        // The current row steps over a hidden row.
        if (row < Row())
        {
            // Going up, the row above becomes current if it lies below the first data row; going
            // down, the row below does.
            if (row > FixedRows()) setRow(row - 1);
        }
        else if (row < RowCount() - 1)
            setRow(row + 1);
        return false;
    }
    // A hidden column: the current cell moves on in the same direction. When no column from the
    // fixed ones on is visible there is nowhere to go (the search would come back here forever).
    const int fixed = TCustomGrid::FixedCols();
    bool anyVisible = false;
    for (int pos = fixed; pos < getColCount() && !anyVisible; ++pos)
        anyVisible = ColWidths(pos) >= 0;
    if (!anyVisible) return false;
    // c and r are the next cell; -1 means nowhere to go. Leftwards from the first scrollable
    // column it wraps to the last visible column of the row above, or to the first visible one on
    // the first data row. Rightwards from the last column it wraps to the next row's first visible
    // column, or to the last visible one on the last row. Otherwise it steps one column, and
    // MoveCurrent calls back here, so the step repeats across hidden columns.
    int c = -1, r = row;
    if (col < Col())
    {
        if (col == fixed)
        {
            if (row == FixedRows())
                c = GetFirstVisibleCol(-1);
            else
            {
                c = GetLastVisibleCol(-1);
                r = row - 1;
            }
        }
        else if (col > fixed)
        {
            c = col - 1;
            r = std::min(row, RowCount() - 1);
        }
    }
    else if (col == getColCount() - 1)
    {
        if (row == RowCount() - 1)
            c = GetLastVisibleCol(-1);
        else
        {
            c = GetFirstVisibleCol(-1);
            r = row + 1;
        }
    }
    else
    {
        c = col + 1;
        r = std::min(row, RowCount() - 1);
    }
    if (c >= 0 && c < getColCount() && r >= 0 && r < RowCount() && (c != col || r != row))
        MoveCurrent(c, r, true, true);
    // The hidden cell itself is never selected.
    return false;
}

void ZM_column_grid::handleArrowsChangeRow(WORD& key)
{
    // Right on the last visible column wraps to the next row's first visible column, and left on
    // the first wraps up a row. Setting key to 0 stops the grid's own handling.
    if (key == VK_RIGHT && Col() == GetLastVisibleCol(-1) && Row() < RowCount() - 1)
    {
        FocusCell(GetFirstVisibleCol(-1), Row() + 1, true);
        key = 0;
    }
    else if (key == VK_LEFT && Col() == GetFirstVisibleCol(-1) && Row() > FixedRows())
    {
        FocusCell(GetLastVisibleCol(-1), Row() - 1, true);
        key = 0;
    }
}

bool ZM_column_grid::invokeOnSelectCellEvents(int col, int row)
{
    // The ids are recorded before the base raises the events, so handlers see ids and not
    // positions.
    selectInfo.oldColId = getCurrentColId();
    selectInfo.newColId = get_col_id(col);
    return ZM_editors_grid::invokeOnSelectCellEvents(col, row);
}

TWinControl* ZM_column_grid::getEditorForCell(int col, int row)
{
    TWinControl* editor = ZM_editors_grid::getEditorForCell(col, row);
    // The application may replace or supply the editor for the cell's id and row.
    if (OnGetEditor) OnGetEditor(this, get_col_id(col), row, editor);
    // An editor the application hands over from elsewhere edits in this grid; one that was
    // never attached is attached too (shown over the cell it would have the wrong parent).
    if (ZM_grid_capability* capability = getGridCapability(editor))
        if (capability->get_grid() != this)
        {
            capability->set_grid(this);
            // Each editor taken over is listed once, so the destructor can clear its grid link.
            if (std::find(handedEditors.begin(), handedEditors.end(), editor) == handedEditors.end())
                handedEditors.push_back(editor);
        }
    return editor;
}

void ZM_column_grid::RemoveEditor(TWinControl* editor)
{
    ZM_editors_grid::RemoveEditor(editor);
    // A removed editor leaves the list, so the destructor does not touch it.
    handedEditors.erase(std::remove(handedEditors.begin(), handedEditors.end(), editor), handedEditors.end());
}

// ---- Header button and menu --------------------------------------------------------------------

bool ZM_column_grid::pointInMenuButtonRect(int x, int y)
{
    if (!m_showButtonAndMenu || ColWidths(0) < 0) return false;
    TRect r = CellRect(0, 0);
    // The button area is buttonWidth wide but ends at least 3 pixels before the cell's right edge.
    // Example: a cell 20 wide with buttonWidth 30 gives 17.
    r.right = r.left + std::min(m_buttonWidth, static_cast<int>(r.Width()) - 3);
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void ZM_column_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    mouseDownY = y;
    MouseToCell(x, y, mouseDownCol, mouseDownRow);
    // A press on the button goes no further: the base grid never sees it.
    if (TCustomGrid::FixedRows() > 0 && pointInMenuButtonRect(x, y))
    {
        menuButtonDown = true;
        InvalidateCell(0, 0);
        return;
    }
    ZM_editors_grid::MouseDown(button, shift, x, y);
}

void ZM_column_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (m_showButtonAndMenu && menuButtonDown)
    {
        menuButtonDown = false;
        InvalidateCell(0, 0);
        // The menu opens only if the release is still over the button, and the grid takes focus
        // first when it can.
        if (pointInMenuButtonRect(x, y))
        {
            if (Enabled() && CanFocus())
                if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(this);
            popupGridMenu();
        }
    }
    // The release always reaches the base grid, also when it ends a button press.
    ZM_editors_grid::MouseUp(button, shift, x, y);
}

void ZM_column_grid::setMenuColsVisible(bool value)
{
    menuItems[0]->SetVisible(value);
}

void ZM_column_grid::popupGridMenu()
{
    if (OnBeforePopupGridMenu) OnBeforePopupGridMenu(this);
    // The menu state is refreshed at each popup. Export shows only while SaveDialog is set, and
    // size adjustment only when double-click adjustment is on. The menu opens under the header
    // cell.
    menuItems[2]->SetChecked(OneLineList());
    menuItems[1]->SetVisible(SaveDialog != nullptr);
    menuItems[3]->SetVisible(DblClickAdjustColumnSize());
    gridMenu->SetImages(Images);
    TRect cell = CellRect(0, 0);
    TPoint p = ClientToScreen(TPoint(cell.left, cell.bottom));
    gridMenu->Popup(p.x, p.y);
}

void ZM_column_grid::menuItemClick(TObject* item)
{
    // The clicked item's position in the menu picks the action.
    switch (gridMenu->Items()->IndexOf(dynamic_cast<TMenuItem*>(item)))
    {
    case 0:
        executeColumnDialog();
        break;
    case 1:
        ExportGridToFile();
        break;
    case 2:
        switchOneLineList();
        break;
    case 3:
        AdjustAllColSizes(0);
        break;
    default:
        break;
    }
}

void ZM_column_grid::switchOneLineList()
{
    // The handler runs between DontUpdateView and UpdateView, so it comes before the redraw; the
    // new setting is then saved with the layout.
    DontUpdateView();
    setOneLineList(!OneLineList());
    if (OnOneLineListChanged) OnOneLineListChanged(this);
    UpdateView();
    WriteColumnsToConfig();
}

// ---- Titles ------------------------------------------------------------------------------------

void ZM_column_grid::SetDocumentNameFromFileName(const UnicodeString& path)
{
    exportDir = ExtractFilePath(path);
    m_documentName = ChangeFileExt(ExtractFileName(path), UnicodeString());
}

UnicodeString ZM_column_grid::getGridTitle() const
{
    // Example: document plan and id Orders give "plan - Orders"; when one part is empty, the other
    // is used alone.
    if (m_documentName.IsEmpty()) return m_id;
    if (m_id.IsEmpty()) return m_documentName;
    return m_documentName + u" - " + m_id;
}

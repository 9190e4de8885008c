/*
 * Keeps a string grid's cells sparsely in a map keyed by (column, row), each entry holding a
 * cell's text and object pointer, and offers whole columns or rows as TStrings views that read and
 * write through that map. The checked setters raise kIndexOutOfRange outside ColCount and
 * RowCount, drop an entry once both its text and object are empty, and repaint the cell. The
 * in-place editor reads through GetEditText and writes back through SetEditText. Column and row
 * moves rekey the map before the inherited handler runs. Views are made on first request and kept
 * by the grid per axis and index.
 */
#include "platform/controls/grids.h"

#include <algorithm>

#include "platform/controls/grid_axis.h"

using pal::InvalidOp;
using pal::kIndexOutOfRange;
using pal::MovedIndex;

// ---- TStringGrid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

TStringGrid::~TStringGrid() = default;

UnicodeString TStringGrid::Cells(int col, int row) const
{
    // find rather than operator[] so that reading an absent cell inserts nothing; a missing entry
    // reads as an empty string.
    auto it = m_cells.find({col, row});
    return it == m_cells.end() ? UnicodeString() : it->second.text;
}

void TStringGrid::SetCells(int col, int row, const UnicodeString& value)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) InvalidOp(kIndexOutOfRange);
    // operator[] creates the entry when absent, so SetCells(2, 3, "") on an empty cell with no
    // object inserts and then erases it at once: the map ends unchanged, but the cell is still
    // invalidated.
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
    // The same rule as SetCells: an entry lives only while it has text or an object, so clearing
    // the object of a cell without text removes it.
    CellValue& cell = m_cells[{col, row}];
    cell.object = value;
    if (cell.text.IsEmpty() && !cell.object) m_cells.erase({col, row});
}

TStrings* TStringGrid::Cols(int index)
{
    // The view for (column, index) is made once and the same pointer is returned on later calls;
    // the index is not checked here, and writes through the view reach SetCells, which checks it.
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
    // The text starts 2 pixels in from the cell's top left corner and TextRect clips it to the
    // cell; the inherited DrawCell runs afterwards in either case, so whatever it draws lies over
    // the text.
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
    // The handler may replace the text the editor starts with; the stored cell is left as it was.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const UnicodeString& value)
{
    auto it = m_cells.find({col, row});
    // An absent cell compares as empty, so an edit that leaves the text as it was neither writes
    // nor repaints; the inherited SetEditText runs either way.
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
    // A new map is built rather than rekeying in place, because changing keys while iterating
    // would disturb the iteration; only the moved axis's index passes through MovedIndex, and the
    // other coordinate is kept.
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
    // As for columns: the cells are in their new rows before the inherited RowMoved runs.
    MoveCells(false, fromIndex, toIndex);
    TDrawGrid::RowMoved(fromIndex, toIndex);
}

// ---- TStringGridStrings ------------------------------------------------------------------------

int TStringGridStrings::GetCount() const
{
    // A column view holds one string per row, a row view one per column.
    return m_isCol ? m_grid->RowCount() : m_grid->ColCount();
}

UnicodeString TStringGridStrings::Get(int index) const
{
    // Reads out of range give an empty string instead of raising; writes through Put go to
    // SetCells, which raises.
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
    // Text and object are both cleared so that SetObjects can erase the entry; after SetCells
    // alone, a cell holding an object would keep it.
    for (int i = 0; i < GetCount(); ++i)
    {
        m_grid->SetCells(ColOf(i), RowOf(i), UnicodeString());
        m_grid->SetObjects(ColOf(i), RowOf(i), nullptr);
    }
    // The next Add starts again at the first cell.
    m_added = 0;
}

// Adds fill the column or row from its first cell; what does not fit is dropped.
int TStringGridStrings::Add(const UnicodeString& s)
{
    // m_added counts Adds since the last Clear; on a column view of a grid with RowCount 3, three
    // Adds fill rows 0, 1 and 2 and return 0, 1 and 2, and a fourth returns -1 and stores nothing.
    int index = m_added;
    if (index >= GetCount()) return -1;
    Put(index, s);
    ++m_added;
    return index;
}

void TStringGridStrings::Assign(TPersistent* source)
{
    auto* strings = dynamic_cast<TStrings*>(source);
    // Sources that are not TStrings go to the inherited Assign.
    if (!strings)
    {
        TStrings::Assign(source);
        return;
    }
    // Clearing first leaves cells past the source's count empty; copying stops at the shorter of
    // the two, so extra source lines are dropped.
    Clear();
    for (int i = 0; i < strings->Count() && i < GetCount(); ++i)
    {
        Put(i, strings->Strings(i));
        PutObject(i, strings->Objects(i));
    }
}

void TStringGridStrings::Delete(int /*index*/)
{
    // A view cannot change the grid's ColCount or RowCount, so Delete and Insert raise whatever
    // the arguments.
    InvalidOp(u"Grid row or column cannot be deleted");
}

void TStringGridStrings::Insert(int /*index*/, const UnicodeString& /*s*/)
{
    InvalidOp(u"Grid row or column cannot be inserted");
}

/*
 * Keeps a workbook's sheets in memory until they are written: cells, columns and rows live in maps
 * keyed by position and are created on first access, after a bounds check against the inclusive
 * MaxCol/MaxRow limits. The readers FindCell, GetAsFloat and GetAsString never create anything and
 * return null, zero or empty for a cell that was never reached. Setting a value switches the
 * cell's type and clears the other representation, while its format stays as it was. The workbook
 * always starts with one sheet and names each added sheet after its position.
 */
#include <cmath>

#include "platform/rtl/conversion.h"
#include "platform/xls/xls_read_write_ii5.h"

namespace
{

// The limits are inclusive, so column 16383 and row 1048575 pass while -1 or 16384 throw.
void CheckCell(int col, int row)
{
    if (col < 0 || col > TXLSWorksheet::MaxCol || row < 0 || row > TXLSWorksheet::MaxRow)
        throw EXLSReadWriteError(Exception::FormatMessage(u"Cell %d,%d is outside the sheet", col, row));
}

} // namespace

UnicodeString TXLSCell::AsString() const
{
    if (m_type == xctString) return UnicodeString(m_text);
    // A number cell read as text is formatted by FloatToStr, and a cell with no value yields an
    // empty string.
    if (m_type == xctFloat) return FloatToStr(m_number);
    return UnicodeString();
}

TXc12FontStyles TXLSCell::GetFontStyle() const
{
    // The style is kept as plain bits inside the format, so TXLSCellFormat stays comparable with
    // its defaulted ==.
    return TXc12FontStyles::FromBits(m_format.FontStyle);
}

void TXLSCell::SetFontStyle(TXc12FontStyles value)
{
    m_format.FontStyle = static_cast<unsigned>(value.ToBits());
}

template <class T>
T* TXLSLines<T>::GetItems(int index)
{
    // The limit comes from the constructor and is inclusive, like the cell check.
    if (index < 0 || index > m_limit)
        throw EXLSReadWriteError(Exception::FormatMessage(u"Index %d is outside the sheet", index));
    auto& item = m_items[index];
    if (!item) item = std::make_unique<T>();
    return item.get();
}

// GetItems is defined in this file rather than in the header, so these two instantiations are what
// other files link against.
template class TXLSLines<TXLSColumn>;
template class TXLSLines<TXLSRow>;

void TXLSMergedCells::Add(int col1, int row1, int col2, int row2)
{
    // Both corners are checked before anything is stored, so a failed Add leaves the list
    // unchanged. The corners are sorted, so Add(5, 2, 1, 7) stores (1, 2, 5, 7). Overlapping areas
    // are not checked here.
    CheckCell(col1, row1);
    CheckCell(col2, row2);
    m_items.push_back(
        {std::min(col1, col2), std::min(row1, row2), std::max(col1, col2), std::max(row1, row2)});
}

TXLSWorksheet::TXLSWorksheet(const UnicodeString& name) : m_name(name) {}

TXLSCell* TXLSWorksheet::GetCell(int col, int row)
{
    CheckCell(col, row);
    // The key is (row, col), so the map iterates row by row and then by column within a row.
    auto& cell = m_cells[{row, col}];
    if (!cell) cell = std::make_unique<TXLSCell>();
    return cell.get();
}

const TXLSCell* TXLSWorksheet::FindCell(int col, int row) const
{
    // find never inserts and does no bounds check, so a position outside the sheet gives nullptr.
    const auto it = m_cells.find({row, col});
    return it == m_cells.end() ? nullptr : it->second.get();
}

void TXLSWorksheet::SetAsFloat(int col, int row, double value)
{
    TXLSCell* cell = GetCell(col, row);
    cell->m_type = xctFloat;
    cell->m_number = value;
    cell->m_text.clear();
}

double TXLSWorksheet::GetAsFloat(int col, int row) const
{
    const TXLSCell* cell = FindCell(col, row);
    return cell ? cell->AsFloat() : 0.0;
}

void TXLSWorksheet::SetAsString(int col, int row, const UnicodeString& value)
{
    TXLSCell* cell = GetCell(col, row);
    cell->m_type = xctString;
    // The copy uses Length instead of a terminator, so embedded null characters are kept.
    cell->m_text = std::u16string(value.c_str(), static_cast<size_t>(value.Length()));
    cell->m_number = 0;
}

UnicodeString TXLSWorksheet::GetAsString(int col, int row) const
{
    const TXLSCell* cell = FindCell(col, row);
    return cell ? cell->AsString() : UnicodeString();
}

TXLSReadWriteII5::TXLSReadWriteII5(TComponent* owner) : TComponent(owner)
{
    Add();
}

TXLSReadWriteII5::~TXLSReadWriteII5() = default;

TXLSWorksheet* TXLSReadWriteII5::GetItems(int index)
{
    // Unlike the sheet limits, this upper bound is exclusive.
    if (index < 0 || index >= Count())
        throw EListError(Exception::FormatMessage(u"List index out of bounds (%d)", index));
    return m_sheets[static_cast<size_t>(index)].get();
}

TXLSWorksheet* TXLSReadWriteII5::Add()
{
    // Names follow the sheet count, so the constructor's sheet is "Sheet1" and the first Add after
    // it makes "Sheet2".
    m_sheets.push_back(std::make_unique<TXLSWorksheet>(
        Exception::FormatMessage(u"Sheet%d", static_cast<int>(m_sheets.size()) + 1)));
    return m_sheets.back().get();
}

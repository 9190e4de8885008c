/*
 * Exports a grid to CSV lines or to the first sheet of a workbook. Both read cells through
 * GridExportSource: PrepareExportCell selects a cell, returning false to skip it, and
 * InvokeExportCellData then gives its data. exportCsvContent builds one line per row and
 * WriteCsvLines saves them. GridToXlsExporter::Export sets the sizes, writes each cell's value and
 * format, collects merged ranges as it goes and adds them to the sheet last.
 */
#include "zm/controls/zm_grid_export.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "platform/rtl/conversion.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/string_list.h"
#include "platform/win32/safe_replace.h"
#include "platform/win32/windows.h"
#include "platform/xls/xls_read_write_ii5.h"
#include "zm/controls/text_elem.h"

// Uses the global FormatSettings.
bool StringToNumber(const UnicodeString& text, double& value)
{
    return StringToNumber(text, value, FormatSettings);
}

// Spaces, no-break spaces and the thousand separator are dropped; '.' and ',' both become the
// decimal separator unless one of them is the thousand separator. With ',' as decimal, "1 234.5"
// becomes "1234,5", giving 1234.5; any letter fails, and value is left as it was.
bool StringToNumber(const UnicodeString& text, double& value, const TFormatSettings& settings)
{
    std::u16string kept;
    for (char16_t c : std::u16string_view(text.c_str(), static_cast<size_t>(text.Length())))
    {
        if ((c < 0x80 && std::iswspace(static_cast<wint_t>(c))) || c == u'\u00A0' ||
            c == settings.ThousandSeparator)
            continue;
        if (c == u'.' || c == u',')
            kept += settings.DecimalSeparator;
        else if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == settings.DecimalSeparator)
            kept += c;
        else
            return false;
    }
    double v = 0;
    if (!TryStrToFloat(UnicodeString(kept), v, settings)) return false;
    value = v;
    return true;
}

// Doubles every quote and ends each field with ';': a"b becomes "a""b";, so every line ends with a
// separator.
UnicodeString CsvField(const UnicodeString& text)
{
    std::u16string field = u"\"";
    for (char16_t c : std::u16string_view(text.c_str(), static_cast<size_t>(text.Length())))
    {
        if (c == u'"') field += u'"';
        field += c;
    }
    field += u"\";";
    return UnicodeString(field);
}

void exportCsvContent(GridExportSource& source, TStringList* lines)
{
    const int rows = source.ExportRowCount();
    const int cols = source.ExportColCount();
    for (int r = 0; r < rows; ++r)
    {
        UnicodeString line;
        // The loop starts at column 1, so column 0 is never written; a skipped cell leaves no
        // field and later fields move left.
        for (int c = 1; c < cols; ++c)
        {
            if (!source.PrepareExportCell(c, r)) continue;
            GridCellData& cell = source.InvokeExportCellData();
            // A merged cell writes an empty field, "";.
            line += CsvField(cell.IsStateFlag(GCS_MERGED) ? UnicodeString() : cell.text);
        }
        lines->Add(line);
    }
}

bool WriteCsvLines(TStringList* lines, const UnicodeString& fileName)
{
    // UTF-8 rather than the ANSI code page: texts outside Windows-1250 survive, and the mark lets
    // spreadsheet programs recognise the encoding.
    lines->SetWriteBOM(true);
    TMemoryStream bytes;
    lines->SaveToStream(&bytes, TEncoding::UTF8());
    // The encoded bytes go to the file in one call; the result tells whether the write succeeded.
    return pal::ReplaceFileContents(
        std::u16string_view(fileName.c_str(), static_cast<size_t>(fileName.Length())), bytes.Memory(),
        static_cast<size_t>(bytes.Size()));
}

// ---- Workbook

void GridToXlsExporter::Export(GridExportSource* source, TXLSReadWriteII5* book)
{
    // setColumnsWidth must run first, since it sets columnCount, which mergeCells reads; clearing
    // mergedCells keeps ranges from an earlier export out.
    grid = source;
    workbook = book;
    worksheet = workbook->GetItems(0);
    mergedCells.clear();
    setColumnsWidth();
    setRowsHeight();
    exportRows();
    exportMergedCells();
}

void GridToXlsExporter::setColumnsWidth()
{
    columnCount = 0;
    const int cols = grid->ExportColCount();
    // Row 0 decides which columns count; columnCount stops at MaxCol + 1 columns, numbered 0 to
    // MaxCol.
    for (int i = 0; i < cols && columnCount <= TXLSWorksheet::MaxCol; ++i)
    {
        if (!grid->PrepareExportCell(i, 0)) continue;
        worksheet->GetColumns()->GetItems(columnCount)->SetPixelWidth(grid->ExportColWidth(i));
        ++columnCount;
    }
}

void GridToXlsExporter::setRowsHeight()
{
    const int rows = std::min(grid->ExportRowCount(), TXLSWorksheet::MaxRow + 1);
    for (int r = 0; r < rows; ++r)
        worksheet->GetRows()->GetItems(r)->SetPixelHeight(grid->ExportRowHeight(r));
}

void GridToXlsExporter::exportRows()
{
    // Rows past the sheet's last row cannot be written; the sheet ends there.
    const int rows = std::min(grid->ExportRowCount(), TXLSWorksheet::MaxRow + 1);
    for (int r = 0; r < rows; ++r)
        exportRow(r);
}

void GridToXlsExporter::exportRow(int r)
{
    int c = 0;
    const int cols = grid->ExportColCount();
    // c counts only the cells written, so a skipped cell moves the row's later cells one sheet
    // column left.
    for (int j = 0; j < cols && c <= TXLSWorksheet::MaxCol; ++j)
    {
        if (!grid->PrepareExportCell(j, r)) continue;
        cellData = &grid->InvokeExportCellData();
        cellData->RemoveStateFlag(GCS_SELECTED | GCS_FOCUSED);
        grid->UpdateExportCellFonts();
        exportCell(r, c);
        ++c;
    }
}

void GridToXlsExporter::exportCell(int r, int c)
{
    // setCellValue, formatCell and mergeCells read row and col from these members, so they are set
    // first.
    row = r;
    col = c;
    setCellValue();
    formatCell();
    mergeCells();
}

bool GridToXlsExporter::tryGetNumberValue(double& value)
{
    // Only right-aligned cells are tried as numbers: a left-aligned "12" stays text.
    return cellData->IsTextFlag(DT_RIGHT) && StringToNumber(cellData->text, value);
}

void GridToXlsExporter::setCellValue()
{
    double value = 0;
    if (tryGetNumberValue(value))
        worksheet->SetAsFloat(col, row, value);
    else
        worksheet->SetAsString(col, row, cellData->text);
}

int GridToXlsExporter::reverseBlueReadInColor(TColor color)
{
    // ColorToRGB resolves system colours first; red and blue then swap, 0x112233 becoming
    // 0x332211.
    const int bgr = ColorToRGB(color) & 0xFFFFFF;
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

void GridToXlsExporter::formatCell()
{
    TXLSCell* cell = worksheet->GetCell(col, row);
    const GridCellData& d = *cellData;
    if (d.IsTextFlag(DT_BOTTOM))
        cell->SetVertAlignment(cvaBottom);
    else if (d.IsTextFlag(DT_VCENTER))
        cell->SetVertAlignment(cvaCenter);
    else
        cell->SetVertAlignment(cvaTop);
    if (d.IsTextFlag(DT_RIGHT))
        cell->SetHorizAlignment(chaRight);
    else if (d.IsTextFlag(DT_CENTER))
        cell->SetHorizAlignment(chaCenter);
    else
        cell->SetHorizAlignment(chaLeft);
    if (d.IsTextFlag(DT_WORDBREAK)) cell->SetWrapText(true);

    if (ZM_FONT* zf = grid->ExportFont(d.textElem.fontIndex); zf && zf->font)
    {
        cell->SetFontCharset(zf->font->Charset());
        cell->SetFontName(zf->font->Name());
        cell->SetFontSize(zf->font->Size());
    }
    // Styles start from the cell's current ones and are only added, never removed.
    TXc12FontStyles styles = cell->GetFontStyle();
    if (d.IsStateFlag(GCS_BOLD)) styles << xfsBold;
    if (d.IsStateFlag(GCS_ITALIC)) styles << xfsItalic;
    if (d.IsStateFlag(GCS_STRIKEOUT)) styles << xfsStrikeOut;
    cell->SetFontStyle(styles);
    cell->SetFontColor(reverseBlueReadInColor(d.GetTextColor()));
    cell->SetFillPatternForeColorRGB(reverseBlueReadInColor(d.textElem.backColor));

    using StyleSetter = void (TXLSCell::*)(TXc12CellBorderStyle);
    using ColorSetter = void (TXLSCell::*)(TXc12IndexColor);
    // Every exported cell gets a thin black line on all four sides.
    static const std::pair<StyleSetter, ColorSetter> sides[] = {
        {&TXLSCell::SetBorderBottomStyle, &TXLSCell::SetBorderBottomColor},
        {&TXLSCell::SetBorderRightStyle, &TXLSCell::SetBorderRightColor},
        {&TXLSCell::SetBorderLeftStyle, &TXLSCell::SetBorderLeftColor},
        {&TXLSCell::SetBorderTopStyle, &TXLSCell::SetBorderTopColor},
    };
    for (const auto& [style, color] : sides)
    {
        (cell->*style)(cbsThin);
        (cell->*color)(xcBlack);
    }
}

void GridToXlsExporter::mergeCells()
{
    // A merged cell is joined with the next sheet column of the same row: column 2 gives (2, r) to
    // (3, r). The last column merges with nothing.
    if (cellData->IsStateFlag(GCS_MERGED) && col < columnCount - 1) addToMergedCells(col, row, col + 1, row);
}

// A range already inside a stored one is dropped, one enclosing it replaces it, and one whose rows
// overlap and whose columns reach an end of it widens it. Stored (2,0)-(3,0) with new (3,0)-(4,0)
// becomes (2,0)-(4,0), so a run of merged cells grows into one range.
void GridToXlsExporter::addToMergedCells(int c1, int r1, int c2, int r2)
{
    for (MergedCell& a : mergedCells)
    {
        if (a.col1 <= c1 && a.row1 <= r1 && a.col2 >= c2 && a.row2 >= r2) return;
        if (c1 <= a.col1 && r1 <= a.row1 && c2 >= a.col2 && r2 >= a.row2)
        {
            a = {c1, r1, c2, r2};
            return;
        }
        const bool rowsOverlap = a.row1 <= r2 && r1 <= a.row2;
        const bool colTouches = (a.col1 >= c1 && a.col1 <= c2) || (a.col2 >= c1 && a.col2 <= c2);
        if (rowsOverlap && colTouches)
        {
            a = {std::min(a.col1, c1), std::min(a.row1, r1), std::max(a.col2, c2), std::max(a.row2, r2)};
            return;
        }
    }
    mergedCells.push_back({c1, r1, c2, r2});
}

void GridToXlsExporter::exportMergedCells()
{
    // Added after all cells are written, once every range is complete.
    for (const MergedCell& m : mergedCells)
        worksheet->GetMergedCells()->Add(m.col1, m.row1, m.col2, m.row2);
}

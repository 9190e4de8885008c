#pragma once
// The grid export: the CSV lines and the workbook filler. Both read the grid through
// GridExportSource, which prepares every cell exactly as for painting, so that the file shows what
// the screen shows.

#include <vector>

#include "platform/gfx/color.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/ustring.h"
#include "zm/controls/grid_cell_data.h"

class TStringList;
class TXLSReadWriteII5;
class TXLSWorksheet;
class ZM_column_grid;
struct ZM_FONT;

// A grid as the export reads it: display positions, rows and one prepared cell record at a time.
class GridExportSource
{
public:
    virtual ~GridExportSource() = default;
    virtual int ExportColCount() = 0;
    virtual int ExportRowCount() = 0;
    // Pixels; -1 for a hidden column or row.
    virtual int ExportColWidth(int pos) = 0;
    virtual int ExportRowHeight(int row) = 0;
    // Brings all row heights up to date before a workbook export.
    virtual void ExportCheckRowHeights() {}
    // Prepares the cell record as for painting (empty rectangle, the cell's draw state); false
    // when the cell is not shown (hidden column or row).
    virtual bool PrepareExportCell(int pos, int row) = 0;
    // The application's data for the prepared cell; answers the record.
    virtual GridCellData& InvokeExportCellData() = 0;
    // Final font and colours of the record from its state.
    virtual void UpdateExportCellFonts() = 0;
    virtual ZM_FONT* ExportFont(int index) = 0;
};

// A rectangle of sheet cells to merge, corners included.
struct MergedCell
{
    int col1, row1, col2, row2;
    bool operator==(const MergedCell&) const = default;
};

// "1 234,50" -> 1234.5: blanks, no-break spaces and the thousands separator are skipped, "." and ","
// both mean the decimal separator; any other character but digits and signs gives false.
bool StringToNumber(const UnicodeString& text, double& value);
bool StringToNumber(const UnicodeString& text, double& value, const TFormatSettings& settings);

// One CSV field: the text in double quotes (its own quotes doubled) and a semicolon.
UnicodeString CsvField(const UnicodeString& text);
// One line per grid row from display position 1 on; position 0 (the selection column) is left out.
void exportCsvContent(GridExportSource& source, TStringList* lines);
// UTF-8 with a byte-order mark, one line per entry, replacing the file only once written whole;
// false when it could not be written.
bool WriteCsvLines(TStringList* lines, const UnicodeString& fileName);

// Fills the first sheet of a workbook from a grid; one per export.
class GridToXlsExporter
{
public:
    void Export(GridExportSource* source, TXLSReadWriteII5* workbook);
    // The grid's cells as painted (display order, hidden columns and rows left out).
    void Export(ZM_column_grid* grid, TXLSReadWriteII5* workbook);

    void setColumnsWidth();
    void setRowsHeight();
    void exportRows();
    void exportRow(int row);
    void exportCell(int row, int col);
    void setCellValue();
    void formatCell();
    void mergeCells();
    void exportMergedCells();
    // Joins the area into the collected ones so that they stay disjoint.
    void addToMergedCells(int col1, int row1, int col2, int row2);
    bool tryGetNumberValue(double& value);
    // TColor (blue in the high byte) to RGB (red in the high byte); system colours resolved first.
    static int reverseBlueReadInColor(TColor color);

    int ColumnCount() const { return columnCount; }
    const std::vector<MergedCell>& MergedCells() const { return mergedCells; }

private:
    GridExportSource* grid = nullptr;
    TXLSReadWriteII5* workbook = nullptr;
    TXLSWorksheet* worksheet = nullptr;
    GridCellData* cellData = nullptr;
    int columnCount = 0;
    int col = 0;
    int row = 0;
    std::vector<MergedCell> mergedCells;
};

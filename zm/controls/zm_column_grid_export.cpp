// The column grid's export into a file: the save dialog, CSV or workbook, and opening the file in
// its default program.

#include "platform/rtl/string_list.h"
#include "platform/win32/shell.h"
#include "platform/win32/windows.h"
#include "platform/xls/xls_read_write_ii5.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_grid_export.h"
#include "zm/controls/zm_save_dialog.h"

namespace
{

// The grid's cells in display order, prepared exactly as for painting.
class ColumnGridExportSource : public GridExportSource
{
public:
    // Exposes the grid's cells to the shared exporters.
    explicit ColumnGridExportSource(ZM_column_grid& grid) : m_grid(grid) {}
    int ExportColCount() override { return m_grid.getColCount(); }
    int ExportRowCount() override { return m_grid.RowCount(); }
    int ExportColWidth(int pos) override { return m_grid.ColWidths(pos); }
    int ExportRowHeight(int row) override { return m_grid.RowHeights(row); }
    void ExportCheckRowHeights() override { m_grid.checkAllRowsHeight(); }
    // Prepares a cell with an empty rect and the cell's real draw state, and returns
    // initCellDrawing's result.
    bool PrepareExportCell(int pos, int row) override
    {
        return m_grid.initCellDrawing(pos, row, TRect(), m_grid.getGridDrawState(pos, row));
    }
    // Raises the cell-data event first, so the returned CellData holds this cell's values.
    GridCellData& InvokeExportCellData() override
    {
        m_grid.invokeCellDataEvent();
        return m_grid.CellData();
    }
    void UpdateExportCellFonts() override { m_grid.CellData().UpdateFontAndColors(); }
    ZM_FONT* ExportFont(int index) override { return m_grid.getZmFont(index); }

private:
    ZM_column_grid& m_grid;
};

void ShowCannotWrite()
{
    // Shows a task-modal error box.
    MessageBoxZM(GetLocalizationText(TextId::grid_cant_write_file),
                 GetLocalizationText(TextId::warning_error), MB_TASKMODAL | MB_ICONHAND, u"", u"", nullptr);
}

} // namespace

void GridToXlsExporter::Export(ZM_column_grid* grid, TXLSReadWriteII5* book)
{
    ColumnGridExportSource source(*grid);
    // Wraps the grid in a source and hands the work to the source overload.
    Export(&source, book);
}

void ZM_column_grid::ExportGridToFile()
{
    // With no save dialog set, there is no export.
    if (!SaveDialog) return;
    SaveDialog->SetFilter(u"Arkusz kalkulacyjny Excel|*.xlsx|Pliki CSV|*.csv");
    SaveDialog->SetDefaultExt(u"xlsx");
    SaveDialog->SetFilterIndex(0);
    SaveDialog->SetFileName(getGridTitle());
    SaveDialog->SetInitialDir(exportDir);
    if (!SaveDialog->Execute()) return;
    const UnicodeString fileName = SaveDialog->FileName();
    bool written = false;
    // isExporting reports true for the whole export. The flag is also cleared when the export
    // throws, before the exception is passed on.
    exporting = true;
    try
    {
        // FilterIndex counts from 1, so 2 means the CSV entry. Any other choice writes a workbook.
        written = SaveDialog->FilterIndex() == 2 ? ExportToCsv(fileName) : ExportToXls(fileName);
    }
    catch (...)
    {
        exporting = false;
        throw;
    }
    exporting = false;
    // A file that could not be written is not handed to the shell.
    if (written && SaveDialog->openAfterSave)
        ShellExecuteW(nullptr, u"open", fileName.c_str(), nullptr, nullptr, 0);
}

void ZM_column_grid::exportCsvContent(TStringList* lines)
{
    ColumnGridExportSource source(*this);
    ::exportCsvContent(source, lines);
}

bool ZM_column_grid::ExportToCsv(const UnicodeString& fileName)
{
    TStringList lines;
    // A handler replaces the default content entirely. A write failure warns the user and returns
    // false.
    if (OnExportCsv)
        OnExportCsv(this, &lines);
    else
        exportCsvContent(&lines);
    if (WriteCsvLines(&lines, fileName)) return true;
    ShowCannotWrite();
    return false;
}

bool ZM_column_grid::ExportToXls(const UnicodeString& fileName)
{
    // Row heights are settled before the workbook is filled.
    checkAllRowsHeight();
    TXLSReadWriteII5 workbook(nullptr);
    workbook.SetVersion(xvExcel2007);
    if (OnExportXls)
        OnExportXls(this, &workbook);
    else
        GridToXlsExporter().Export(this, &workbook);
    return trySaveXls(&workbook, fileName);
}

// An Exception from SetFilename or Write becomes a warning and false. Other exceptions pass
// through.
bool ZM_column_grid::trySaveXls(TXLSReadWriteII5* workbook, const UnicodeString& fileName)
{
    try
    {
        workbook->SetFilename(fileName);
        workbook->Write();
        return true;
    }
    catch (const Exception&)
    {
        ShowCannotWrite();
        return false;
    }
}

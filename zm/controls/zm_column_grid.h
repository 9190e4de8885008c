#pragma once
// ZM_column_grid: the editors grid with a column model. Every column has a stable id (its row in
// the form's static column table) and a display position that changes when the user reorders
// columns; the grid keeps the maps between the two, remembers the last visible width of every
// column so that hidden ones (width -1) come back at their width, stretches one column or shares
// the free width among several, draws a menu button into the top-left header cell and opens the
// header menu (choose columns, export, one-line list, adjust widths).

#include <vector>

#include "platform/controls/menus.h"
#include "platform/rtl/classes.h"
#include "zm/controls/column_id_map.h"
#include "zm/controls/zm_column.h"
#include "zm/controls/zm_editors_grid.h"

class TXLSReadWriteII5;
class Tdlg_cols;
class ZM_save_dialog;
namespace config
{
class Grid;
class GridsConfig;
} // namespace config
namespace ZM
{
class GridAccessible;
}

using TExportXlsEvent = Closure<void(TObject* sender, TXLSReadWriteII5* workbook)>;
using TExportCsvEvent = Closure<void(TObject* sender, TStringList* lines)>;
using TCanMoveRowEvent =
    Closure<void(TObject* sender, int origin, int destination, TPoint& point, bool& allowed)>;
using TDrawBackgroundEvent = Closure<void(TObject* sender, TCanvas* canvas, int col, int row, TEXT_ELEM* elem,
                                          TRect& rect, long a, long b, bool& defaultDrawing)>;
using TGetEditorEvent = Closure<void(TObject* sender, int colId, int row, TWinControl*& editor)>;

class ZM_column_grid : public ZM_editors_grid
{
public:
    explicit ZM_column_grid(TComponent* owner);
    ~ZM_column_grid() override;

    // ---- Class-wide, set by the application
    static bool EnableColumnLocalization;
    static bool EnableExport;
    static bool EnableAccessibility;
    static ZM_save_dialog* SaveDialog;
    static TCustomImageList* Images;
    static config::GridsConfig* GridsConfig;

    // ---- Properties
    bool AlignColFixed() { return getAlignColFixed(); }
    bool getAlignColFixed();
    void setAlignColFixed(bool value);
    // The stretched column as a column id (-2: the Align columns share the free width).
    int AlignColNumber() { return getAlignColId(); }
    void setAlignColNumber(int id) { setAlignColId(id); }
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int value);
    void SetColCount(int value) { setColCount(value); }
    ZM_columns* Columns() const { return m_columns.get(); }
    void setColumns(ZM_columns* value) { m_columns->Assign(value); }
    UnicodeString DocumentName() const { return m_documentName; }
    void setDocumentName(const UnicodeString& value) { m_documentName = value; }
    // The logical fixed column count; the class library's count also covers hidden columns
    // right after the fixed ones.
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int value);
    void SetFixedCols(int value) { setFixedCols(value); }
    UnicodeString Id() const { return m_id; }
    void setId(const UnicodeString& value) { m_id = value; }
    int SortColId() { return get_col_id(SortColNumber()); }
    void setSortColId(int id) { setSortColNumber(get_col_nr(id)); }
    bool ShowButtonAndMenu() const { return m_showButtonAndMenu; }
    void setShowButtonAndMenu(bool value);

    // ---- Events
    TExportXlsEvent OnExportXls;
    TExportCsvEvent OnExportCsv;
    TCanMoveRowEvent OnCanDragRow;
    TCanMoveRowEvent OnCanDropRow;
    TDrawBackgroundEvent OnDrawBackground; // kept for the application; the grid never raises it
    TNotifyEvent OnOneLineListChanged;
    TNotifyEvent OnBeforePopupGridMenu;
    TNotifyEvent OnColumnDialogClose;
    TGetEditorEvent OnGetEditor;

    // ---- Column ids and positions
    bool isInitialized() const { return initialized; }
    int get_col_id(int pos);
    int get_col_nr(int id);
    int getCurrentColId() { return get_col_id(Col()); }
    int getColCount() const { return TCustomGrid::ColCount(); }
    void setColCount(int value);
    int getColWidths(int pos) const { return ColWidths(pos); }
    bool getColHidden(int id);
    void setColHidden(int id, bool hidden);
    void set_width(int id, int width);
    void setColWidths(int pos, int width);
    int GetFirstVisibleCol(int id);
    int GetLastVisibleCol(int id);
    int GetFirstVisibleColId(int id) { return get_col_id(GetFirstVisibleCol(id)); }
    // The rest of a row after the column with that id.
    TRect RectAfter(int colId, int row);
    void setColEditors(int id, TWinControl* editor);
    TWinControl* getColEditors(int id);
    void ExchangeColumns(int p1, int p2, bool moveWidths);
    void setAlignColId(int id);
    int getAlignColId();
    // The last width of a column id while it was visible.
    int getColWidthById(int id) const { return m_map.WidthOf(id); }

    // ---- Header menu
    void setMenuColsVisible(bool value);
    void switchOneLineList();
    void popupGridMenu();
    void menuItemClick(TObject* item);
    bool pointInMenuButtonRect(int x, int y);
    void drawMenuButton();
    TPopupMenu* GridMenu() const { return gridMenu; }
    bool MenuButtonDown() const { return menuButtonDown; }

    void AdjustAllColSizes(int arg);
    void executeColumnDialog();
    void set_to_default();
    void ExportGridToFile();
    void ReadColumnsFromConfig();
    void WriteColumnsToConfig();
    void SetDocumentNameFromFileName(const UnicodeString& path);
    UnicodeString getGridTitle() const;
    void get_default_colors(bool fixed, TEXT_ELEM& out);

    // ---- Column chooser, stored layouts and export
    void load_cols_to_list(Tdlg_cols* dialog);
    // Id 0, the declared stretched column, Disabled and Align columns are greyed in the chooser.
    bool isColumnLocked(int id);
    void SetColumnsToGridData(config::Grid* layout);
    void SetColumnsFromGridData(config::Grid* layout);
    // The column's Id, or its decimal id when it has none.
    AnsiString columnLayoutId(int id);
    bool isExporting() const { return exporting; }
    // False (after telling the user) when the file could not be written.
    bool ExportToCsv(const UnicodeString& fileName);
    bool ExportToXls(const UnicodeString& fileName);
    void exportCsvContent(TStringList* lines);
    bool trySaveXls(TXLSReadWriteII5* workbook, const UnicodeString& fileName);
    ZM::GridAccessible* Accessible() const { return accessible; }

    void init_grid(INIT_GRID* grid, GRID_COLUMN* columns);
    void init_grid(INIT_GRID* grid, bool noUpdate);
    const INIT_GRID& GridInit() const { return gridInit; }

    // ---- Overrides of the family
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    void finishCellDrawing() override;
    void handleArrowsChangeRow(WORD& key) override;
    bool invokeOnSelectCellEvents(int col, int row) override;
    void recalcAlignColSize(int clientWidth) override;
    TWinControl* getEditorForCell(int col, int row) override;
    void RemoveEditor(TWinControl* editor) override;

protected:
    bool SelectCell(int col, int row) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void ColWidthsChanged() override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    // Row dragging and the accessibility hook.
    void MouseMove(TShiftState shift, int x, int y) override;
    bool BeginRowDrag(int& origin, int& destination, const TPoint& mousePt) override;
    bool EndRowDrag(int& origin, int& destination, const TPoint& mousePt) override;
    void WndProc(TMessage& message) override;
    void CreateHandle() override;
    void DestroyWnd() override;
    bool currentEditorVisible();

    // Identity maps for the present column count, with the present widths.
    void initColumnMechanism();
    // The measured width of a column id: mask in element 9's font, caption in element 1's plus
    // the extra of the header button or of extraWidth.
    int measureColumnWidth(int id);
    int textWidth(const UnicodeString& text, int elemIndex);

    bool initialized = false;
    ColumnIdMap m_map;
    INIT_GRID gridInit{};
    bool menuButtonDown = false;
    bool exporting = false;
    int mouseDownY = 0;
    int mouseDownCol = -1;
    int mouseDownRow = -1;
    TPopupMenu* gridMenu = nullptr;
    TMenuItem* menuItems[4] = {nullptr, nullptr, nullptr, nullptr};
    UnicodeString exportDir;
    // Created on the first WM_GETOBJECT for the client area; released by the destructor.
    ZM::GridAccessible* accessible = nullptr;
    // Editors OnGetEditor handed over and this grid attached; detached when the grid goes.
    std::vector<TWinControl*> handedEditors;

private:
    std::unique_ptr<ZM_columns> m_columns;
    int m_buttonWidth = 15;
    bool m_showButtonAndMenu = true;
    int m_fixedCols = 0;
    UnicodeString m_id;
    UnicodeString m_documentName;
};

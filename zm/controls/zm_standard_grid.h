#pragma once
// ZM_standard_grid: the self-drawn base of the library's grids. Every cell it paints, measures or
// exports is described by one GridCellData that the application completes in OnCellData; cells are
// painted into one shared off-screen bitmap and copied to the screen. Adds automatic row heights,
// a stretched column, header gradients and sort arrows, check-box and link cells, whole-row check
// marks, and the selection, mouse, keyboard and wheel handling of the family.

#include <climits>
#include <cstdint>
#include <memory>

#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/rtl/bits.h"
#include "zm/controls/grid_cell_data.h"
#include "zm/controls/zm_colors.h"

enum SORT_COL_TYPE : int
{
    sctUp = 0,
    sctDown = 1,
    sctCount = 2
};

enum TChecksOption
{
    ucDrawCheck,
    ucDrawSelected
};
using TChecksOptions = Set<TChecksOption, ucDrawCheck, ucDrawSelected>;

struct TRange
{
    int first = 0;
    int last = 0;
};

// The cell being selected, handed to OnSelectCellEx (one per grid).
struct GridSelectCell
{
    int oldRow = 0, oldCol = 0, oldColId = 0;
    int newRow = 0, newCol = 0, newColId = 0;
    bool canSelect = true;
    int reason = 0; // 1 mouse, 2 keyboard, 3 mouse wheel; 0 after the selection events
    void* rowData = nullptr;
};

// The cell that asked for a custom editor (one per grid).
struct GridEditorCell
{
    int row = 0, col = 0, colId = 0;
    UnicodeString text;
    int64_t value = 0;
};

// The image list a grid draws its check-box cells with.
struct GridCheckboxImages
{
    TCustomImageList* images = nullptr;
    int checkedIndex = -1;
    int uncheckedIndex = -1;
    int grayedIndex = 0;

    void DrawCheckbox(TCanvas* canvas, int x, int y, GridCheckboxState state, bool enabled) const;
    int getImageWidth() const { return images ? images->Width() : 16; }
    int getImageHeight() const { return images ? images->Height() : 16; }
};

// The 7 x 8 monochrome sort arrows, made on first use and kept until shutdown.
struct SortArrows
{
    HBITMAP up = nullptr;
    HBITMAP down = nullptr;
    HBITMAP GetBitmapArrowUp();
    HBITMAP GetBitmapArrowDown();
    ~SortArrows();
};

// Accessibility child ids of grid cells: row * 1000 + column + 1 (column below 1000). Ids past
// INT_MAX (rows beyond 2,147,482) cannot be expressed; they answer 0, the grid itself.
LONG GridChildId(int row, int col);
// The child count row count * 1000 + column count, held at INT_MAX for very long grids.
int GridChildCount(int rowCount, int colCount);

class ZM_standard_grid;

using TCellDataEvent = Closure<void(TObject* sender, GridCellData& cell)>;
using TCellDrawBackgroundEvent =
    Closure<void(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell, bool& defaultDrawing)>;
using TCellTextRectEvent = Closure<void(TObject* sender, TRect& textRect, GridCellData& cell)>;
using TCellFinishEvent = Closure<void(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell)>;
using TDrawCellSetRowHeightEvent = Closure<void(TObject* sender, int row, int& height)>;
using TOnMouseEnter = Closure<void(TObject* sender)>;
using TChecksChangedEvent = Closure<void(TObject* sender, TRange range)>;
using TChecksRowChangedEvent = Closure<void(TObject* sender, int row, bool previous)>;
using TTopIndexChanged = Closure<void(TObject* sender, int col, int row)>;
using TCheckboxClickEvent = Closure<void(TObject* sender, const GridCellData& cell)>;
using TCheckboxDrawEvent = Closure<void(TObject* sender, TCanvas* canvas, int x, int y,
                                        const GridCellData& cell, bool& defaultDrawing)>;
using TLinkClickEvent = Closure<void(TObject* sender, const GridCellData& cell, const UnicodeString& text)>;
using TSelectCellExEvent = Closure<void(TObject* sender, GridSelectCell& cell)>;
using TCustomEditorEvent = Closure<void(TObject* sender, GridEditorCell& cell)>;

// Walks the checked rows upward, or the current row when nothing is checked.
struct GridIterator
{
    explicit GridIterator(ZM_standard_grid* g, bool clear = false) : grid(g), clearOnExit(clear) {}
    ~GridIterator();
    int GetFirst(int start = -1);
    int GetNext();
    int row = -1;
    ZM_standard_grid* grid;
    bool clearOnExit;
};

// Walks the checked rows from the bottom, or the current row when nothing is checked.
struct ReverseGridIterator
{
    explicit ReverseGridIterator(ZM_standard_grid* g) : grid(g) {}
    int GetFirst();
    int GetNext();
    int row = -1;
    ZM_standard_grid* grid;
};

class ZM_standard_grid : public TStringGrid, public GridCellServices
{
public:
    explicit ZM_standard_grid(TComponent* owner);
    ~ZM_standard_grid() override;

    // ---- Class-wide
    static bool touchMode;
    static bool useWinScrolling;
    static int minColumnWidth;
    static SortArrows sortArrows;
    static ZM_FONT* DefaultFontTable;
    static TEXT_ELEM* DefaultTextElemTable;
    static const UINT WM_CUSTOM_EDITOR = WM_USER + 0x20;

    // ---- Properties
    int AlignColNumber() const { return m_alignColNumber; }
    void setAlignColNumber(int value);
    int AlignColMinWidth() const { return m_alignColMinWidth; }
    void setAlignColMinWidth(int value) { m_alignColMinWidth = value; }
    bool AlwaysSelectCell() const { return m_alwaysSelectCell; }
    void setAlwaysSelectCell(bool value) { m_alwaysSelectCell = value; }
    bool ArrowsChangeRow() const { return m_arrowsChangeRow; }
    void setArrowsChangeRow(bool value) { m_arrowsChangeRow = value; }
    bool AutoRowHeight() const { return m_autoRowHeight; }
    void setAutoRowHeight(bool value);
    bool AutoSize() const { return m_autoSizeRows; }
    void setAutoSize(bool value);
    bool BlockFirstRow() const { return m_blockFirstRow; }
    void setBlockFirstRow(bool value) { m_blockFirstRow = value; }
    // The grid's own check-box glyphs; the list is the installer's, and the grid lets go of it
    // when the list is freed.
    const GridCheckboxImages& CheckboxImages() const { return m_checkboxImages; }
    void setCheckboxImages(const GridCheckboxImages& images);
    ZM_Colors* Colors() override { return m_colors.get(); }
    void setColors(ZM_Colors* value);
    bool DblClickAdjustColumnSize() const { return m_dblClickAdjustColumnSize; }
    void setDblClickAdjustColumnSize(bool value) { m_dblClickAdjustColumnSize = value; }
    bool HighlightCurrentRow() const { return m_highlightCurrentRow; }
    void setHighlightCurrentRow(bool value) { m_highlightCurrentRow = value; }
    bool OneLineList() const { return m_oneLineList; }
    void setOneLineList(bool value);
    TPopupMenu* PopupMenuCells() const { return m_popupMenus[0]; }
    TPopupMenu* PopupMenuHead() const { return m_popupMenus[1]; }
    void setPopupMenu(int index, TPopupMenu* menu);
    bool ShowBorder() const { return m_showBorder; }
    void setShowBorder(bool value);
    int SortColNumber() const { return m_sortColNumber; }
    void setSortColNumber(int value);
    SORT_COL_TYPE SortColType() const { return m_sortColType; }
    void setSortColType(SORT_COL_TYPE value);
    bool UseChecks() const { return m_useChecks; }
    void setUseChecks(bool value);
    TChecksOptions UseChecksOptions() const { return m_useChecksOptions; }
    void setUseChecksOptions(TChecksOptions value);
    bool StretchLimited() const { return m_stretchLimited; }
    bool ValidData() const { return m_validData; }

    // ---- Events
    TCellDataEvent OnCellData;
    TCellDrawBackgroundEvent OnCellDrawBackground;
    TCellTextRectEvent OnCellTextRect;
    TCellFinishEvent OnCellFinish;
    TDrawCellSetRowHeightEvent OnDrawCellSetRowHeight;
    TOnMouseEnter OnColSizeChanged;
    TOnMouseEnter OnRowSizeChanged;
    TChecksChangedEvent OnCheckChanged;
    TChecksRowChangedEvent OnCheckRowChanged;
    TTopIndexChanged OnClickHead;
    TTopIndexChanged OnDblClickHead;
    TMouseEvent OnBeforeMouseDown;
    TMouseEvent OnAfterMouseUp;
    TCheckboxClickEvent OnCheckboxClick;
    TCheckboxDrawEvent OnDrawCheckbox;
    TLinkClickEvent OnLinkClick;
    TSelectCellExEvent OnSelectCellEx;
    TCustomEditorEvent OnCustomEditor;

    // ---- Virtual operations of the family (slot order)
    virtual void DontUpdateView();
    virtual void UpdateView();
    virtual void DenyRepaint();
    virtual void AllowRepaint();
    virtual bool CanRepaint() { return m_canRepaint; }
    virtual void InvalidateCell(int col, int row);
    virtual void InvalidateRow(int row);
    virtual void InvalidateCol(int col);
    virtual int GetCellTextWidth(int col, int row);
    virtual bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState);
    virtual bool initCellSelecting(int col, int row);
    virtual void drawCellBackground();
    virtual void finishCellDrawing();
    virtual void invokeCellDataEvent();
    virtual void handleArrowsChangeRow(WORD& key);
    virtual bool invokeOnSelectCellEvents(int col, int row);
    virtual void setValidData(bool value);
    virtual void recalcAlignColSize(int clientWidth);
    virtual int calculateCellHeight(const UnicodeString& text, int fontIndex);
    virtual int calculateCellWidth(const UnicodeString& text, int fontIndex);
    virtual bool checkRow(int row, bool value);
    virtual bool getChecks(int row);
    // Every row from first to last marked or cleared at once: one change of the marks and one
    // repaint (OnCheckRowChanged still hears about each row); true when any row changed.
    virtual bool checkRows(int first, int last, bool value);

    // ---- Cells
    TRect BoxRect(int left, int top, int right, int bottom)
    {
        return TStringGrid::BoxRect(left, top, right, bottom);
    }
    void UpdateFrame();
    int getRow() const { return Row(); }
    void setRow(int row);
    void SelectRow(int row);
    int AdjustRowNumber(int row);
    ZM_FONT* getZmFont(int index);
    ZM_FONT* GetZmFont(GRID_CELL_TYPE type);
    int getTextElemIndex(GRID_CELL_TYPE type);
    UnicodeString GetCellText(int col, int row);
    bool getCellData(int col, int row, const TRect& rect, TGridDrawState* drawState, bool editing);
    int GetCellState(int col, int row);
    void DrawCellText(TCanvas* canvas, const UnicodeString& text, const TRect& rect, TEXT_ELEM& elem,
                      long flags);
    void drawSymbol(const char16_t* symbol, TEXT_ELEM& elem, TRect& rect);
    TGridDrawState getGridDrawState(int col, int row);
    GridCellData& CellData() { return cellData; }
    TCanvas* DrawCanvas() const { return drawCanvas; }

    // ---- Sizes
    int UpdateRowHeight(int row, bool forEditor);
    int findRowHeight(int col, int row, bool editing);
    void updateColsRowsSizes(int width);
    void checkAllRowsHeight();
    void CheckVisibleRowsHeight();
    bool canCheckRowsHeight();
    int CalcCellHeight(GRID_CELL_TYPE type, int width, long flags, const UnicodeString& text);
    int CalcCellHeight(ZM_FONT* font, int width, long flags, const UnicodeString& text);
    void SetDefaultRowHeight();
    using TStringGrid::SetDefaultRowHeight;
    bool isMetering() const { return m_meteringCount > 0; }
    void setColWidths(int col, int width);

    // ---- Selection and check marks
    void notifyWinEvents(int col, int row);
    bool IsChecked() const { return m_checkCount != 0; }
    int CheckCount() const { return m_checkCount; }
    void ClearChecks();
    void CheckAll();
    void SetCheckOnly(int row);
    void SetCheckAdd(int row);
    void SetCheckUpTo(int row);
    // checkRows through checkRow, one row after the other, with one repaint: for grids that keep
    // marks of their own beside the grid's.
    bool checkRowsOneByOne(int first, int last, bool value);
    void invokeOnCheckboxClickEvent(int col, int row, GridCheckboxButton button);
    void invokeOnLinkClickEvent(int col, int row);
    static GridCheckboxButton mouseButtonToGridCheckboxButton(TMouseButton button);
    void InvokeCustomEditor(GridCellData& cell) override;
    void CopyCellToClipboard(int col, int row);
    void CopyActiveCellToClipboard() { CopyCellToClipboard(Col(), Row()); }
    void getCellFromCursor(int& col, int& row);
    void adjustColumnSize(int col, int rows);
    int getCellsMaxWidth(int col, int rows);
    int getNearestVisibleColumn(int col);
    GridSelectCell& SelectInfo() { return selectInfo; }
    GridEditorCell& EditorCell() { return editorCell; }
    int CheckAnchor() const { return m_checkAnchor; }

    // ---- GridCellServices
    TEXT_ELEM* TextElemTable() override { return textElemTable; }
    ZM_FONT* FontEntry(int index) override { return getZmFont(index); }
    bool RowSelect() override { return Options().Contains(goRowSelect); }
    bool Focused() override { return TStringGrid::Focused(); }
    int ColCount() override { return TStringGrid::ColCount(); }
    int ColWidth(int col) override { return ColWidths(col); }
    int GridLineWidth() override { return TStringGrid::GridLineWidth(); }
    bool IsCurrentRow(int row) override { return row == Row(); }

    void Invalidate() override;

    // Subclasses (the common grid) raise these while they change the row count.
    bool suppressWinEvents = false;
    bool suppressPaint = false;
    ZM_FONT* fontTable = nullptr;
    TEXT_ELEM* textElemTable = nullptr;

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                         TGridDrawInfo& fixedInfo) override;
    TInplaceEdit* CreateEditor() override;
    bool SelectCell(int col, int row) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void TopLeftChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

    void customPaint();
    void customDrawCells(int firstCol, int firstRow, int startX, int startY, int stopX, int stopY,
                         TGridDrawState state);
    void drawCell(int col, int row, const TRect& rect, TGridDrawState drawState);
    void drawCellText();
    void drawSortArrow();
    void drawCellFrame();
    void drawCheckbox();
    void drawGridBorder();
    void recolor(TObject* sender);
    void mouseWheel(int delta);

    TCanvas* drawCanvas = nullptr;
    GridCellData cellData;
    GridSelectCell selectInfo;
    GridEditorCell editorCell;
    TRect cellRect;
    TRect textRect;
    TColor headerColorHi = clNone;
    TColor headerColorLo = clNone;
    bool drawingCell = false;

private:
    static TBitmap* bitmap;
    static int referenceCount;
    static bool checkingAllRows;

    int m_alignColNumber = -1;
    int m_alignColMinWidth = 0;
    bool m_alwaysSelectCell = false;
    bool m_arrowsChangeRow = true;
    bool m_autoRowHeight = true;
    bool m_autoSizeRows = false;
    bool m_blockFirstRow = false;
    GridCheckboxImages m_checkboxImages;
    std::unique_ptr<ZM_Colors> m_colors;
    bool m_dblClickAdjustColumnSize = false;
    bool m_highlightCurrentRow = false;
    bool m_oneLineList = false;
    TPopupMenu* m_popupMenus[2] = {nullptr, nullptr};
    bool m_showBorder = true;
    int m_sortColNumber = -1;
    SORT_COL_TYPE m_sortColType = sctDown;
    bool m_useChecks = true;
    TChecksOptions m_useChecksOptions;

    bool m_canRepaint = true;
    bool m_validData = false;
    int m_meteringCount = 0;
    bool m_stretchLimited = false;

    std::unique_ptr<TBits> m_checkBits;
    int m_checkCount = 0;
    // checkRows is at work: the rows are repainted together afterwards.
    bool m_checkingRows = false;
    int m_checkAnchor = 0;
    int m_pressedRow = -1;
    int m_rowAtPress = 0;

    friend struct GridIterator;
    friend struct ReverseGridIterator;
};

#pragma once
// The class library's Grids unit: TCustomGrid (cells of columns and rows, fixed headers, current
// cell, selection, scrolling by whole cells, sizing and moving, the in-place editor), TDrawGrid
// (cells painted by OnDrawCell), TStringGrid (a text and an object per cell) and TInplaceEdit.
//
// Scrolling is by cells: the scroll bars' positions are the top row and the left column, so
// nothing that paints, scrolls or moves the current cell walks the rows out of view. The written
// rules are in NOTES.md ("Grids").

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysset.h"

enum TGridDrawStates
{
    gdSelected,
    gdFocused,
    gdFixed,
    gdRowSelected,
    gdHotTrack,
    gdPressed
};
using TGridDrawState = Set<TGridDrawStates, gdSelected, gdPressed>;

struct TGridCoord
{
    int X = 0;
    int Y = 0;
};

struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

enum TGridOption
{
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
    goFixedColClick,
    goFixedRowClick,
    goFixedHotTrack
};
using TGridOptions = Set<TGridOption, goFixedVertLine, goFixedHotTrack>;

enum TGridState
{
    gsNormal,
    gsSelecting,
    gsRowSizing,
    gsColSizing,
    gsRowMoving,
    gsColMoving
};

// One axis of the draw information: extents in pixels along it.
struct TGridAxisDrawInfo
{
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0; // end of the fixed cells
    int GridBoundary = 0;  // end of the last cell shown
    int GridExtent = 0;    // the client size on this axis
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
    std::function<int(int)> GetExtent;
};

struct TGridDrawInfo
{
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class EInvalidGridOperation : public Exception
{
public:
    using Exception::Exception;
};

class TCustomGrid;

// The editor the grid puts over the current cell.
class TInplaceEdit : public TCustomEdit
{
public:
    explicit TInplaceEdit(TComponent* owner);
    TCustomGrid* Grid() const { return m_grid; }
    void SetGrid(TCustomGrid* grid) { m_grid = grid; }
    // Moves the editor over a cell rectangle (client coordinates of the grid) and shows it; an
    // empty one (a cell out of view) hides it.
    void Move(const TRect& loc);
    // Follows the cell as the grid scrolls or sizes: hidden while it is out of view, shown over it
    // again in editor mode.
    void UpdateLoc(const TRect& loc);
    void Hide();
    bool Visible() const { return m_shown; }
    virtual void UpdateContents();

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void WndProc(TMessage& message) override;
    void CreateParams(TCreateParams& params) override;

private:
    TCustomGrid* m_grid = nullptr;
    bool m_shown = false;
};

using TSelectCellEvent = Closure<void(TObject* sender, int col, int row, bool& canSelect)>;
using TDrawCellEvent = Closure<void(TObject* sender, int col, int row, TRect rect, TGridDrawState state)>;
using TGetEditEvent = Closure<void(TObject* sender, int col, int row, UnicodeString& value)>;
using TSetEditEvent = Closure<void(TObject* sender, int col, int row, const UnicodeString& value)>;
using TMovedEvent = Closure<void(TObject* sender, int fromIndex, int toIndex)>;

class TCustomGrid : public TCustomControl
{
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    // ---- Shape
    int ColCount() const { return m_colCount; }
    void SetColCount(int value);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int value);
    // -1 hides a column or row: it takes no space and no line.
    int ColWidths(int index) const;
    void SetColWidths(int index, int value);
    int RowHeights(int index) const;
    void SetRowHeights(int index, int value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }
    TColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(TColor value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool TabStops(int col) const;
    void SetTabStops(int col, bool value);

    // ---- Position
    int Col() const { return m_current.X; }
    void SetCol(int value);
    int Row() const { return m_current.Y; }
    void SetRow(int value);
    int TopRow() const { return m_topLeft.Y; }
    void SetTopRow(int value);
    int LeftCol() const { return m_topLeft.X; }
    void SetLeftCol(int value);
    int VisibleColCount();
    int VisibleRowCount();
    TGridRect Selection() const;
    void SetSelection(TGridRect value);
    bool EditorMode() const { return m_editorMode; }
    void SetEditorMode(bool value);
    TInplaceEdit* InplaceEditor() const { return m_inplaceEdit; }

    // ---- Geometry
    TRect CellRect(int col, int row);
    TGridCoord MouseCoord(int x, int y);
    void MouseToCell(int x, int y, int& col, int& row);
    void CalcDrawInfo(TGridDrawInfo& drawInfo);
    // Which line a point would size (gsRowSizing/gsColSizing) or gsNormal.
    virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                 TGridDrawInfo& fixedInfo);
    bool Sizing(int x, int y);
    TGridState GridState() const { return m_gridState; }

    // ---- Invalidation
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();

    // ---- Editing
    void ShowEditor();
    void HideEditor();
    void UpdateEdit();

    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

protected:
    friend class TInplaceEdit;
    TRect BoxRect(int left, int top, int right, int bottom);
    void FocusCell(int col, int row, bool moveAnchor);
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void MoveAnchor(const TGridCoord& newAnchor);
    void MoveTopLeft(int left, int top);
    void ClampInView(const TGridCoord& coord);
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    void InvalidateRect(const TGridRect& rect);

    virtual bool SelectCell(int col, int row);
    virtual void SizeChanged(int /*oldColCount*/, int /*oldRowCount*/) {}
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void TopLeftChanged();
    virtual void ColumnMoved(int /*fromIndex*/, int /*toIndex*/) {}
    virtual void RowMoved(int /*fromIndex*/, int /*toIndex*/) {}
    virtual bool BeginColumnDrag(int& /*origin*/, int& /*destination*/, const TPoint& /*mousePt*/)
    {
        return true;
    }
    virtual bool EndColumnDrag(int& /*origin*/, int& /*destination*/, const TPoint& /*mousePt*/)
    {
        return true;
    }
    virtual bool CheckColumnDrag(int& /*origin*/, int& /*destination*/, const TPoint& /*mousePt*/)
    {
        return true;
    }
    virtual bool BeginRowDrag(int& /*origin*/, int& /*destination*/, const TPoint& /*mousePt*/)
    {
        return true;
    }
    virtual bool EndRowDrag(int& /*origin*/, int& /*destination*/, const TPoint& /*mousePt*/) { return true; }
    virtual bool CheckRowDrag(int& /*origin*/, int& /*destination*/, const TPoint& /*mousePt*/)
    {
        return true;
    }
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) = 0;
    virtual bool CanEditShow();
    virtual bool CanEditModify() { return m_canEditModify; }
    virtual bool CanEditAcceptKey(WideChar /*key*/) { return true; }
    virtual bool CanGridAcceptKey(WORD /*key*/, TShiftState /*shift*/) { return true; }
    virtual TInplaceEdit* CreateEditor();
    virtual UnicodeString GetEditText(int /*col*/, int /*row*/) { return UnicodeString(); }
    virtual void SetEditText(int /*col*/, int /*row*/, const UnicodeString& /*value*/) {}
    virtual int GetEditLimit() { return 0; }
    virtual void DrawMove();
    // The sizing line while a row or column is being sized.
    void DrawSizingLine();
    // The four regions of a paint, in order: fixed corner, fixed rows, fixed columns, cells.
    using TRegionPainter = std::function<void(int firstCol, int firstRow, int startX, int startY, int stopX,
                                              int stopY, TGridDrawState state)>;
    void PaintRegions(const TGridDrawInfo& drawInfo, const TRegionPainter& paint);

    void Paint() override;
    void WndProc(TMessage& message) override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Each whole notch of the wheel is one step (DoMouseWheelDown/Up).
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void DoExit() override;

    // Draw state of a cell for the default painting.
    TGridDrawState CellDrawState(int col, int row, bool fixed);
    bool IsActiveControl();
    TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfo& drawInfo);
    // The largest top row / left column that still fills the client area.
    TGridCoord CalcMaxTopLeft(const TGridCoord& coord, const TGridDrawInfo& drawInfo);
    void UpdateScrollPos();
    void UpdateScrollRange();
    void ScrollMessage(int bar, int code);
    void TimedScroll();
    // The automatic scrolling while selecting or moving (timer 1, every 60 ms); MouseUp stops it.
    void StartScrollTimer();

    TGridState m_gridState = gsNormal;
    TPoint m_hitTest;
    int m_sizingIndex = 0;
    int m_sizingPos = 0;
    int m_sizingOfs = 0;
    int m_moveIndex = 0;
    int m_movePos = 0;
    TGridCoord m_current;
    TGridCoord m_anchor;
    TGridCoord m_topLeft;
    TInplaceEdit* m_inplaceEdit = nullptr;
    int m_inplaceCol = -1;
    int m_inplaceRow = -1;

private:
    void ChangeSize(int newColCount, int newRowCount);
    void Initialize();
    void DrawCells(int firstCol, int firstRow, int startX, int startY, int stopX, int stopY,
                   TGridDrawState includeState, const TGridDrawInfo& drawInfo);
    void HideEdit();
    void UpdateText();
    void SelectionMoved(const TGridRect& oldSel);
    int ExtentOf(int index, bool horz) const;
    int FixedCells(bool horz) const { return horz ? m_fixedCols : m_fixedRows; }
    // The keyboard's moves: topLeft and current are where the key takes the view and the cell.
    void CtrlKeyMove(WORD key, const TGridDrawInfo& drawInfo, TGridCoord& topLeft, TGridCoord& current);
    void PlainKeyMove(WORD key, TShiftState& shift, const TGridDrawInfo& drawInfo, TGridCoord& topLeft,
                      TGridCoord& current);
    int NextShownCell(int index, int delta, bool horz) const;
    TGridCoord NextTabCell(TGridCoord cell, bool back) const;
    void ApplyKeyMove(const TGridDrawInfo& drawInfo, TGridCoord topLeft, TGridCoord current, bool moveAnchor);
    // A top-left cell kept between the fixed cells and the largest one that still fills the view.
    TGridCoord ClampTopLeft(TGridCoord topLeft, const TGridDrawInfo& drawInfo);
    // Moving a row or a column: the state, option, drag hooks and move of its axis.
    using TLineDragHook = bool (TCustomGrid::*)(int& origin, int& destination, const TPoint& mousePt);
    struct TLineMoveAxis
    {
        TGridState state;
        TGridOption option;
        TLineDragHook begin;
        TLineDragHook check;
        TLineDragHook end;
        void (TCustomGrid::*move)(int fromIndex, int toIndex);
    };
    static const TLineMoveAxis& LineMoveAxis(bool cols);
    bool CanMoveLine(bool cols, const TGridCoord& cell) const;
    void BeginLineMove(bool cols, const TGridCoord& cell, const TPoint& mousePt);
    void TrackLineMove(bool cols, const TGridCoord& cell, const TPoint& mousePt);
    void DropLineMove(bool cols, const TPoint& mousePt);

    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    // Empty: every column/row has the default extent.
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    std::vector<bool> m_tabStops;
    int m_gridLineWidth = 1;
    TGridOptions m_options{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    bool m_defaultDrawing = true;
    TColor m_fixedColor = clBtnFace;
    TScrollStyle m_scrollBars = ssBoth;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_editorMode = false;
    bool m_canEditModify = true;
    bool m_timerOn = false;
    int m_wheelAccumulator = 0;
    int m_sizingLine = -1; // position of the sizing line drawn in Paint, -1 none
    int m_movingLine = -1;
};

class TDrawGrid : public TCustomGrid
{
public:
    explicit TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}

    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    UnicodeString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const UnicodeString& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void TopLeftChanged() override;
};

class TStringGrid;

// Cols[] and Rows[] of a string grid: a live view of one column or row.
class TStringGridStrings : public TStrings
{
public:
    TStringGridStrings(TStringGrid* grid, bool isCol, int index)
        : m_grid(grid), m_isCol(isCol), m_index(index)
    {
    }
    void Clear() override;
    void Delete(int index) override;
    void Insert(int index, const UnicodeString& s) override;
    int Add(const UnicodeString& s) override;
    void Assign(TPersistent* source) override;

protected:
    UnicodeString Get(int index) const override;
    int GetCount() const override;
    TObject* GetObject(int index) const override;
    void Put(int index, const UnicodeString& s) override;
    void PutObject(int index, TObject* object) override;

private:
    int ColOf(int i) const { return m_isCol ? m_index : i; }
    int RowOf(int i) const { return m_isCol ? i : m_index; }
    TStringGrid* m_grid;
    bool m_isCol;
    int m_index;
    int m_added = 0;
};

class TStringGrid : public TDrawGrid
{
public:
    explicit TStringGrid(TComponent* owner);
    ~TStringGrid() override;

    UnicodeString Cells(int col, int row) const;
    void SetCells(int col, int row, const UnicodeString& value);
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* value);
    TStrings* Cols(int index);
    void SetCols(int index, TStrings* value) { Cols(index)->Assign(value); }
    TStrings* Rows(int index);
    void SetRows(int index, TStrings* value) { Rows(index)->Assign(value); }

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    UnicodeString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const UnicodeString& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;

private:
    struct CellValue
    {
        UnicodeString text;
        TObject* object = nullptr;
    };
    // Sparse: only cells that were given a text or an object.
    std::map<std::pair<int, int>, CellValue> m_cells;
    std::map<std::pair<bool, int>, std::unique_ptr<TStringGridStrings>> m_views;
    void MoveCells(bool columns, int fromIndex, int toIndex);
};

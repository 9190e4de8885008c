#pragma once
// ZM_common_grid: the column grid of the application's forms. It keeps one application item per
// row, sorts by a click on a header cell through the application's comparator, shares one set of
// twelve fonts and the default text elements among all common grids, and shows the whole text of
// a clipped cell under the mouse in a hint window.

#include <vector>

#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_hint_window.h"

// A qsort-style comparison of two row items for a column id.
using TSortColEvent = Closure<int(TObject* sender, int colId, void* item1, void* item2)>;
// False refuses sorting by the column.
using TCanSortColEvent = Closure<bool(TObject* sender, int colId)>;

class ZM_common_grid : public ZM_column_grid
{
public:
    explicit ZM_common_grid(TComponent* owner);
    ~ZM_common_grid() override;

    // ---- Class-wide, shared by all common grids
    static int m_ref_count;
    static ZM_FONT* DefFonts; // DEFAULT_FONT_ELEM_COUNT entries while a common grid lives
    static TEXT_ELEM* DefElems;
    static ZM_HintWindow* m_hint;
    static ZM_common_grid* m_sort_grid;
    static int m_sort_col_id;

    // The application's item of each row (index = grid row); the grid only reads it.
    std::vector<void*> items;

    int AdditionalsRows() const { return m_additionalsRows; }
    void setAdditionalsRows(int value) { m_additionalsRows = value; }
    TSortColEvent OnSortCol;
    TCanSortColEvent OnCanSortCol;

    // The item of a row; null for a negative row or one beyond items.
    void* getItem(int row) const;
    // Counts the rows again (an empty body keeps one row) and repaints.
    void ForceRedraw(bool update);

    // ---- New virtual operations (slot order)
    virtual int countGridRows() { return RowCount(); }
    // A click on the sorted column flips the direction; another column becomes the sorted one.
    virtual void sort(int colId);
    // Makes this grid and its sorted column the ones sort_col_proc compares for.
    virtual void sort();

    // qsort comparator over pointers to row items: OnSortCol of m_sort_grid, reversed when that
    // grid sorts upwards.
    static int sort_col_proc(const void* a, const void* b);
    // A table entry from a font description: the font, its line height and average char width.
    static void SetZmFont(ZM_FONT* table, const FONTS_ELEM& record, int index);
    static void initialize_static_variables();
    static void deinitialize_static_variables();
    static void HideHint();

    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    bool initCellSelecting(int col, int row) override;

protected:
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

    // Shows the hint for the clipped text of a cell; false when the cell has none.
    bool showCellHint(int col, int row);

private:
    int m_additionalsRows = 0;
};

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
    // Takes the sorted column's id as the one sort_col_proc compares by.
    virtual void sort();

    // Compares two row items by the sorted column: OnSortCol, reversed when the grid sorts
    // upwards. Each grid answers for itself, so sorts of several grids may run nested; sorting
    // code captures the grid in its comparator (see sortItems).
    int sort_col_proc(void* item1, void* item2) const;
    // The column id handed to OnSortCol (-1 before the first sort).
    int SortColIdForCompare() const { return m_sort_col_id; }
    // Orders items[first, last) by sort_col_proc, keeping equal items in their order.
    void sortItems(size_t first, size_t last);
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
    int m_sort_col_id = -1;
};

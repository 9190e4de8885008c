/*
 * Exposes a column grid to accessibility clients: each cell is a simple child whose id packs its
 * row and column, and the methods decode ids with RowOf and ColOf to read the role, state and name
 * from the grid. The name adds the column's title only when the grid's current column differs from
 * the one last announced, which lastColumn keeps between calls.
 */
#include "zm/controls/zm_grid_accessible.h"

#include <new>

#include "zm/controls/zm_column_grid.h"

namespace ZM
{

namespace
{

BSTR NewText(const UnicodeString& text)
{
    return SysAllocStringLen(text.c_str(), static_cast<UINT>(text.Length()));
}

// Undoes the id packing: id 2005 gives 2004 / 1000 = row 2, and ColOf gives 2004 % 1000 = column
// 4.
int RowOf(int id)
{
    return (id - 1) / 1000;
}

int ColOf(int id)
{
    return (id - 1) % 1000;
}

} // namespace

GridAccessible::GridAccessible(ZM_column_grid* g) : grid(g)
{
    if (grid && grid->HandleAllocated()) set_handle(grid->Handle());
}

Accessible* GridAccessible::create_new_instance()
{
    return new (std::nothrow) GridAccessible(grid);
}

int GridAccessible::get_child_count()
{
    // Held at INT_MAX: a grid of millions of rows has more cells than child ids.
    return grid ? GridChildCount(grid->RowCount(), grid->ColCount()) : 0;
}

bool GridAccessible::child_exists(int id)
{
    if (id == CHILDID_SELF) return true;
    return grid && RowOf(id) < grid->RowCount() && ColOf(id) < grid->ColCount();
}

int GridAccessible::get_role(int id)
{
    if (id == CHILDID_SELF) return ROLE_SYSTEM_TABLE;
    return grid && grid->RowSelect() ? ROLE_SYSTEM_ROW : ROLE_SYSTEM_CELL;
}

int GridAccessible::get_state(int id)
{
    int state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    // Only the current cell is reported focused, and only while the grid itself holds the focus.
    if (grid && id == get_selection() && grid->Focused()) state |= STATE_SYSTEM_FOCUSED;
    return state;
}

int GridAccessible::get_selection()
{
    return grid ? GridChildId(grid->Row(), grid->Col()) : 0;
}

BSTR GridAccessible::get_name(int id)
{
    if (!grid) return NewText(UnicodeString());
    if (id == CHILDID_SELF) return NewText(grid->Id());
    const int row = RowOf(id);
    const int col = ColOf(id);
    UnicodeString name;
    // With whole-row selection the name is the text of every column of the row, each on a new line
    // after a dash.
    if (grid->RowSelect())
    {
        for (int c = 0; c < grid->ColCount(); ++c)
            name += u"\n- " + grid->GetCellText(c, row);
        return NewText(name);
    }
    name = grid->GetCellText(col, row);
    // lastColumn starts at 0, so a first read in column 0 gets no title.
    if (grid->Col() != lastColumn)
    {
        lastColumn = grid->Col();
        // The column is announced by its title in the header row; a grid without one repeats the
        // cell's own text there.
        const UnicodeString title = grid->FixedRows() > 0 ? grid->GetCellText(col, 0) : name;
        if (!title.Trim().IsEmpty()) name = u"Kolumna:" + title + u":" + name;
    }
    return NewText(name);
}

} // namespace ZM

namespace ZM
{

void GridAccessible::detach()
{
    grid = nullptr;
    set_handle(nullptr);
}

} // namespace ZM

ZM::GridAccessible* CreateGridAccessible(ZM_column_grid* grid)
{
    // A null grid gives no object.
    return grid ? new ZM::GridAccessible(grid) : nullptr;
}

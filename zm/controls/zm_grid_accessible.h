#pragma once
// ZM::GridAccessible: a column grid's cells as the simple children of its accessibility object.
// Cell (row, column) is child row * 1000 + column + 1; the grid itself is child 0.

#include "zm/controls/zm_accessible.h"

class ZM_column_grid;

namespace ZM
{

class GridAccessible : public Accessible
{
public:
    // Makes the standard object of the grid's window when the grid has one.
    explicit GridAccessible(ZM_column_grid* grid);

    ZM_column_grid* Grid() const { return grid; }

protected:
    Accessible* create_new_instance() override;
    int get_child_count() override;
    BSTR get_name(int id) override;
    int get_role(int id) override;
    int get_state(int id) override;
    int get_selection() override;
    // Numbers of the count that address no cell (a column part beyond the columns, the row past
    // the last one) are not children: the application has no data for them.
    bool child_exists(int id) override;
    // Without the grid the object has no children and answers no window-level questions.
    void detach() override;

    ZM_column_grid* grid;
    int lastColumn = 0;
};

} // namespace ZM

// The grid's accessibility object for WM_GETOBJECT (one reference, the caller's).
ZM::GridAccessible* CreateGridAccessible(ZM_column_grid* grid);

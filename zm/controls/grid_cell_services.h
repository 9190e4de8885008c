#pragma once
// What a cell record asks of its grid. The standard grid implements it; each record keeps the
// services of the grid it was made for.

#include "platform/gfx/graphics.h"
#include "zm/controls/text_elem.h"

class ZM_Colors;
struct GridCellData;

class GridCellServices
{
public:
    virtual ~GridCellServices() = default;
    // The grid's text elements (at least the 20 default ones), or null for the class-wide table.
    virtual TEXT_ELEM* TextElemTable() = 0;
    // An entry of the grid's font table, or null.
    virtual ZM_FONT* FontEntry(int index) = 0;
    virtual ZM_Colors* Colors() = 0;
    virtual bool RowSelect() = 0; // goRowSelect
    virtual bool Focused() = 0;   // the grid has the input focus
    virtual int ColCount() = 0;
    virtual int ColWidth(int col) = 0;
    virtual int GridLineWidth() = 0;
    // Whether a data row is the grid's current row.
    virtual bool IsCurrentRow(int row) = 0;
    virtual void InvokeCustomEditor(GridCellData& cell) = 0;
};

#pragma once
// The rows of the topics window's field grid, top to bottom: the names beside each value, the
// value a cell shows and in which colour, the editor that opens on it and when it may. The grid
// has four columns, a name and a value twice; a spanning row shows one value over columns 1 to 3.

#include <span>

#include "platform/rtl/ustring.h"
#include "zm/controls/grid_cell_data.h"

class Topic;

// The rows by name, in the grid's order.
enum class FieldRowId
{
    Title,
    Description,
    TypeAndAuthor,
    StatusAndDate,
    PriorityAndStage,
    Labels,
    AssignedToAndDueDate,
    Modified,
    BimSnippet,
    DocumentsAndRelatedTopics,
};

// What opens on a value cell: an in-place editor of the grid, or a dialog.
enum class FieldEditor
{
    None,
    Title,
    Description,
    AssignedTo,
    SnippetReference,
    Type,
    Status,
    Priority,
    Stage,
    SnippetType,
    DueDate,
    Labels,
    DocumentReferences,
    RelatedTopics,
};

// A dialog edits the cell's value; the grid's in-place editors stay as they are.
constexpr bool IsDialog(FieldEditor editor)
{
    return editor == FieldEditor::Labels || editor == FieldEditor::DocumentReferences ||
           editor == FieldEditor::RelatedTopics;
}

// When a value may be edited: never, while its topic is not committed, or always.
enum class FieldEditable
{
    Never,
    WhenOpen,
    Always,
};

struct FieldValue
{
    UnicodeString text;
    TColor color = GRID_NO_COLOR; // GRID_NO_COLOR: the grid's own
};

// One name and value pair of a row.
struct FieldCell
{
    const char* captionKey;
    FieldEditor editor;
    FieldEditable editable;
    FieldValue (*value)(const Topic&);
};

struct FieldGridRow
{
    FieldRowId id;
    // One value over columns 1 to 3 (only `left` is used).
    bool spanning;
    FieldCell left;
    FieldCell right;
    // Pixels added to the grid's default row height, and the least height in default rows.
    int extraHeight;
    int minLines;
};

// The grid's columns by id.
namespace field_grid
{
constexpr int kLeftName = 0;
constexpr int kLeftValue = 1;
constexpr int kRightName = 2;
constexpr int kRightValue = 3;
} // namespace field_grid

std::span<const FieldGridRow> FieldGridRows();
// The grid row of a row of the table.
int FieldGridRowOf(FieldRowId id);
// The row shown at a grid row; null outside the table.
const FieldGridRow* FieldGridRowAt(int row);
// Whether a grid row shows one value over columns 1 to 3.
bool IsSpanningFieldRow(int row);
// The value cell at a column id and grid row: the left or right value, of a spanning row its one
// value in every column but the first; null for a name column or outside the table.
const FieldCell* FieldCellAt(int colId, int row);
// Whether the value at a column id and grid row of a topic may be edited.
bool CanEditField(const Topic* topic, int colId, int row);

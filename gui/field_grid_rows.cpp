/*
 * Holds the field grid's layout as a constant table, one entry per row in display order. Each cell
 * pairs a caption key with its editor, an edit rule and a function that reads its text and colour
 * from a Topic. The lookup functions turn a grid row index and a column id into a row or cell of
 * that table, giving null or -1 outside it. CanEditField combines the cell's rule with the topic's
 * committed state.
 */
#include "gui/field_grid_rows.h"

#include <iterator>

#include "model/topic.h"
#include "platform/rtl/date_time.h"

namespace
{

// A date that may be unset (0): empty; a time of day alone (below one day) as the time; else the
// class library's text of it (whole days as the date alone).
UnicodeString OptionalDate(TDateTime value)
{
    // TDateTime counts days, so 0 is taken as unset. A value of 0.5, noon of day zero, falls in
    // the time-only range and shows as the time alone.
    if (value.Val == 0) return UnicodeString();
    if (value.Val > 0 && value.Val < 1.0) return TimeToStr(value);
    // Negative values and values of one day or more get the full text.
    return DateTimeToStr(value);
}

FieldValue TitleValue(const Topic& t)
{
    return {t.Title};
}

FieldValue DescriptionValue(const Topic& t)
{
    return {t.Description};
}

FieldValue TypeValue(const Topic& t)
{
    return {t.TopicType, static_cast<TColor>(0x0078D7)};
}

FieldValue AuthorValue(const Topic& t)
{
    return {t.CreationAuthor, clGray};
}

FieldValue StatusValue(const Topic& t)
{
    return {t.TopicStatus, static_cast<TColor>(0xB98029)};
}

FieldValue CreationDateValue(const Topic& t)
{
    // Unlike the modification date, a zero creation date is formatted rather than left empty.
    return {DateTimeToStr(t.CreationDate), clGray};
}

FieldValue PriorityValue(const Topic& t)
{
    return {t.Priority, static_cast<TColor>(0x0000FF)};
}

FieldValue StageValue(const Topic& t)
{
    return {t.Stage, static_cast<TColor>(0x008000)};
}

FieldValue LabelsValue(const Topic& t)
{
    return {t.GetLabelsString(), clGray};
}

FieldValue AssignedToValue(const Topic& t)
{
    return {t.AssignedTo, clBlack};
}

// The due date as it types back into its picker: its date always, its time of day when it has one,
// a year with four digits where two would read as another one.
FieldValue DueDateValue(const Topic& t)
{
    // A zero due date shows as empty, as OptionalDate does for the modification date.
    if (t.DueDate.Val == 0) return {UnicodeString(), clBlack};
    return {pal::FormatTypableDateTime(u"c", t.DueDate, FormatSettings), clBlack};
}

FieldValue ModifiedAuthorValue(const Topic& t)
{
    return {t.ModifiedAuthor, clGray};
}

FieldValue ModifiedDateValue(const Topic& t)
{
    return {OptionalDate(t.ModifiedDate), clGray};
}

FieldValue SnippetReferenceValue(const Topic& t)
{
    // A topic without a snippet shows empty snippet cells.
    return {t.BimSnippet ? t.BimSnippet->Reference : UnicodeString(), clBlack};
}

FieldValue SnippetTypeValue(const Topic& t)
{
    return {t.BimSnippet ? t.BimSnippet->SnippetType : UnicodeString(), clBlack};
}

FieldValue DocumentReferencesValue(const Topic& t)
{
    UnicodeString text;
    for (const auto& reference : t.DocumentReferences)
        text += (text.IsEmpty() ? u"" : u" | ") + reference->ReferencedDocument;
    return {text};
}

FieldValue RelatedTopicsValue(const Topic& t)
{
    UnicodeString text;
    for (const UnicodeString& related : t.RelatedTopics)
        text += related + u"\n";
    return {text};
}

using E = FieldEditor;
using W = FieldEditable;
using R = FieldRowId;

// The right cell of every spanning row: no caption, editor or value function, and never editable.
constexpr FieldCell kNone{nullptr, E::None, W::Never, nullptr};

// Row, spanning; left cell (or the spanning one); right cell; extra pixels, least height in rows.
const FieldGridRow kRows[] = {
    {R::Title, true, {"column_title", E::Title, W::WhenOpen, TitleValue}, kNone, 3, 0},
    {R::Description,
     true,
     {"column_description", E::Description, W::WhenOpen, DescriptionValue},
     kNone,
     2,
     3},
    {R::TypeAndAuthor,
     false,
     {"column_type", E::Type, W::WhenOpen, TypeValue},
     {"column_author", E::None, W::Never, AuthorValue},
     2,
     0},
    // The status may be set on a committed topic as well.
    {R::StatusAndDate,
     false,
     {"column_status", E::Status, W::Always, StatusValue},
     {"column_date", E::None, W::Never, CreationDateValue},
     2,
     0},
    {R::PriorityAndStage,
     false,
     {"column_priority", E::Priority, W::WhenOpen, PriorityValue},
     {"column_stage", E::Stage, W::WhenOpen, StageValue},
     2,
     0},
    {R::Labels, true, {"column_labels", E::Labels, W::WhenOpen, LabelsValue}, kNone, 2, 0},
    {R::AssignedToAndDueDate,
     false,
     {"column_assigned_to", E::AssignedTo, W::WhenOpen, AssignedToValue},
     {"column_due_date", E::DueDate, W::WhenOpen, DueDateValue},
     2,
     0},
    {R::Modified,
     false,
     {"column_modified_author", E::None, W::Never, ModifiedAuthorValue},
     {"column_modified_date", E::None, W::Never, ModifiedDateValue},
     2,
     0},
    {R::BimSnippet,
     false,
     {"column_bimsnippet_reference", E::SnippetReference, W::WhenOpen, SnippetReferenceValue},
     {"column_bimsnippet_type", E::SnippetType, W::WhenOpen, SnippetTypeValue},
     2,
     0},
    {R::DocumentsAndRelatedTopics,
     false,
     {"column_referenced_document", E::DocumentReferences, W::WhenOpen, DocumentReferencesValue},
     {"column_related_topic", E::RelatedTopics, W::WhenOpen, RelatedTopicsValue},
     2,
     0},
};

} // namespace

std::span<const FieldGridRow> FieldGridRows()
{
    // A row's index in kRows is its grid row. FieldGridRowOf searches by id, so the table's order
    // need not follow FieldRowId.
    return kRows;
}

int FieldGridRowOf(FieldRowId id)
{
    // A linear search over the table; -1 when no row has the id.
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].id == id) return static_cast<int>(i);
    return -1;
}

const FieldGridRow* FieldGridRowAt(int row)
{
    if (row < 0 || row >= static_cast<int>(std::size(kRows))) return nullptr;
    return &kRows[row];
}

bool IsSpanningFieldRow(int row)
{
    const FieldGridRow* r = FieldGridRowAt(row);
    return r && r->spanning;
}

const FieldCell* FieldCellAt(int colId, int row)
{
    const FieldGridRow* r = FieldGridRowAt(row);
    // Column 0 holds names only. On the title row, column 2 gives the spanning left cell. On the
    // type row, column 1 gives the type, column 3 the author, and column 2 null.
    if (!r || colId == field_grid::kLeftName) return nullptr;
    if (r->spanning || colId == field_grid::kLeftValue) return &r->left;
    return colId == field_grid::kRightValue ? &r->right : nullptr;
}

bool CanEditField(const Topic* topic, int colId, int row)
{
    // Without a topic nothing is editable, and the cell lookup is skipped.
    const FieldCell* cell = topic ? FieldCellAt(colId, row) : nullptr;
    if (!cell) return false;
    switch (cell->editable)
    {
    case FieldEditable::Always:
        return true;
    case FieldEditable::WhenOpen:
        // WhenOpen cells lock once the topic is committed; in the table only the status cell is
        // Always.
        return !topic->Committed;
    default:
        return false;
    }
}

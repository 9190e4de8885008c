// The topics window's field grid: rows of names and values of the current topic, edited in
// place with line edits, value-list combo boxes and a date picker, or through dialogs.

#include <algorithm>
#include <cmath>

#include "gui/edit_document_reference.h"
#include "gui/field_grid_rows.h"
#include "gui/frm_edit_checklist.h"
#include "gui/frm_topics.h"
#include "model/related_topic.h"
#include "model/topic.h"
#include "platform/dx/cx_image_list.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/winuser.h"
#include "plugin/held_topic.h"
#include "plugin/plugin.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_column.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

// Text color for cells the user can edit, set before any field value color so that a value's own
// color still takes priority.
constexpr TColor kBlack = static_cast<TColor>(0x000000);

// Creates the topic's snippet on first use, so callers always get a reference. Even reading a
// snippet field through it, as ListComboEnter does, leaves the topic with an empty snippet.
BimSnippet& SnippetOf(Topic& topic)
{
    if (!topic.BimSnippet) topic.BimSnippet = std::make_unique<BimSnippet>();
    return *topic.BimSnippet;
}

// The value-list combo boxes: the list each offers and the field of the topic it sets.
struct ListField
{
    FieldEditor editor;
    TopicList::Enum list;
    // Returns a reference into the topic, so ListComboEnter reads the field and ListComboExit
    // writes it through the same accessor. The SnippetType entry goes through SnippetOf.
    UnicodeString& (*field)(Topic&);
};

// Searched in order by ListFieldOf. Each combo editor appears once.
const ListField kListFields[] = {
    {FieldEditor::Type, TopicList::TopicType, [](Topic& t) -> UnicodeString& { return t.TopicType; }},
    {FieldEditor::Status, TopicList::TopicStatus, [](Topic& t) -> UnicodeString& { return t.TopicStatus; }},
    {FieldEditor::Priority, TopicList::Priority, [](Topic& t) -> UnicodeString& { return t.Priority; }},
    {FieldEditor::Stage, TopicList::Stage, [](Topic& t) -> UnicodeString& { return t.Stage; }},
    {FieldEditor::SnippetType, TopicList::SnippetType,
     [](Topic& t) -> UnicodeString& { return SnippetOf(t).SnippetType; }},
};

// Returns the first entry whose editor matches. Any editor not in the table silently gets the Type
// entry, kListFields[0], so callers must pass one of the five combo editors.
const ListField& ListFieldOf(FieldEditor editor)
{
    for (const ListField& f : kListFields)
        if (f.editor == editor) return f;
    return kListFields[0];
}

} // namespace

UnicodeString GetGuid(UnicodeString text)
{
    // "title (GUID)" with any title, or a bare GUID kept whole.
    return RelatedTopicGuid(text);
}

// Tests currentTopic, not the topic an editor was opened on. The same test decides text color,
// editor enabling, the 20-pixel text inset and the edit icon, so these always agree.
bool Tfrm_topics::CanEditCell(int colId, int row)
{
    return CanEditField(currentTopic, colId, row);
}

// Gives nullptr for every kind without an inline control here. AssignGridInfoEditor passes that on
// as "no editor" for the column.
TWinControl* Tfrm_topics::InfoEditor(FieldEditor editor)
{
    switch (editor)
    {
    case FieldEditor::Title:
        return editTitle;
    case FieldEditor::Description:
        return editDescription;
    case FieldEditor::AssignedTo:
        return editAssignedTo;
    case FieldEditor::SnippetReference:
        return editBimsnippetReference;
    case FieldEditor::Type:
        return comboType;
    case FieldEditor::Status:
        return comboStatus;
    case FieldEditor::Priority:
        return comboPriority;
    case FieldEditor::Stage:
        return comboStage;
    case FieldEditor::SnippetType:
        return comboSnippetType;
    case FieldEditor::DueDate:
        return editDueDate;
    default:
        return nullptr;
    }
}

void Tfrm_topics::UpdateCellEditorState(GridCellData& cell)
{
    if (CanEditCell(cell.colId, cell.row))
    {
        cell.textColor = kBlack;
        cell.EnableEditor();
    }
    else
        cell.DisableEditor();
}

// Runs for every cell of the info grid. It sets the editor state and clears centering and the
// fixed state first. Then it fills a caption cell, or a value cell from the row's FieldCell, and
// finally reacts when the cell is being edited.
void Tfrm_topics::gridInfoOnCellData(TObject*, GridCellData& cell)
{
    using namespace field_grid;
    const int c = cell.colId, r = cell.row;
    UpdateCellEditorState(cell);
    cell.cellType = 0;
    cell.RemoveTextFlag(DT_CENTER | DT_VCENTER);
    cell.RemoveStateFlag(GCS_FIXED);
    const FieldGridRow* row = FieldGridRowAt(r);
    // Rows outside the field table keep only the reset flags above.
    if (!row) return;
    // A spanning row has no right caption; its merged value covers that area instead.
    if (c == kLeftName || (c == kRightName && !row->spanning))
    {
        cell.text = Text((c == kLeftName ? row->left : row->right).captionKey) + u" ";
        cell.AddTextFlag(DT_RIGHT);
        return;
    }
    const FieldCell* field = FieldCellAt(c, r);
    // A spanning row goes on without a topic so that its cell is still widened and merged below.
    if (!field || (!row->spanning && !currentTopic)) return;
    if (currentTopic)
    {
        const FieldValue value = field->value(*currentTopic);
        cell.text = value.text;
        if (value.color != GRID_NO_COLOR) cell.textColor = value.color;
    }
    if (row->spanning)
    {
        const TRect area = gridInfo->RectAfter(kLeftName, r);
        cell.rect.left = area.left;
        cell.rect.right = area.right;
        // The merge shows only on the current row, and only while the focus column is not the left
        // caption.
        cell.SetMergedCell(r == gridInfo->getRow() && gridInfo->getCurrentColId() != kLeftName);
    }
    if (!cell.editing) return;
    // Dialog fields never edit in place. The posted message carries the column id and row, and it
    // is handled after this callback returns.
    if (IsDialog(field->editor))
    {
        cell.DisableEditor();
        PostMessageW(Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(c), static_cast<LPARAM>(r));
        return;
    }
    // The editor opened on this cell edits this topic.
    if (CanEditCell(c, r)) m_editTopic = currentTopic;
    // The picker is set up only when it is not already shown, so repeated cell-data calls while it
    // is open do not reset it.
    if (field->editor == FieldEditor::DueDate && !editDueDate->Visible()) OpenDueDate(cell);
}

// Insets the text one pixel on each side. Editable cells lose 20 more pixels on the right for the
// edit icon that gridInfoOnCellFinish draws there.
void Tfrm_topics::gridInfoOnCellTextRect(TObject*, TRect& textRect, GridCellData& cell)
{
    textRect.left += 1;
    textRect.top += 1;
    textRect.right -= 1;
    textRect.bottom -= 1;
    if (CanEditCell(cell.colId, cell.row)) textRect.right -= 20;
}

// Draws image 1 at the top right corner of each editable cell, in the space gridInfoOnCellTextRect
// keeps free.
void Tfrm_topics::gridInfoOnCellFinish(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell)
{
    if (CanEditCell(cell.colId, cell.row))
        images->Draw(canvas, rect.right - images->Width(), rect.top, 1, true);
}

// Rows outside the field table get 2 extra pixels. Field rows get at least minLines default rows;
// with a default of 20, minLines 3 and extraHeight 4, a height of 20 becomes max(24, 60) = 60.
void Tfrm_topics::gridInfoOnCellSetRowHeight(TObject*, int row, int& height)
{
    const FieldGridRow* r = FieldGridRowAt(row);
    if (!r)
        height += 2;
    else
        height = std::max(height + r->extraHeight, r->minLines * gridInfo->DefaultRowHeight());
}

// With no topic, both value columns and comment column 1 lose their editors. A row of -1 means the
// grid's current row.
void Tfrm_topics::AssignGridInfoEditor(int row)
{
    using namespace field_grid;
    if (!currentTopic)
    {
        gridInfo->setColEditors(kLeftValue, nullptr);
        gridInfo->setColEditors(kRightValue, nullptr);
        gridComments->setColEditors(1, nullptr);
        return;
    }
    if (row == -1) row = gridInfo->getRow();
    const FieldGridRow* r = FieldGridRowAt(row);
    // A row edited through dialogs leaves the editors as they are.
    if (!r || !IsDialog(r->left.editor))
    {
        TWinControl* left = r ? InfoEditor(r->left.editor) : nullptr;
        // A spanning row uses the left editor in both value columns, so either column edits the
        // same field.
        TWinControl* right = r ? (r->spanning ? left : InfoEditor(r->right.editor)) : nullptr;
        gridInfo->setColEditors(kLeftValue, left);
        gridInfo->setColEditors(kRightValue, right);
    }
    // With a topic, both comment columns always get editComment, whatever the info row is.
    gridComments->setColEditors(0, editComment);
    gridComments->setColEditors(1, editComment);
}

// The left value column assigns editors. Any other column of a spanning row sends the focus back
// to the left value and refuses the selection. The right value column of other rows assigns
// editors, and caption columns only repaint.
void Tfrm_topics::gridInfoOnSelectCell(TObject*, int col, int row, bool& canSelect)
{
    const int c = gridInfo->get_col_id(col);
    if (c == field_grid::kLeftValue)
        AssignGridInfoEditor(row);
    else if (IsSpanningFieldRow(row))
    {
        FocusInfoCell(field_grid::kLeftValue, row);
        canSelect = false;
    }
    else if (c == field_grid::kRightValue)
        AssignGridInfoEditor(row);
    // Both the new row and the current row repaint, because the merged look in gridInfoOnCellData
    // depends on the current row and column.
    gridInfo->InvalidateRow(row);
    gridInfo->InvalidateRow(gridInfo->getRow());
}

// Selecting another column of a spanning row is refused in gridInfoOnSelectCell, so a left click
// there on the current row becomes an edit request here instead. Clicks on the current column, on
// other rows or outside the cells are ignored.
void Tfrm_topics::gridInfoOnBeforeMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft) return;
    int col = -1, row = -1;
    gridInfo->MouseToCell(x, y, col, row);
    const int current = gridInfo->getRow();
    if (!IsSpanningFieldRow(current) || row != current || col < 0 || col == gridInfo->Col()) return;
    PostMessageW(Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(gridInfo->get_col_id(col)),
                 static_cast<LPARAM>(row));
}

// Repaints the current row when the grid gains focus.
void Tfrm_topics::gridInfoOnEnter(TObject*)
{
    gridInfo->InvalidateRow(gridInfo->getRow());
}

// Repaints the current row when the grid loses focus.
void Tfrm_topics::gridInfoOnExit(TObject*)
{
    gridInfo->InvalidateRow(gridInfo->getRow());
}

// Keeps the selection where it is, so the key that would move to the next cell does not move it.
void Tfrm_topics::gridCommentsOnSelectNextCell(TObject*, int col, int row, int& newCol, int& newRow, char)
{
    newCol = col;
    newRow = row;
}

// ---- Text editors ---------------------------------------------------------------------------------

void Tfrm_topics::TopicEdited(Topic* topic, bool tooltip, const std::function<void(Topic&)>& edit)
{
    // The topic edited here is the one that gets the new modification stamp.
    if (edit) plugin->Store()->EditTopic(topic, edit);
    // The tooltip is refreshed only on request. Combo edits pass false.
    if (tooltip) plugin->UpdateTooltip(topic, false);
    // Reloads even without an edit function, as after a rename that went through RenameTopic.
    ReloadCurrentTopic();
}

namespace
{

// A pasted text on one line: every line end (CR LF, or a lone LF or CR) becomes one blank.
UnicodeString OneLine(const UnicodeString& text)
{
    std::u16string line;
    const std::u16string& s = text.u16();
    // For example, "a\r\nb\rc\n" gives "a", a blank for the CR LF pair, "b", a blank, "c" and a
    // blank, which is "a b c " before trimming.
    for (size_t i = 0; i < s.size(); ++i)
    {
        // Skipping the CR of a CR LF pair lets the LF alone become the single blank.
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        line += s[i] == u'\r' || s[i] == u'\n' ? u' ' : s[i];
    }
    // Blanks left at either end, such as from a trailing line end, are trimmed.
    return UnicodeString(line).Trim();
}

} // namespace

void Tfrm_topics::editTitleOnExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    // Nothing changes if no topic was taken, the text is unmodified, or the topic is committed.
    if (!topic || !editTitle->Modified() || topic->Committed) return;
    // The title goes through RenameTopic rather than an edit function. TopicEdited is then called
    // with null, only for the tooltip and the reload.
    plugin->Store()->RenameTopic(topic, OneLine(editTitle->getText()));
    TopicEdited(topic, true, nullptr);
}

void Tfrm_topics::editDescriptionOnExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    if (!topic || !editDescription->Modified() || topic->Committed) return;
    // The description keeps its line breaks and is only trimmed at the ends, unlike the title and
    // the assignee, which OneLine flattens.
    const UnicodeString text = editDescription->getText().Trim();
    TopicEdited(topic, true, [&text](Topic& edited) { edited.Description = text; });
}

void Tfrm_topics::editAssignedToOnExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    if (!topic || !editAssignedTo->Modified() || topic->Committed) return;
    const UnicodeString text = OneLine(editAssignedTo->getText());
    TopicEdited(topic, true, [&text](Topic& edited) { edited.AssignedTo = text; });
}

// Unlike the other text editors, this one compares the text with the stored reference instead of
// testing the Modified flag.
void Tfrm_topics::editBimsnippetReferenceExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    if (!topic) return;
    // SnippetOf runs before the comparison, so leaving the editor creates an empty snippet on the
    // topic even when nothing is changed.
    BimSnippet& snippet = SnippetOf(*topic);
    const UnicodeString text = editBimsnippetReference->getText();
    if (text == snippet.Reference || topic->Committed) return;
    // The lambda writes through the snippet reference taken from topic, the same topic that is
    // passed to EditTopic.
    TopicEdited(topic, true, [&](Topic&) { snippet.Reference = text; });
}

// ---- Value-list combo boxes -----------------------------------------------------------------------

void Tfrm_topics::LoadListToCombo(TCustomComboBox* combo, TopicList::Enum list, const UnicodeString& current)
{
    // Rebuilds the items inside BeginUpdate and EndUpdate. The first item is always blank, so
    // choosing it sets the field to an empty value.
    TStrings* items = combo->Items();
    items->BeginUpdate();
    items->Clear();
    items->Add(u"");
    // Stays -1 when the current value is not in the list. The blank first item is never compared,
    // so an empty field selects nothing.
    int chosen = -1;
    // Without a store, only the blank item is offered.
    if (plugin->Store())
        for (const UnicodeString& value : plugin->Store()->Lists[static_cast<size_t>(list)])
        {
            const int index = items->Add(value);
            if (value == current) chosen = index;
        }
    items->EndUpdate();
    combo->SetItemIndex(chosen);
}

// Clears the escape flag and reloads the list on each entry, so the combo shows the store's list
// as it is now. It then drops the list down at once.
void Tfrm_topics::ListComboEnter(FieldEditor editor)
{
    const ListField& f = ListFieldOf(editor);
    auto* combo = static_cast<ZM_combo*>(InfoEditor(editor));
    comboEscaped = false;
    // Reading the current value goes through the accessor, so for SnippetType it creates the
    // topic's snippet.
    LoadListToCombo(combo, f.list, currentTopic ? f.field(*currentTopic) : UnicodeString());
    combo->SetDroppedDown(true);
}

void Tfrm_topics::comboOnKeyDown(TObject*, WORD& key, TShiftState)
{
    // Marks the choice as escaped; ListComboExit then drops it.
    if (key == VK_ESCAPE) comboEscaped = true;
}

void Tfrm_topics::comboOnCloseUp(TObject*)
{
    // Closing the drop-down list returns the focus to the info grid.
    SetActiveControl(gridInfo);
}

void Tfrm_topics::ListComboExit(FieldEditor editor)
{
    Topic* topic = TakeEditTopic();
    if (!topic) return;
    UnicodeString& field = ListFieldOf(editor).field(*topic);
    auto* combo = static_cast<ZM_combo*>(InfoEditor(editor));
    // Nothing is written after Esc or when no item is selected.
    if (comboEscaped || combo->ItemIndex() < 0) return;
    const UnicodeString value = combo->Text();
    // Choosing the value the field holds is no edit.
    if (value == field) return;
    // Combo edits do not refresh the tooltip.
    TopicEdited(topic, false, [&](Topic&) { field = value; });
}

// ---- Due date -------------------------------------------------------------------------------------

void Tfrm_topics::editDueDateChange(TObject*)
{
    // Any change in the picker counts as a confirmation for editDueDateOnExit.
    m_dueDateConfirmed = true;
    // After a date is picked, the picker switches to its time kind so that the time of day is
    // taken next.
    if (editDueDate->Kind() == dtkDate) editDueDate->SetKind(dtkTime);
    editDueDate->SetVisible(true);
}

void Tfrm_topics::OpenDueDate(GridCellData& cell)
{
    // The picker takes the date from the cell text and keeps its own time of day: it opens on the
    // whole due date, or on today at midnight.
    const TDateTime due = currentTopic->DueDate;
    // The fraction of a TDateTime is its time of day; a due date of 45000.75 gives 0.75, that is
    // 18:00.
    editDueDate->SetDateTime(TDateTime(due.Val - std::floor(due.Val)));
    // A value of zero means no due date, and the cell then shows blank.
    cell.text = due.Val == 0 ? UnicodeString() : DateToStr(due);
    // Remembers the value the picker is taken to start from. editDueDateOnExit compares against it
    // to tell whether anything was picked.
    m_dueDateShown = due.Val == 0 ? std::floor(Date().Val) : due.Val;
    m_dueDateConfirmed = false;
}

void Tfrm_topics::editDueDateOnExit(TObject*)
{
    Topic* topic = TakeEditTopic();
    if (!topic) return;
    // The picker's whole value: a date picked first, then its time of day. Left as it opened
    // without a confirmation, or with Esc, it changes nothing.
    const TDateTime picked = editDueDate->DateTime();
    // For example, opened on 45000.0 and left on 45000.0 without a change event, nothing is asked.
    // Picking 45001.5, or any change event, counts.
    const bool asked = !editDueDate->Aborted() && (picked.Val != m_dueDateShown || m_dueDateConfirmed);
    // No edit is made when the value equals the topic's due date or the topic is committed.
    if (asked && picked.Val != topic->DueDate.Val && !topic->Committed)
    {
        TopicEdited(topic, true, [picked](Topic& edited) { edited.DueDate = picked; });
    }
    // Exits in time kind alternate: the first only sets dueDateTimeStep, and the second returns
    // the picker to date kind and clears the flag.
    if (editDueDate->Kind() != dtkTime) return;
    if (dueDateTimeStep)
    {
        editDueDate->SetKind(dtkDate);
        dueDateTimeStep = false;
    }
    else
        dueDateTimeStep = true;
}

// ---- Dialogs of labels, documents and related topics ---------------------------------------------

// Each dialog edits copies; its result goes into the topic found again when it closes, or is
// dropped with a topic that went meanwhile.

void Tfrm_topics::ShowLabelsEditor()
{
    if (!plugin->Store() || !currentTopic) return;
    // Holds the topic before the dialog opens, so that Find can look it up again once the dialog
    // returns.
    const HeldTopic held(*plugin, *currentTopic);
    // Copies the store's label list and the topic's labels, so the dialog never changes either of
    // them directly.
    const std::vector<UnicodeString> available = plugin->Store()->Lists[TopicList::Label];
    std::vector<UnicodeString> labels = currentTopic->Labels;
    if (!Tfrm_edit_checklist::Execute(this, plugin, available, labels, false)) return;
    Topic* topic = held.Find();
    if (!topic) return;
    // The edited copy is moved into the topic found again, not into currentTopic.
    plugin->Store()->EditTopic(topic, [&labels](Topic& edited) { edited.Labels = std::move(labels); });
    ReloadCurrentTopic();
}

void Tfrm_topics::ShowDocumentReferenceEditor()
{
    if (!plugin->Store() || !currentTopic) return;
    const HeldTopic held(*plugin, *currentTopic);
    DocumentReferences references;
    // Each reference is copied into a new object, so the dialog's edits reach the topic only
    // through EditTopic.
    for (const auto& reference : currentTopic->DocumentReferences)
        references.push_back(std::make_unique<DocumentReference>(*reference));
    if (!TEditDocumentReference::execute(this, plugin, &references)) return;
    Topic* topic = held.Find();
    if (!topic) return;
    plugin->Store()->EditTopic(topic, [&references](Topic& edited)
                               { edited.DocumentReferences = std::move(references); });
    ReloadCurrentTopic();
}

void Tfrm_topics::ShowDocumentRelatedTopicEditor()
{
    if (!plugin->Store() || !currentTopic) return;
    const HeldTopic held(*plugin, *currentTopic);
    // The references show the topics' titles of now, whatever the dialog's answer.
    const std::vector<UnicodeString> candidates = plugin->Store()->RelatedTopicChoices(currentTopic);
    // Works on a copy of the topic's related topics, which is moved into the topic found again
    // only when the dialog confirms.
    std::vector<UnicodeString> related = currentTopic->RelatedTopics;
    if (!Tfrm_edit_checklist::Execute(this, plugin, candidates, related, true)) return;
    Topic* topic = held.Find();
    if (!topic) return;
    plugin->Store()->EditTopic(topic,
                               [&related](Topic& edited) { edited.RelatedTopics = std::move(related); });
    ReloadCurrentTopic();
}

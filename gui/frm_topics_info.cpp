// The topics window's field grid: ten rows of names and values of the current topic, edited in
// place with line edits, value-list combo boxes and a date picker, or through dialogs.

#include <algorithm>
#include <cmath>

#include "gui/edit_document_reference.h"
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

constexpr TColor kGrey = static_cast<TColor>(0x808080);
constexpr TColor kBlack = static_cast<TColor>(0x000000);

// Text keys of the name cells, by row, for columns 0 and 2 (null: a spanning row).
const char* const kNameKeys[10][2] = {
    {"column_title", nullptr},
    {"column_description", nullptr},
    {"column_type", "column_author"},
    {"column_status", "column_date"},
    {"column_priority", "column_stage"},
    {"column_labels", nullptr},
    {"column_assigned_to", "column_due_date"},
    {"column_modified_author", "column_modified_date"},
    {"column_bimsnippet_reference", "column_bimsnippet_type"},
    {"column_referenced_document", "column_related_topic"},
};

// A date that may be unset (0): empty; a time of day alone (below one day) as the time; else the
// class library's text of it (whole days as the date alone).
UnicodeString OptionalDate(TDateTime value)
{
    if (value.Val == 0) return UnicodeString();
    if (value.Val > 0 && value.Val < 1.0) return TimeToStr(value);
    return DateTimeToStr(value);
}

struct CellValue
{
    UnicodeString text;
    TColor color = GRID_NO_COLOR;
};

// The value of a cell of rows 2-4 and 6-9.
CellValue ValueOf(const Topic& topic, int colId, int row)
{
    const bool left = colId == 1;
    const BimSnippet* snippet = topic.BimSnippet.get();
    switch (row)
    {
    case 2:
        return left ? CellValue{topic.TopicType, static_cast<TColor>(0x0078D7)}
                    : CellValue{topic.CreationAuthor, kGrey};
    case 3:
        return left ? CellValue{topic.TopicStatus, static_cast<TColor>(0xB98029)}
                    : CellValue{DateTimeToStr(topic.CreationDate), kGrey};
    case 4:
        return left ? CellValue{topic.Priority, static_cast<TColor>(0x0000FF)}
                    : CellValue{topic.Stage, static_cast<TColor>(0x008000)};
    case 6:
        return left ? CellValue{topic.AssignedTo, kBlack} : CellValue{OptionalDate(topic.DueDate), kBlack};
    case 7:
        return left ? CellValue{topic.ModifiedAuthor, kGrey}
                    : CellValue{OptionalDate(topic.ModifiedDate), kGrey};
    case 8:
        return CellValue{snippet ? (left ? snippet->Reference : snippet->SnippetType) : UnicodeString(),
                         kBlack};
    case 9:
    {
        UnicodeString text;
        if (left)
        {
            for (const auto& reference : topic.DocumentReferences)
                text += (text.IsEmpty() ? u"" : u" | ") + reference->ReferencedDocument;
        }
        else
        {
            for (const UnicodeString& related : topic.RelatedTopics)
                text += related + u"\n";
        }
        return {text, GRID_NO_COLOR};
    }
    default:
        return {};
    }
}

BimSnippet& SnippetOf(Topic& topic)
{
    if (!topic.BimSnippet) topic.BimSnippet = std::make_unique<BimSnippet>();
    return *topic.BimSnippet;
}

} // namespace

UnicodeString GetGuid(UnicodeString text)
{
    // "title (GUID)" with any title, or a bare GUID kept whole.
    return RelatedTopicGuid(text);
}

bool Tfrm_topics::CanEditCell(int colId, int row)
{
    if (!currentTopic || colId == 0) return false;
    const bool open = !currentTopic->Committed;
    if (IsMultiColumnRow(row)) return open;
    if (colId == 2) return false;
    switch (row)
    {
    case 2:
        return colId == 1 && open;
    case 3:
        return colId == 1;
    case 4:
    case 6:
    case 8:
    case 9:
        return (colId == 1 || colId == 3) && open;
    default:
        return false;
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

void Tfrm_topics::gridInfoOnCellData(TObject*, GridCellData& cell)
{
    const int c = cell.colId, r = cell.row;
    UpdateCellEditorState(cell);
    cell.cellType = 0;
    cell.RemoveTextFlag(DT_CENTER | DT_VCENTER);
    cell.RemoveStateFlag(GCS_FIXED);
    if (r < 0 || r >= 10) return;
    const bool spanning = IsMultiColumnRow(r);
    if (c == 0 || (c == 2 && !spanning))
    {
        cell.text = Text(kNameKeys[r][c == 0 ? 0 : 1]) + u" ";
        cell.AddTextFlag(DT_RIGHT);
        return;
    }
    if (spanning)
    {
        if (currentTopic)
        {
            if (r == 0)
                cell.text = currentTopic->Title;
            else if (r == 1)
                cell.text = currentTopic->Description;
            else
            {
                cell.text = currentTopic->GetLabelsString();
                cell.textColor = kGrey;
            }
        }
        const TRect area = gridInfo->RectAfter(0, r);
        cell.rect.left = area.left;
        cell.rect.right = area.right;
        cell.SetMergedCell(r == gridInfo->getRow() && gridInfo->getCurrentColId() != 0);
        if (r != 5 && cell.editing && CanEditCell(c, r)) m_editTopic = currentTopic;
        if (r == 5 && cell.editing)
        {
            cell.DisableEditor();
            PostMessageW(Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(c), static_cast<LPARAM>(r));
        }
        return;
    }
    if (!currentTopic || (c != 1 && c != 3)) return;
    // The editor opened on this cell edits this topic.
    if (cell.editing && r != 9 && CanEditCell(c, r)) m_editTopic = currentTopic;
    const CellValue value = ValueOf(*currentTopic, c, r);
    cell.text = value.text;
    if (r == 6 && c == 3 && cell.editing && !editDueDate->Visible()) OpenDueDate(cell);
    if (value.color != GRID_NO_COLOR) cell.textColor = value.color;
    if (r == 9 && cell.editing)
    {
        cell.DisableEditor();
        PostMessageW(Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(c), static_cast<LPARAM>(r));
    }
}

void Tfrm_topics::gridInfoOnCellTextRect(TObject*, TRect& textRect, GridCellData& cell)
{
    textRect.left += 1;
    textRect.top += 1;
    textRect.right -= 1;
    textRect.bottom -= 1;
    if (CanEditCell(cell.colId, cell.row)) textRect.right -= 20;
}

void Tfrm_topics::gridInfoOnCellFinish(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell)
{
    if (CanEditCell(cell.colId, cell.row))
        images->Draw(canvas, rect.right - images->Width(), rect.top, 1, true);
}

void Tfrm_topics::gridInfoOnCellSetRowHeight(TObject*, int row, int& height)
{
    if (row == 0)
        height += 3;
    else if (row == 1)
        height = std::max(height + 2, 3 * gridInfo->DefaultRowHeight());
    else
        height += 2;
}

void Tfrm_topics::AssignGridInfoEditor(int row)
{
    if (!currentTopic)
    {
        gridInfo->setColEditors(1, nullptr);
        gridInfo->setColEditors(3, nullptr);
        gridComments->setColEditors(1, nullptr);
        return;
    }
    if (row == -1) row = gridInfo->getRow();
    TWinControl* left = nullptr;
    TWinControl* right = nullptr;
    bool assign = true;
    switch (row)
    {
    case 0:
        left = right = editTitle;
        break;
    case 1:
        left = right = editDescription;
        break;
    case 2:
        left = comboType;
        break;
    case 3:
        left = comboStatus;
        break;
    case 4:
        left = comboPriority;
        right = comboStage;
        break;
    case 5:
    case 9:
        assign = false;
        break;
    case 6:
        left = editAssignedTo;
        right = editDueDate;
        break;
    case 8:
        left = editBimsnippetReference;
        right = comboSnippetType;
        break;
    default:
        break;
    }
    if (assign)
    {
        gridInfo->setColEditors(1, left);
        gridInfo->setColEditors(3, right);
    }
    gridComments->setColEditors(0, editComment);
    gridComments->setColEditors(1, editComment);
}

void Tfrm_topics::gridInfoOnSelectCell(TObject*, int col, int row, bool& canSelect)
{
    const int c = gridInfo->get_col_id(col);
    if (c == 1)
        AssignGridInfoEditor(row);
    else if (IsMultiColumnRow(row))
    {
        FocusInfoCell(1, row);
        canSelect = false;
    }
    else if (c == 3)
        AssignGridInfoEditor(row);
    gridInfo->InvalidateRow(row);
    gridInfo->InvalidateRow(gridInfo->getRow());
}

void Tfrm_topics::gridInfoOnBeforeMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft) return;
    int col = -1, row = -1;
    gridInfo->MouseToCell(x, y, col, row);
    const int current = gridInfo->getRow();
    if (!IsMultiColumnRow(current) || row != current || col < 0 || col == gridInfo->Col()) return;
    PostMessageW(Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(gridInfo->get_col_id(col)),
                 static_cast<LPARAM>(row));
}

void Tfrm_topics::gridInfoOnEnter(TObject*)
{
    gridInfo->InvalidateRow(gridInfo->getRow());
}

void Tfrm_topics::gridInfoOnExit(TObject*)
{
    gridInfo->InvalidateRow(gridInfo->getRow());
}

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
    if (tooltip) plugin->UpdateTooltip(topic, false);
    ReloadCurrentTopic();
}

namespace
{

// A pasted text on one line: every line end (CR LF, or a lone LF or CR) becomes one blank.
UnicodeString OneLine(const UnicodeString& text)
{
    std::u16string line;
    const std::u16string& s = text.u16();
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        line += s[i] == u'\r' || s[i] == u'\n' ? u' ' : s[i];
    }
    return UnicodeString(line).Trim();
}

} // namespace

void Tfrm_topics::editTitleOnExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    if (!topic || !editTitle->Modified() || topic->Committed) return;
    plugin->Store()->RenameTopic(topic, OneLine(editTitle->getText()));
    TopicEdited(topic, true, nullptr);
}

void Tfrm_topics::editDescriptionOnExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    if (!topic || !editDescription->Modified() || topic->Committed) return;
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

void Tfrm_topics::editBimsnippetReferenceExit(TObject*, bool&)
{
    Topic* topic = TakeEditTopic();
    if (!topic) return;
    BimSnippet& snippet = SnippetOf(*topic);
    const UnicodeString text = editBimsnippetReference->getText();
    if (text == snippet.Reference || topic->Committed) return;
    TopicEdited(topic, true, [&](Topic&) { snippet.Reference = text; });
}

// ---- Value-list combo boxes -----------------------------------------------------------------------

void Tfrm_topics::LoadListToCombo(TCustomComboBox* combo, TopicList::Enum list, const UnicodeString& current)
{
    TStrings* items = combo->Items();
    items->BeginUpdate();
    items->Clear();
    items->Add(u"");
    int chosen = -1;
    if (plugin->Store())
        for (const UnicodeString& value : plugin->Store()->Lists[static_cast<size_t>(list)])
        {
            const int index = items->Add(value);
            if (value == current) chosen = index;
        }
    items->EndUpdate();
    combo->SetItemIndex(chosen);
}

void Tfrm_topics::ComboEnter(ZM_combo* combo, TopicList::Enum list, const UnicodeString& current)
{
    comboEscaped = false;
    LoadListToCombo(combo, list, current);
    combo->SetDroppedDown(true);
}

void Tfrm_topics::comboStatusOnEnter(TObject*)
{
    ComboEnter(comboStatus, TopicList::TopicStatus,
               currentTopic ? currentTopic->TopicStatus : UnicodeString());
}

void Tfrm_topics::comboTypeOnEnter(TObject*)
{
    ComboEnter(comboType, TopicList::TopicType, currentTopic ? currentTopic->TopicType : UnicodeString());
}

void Tfrm_topics::comboStageOnEnter(TObject*)
{
    ComboEnter(comboStage, TopicList::Stage, currentTopic ? currentTopic->Stage : UnicodeString());
}

void Tfrm_topics::comboPriorityOnEnter(TObject*)
{
    ComboEnter(comboPriority, TopicList::Priority, currentTopic ? currentTopic->Priority : UnicodeString());
}

void Tfrm_topics::comboSnippetTypeEnter(TObject*)
{
    const UnicodeString current = currentTopic ? SnippetOf(*currentTopic).SnippetType : UnicodeString();
    ComboEnter(comboSnippetType, TopicList::SnippetType, current);
}

void Tfrm_topics::comboOnKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_ESCAPE) comboEscaped = true;
}

void Tfrm_topics::comboOnCloseUp(TObject*)
{
    SetActiveControl(gridInfo);
}

void Tfrm_topics::ComboExit(Topic* topic, ZM_combo* combo, UnicodeString& field)
{
    if (comboEscaped || combo->ItemIndex() < 0) return;
    const UnicodeString value = combo->Text();
    // Choosing the value the field holds is no edit.
    if (value == field) return;
    TopicEdited(topic, false, [&](Topic&) { field = value; });
}

void Tfrm_topics::comboStatusOnExit(TObject*)
{
    if (Topic* topic = TakeEditTopic()) ComboExit(topic, comboStatus, topic->TopicStatus);
}

void Tfrm_topics::comboTypeOnExit(TObject*)
{
    if (Topic* topic = TakeEditTopic()) ComboExit(topic, comboType, topic->TopicType);
}

void Tfrm_topics::comboStageOnExit(TObject*)
{
    if (Topic* topic = TakeEditTopic()) ComboExit(topic, comboStage, topic->Stage);
}

void Tfrm_topics::comboPriorityOnExit(TObject*)
{
    if (Topic* topic = TakeEditTopic()) ComboExit(topic, comboPriority, topic->Priority);
}

void Tfrm_topics::comboSnippetTypeExit(TObject*)
{
    if (Topic* topic = TakeEditTopic()) ComboExit(topic, comboSnippetType, SnippetOf(*topic).SnippetType);
}

// ---- Due date -------------------------------------------------------------------------------------

void Tfrm_topics::editDueDateChange(TObject*)
{
    m_dueDateConfirmed = true;
    if (editDueDate->Kind() == dtkDate) editDueDate->SetKind(dtkTime);
    editDueDate->SetVisible(true);
}

void Tfrm_topics::OpenDueDate(GridCellData& cell)
{
    // The picker takes the date from the cell text and keeps its own time of day: it opens on the
    // whole due date, or on today at midnight.
    const TDateTime due = currentTopic->DueDate;
    editDueDate->SetDateTime(TDateTime(due.Val - std::floor(due.Val)));
    cell.text = due.Val == 0 ? UnicodeString() : DateToStr(due);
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
    const bool asked = !editDueDate->Aborted() && (picked.Val != m_dueDateShown || m_dueDateConfirmed);
    if (asked && picked.Val != topic->DueDate.Val && !topic->Committed)
    {
        TopicEdited(topic, true, [picked](Topic& edited) { edited.DueDate = picked; });
    }
    if (editDueDate->Kind() != dtkTime) return;
    if (dueDateTimeStep)
    {
        editDueDate->SetKind(dtkDate);
        dueDateTimeStep = false;
    }
    else
        dueDateTimeStep = true;
}

// ---- Dialogs of rows 5 and 9 ----------------------------------------------------------------------

// Each dialog edits copies; its result goes into the topic found again when it closes, or is
// dropped with a topic that went meanwhile.

void Tfrm_topics::ShowLabelsEditor()
{
    if (!plugin->Store() || !currentTopic) return;
    const HeldTopic held(*plugin, *currentTopic);
    const std::vector<UnicodeString> available = plugin->Store()->Lists[TopicList::Label];
    std::vector<UnicodeString> labels = currentTopic->Labels;
    if (!Tfrm_edit_checklist::Execute(this, plugin, available, labels, false)) return;
    Topic* topic = held.Find();
    if (!topic) return;
    plugin->Store()->EditTopic(topic, [&labels](Topic& edited) { edited.Labels = std::move(labels); });
    ReloadCurrentTopic();
}

void Tfrm_topics::ShowDocumentReferenceEditor()
{
    if (!plugin->Store() || !currentTopic) return;
    const HeldTopic held(*plugin, *currentTopic);
    DocumentReferences references;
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
    std::vector<UnicodeString> related = currentTopic->RelatedTopics;
    if (!Tfrm_edit_checklist::Execute(this, plugin, candidates, related, true)) return;
    Topic* topic = held.Find();
    if (!topic) return;
    plugin->Store()->EditTopic(topic,
                               [&related](Topic& edited) { edited.RelatedTopics = std::move(related); });
    ReloadCurrentTopic();
}

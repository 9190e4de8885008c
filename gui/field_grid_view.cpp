#include "gui/field_grid_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "gui/edit_document_reference.h"
#include "gui/field_grid_rows.h"
#include "gui/frm_edit_checklist.h"
#include "gui/frm_topics.h"
#include "gui/topics_window_state.h"
#include "model/related_topic.h"
#include "model/topic.h"
#include "platform/dx/cx_image_list.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/winuser.h"
#include "plugin/command_scope.h"
#include "plugin/plugin.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_column.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

BimSnippet& SnippetOf(Topic& topic)
{
    if (!topic.BimSnippet) topic.BimSnippet = std::make_unique<BimSnippet>();
    return *topic.BimSnippet;
}

// The value-list combo boxes: the list each offers and the field of the topic it sets. A field of
// a part the topic may lack (its BimSnippet) is null until a value is set (make).
struct ListField
{
    FieldEditor editor;
    TopicList::Enum list;
    UnicodeString* (*field)(Topic&, bool make);
};

const ListField kListFields[] = {
    {FieldEditor::Type, TopicList::TopicType, [](Topic& t, bool) { return &t.TopicType; }},
    {FieldEditor::Status, TopicList::TopicStatus, [](Topic& t, bool) { return &t.TopicStatus; }},
    {FieldEditor::Priority, TopicList::Priority, [](Topic& t, bool) { return &t.Priority; }},
    {FieldEditor::Stage, TopicList::Stage, [](Topic& t, bool) { return &t.Stage; }},
    {FieldEditor::SnippetType, TopicList::SnippetType,
     [](Topic& t, bool make) -> UnicodeString*
     {
         if (make) return &SnippetOf(t).SnippetType;
         return t.BimSnippet ? &t.BimSnippet->SnippetType : nullptr;
     }},
};

// The value of a list field; empty where the topic lacks its part.
UnicodeString ListValue(const ListField& f, Topic& topic)
{
    const UnicodeString* value = f.field(topic, false);
    return value ? *value : UnicodeString();
}

const ListField& ListFieldOf(FieldEditor editor)
{
    for (const ListField& f : kListFields)
        if (f.editor == editor) return f;
    return kListFields[0];
}

// The grid: four columns (names and values twice), a row for each of its table, the value columns
// sharing the free width.
INIT_GRID InfoGridInit()
{
    INIT_GRID init{4, static_cast<int>(FieldGridRows().size()), -2, 1, 0, "Topics", false};
    return init;
}

GRID_COLUMN kInfoColumns[] = {
    {"Name1", nullptr, u"888888888888", 0, false},
    {"Value1", nullptr, u"8888888888888888", 0, false},
    {"Name2", nullptr, u"888888888", 0, false},
    {"Value2", nullptr, u"8888888888888888", 0, false},
};

} // namespace

void SetColumnEditor(ZM_common_grid* grid, int colId, TWinControl* editor)
{
    // Given again, an editor would close without its exit, losing what was typed.
    if (grid->getColEditors(colId) != editor) grid->setColEditors(colId, editor);
}

UnicodeString GetGuid(UnicodeString text)
{
    return RelatedTopicGuid(text);
}

FieldGridView::FieldGridView(Tfrm_topics& form, TopicsWindowState& state, Plugin* plugin)
    : m_form(form), m_state(state), m_plugin(plugin)
{
}

void FieldGridView::Init(bool keepCell)
{
    using namespace field_grid;
    ZM_common_grid* grid = m_form.gridInfo;
    // Built once: a refresh keeps the cell the user is on and its open editor.
    const bool first = !m_built;
    if (first)
    {
        INIT_GRID init = InfoGridInit();
        grid->init_grid(&init, kInfoColumns);
        grid->setUseChecks(false);
        m_built = true;
    }
    const bool empty = !m_plugin->Store() || m_plugin->Store()->GetTopicCount() == 0;
    if (!m_plugin->frm_topics || empty)
    {
        grid->Columns()->Items(kLeftValue)->setAlign(true);
        grid->Columns()->Items(kRightValue)->setAlign(true);
        grid->UpdateView();
    }
    else
        ResizeGridInfo();
    if (first || !keepCell) FocusTitle();
}

void FieldGridView::FocusTitle()
{
    const int row = FieldGridRowOf(FieldRowId::Title);
    m_form.gridInfo->SetTopRow(row);
    FocusCell(field_grid::kLeftValue, row);
}

void FieldGridView::ResizeGridInfo()
{
    if (!m_plugin->frm_topics) return;
    ZM_common_grid* grid = m_form.gridInfo;
    const bool wide = grid->Width() >= 430;
    grid->Columns()->Items(field_grid::kLeftValue)->setAlign(wide);
    grid->Columns()->Items(field_grid::kRightValue)->setAlign(wide);
    grid->UpdateView();
}

void FieldGridView::FocusCell(int col, int row)
{
    m_form.gridInfo->SetSelection(TGridRect{col, row, col, row});
    m_form.AssignGridInfoEditor(row);
}

void FieldGridView::OpenCellEditor(int colId, int row)
{
    if (!m_state.currentTopic || !CanEditCell(colId, row)) return;
    switch (FieldCellAt(colId, row)->editor)
    {
    case FieldEditor::Labels:
        ShowLabelsEditor();
        break;
    case FieldEditor::DocumentReferences:
        ShowDocumentReferenceEditor();
        break;
    case FieldEditor::RelatedTopics:
        ShowDocumentRelatedTopicEditor();
        break;
    default:
        m_form.gridInfo->SetEditorMode(true);
        break;
    }
}

bool FieldGridView::CanEditCell(int colId, int row)
{
    return CanEditField(m_state.currentTopic, colId, row);
}

TWinControl* FieldGridView::Editor(FieldEditor editor)
{
    switch (editor)
    {
    case FieldEditor::Title:
        return m_form.editTitle;
    case FieldEditor::Description:
        return m_form.editDescription;
    case FieldEditor::AssignedTo:
        return m_form.editAssignedTo;
    case FieldEditor::SnippetReference:
        return m_form.editBimsnippetReference;
    case FieldEditor::Type:
        return m_form.comboType;
    case FieldEditor::Status:
        return m_form.comboStatus;
    case FieldEditor::Priority:
        return m_form.comboPriority;
    case FieldEditor::Stage:
        return m_form.comboStage;
    case FieldEditor::SnippetType:
        return m_form.comboSnippetType;
    case FieldEditor::DueDate:
        return m_form.editDueDate;
    default:
        return nullptr;
    }
}

void FieldGridView::UpdateCellEditorState(GridCellData& cell)
{
    if (CanEditCell(cell.colId, cell.row))
    {
        cell.textColor = clBlack;
        cell.EnableEditor();
    }
    else
        cell.DisableEditor();
}

void FieldGridView::gridInfoOnCellData(TObject*, GridCellData& cell)
{
    using namespace field_grid;
    const int c = cell.colId, r = cell.row;
    UpdateCellEditorState(cell);
    cell.cellType = 0;
    cell.RemoveTextFlag(DT_CENTER | DT_VCENTER);
    cell.RemoveStateFlag(GCS_FIXED);
    const FieldGridRow* row = FieldGridRowAt(r);
    if (!row) return;
    if (c == kLeftName || (c == kRightName && !row->spanning))
    {
        cell.text = m_form.Text((c == kLeftName ? row->left : row->right).captionKey) + u" ";
        cell.AddTextFlag(DT_RIGHT);
        return;
    }
    const FieldCell* field = FieldCellAt(c, r);
    if (!field || (!row->spanning && !m_state.currentTopic)) return;
    if (m_state.currentTopic)
    {
        const FieldValue value = field->value(*m_state.currentTopic);
        cell.text = value.text;
        if (value.color != GRID_NO_COLOR) cell.textColor = value.color;
    }
    if (row->spanning)
    {
        const TRect area = m_form.gridInfo->RectAfter(kLeftName, r);
        cell.rect.left = area.left;
        cell.rect.right = area.right;
        cell.SetMergedCell(r == m_form.gridInfo->getRow() && m_form.gridInfo->getCurrentColId() != kLeftName);
    }
    if (!cell.editing) return;
    if (m_state.chosenGone)
    {
        cell.DisableEditor();
        return;
    }
    if (IsDialog(field->editor))
    {
        cell.DisableEditor();
        PostMessageW(m_form.Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(c), static_cast<LPARAM>(r));
        return;
    }
    // The editor opened on this cell edits this topic (one open already is only being placed).
    if (CanEditCell(c, r) && !m_form.gridInfo->getActiveEditor()) m_state.editTopic = m_state.currentTopic;
    if (field->editor == FieldEditor::DueDate && !m_form.editDueDate->Visible()) OpenDueDate(cell);
}

void FieldGridView::gridInfoOnCellTextRect(TObject*, TRect& textRect, GridCellData& cell)
{
    textRect.left += 1;
    textRect.top += 1;
    textRect.right -= 1;
    textRect.bottom -= 1;
    if (CanEditCell(cell.colId, cell.row)) textRect.right -= 20;
}

void FieldGridView::gridInfoOnCellFinish(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell)
{
    if (CanEditCell(cell.colId, cell.row))
        m_form.images->Draw(canvas, rect.right - m_form.images->Width(), rect.top, 1, true);
}

void FieldGridView::gridInfoOnCellSetRowHeight(TObject*, int row, int& height)
{
    const FieldGridRow* r = FieldGridRowAt(row);
    if (!r)
        height += 2;
    else
        height = std::max(height + r->extraHeight, r->minLines * m_form.gridInfo->DefaultRowHeight());
}

void FieldGridView::AssignEditors(int row)
{
    using namespace field_grid;
    if (!m_state.currentTopic)
    {
        SetColumnEditor(m_form.gridInfo, kLeftValue, nullptr);
        SetColumnEditor(m_form.gridInfo, kRightValue, nullptr);
        return;
    }
    if (row == -1) row = m_form.gridInfo->getRow();
    const FieldGridRow* r = FieldGridRowAt(row);
    // A row edited through dialogs leaves the editors as they are.
    if (r && IsDialog(r->left.editor)) return;
    TWinControl* left = r ? Editor(r->left.editor) : nullptr;
    TWinControl* right = r ? (r->spanning ? left : Editor(r->right.editor)) : nullptr;
    SetColumnEditor(m_form.gridInfo, kLeftValue, left);
    SetColumnEditor(m_form.gridInfo, kRightValue, right);
}

void FieldGridView::gridInfoOnSelectCell(TObject*, int col, int row, bool& canSelect)
{
    const int c = m_form.gridInfo->get_col_id(col);
    if (c == field_grid::kLeftValue)
        m_form.AssignGridInfoEditor(row);
    else if (IsSpanningFieldRow(row))
    {
        FocusCell(field_grid::kLeftValue, row);
        canSelect = false;
    }
    else if (c == field_grid::kRightValue)
        m_form.AssignGridInfoEditor(row);
    m_form.gridInfo->InvalidateRow(row);
    m_form.gridInfo->InvalidateRow(m_form.gridInfo->getRow());
}

void FieldGridView::gridInfoOnBeforeMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    m_form.ChooseShownTopic();
    if (button != mbLeft) return;
    int col = -1, row = -1;
    m_form.gridInfo->MouseToCell(x, y, col, row);
    const int current = m_form.gridInfo->getRow();
    if (!IsSpanningFieldRow(current) || row != current || col < 0 || col == m_form.gridInfo->Col()) return;
    PostMessageW(m_form.Handle(), WM_INFO_CELL_EDIT, static_cast<WPARAM>(m_form.gridInfo->get_col_id(col)),
                 static_cast<LPARAM>(row));
}

void FieldGridView::gridInfoOnEnter(TObject*)
{
    m_form.gridInfo->InvalidateRow(m_form.gridInfo->getRow());
}

void FieldGridView::gridInfoOnExit(TObject*)
{
    m_form.gridInfo->InvalidateRow(m_form.gridInfo->getRow());
}

// ---- Text editors ---------------------------------------------------------------------------------

void FieldGridView::TopicEdited(Topic* topic, bool tooltip, const std::function<void(Topic&)>& edit)
{
    // The topic edited here is the one that gets the new modification stamp.
    if (edit) m_plugin->Store()->EditTopic(topic, edit);
    if (tooltip) m_plugin->UpdateTooltip(topic, false);
    m_form.ReloadCurrentTopic();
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

void FieldGridView::editTitleOnExit(TObject*, bool&)
{
    Topic* topic = m_state.TakeEditTopic();
    if (!topic || !m_form.editTitle->Modified() || topic->Committed) return;
    m_plugin->Store()->RenameTopic(topic, OneLine(m_form.editTitle->getText()));
    TopicEdited(topic, true, nullptr);
}

void FieldGridView::editDescriptionOnExit(TObject*, bool&)
{
    Topic* topic = m_state.TakeEditTopic();
    if (!topic || !m_form.editDescription->Modified() || topic->Committed) return;
    const UnicodeString text = m_form.editDescription->getText().Trim();
    TopicEdited(topic, true, [&text](Topic& edited) { edited.Description = text; });
}

void FieldGridView::editAssignedToOnExit(TObject*, bool&)
{
    Topic* topic = m_state.TakeEditTopic();
    if (!topic || !m_form.editAssignedTo->Modified() || topic->Committed) return;
    const UnicodeString text = OneLine(m_form.editAssignedTo->getText());
    TopicEdited(topic, true, [&text](Topic& edited) { edited.AssignedTo = text; });
}

void FieldGridView::editBimsnippetReferenceExit(TObject*, bool&)
{
    Topic* topic = m_state.TakeEditTopic();
    if (!topic || topic->Committed) return;
    const UnicodeString text = m_form.editBimsnippetReference->getText();
    // A topic gets a snippet only from a reference typed into it.
    if (text == (topic->BimSnippet ? topic->BimSnippet->Reference : UnicodeString())) return;
    TopicEdited(topic, true, [&text](Topic& edited) { SnippetOf(edited).Reference = text; });
}

// ---- Value-list combo boxes -----------------------------------------------------------------------

void FieldGridView::LoadListToCombo(TCustomComboBox* combo, TopicList::Enum list,
                                    const UnicodeString& current)
{
    TStrings* items = combo->Items();
    items->BeginUpdate();
    items->Clear();
    items->Add(u"");
    int chosen = -1;
    if (m_plugin->Store())
        for (const UnicodeString& value : m_plugin->Store()->Lists[static_cast<size_t>(list)])
        {
            const int index = items->Add(value);
            if (value == current) chosen = index;
        }
    items->EndUpdate();
    combo->SetItemIndex(chosen);
}

void FieldGridView::ListComboEnter(FieldEditor editor)
{
    const ListField& f = ListFieldOf(editor);
    auto* combo = static_cast<ZM_combo*>(Editor(editor));
    m_state.comboEscaped = false;
    LoadListToCombo(combo, f.list,
                    m_state.currentTopic ? ListValue(f, *m_state.currentTopic) : UnicodeString());
    combo->SetDroppedDown(true);
}

void FieldGridView::comboOnKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_ESCAPE) m_state.comboEscaped = true;
}

void FieldGridView::comboOnCloseUp(TObject*)
{
    m_form.SetActiveControl(m_form.gridInfo);
}

void FieldGridView::ListComboExit(FieldEditor editor)
{
    Topic* topic = m_state.TakeEditTopic();
    if (!topic) return;
    const ListField& f = ListFieldOf(editor);
    auto* combo = static_cast<ZM_combo*>(Editor(editor));
    if (m_state.comboEscaped || combo->ItemIndex() < 0) return;
    const UnicodeString value = combo->Text();
    // Choosing the value the field holds is no edit (nor is the empty one where it has no part).
    if (value == ListValue(f, *topic)) return;
    TopicEdited(topic, false, [&](Topic& edited) { *f.field(edited, true) = value; });
}

// ---- Due date -------------------------------------------------------------------------------------

void FieldGridView::editDueDateChange(TObject*)
{
    // The picker goes on from the date to the time of day itself (a day picked, a date typed to its
    // end) until it is left. An empty due date takes only an entry being typed or a day picked:
    // keys typed and all taken back leave it empty.
    const ZM_date_picker* picker = m_form.editDueDate;
    m_state.dueDateConfirmed = !m_state.dueDateEmpty || picker->Typing() || picker->DroppedDown() ||
                               picker->DateTime().Val != m_state.dueDateShown;
    m_form.editDueDate->SetVisible(true);
}

void FieldGridView::editDueDateOnKeyDown(TObject*, WORD& key, TShiftState)
{
    // Enter without an entry confirms a due date the topic has; an empty one stays empty.
    if (key == VK_RETURN && !m_state.dueDateEmpty) m_state.dueDateConfirmed = true;
}

void FieldGridView::OpenDueDate(GridCellData& cell)
{
    // Every opening starts with the date, on the first field of the locale's order (the format is
    // read again), and goes on with the time of day. The picker is handed the whole due date, or
    // today at midnight where there is none, never text to read back.
    ZM_date_picker* picker = m_form.editDueDate;
    picker->SetKind(dtkDate);
    picker->SetTimeAfterDate(true);
    const TDateTime due = m_state.currentTopic->DueDate;
    m_state.dueDateEmpty = due.Val == 0;
    cell.dateTime = m_state.dueDateEmpty ? Date() : due;
    m_state.dueDateShown = cell.dateTime->Val;
    m_state.dueDateConfirmed = false;
}

void FieldGridView::editDueDateOnExit(TObject*)
{
    ZM_date_picker* picker = m_form.editDueDate;
    Topic* topic = m_state.TakeEditTopic();
    // The picker's whole value: a date first, then its time of day. Left as it opened without a
    // confirmation, or with Esc, it changes nothing; typed as no date or no time, it changes nothing
    // either, and the user is told which once the picker is gone.
    const TDateTime picked = picker->DateTime();
    bool refused = !picker->Aborted() && picker->TypedValueInvalid();
    DueDateRefusal why = picker->TypedTimeInvalid() ? DueDateRefusal::NoTime : DueDateRefusal::NoDate;
    bool asked =
        !picker->Aborted() && !refused && (picked.Val != m_state.dueDateShown || m_state.dueDateConfirmed);
    // 1899-12-30 00:00 is what the topic and its files hold for no due date: never stored as one.
    if (asked && picked.Val == 0)
    {
        asked = false;
        refused = true;
        why = DueDateRefusal::NoDueDate;
    }
    // The time of day belongs to this opening: the next one starts with the date.
    picker->SetKind(dtkDate);
    if (!topic) return;
    if (refused) PostMessageW(m_form.Handle(), WM_DUE_DATE_REFUSED, static_cast<WPARAM>(why), 0);
    if (asked && picked.Val != topic->DueDate.Val && !topic->Committed)
    {
        TopicEdited(topic, true, [picked](Topic& edited) { edited.DueDate = picked; });
    }
}

void FieldGridView::TellDueDateRefused(DueDateRefusal why)
{
    const UnicodeString text =
        m_form.Text(why == DueDateRefusal::NoTime      ? "messagebox.invalid_time_message"
                    : why == DueDateRefusal::NoDueDate ? "messagebox.no_due_date_message"
                                                       : "messagebox.invalid_date_message");
    const UnicodeString caption = m_form.Text("messagebox.information");
    CommandScope(*m_plugin).Loop(
        [&] { return Application->MessageBox(text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION); });
}

// ---- Dialogs of labels, documents and related topics ---------------------------------------------

// Each dialog edits copies; its result goes into the topic found again when it closes, or is
// dropped with a topic that went meanwhile.

Topic* FieldGridView::RunDialog(CommandScope& held, const std::function<bool()>& dialog)
{
    const std::optional<int> ok = held.Loop([&] { return dialog() ? 1 : 0; });
    return ok && *ok ? held.Find() : nullptr;
}

void FieldGridView::ShowLabelsEditor()
{
    if (!m_plugin->Store() || !m_state.currentTopic) return;
    CommandScope held(*m_plugin, *m_state.currentTopic);
    const std::vector<UnicodeString> available = m_plugin->Store()->Lists[TopicList::Label];
    std::vector<UnicodeString> labels = m_state.currentTopic->Labels;
    Topic* topic = RunDialog(
        held, [&] { return Tfrm_edit_checklist::Execute(&m_form, m_plugin, available, labels, false); });
    if (!topic) return;
    TopicEdited(topic, false, [&labels](Topic& edited) { edited.Labels = std::move(labels); });
}

void FieldGridView::ShowDocumentReferenceEditor()
{
    if (!m_plugin->Store() || !m_state.currentTopic) return;
    CommandScope held(*m_plugin, *m_state.currentTopic);
    DocumentReferences references;
    for (const auto& reference : m_state.currentTopic->DocumentReferences)
        references.push_back(std::make_unique<DocumentReference>(*reference));
    Topic* topic =
        RunDialog(held, [&] { return TEditDocumentReference::execute(&m_form, m_plugin, &references); });
    if (!topic) return;
    TopicEdited(topic, false,
                [&references](Topic& edited) { edited.DocumentReferences = std::move(references); });
}

void FieldGridView::ShowDocumentRelatedTopicEditor()
{
    if (!m_plugin->Store() || !m_state.currentTopic) return;
    CommandScope held(*m_plugin, *m_state.currentTopic);
    // The references show the topics' titles of now, whatever the dialog's answer.
    const std::vector<UnicodeString> candidates =
        m_plugin->Store()->RelatedTopicChoices(m_state.currentTopic);
    std::vector<UnicodeString> related = m_state.currentTopic->RelatedTopics;
    Topic* topic = RunDialog(
        held, [&] { return Tfrm_edit_checklist::Execute(&m_form, m_plugin, candidates, related, true); });
    if (!topic) return;
    // A topic offered that went while the dialog was open is no choice any more.
    std::erase_if(related,
                  [&](const UnicodeString& entry)
                  {
                      const UnicodeString guid = RelatedTopicGuid(entry);
                      const bool offered =
                          std::any_of(candidates.begin(), candidates.end(),
                                      [&](const UnicodeString& c) { return RefersToTopic(c, guid); });
                      return offered && !m_plugin->Store()->FindTopic(guid);
                  });
    TopicEdited(topic, false, [&related](Topic& edited) { edited.RelatedTopics = std::move(related); });
}

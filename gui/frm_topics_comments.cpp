// The topics window's comment list (cards, in-place editing of a comment's text, selection), its
// commands (topics and comments added and removed, a topic's view shown and replaced, the 3D
// label menu, the value-list editors) and its question boxes.

#include "gui/comment_painter.h"
#include "gui/frm_edit_lists.h"
#include "gui/frm_topics.h"
#include "gui/picture_view.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/controls/combo_box.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/winuser.h"
#include "plugin/held_topic.h"
#include "plugin/language_text.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_multi_edit.h"

#include <algorithm>
#include <utility>

// Wires the comment grid and its editor to the member handlers below, then binds every command
// through one helper; each toolbar button and its menu twin get the same handler, so both act on
// currentTopic and not on a topic picked in the menu.
void Tfrm_topics::BindCommentsAndCommands()
{
    gridComments->OnCellData = [this](TObject* sender, GridCellData& cell)
    { gridCommentsOnCellData(sender, cell); };
    gridComments->OnCellDrawBackground =
        [this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell, bool& defaultDrawing)
    { gridCommentsOnCellDrawBackground(sender, canvas, rect, cell, defaultDrawing); };
    gridComments->OnCellTextRect = [this](TObject* sender, TRect& textRect, GridCellData& cell)
    { gridCommentsOnCellTextRect(sender, textRect, cell); };
    gridComments->OnDrawCellSetRowHeight = [this](TObject* sender, int row, int& height)
    { gridCommentsDrawCellSetRowHeight(sender, row, height); };
    gridComments->OnSelectCell = [this](TObject* sender, int col, int row, bool& canSelect)
    { gridCommentsOnSelectCell(sender, col, row, canSelect); };
    gridComments->OnClick = [this](TObject* sender) { gridCommentsOnClick(sender); };
    editComment->OnEnter = [this](TObject* sender) { editCommentOnEnter(sender); };
    editComment->OnExit = [this](TObject* sender, bool& value) { editCommentOnExit(sender, value); };

    // Wraps a member-function pointer in a TNotifyEvent that calls it on this window, passing the
    // sender through unchanged.
    auto click = [this](void (Tfrm_topics::*handler)(TObject*))
    { return TNotifyEvent([this, handler](TObject* sender) { (this->*handler)(sender); }); };
    buttonAddTopic->OnClick = click(&Tfrm_topics::buttonAddTopicClick);
    buttonRemoveTopic->OnClick = click(&Tfrm_topics::buttonRemoveTopicClick);
    // The topic menu's item shares the toolbar's handler, so it removes currentTopic as well.
    buttonMenuRemoveTopic->OnClick = click(&Tfrm_topics::buttonRemoveTopicClick);
    buttonGotoView->OnClick = click(&Tfrm_topics::buttonGotoViewOnClick);
    buttonMenuGotoView->OnClick = click(&Tfrm_topics::buttonGotoViewOnClick);
    buttonReplaceView->OnClick = click(&Tfrm_topics::buttonReplaceViewOnClick);
    buttonMenuReplaceView->OnClick = click(&Tfrm_topics::buttonReplaceViewOnClick);
    buttonAddComment->OnClick = click(&Tfrm_topics::buttonAddCommentOnClick);
    buttonRemoveComment->OnClick = click(&Tfrm_topics::buttonRemoveCommentOnClick);
    buttonSetPosition->OnClick = click(&Tfrm_topics::buttonSetPositionOnClick);
    buttonBottom->OnClick = click(&Tfrm_topics::buttonOriantationTopOnClick);
    editCustomTitle->OnCurChange = click(&Tfrm_topics::editCustomTitleOnCurChange);
    subItemCustomText->OnPopup = click(&Tfrm_topics::subItemCustomTextOnPopup);
    popupTooltip->OnPopup = click(&Tfrm_topics::popupTooltipOnPopup);
    buttonMenuTooltip->OnPopup = click(&Tfrm_topics::popupTooltipOnPopup);
    buttonRemoveTooltip->OnClick = click(&Tfrm_topics::buttonRemoveTooltipOnClick);
    buttonSettings->OnClick = click(&Tfrm_topics::buttonSettingsOnClick);
    buttonEditStatusList->OnClick = click(&Tfrm_topics::buttonEditStatusListOnClick);
    buttonEditTypeList->OnClick = click(&Tfrm_topics::buttonEditTypeListOnClick);
    buttonEditStageList->OnClick = click(&Tfrm_topics::buttonEditStageListOnClick);
    buttonEditPriorityList->OnClick = click(&Tfrm_topics::buttonEditPriorityListOnClick);
    buttonEditLabelList->OnClick = click(&Tfrm_topics::buttonEditLabelListOnClick);
    buttonEditBymSnippetTypeList->OnClick = click(&Tfrm_topics::buttonEditBymSnippetTypeListClick);
}

// ---- Comment cells --------------------------------------------------------------------------------

void Tfrm_topics::gridCommentsOnCellData(TObject*, GridCellData& cell)
{
    // With no comment for the row, the cell shows the language table's empty-list text and keeps
    // its editor off.
    Comment* comment = GetComment(cell.row);
    // The editor is switched off first and only switched back on below for an uncommitted comment,
    // so committed comments can never be edited in place.
    cell.DisableEditor();
    if (!comment)
    {
        cell.SetEmptyText(Text("text.no_comments"));
        return;
    }
    // Every default draw flag except the background is dropped, so the grid paints the cell's
    // background and leaves the card itself to gridCommentsOnCellDrawBackground.
    cell.RemoveDrawFlag(GDF_DEFAULT & ~GDF_BACKGROUND);
    cell.text = comment->CommentText;
    if (!comment->Committed) cell.EnableEditor();
}

void Tfrm_topics::gridCommentsOnCellDrawBackground(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell,
                                                   bool& defaultDrawing)
{
    Comment* comment = GetComment(cell.row);
    if (!comment) return;
    // The grid's own drawing is off for every comment row, but only the column with id 1 gets a
    // painted card; any other column stays blank.
    defaultDrawing = false;
    if (cell.colId == 1) CommentPainter(comment, penImage).draw(canvas, rect, cell);
}

void Tfrm_topics::gridCommentsOnCellTextRect(TObject*, TRect& textRect, GridCellData& cell)
{
    Comment* comment = GetComment(cell.row);
    // The text rect is changed only while the cell is being edited, so the in-place editor sits
    // over the card's comment box.
    if (!comment || !cell.editing) return;
    TRect box = CommentPainter(comment).GetCommentRect(gridComments->Canvas(), textRect, cell);
    // The editor gets the comment box widened by 4 px on each side and 2 px above and below: a box
    // of (10,20,110,60) becomes (6,18,114,62).
    textRect = TRect(box.left - 4, box.top - 2, box.right + 4, box.bottom + 2);
}

void Tfrm_topics::gridCommentsDrawCellSetRowHeight(TObject*, int row, int& height)
{
    Comment* comment = GetComment(row);
    if (!comment) return;
    // The row of the comment being edited grows with the text typed.
    const bool edited = comment == editedComment;
    UnicodeString kept;
    // The typed text is swapped into the comment only while the height is measured, so the row
    // grows with what is being typed.
    if (edited) kept = std::exchange(comment->CommentText, editComment->getText());
    height = CommentPainter(comment).CalculateRowHeight(gridComments->Canvas(), gridComments->ClientWidth());
    // Restoring the stored text right after measuring keeps the comment unchanged until
    // editCommentOnExit stores the edit through the store.
    if (edited) comment->CommentText = kept;
}

// ---- Selection ------------------------------------------------------------------------------------

void Tfrm_topics::gridCommentsOnSelectCell(TObject*, int, int row, bool&)
{
    // Without a topic, the snapshot view is emptied and no ActiveComment is set.
    if (!currentTopic)
    {
        ShowSnapshot(nullptr);
        return;
    }
    // ActiveComment is set even when the row has no comment; in that case the snapshot already
    // shown stays as it is.
    currentTopic->ActiveComment = GetComment(row);
    if (!currentTopic->ActiveComment) return;
    ShowSnapshot(currentTopic->GetActiveCommentImage());
}

void Tfrm_topics::gridCommentsOnClick(TObject*)
{
    if (!currentTopic) return;
    Comment* comment = GetComment(-1);
    currentTopic->ActiveComment = comment;
    // Unlike a cell selection, a click that finds no comment empties the snapshot view.
    ShowSnapshot(comment ? comment->GetViewpointImage() : nullptr);
}

void Tfrm_topics::SelectComment(Comment* comment)
{
    if (!currentTopic || !comment) return;
    const auto& comments = currentTopic->Comments;
    const auto at =
        std::find_if(comments.begin(), comments.end(), [&](const auto& c) { return c.get() == comment; });
    // A comment that is not one of the current topic's comments is ignored.
    if (at == comments.end()) return;
    // The selection handler is detached while the row moves, so that moving the selection does not
    // set ActiveComment or show a snapshot; it is put back straight after.
    TSelectCellEvent handler = std::exchange(gridComments->OnSelectCell, TSelectCellEvent());
    // The row index is the comment's position in currentTopic->Comments.
    gridComments->SelectRow(static_cast<int>(at - comments.begin()));
    gridComments->OnSelectCell = handler;
    SetActiveControl(gridComments);
}

bool Tfrm_topics::CanDeleteComment(Comment* comment)
{
    // A null comment counts as not deletable, and so does a committed one.
    return comment && !comment->Committed;
}

void Tfrm_topics::LoadViewPoints()
{
    if (!currentTopic) return;
    Comment* comment = GetComment(-1);
    if (!comment) return;
    // The comment becomes the topic's active one before its viewpoint image is shown.
    currentTopic->ActiveComment = comment;
    ShowSnapshot(comment->GetViewpointImage());
}

// ---- Editing a comment's text ---------------------------------------------------------------------

void Tfrm_topics::editCommentOnEnter(TObject*)
{
    // The comment being edited and its topic are recorded together; with no comment there is no
    // edit topic either.
    editedComment = GetComment(-1);
    m_editTopic = editedComment ? currentTopic : nullptr;
}

void Tfrm_topics::editCommentOnExit(TObject*, bool&)
{
    // Without its topic the edit was ended or dropped already: the comment may be gone.
    Topic* topic = TakeEditTopic();
    // Nothing is stored when the comment or its topic is missing.
    if (!editedComment || !topic) return;
    // Leading and trailing whitespace is trimmed before the text is stored.
    const UnicodeString text = Trim(editComment->getText());
    // When the store refuses the edit, editedComment stays set and the grid is not refreshed.
    if (!plugin->Store()->EditComment(topic, editedComment, text, plugin->CurrentUser().Name)) return;
    // Cleared before the grid refreshes, so the row height is measured from the stored text rather
    // than the editor's.
    editedComment = nullptr;
    gridComments->UpdateView();
    ReloadCurrentTopic();
}

void Tfrm_topics::EndEdits(const std::function<bool(const Topic&)>& goes)
{
    // The edit is dropped only when there is an edit topic, a predicate and the predicate says
    // that topic goes; a null predicate keeps the edit and ends the editor.
    EndEditing(!(m_editTopic && goes && goes(*m_editTopic)));
}

void Tfrm_topics::EndEditing(bool keep)
{
    // A call that arrives while this one is still running returns at once.
    if (m_endingEdits) return;
    m_endingEdits = true;
    if (!keep)
    {
        // Clearing the edit topic before the editors close means editCommentOnExit finds no topic
        // and stores nothing, and the CM_EXIT below is not sent.
        m_editTopic = nullptr;
        editedComment = nullptr;
    }
    // Both grids are handled: the field grid first, then the comment grid.
    for (ZM_common_grid* grid : {gridInfo, gridComments})
    {
        TWinControl* editor = grid->getActiveEditor();
        if (!editor) continue;
        // A list still open closes without a choice.
        if (auto* combo = dynamic_cast<TCustomComboBox*>(editor); combo && combo->DroppedDown())
            combo->SetDroppedDown(false);
        // Only an editor that is still visible has its cell finished.
        if (editor->Visible()) grid->CheckFinishEditing(editor);
        // A window that is not active only notes its new active control: the editor is left here.
        if (m_editTopic) editor->Perform(CM_EXIT, 0, 0);
        if (editor->Visible()) editor->SetVisible(false);
    }
    // Whether the edit was kept or dropped, nothing counts as being edited afterwards, and the
    // guard is released.
    m_editTopic = nullptr;
    editedComment = nullptr;
    m_endingEdits = false;
}

// ---- Comments -------------------------------------------------------------------------------------

void Tfrm_topics::buttonAddCommentOnClick(TObject*)
{
    // The topic is taken at click time; the calls that follow reload and reselect using this
    // pointer.
    Topic* topic = currentTopic;
    if (!topic) return;
    Comment* comment = plugin->CreateCommentForTopic(topic);
    // ActiveComment is set through the store's EditTopic, the same path the topic's other edits
    // take.
    plugin->Store()->EditTopic(topic, [comment](Topic& edited) { edited.ActiveComment = comment; });
    // The topic is reloaded before the new comment is selected, so that its row exists.
    ReloadCurrentTopic();
    SelectComment(comment);
    // A viewpoint is built only when a comment was created and the topic's active comment is set.
    if (comment && topic->ActiveComment)
    {
        auto viewpoint = std::make_unique<Viewpoint>(plugin->GetScreenShot(), pid);
        Viewpoint* v = viewpoint.get();
        // The comment takes ownership of the viewpoint, and v stays usable because the comment
        // keeps it alive.
        comment->Viewpoint = std::move(viewpoint);
        // The topic's map by Guid holds only a raw pointer to the viewpoint that the comment owns.
        topic->ViewpointsByGuid[v->Guid] = v;
        v->UpdateState();
        v->UpdateVisibility();
        v->UpdateColoring(plugin->AllObjectIds());
        // The viewer's current selection, read as a list of 64-bit object ids, becomes the
        // viewpoint's selection.
        v->Selection = ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                                { return get_selected(pid, ids, count); });
    }
    // Runs even when no comment was created, and then shows the topic's active comment image.
    ShowSnapshot(topic->GetActiveCommentImage());
}

void Tfrm_topics::buttonRemoveCommentOnClick(TObject*)
{
    Comment* comment = GetComment(-1);
    // The button is disabled for a committed comment; the rule holds here as well.
    if (currentTopic && CanDeleteComment(comment))
    {
        // Whatever runs while the question waits may take the comment or its topic away.
        const HeldTopic held(*plugin, *currentTopic, comment);
        // The comment is looked up again only after a Yes; if it went while the question was open,
        // the lookup gives null and nothing is removed.
        if (AskRemoveComment(comment) && (comment = held.FindComment()))
        {
            // The text typed into another comment stays; into this one it goes with it.
            EndEditing(editedComment != comment);
            plugin->Store()->RemoveComment(held.Find(), comment);
            UpdateView();
            // After the refresh the comment now at the selection becomes active; with none left,
            // the snapshot view is emptied.
            if (Comment* next = GetComment(-1))
            {
                currentTopic->ActiveComment = next;
                ShowSnapshot(next->GetViewpointImage());
            }
            else
                ShowSnapshot(nullptr);
        }
    }
    // Focus goes back to the comment grid whether or not anything was removed.
    SetActiveControl(gridComments);
}

// ---- Topics ---------------------------------------------------------------------------------------

void Tfrm_topics::buttonAddTopicClick(TObject*)
{
    Topic* topic = plugin->CreateAndUpdateTopic();
    if (!topic) return;
    // Shown even when the search would hide it; the next refresh filters again.
    filter.topics.push_back(topic);
    // The grids are rebuilt before the topic is selected, so that its row exists.
    InitGrids();
    SelectTopic(topic);
    plugin->UpdateTopicButtonCaption();
}

void Tfrm_topics::buttonRemoveTopicClick(TObject*)
{
    if (currentTopic)
    {
        // The topic asked about, found again after the question: gone meanwhile, nothing goes.
        const HeldTopic held(*plugin, *currentTopic);
        // The topic is looked up again only after a Yes; if it went while the question was open,
        // nothing is removed.
        if (Topic* topic = AskRemoveTopic(currentTopic) ? held.Find() : nullptr)
        {
            // Any editor on this topic is closed and its edit dropped before the topic leaves the
            // store.
            EndEdits([topic](const Topic& edited) { return &edited == topic; });
            // currentTopic is cleared before the removal, so the refresh below does not show the
            // removed topic.
            currentTopic = nullptr;
            plugin->Store()->RemoveTopic(topic);
            plugin->SetViewFromTopic(nullptr);
            // The topic is also taken out of the filtered list, which keeps its own pointers to
            // topics.
            auto& visible = filter.topics;
            if (auto at = std::find(visible.begin(), visible.end(), topic); at != visible.end())
                visible.erase(at);
            UpdateView();
            plugin->UpdateTopicButtonCaption();
        }
    }
    // The snapshot view is emptied whenever no topic is current, including when none was to begin
    // with.
    if (!currentTopic) ShowSnapshot(nullptr);
}

void Tfrm_topics::buttonGotoViewOnClick(TObject*)
{
    if (!currentTopic) return;
    // A topic with an active comment shows that comment's view; otherwise the topic's own view is
    // shown.
    if (currentTopic->ActiveComment)
        plugin->SetViewerFromActiveComment(currentTopic);
    else
        plugin->SetViewFromTopic(currentTopic);
}

void Tfrm_topics::buttonReplaceViewOnClick(TObject*)
{
    if (!currentTopic) return;
    const HeldTopic held(*plugin, *currentTopic);
    // The view is replaced only after a Yes, and only on a topic that still exists.
    Topic* topic = AskReplaceView(currentTopic) ? held.Find() : nullptr;
    if (!topic) return;
    plugin->UpdateTopic(topic, true);
    UpdateView();
}

// ---- The 3D label ---------------------------------------------------------------------------------

void Tfrm_topics::popupTooltipOnPopup(TObject*)
{
    // The label items are enabled only when the current topic has a Tooltip.
    const bool label = currentTopic && currentTopic->Tooltip;
    for (TdxBarItem* item :
         {static_cast<TdxBarItem*>(buttonRemoveTooltip), static_cast<TdxBarItem*>(buttonBottom),
          static_cast<TdxBarItem*>(editCustomTitle), static_cast<TdxBarItem*>(subItemCustomText)})
        item->SetEnabled(label);
    // The Bottom button's pressed state mirrors the label's Bottom flag.
    buttonBottom->SetDown(label && currentTopic->Tooltip->Bottom);
}

void Tfrm_topics::buttonSetPositionOnClick(TObject*)
{
    if (currentTopic) plugin->BeginUpdateTooltipPos(currentTopic);
}

void Tfrm_topics::buttonOriantationTopOnClick(TObject*)
{
    if (!currentTopic || !currentTopic->Tooltip) return;
    // The new Bottom value is the button's Down state at the time of the click.
    const bool bottom = buttonBottom->Down();
    plugin->Store()->EditTopic(currentTopic, [bottom](Topic& topic) { topic.Tooltip->Bottom = bottom; });
    plugin->UpdateTooltip(currentTopic, true);
}

void Tfrm_topics::subItemCustomTextOnPopup(TObject*)
{
    // The edit box is filled with the label's text, or emptied when there is no label.
    editCustomTitle->SetText(currentTopic && currentTopic->Tooltip ? currentTopic->Tooltip->Text
                                                                   : UnicodeString());
}

void Tfrm_topics::editCustomTitleOnCurChange(TObject*)
{
    // An unchanged text leaves the store untouched, so no edit is made and the label is not
    // redrawn.
    if (!currentTopic || !currentTopic->Tooltip || currentTopic->Tooltip->Text == editCustomTitle->CurText())
        return;
    const UnicodeString text = editCustomTitle->CurText();
    plugin->Store()->EditTopic(currentTopic, [&text](Topic& topic) { topic.Tooltip->Text = text; });
    plugin->UpdateTooltip(currentTopic, true);
}

void Tfrm_topics::buttonRemoveTooltipOnClick(TObject*)
{
    if (!currentTopic) return;
    plugin->RemoveTooltip(currentTopic);
}

// ---- Value lists ----------------------------------------------------------------------------------

void Tfrm_topics::buttonSettingsOnClick(TObject*)
{
    // The settings menu is anchored on the comment grid rather than on the button that opens it.
    PopupAbove(gridComments, popupSettings, 0, 148, true);
}

void Tfrm_topics::buttonEditStatusListOnClick(TObject*)
{
    // The six list buttons each open Tfrm_edit_lists on one TopicList value; only that value
    // differs between them.
    Tfrm_edit_lists::execute(this, plugin, TopicList::TopicStatus);
}

void Tfrm_topics::buttonEditTypeListOnClick(TObject*)
{
    Tfrm_edit_lists::execute(this, plugin, TopicList::TopicType);
}

void Tfrm_topics::buttonEditStageListOnClick(TObject*)
{
    Tfrm_edit_lists::execute(this, plugin, TopicList::Stage);
}

void Tfrm_topics::buttonEditPriorityListOnClick(TObject*)
{
    Tfrm_edit_lists::execute(this, plugin, TopicList::Priority);
}

void Tfrm_topics::buttonEditLabelListOnClick(TObject*)
{
    Tfrm_edit_lists::execute(this, plugin, TopicList::Label);
}

void Tfrm_topics::buttonEditBymSnippetTypeListClick(TObject*)
{
    Tfrm_edit_lists::execute(this, plugin, TopicList::SnippetType);
}

// ---- Question boxes -------------------------------------------------------------------------------

int Tfrm_topics::AskQuestion(const UnicodeString& text)
{
    const UnicodeString caption = Text("messagebox.question");
    // Returns the message box's result (IDYES or IDNO), with the question caption taken from the
    // language table.
    return Application->MessageBox(text.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO);
}

bool Tfrm_topics::AskYesNo(const char* key, const UnicodeString& argument)
{
    // The text of the language table is never a printf format: its "%s" takes the argument.
    return AskQuestion(SubstituteText(Text(key), argument)) == IDYES;
}

bool Tfrm_topics::AskRemoveTopic(Topic* topic)
{
    // A null topic still asks the question, with an empty title.
    return AskYesNo("messagebox.remove_topic_question", topic ? topic->Title : UnicodeString());
}

bool Tfrm_topics::AskRemoveComment(Comment* comment)
{
    return AskYesNo("messagebox.remove_comment_question", comment ? comment->CommentText : UnicodeString());
}

bool Tfrm_topics::AskReplaceView(Topic* topic)
{
    return AskYesNo("messagebox.replace_image", topic ? topic->Title : UnicodeString());
}

/*
 * Serves the topics window's comment grid. The grid asks for each row's data, background, editor
 * box and height through the events here, and every event maps a row to a comment of the shared
 * state's current topic through GetComment. Selecting or clicking a row makes its comment the
 * topic's active one and shows that comment's viewpoint snapshot. In-place editing records the
 * edited comment and its topic in TopicsWindowState on enter, and on exit writes the trimmed text
 * to the store. Removing a comment asks the user first, inside a CommandScope that finds the topic
 * and comment again once the question returns.
 */
#include "gui/comment_list_view.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "gui/comment_painter.h"
#include "gui/field_grid_view.h"
#include "gui/frm_topics.h"
#include "gui/topics_window_state.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/winuser.h"
#include "plugin/command_scope.h"
#include "plugin/language_text.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_multi_edit.h"
#include "zm/controls/zm_panel.h"

CommentListView::CommentListView(Tfrm_topics& form, TopicsWindowState& state, Plugin* plugin)
    : m_form(form), m_state(state), m_plugin(plugin)
{
}

Comment* CommentListView::GetComment(int row)
{
    // A row of -1 means the grid's current row; any other negative row yields null.
    if (row == -1) row = m_form.gridComments->getRow();
    if (!m_state.currentTopic || row < 0) return nullptr;
    return m_state.currentTopic->GetComment(static_cast<uint32_t>(row));
}

void CommentListView::Refill()
{
    Topic* topic = m_state.currentTopic;
    // A topic with no comments still gets one row, so the "no comments" text has a cell to appear
    // in. For example, 0 comments gives 1 row and 3 comments give 3 rows; with no topic there are
    // 0 rows.
    const int comments = topic ? std::max<int>(1, static_cast<int>(topic->Comments.size())) : 0;
    m_form.gridComments->SetRowCount(m_form.gridComments->FixedRows() + comments);
    // The relayout is posted rather than done here, so it runs after the messages already queued
    // have been handled.
    PostMessageW(m_form.Handle(), WM_COMMENTS_RELAYOUT, 0, 0);
    UpdatePanelCommentsText();
}

void CommentListView::UpdatePanelCommentsText()
{
    const int64_t count =
        m_state.currentTopic ? static_cast<int64_t>(m_state.currentTopic->Comments.size()) : 0;
    m_form.panelCommentsText->SetCaption(SubstituteNumbers(m_form.Text("text.comments_d"), {count}));
}

void CommentListView::UpdateGridCommentsView()
{
    ZM_common_grid* grid = m_form.gridComments;
    // A WM_SIZE carrying the grid's current size makes the grid recompute its layout as if it had
    // been resized; UpdateView then redraws the rows.
    SendMessageW(grid->Handle(), WM_SIZE, 0,
                 MAKELPARAM(static_cast<WORD>(grid->Width()), static_cast<WORD>(grid->Height())));
    grid->UpdateView();
}

void CommentListView::AssignEditors()
{
    if (!m_state.currentTopic)
    {
        SetColumnEditor(m_form.gridComments, 1, nullptr);
        return;
    }
    SetColumnEditor(m_form.gridComments, 0, m_form.editComment);
    SetColumnEditor(m_form.gridComments, 1, m_form.editComment);
}

// ---- Comment cells --------------------------------------------------------------------------------

void CommentListView::gridCommentsOnCellData(TObject*, GridCellData& cell)
{
    Comment* comment = GetComment(cell.row);
    // The editor starts disabled and is enabled only for an uncommitted comment, except while that
    // cell is being edited after the chosen topic has gone.
    cell.DisableEditor();
    if (!comment)
    {
        cell.SetEmptyText(m_form.Text("text.no_comments"));
        return;
    }
    // All default drawing is removed except the background, because
    // gridCommentsOnCellDrawBackground paints the whole card.
    cell.RemoveDrawFlag(GDF_DEFAULT & ~GDF_BACKGROUND);
    cell.text = comment->CommentText;
    if (!comment->Committed && !(cell.editing && m_state.chosenGone)) cell.EnableEditor();
}

void CommentListView::gridCommentsOnCellDrawBackground(TObject*, TCanvas* canvas, TRect rect,
                                                       GridCellData& cell, bool& defaultDrawing)
{
    Comment* comment = GetComment(cell.row);
    if (!comment) return;
    defaultDrawing = false;
    // Only column 1 gets the card; for other comment columns default drawing is still turned off,
    // so nothing is drawn there.
    if (cell.colId == 1) CommentPainter(comment, m_form.penImage).draw(canvas, rect, cell);
}

void CommentListView::gridCommentsOnCellTextRect(TObject*, TRect& textRect, GridCellData& cell)
{
    Comment* comment = GetComment(cell.row);
    if (!comment || !cell.editing) return;
    TRect box = CommentPainter(comment).GetCommentRect(m_form.gridComments->Canvas(), textRect, cell);
    // The in-place editor covers the card's text box, widened by 4 px on each side and by 2 px at
    // the top and bottom.
    textRect = TRect(box.left - 4, box.top - 2, box.right + 4, box.bottom + 2);
}

void CommentListView::gridCommentsDrawCellSetRowHeight(TObject*, int row, int& height)
{
    Comment* comment = GetComment(row);
    if (!comment) return;
    // The row of the comment being edited grows with the text typed.
    const bool edited = comment == m_state.editedComment;
    UnicodeString kept;
    // The comment's stored text is swapped for the editor's current text just for the measurement,
    // then restored, so measuring never changes the comment.
    if (edited) kept = std::exchange(comment->CommentText, m_form.editComment->getText());
    height = CommentPainter(comment).CalculateRowHeight(m_form.gridComments->Canvas(),
                                                        m_form.gridComments->ClientWidth());
    if (edited) comment->CommentText = kept;
}

// ---- Selection ------------------------------------------------------------------------------------

void CommentListView::gridCommentsOnSelectCell(TObject*, int, int row, bool&)
{
    if (!m_state.currentTopic)
    {
        m_form.ShowSnapshot(nullptr);
        return;
    }
    // An empty row makes the active comment null, and the snapshot shown stays as it was.
    m_state.currentTopic->ActiveComment = GetComment(row);
    if (!m_state.currentTopic->ActiveComment) return;
    m_form.ShowSnapshot(m_state.currentTopic->GetActiveCommentImage());
}

void CommentListView::gridCommentsOnClick(TObject*)
{
    if (!m_state.currentTopic) return;
    Comment* comment = GetComment(-1);
    m_state.currentTopic->ActiveComment = comment;
    m_form.ShowSnapshot(comment ? comment->GetViewpointImage() : nullptr);
}

void CommentListView::SelectComment(Comment* comment)
{
    if (!m_state.currentTopic || !comment) return;
    const auto& comments = m_state.currentTopic->Comments;
    const auto at =
        std::find_if(comments.begin(), comments.end(), [&](const auto& c) { return c.get() == comment; });
    if (at == comments.end()) return;
    // OnSelectCell is detached while the row is selected from code, so gridCommentsOnSelectCell
    // does not run for this selection; the handler is put back right afterwards.
    TSelectCellEvent handler = std::exchange(m_form.gridComments->OnSelectCell, TSelectCellEvent());
    m_form.gridComments->SelectRow(static_cast<int>(at - comments.begin()));
    m_form.gridComments->OnSelectCell = handler;
    m_form.SetActiveControl(m_form.gridComments);
}

bool CommentListView::CanDeleteComment(Comment* comment)
{
    // A null comment or a committed one cannot be deleted.
    return comment && !comment->Committed;
}

void CommentListView::LoadViewPoints()
{
    if (!m_state.currentTopic) return;
    Comment* comment = GetComment(-1);
    if (!comment) return;
    m_state.currentTopic->ActiveComment = comment;
    m_form.ShowSnapshot(comment->GetViewpointImage());
}

// ---- Editing a comment's text ---------------------------------------------------------------------

void CommentListView::editCommentOnEnter(TObject*)
{
    m_state.editedComment = GetComment(-1);
    // The edit topic is recorded only when there is a comment under the cursor, so
    // editCommentOnExit ignores an edit that started on an empty row.
    m_state.editTopic = m_state.editedComment ? m_state.currentTopic : nullptr;
}

void CommentListView::editCommentOnExit(TObject*, bool&)
{
    // Without its topic the edit was ended or dropped already: the comment may be gone.
    Topic* topic = m_state.TakeEditTopic();
    // A comment committed meanwhile keeps its text, as a committed topic keeps its fields.
    if (!m_state.editedComment || !topic || m_state.editedComment->Committed) return;
    const UnicodeString text = Trim(m_form.editComment->getText());
    // When the store refuses the change, editedComment is kept and nothing is reloaded.
    if (!m_plugin->Store()->EditComment(topic, m_state.editedComment, text, m_plugin->CurrentUser().Name))
        return;
    // It is cleared before the reload, so row measurement stops substituting the editor's text for
    // this comment.
    m_state.editedComment = nullptr;
    m_form.gridComments->UpdateView();
    m_form.ReloadCurrentTopic();
}

// ---- Comments -------------------------------------------------------------------------------------

void CommentListView::buttonAddCommentOnClick(TObject*)
{
    Topic* topic = m_state.ChosenTopic();
    if (!topic) return;
    Comment* comment = m_plugin->CreateCommentForTopic(topic);
    m_plugin->Store()->EditTopic(topic, [comment](Topic& edited) { edited.ActiveComment = comment; });
    m_form.ReloadCurrentTopic();
    SelectComment(comment);
    // A viewpoint is attached only when a comment was created and the topic actually took it as
    // its active comment.
    if (comment && topic->ActiveComment)
    {
        auto viewpoint = std::make_unique<Viewpoint>(m_plugin->GetScreenShot(), m_form.pid);
        Viewpoint* v = viewpoint.get();
        comment->Viewpoint = std::move(viewpoint);
        // The comment owns the viewpoint; the topic's map keeps only a raw pointer to it, keyed by
        // its Guid.
        topic->ViewpointsByGuid[v->Guid] = v;
        v->UpdateState();
        v->UpdateVisibility();
        v->UpdateColoring(m_plugin->AllObjectIds());
        // The viewpoint's selection is the list of object ids the viewer reports as selected for
        // this window's pid.
        v->Selection = ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                                { return get_selected(m_form.pid, ids, count); });
    }
    m_form.ShowSnapshot(topic->GetActiveCommentImage());
}

void CommentListView::buttonRemoveCommentOnClick(TObject*)
{
    Topic* topic = m_state.ChosenTopic();
    Comment* comment = topic ? GetComment(-1) : nullptr;
    // The button is disabled for a committed comment; the rule holds here as well.
    if (CanDeleteComment(comment))
    {
        // Whatever runs while the question waits may take the comment or its topic away.
        CommandScope held(*m_plugin, *topic, *comment);
        // Removal goes ahead only if the question returned an answer, the answer was nonzero, and
        // the comment can still be found after the wait.
        const std::optional<int> yes = held.Loop([&] { return m_form.AskRemoveComment(comment); });
        if (yes && *yes && (comment = held.FindComment()))
        {
            // The text typed into another comment stays; into this one it goes with it.
            m_form.EndEditing(m_state.editedComment != comment);
            // held.Find() supplies the topic again, since it may have changed while the question
            // was open.
            m_plugin->Store()->RemoveComment(held.Find(), comment);
            m_form.UpdateView();
            // After the removal, the grid's current row decides which comment becomes active next;
            // with none left, the snapshot is cleared.
            if (Comment* next = GetComment(-1))
            {
                m_state.currentTopic->ActiveComment = next;
                m_form.ShowSnapshot(next->GetViewpointImage());
            }
            else
                m_form.ShowSnapshot(nullptr);
        }
    }
    // Focus returns to the grid whether or not anything was removed.
    m_form.SetActiveControl(m_form.gridComments);
}

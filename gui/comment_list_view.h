#pragma once
// The topics window's comment list: the current topic's comments as cards, one of them active (its
// viewpoint's snapshot shown), a comment's text edited in place, comments added and removed.

#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"

class Comment;
struct GridCellData;
class Plugin;
class TCanvas;
class Tfrm_topics;
struct TopicsWindowState;

class CommentListView
{
public:
    CommentListView(Tfrm_topics& form, TopicsWindowState& state, Plugin* plugin);

    // Row of the list (-1: the current row); null outside the current topic's comments.
    Comment* GetComment(int row);
    // The rows and the count shown, after the current topic or its comments changed.
    void Refill();
    void UpdatePanelCommentsText();
    // Measures the rows again.
    void UpdateGridCommentsView();
    // The text editor of the cards, while there is a current topic.
    void AssignEditors();
    void SelectComment(Comment* comment);
    bool CanDeleteComment(Comment* comment);
    void LoadViewPoints();

    // ---- Events
    void gridCommentsOnCellData(TObject* sender, GridCellData& cell);
    void gridCommentsOnCellDrawBackground(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell,
                                          bool& defaultDrawing);
    void gridCommentsOnCellTextRect(TObject* sender, TRect& textRect, GridCellData& cell);
    void gridCommentsDrawCellSetRowHeight(TObject* sender, int row, int& height);
    void gridCommentsOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridCommentsOnClick(TObject* sender);
    void editCommentOnEnter(TObject* sender);
    void editCommentOnExit(TObject* sender, bool& value);
    void buttonAddCommentOnClick(TObject* sender);
    void buttonRemoveCommentOnClick(TObject* sender);

private:
    Tfrm_topics& m_form;
    TopicsWindowState& m_state;
    Plugin* m_plugin;
};

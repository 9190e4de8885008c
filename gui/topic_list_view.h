#pragma once
// The topics window's topic list: the cards of the visible topics, the current one among them, the
// search box, and the filter, sort and view menus that decide which topics show and how.

#include "gui/topic_painter.h"
#include "model/comment_file.h"
#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"

struct GridCellData;
class Plugin;
class TCanvas;
class TdxBarButton;
class Tfrm_topics;
class Topic;
struct TopicsWindowState;

class TopicListView
{
public:
    TopicListView(Tfrm_topics& form, TopicsWindowState& state, Plugin* plugin);

    // Row of the list (-1: the current row); null outside the visible topics.
    Topic* GetTopic(int row);
    // The list's rows and the count of topics shown, after the visible topics changed.
    void Refill();
    void UpdatePanelTopicsText();
    // The row of a visible topic; -1 when hidden.
    int RowOf(Topic* topic) const;
    // Moves the list's cursor without the selection's own handling.
    void SelectRowQuietly(int row);
    // Puts the list's cursor on a row as a refresh does: no handler of the list runs, not even that
    // of the click the grid reports for every move of its cursor, for a refresh is no choice.
    void PlaceCursor(int row);
    // Re-reads the menus' filter switches and the search text, and shows what they leave.
    void UpdateFilter();
    void UpdateSortMenuIcons();

    // ---- Events
    void gridTopicsOnCellData(TObject* sender, GridCellData& cell);
    void gridTopicsOnCellDrawBackground(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell,
                                        bool& defaultDrawing);
    void gridTopicsOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridTopicsOnClick(TObject* sender);
    void gridTopicsOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void gridTopicsOnDblClick(TObject* sender);
    void editSearchOnChange(TObject* sender);
    void editSearchOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void editSearchOnKeyPress(TObject* sender, WideChar& key);
    void buttonClearFilterOnClick(TObject* sender);
    void buttonFilterOnClick(TObject* sender);
    void buttonSortOnClick(TObject* sender);
    void buttonSortByOnClick(TObject* sender);
    void buttonViewSettingsOnClick(TObject* sender);
    void popupViewSettingsOnPopup(TObject* sender);
    // A card switch of the view menu flipped (showOnlyImages also lays the window out again).
    void buttonShowOnClick(bool TopicCardOptions::*which);
    void buttonHideClosedOnClick(TObject* sender);

private:
    void UpdateSortMenuButton(TdxBarButton* button, SortColumn column);

    Tfrm_topics& m_form;
    TopicsWindowState& m_state;
    Plugin* m_plugin;
};

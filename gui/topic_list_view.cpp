/*
 * Runs the topics window's list of topic cards. It fills and draws the grid, turns selection,
 * clicks and keys into a shown or chosen topic, and drives the search, filter, sort and view
 * menus. Every handler reads and writes the TopicsWindowState it shares with the form, whose
 * filter.topics holds the visible topics in row order. Most handlers end by asking the form to
 * UpdateView or to reload the current topic. When the code itself moves the cursor, the grid's
 * handlers are swapped out for the move, so the move runs no selection or click handling.
 */
#include "gui/topic_list_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "gui/frm_topics.h"
#include "gui/topic_painter.h"
#include "gui/topics_window_state.h"
#include "model/topic.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/ui/winuser.h"
#include "plugin/language_text.h"
#include "plugin/plugin.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// The sort menu's buttons and the columns they sort by, in the menu's order.
struct SortButton
{
    TdxBarButton* button;
    SortColumn column;
};

// One table serves both the lookup from a clicked button to its column and the refresh of every
// button's sort icon, so the two uses stay in step.
std::array<SortButton, 8> SortButtons(const Tfrm_topics& form)
{
    return {{
        {form.buttonSortTitle, SortColumn::Title},
        {form.buttonSortDescription, SortColumn::Description},
        {form.buttonSortAuthor, SortColumn::Author},
        {form.buttonSortDate, SortColumn::Date},
        {form.buttonSortType, SortColumn::Type},
        {form.buttonSortPriority, SortColumn::Priority},
        {form.buttonSortStage, SortColumn::Stage},
        {form.buttonSortStatus, SortColumn::Status},
    }};
}

// The sort column of a sort menu button.
SortColumn SortColumnOf(const Tfrm_topics& form, TObject* sender)
{
    for (const SortButton& b : SortButtons(form))
        if (sender == b.button) return b.column;
    // A sender that is not in the table falls back to sorting by status.
    return SortColumn::Status;
}

} // namespace

TopicListView::TopicListView(Tfrm_topics& form, TopicsWindowState& state, Plugin* plugin)
    : m_form(form), m_state(state), m_plugin(plugin)
{
}

Topic* TopicListView::GetTopic(int row)
{
    // -1 stands for the grid's current row.
    if (row == -1) row = m_form.gridTopics->getRow();
    return m_state.VisibleTopic(row);
}

void TopicListView::Refill()
{
    UpdatePanelTopicsText();
    m_form.gridTopics->SetDefaultRowHeight(TopicPainter::calculateRowHeight(m_state.cardOptions));
    // The grid keeps one row even when no topics are visible.
    m_form.gridTopics->SetRowCount(std::max<int>(1, static_cast<int>(m_state.filter.topics.size())));
}

void TopicListView::UpdatePanelTopicsText()
{
    // Without a store the total is 0. When every topic is visible the caption shows one number,
    // and otherwise two, e.g. 3 of 10.
    const int64_t all = m_plugin->Store() ? m_plugin->Store()->GetTopicCount() : 0;
    const int64_t visible = static_cast<int64_t>(m_state.filter.topics.size());
    m_form.panelTopicsText->SetCaption(
        visible == all ? SubstituteNumbers(m_form.Text("text.topics_d"), {all})
                       : SubstituteNumbers(m_form.Text("text.topics_d_of_d"), {visible, all}));
}

int TopicListView::RowOf(Topic* topic) const
{
    const auto& visible = m_state.filter.topics;
    const auto at = std::find(visible.begin(), visible.end(), topic);
    // -1 when the topic is filtered out of the list.
    return at == visible.end() ? -1 : static_cast<int>(at - visible.begin());
}

void TopicListView::SelectRowQuietly(int row)
{
    // std::exchange leaves an empty handler in place while the row is set. Moving the cursor here
    // therefore neither ends editing nor reloads the topic, as gridTopicsOnSelectCell would, and
    // the handler is put back afterwards.
    TSelectCellEvent handler = std::exchange(m_form.gridTopics->OnSelectCell, TSelectCellEvent());
    m_form.gridTopics->setRow(row);
    m_form.gridTopics->OnSelectCell = handler;
}

void TopicListView::PlaceCursor(int row)
{
    // The click handler is held back too, so placing the cursor chooses nothing.
    TNotifyEvent click = std::exchange(m_form.gridTopics->OnClick, TNotifyEvent());
    SelectRowQuietly(row);
    m_form.gridTopics->OnClick = click;
}

// ---- Cards ----------------------------------------------------------------------------------------

void TopicListView::gridTopicsOnCellData(TObject*, GridCellData& cell)
{
    // Column 0 is drawn with none of the default parts; the other columns keep only the default
    // text and background.
    if (cell.colId == 0)
        cell.RemoveDrawFlag(GDF_DEFAULT);
    else
        cell.RemoveDrawFlag(GDF_DEFAULT & ~(GDF_TEXT | GDF_BACKGROUND));
}

void TopicListView::gridTopicsOnCellDrawBackground(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell,
                                                   bool& defaultDrawing)
{
    // Default background drawing is off for every column, and only column 1 gets a card painted by
    // TopicPainter.
    defaultDrawing = false;
    if (cell.colId != 1) return;
    Topic* topic = GetTopic(cell.row);
    // The thumbnail is asked for only when there is both a topic on the row and a store; otherwise
    // the card is painted with null.
    TdxPNGImage* thumbnail =
        topic && m_plugin->Store() ? m_plugin->Store()->GetThumbnailForTopic(topic, 100) : nullptr;
    TopicPainter(m_state.cardOptions, topic, thumbnail).draw(canvas, rect, cell);
}

void TopicListView::gridTopicsOnSelectCell(TObject*, int, int row, bool&)
{
    // Any open edit is ended before the shown topic changes, so no editor stays open over the
    // previous topic's fields.
    m_form.EndEditing(true);
    m_state.chosenGone = false;
    m_state.ShowTopic(GetTopic(row));
    m_form.ReloadCurrentTopic();
    // The reload showed the topic's snapshot already, unless one of its comments is active.
    if (m_state.currentTopic && m_state.currentTopic->ActiveComment && m_plugin->Store())
        m_form.ShowSnapshot(m_plugin->Store()->GetImageForTopic(m_state.currentTopic));
}

void TopicListView::gridTopicsOnClick(TObject*)
{
    // A click chooses the shown topic and drops its active comment.
    m_form.ChooseShownTopic();
    if (m_state.currentTopic) m_state.currentTopic->ActiveComment = nullptr;
}

void TopicListView::gridTopicsOnKeyDown(TObject*, WORD& key, TShiftState shift)
{
    // A key that moves the list's cursor chooses the card it lands on, as a click on the card does;
    // one that leaves the cursor where it is (at the first or the last card) chooses the card it is
    // on, here. Its move, when there is one, chooses again through the selection's own handling.
    // Ctrl with Up or Down only scrolls the list.
    const bool moves = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT ||
                       key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
    // Ctrl+Up and Ctrl+Down are left to the grid and choose nothing here.
    const bool scrolls = shift.Contains(ssCtrl) && (key == VK_UP || key == VK_DOWN);
    if (moves && !scrolls) m_form.ChooseShownTopic();
}

void TopicListView::gridTopicsOnDblClick(TObject*)
{
    // Nothing happens without a current topic. Otherwise the viewer is set from the topic, its
    // snapshot is shown when there is a store, and its active comment is cleared.
    if (!m_state.currentTopic) return;
    m_plugin->SetViewFromTopic(m_state.currentTopic);
    if (m_plugin->Store()) m_form.ShowSnapshot(m_plugin->Store()->GetImageForTopic(m_state.currentTopic));
    m_state.currentTopic->ActiveComment = nullptr;
}

// ---- Search and filter ----------------------------------------------------------------------------

void TopicListView::editSearchOnChange(TObject*)
{
    // Typing and the filter button both rebuild the filter from the controls as they are now.
    UpdateFilter();
}

void TopicListView::buttonFilterOnClick(TObject*)
{
    UpdateFilter();
}

void TopicListView::UpdateFilter()
{
    Filter& filter = m_state.filter;
    filter.searchInTitle = m_form.buttonFilterTitle->Down();
    filter.searchInDescription = m_form.buttonFilterDescription->Down();
    filter.searchInAuthor = m_form.buttonFilterAuthor->Down();
    filter.searchInStatus = m_form.buttonFilterStatus->Down();
    filter.searchInType = m_form.buttonFilterType->Down();
    filter.searchInPriority = m_form.buttonFilterPriority->Down();
    filter.searchInStage = m_form.buttonFilterStage->Down();
    filter.searchInLabels = m_form.buttonFilterLabels->Down();
    filter.searchText = m_form.editSearch->Text();
    // Only the first five search fields decide the icon: 10 when all of them are down and 11
    // otherwise, whatever stage, priority and labels are.
    const bool all = filter.searchInTitle && filter.searchInDescription && filter.searchInAuthor &&
                     filter.searchInStatus && filter.searchInType;
    m_form.buttonFilter->setImageIndex(all ? 10 : 11);
    // UpdateView applies the rebuilt filter to the list.
    m_form.UpdateView();
}

void TopicListView::editSearchOnKeyDown(TObject*, WORD& key, TShiftState shift)
{
    // Ctrl+Backspace empties the search box and is swallowed here; the character it would type is
    // dropped in editSearchOnKeyPress.
    if (key == VK_BACK && shift.Contains(ssCtrl))
    {
        m_form.editSearch->SetText(u"");
        key = 0;
    }
}

void TopicListView::editSearchOnKeyPress(TObject*, WideChar& key)
{
    // Ctrl+Backspace (127) types nothing.
    if (key == 127) key = 0;
}

void TopicListView::buttonClearFilterOnClick(TObject*)
{
    m_form.editSearch->SetText(u"");
}

// ---- Sorting --------------------------------------------------------------------------------------

void TopicListView::buttonSortOnClick(TObject*)
{
    m_form.PopupAbove(m_form.gridTopics, m_form.popupSort, 29);
}

void TopicListView::buttonSortByOnClick(TObject* sender)
{
    const SortColumn column = SortColumnOf(m_form, sender);
    // Choosing the sort column again flips the direction, Ascending to Descending and anything
    // else to Ascending; a new column keeps the current direction.
    if (column == m_state.sortColumn)
        m_state.sortType =
            m_state.sortType != SortType::Ascending ? SortType::Ascending : SortType::Descending;
    else
        m_state.sortColumn = column;
    // Without a store the state changes but nothing is reordered.
    if (m_plugin->Store()) m_plugin->Store()->SortTopics(column, m_state.sortType);
    // The topic shown stays, at its new row, as through any refresh: a sort is no choice, so keys
    // held since the topic chosen went stay held.
    m_form.UpdateView();
    UpdateSortMenuIcons();
}

void TopicListView::UpdateSortMenuButton(TdxBarButton* button, SortColumn column)
{
    // Only the sort column's button carries an icon: 8 for ascending and 7 for descending, while
    // -1 clears it.
    if (column != m_state.sortColumn)
        button->SetImageIndex(-1);
    else
        button->SetImageIndex(m_state.sortType == SortType::Ascending ? 8 : 7);
}

void TopicListView::UpdateSortMenuIcons()
{
    // The updates to all eight buttons are batched between BeginUpdate and EndUpdate.
    m_form.manager->BeginUpdate();
    for (const SortButton& b : SortButtons(m_form))
        UpdateSortMenuButton(b.button, b.column);
    m_form.manager->EndUpdate();
}

// ---- View menu ------------------------------------------------------------------------------------

void TopicListView::buttonViewSettingsOnClick(TObject*)
{
    m_form.PopupAbove(m_form.gridTopics, m_form.popupViewSettings, 0);
}

void TopicListView::popupViewSettingsOnPopup(TObject*)
{
    const TopicCardOptions& cards = m_state.cardOptions;
    // With only images shown, every field button in the list below appears up, whatever its own
    // option holds; the hide-closed button is set apart from that.
    const bool only = cards.showOnlyImages;
    m_form.buttonShowOnlyImages->SetDown(only);
    const std::pair<TdxBarButton*, bool> shown[] = {
        {m_form.buttonShowDescription, cards.showDescription},
        {m_form.buttonShowAuthor, cards.showAuthor},
        {m_form.buttonShowDate, cards.showDate},
        {m_form.buttonShowStatus, cards.showStatus},
        {m_form.buttonShowType, cards.showType},
        {m_form.buttonShowStage, cards.showStage},
        {m_form.buttonShowPriority, cards.showPriority},
        {m_form.buttonShowLabels, cards.showLabels},
    };
    for (auto [button, on] : shown)
        button->SetDown(!only && on);
    m_form.buttonHideClosed->SetDown(m_state.filter.hideClosed);
    // This list also disables buttons whose down state is not set above, such as the modified and
    // due dates.
    for (TdxBarButton* button :
         {m_form.buttonShowDescription, m_form.buttonShowAuthor, m_form.buttonShowDate,
          m_form.buttonShowModifiedDate, m_form.buttonShowModifiedAuthor, m_form.buttonShowDueDate,
          m_form.buttonShowAssignedTo, m_form.buttonShowLabels, m_form.buttonShowPriority,
          m_form.buttonShowStage, m_form.buttonShowStatus, m_form.buttonShowType})
        button->SetEnabled(!only);
    // The sort icons are refreshed each time the menu opens.
    UpdateSortMenuIcons();
}

void TopicListView::buttonShowOnClick(bool TopicCardOptions::*which)
{
    TopicCardOptions& cards = m_state.cardOptions;
    // which names any bool of the card options, so one handler serves every show button; the flag
    // is flipped, not set.
    cards.*which = !(cards.*which);
    // The row height follows the changed options at once.
    m_form.gridTopics->SetDefaultRowHeight(TopicPainter::calculateRowHeight(cards));
    // Switching only-images also rearranges the view through the form.
    if (which == &TopicCardOptions::showOnlyImages) m_form.SetupShowOnlyImagesView();
}

void TopicListView::buttonHideClosedOnClick(TObject*)
{
    // UpdateView is needed after the toggle so that closed topics leave or rejoin the list.
    m_state.filter.hideClosed = !m_state.filter.hideClosed;
    m_form.UpdateView();
}

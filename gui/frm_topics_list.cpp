// The topics window's topic list: cards, selection, search box, filter, sort and view menus.

#include "gui/frm_topics.h"
#include "gui/topic_painter.h"
#include "model/topic.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/ui/winuser.h"
#include "plugin/plugin.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// The sort column of a sort menu button.
SortColumn SortColumnOf(const Tfrm_topics& form, TObject* sender)
{
    // Seven buttons are mapped here. Any other sender, buttonSortStatus among them, gives Status.
    const std::pair<TdxBarButton*, SortColumn> map[] = {
        {form.buttonSortTitle, SortColumn::Title},   {form.buttonSortDescription, SortColumn::Description},
        {form.buttonSortAuthor, SortColumn::Author}, {form.buttonSortDate, SortColumn::Date},
        {form.buttonSortType, SortColumn::Type},     {form.buttonSortPriority, SortColumn::Priority},
        {form.buttonSortStage, SortColumn::Stage},
    };
    for (auto [button, column] : map)
        if (sender == button) return column;
    return SortColumn::Status;
}

} // namespace

void Tfrm_topics::gridTopicsOnCellData(TObject*, GridCellData& cell)
{
    // Column 0 gets none of the default drawing. Other columns keep only the default text and
    // background drawing.
    if (cell.colId == 0)
        cell.RemoveDrawFlag(GDF_DEFAULT);
    else
        cell.RemoveDrawFlag(GDF_DEFAULT & ~(GDF_TEXT | GDF_BACKGROUND));
}

// Replaces the default background. Only column 1 is painted, as a topic card with a thumbnail of
// size 100; a missing topic or store gives the painter a null thumbnail.
void Tfrm_topics::gridTopicsOnCellDrawBackground(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell,
                                                 bool& defaultDrawing)
{
    defaultDrawing = false;
    if (cell.colId != 1) return;
    Topic* topic = GetTopic(cell.row);
    TdxPNGImage* thumbnail =
        topic && plugin->Store() ? plugin->Store()->GetThumbnailForTopic(topic, 100) : nullptr;
    TopicPainter(cardOptions, topic, thumbnail).draw(canvas, rect, cell);
}

void Tfrm_topics::gridTopicsOnSelectCell(TObject*, int, int row, bool&)
{
    // Editing ends before currentTopic changes, so a pending edit is finished while the previous
    // topic is still selected.
    EndEditing(true);
    currentTopic = GetTopic(row);
    ReloadCurrentTopic();
    // The snapshot changes only when there is both a topic and a store.
    if (currentTopic && plugin->Store()) ShowSnapshot(plugin->Store()->GetImageForTopic(currentTopic));
}

void Tfrm_topics::gridTopicsOnClick(TObject*)
{
    // A click on the list clears the topic's active comment.
    if (currentTopic) currentTopic->ActiveComment = nullptr;
}

// A double click applies the topic's view, shows its snapshot and clears its active comment.
void Tfrm_topics::gridTopicsOnDblClick(TObject*)
{
    if (!currentTopic) return;
    plugin->SetViewFromTopic(currentTopic);
    if (plugin->Store()) ShowSnapshot(plugin->Store()->GetImageForTopic(currentTopic));
    currentTopic->ActiveComment = nullptr;
}

// ---- Search and filter ----------------------------------------------------------------------------

void Tfrm_topics::editSearchOnChange(TObject*)
{
    UpdateFilter();
}

void Tfrm_topics::buttonFilterOnClick(TObject*)
{
    UpdateFilter();
}

void Tfrm_topics::UpdateFilter()
{
    // Copies each filter toggle and the search text into the filter, then refreshes the view.
    filter.searchInTitle = buttonFilterTitle->Down();
    filter.searchInDescription = buttonFilterDescription->Down();
    filter.searchInAuthor = buttonFilterAuthor->Down();
    filter.searchInStatus = buttonFilterStatus->Down();
    filter.searchInType = buttonFilterType->Down();
    filter.searchInPriority = buttonFilterPriority->Down();
    filter.searchInStage = buttonFilterStage->Down();
    filter.searchInLabels = buttonFilterLabels->Down();
    filter.searchText = editSearch->Text();
    // Icon 10 shows only when the first five toggles are down. Stage, priority and labels do not
    // affect the icon.
    const bool all = filter.searchInTitle && filter.searchInDescription && filter.searchInAuthor &&
                     filter.searchInStatus && filter.searchInType;
    buttonFilter->setImageIndex(all ? 10 : 11);
    UpdateView();
}

void Tfrm_topics::editSearchOnKeyDown(TObject*, WORD& key, TShiftState shift)
{
    // Ctrl+Backspace empties the search box, and the key is swallowed.
    if (key == VK_BACK && shift.Contains(ssCtrl))
    {
        editSearch->SetText(u"");
        key = 0;
    }
}

// KeyPress comes as its own event after KeyDown, so the character is suppressed here as well.
void Tfrm_topics::editSearchOnKeyPress(TObject*, WideChar& key)
{
    // Ctrl+Backspace (127) types nothing.
    if (key == 127) key = 0;
}

void Tfrm_topics::buttonClearFilterOnClick(TObject*)
{
    editSearch->SetText(u"");
}

// ---- Sorting --------------------------------------------------------------------------------------

void Tfrm_topics::PopupAboveTopics(TdxRibbonPopupMenu* menu, int rightInset, int fallbackHeight, bool build)
{
    PopupAbove(gridTopics, menu, rightInset, fallbackHeight, build);
}

// The bounds are the control's client area in screen coordinates, less rightInset on the right.
// The menu is placed so that its measured height ends 4 pixels above their bottom.
void Tfrm_topics::PopupAbove(TControl* control, TdxRibbonPopupMenu* menu, int rightInset, int fallbackHeight,
                             bool build)
{
    const TRect client = control->ClientRect();
    const TPoint topLeft = control->ClientToScreen(TPoint(client.left, client.top));
    TRect bounds(topLeft.x, topLeft.y, topLeft.x + client.Width() - rightInset, topLeft.y + client.Height());
    // With build set, the bar control is created before the item rectangles are measured.
    if (build) menu->CreateBarControl();
    int h = 0;
    for (int i = 0; i < menu->ItemLinks()->Count(); ++i)
        h += menu->ItemLinks()->Items(i)->ItemRect().Height();
    // For example, a client bottom of 500 and ten items of 22 pixels give y = 500 - 220 - 4 = 276.
    // If nothing measures, fallbackHeight is used instead.
    const int y = h ? bounds.bottom - h - 4 : bounds.bottom - fallbackHeight;
    menu->PopupEx(bounds.right, y, 0, 0, false, &bounds, false, nullptr);
}

void Tfrm_topics::buttonSortOnClick(TObject*)
{
    PopupAboveTopics(popupSort, 29, 220, false);
}

// Clicking the current column flips the direction, while another column keeps the current
// direction. From Title ascending, Title gives descending, and then Date gives Date descending.
void Tfrm_topics::buttonSortByOnClick(TObject* sender)
{
    const SortColumn column = SortColumnOf(*this, sender);
    if (column == sortColumn)
        sortType = sortType != SortType::Ascending ? SortType::Ascending : SortType::Descending;
    else
        sortColumn = column;
    // After sorting, the filter regex and vector are rebuilt and the current topic is selected
    // again in the new order.
    if (plugin->Store()) plugin->Store()->SortTopics(column, sortType);
    filter.CreateRegex();
    filter.RebuildVector();
    SelectTopic(currentTopic);
    UpdateSortMenuIcons();
}

// Only the active column shows an icon: 8 for ascending and 7 for descending.
void Tfrm_topics::UpdateSortMenuButton(TdxBarButton* button, SortColumn column)
{
    if (column != sortColumn)
        button->SetImageIndex(-1);
    else
        button->SetImageIndex(sortType == SortType::Ascending ? 8 : 7);
}

// All eight buttons are updated inside one BeginUpdate and EndUpdate pair.
void Tfrm_topics::UpdateSortMenuIcons()
{
    manager->BeginUpdate();
    UpdateSortMenuButton(buttonSortTitle, SortColumn::Title);
    UpdateSortMenuButton(buttonSortDescription, SortColumn::Description);
    UpdateSortMenuButton(buttonSortAuthor, SortColumn::Author);
    UpdateSortMenuButton(buttonSortDate, SortColumn::Date);
    UpdateSortMenuButton(buttonSortType, SortColumn::Type);
    UpdateSortMenuButton(buttonSortPriority, SortColumn::Priority);
    UpdateSortMenuButton(buttonSortStage, SortColumn::Stage);
    UpdateSortMenuButton(buttonSortStatus, SortColumn::Status);
    manager->EndUpdate();
}

// ---- View menu ------------------------------------------------------------------------------------

void Tfrm_topics::buttonViewSettingsOnClick(TObject*)
{
    PopupAboveTopics(popupViewSettings, 0, 268, true);
}

void Tfrm_topics::popupViewSettingsOnPopup(TObject*)
{
    // In image-only mode every detail toggle shows up and is disabled. The modified, due-date and
    // assignee toggles are enabled here but never set down.
    const bool only = cardOptions.showOnlyImages;
    buttonShowOnlyImages->SetDown(only);
    const std::pair<TdxBarButton*, bool> shown[] = {
        {buttonShowDescription, cardOptions.showDescription},
        {buttonShowAuthor, cardOptions.showAuthor},
        {buttonShowDate, cardOptions.showDate},
        {buttonShowStatus, cardOptions.showStatus},
        {buttonShowType, cardOptions.showType},
        {buttonShowStage, cardOptions.showStage},
        {buttonShowPriority, cardOptions.showPriority},
        {buttonShowLabels, cardOptions.showLabels},
    };
    for (auto [button, on] : shown)
        button->SetDown(!only && on);
    buttonHideClosed->SetDown(filter.hideClosed);
    for (TdxBarButton* button :
         {buttonShowDescription, buttonShowAuthor, buttonShowDate, buttonShowModifiedDate,
          buttonShowModifiedAuthor, buttonShowDueDate, buttonShowAssignedTo, buttonShowLabels,
          buttonShowPriority, buttonShowStage, buttonShowStatus, buttonShowType})
        button->SetEnabled(!only);
    UpdateSortMenuIcons();
}

namespace
{

// Flips the option through the member pointer and recomputes the row height, since the card height
// depends on the options.
void FlipSwitch(TopicCardOptions& options, bool TopicCardOptions::*value, ZM_common_grid* list)
{
    options.*value = !(options.*value);
    list->SetDefaultRowHeight(TopicPainter::calculateRowHeight(options));
}

} // namespace

void Tfrm_topics::buttonShowDescriptionOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showDescription, gridTopics);
}

void Tfrm_topics::buttonShowAuthorOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showAuthor, gridTopics);
}

void Tfrm_topics::buttonShowDateOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showDate, gridTopics);
}

void Tfrm_topics::buttonShowStatusOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showStatus, gridTopics);
}

void Tfrm_topics::buttonShowTypeOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showType, gridTopics);
}

void Tfrm_topics::buttonShowStageOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showStage, gridTopics);
}

void Tfrm_topics::buttonShowPriorityOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showPriority, gridTopics);
}

void Tfrm_topics::buttonShowLabelsOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showLabels, gridTopics);
}

void Tfrm_topics::buttonShowOnlyImagesOnClick(TObject*)
{
    FlipSwitch(cardOptions, &TopicCardOptions::showOnlyImages, gridTopics);
    // The image-only switch also changes the layout of the view beyond the row height.
    SetupShowOnlyImagesView();
}

void Tfrm_topics::buttonHideClosedOnClick(TObject*)
{
    // Hiding closed topics rebuilds the regex and the vector before the view updates, the same as
    // after sorting.
    filter.hideClosed = !filter.hideClosed;
    filter.CreateRegex();
    filter.RebuildVector();
    UpdateView();
}

// The topics window's commands (topics added and removed, a topic's view shown and replaced, the 3D
// label menu, the value-list editors), its open editors ended, and its question boxes.

#include "gui/frm_edit_lists.h"
#include "gui/frm_topics.h"
#include "gui/picture_view.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/controls/combo_box.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/winuser.h"
#include "plugin/command_scope.h"
#include "plugin/language_text.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_multi_edit.h"

#include <algorithm>
#include <optional>
#include <utility>

void Tfrm_topics::BindCommentsAndCommands()
{
    gridComments->OnCellData = [this](TObject* sender, GridCellData& cell)
    { commentList.gridCommentsOnCellData(sender, cell); };
    gridComments->OnCellDrawBackground =
        [this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell, bool& defaultDrawing)
    { commentList.gridCommentsOnCellDrawBackground(sender, canvas, rect, cell, defaultDrawing); };
    gridComments->OnCellTextRect = [this](TObject* sender, TRect& textRect, GridCellData& cell)
    { commentList.gridCommentsOnCellTextRect(sender, textRect, cell); };
    gridComments->OnDrawCellSetRowHeight = [this](TObject* sender, int row, int& height)
    { commentList.gridCommentsDrawCellSetRowHeight(sender, row, height); };
    gridComments->OnSelectCell = [this](TObject* sender, int col, int row, bool& canSelect)
    { commentList.gridCommentsOnSelectCell(sender, col, row, canSelect); };
    gridComments->OnClick = [this](TObject* sender) { commentList.gridCommentsOnClick(sender); };
    gridComments->OnBeforeMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int)
    { ChooseShownTopic(); };
    editComment->OnEnter = [this](TObject* sender) { commentList.editCommentOnEnter(sender); };
    editComment->OnExit = [this](TObject* sender, bool& value)
    { commentList.editCommentOnExit(sender, value); };
    buttonAddComment->OnClick = [this](TObject* sender) { commentList.buttonAddCommentOnClick(sender); };
    buttonRemoveComment->OnClick = [this](TObject* sender)
    { commentList.buttonRemoveCommentOnClick(sender); };

    auto click = [this](void (Tfrm_topics::*handler)(TObject*))
    { return TNotifyEvent([this, handler](TObject* sender) { (this->*handler)(sender); }); };
    buttonAddTopic->OnClick = click(&Tfrm_topics::buttonAddTopicClick);
    // The same command on the topic chosen and on the menu's.
    auto onTopic = [this](void (Tfrm_topics::*command)(Topic*), bool menu)
    {
        return TNotifyEvent([this, command, menu](TObject*)
                            { (this->*command)(menu ? MenuTopic() : state.ChosenTopic()); });
    };
    buttonRemoveTopic->OnClick = onTopic(&Tfrm_topics::RemoveTopic, false);
    buttonMenuRemoveTopic->OnClick = onTopic(&Tfrm_topics::RemoveTopic, true);
    buttonGotoView->OnClick = onTopic(&Tfrm_topics::GotoView, false);
    buttonMenuGotoView->OnClick = onTopic(&Tfrm_topics::GotoView, true);
    buttonReplaceView->OnClick = onTopic(&Tfrm_topics::ReplaceView, false);
    buttonMenuReplaceView->OnClick = onTopic(&Tfrm_topics::ReplaceView, true);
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

// ---- Open editors -------------------------------------------------------------------------------

void Tfrm_topics::EndEdits(const std::function<bool(const Topic&)>& goes)
{
    const auto gone = [&goes](const Topic* topic) { return topic && goes && goes(*topic); };
    const bool editGoes = gone(state.editTopic), shownGoes = gone(state.currentTopic);
    // What the user types next was meant for the topic that goes, not for the one shown after it.
    if (editGoes || shownGoes) state.chosenGone = true;
    // An editor on a topic that stays is left open: the refresh that follows keeps it.
    if (!goes || editGoes || shownGoes) EndEditing(!editGoes);
}

void Tfrm_topics::EndEditing(bool keep)
{
    if (state.endingEdits) return;
    state.endingEdits = true;
    if (!keep)
    {
        state.editTopic = nullptr;
        state.editedComment = nullptr;
    }
    for (ZM_common_grid* grid : {gridInfo, gridComments})
    {
        // Also one hidden with its cell scrolled out of view.
        TWinControl* editor = grid->getOpenEditor();
        if (!editor) continue;
        // A list still open closes without a choice.
        if (auto* combo = dynamic_cast<TCustomComboBox*>(editor); combo && combo->DroppedDown())
            combo->SetDroppedDown(false);
        grid->CheckFinishEditing(editor);
        // A window that is not active only notes its new active control: the editor is left here.
        if (state.editTopic) editor->Perform(CM_EXIT, 0, 0);
        if (editor->Visible()) editor->SetVisible(false);
    }
    state.editTopic = nullptr;
    state.editedComment = nullptr;
    state.endingEdits = false;
}

// ---- Topics ---------------------------------------------------------------------------------------

void Tfrm_topics::buttonAddTopicClick(TObject*)
{
    Topic* topic = plugin->CreateAndUpdateTopic();
    if (!topic) return;
    // Shown even when the search would hide it; the next refresh filters again.
    state.filter.topics.push_back(topic);
    InitGrids();
    SelectTopic(topic);
    // The new topic opens on its title.
    fieldGrid.FocusTitle();
    plugin->UpdateTopicButtonCaption();
}

void Tfrm_topics::RemoveTopic(Topic* asked)
{
    if (asked)
    {
        // The topic asked about, found again after the question: gone meanwhile, nothing goes.
        CommandScope held(*plugin, *asked);
        const std::optional<int> yes = held.Loop([&] { return AskRemoveTopic(asked); });
        if (Topic* topic = yes && *yes ? held.Find() : nullptr)
        {
            EndEdits([topic](const Topic& edited) { return &edited == topic; });
            if (state.currentTopic == topic) state.ShowTopic(nullptr);
            plugin->Store()->RemoveTopic(topic);
            plugin->SetViewFromTopic(nullptr);
            auto& visible = state.filter.topics;
            if (auto at = std::find(visible.begin(), visible.end(), topic); at != visible.end())
                visible.erase(at);
            UpdateView();
            plugin->UpdateTopicButtonCaption();
        }
    }
}

void Tfrm_topics::GotoView(Topic* topic)
{
    if (!topic) return;
    if (topic->ActiveComment)
        plugin->SetViewerFromActiveComment(topic);
    else
        plugin->SetViewFromTopic(topic);
}

void Tfrm_topics::ReplaceView(Topic* asked)
{
    if (!asked) return;
    CommandScope held(*plugin, *asked);
    const std::optional<int> yes = held.Loop([&] { return AskReplaceView(asked); });
    Topic* topic = yes && *yes ? held.Find() : nullptr;
    if (!topic) return;
    plugin->UpdateTopic(topic, true);
    UpdateView();
}

// ---- The 3D label ---------------------------------------------------------------------------------

// Every item acts on the menu's topic: the label menu is opened on the current topic, and its items
// are the topic menu's label sub-menu too.

void Tfrm_topics::popupTooltipOnPopup(TObject*)
{
    Topic* topic = MenuTopic();
    const bool label = topic && topic->Tooltip;
    for (TdxBarItem* item :
         {static_cast<TdxBarItem*>(buttonRemoveTooltip), static_cast<TdxBarItem*>(buttonBottom),
          static_cast<TdxBarItem*>(editCustomTitle), static_cast<TdxBarItem*>(subItemCustomText)})
        item->SetEnabled(label);
    buttonBottom->SetDown(label && topic->Tooltip->Bottom);
}

void Tfrm_topics::buttonSetPositionOnClick(TObject*)
{
    if (Topic* topic = MenuTopic()) plugin->BeginUpdateTooltipPos(topic);
}

void Tfrm_topics::buttonOriantationTopOnClick(TObject*)
{
    Topic* topic = MenuTopic();
    if (!topic || !topic->Tooltip) return;
    const bool bottom = buttonBottom->Down();
    plugin->Store()->EditTopic(topic, [bottom](Topic& edited) { edited.Tooltip->Bottom = bottom; });
    plugin->UpdateTooltip(topic, true);
}

void Tfrm_topics::subItemCustomTextOnPopup(TObject*)
{
    Topic* topic = MenuTopic();
    editCustomTitle->SetText(topic && topic->Tooltip ? topic->Tooltip->Text : UnicodeString());
}

void Tfrm_topics::editCustomTitleOnCurChange(TObject*)
{
    Topic* topic = MenuTopic();
    if (!topic || !topic->Tooltip || topic->Tooltip->Text == editCustomTitle->CurText()) return;
    const UnicodeString text = editCustomTitle->CurText();
    plugin->Store()->EditTopic(topic, [&text](Topic& edited) { edited.Tooltip->Text = text; });
    plugin->UpdateTooltip(topic, true);
}

void Tfrm_topics::buttonRemoveTooltipOnClick(TObject*)
{
    if (Topic* topic = MenuTopic()) plugin->RemoveTooltip(topic);
}

// ---- Menus above their buttons ---------------------------------------------------------------------

void Tfrm_topics::PopupAbove(TControl* control, TdxRibbonPopupMenu* menu, int rightInset)
{
    const TRect client = control->ClientRect();
    const TPoint topLeft = control->ClientToScreen(TPoint(client.left, client.top));
    TRect bounds(topLeft.x, topLeft.y, topLeft.x + client.Width() - rightInset, topLeft.y + client.Height());
    // Laid out first at every showing: until then its links have no size, and a menu placed by a
    // guess would open elsewhere the first time than the next.
    menu->CreateBarControl();
    int h = 0;
    for (int i = 0; i < menu->ItemLinks()->Count(); ++i)
        h += menu->ItemLinks()->Items(i)->ItemRect().Height();
    RunMenu([&]
            { menu->PopupEx(bounds.right, bounds.bottom - h - 4, 0, 0, false, &bounds, false, nullptr); });
}

void Tfrm_topics::RunMenu(const std::function<void()>& loop)
{
    m_menuTopic.reset();
    if (Topic* topic = state.ChosenTopic()) m_menuTopic.emplace(*plugin, *topic);
    CommandScope(*plugin).Loop(
        [&]
        {
            loop();
            return 0;
        });
}

Topic* Tfrm_topics::MenuTopic() const
{
    return m_menuTopic ? m_menuTopic->Find() : nullptr;
}

// ---- Value lists ----------------------------------------------------------------------------------

void Tfrm_topics::buttonSettingsOnClick(TObject*)
{
    PopupAbove(gridComments, popupSettings, 0);
}

void Tfrm_topics::buttonEditStatusListOnClick(TObject*)
{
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
    // The caller runs it as a loop of its command.
    const UnicodeString caption = Text("messagebox.question");
    return Application->MessageBox(text.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO);
}

bool Tfrm_topics::AskYesNo(const char* key, const UnicodeString& argument)
{
    // The text of the language table is never a printf format: its "%s" takes the argument.
    return AskQuestion(SubstituteText(Text(key), argument)) == IDYES;
}

bool Tfrm_topics::AskRemoveTopic(Topic* topic)
{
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

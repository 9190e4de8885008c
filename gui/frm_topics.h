#pragma once
// Tfrm_topics: the plugin's main window. On the left a searchable, sortable list of the model's
// topics drawn as cards; on the right the selected topic's snapshot, a toolbar, a grid of the
// topic's fields and the topic's comments. At most one exists (the plugin's frm_topics); it edits its
// topic store in place and asks the plugin object for everything that touches the viewer.

#include <functional>
#include <memory>
#include <optional>

#include "gui/comment_list_view.h"
#include "gui/field_grid_view.h"
#include "gui/pen_image.h"
#include "gui/topic_list_view.h"
#include "gui/topics_window_state.h"
#include "model/comment_file.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "plugin/command_scope.h"
#include "plugin/topics_window.h"
#include "zm/controls/zm_button_theme_scope.h"

class Comment;
struct GridCellData;
class Plugin;
class Settings;
class TFormCheckboxes;
class TPictureView;
class TStream;
class TcxImageList;
class TdxBarButton;
class TdxBarEdit;
class TdxBarLargeButton;
class TdxBarManager;
class TdxBarSeparator;
class TdxBarSubItem;
class TdxPopup;
class TdxRibbon;
class TdxRibbonPopupMenu;
class Topic;
class ZM_Panel;
class ZM_combo;
class ZM_common_grid;
class ZM_custom_button;
class ZM_date_picker;
class ZM_multi_edit;
class ZM_splitter;

// Posted to the window: measure the comment rows again once the running handler is done.
constexpr UINT WM_COMMENTS_RELAYOUT = WM_USER + 100;
// Posted to the window: open the editor of a field cell (wParam column id, lParam row).
constexpr UINT WM_INFO_CELL_EDIT = WM_USER + 101;
// Posted to the window: the due date typed was no date and was not stored; tell the user.
constexpr UINT WM_DUE_DATE_REFUSED = WM_USER + 102;

class Tfrm_topics : public TForm, public TopicsWindow
{
public:
    explicit Tfrm_topics(Plugin* plugin);
    ~Tfrm_topics() override;

    // ---- TopicsWindow
    void Destroy() override;
    void UpdateView() override;
    void SelectTopic(Topic* topic) override;
    void update_gui_colors() override;
    TForm* Form() override { return this; }
    void EndEdits(const std::function<bool(const Topic&)>& goes) override;
    const ZM_config* SettingsFile() const override;

    // ---- Published controls
    ZM_Panel* panelTopics;
    ZM_Panel* panelTopicsText;
    ZM_Panel* panelSearch;
    TEdit* editSearch;
    ZM_custom_button* buttonFilter;
    ZM_custom_button* buttonClearFilter;
    ZM_common_grid* gridTopics;
    ZM_Panel* panelTopicButtons;
    ZM_custom_button* buttonAddTopic;
    ZM_custom_button* buttonRemoveTopic;
    ZM_custom_button* buttonSort;
    ZM_custom_button* buttonViewSettings;
    ZM_splitter* splitter;
    ZM_Panel* panelMain;
    ZM_Panel* panelSelectedTopic;
    ZM_Panel* panelTopicData;
    ZM_Panel* panelTopicView;
    TShape* shapeLine;
    ZM_Panel* panelToolbar;
    ZM_custom_button* buttonGotoView;
    ZM_custom_button* buttonReplaceView;
    ZM_custom_button* buttonTooltip;
    ZM_splitter* ZM_splitter1;
    ZM_common_grid* gridInfo;
    ZM_combo* comboType;
    ZM_combo* comboStage;
    ZM_combo* comboPriority;
    ZM_combo* comboSnippetType;
    ZM_combo* comboStatus;
    ZM_multi_edit* editTitle;
    ZM_multi_edit* editDescription;
    ZM_multi_edit* editAssignedTo;
    ZM_multi_edit* editBimsnippetReference;
    ZM_date_picker* editDueDate;
    ZM_splitter* splitterTopic;
    ZM_Panel* panelComments;
    ZM_Panel* panelCommentsText;
    ZM_common_grid* gridComments;
    ZM_multi_edit* editComment;
    ZM_Panel* panelCommentsButtons;
    ZM_custom_button* buttonAddComment;
    ZM_custom_button* buttonRemoveComment;
    ZM_custom_button* buttonSettings;
    TcxImageList* images;
    TcxImageList* imagesNormal;
    TdxBarManager* manager;

    // ---- Menus and their items (items belong to manager)
    TdxRibbonPopupMenu* popupViewSettings;
    TdxRibbonPopupMenu* popupSort;
    TdxRibbonPopupMenu* popupFilter;
    TdxRibbonPopupMenu* popupTooltip;
    TdxRibbonPopupMenu* popupTopics;
    TdxRibbonPopupMenu* popupSettings;
    TdxBarSeparator* dxBarSeparator1;
    TdxBarLargeButton* buttonShowOnlyImages;
    TdxBarButton* buttonShowDescription;
    TdxBarButton* buttonShowAuthor;
    TdxBarButton* buttonShowDate;
    TdxBarButton* buttonShowType;
    TdxBarButton* buttonShowStage;
    TdxBarButton* buttonShowLabels;
    TdxBarButton* buttonHideClosed;
    TdxBarSeparator* separatorSortBy;
    TdxBarButton* buttonSortTitle;
    TdxBarButton* buttonSortDescription;
    TdxBarButton* buttonSortAuthor;
    TdxBarButton* buttonSortDate;
    TdxBarButton* buttonSortType;
    TdxBarButton* buttonSortStatus;
    TdxBarButton* buttonSortPriority;
    TdxBarButton* buttonSortStage;
    TdxBarSeparator* separatorSearchIn;
    TdxBarButton* buttonFilterTitle;
    TdxBarButton* buttonFilterDescription;
    TdxBarButton* buttonFilterAuthor;
    TdxBarButton* buttonFilterType;
    TdxBarButton* buttonFilterStatus;
    TdxBarButton* buttonFilterPriority;
    TdxBarButton* buttonFilterStage;
    TdxBarButton* buttonFilterLabels;
    TdxBarButton* buttonSetPosition;
    TdxBarButton* buttonBottom;
    TdxBarSubItem* subItemCustomText;
    TdxBarEdit* editCustomTitle;
    TdxBarButton* buttonRemoveTooltip;
    TdxBarButton* buttonMenuGotoView;
    TdxBarButton* buttonMenuReplaceView;
    TdxBarSubItem* buttonMenuTooltip;
    TdxBarLargeButton* buttonMenuRemoveTopic;
    TdxBarSeparator* separatorEdit;
    TdxBarLargeButton* buttonEditTypeList;
    TdxBarLargeButton* buttonEditStatusList;
    TdxBarLargeButton* buttonEditPriorityList;
    TdxBarLargeButton* buttonEditStageList;
    TdxBarLargeButton* buttonEditLabelList;
    TdxBarLargeButton* buttonEditBymSnippetTypeList;
    // Check buttons that no menu links.
    TdxBarButton* buttonShowStatus;
    TdxBarButton* buttonShowPriority;
    TdxBarButton* buttonShowModifiedDate;
    TdxBarButton* buttonShowModifiedAuthor;
    TdxBarButton* buttonShowDueDate;
    TdxBarButton* buttonShowAssignedTo;
    TdxBarButton* buttonShowBimSnippetType;
    TdxBarButton* buttonShowBimSnippetReference;
    TdxBarButton* buttonShowReferencedDocument;
    TdxBarButton* buttonShowRelatedTopic;

    // ---- Members
    Plugin* plugin = nullptr;
    void* pid = nullptr;
    TPictureView* pictureView = nullptr;
    Settings* settings = nullptr;
    TdxRibbon* ribbon = nullptr;
    TFormCheckboxes* checkboxes = nullptr;
    // The pen on the comment cards being edited.
    PenImage penImage;
    // What the window shows and edits, and the three views over it; the window lays them out and
    // hands them the events of their controls.
    TopicsWindowState state;
    TopicListView topicList;
    FieldGridView fieldGrid;
    CommentListView commentList;

    // ---- The window as a whole
    void ReloadCurrentTopic();
    void InitGrids();
    void SetButtonsState();
    void SetCurrentTopic(int row);
    // The user chose the topic shown (a click on its fields or comments): keys and commands act on
    // it again.
    void ChooseShownTopic();
    // The editors of the field grid's row (-1: the current row) and of the comment list.
    void AssignGridInfoEditor(int row);
    void SetupShowOnlyImagesView();
    // Gives the topic list its stored width, fitted to the window; the settings then keep the
    // width it has (while only images show, the one it gets back).
    void ShowTopicColumn();
    void SetupRibbonAndMenus();
    void Localization();
    void LoadSettings();
    void SaveSettings();
    void SetupPictureView();
    void CenterWindowInMainForm();
    void SetWindowCaption();
    void CustomButtonDrawArrow(ZM_custom_button* button, TCanvas* canvas);
    // Shows a snapshot in the picture view (the stream is not owned; null: an empty view).
    void ShowSnapshot(TStream* stream);
    // The text of a key of the viewer's language table.
    UnicodeString Text(const char* key);
    // Ends the open editor: its value goes into its topic (keep), or is dropped.
    void EndEditing(bool keep);
    // Shows a menu right-aligned above the bottom of a control.
    void PopupAbove(TControl* control, TdxRibbonPopupMenu* menu, int rightInset);
    // Runs a menu's loop, and its chosen item, as a loop of the plugin. The items act on the topic
    // that was current when the menu opened (MenuTopic), found again when one is picked.
    void RunMenu(const std::function<void()>& loop);
    // That topic; null when there was none or it went meanwhile.
    Topic* MenuTopic() const;
    void FormShow(TObject* sender);
    void splitterOnMoved(TObject* sender);
    void panelToolbarResize(TObject* sender);
    void customButtonOnDrawNormal(ZM_custom_button* button, TCanvas* canvas);
    void customButtonOnDrawHover(ZM_custom_button* button, TCanvas* canvas);
    void customButtonOnDrawDown(ZM_custom_button* button, TCanvas* canvas);
    void DateTimePicker1Change(TObject*) {}
    // The grids' cursor keys keep the cell.
    void gridCommentsOnSelectNextCell(TObject* sender, int col, int row, int& newCol, int& newRow, char key);

    // ---- Commands and question boxes
    void buttonAddTopicClick(TObject* sender);
    // The toolbar's buttons act on the current topic, the topic menu's items on the menu's topic.
    void RemoveTopic(Topic* topic);
    void GotoView(Topic* topic);
    void ReplaceView(Topic* topic);
    void buttonSetPositionOnClick(TObject* sender);
    void buttonOriantationTopOnClick(TObject* sender);
    void editCustomTitleOnCurChange(TObject* sender);
    void subItemCustomTextOnPopup(TObject* sender);
    void popupTooltipOnPopup(TObject* sender);
    void buttonRemoveTooltipOnClick(TObject* sender);
    void buttonSettingsOnClick(TObject* sender);
    void buttonEditStatusListOnClick(TObject* sender);
    void buttonEditTypeListOnClick(TObject* sender);
    void buttonEditStageListOnClick(TObject* sender);
    void buttonEditPriorityListOnClick(TObject* sender);
    void buttonEditLabelListOnClick(TObject* sender);
    void buttonEditBymSnippetTypeListClick(TObject* sender);
    bool AskRemoveTopic(Topic* topic);
    bool AskRemoveComment(Comment* comment);
    bool AskReplaceView(Topic* topic);
    int AskQuestion(const UnicodeString& text);

protected:
    void WndProc(TMessage& message) override;
    void CreateParams(TCreateParams& params) override;

private:
    void BuildControls();
    // The left column (search and topic cards) and the right one (the current topic).
    void BuildTopicsColumn();
    void BuildTopicColumn();
    void BuildMenus();
    // Binds the handlers of the comment list and of the commands.
    void BindCommentsAndCommands();
    // A question of the language table with one text in it: true for Yes.
    bool AskYesNo(const char* key, const UnicodeString& argument);
    TdxPopup* m_tooltipPopup = nullptr;
    TdxPopup* m_topicsPopup = nullptr;
    TdxPopup* m_filterPopup = nullptr;
    // The topic of the menu last opened.
    std::optional<CommandScope> m_menuTopic;
    // The window's painters of its own in-house buttons, installed for as long as it lives.
    const ZM_ButtonTheme m_buttonTheme{ZM_ButtonPaintRoutine(this, &Tfrm_topics::customButtonOnDrawNormal),
                                       ZM_ButtonPaintRoutine(this, &Tfrm_topics::customButtonOnDrawHover),
                                       ZM_ButtonPaintRoutine(this, &Tfrm_topics::customButtonOnDrawDown)};
    std::unique_ptr<ZM_ButtonThemeScope> m_buttonPainters;
};

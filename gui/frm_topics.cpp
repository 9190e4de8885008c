/*
 * Builds and runs the topics window: a left column with a search row, the topic cards and their
 * buttons, and a right column with the snapshot view, its toolbar, the field grid with its hidden
 * in-grid editors, and the comment grid, plus the bar-manager popup menus. Control events are
 * forwarded by lambdas to three helpers, topicList, fieldGrid and commentList, which all work on
 * the shared `state` (shown topic, filter, card options). The constructor builds controls, then
 * menus, then ribbon, texts and settings, and only then refreshes. A refresh runs UpdateView, then
 * InitGrids, then ReloadCurrentTopic. Settings are read from topics.cfg in the constructor and
 * written back in the destructor.
 */
#include "gui/frm_topics.h"

#include <algorithm>

#include "gui/dx_popup.h"
#include "gui/form_checkboxes.h"
#include "gui/pen_image.h"
#include "gui/picture_view.h"
#include "gui/topic_painter.h"
#include "gui/topics_glyphs.h"
#include "gui/work_area.h"
#include "model/topic.h"
#include "platform/dx/cx_image_list.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_separator.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_png_image.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/winuser.h"
#include "plugin/language_text.h"
#include "plugin/plugin.h"
#include "plugin/settings.h"
#include "sdk/viewer_api.h"
#include "sdk/viewer_theme.h"
#include "zm/controls/new_control.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_column.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_multi_edit.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_splitter.h"

namespace
{

// The card lists: a hidden column 0 and the stretched card column.
GRID_COLUMN kCardColumns[] = {
    {"Id", nullptr, nullptr, -1, true},
    {"Card", nullptr, nullptr, 100, false},
};

// Controls are made at their designed bounds (left, top, width, height), so that aligned ones
// line up in the designed order.
struct Bounds
{
    int left, top, width, height;
};

// Every panel comes borderless and captionless; the tag is stored as given (0 when omitted), and
// the button bars and data panels pass 1.
ZM_Panel* NewPanel(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align, Bounds b,
                   int tag = 0)
{
    auto* panel = NewControl<ZM_Panel>(owner, parent, name, b.left, b.top, b.width, b.height, align);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(u"");
    panel->SetTag(tag);
    return panel;
}

// The header panels: caption at the left in bold.
ZM_Panel* NewHeader(TComponent* owner, TWinControl* parent, const char16_t* name, int width)
{
    // The height of 19 is why the controls placed under a header are designed with a top of 19
    // (panelSearch, panelTopicData, gridComments).
    ZM_Panel* panel = NewPanel(owner, parent, name, alTop, {0, 0, width, 19});
    panel->SetAlignment(taLeftJustify);
    panel->Font()->SetStyle(TFontStyles() << fsBold);
    return panel;
}

// Buttons start captionless with hints on; Localization later gives them texts, and turns on
// auto-size for the captioned ones.
ZM_custom_button* NewButton(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align,
                            Bounds b, TCustomImageList* list, int glyph)
{
    auto* button = NewControl<ZM_custom_button>(owner, parent, name, b.left, b.top, b.width, b.height, align);
    button->setImageList(list);
    button->setImageIndex(glyph);
    button->SetShowHint(true);
    button->SetCaption(u"");
    return button;
}

ZM_splitter* NewSplitter(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align, Bounds b)
{
    auto* splitter = NewControl<ZM_splitter>(owner, parent, name, b.left, b.top, b.width, b.height, align);
    // Beveled with stripes, so the drag handle can be seen on the plain panels.
    splitter->SetBeveled(true);
    splitter->setBevelType(bvtStripes);
    return splitter;
}

ZM_common_grid* NewGrid(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align, Bounds b)
{
    auto* grid = NewControl<ZM_common_grid>(owner, parent, name, b.left, b.top, b.width, b.height, align);
    // Default drawing is off, so cell content and backgrounds come from the OnCellData and drawing
    // events each caller wires.
    grid->SetBorderStyle(bsNone);
    grid->SetDefaultDrawing(false);
    grid->setUseChecks(false);
    return grid;
}

// A hidden in-grid editor.
template <class T>
T* NewEditor(TComponent* owner, TWinControl* parent, const char16_t* name)
{
    // Placeholder bounds and no alignment: the editor stays hidden until an edit opens it over a
    // grid cell.
    T* editor = NewControl<T>(owner, parent, name, 0, 0, 100, 17);
    editor->SetVisible(false);
    return editor;
}

ZM_multi_edit* NewMultiEdit(TComponent* owner, TWinControl* parent, const char16_t* name)
{
    auto* edit = NewEditor<ZM_multi_edit>(owner, parent, name);
    edit->SetBorderStyle(bsNone);
    // Return adds no line break in these multi-line editors; it reaches the editor's key handling
    // instead.
    edit->SetWantReturns(false);
    return edit;
}

ZM_combo* NewCombo(TComponent* owner, TWinControl* parent, const char16_t* name)
{
    auto* combo = NewEditor<ZM_combo>(owner, parent, name);
    // Drop-down list style: only values from the list can be chosen, never typed text.
    combo->SetStyle(csDropDownList);
    return combo;
}

// The clear button of the search row stands right after the filter button, whose width follows
// its caption: right-aligned controls line up by where they are, so it is put there whenever the
// filter button may have changed.
void PlaceClearAfterFilter(TControl* clear, TControl* filter)
{
    // One pixel after the filter button's right edge: a filter button at left 224 and width 27
    // puts the clear button at 252, its designed left.
    clear->SetLeft(filter->Left() + filter->Width() + 1);
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------

Tfrm_topics::Tfrm_topics(Plugin* owner)
    : TForm(nullptr, 0), plugin(owner), state(owner), topicList(*this, state, owner),
      fieldGrid(*this, state, owner), commentList(*this, state, owner)
{
    // The name is set first, as the settings later find this window's stored geometry under
    // "frm_topics".
    SetName(u"frm_topics");
    // Controls must exist before the menus, because BuildMenus detaches buttonSort's popup menu at
    // its end.
    BuildControls();
    BuildMenus();
    // Runs once both the controls and the menus it may refer to exist.
    BindCommentsAndCommands();
    // The class library makes the viewer's window the parent and clears WS_CHILD in CreateParams;
    // the stand-in's top-level forms take their owner as popup parent.
    if (plugin->host_window && IsWindow(plugin->host_window)) SetPopupParentWindow(plugin->host_window);
    // pid must be set before Localization, as Text looks every caption up with it.
    pid = plugin->pid;
    // Destroyed first in the destructor, so no button paints through this scope while the window
    // goes.
    m_buttonPainters = std::make_unique<ZM_ButtonThemeScope>(m_buttonTheme, this);
    // Uses the small images that BuildControls made.
    penImage = PenImage{images, 1};
    // The custom label text in the tooltip menu is kept to 25 characters.
    editCustomTitle->SetMaxLength(25);
    // Owned by the form and deleted in the destructor; the three grids share its check-box glyphs.
    checkboxes = new TFormCheckboxes();
    for (ZM_standard_grid* g : {gridTopics, gridInfo, gridComments})
        checkboxes->addGrid(g);
    // Needs the popups from BuildMenus; the ribbon it makes is used later by update_gui_colors and
    // the drop-down arrows.
    SetupRibbonAndMenus();
    // Texts come before the settings: if the stored view shows only images,
    // SetupShowOnlyImagesView, called from LoadSettings, blanks two of the captions set here.
    Localization();
    LoadSettings();
    // The picture view must exist before UpdateView, as ReloadCurrentTopic loads the snapshot into
    // it.
    SetupPictureView();
    UpdateView();
    SetWindowCaption();
    // Whatever row InitGrids placed, the state ends construction with no topic shown.
    state.ShowTopic(nullptr);
}

Tfrm_topics::~Tfrm_topics()
{
    // An editor still open goes with the window, its edit dropped; no button paints through the
    // window once it starts going.
    EndEditing(false);
    m_buttonPainters.reset();
    // Runs in the destructor's body, while the panels whose sizes it stores still exist.
    SaveSettings();
    delete checkboxes;
    // Nulled so that nothing reaching the pointer later finds a freed object.
    checkboxes = nullptr;
    FreeAndNil(ribbon);
}

void Tfrm_topics::Destroy()
{
    // Releases the form through the class library's Free, which runs the destructor above.
    Free();
}

void Tfrm_topics::BuildControls()
{
    // The designed client size; the columns add up to it: 280 for the topics, 5 for the splitter
    // and 641 for the main panel gives 926.
    SetClientWidth(926);
    SetClientHeight(705);
    // The smallest size the window can be dragged to.
    Constraints()->SetMinWidth(605);
    Constraints()->SetMinHeight(400);
    Font()->SetName(u"Tahoma");
    Font()->SetSize(8);
    // Designed position: LoadSettings then puts the window where the stored geometry says, or
    // centres it on the viewer's window.
    SetPosition(poDesigned);
    OnShow = [this](TObject* sender) { FormShow(sender); };

    // Small images serve the bar menus and small glyphs; the normal ones serve the bigger buttons
    // and the picture view.
    images = topics_glyphs::MakeSmallImages(this);
    images->SetName(u"images");
    imagesNormal = topics_glyphs::MakeNormalImages(this);
    imagesNormal->SetName(u"imagesNormal");

    // The left column is built first: its alLeft panel and splitter must be aligned before the
    // client-aligned main panel takes the rest.
    BuildTopicsColumn();
    BuildTopicColumn();

    // One set of settings starts both card grids; only its id text changes between them.
    INIT_GRID cards{2, 1, 1, 0, 0, "TopicCards", false};
    gridTopics->init_grid(&cards, kCardColumns);
    // snprintf is bounded by the size of id, so a longer name would be cut short and still end in
    // a terminator.
    std::snprintf(cards.id, sizeof cards.id, "%s", "CommentCards");
    gridComments->init_grid(&cards, kCardColumns);
    // Keyboard focus starts in the topic cards.
    SetActiveControl(gridTopics);
}

void Tfrm_topics::BuildTopicsColumn()
{
    // Left column: header, search row, topic cards and their buttons.
    panelTopics = NewPanel(this, this, u"panelTopics", alLeft, {0, 0, 280, 705});
    panelTopicsText = NewHeader(this, panelTopics, u"panelTopicsText", 280);
    panelSearch = NewPanel(this, panelTopics, u"panelSearch", alTop, {0, 19, 280, 26});
    // A border of 2 is why the search controls are designed at left and top 2.
    panelSearch->SetBorderWidth(2);
    panelSearch->SetColor(clWhite);
    // The whole filter button opens its menu, not only an arrow part.
    buttonFilter = NewButton(this, panelSearch, u"buttonFilter", alRight, {224, 2, 27, 22}, imagesNormal, 10);
    buttonFilter->SetWholeBtnDropDown(true);
    buttonClearFilter =
        NewButton(this, panelSearch, u"buttonClearFilter", alRight, {252, 2, 25, 22}, images, 0);
    buttonClearFilter->OnClick = [this](TObject* sender) { topicList.buttonClearFilterOnClick(sender); };
    // Client-aligned, the edit takes what the right-aligned buttons leave: from left 2 to the
    // filter button at 224, so 222 wide.
    editSearch = NewControl<TEdit>(this, panelSearch, u"editSearch", 2, 2, 222, 22, alClient);
    editSearch->SetText(u"");
    editSearch->OnChange = [this](TObject* sender) { topicList.editSearchOnChange(sender); };
    editSearch->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift)
    { topicList.editSearchOnKeyDown(sender, key, shift); };
    editSearch->OnKeyPress = [this](TObject* sender, WideChar& key)
    { topicList.editSearchOnKeyPress(sender, key); };

    // Designed at the column's bottom: 705 minus its height of 34 gives 671.
    panelTopicButtons = NewPanel(this, panelTopics, u"panelTopicButtons", alBottom, {0, 671, 280, 34}, 1);
    panelTopicButtons->SetBorderWidth(4);
    buttonAddTopic =
        NewButton(this, panelTopicButtons, u"buttonAddTopic", alLeft, {4, 4, 31, 26}, imagesNormal, 3);
    buttonRemoveTopic =
        NewButton(this, panelTopicButtons, u"buttonRemoveTopic", alLeft, {35, 4, 31, 26}, imagesNormal, 4);
    // Right-aligned from the right border: 280 minus the border of 4 is 276, so view settings
    // spans 247 to 276 and sort 218 to 247.
    buttonViewSettings =
        NewButton(this, panelTopicButtons, u"buttonViewSettings", alRight, {247, 4, 29, 26}, imagesNormal, 6);
    buttonViewSettings->OnClick = [this](TObject* sender) { topicList.buttonViewSettingsOnClick(sender); };
    buttonSort =
        NewButton(this, panelTopicButtons, u"buttonSort", alRight, {218, 4, 29, 26}, imagesNormal, 9);
    buttonSort->OnClick = [this](TObject* sender) { topicList.buttonSortOnClick(sender); };

    // Between the search row and the button bar: from 45 (19 plus 26) down to 671, a height of
    // 626.
    gridTopics = NewGrid(this, panelTopics, u"gridTopics", alClient, {0, 45, 280, 626});
    gridTopics->setShowButtonAndMenu(false);
    gridTopics->OnCellData = [this](TObject* sender, GridCellData& cell)
    { topicList.gridTopicsOnCellData(sender, cell); };
    gridTopics->OnCellDrawBackground =
        [this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell, bool& defaultDrawing)
    { topicList.gridTopicsOnCellDrawBackground(sender, canvas, rect, cell, defaultDrawing); };
    gridTopics->OnSelectCell = [this](TObject* sender, int col, int row, bool& canSelect)
    { topicList.gridTopicsOnSelectCell(sender, col, row, canSelect); };
    gridTopics->OnClick = [this](TObject* sender) { topicList.gridTopicsOnClick(sender); };
    gridTopics->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift)
    { topicList.gridTopicsOnKeyDown(sender, key, shift); };
    gridTopics->OnDblClick = [this](TObject* sender) { topicList.gridTopicsOnDblClick(sender); };

    splitter = NewSplitter(this, this, u"splitter", alLeft, {280, 0, 5, 705});
    // The topic column cannot be dragged under 270; without auto-snap a drag below that stops
    // there instead of collapsing the column.
    splitter->SetMinSize(270);
    splitter->SetAutoSnap(false);
    // Each drag stores the new column width in the settings.
    splitter->OnMoved = [this](TObject* sender) { splitterOnMoved(sender); };
}

void Tfrm_topics::BuildTopicColumn()
{
    // Right column: header, snapshot with toolbar and field grid, comments.
    panelMain = NewPanel(this, this, u"panelMain", alClient, {285, 0, 641, 705});
    panelSelectedTopic = NewHeader(this, panelMain, u"panelSelectedTopic", 641);
    // Bottom 190 for the comments (from 515 to 705), the 5-pixel splitter above them from 510, and
    // the topic data from 19 to 510, a height of 491.
    panelComments = NewPanel(this, panelMain, u"panelComments", alBottom, {0, 515, 641, 190}, 1);
    splitterTopic = NewSplitter(this, panelMain, u"splitterTopic", alBottom, {0, 510, 641, 5});
    // The comment part keeps at least 210 pixels when the splitter is dragged.
    splitterTopic->SetMinSize(210);
    panelTopicData = NewPanel(this, panelMain, u"panelTopicData", alClient, {0, 19, 641, 491}, 1);

    gridInfo = NewGrid(this, panelTopicData, u"gridInfo", alBottom, {1, 290, 639, 200});
    gridInfo->SetHeight(200);
    gridInfo->SetAlignWithMargins(true);
    // The loop runs its body once when Margins() returns an object and never otherwise, keeping m
    // within the block.
    for (TMargins* m = gridInfo->Margins(); m; m = nullptr)
    {
        m->SetLeft(1);
        m->SetTop(1);
        m->SetRight(1);
        m->SetBottom(1);
    }
    gridInfo->SetDefaultColWidth(40);
    gridInfo->SetDefaultRowHeight(17);
    gridInfo->setButtonWidth(20);
    // A double click opens the editor of the clicked field cell.
    gridInfo->SetDblClickActivateEditor(true);
    gridInfo->OnCellData = [this](TObject* sender, GridCellData& cell)
    { fieldGrid.gridInfoOnCellData(sender, cell); };
    gridInfo->OnCellTextRect = [this](TObject* sender, TRect& textRect, GridCellData& cell)
    { fieldGrid.gridInfoOnCellTextRect(sender, textRect, cell); };
    gridInfo->OnCellFinish = [this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell)
    { fieldGrid.gridInfoOnCellFinish(sender, canvas, rect, cell); };
    gridInfo->OnDrawCellSetRowHeight = [this](TObject* sender, int row, int& height)
    { fieldGrid.gridInfoOnCellSetRowHeight(sender, row, height); };
    gridInfo->OnSelectCell = [this](TObject* sender, int col, int row, bool& canSelect)
    { fieldGrid.gridInfoOnSelectCell(sender, col, row, canSelect); };
    gridInfo->OnBeforeMouseDown =
        [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
    { fieldGrid.gridInfoOnBeforeMouseDown(sender, button, shift, x, y); };
    gridInfo->OnEnter = [this](TObject* sender) { fieldGrid.gridInfoOnEnter(sender); };
    gridInfo->OnExit = [this](TObject* sender) { fieldGrid.gridInfoOnExit(sender); };
    // Shares the comment grid's handler, which answers with the cell it got, so the grid's
    // next-cell step stays on the current cell.
    gridInfo->OnSelectNextCell = [this](TObject* sender, int col, int row, int& newCol, int& newRow, char key)
    { gridCommentsOnSelectNextCell(sender, col, row, newCol, newRow, key); };

    ZM_splitter1 = NewSplitter(this, panelTopicData, u"ZM_splitter1", alBottom, {0, 284, 641, 5});
    panelTopicView = NewPanel(this, panelTopicData, u"panelTopicView", alClient, {1, 0, 639, 255}, 1);
    panelTopicView->SetAlignWithMargins(true);
    for (TMargins* m = panelTopicView->Margins(); m; m = nullptr)
    {
        m->SetLeft(1);
        m->SetTop(0);
        m->SetRight(1);
        m->SetBottom(0);
    }
    // Sits between the picture panel (ending at 255) and the splitter at 284, its height of 29
    // filling the gap; the left margin of 15 matches its designed left.
    panelToolbar = NewPanel(this, panelTopicData, u"panelToolbar", alBottom, {15, 255, 626, 29});
    panelToolbar->SetBorderWidth(4);
    panelToolbar->SetColor(clWhite);
    panelToolbar->SetAlignWithMargins(true);
    for (TMargins* m = panelToolbar->Margins(); m; m = nullptr)
    {
        m->SetLeft(15);
        m->SetTop(0);
        m->SetRight(0);
        m->SetBottom(0);
    }
    // The field grid is resized whenever the toolbar's size changes.
    panelToolbar->OnResize = [this](TObject* sender) { panelToolbarResize(sender); };
    buttonGotoView =
        NewButton(this, panelToolbar, u"buttonGotoView", alLeft, {4, 4, 29, 21}, imagesNormal, 0);
    buttonReplaceView =
        NewButton(this, panelToolbar, u"buttonReplaceView", alLeft, {33, 4, 29, 21}, imagesNormal, 1);
    // The tooltip button opens its label menu from anywhere on the button.
    buttonTooltip = NewButton(this, panelToolbar, u"buttonTooltip", alLeft, {62, 4, 29, 21}, imagesNormal, 8);
    buttonTooltip->SetWholeBtnDropDown(true);
    // A little air between the captioned buttons.
    for (ZM_custom_button* b : {buttonGotoView, buttonReplaceView, buttonTooltip})
    {
        // A right margin of 4 counts only with AlignWithMargins on, which the next line sets.
        b->Margins()->SetBounds(0, 0, 4, 0);
        b->SetAlignWithMargins(true);
    }
    // A one-pixel line along the bottom of the 255-high picture panel.
    shapeLine = NewControl<TShape>(this, panelTopicView, u"shapeLine", 0, 254, 639, 1, alBottom);
    shapeLine->Pen()->SetColor(clSilver);
    shapeLine->Brush()->SetStyle(bsClear);

    // All field editors are parented to the topic data panel and start hidden.
    comboType = NewCombo(this, panelTopicData, u"comboType");
    comboStage = NewCombo(this, panelTopicData, u"comboStage");
    comboPriority = NewCombo(this, panelTopicData, u"comboPriority");
    comboSnippetType = NewCombo(this, panelTopicData, u"comboSnippetType");
    comboStatus = NewCombo(this, panelTopicData, u"comboStatus");
    editTitle = NewMultiEdit(this, panelTopicData, u"editTitle");
    editDescription = NewMultiEdit(this, panelTopicData, u"editDescription");
    editAssignedTo = NewMultiEdit(this, panelTopicData, u"editAssignedTo");
    editBimsnippetReference = NewMultiEdit(this, panelTopicData, u"editBimsnippetReference");
    editDueDate = NewEditor<ZM_date_picker>(this, panelTopicData, u"editDueDate");
    editDueDate->SetDoubleBuffered(false);

    // The exit handlers get a flag they can use to keep the editor open.
    editTitle->OnExit = [this](TObject* sender, bool& value) { fieldGrid.editTitleOnExit(sender, value); };
    editDescription->OnExit = [this](TObject* sender, bool& value)
    { fieldGrid.editDescriptionOnExit(sender, value); };
    editAssignedTo->OnExit = [this](TObject* sender, bool& value)
    { fieldGrid.editAssignedToOnExit(sender, value); };
    editBimsnippetReference->OnExit = [this](TObject* sender, bool& value)
    { fieldGrid.editBimsnippetReferenceExit(sender, value); };
    // The same four handlers go to each list combo; the field is captured by value, so each
    // handler knows which list it serves.
    for (FieldEditor editor : {FieldEditor::Type, FieldEditor::Stage, FieldEditor::Priority,
                               FieldEditor::SnippetType, FieldEditor::Status})
    {
        // These five editors are the ones made by NewCombo above, which the cast relies on.
        auto* combo = static_cast<ZM_combo*>(fieldGrid.Editor(editor));
        combo->OnEnter = [this, editor](TObject*) { fieldGrid.ListComboEnter(editor); };
        combo->OnExit = [this, editor](TObject*) { fieldGrid.ListComboExit(editor); };
        combo->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift)
        { fieldGrid.comboOnKeyDown(sender, key, shift); };
        combo->OnCloseUp = [this](TObject* sender) { fieldGrid.comboOnCloseUp(sender); };
    }
    // The date picker's changes, exits and keys go to the field grid as well.
    editDueDate->OnChange = [this](TObject* sender) { fieldGrid.editDueDateChange(sender); };
    editDueDate->OnExit = [this](TObject* sender) { fieldGrid.editDueDateOnExit(sender); };
    editDueDate->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift)
    { fieldGrid.editDueDateOnKeyDown(sender, key, shift); };

    // Comments.
    panelCommentsText = NewHeader(this, panelComments, u"panelCommentsText", 641);
    panelCommentsButtons =
        NewPanel(this, panelComments, u"panelCommentsButtons", alBottom, {0, 156, 641, 34}, 1);
    panelCommentsButtons->SetBorderWidth(4);
    buttonAddComment =
        NewButton(this, panelCommentsButtons, u"buttonAddComment", alLeft, {4, 4, 31, 26}, imagesNormal, 3);
    buttonRemoveComment = NewButton(this, panelCommentsButtons, u"buttonRemoveComment", alLeft,
                                    {35, 4, 31, 26}, imagesNormal, 4);
    buttonSettings =
        NewButton(this, panelCommentsButtons, u"buttonSettings", alRight, {608, 4, 29, 26}, imagesNormal, 5);
    gridComments = NewGrid(this, panelComments, u"gridComments", alClient, {0, 19, 641, 137});
    // Rows are 15 high, editing and range selection are on, and a double click opens the cell
    // editor.
    gridComments->SetDefaultRowHeight(15);
    gridComments->SetOptions(gridComments->Options() << goEditing << goRangeSelect);
    gridComments->SetDblClickActivateEditor(true);
    gridComments->setShowButtonAndMenu(false);
    gridComments->OnSelectNextCell =
        [this](TObject* sender, int col, int row, int& newCol, int& newRow, char key)
    { gridCommentsOnSelectNextCell(sender, col, row, newCol, newRow, key); };
    editComment = NewMultiEdit(this, panelComments, u"editComment");
    editComment->set_color(4, clGradientActiveCaption);
    editComment->set_color(5, clSilver);
}

void Tfrm_topics::BuildMenus()
{
    // The bar manager owns every menu item made below and draws them with the small images.
    manager = make<TdxBarManager>(this);
    manager->SetName(u"manager");
    manager->LookAndFeel()->SetSkinName(u"LightGray");
    manager->LookAndFeel()->SetNativeStyle(false);
    manager->SetImages(images);

    // Makes an item of any bar-item type, owned by the manager, stores it in the given field and
    // returns it for chaining.
    auto item = [this]<class T>(T*& field, const char16_t* name, const char16_t* caption = u"")
    {
        field = make<T>(manager);
        field->SetName(name);
        field->SetCaption(caption);
        return field;
    };
    // A check item: an item whose button stays down while checked.
    auto check = [&](TdxBarButton*& field, const char16_t* name, const char16_t* caption = u"")
    {
        item(field, name, caption)->SetButtonStyle(bsChecked);
        return field;
    };
    // Popups are owned by the form but tied to the manager, which draws their items.
    auto menu = [this](TdxRibbonPopupMenu*& field, const char16_t* name)
    {
        field = make<TdxRibbonPopupMenu>(this);
        field->SetName(name);
        field->SetBarManager(manager);
        return field;
    };
    // With line set, the link begins a group, so a separating line is drawn before the item.
    auto link = [](TdxRibbonPopupMenu* popup, TdxBarItem* linked, bool line = false)
    { popup->ItemLinks()->AddItem(linked)->SetBeginGroup(line); };
    // The view, sort and filter popups run this one handler when they open.
    auto onPopup = [this](TObject* sender) { topicList.popupViewSettingsOnPopup(sender); };

    // View menu.
    menu(popupViewSettings, u"popupViewSettings")->OnPopup = onPopup;
    // The separator's "Show" caption stays as given here; Localization sets no text for it.
    link(popupViewSettings, item(dxBarSeparator1, u"dxBarSeparator1", u"Show"));
    item(buttonShowOnlyImages, u"buttonShowOnlyImages")->SetButtonStyle(bsChecked);
    link(popupViewSettings, buttonShowOnlyImages);
    check(buttonShowDescription, u"buttonShowDescription");
    check(buttonShowAuthor, u"buttonShowAuthor");
    check(buttonShowDate, u"buttonShowDate");
    check(buttonShowType, u"buttonShowType");
    check(buttonShowStage, u"buttonShowStage");
    check(buttonShowLabels, u"buttonShowLabels");
    check(buttonHideClosed, u"buttonHideClosed");
    // Description begins a group under "only images", the four that follow join it, and hide
    // closed starts a group of its own.
    link(popupViewSettings, buttonShowDescription, true);
    for (TdxBarButton* b :
         {buttonShowAuthor, buttonShowDate, buttonShowType, buttonShowStage, buttonShowLabels})
        link(popupViewSettings, b);
    link(popupViewSettings, buttonHideClosed, true);
    check(buttonShowStatus, u"buttonShowStatus");
    check(buttonShowPriority, u"buttonShowPriority");
    check(buttonShowModifiedDate, u"buttonShowModifiedDate");
    check(buttonShowModifiedAuthor, u"buttonShowModifiedAuthor");
    check(buttonShowDueDate, u"buttonShowDueDate");
    check(buttonShowAssignedTo, u"buttonShowAssignedTo");
    check(buttonShowBimSnippetType, u"buttonShowBimSnippetType");
    check(buttonShowBimSnippetReference, u"buttonShowBimSnippetReference");
    check(buttonShowReferencedDocument, u"buttonShowReferencedDocument");
    check(buttonShowRelatedTopic, u"buttonShowRelatedTopic");
    // Each check item is paired with the card option it toggles; the init-capture copies the
    // binding's member pointer into the click handler.
    for (auto [button, which] : {std::pair<TdxBarButton*, bool TopicCardOptions::*>{
                                     buttonShowOnlyImages, &TopicCardOptions::showOnlyImages},
                                 {buttonShowDescription, &TopicCardOptions::showDescription},
                                 {buttonShowAuthor, &TopicCardOptions::showAuthor},
                                 {buttonShowDate, &TopicCardOptions::showDate},
                                 {buttonShowStatus, &TopicCardOptions::showStatus},
                                 {buttonShowType, &TopicCardOptions::showType},
                                 {buttonShowStage, &TopicCardOptions::showStage},
                                 {buttonShowPriority, &TopicCardOptions::showPriority},
                                 {buttonShowLabels, &TopicCardOptions::showLabels}})
        button->OnClick = [this, which = which](TObject*) { topicList.buttonShowOnClick(which); };
    buttonHideClosed->OnClick = [this](TObject* sender) { topicList.buttonHideClosedOnClick(sender); };

    // Sort menu.
    menu(popupSort, u"popupSort")->OnPopup = onPopup;
    link(popupSort, item(separatorSortBy, u"separatorSortBy"));
    for (auto [field, name] : {std::pair{&buttonSortTitle, u"buttonSortTitle"},
                               {&buttonSortDescription, u"buttonSortDescription"},
                               {&buttonSortAuthor, u"buttonSortAuthor"},
                               {&buttonSortDate, u"buttonSortDate"},
                               {&buttonSortType, u"buttonSortType"},
                               {&buttonSortStatus, u"buttonSortStatus"},
                               {&buttonSortPriority, u"buttonSortPriority"},
                               {&buttonSortStage, u"buttonSortStage"}})
    {
        link(popupSort, item(*field, name));
        (*field)->OnClick = [this](TObject* sender) { topicList.buttonSortByOnClick(sender); };
    }

    // Filter menu: stays open while fields are toggled.
    menu(popupFilter, u"popupFilter")->OnPopup = onPopup;
    link(popupFilter, item(separatorSearchIn, u"separatorSearchIn"));
    for (auto [field, name] : {std::pair{&buttonFilterTitle, u"buttonFilterTitle"},
                               {&buttonFilterDescription, u"buttonFilterDescription"},
                               {&buttonFilterAuthor, u"buttonFilterAuthor"},
                               {&buttonFilterType, u"buttonFilterType"},
                               {&buttonFilterStatus, u"buttonFilterStatus"},
                               {&buttonFilterPriority, u"buttonFilterPriority"},
                               {&buttonFilterStage, u"buttonFilterStage"},
                               {&buttonFilterLabels, u"buttonFilterLabels"}})
    {
        // Filter items start down, so every field is searched at first; with CloseSubMenuOnClick
        // off the menu stays open while fields are toggled.
        link(popupFilter, check(*field, name));
        (*field)->SetDown(true);
        (*field)->SetCloseSubMenuOnClick(false);
        (*field)->OnClick = [this](TObject* sender) { topicList.buttonFilterOnClick(sender); };
    }

    // Label menu, and the same four items in the topic list's menu.
    menu(popupTooltip, u"popupTooltip");
    link(popupTooltip, item(buttonSetPosition, u"buttonSetPosition"));
    check(buttonBottom, u"buttonBottom");
    // Group index 1 with all-up allowed: the button can be clicked back up, leaving no item of its
    // group down.
    buttonBottom->SetGroupIndex(1);
    buttonBottom->SetAllowAllUp(true);
    link(popupTooltip, buttonBottom);
    link(popupTooltip, item(subItemCustomText, u"subItemCustomText"));
    // The custom text edit, 150 wide, lives inside its sub-item; its text is limited to 25
    // characters in the constructor.
    item(editCustomTitle, u"editCustomTitle")->SetWidth(150);
    subItemCustomText->ItemLinks()->AddItem(editCustomTitle);
    link(popupTooltip, item(buttonRemoveTooltip, u"buttonRemoveTooltip"), true);

    menu(popupTopics, u"popupTopics");
    link(popupTopics, item(buttonMenuGotoView, u"buttonMenuGotoView"));
    buttonMenuGotoView->SetImageIndex(3);
    link(popupTopics, item(buttonMenuReplaceView, u"buttonMenuReplaceView"));
    buttonMenuReplaceView->SetImageIndex(4);
    link(popupTopics, item(buttonMenuTooltip, u"buttonMenuTooltip"));
    // These four items are linked again under the topic list's tooltip entry: one object shown in
    // two menus, so its state and caption match in both.
    for (TdxBarItem* shared :
         {static_cast<TdxBarItem*>(buttonSetPosition), static_cast<TdxBarItem*>(buttonBottom),
          static_cast<TdxBarItem*>(subItemCustomText), static_cast<TdxBarItem*>(buttonRemoveTooltip)})
        buttonMenuTooltip->ItemLinks()->AddItem(shared)->SetBeginGroup(shared == buttonRemoveTooltip);
    link(popupTopics, item(buttonMenuRemoveTopic, u"buttonMenuRemoveTopic"), true);
    // The remove entry uses the same glyph for its large and small image.
    buttonMenuRemoveTopic->SetLargeImageIndex(6);
    buttonMenuRemoveTopic->SetImageIndex(6);

    // Value-list editors.
    menu(popupSettings, u"popupSettings");
    link(popupSettings, item(separatorEdit, u"separatorEdit"));
    for (auto [field, name] : {std::pair{&buttonEditTypeList, u"buttonEditTypeList"},
                               {&buttonEditStatusList, u"buttonEditStatusList"},
                               {&buttonEditPriorityList, u"buttonEditPriorityList"},
                               {&buttonEditStageList, u"buttonEditStageList"},
                               {&buttonEditLabelList, u"buttonEditLabelList"},
                               {&buttonEditBymSnippetTypeList, u"buttonEditBymSnippetTypeList"}})
        link(popupSettings, item(*field, name));
    // Fixed text: Localization gives this item no caption key.
    buttonEditBymSnippetTypeList->SetCaption(u"BimSnippet type");
    // Without a popup menu the sort button draws no drop-down arrow; its click handler does the
    // sorting instead.
    buttonSort->SetPopupMenu(nullptr);
}

UnicodeString Tfrm_topics::Text(const char* key)
{
    // Looks up the key in the viewer's language texts for this plugin's id.
    return UnicodeString(get_text(pid, key));
}

void Tfrm_topics::SetupRibbonAndMenus()
{
    // The ribbon lends its look to the three ribbon popups and draws the drop-down arrows.
    ribbon = make<TdxRibbon>(this);
    ribbon->SetName(u"ribbon");
    popupSort->SetRibbon(ribbon);
    popupSettings->SetRibbon(ribbon);
    popupViewSettings->SetRibbon(ribbon);
    // These three popups are bound to the control that opens them; the view, sort and settings
    // popups are not.
    m_tooltipPopup = new TdxPopup(buttonTooltip, popupTooltip, ribbon);
    m_topicsPopup = new TdxPopup(gridTopics, popupTopics, ribbon);
    m_filterPopup = new TdxPopup(buttonFilter, popupFilter, ribbon);
    for (TdxPopup* popup : {m_tooltipPopup, m_topicsPopup, m_filterPopup})
        popup->RunLoop = [this](const std::function<void()>& loop) { RunMenu(loop); };
}

void Tfrm_topics::Localization()
{
    // Caption from the text key, optionally the same text as hint, then auto-size so the button
    // fits it.
    auto autoSized = [this](ZM_custom_button* button, const char* key, bool hint)
    {
        button->SetCaption(Text(key));
        if (hint) button->SetHint(button->Caption());
        button->SetAutoSize(true);
    };
    // The two topic buttons get their caption as hint too, which remains when the only-images view
    // blanks their captions.
    autoSized(buttonAddTopic, "text.add_topic", true);
    autoSized(buttonRemoveTopic, "text.remove_topic", true);
    autoSized(buttonAddComment, "text.add_comment", false);
    autoSized(buttonRemoveComment, "text.remove_comment", false);
    buttonShowOnlyImages->SetCaption(Text("text.show_only_images"));
    const std::pair<TdxBarItem*, const char*> captions[] = {
        {buttonShowDescription, "column_description"},
        {buttonShowAuthor, "column_author"},
        {buttonShowDate, "column_date"},
        {buttonShowModifiedDate, "column_modified_date"},
        {buttonShowModifiedAuthor, "column_modified_author"},
        {buttonShowDueDate, "column_due_date"},
        {buttonShowAssignedTo, "column_assigned_to"},
        {buttonShowBimSnippetType, "column_bimsnippet_type"},
        {buttonShowBimSnippetReference, "column_bimsnippet_reference"},
        {buttonShowReferencedDocument, "column_referenced_document"},
        {buttonShowRelatedTopic, "column_related_topic"},
        {buttonShowStatus, "column_status"},
        {buttonShowType, "column_type"},
        {buttonShowStage, "column_stage"},
        {buttonShowPriority, "column_priority"},
        {buttonShowLabels, "column_labels"},
        {buttonHideClosed, "text.hide_closed_topics"},
        {buttonSetPosition, "button.set_position"},
        {buttonBottom, "button.bottom"},
        {subItemCustomText, "button.custom_text"},
        {buttonRemoveTooltip, "button.remove"},
        {separatorSearchIn, "filter.search_in"},
        {buttonFilterTitle, "filter.title"},
        {buttonFilterDescription, "filter.description"},
        {buttonFilterAuthor, "filter.author"},
        {buttonFilterStatus, "filter.status"},
        {buttonFilterType, "filter.type"},
        {buttonFilterPriority, "filter.priority"},
        {buttonFilterStage, "filter.stage"},
        {buttonFilterLabels, "filter.labels"},
        {separatorSortBy, "sorting.sort_by"},
        {buttonSortTitle, "sorting.title"},
        {buttonSortDescription, "sorting.description"},
        {buttonSortAuthor, "sorting.author"},
        {buttonSortDate, "sorting.date"},
        {buttonSortStatus, "sorting.status"},
        {buttonSortType, "sorting.type"},
        {buttonSortPriority, "sorting.priority"},
        {buttonSortStage, "sorting.stage"},
        {buttonEditTypeList, "caption.topic_types"},
        {buttonEditStatusList, "caption.topic_statuses"},
        {buttonEditStageList, "caption.stages"},
        {buttonEditPriorityList, "caption.priorities"},
        {buttonEditLabelList, "caption.labels"},
        {separatorEdit, "caption.edit"},
        {buttonMenuRemoveTopic, "text.remove_topic"},
    };
    // Every item in the table gets its text from its key.
    for (auto [target, key] : captions)
        target->SetCaption(Text(key));
    autoSized(buttonGotoView, "button.go_to_view", false);
    // The menu entries copy the toolbar buttons' captions, so both read the same.
    buttonMenuGotoView->SetCaption(buttonGotoView->Caption());
    autoSized(buttonReplaceView, "button.replace_view", false);
    buttonMenuReplaceView->SetCaption(buttonReplaceView->Caption());
    autoSized(buttonTooltip, "button.tooltip", false);
    buttonMenuTooltip->SetCaption(buttonTooltip->Caption());
    // The card painter shows this text when the list has no topics.
    state.cardOptions.noTopics = Text("text.no_topics");
    buttonFilter->SetAutoSize(true);
    // The filter button's width may have changed with its new size, so the clear button is put
    // back right after it.
    PlaceClearAfterFilter(buttonClearFilter, buttonFilter);
    buttonFilter->SetHint(Text("hint.search_options"));
    buttonClearFilter->SetHint(Text("hint.clear_filter"));
    buttonSort->SetHint(Text("hint.sorting_options"));
    buttonViewSettings->SetHint(Text("hint.view_options"));
    buttonSettings->SetHint(Text("caption.settings"));
    panelSelectedTopic->SetCaption(Text("caption.selected_topic"));
}

namespace
{

// The painter switches and the settings that keep them, in the settings' order.
struct SwitchSetting
{
    // Member pointers: which card option, and the settings getter and setter that keep it.
    bool TopicCardOptions::*which;
    bool (Settings::*get)() const;
    void (Settings::*set)(bool);
};

// Loading and saving walk this one table, so a switch added here is read and written alike.
const SwitchSetting kSwitchSettings[] = {
    {&TopicCardOptions::showOnlyImages, &Settings::ShowOnlyImages, &Settings::SetShowOnlyImages},
    {&TopicCardOptions::showDescription, &Settings::ShowDescription, &Settings::SetShowDescription},
    {&TopicCardOptions::showAuthor, &Settings::ShowAuthor, &Settings::SetShowAuthor},
    {&TopicCardOptions::showDate, &Settings::ShowDate, &Settings::SetShowDate},
    {&TopicCardOptions::showStatus, &Settings::ShowStatus, &Settings::SetShowStatus},
    {&TopicCardOptions::showType, &Settings::ShowType, &Settings::SetShowType},
    {&TopicCardOptions::showStage, &Settings::ShowStage, &Settings::SetShowStage},
    {&TopicCardOptions::showPriority, &Settings::ShowPriority, &Settings::SetShowPriority},
    {&TopicCardOptions::showLabels, &Settings::ShowLabels, &Settings::SetShowLabels},
};

// A stored splitter position the window cannot show (a damaged or foreign file) is brought into
// the room there is, leaving the other side the splitter's minimum as a drag does; one of nothing
// or less, which would hide its side, becomes the splitter's minimum (as far as the room allows).
int FitSplit(int stored, int room, const TSplitter* splitter)
{
    // A splitter aligned left or right is measured by its width, one aligned top or bottom by its
    // height.
    const bool vertical = splitter->Align() == alLeft || splitter->Align() == alRight;
    const int thickness = vertical ? splitter->Width() : splitter->Height();
    // The most the panel may take: the room less the splitter and the other side's minimum, never
    // below 0.
    const int most = std::max(0, room - thickness - splitter->MinSize());
    // Example for the comment splitter (5 thick, minimum 210) in 705 of room: most is 490; a
    // stored 600 becomes 490, a stored 0 becomes 210, a stored 300 stays 300.
    return std::min(stored > 0 ? stored : splitter->MinSize(), most);
}

} // namespace

void Tfrm_topics::LoadSettings()
{
    // Settings come from topics.cfg in the plugin's user data; the object writes the file again
    // when freed in SaveSettings.
    settings = make<Settings>(plugin->get_user_data_file(u"topics.cfg"));
    // A stored geometry wins; with none the window is centred on the viewer's window.
    if (ZM_window_config* geometry = settings->WindowsGeometry()->find_item("frm_topics"))
        geometry->get(this);
    else
        CenterWindowInMainForm();
    // A stored place may be on a screen that is gone, or anywhere at all: the in-house store keeps
    // only a strip of the window on the desktop, which leaves the title bar above it or on no screen.
    FitIntoWorkArea(this);
    // The comment panel's height is the stored horizontal splitter position, fitted into the main
    // panel's height.
    panelComments->SetHeight(
        FitSplit(settings->HorizontalSplitterPos(), panelMain->ClientHeight(), splitterTopic));
    // The topic column's width comes from the stored vertical splitter position.
    ShowTopicColumn();
    for (const SwitchSetting& s : kSwitchSettings)
        state.cardOptions.*s.which = (settings->*s.get)();
    // The only-images layout is applied only when that switch was stored on.
    if (state.cardOptions.showOnlyImages) SetupShowOnlyImagesView();
}

const ZM_config* Tfrm_topics::SettingsFile() const
{
    return settings;
}

void Tfrm_topics::SaveSettings()
{
    // With no settings object, whether never loaded or already saved, nothing is written.
    if (!settings) return;
    settings->WindowsGeometry()->destruct_form("frm_topics", this, "");
    settings->SetHorizontalSplitterPos(panelComments->Height());
    // In the only-images view the column is a fixed 128, so the stored width is left alone to come
    // back when the view is left.
    if (!state.cardOptions.showOnlyImages) settings->SetVerticalSplitterPos(panelTopics->Width());
    for (const SwitchSetting& s : kSwitchSettings)
        (settings->*s.set)(state.cardOptions.*s.which);
    // The settings object writes "topics.cfg" on its way out.
    FreeAndNil(settings);
}

void Tfrm_topics::CenterWindowInMainForm()
{
    // A failed GetWindowRect or no viewer window leaves the position as it is.
    RECT main{};
    if (!plugin->host_window || !GetWindowRect(plugin->host_window, &main)) return;
    // Centres the client size on the viewer's window: a window from 0 to 1000 and a client width
    // of 926 gives a left of 37.
    SetLeft((main.left + main.right - ClientWidth()) / 2);
    SetTop((main.top + main.bottom - ClientHeight()) / 2);
}

void Tfrm_topics::SetupPictureView()
{
    // The picture view fills the snapshot panel and uses the normal images for its buttons.
    pictureView = make<TPictureView>(this);
    pictureView->SetName(u"pictureView");
    pictureView->SetParent(panelTopicView);
    pictureView->SetAlign(alClient);
    pictureView->SetVisible(true);
    pictureView->SetButtonImages(imagesNormal);
}

void Tfrm_topics::SetWindowCaption()
{
    SetCaption(Text("frm_topics.caption"));
}

void Tfrm_topics::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    // Cleared after the base class has set up the style, so the form stays top-level.
    params.Style &= ~static_cast<DWORD>(WS_CHILD);
}

void Tfrm_topics::FormShow(TObject*)
{
    // Colours come first, then the view is refreshed, then the field grid fits the size the window
    // now has.
    update_gui_colors();
    UpdateView();
    fieldGrid.ResizeGridInfo();
}

void Tfrm_topics::splitterOnMoved(TObject*)
{
    // Not stored while only images are shown, as the column then has a fixed width.
    if (!state.cardOptions.showOnlyImages && settings) settings->SetVerticalSplitterPos(panelTopics->Width());
}

void Tfrm_topics::panelToolbarResize(TObject*)
{
    fieldGrid.ResizeGridInfo();
}

void Tfrm_topics::ShowTopicColumn()
{
    // The list is never narrower than a drag can make it, which would leave its cards unreadable.
    const int stored = settings ? settings->VerticalSplitterPos() : 280;
    // Example: a stored 200 is raised to the minimum of 270; with 926 of room FitSplit allows up
    // to 651, so the column is 270.
    const int width = FitSplit(std::max(stored, splitter->MinSize()), ClientWidth(), splitter);
    panelTopics->SetWidth(width);
    // The fitted width is written back, so the stored value matches what is shown.
    if (settings) settings->SetVerticalSplitterPos(width);
}

void Tfrm_topics::SetupShowOnlyImagesView()
{
    // Auto-size is off while the captions change and on again after, so the buttons are sized once
    // for their new captions.
    buttonAddTopic->SetAutoSize(false);
    buttonRemoveTopic->SetAutoSize(false);
    const bool only = state.cardOptions.showOnlyImages;
    if (only)
    {
        buttonAddTopic->SetCaption(u"");
        buttonRemoveTopic->SetCaption(u"");
        splitter->SetEnabled(false);
        // The column is fixed at 128 and the splitter disabled, so it cannot be dragged.
        panelTopics->SetWidth(128);
    }
    else
    {
        buttonAddTopic->SetCaption(Text("text.add_topic"));
        buttonRemoveTopic->SetCaption(Text("text.remove_topic"));
        splitter->SetEnabled(true);
        // The splitter is put right of the column before its width comes back, so it stays on the
        // column's right side.
        splitter->SetLeft(panelTopics->Left() + panelTopics->Width() + 1);
        ShowTopicColumn();
    }
    buttonAddTopic->SetAutoSize(true);
    buttonRemoveTopic->SetAutoSize(true);
    // The clear button is hidden in the narrow view and placed after the filter button again when
    // shown.
    buttonClearFilter->SetVisible(!only);
    if (!only) PlaceClearAfterFilter(buttonClearFilter, buttonFilter);
    // Runs the view popup's handler with no sender, as when a popup opens.
    topicList.popupViewSettingsOnPopup(nullptr);
}

// ---- Refreshing -----------------------------------------------------------------------------------

void Tfrm_topics::SetCurrentTopic(int row)
{
    // The topic at the row becomes the shown one, then the whole right side reloads.
    state.ShowTopic(topicList.GetTopic(row));
    ReloadCurrentTopic();
}

void Tfrm_topics::UpdateView()
{
    // The filter's regex is rebuilt before the topic vector is, as the rebuild uses the search.
    state.filter.CreateRegex();
    state.filter.RebuildVector();
    InitGrids();
    ReloadCurrentTopic();
}

void Tfrm_topics::InitGrids()
{
    // The topic shown stays, found by its GUID at its row of now, with each grid's cell and an
    // open editor. When it went, or the search hides it, the topic at the list's row is shown; an
    // editor still open on a hidden one commits into it first.
    Topic* shown = state.FindShownTopic();
    // A topic gone from the store is dropped from the state before its row is looked up.
    if (!shown) state.ShowTopic(nullptr);
    const int row = topicList.RowOf(shown);
    // A negative row means the topic is gone or hidden; its open editor then commits before the
    // grids are refilled.
    if (row < 0) EndEditing(true);
    topicList.Refill();
    if (row >= 0) topicList.PlaceCursor(row);
    // -1 takes the topic at the list's cursor row, which is the kept topic when it stayed.
    state.ShowTopic(topicList.GetTopic(-1));
    // The field grid is told whether the shown topic stayed, so its cell and editor can stay with
    // it.
    fieldGrid.Init(row >= 0);
    AssignGridInfoEditor(-1);
}

void Tfrm_topics::AssignGridInfoEditor(int row)
{
    // The field grid and then the comment list place their editors for the current cells.
    fieldGrid.AssignEditors(row);
    commentList.AssignEditors();
}

void Tfrm_topics::ShowSnapshot(TStream* stream)
{
    // The stream is handed over even when null, and a fresh empty PNG replaces the old picture, so
    // no old image stays on screen.
    pictureView->SetImageStream(stream);
    pictureView->SetPicture(make<TdxPNGImage>());
    if (stream)
    {
        // Rewound first, as the stream may already have been read.
        stream->SetPosition(0);
        pictureView->LoadPicture(stream);
    }
    pictureView->Invalidate();
}

void Tfrm_topics::ReloadCurrentTopic()
{
    // Without a topic the view empties: the picture shown may have been of a topic gone meanwhile.
    Topic* currentTopic = state.currentTopic;
    TStream* snapshot = nullptr;
    // The active comment's image comes before the topic's own, which is asked for only when the
    // store exists.
    if (currentTopic && currentTopic->ActiveComment)
        snapshot = currentTopic->GetActiveCommentImage();
    else if (currentTopic && plugin->Store())
        snapshot = plugin->Store()->GetImageForTopic(currentTopic);
    ShowSnapshot(snapshot);
    // Auto-scale is turned back on if it was off, so each topic's picture first shows whole.
    if (!pictureView->AutoScale())
    {
        pictureView->SetAutoScale(true);
        pictureView->Invalidate();
    }
    commentList.Refill();
    gridTopics->UpdateView();
    gridInfo->UpdateView();
    // Buttons are set after the comments are refilled, as the remove-comment state reads the
    // current comment.
    SetButtonsState();
    AssignGridInfoEditor(-1);
}

void Tfrm_topics::SetButtonsState()
{
    Topic* topic = state.ChosenTopic();
    // Open means not committed: committed topics can still be gone to and commented, but not
    // removed, replaced or labelled.
    const bool open = topic && !topic->Committed;
    Comment* comment = topic ? commentList.GetComment(-1) : nullptr;
    buttonRemoveTopic->SetEnabled(open);
    buttonMenuRemoveTopic->SetEnabled(open);
    buttonAddComment->SetEnabled(topic);
    buttonGotoView->SetEnabled(topic);
    buttonMenuGotoView->SetEnabled(topic);
    buttonReplaceView->SetEnabled(open);
    buttonMenuReplaceView->SetEnabled(open);
    buttonTooltip->SetEnabled(open);
    buttonMenuTooltip->SetEnabled(open);
    buttonRemoveComment->SetEnabled(commentList.CanDeleteComment(comment));
    // Adding a topic is enabled only when get_all_objects reports more than zero for this plugin.
    buttonAddTopic->SetEnabled(get_all_objects(pid, nullptr, 0) > 0);
}

void Tfrm_topics::SelectTopic(Topic* topic)
{
    const int row = topicList.RowOf(topic);
    // A topic that has no row now, gone or filtered out, leaves everything as it is.
    if (row < 0) return;
    // Any open editor commits into the topic it was opened on before the row changes.
    EndEditing(true);
    state.chosenGone = false;
    topicList.SelectRowQuietly(row);
    state.ShowTopic(topicList.GetTopic(row));
    ReloadCurrentTopic();
}

void Tfrm_topics::ChooseShownTopic()
{
    // Only acts when the chosen topic was marked gone; the flag is cleared and the buttons follow
    // the shown topic.
    if (!state.chosenGone) return;
    state.chosenGone = false;
    SetButtonsState();
}

// ---- Theme ----------------------------------------------------------------------------------------

void Tfrm_topics::update_gui_colors()
{
    using C = viewer::GuiColor;
    // Reads one of the viewer's theme colours for this plugin.
    auto host = [this](C index) { return viewer::GuiColorOf(pid, index); };
    SetColor(host(C::Window));
    for (ZM_common_grid* grid : {gridTopics, gridComments, gridInfo})
        plugin->SetupGridColors(grid);
    for (ZM_Panel* panel : {panelTopicButtons, panelSearch, panelTopicView, panelTopicData, panelToolbar,
                            panelComments, panelCommentsButtons})
        plugin->SetupPanelColors(panel);
    plugin->SetupSplitterColors(splitter);
    plugin->SetupSplitterColors(splitterTopic);
    // Captions in the theme's text colour (black on the dark panels would not read).
    for (ZM_custom_button* button : {buttonAddTopic, buttonRemoveTopic, buttonAddComment, buttonRemoveComment,
                                     buttonGotoView, buttonReplaceView, buttonTooltip})
        button->Font()->SetColor(host(C::Text));
    // The card painter is told whether the theme is dark.
    state.cardOptions.darkTheme = plugin->IsDarkTheme();
    for (ZM_Panel* header : {panelSelectedTopic, panelTopicsText, panelCommentsText})
    {
        header->SetColor(host(C::Caption));
        header->Font()->SetColor(static_cast<TColor>(0xFFFFFF));
    }
    pictureView->SetHoverColor(host(C::SelGradientLo));
    pictureView->SetPressedColor(host(C::FocusGradientMid));
    shapeLine->Pen()->SetColor(host(C::GridLine));
    // Each of the three known themes sets the ribbon's style, colour scheme and accent and the
    // check-box skin; any other leaves them as they were.
    switch (viewer::GuiTheme(pid))
    {
    case viewer::Theme::Black:
        ribbon->SetStyle(rs2010);
        ribbon->SetColorSchemeName(u"Office2010Black");
        ribbon->SetColorSchemeAccent(rcsaYellow);
        checkboxes->setSkinType(SkinType::black);
        break;
    case viewer::Theme::Blue:
        ribbon->SetStyle(rs2007);
        ribbon->SetColorSchemeName(u"Office2007Blue");
        ribbon->SetColorSchemeAccent(rcsaBlue);
        checkboxes->setSkinType(SkinType::blue);
        break;
    case viewer::Theme::White:
        ribbon->SetStyle(rs2013);
        ribbon->SetColorSchemeName(u"Office2013White");
        ribbon->SetColorSchemeAccent(rcsaBlue);
        checkboxes->setSkinType(SkinType::white);
        break;
    default:
        break;
    }
    // Repaints the whole window in the new colours.
    Invalidate();
}

void Tfrm_topics::CustomButtonDrawArrow(ZM_custom_button* button, TCanvas* canvas)
{
    const TRect r = button->ClientRect();
    const int d = button->DropDownWidth();
    TRect box;
    if (button->Vertical())
    {
        // Vertical buttons have the drop-down part at the bottom: the 5-by-4 arrow box is centred
        // across the button and in the last d pixels.
        box.top = (2 * r.bottom - d - 4) / 2;
        box.left = (r.left + r.right - 4) / 2;
        box.bottom = box.top + 4;
        box.right = box.left + 5;
    }
    else
    {
        // Example: a button 60 wide and 22 high with d = 14 gives left (120 - 14 - 5) / 2 = 50 and
        // top (22 - 3) / 2 = 9, so the box is 50..55 by 9..13.
        box.left = (2 * r.right - d - 5) / 2;
        box.top = (r.top + r.bottom - 3) / 2;
        box.right = box.left + 5;
        box.bottom = box.top + 4;
    }
    // The arrow is drawn in a different state while the pointer is over the drop-down part.
    ribbon->ColorScheme()->DrawArrowDown(canvas->Handle(), box, button->overDropDown ? 4 : 3);
}

void Tfrm_topics::customButtonOnDrawNormal(ZM_custom_button* button, TCanvas* canvas)
{
    // Only buttons with a popup menu get an arrow, which is why the sort button's menu is
    // detached.
    if (button->PopupMenu()) CustomButtonDrawArrow(button, canvas);
}

void Tfrm_topics::customButtonOnDrawHover(ZM_custom_button* button, TCanvas* canvas)
{
    // Hover and pressed fills use the same theme colours as the picture view's buttons.
    canvas->Brush()->SetColor(viewer::GuiColorOf(pid, viewer::GuiColor::SelGradientLo));
    canvas->FillRect(button->ClientRect());
    if (button->PopupMenu()) CustomButtonDrawArrow(button, canvas);
}

void Tfrm_topics::customButtonOnDrawDown(ZM_custom_button* button, TCanvas* canvas)
{
    canvas->Brush()->SetColor(viewer::GuiColorOf(pid, viewer::GuiColor::FocusGradientMid));
    canvas->FillRect(button->ClientRect());
    if (button->PopupMenu()) CustomButtonDrawArrow(button, canvas);
}

void Tfrm_topics::gridCommentsOnSelectNextCell(TObject*, int col, int row, int& newCol, int& newRow, char)
{
    // The next cell is the one given, so the grid stays where it is.
    newCol = col;
    newRow = row;
}

// ---- Messages -------------------------------------------------------------------------------------

void Tfrm_topics::WndProc(TMessage& message)
{
    // The three private messages are handled here; the base handling below still runs for every
    // message, these included.
    if (message.Msg == WM_COMMENTS_RELAYOUT)
        commentList.UpdateGridCommentsView();
    else if (message.Msg == WM_INFO_CELL_EDIT)
        fieldGrid.OpenCellEditor(static_cast<int>(message.WParam), static_cast<int>(message.LParam));
    else if (message.Msg == WM_DUE_DATE_REFUSED)
        fieldGrid.TellDueDateRefused(
            static_cast<FieldGridView::DueDateRefusal>(std::min<WPARAM>(message.WParam, 2)));
    TForm::WndProc(message);
}

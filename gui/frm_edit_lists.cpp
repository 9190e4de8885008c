/*
 * Runs a modal editor for one of the plugin's named lists, such as statuses, types, stages,
 * priorities, labels or snippet types. The constructor builds every control in code, copies the
 * store's list into a working vector and finds the default entry. The grid reads its cells from
 * that copy through gridCellOnData. Actions add, remove and move entries, names are edited in
 * place through a line editor that checks each name on exit, and the list can be saved to or reset
 * from the default configuration. Each move records the default by its text and looks it up again
 * afterwards. Only OK hands the list and default to the store through AcceptData.
 */
#include "gui/frm_edit_lists.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "gui/form_checkboxes.h"
#include "model/attribute_values.h"
#include "model/default_config.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/winuser.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"
#include "sdk/viewer_theme.h"
#include "zm/controls/new_control.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_panel.h"

namespace
{

// Images of the list.
enum Glyph
{
    // The values double as image indexes because MakeImages adds the glyphs in this same order;
    // the actions and buttons pass them straight to the image list.
    GlyphAdd,
    GlyphRemove,
    GlyphDown,
    GlyphUp,
    GlyphSetAsDefault,
    GlyphResetDefault,
};

constexpr int kGlyphSize = 20;
// The single header row: grid rows and list entries always differ by this, through RowOf and
// EntryOf.
constexpr int kFixedRows = 1;

enum Column
{
    ColNo = 0,
    ColName = 1,
    ColDefault = 2,
};

const GRID_COLUMN kColumns[] = {
    {"No", u"column_no", nullptr, 30, false},
    {"Name", u"column_name", u"888888888888888", 0, false},
    {"Default", u"column_def_value", nullptr, 40, false},
};

// Fills and outlines a closed polygon through the given points with the current pen.
void Shape(TCanvas* canvas, TColor fill, TColor line, std::initializer_list<TPoint> points)
{
    canvas->Brush()->SetColor(fill);
    canvas->Pen()->SetColor(line);
    canvas->Polygon(points.begin(), static_cast<int>(points.size()) - 1);
}

// The six glyphs, drawn on the mask colour.
void DrawGlyph(TCanvas* canvas, Glyph glyph)
{
    // Whatever the shape leaves uncovered stays in the mask colour and becomes transparent in
    // AddMasked.
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, kGlyphSize, kGlyphSize));
    canvas->Pen()->SetWidth(1);
    const TColor green = Rgb(46, 160, 67), greenLine = Rgb(26, 110, 42);
    const TColor red = Rgb(218, 54, 51), redLine = Rgb(150, 30, 30);
    const TColor blue = Rgb(38, 120, 214), blueLine = Rgb(20, 76, 150);
    const TColor gold = Rgb(247, 190, 40), goldLine = Rgb(176, 120, 10);
    switch (glyph)
    {
    case GlyphAdd:
        Shape(canvas, green, greenLine,
              {{8, 3},
               {12, 3},
               {12, 8},
               {17, 8},
               {17, 12},
               {12, 12},
               {12, 17},
               {8, 17},
               {8, 12},
               {3, 12},
               {3, 8},
               {8, 8}});
        break;
    case GlyphRemove:
        Shape(canvas, red, redLine, {{3, 8}, {17, 8}, {17, 12}, {3, 12}});
        break;
    case GlyphDown:
        Shape(canvas, blue, blueLine, {{8, 3}, {12, 3}, {12, 10}, {16, 10}, {10, 17}, {4, 10}, {8, 10}});
        break;
    case GlyphUp:
        Shape(canvas, blue, blueLine, {{10, 3}, {16, 10}, {12, 10}, {12, 17}, {8, 17}, {8, 10}, {4, 10}});
        break;
    case GlyphSetAsDefault:
        Shape(canvas, gold, goldLine,
              {{10, 2}, {12, 8}, {18, 8}, {13, 12}, {15, 18}, {10, 14}, {5, 18}, {7, 12}, {2, 8}, {8, 8}});
        break;
    case GlyphResetDefault:
        // A ring open at the top right, its end an arrow head turning anticlockwise.
        canvas->Brush()->SetColor(blue);
        canvas->Pen()->SetColor(blueLine);
        canvas->Ellipse(3, 3, 18, 18);
        // The inner disc is painted out in the mask colour, and then a mask-coloured wedge from
        // the centre to the top right corner cuts the ring open. The arrow head is drawn last,
        // over the edge of the gap.
        canvas->Brush()->SetColor(clFuchsia);
        canvas->Ellipse(7, 7, 14, 14);
        canvas->Pen()->SetColor(clFuchsia);
        canvas->Polygon(std::initializer_list<TPoint>{{11, 10}, {19, 1}, {19, 10}}.begin(), 2);
        Shape(canvas, blue, blueLine, {{13, 1}, {19, 7}, {13, 9}});
        break;
    }
}

TImageList* MakeImages(TComponent* owner)
{
    auto* list = make<TImageList>(owner);
    list->SetSize(kGlyphSize, kGlyphSize);
    // Same order as the Glyph enum, so each value is its own index in the list.
    for (Glyph g : {GlyphAdd, GlyphRemove, GlyphDown, GlyphUp, GlyphSetAsDefault, GlyphResetDefault})
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(kGlyphSize, kGlyphSize);
        DrawGlyph(bitmap.Canvas(), g);
        list->AddMasked(&bitmap, clFuchsia);
    }
    return list;
}

ZM_Panel* NewPanel(TComponent* owner, TWinControl* parent, const char16_t* name, const TRect& r, TAlign align)
{
    auto* panel = NewControl<ZM_Panel>(owner, parent, name, r.left, r.top, r.Width(), r.Height(), align);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(u"");
    return panel;
}

TAction* NewAction(TActionList* list, const char16_t* name, WORD shortCut, int image, TNotifyEvent onExecute)
{
    // The action is owned by the list's owner, the form, so it is freed with the form; the list
    // only groups it and supplies its images.
    auto* action = make<TAction>(list->Owner());
    action->SetName(name);
    action->SetActionList(list);
    action->SetShortCut(shortCut);
    action->SetImageIndex(image);
    action->OnExecute = std::move(onExecute);
    return action;
}

// Caption and base-name keys by kind; null where the kind has none.
struct KindTexts
{
    const char* caption;
    const char* baseName;
};

// Any other kind gets two nulls. Localization then keeps the form's own caption key and leaves
// baseName empty, so GetNewStatus numbers the new entries.
KindTexts TextsOf(TopicList::Enum kind)
{
    switch (kind)
    {
    case TopicList::TopicStatus:
        return {"caption.edit_topic_statuses", "text.status"};
    case TopicList::TopicType:
        return {"caption.edit_topic_types", "text.type"};
    case TopicList::Stage:
        return {"caption.edit_stages", "text.stage"};
    case TopicList::Priority:
        return {"caption.edit_priorities", "text.priority"};
    case TopicList::Label:
        return {"caption.edit_labels", "text.label"};
    case TopicList::SnippetType:
        return {"caption.edit_snippet_types", "text.snippet_type"};
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

// ---- Creation -------------------------------------------------------------------------------------

void Tfrm_edit_lists::execute(TForm* owner, Plugin* plugin, TopicList::Enum kind)
{
    // A model load that comes while the dialog is open waits until its list is in the store.
    CommandScope(*plugin).Loop(
        [&]
        {
            // The smart pointer frees the dialog when the lambda ends, after AcceptData has read
            // its list.
            TObjectPtr<Tfrm_edit_lists> dialog(make<Tfrm_edit_lists>(owner, plugin, kind));
            // The lists change, no topic does.
            if (dialog->ShowModal() == mrOk) dialog->AcceptData();
            return 0;
        });
}

Tfrm_edit_lists::Tfrm_edit_lists(TForm* owner, Plugin* plugin, TopicList::Enum kind)
    : TForm(owner, 0), kind(kind), plugin(plugin), pid(plugin->pid)
{
    BuildControls();
    const std::vector<UnicodeString>& stored = GetList();
    // The store's list is copied, so edits change only the copy until AcceptData.
    list = stored;
    // This must follow the copy because the lookup searches list; a stored default that the list
    // does not hold gives no default.
    SetDefaultValue(plugin->Store()->DefaultValues[kind]);
    SetupGrid();
    Localization();
    // The grid gets the focus first, so the arrow keys and the shortcuts act on the list at once.
    SetActiveControl(grid);
}

Tfrm_edit_lists::~Tfrm_edit_lists()
{
    // The buttons hold the image list without a destruction notice.
    for (ZM_custom_button* b :
         {buttonUp, buttonDown, buttonSeparator, buttonDefault, buttonAdd, buttonRemove})
        b->setImageList(nullptr);
}

void Tfrm_edit_lists::BuildControls()
{
    SetName(u"frm_edit_lists");
    SetCaption(u"caption.edit");
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetClientWidth(366);
    SetClientHeight(270);
    Constraints()->SetMinWidth(340);
    Constraints()->SetMinHeight(230);
    SetPosition(poOwnerFormCenter);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    // OK over a name the editor refuses leaves the dialog open (the list would go to the store
    // without the name the user sees).
    OnCloseQuery = [this](TObject*, bool& canClose)
    {
        // Any close other than OK goes ahead unchecked.
        if (ModalResult() != mrOk) return;
        // A click on OK has just asked the editor to let go; it said why it did not.
        canClose = m_nameRefused && grid->getActiveEditor() ? false : FinishEditing();
    };

    // The popup parent is the owner form's window if it exists, or else the viewer's host window
    // if that is still a window.
    TForm* ownerForm = dynamic_cast<TForm*>(Owner());
    if (ownerForm && ownerForm->HandleAllocated())
        SetPopupParentWindow(ownerForm->Handle());
    else if (plugin->host_window && IsWindow(plugin->host_window))
        SetPopupParentWindow(plugin->host_window);
    if (!ownerForm)
    {
        // Without a window to centre on, the dialog sits in the middle of the 3D view.
        RECT view{};
        get_view_rect(pid, &view);
        // An empty or inverted view rectangle falls back to centring on the screen.
        if (view.right > view.left && view.bottom > view.top)
        {
            SetPosition(poDesigned);
            // Example: a view from 100 to 900 and a form width of 382 give a left of (100 + 900 -
            // 382) / 2 = 309.
            SetLeft((view.left + view.right - Width()) / 2);
            SetTop((view.top + view.bottom - Height()) / 2);
        }
        else
            SetPosition(poScreenCenter);
    }

    images = MakeImages(this);
    images->SetName(u"images");
    actions = make<TActionList>(this);
    actions->SetName(u"actions");
    actions->SetImages(images);
    // Insert adds, Delete removes, and Ctrl with Up or Down moves the current entry.
    actionAdd = NewAction(actions, u"actionAdd", ShortCut(VK_INSERT, TShiftState()), GlyphAdd,
                          [this](TObject* s) { actionAddOnExectute(s); });
    actionRemove = NewAction(actions, u"actionRemove", ShortCut(VK_DELETE, TShiftState()), GlyphRemove,
                             [this](TObject* s) { actionRemoveOnExecute(s); });
    actionMoveUp = NewAction(actions, u"actionMoveUp", ShortCut(VK_UP, TShiftState() << ssCtrl), GlyphUp,
                             [this](TObject* s) { actionMoveUpOnExecute(s); });
    actionMoveDown = NewAction(actions, u"actionMoveDown", ShortCut(VK_DOWN, TShiftState() << ssCtrl),
                               GlyphDown, [this](TObject* s) { actionMoveDownOnExecute(s); });
    // Set and reset default have no shortcut; they are reached only through the popup menu on
    // buttonDefault.
    actionSetAsDefault = NewAction(actions, u"actionSetAsDefault", 0, GlyphSetAsDefault,
                                   [this](TObject* s) { actionSetAsDefaultOnExecute(s); });
    actionResetDefault = NewAction(actions, u"actionResetDefault", 0, GlyphResetDefault,
                                   [this](TObject* s) { actionResetDefaultOnExecute(s); });

    popup = make<TPopupMenu>(this);
    popup->SetName(u"popup");
    popup->SetImages(images);
    itemSetAsDefault = make<TMenuItem>(this);
    itemSetAsDefault->SetName(u"itemSetAsDefault");
    itemSetAsDefault->SetAction(actionSetAsDefault);
    popup->Items()->Add(itemSetAsDefault);
    itemResetDefault = make<TMenuItem>(this);
    itemResetDefault->SetName(u"itemResetDefault");
    itemResetDefault->SetAction(actionResetDefault);
    popup->Items()->Add(itemResetDefault);

    // Every tool button shows a glyph from the form's image list and shows its hint.
    auto button = [this](TWinControl* parent, const char16_t* name, const TRect& r, TAlign align, int image)
    {
        auto* b =
            NewControl<ZM_custom_button>(this, parent, name, r.left, r.top, r.Width(), r.Height(), align);
        b->setImageList(images);
        b->setImageIndex(image);
        b->SetShowHint(true);
        return b;
    };

    // The bottom first: panels aligned to the bottom stack upwards in the order of their tops.
    panelBottom = NewPanel(this, this, u"panelBottom", TRect(0, 233, 366, 270), alBottom);
    panelBottom->SetTag(2);
    panelBottom->SetBorderWidth(5);
    buttonAdd = button(panelBottom, u"buttonAdd", TRect(5, 5, 80, 32), alLeft, GlyphAdd);
    buttonAdd->SetAction(actionAdd);
    buttonRemove = button(panelBottom, u"buttonRemove", TRect(80, 5, 160, 32), alLeft, GlyphRemove);
    buttonRemove->SetAction(actionRemove);
    panelButtons = NewPanel(this, panelBottom, u"panelButtons", TRect(200, 5, 361, 32), alRight);
    panelButtons->SetTag(-1);
    buttonOk = NewControl<TButton>(this, panelButtons, u"buttonOk", 0, 1, 75, 25);
    buttonOk->SetCaption(u"btn_ok");
    buttonOk->SetDefault(true);
    buttonOk->SetModalResult(mrOk);
    buttonCancel = NewControl<TButton>(this, panelButtons, u"buttonCancel", 86, 1, 75, 25);
    buttonCancel->SetCaption(u"btn_cancel");
    buttonCancel->SetCancel(true);
    buttonCancel->SetModalResult(mrCancel);

    panelLine = NewPanel(this, this, u"panelLine", TRect(0, 231, 366, 233), alBottom);
    panelLine->SetBevelOuter(bvLowered);

    panelMain = NewPanel(this, this, u"panelMain", TRect(0, 0, 366, 231), alClient);
    panelLeft = NewPanel(this, panelMain, u"panelLeft", TRect(327, 0, 366, 231), alRight);
    panelLeft->SetBorderWidth(5);
    buttonUp = button(panelLeft, u"buttonUp", TRect(5, 5, 34, 33), alTop, GlyphUp);
    buttonUp->SetAction(actionMoveUp);
    buttonDown = button(panelLeft, u"buttonDown", TRect(5, 33, 34, 61), alTop, GlyphDown);
    buttonDown->SetAction(actionMoveDown);
    // Index -1 gives no glyph: this button only draws a dividing line.
    buttonSeparator = button(panelLeft, u"buttonSeparator", TRect(5, 61, 34, 69), alTop, -1);
    buttonSeparator->setSeparator(true);
    // A line across the column of buttons.
    buttonSeparator->SetVertical(true);
    // The bounds are set again after the orientation change, 8 pixels high across the 29-pixel
    // column.
    buttonSeparator->SetBounds(5, 61, 29, 8);
    buttonDefault = button(panelLeft, u"buttonDefault", TRect(5, 69, 34, 97), alTop, GlyphSetAsDefault);
    buttonDefault->SetPopupMenu(popup);
    // A click anywhere on the button opens the set and reset default menu.
    buttonDefault->SetWholeBtnDropDown(true);

    grid = NewControl<ZM_common_grid>(this, panelMain, u"grid", 12, 12, 312, 207, alClient);
    grid->Margins()->SetBounds(12, 12, 3, 12);
    grid->SetAlignWithMargins(true);
    grid->setShowBorder(false);
    grid->SetDefaultDrawing(false);
    grid->setUseChecks(false);
    grid->SetDblClickActivateEditor(true);
    // The grid reports selection, cell data and check-box clicks through these handlers;
    // gridCellOnData alone supplies every cell's text.
    grid->OnSelectCell = [this](TObject* s, int col, int row, bool& can)
    { gridOnSelectCell(s, col, row, can); };
    grid->OnCellData = [this](TObject* s, GridCellData& cell) { gridCellOnData(s, cell); };
    grid->OnCheckboxClick = [this](TObject* s, const GridCellData& cell) { gridCheckboxOnClick(s, cell); };

    // One line editor serves the name column, and its enter and exit handlers swap the dialog's
    // keyboard keys.
    editor = make<ZM_line_edit>(this);
    editor->SetName(u"editor");
    editor->OnEnter = [this](TObject* s) { editorOnEnter(s); };
    editor->OnExit = [this](TObject* s, bool& allow) { editorOnExit(s, allow); };
}

// ---- Texts and colours ------------------------------------------------------------------------------

void Tfrm_edit_lists::Localization()
{
    // A missing key gives an empty string rather than a null pointer.
    auto text = [this](const char* key)
    {
        const char16_t* t = get_text(pid, key);
        return t ? UnicodeString(t) : UnicodeString();
    };
    actionAdd->SetCaption(text("text.add"));
    // Add and Remove show their caption as their hint as well.
    actionAdd->SetHint(actionAdd->Caption());
    actionRemove->SetCaption(text("text.remove"));
    actionRemove->SetHint(actionRemove->Caption());
    // Auto size is switched on after the captions are set, so the buttons fit the translated text.
    buttonAdd->SetAutoSize(true);
    buttonRemove->SetAutoSize(true);
    actionMoveUp->SetHint(text("text.move_up"));
    actionMoveDown->SetHint(text("text.move_down"));
    actionSetAsDefault->SetCaption(text("text.set_as_default"));
    actionResetDefault->SetCaption(text("text.reset_default"));
    buttonOk->SetCaption(text("btn_ok"));
    buttonCancel->SetCaption(text("btn_cancel"));
    const KindTexts keys = TextsOf(kind);
    // Without a key of its own the form keeps its own caption, looked up like every designed text.
    SetCaption(text(keys.caption ? keys.caption : AnsiString(Caption()).c_str()));
    // An empty baseName makes GetNewStatus number the new entries.
    baseName = keys.baseName ? text(keys.baseName) : UnicodeString();
    noDataText = text("grid.noData");
}

void Tfrm_edit_lists::UpdateGuiColors()
{
    plugin->SetupGridColors(grid);
    for (ZM_Panel* panel : {panelBottom, panelButtons, panelMain, panelLine, panelLeft})
        plugin->SetupPanelColors(panel);
    // The captions on the bottom panel in the viewer's text colour, readable in the dark theme too.
    const TColor text = viewer::GuiColorOf(pid, viewer::GuiColor::Text);
    for (ZM_custom_button* b : {buttonAdd, buttonRemove})
        b->Font()->SetColor(text);
    // The grid's check boxes in the set of the viewer's theme.
    if (!m_checkboxes)
    {
        // Made on the first show and owned by the smart pointer; later shows only change its skin.
        m_checkboxes.reset(make<TFormCheckboxes>());
        m_checkboxes->addGrid(grid);
    }
    const viewer::Theme theme = viewer::GuiTheme(pid);
    // Any theme other than Blue and Black maps to the white set; the silver set is never chosen
    // here.
    m_checkboxes->setSkinType(theme == viewer::Theme::Blue    ? SkinType::blue
                              : theme == viewer::Theme::Black ? SkinType::black
                                                              : SkinType::white);
}

void Tfrm_edit_lists::FormShow(TObject*)
{
    UpdateGuiColors();
}

void Tfrm_edit_lists::ShowInformation(const char* key)
{
    // Missing texts show as empty strings, and the box runs inside the plugin's command scope like
    // the dialog itself.
    const char16_t* text = get_text(pid, key);
    const char16_t* caption = get_text(pid, "messagebox.information");
    CommandScope(*plugin).Loop(
        [&] {
            return Application->MessageBox(text ? text : u"", caption ? caption : u"",
                                           MB_OK | MB_ICONINFORMATION);
        });
}

// ---- The list ---------------------------------------------------------------------------------------

std::vector<UnicodeString>& Tfrm_edit_lists::GetList()
{
    return plugin->Store()->Lists[kind];
}

UnicodeString Tfrm_edit_lists::GetDefaultValue()
{
    // An index left out of range after the list shrank is reset to -1 here, so callers read an
    // empty default rather than a wrong entry.
    if (defaultIndex < 0 || defaultIndex >= static_cast<int>(list.size())) defaultIndex = -1;
    return defaultIndex < 0 ? UnicodeString() : list[static_cast<size_t>(defaultIndex)];
}

void Tfrm_edit_lists::SetDefaultValue(const UnicodeString& text)
{
    // An empty default is no default, also beside an empty entry of a list read from a file.
    if (text.IsEmpty())
    {
        defaultIndex = -1;
        return;
    }
    // The first entry equal to the text becomes the default.
    auto it = std::find(list.begin(), list.end(), text);
    defaultIndex = it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

UnicodeString Tfrm_edit_lists::GetNewStatus()
{
    // A kind without a base name numbers its new entries ("1", "2"...) rather than adding empty or
    // blank-led names that the editor itself would refuse; nor does it add a name that another
    // entry has in other letter case.
    auto candidate = [this](int k)
    {
        if (k == 0) return baseName;
        // Example: with baseName "Status" and both "Status" and "Status 1" in the list, k = 0 and
        // k = 1 are taken and "Status 2" is returned. An empty baseName starts at k = 1 and gives
        // "1", then "2". The loop always ends because the list is finite.
        return baseName.IsEmpty() ? IntToStr(k) : baseName + u" " + IntToStr(k);
    };
    for (int k = baseName.IsEmpty() ? 1 : 0;; ++k)
    {
        UnicodeString name = candidate(k);
        if (!IsNameDuplicated(name, -1)) return name;
    }
}

bool Tfrm_edit_lists::IsNameDuplicated(const UnicodeString& text, int index)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != index && AnsiSameText(list[i], text)) return true;
    return false;
}

int Tfrm_edit_lists::RowOf(int r) const
{
    return r + kFixedRows;
}

int Tfrm_edit_lists::EntryOf(int row) const
{
    return row - kFixedRows;
}

// ---- The grid ---------------------------------------------------------------------------------------

void Tfrm_edit_lists::SetupGrid()
{
    // A local copy of the columns lets the hidden flag change per kind without touching kColumns.
    GRID_COLUMN columns[std::size(kColumns)];
    std::copy(std::begin(kColumns), std::end(kColumns), columns);
    // Labels have no default column, so their grid shows only the number and the name.
    columns[ColDefault].hidden = kind == TopicList::Label;
    INIT_GRID init{3, 2, ColName, 1, kFixedRows, "EditLists", true};
    grid->init_grid(&init, columns);
    grid->setShowButtonAndMenu(false);
    // This runs after init_grid because it asks the grid which columns are hidden.
    FitHeaders();
    grid->setColEditors(ColName, editor);
    RefreshGrid();
}

UnicodeString Tfrm_edit_lists::HeaderText(int colId)
{
    // By the column's key: a caption already translated is no key (and not always 1250 text).
    if (colId < 0 || colId >= static_cast<int>(std::size(kColumns))) return UnicodeString();
    const char16_t* text = get_text(pid, AnsiString(kColumns[colId].caption).c_str());
    return text ? UnicodeString(text) : UnicodeString();
}

void Tfrm_edit_lists::FitHeaders()
{
    // The widths were chosen for the viewer's own font and texts; wider headers must neither push
    // the names out of view nor squeeze them below the sample's width.
    TEXT_ELEM* table = grid->textElemTable ? grid->textElemTable : GridCellData::DefaultTextElemTable;
    ZM_FONT* font = table ? grid->getZmFont(table[1].fontIndex) : nullptr;
    ZM_FONT* sampleFont = table ? grid->getZmFont(table[9].fontIndex) : nullptr;
    // If either font is missing, the widths set by init_grid stay as they are.
    if (!font || !font->font || !sampleFont || !sampleFont->font) return;
    TBitmap scratch(1, 1);
    TCanvas* canvas = scratch.Canvas();
    canvas->Font()->Assign(sampleFont->font);
    const UnicodeString sample(kColumns[ColName].mask);
    // The least width of the name column is the width of its sample text in the sample font.
    const int nameLeast = calcCellWidth(canvas->Handle(), sampleFont, sample, true, true, 0, nullptr);
    canvas->Font()->Assign(font->font);

    struct Fit
    {
        int id, least, need, width;
    };
    std::vector<Fit> fits;
    // The room is the grid's width at the dialog's smallest size, less a vertical scroll bar.
    // Example: a grid 312 wide in a form 42 wider than its minimum, with a 17-pixel scroll bar,
    // gives 312 - 42 - 17 = 253.
    int room =
        grid->Width() - std::max(0, Width() - Constraints()->MinWidth()) - GetSystemMetrics(SM_CXVSCROLL);
    for (int id : {ColNo, ColName, ColDefault})
    {
        if (grid->getColHidden(id)) continue;
        const int least = id == ColName ? nameLeast : kColumns[id].width;
        // A header needs its text width plus two average characters, and never less than the
        // column's least width.
        const int need = std::max(least, canvas->TextWidth(HeaderText(id)) + 2 * font->charWidth);
        fits.push_back({id, least, need, least});
        room -= least + grid->GridLineWidth();
    }
    // The room left at the dialog's smallest, a vertical scroll bar shown, goes to the headers
    // in equal shares, a header that needs less leaving the rest to the others; what does not
    // fit is clipped.
    std::sort(fits.begin(), fits.end(),
              [](const Fit& a, const Fit& b) { return a.need - a.least < b.need - b.least; });
    for (size_t i = 0; i < fits.size() && room > 0; ++i)
    {
        // Sorted by extra need, the smaller needs are served first and leave their unused share to
        // later columns. Example: 60 pixels of room and extra needs of 0, 10 and 50 give shares of
        // 20, then 30, then 50, so the columns grow by 0, 10 and 50.
        const int share = room / static_cast<int>(fits.size() - i);
        const int given = std::min(fits[i].need - fits[i].least, share);
        fits[i].width += given;
        room -= given;
    }
    // The name column's width is the least of the stretched column.
    for (const Fit& f : fits)
        grid->set_width(f.id, f.width);
}

void Tfrm_edit_lists::RefreshGrid()
{
    // There is always at least one data row, so an empty list still shows its no-data row.
    grid->SetRowCount(kFixedRows + std::max<int>(1, static_cast<int>(list.size())));
    grid->ClearChecks();
    grid->Invalidate();
    // -1 makes SetButtonsState read the grid's current row.
    SetButtonsState(-1);
}

void Tfrm_edit_lists::SetButtonsState(int row)
{
    if (row == -1) row = grid->getRow();
    const size_t n = list.size();
    // For the header row the entry is -1, which becomes a huge unsigned value, so every r < n test
    // below also rejects that row.
    const auto r = static_cast<size_t>(static_cast<unsigned>(EntryOf(row)));
    if (n == 0)
    {
        actionRemove->SetEnabled(false);
        actionMoveUp->SetEnabled(false);
        actionMoveDown->SetEnabled(false);
        return;
    }
    // Remove needs two entries, so the list never becomes empty through it; move down needs an
    // entry below the current one.
    actionRemove->SetEnabled(n >= 2 && r < n);
    // Move up is refused on the first data row.
    actionMoveUp->SetEnabled(row != kFixedRows && r < n);
    actionMoveDown->SetEnabled(r < n - 1);
}

void Tfrm_edit_lists::gridOnSelectCell(TObject*, int, int row, bool&)
{
    SetButtonsState(row);
}

void Tfrm_edit_lists::gridCellOnData(TObject*, GridCellData& cell)
{
    if (cell.row < kFixedRows)
    {
        cell.text = HeaderText(cell.colId);
        // One line, cut with an ellipsis where the column is narrower: a taller header row would
        // bring the scroll bar at the dialog's smallest.
        cell.RemoveTextFlag(DT_WORDBREAK);
        cell.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
        return;
    }
    const int r = EntryOf(cell.row);
    // Rows past the list, which are only the single row of an empty list, show the no-data text.
    if (r < 0 || r >= static_cast<int>(list.size()))
    {
        cell.SetEmptyText(noDataText);
        return;
    }
    switch (cell.colId)
    {
    case ColNo:
        cell.text = IntToStr(r + 1);
        cell.AddTextFlag(DT_RIGHT);
        cell.cellType = 3;
        break;
    case ColName:
        cell.text = list[static_cast<size_t>(r)];
        cell.EnableEditor();
        break;
    case ColDefault:
        cell.AddStateFlag(GCS_CHECKBOX);
        // Only the entry at defaultIndex is ticked, so at most one box shows as checked.
        cell.checkState = r == defaultIndex ? GCS_CHECKED : GCS_UNCHECKED;
        break;
    default:
        break;
    }
}

void Tfrm_edit_lists::gridCheckboxOnClick(TObject*, const GridCellData& cell)
{
    const int r = EntryOf(cell.row);
    if (r < 0 || r >= static_cast<int>(list.size())) return;
    // A click on the ticked box clears the default, and a click on another box moves the default
    // there.
    defaultIndex = defaultIndex == r ? -1 : r;
    grid->Invalidate();
}

// ---- The name editor --------------------------------------------------------------------------------

void Tfrm_edit_lists::editorOnEnter(TObject*)
{
    // While a name is being edited, Enter, Escape and Delete reach the editor instead of OK,
    // Cancel and Remove.
    buttonOk->SetDefault(false);
    buttonCancel->SetCancel(false);
    actionRemove->SetShortCut(0);
}

void Tfrm_edit_lists::editorOnExit(TObject*, bool& allow)
{
    const int r = EntryOf(grid->getRow());
    // Only a changed name on a real entry is checked. It is taken trimmed only when it is not
    // empty, is unique in any letter case and fits the attribute. A refused name shows its message
    // and keeps allow false, so the focus stays in the editor.
    if (editor->Modified() && r >= 0 && r < static_cast<int>(list.size()))
    {
        const UnicodeString text = editor->Text().Trim();
        if (text.IsEmpty())
        {
            ShowInformation("messagebox.empty_name_message");
            allow = false;
        }
        else if (IsNameDuplicated(text, r))
        {
            ShowInformation("messagebox.unique_name_message");
            allow = false;
        }
        else if (!FitsAttribute(text))
        {
            ShowInformation("messagebox.long_name_message");
            allow = false;
        }
        else
            list[static_cast<size_t>(r)] = text;
    }
    // Remembered for OnCloseQuery, so OK after a refusal does not ask the editor to leave again.
    m_nameRefused = !allow;
    // The dialog's keys come back whether or not the name was taken.
    buttonOk->SetDefault(true);
    buttonCancel->SetCancel(true);
    actionRemove->SetShortCut(ShortCut(VK_DELETE, TShiftState()));
}

bool Tfrm_edit_lists::FinishEditing()
{
    TWinControl* open = grid->getActiveEditor();
    if (!open) return true;
    // Leaving the editor runs its exit, which takes the name or refuses it and keeps the focus.
    if (open->Focused()) grid->SetFocus();
    // Moving the focus to the grid runs editorOnExit. A refused name leaves the editor visible,
    // and that is reported as false.
    return !open->Visible();
}

// ---- Actions ----------------------------------------------------------------------------------------

void Tfrm_edit_lists::actionAddOnExectute(TObject*)
{
    // Each action ends any editing first, and a refused name cancels the action.
    if (!FinishEditing()) return;
    // The default is kept by its text, because inserting shifts the entry indexes.
    const UnicodeString defaultText = GetDefaultValue();
    const int row = grid->getRow();
    const UnicodeString name = GetNewStatus();
    if (list.empty())
        list.push_back(name);
    else
    {
        // The new entry goes just below the current one, clamped to the list's end. Example: with
        // the header row selected, EntryOf gives -1, so at = 0; row 3, which is entry 2, in a list
        // of 5 gives at = 3.
        const size_t at = std::min(list.size(), static_cast<size_t>(std::max(0, EntryOf(row) + 1)));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), name);
    }
    SetDefaultValue(defaultText);
    RefreshGrid();
    // The row below the old current row is the new entry in both cases above.
    grid->SelectRow(row + 1);
}

void Tfrm_edit_lists::actionRemoveOnExecute(TObject*)
{
    if (!FinishEditing()) return;
    const UnicodeString defaultText = GetDefaultValue();
    ReverseGridIterator rows(grid);
    // Each row the iterator yields goes through RemoveRow, which stops removing once one entry is
    // left.
    for (int row = rows.GetFirst(); row != -1; row = rows.GetNext())
        RemoveRow(row);
    SetDefaultValue(defaultText);
    RefreshGrid();
}

void Tfrm_edit_lists::RemoveRow(int row)
{
    if (row == -1) row = grid->getRow();
    const int r = EntryOf(row);
    // Never removes the last entry, matching the Remove action being disabled below two entries.
    if (list.size() < 2 || r < 0 || r >= static_cast<int>(list.size())) return;
    list.erase(list.begin() + r);
}

void Tfrm_edit_lists::actionMoveUpOnExecute(TObject*)
{
    if (!FinishEditing()) return;
    const int row = grid->getRow();
    const int r = EntryOf(row);
    if (row == kFixedRows || r < 0 || r >= static_cast<int>(list.size())) return;
    const UnicodeString defaultText = GetDefaultValue();
    // After the swap, SetDefaultValue finds the default text at its new position.
    std::swap(list[static_cast<size_t>(r)], list[static_cast<size_t>(r - 1)]);
    SetDefaultValue(defaultText);
    RefreshGrid();
    grid->SelectRow(row - 1);
}

void Tfrm_edit_lists::actionMoveDownOnExecute(TObject*)
{
    if (!FinishEditing()) return;
    const int row = grid->getRow();
    const int r = EntryOf(row);
    // No move below the last entry, or from the header row.
    if (r < 0 || r + 1 >= static_cast<int>(list.size())) return;
    const UnicodeString defaultText = GetDefaultValue();
    std::swap(list[static_cast<size_t>(r)], list[static_cast<size_t>(r + 1)]);
    SetDefaultValue(defaultText);
    RefreshGrid();
    grid->SelectRow(row + 1);
}

void Tfrm_edit_lists::actionSetAsDefaultOnExecute(TObject*)
{
    if (!FinishEditing()) return;
    // "default.cfg" holds no value that it would refuse when read (a list may come from a file).
    if (!DefaultConfig::FitsAValue(list))
    {
        ShowInformation("messagebox.long_name_message");
        return;
    }
    DefaultConfig* config = plugin->Defaults();
    TStringList* defaults = config->Lists[kind].get();
    // The configuration's list is replaced by the working copy and its default is stored as text.
    // The store and the dialog's own list stay as they are.
    defaults->Clear();
    for (const UnicodeString& entry : list)
        defaults->Add(entry);
    config->DefaultValues[kind] = GetDefaultValue();
}

void Tfrm_edit_lists::actionResetDefaultOnExecute(TObject*)
{
    if (!FinishEditing()) return;
    DefaultConfig* config = plugin->Defaults();
    config->ResetListAndDefaultValue(kind);
    // The working list is replaced by the reset defaults, but the store changes only if OK is
    // pressed.
    config->GetList(kind, list);
    SetDefaultValue(config->DefaultValues[kind]);
    RefreshGrid();
}

void Tfrm_edit_lists::AcceptData()
{
    // The only point where the edited list and its default text reach the store.
    plugin->Store()->ReplaceList(kind, list, GetDefaultValue());
}

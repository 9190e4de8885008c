#pragma once
// The value-list editor: one of the store's value lists in a grid (number, name, default), with
// entries added, removed and moved, the list kept as the user's own default list or the built-in
// list brought back. OK hands the edited list and its default to the store.

#include <memory>
#include <vector>

#include "model/comment_file.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/gfx/image_list.h"
#include "zm/controls/grid_cell_data.h"

class Plugin;
class TFormCheckboxes;
class ZM_common_grid;
class ZM_custom_button;
class ZM_line_edit;
class ZM_Panel;

class Tfrm_edit_lists : public TForm
{
public:
    // Shows the editor of one list modally, owned by the given form (may be null: then by the
    // viewer's main window); OK hands the list to the store and marks the data changed.
    static void execute(TForm* owner, Plugin* plugin, TopicList::Enum kind);

    Tfrm_edit_lists(TForm* owner, Plugin* plugin, TopicList::Enum kind);
    ~Tfrm_edit_lists() override;

    void AcceptData();
    // The store's list of the dialog's kind.
    std::vector<UnicodeString>& GetList();
    // The default entry's text, empty when there is none.
    UnicodeString GetDefaultValue();
    void SetDefaultValue(const UnicodeString& text);
    void SetupGrid();
    void RefreshGrid();
    // Row -1: the grid's current row.
    void SetButtonsState(int row);
    void RemoveRow(int row);
    // A name for a new entry that no entry has, in any letter case.
    UnicodeString GetNewStatus();
    // Another entry than index equals the text, ignoring letter case.
    bool IsNameDuplicated(const UnicodeString& text, int index);
    void ShowInformation(const char* key);
    void UpdateGuiColors();
    void Localization();

    void FormShow(TObject* sender);
    void gridOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridCellOnData(TObject* sender, GridCellData& cell);
    void gridCheckboxOnClick(TObject* sender, const GridCellData& cell);
    void editorOnEnter(TObject* sender);
    void editorOnExit(TObject* sender, bool& allow);
    void actionAddOnExectute(TObject* sender);
    void actionRemoveOnExecute(TObject* sender);
    void actionMoveUpOnExecute(TObject* sender);
    void actionMoveDownOnExecute(TObject* sender);
    void actionSetAsDefaultOnExecute(TObject* sender);
    void actionResetDefaultOnExecute(TObject* sender);

    ZM_Panel* panelMain;
    ZM_common_grid* grid;
    ZM_Panel* panelLeft;
    ZM_custom_button* buttonUp;
    ZM_custom_button* buttonDown;
    ZM_custom_button* buttonSeparator;
    ZM_custom_button* buttonDefault;
    ZM_Panel* panelLine;
    ZM_Panel* panelBottom;
    ZM_custom_button* buttonAdd;
    ZM_custom_button* buttonRemove;
    ZM_Panel* panelButtons;
    TButton* buttonOk;
    TButton* buttonCancel;
    ZM_line_edit* editor;
    TImageList* images;
    TActionList* actions;
    TAction* actionAdd;
    TAction* actionRemove;
    TAction* actionMoveUp;
    TAction* actionMoveDown;
    TAction* actionSetAsDefault;
    TAction* actionResetDefault;
    TPopupMenu* popup;
    TMenuItem* itemSetAsDefault;
    TMenuItem* itemResetDefault;

    TopicList::Enum kind;
    std::vector<UnicodeString> list;
    int defaultIndex = -1;
    UnicodeString baseName;
    UnicodeString noDataText;
    Plugin* plugin;
    void* pid;

private:
    void BuildControls();
    // The header text of a column: the viewer's text for its caption key.
    UnicodeString HeaderText(int colId);
    // Widens the columns whose header text would not fit, as far as the dialog at its smallest
    // has room beside the name column's least width (its sample's); longer headers are clipped.
    void FitHeaders();
    // Closes an open name editor first, so that its text lands on the entry it was opened on;
    // false when the editor refused to close (an empty or duplicate name).
    bool FinishEditing();
    // The grid row of entry r.
    int RowOf(int r) const;
    int EntryOf(int row) const;

    // The editor's last exit was refused (and said why).
    bool m_nameRefused = false;
    // Check-box glyphs of its own while no window of the plugin has installed any.
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> m_checkboxes;
};

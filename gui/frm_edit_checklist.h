#pragma once
// The check-list picker: the available items (labels, or the other topics) each with a check box,
// ticked when selected, then the selected items that are not available any more, ticked. OK
// replaces the selection with the ticked items in list order; Cancel leaves it alone.

#include <set>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/cx_check_list_box.h"
#include "platform/rtl/ustring.h"

class Plugin;
class ZM_Panel;

class Tfrm_edit_checklist : public TForm
{
public:
    // The dialog owned by owner, shown modally: true after OK, when the selection holds the ticked
    // items. relatedTopics titles it for related topics instead of labels.
    static bool Execute(TComponent* owner, Plugin* plugin, const std::vector<UnicodeString>& available,
                        std::vector<UnicodeString>& selection, bool relatedTopics);

    Tfrm_edit_checklist(TComponent* owner, Plugin* plugin, const std::vector<UnicodeString>& available,
                        std::vector<UnicodeString>& selection);

    // Events that delete or replace topics wait while the dialog is open.
    int ShowModal() override;

    void FillCheckList();
    void CreateSets();
    void ApplyUserSelection();
    void Localization();
    void ChangeTitle();
    void RestoreDefaultTitle();
    void UpdateGuiColors();
    void FormShow(TObject* sender);

    ZM_Panel* panelMain;
    TcxCheckListBox* checkList;
    ZM_Panel* panelLine;
    ZM_Panel* panelBottom;
    ZM_Panel* panelButtons;
    TButton* buttonOk;
    TButton* buttonCancel;

private:
    const std::vector<UnicodeString>& m_available;
    std::vector<UnicodeString>& m_selection;
    std::set<UnicodeString> m_selectedSet;
    std::set<UnicodeString> m_availableSet;
    Plugin* m_plugin;
    void* pid;
};

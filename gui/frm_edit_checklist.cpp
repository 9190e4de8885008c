/*
 * Runs the modal check-list dialog. The constructor builds the panels, list box and buttons, then
 * fills the list from the two vectors it refers to. Execute shows the dialog and, after OK, writes
 * the ticked texts back into the caller's selection vector. The dialog holds references to both
 * vectors, so they must outlive it; Execute's smart pointer frees the dialog when Execute returns.
 */
#include "gui/frm_edit_checklist.h"

#include "gui/dialog_layout.h"
#include "plugin/command_scope.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_panel.h"

bool Tfrm_edit_checklist::Execute(TComponent* owner, Plugin* plugin,
                                  const std::vector<UnicodeString>& available,
                                  std::vector<UnicodeString>& selection, bool relatedTopics)
{
    TObjectPtr<Tfrm_edit_checklist> dialog(make<Tfrm_edit_checklist>(owner, plugin, available, selection));
    // The constructor has already set the labels title through Localization, so the related-topics
    // title must be set after construction to stay.
    if (relatedTopics) dialog->ChangeTitle();
    // Any result other than OK, including closing the window, leaves the selection untouched.
    if (dialog->ShowModal() != mrOk) return false;
    dialog->ApplyUserSelection();
    return true;
}

Tfrm_edit_checklist::Tfrm_edit_checklist(TComponent* owner, Plugin* plugin,
                                         const std::vector<UnicodeString>& available,
                                         std::vector<UnicodeString>& selection)
    : TForm(owner, 0), m_available(available), m_selection(selection), m_plugin(plugin), pid(plugin->pid)
{
    SetName(u"frm_edit_checklist");
    SetupDialogForm(this, 396, 305, plugin->host_window);
    Constraints()->SetMinWidth(200);
    Constraints()->SetMinHeight(200);
    OnShow = [this](TObject* sender) { FormShow(sender); };

    panelMain = NewPanel(this, this, u"panelMain", alClient, 0);
    checkList = NewControl<TcxCheckListBox>(this, panelMain, u"checkList", 12, 12, 372, 217);
    checkList->SetAlign(alClient);
    checkList->Margins()->SetBounds(12, 12, 12, 12);
    checkList->SetAlignWithMargins(true);

    DialogButtons buttons = NewDialogButtons(this, 37, true);
    panelLine = buttons.line;
    panelBottom = buttons.bottom;
    panelButtons = buttons.buttons;
    buttonOk = buttons.ok;
    buttonCancel = buttons.cancel;

    FillCheckList();
    Localization();
}

int Tfrm_edit_checklist::ShowModal()
{
    // The base ShowModal runs inside the plugin's command scope loop, and the value the loop gives
    // back is dereferenced to the modal result.
    return *CommandScope(*m_plugin).Loop([this] { return TForm::ShowModal(); });
}

void Tfrm_edit_checklist::CreateSets()
{
    m_selectedSet.clear();
    // The sets give quick membership tests for the two loops below; duplicates in either vector
    // collapse here.
    m_selectedSet.insert(m_selection.begin(), m_selection.end());
    m_availableSet.clear();
    m_availableSet.insert(m_available.begin(), m_available.end());
}

void Tfrm_edit_checklist::FillCheckList()
{
    CreateSets();
    TcxCheckListBoxItems* items = checkList->Items();
    items->BeginUpdate();
    for (const UnicodeString& text : m_available)
    {
        TcxCheckListBoxItem* item = items->Add();
        item->SetText(text);
        item->SetChecked(m_selectedSet.count(text) != 0);
    }
    for (const UnicodeString& text : m_selection)
    {
        // Selected texts that are not available are appended after the available ones, ticked, so
        // OK keeps them unless the user unticks them. Example: available {A, B} and selection {B,
        // C} give the rows A unticked, B ticked, C ticked.
        if (m_availableSet.count(text)) continue;
        TcxCheckListBoxItem* item = items->Add();
        item->SetText(text);
        item->SetChecked(true);
    }
    items->EndUpdate();
}

void Tfrm_edit_checklist::ApplyUserSelection()
{
    // The selection is rebuilt in list order, so a text that appears twice in the available list
    // comes back twice if both of its rows stay ticked.
    m_selection.clear();
    TcxCheckListBoxItems* items = checkList->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Checked()) m_selection.push_back(items->Items(i)->Text());
}

void Tfrm_edit_checklist::Localization()
{
    RestoreDefaultTitle();
    buttonOk->SetCaption(get_text(pid, "btn_ok"));
    buttonCancel->SetCaption(get_text(pid, "btn_cancel"));
}

void Tfrm_edit_checklist::ChangeTitle()
{
    SetCaption(get_text(pid, "caption.edit_related_topic"));
}

void Tfrm_edit_checklist::RestoreDefaultTitle()
{
    SetCaption(get_text(pid, "caption.edit_labels"));
}

void Tfrm_edit_checklist::UpdateGuiColors()
{
    // Colours are applied on each show, so the dialog follows the viewer's theme at the moment it
    // opens.
    for (ZM_Panel* panel : {panelBottom, panelButtons, panelMain, panelLine})
        m_plugin->SetupPanelColors(panel);
    ThemeLookAndFeel(m_plugin, checkList->LookAndFeel());
}

void Tfrm_edit_checklist::FormShow(TObject*)
{
    UpdateGuiColors();
}

#include "zm/controls/zm_save_dialog.h"

#include "zm/base/zm_localization.h"

ZM_save_dialog::ZM_save_dialog(TComponent* owner) : TSaveDialog(owner)
{
    SetOptions(Options() << ofOverwritePrompt);
    // 200 x 15 dialog units of "MS Sans Serif" 8 below the system's dialog; the check box at
    // (67, 0), 150 x 10 units.
    m_template = new TPanel(this);
    m_template->SetName(u"ZM_SAVE_DIALOG");
    m_template->SetBevelOuter(bvNone);
    m_template->SetBounds(0, 0, 300, 24);
    m_template->Font()->SetName(u"MS Sans Serif");
    m_template->Font()->SetSize(8);
    m_check = new TCheckBox(this);
    static_cast<TControl*>(m_check)->SetParent(m_template);
    m_check->SetBounds(100, 0, 225, 16);
    m_check->SetTag(1);
    m_check->SetCaption(u"Otwórz w domyślnym programie");
    SetTemplate(m_template);
}

ZM_save_dialog::~ZM_save_dialog() = default;

// The system dialog shows the template when it opens (WM_SHOWWINDOW: text and check from
// openAfterSave) and every click in it (WM_COMMAND) reads the check back. Here the dialog is a
// provider call, so the template is set up before and read after it.
bool ZM_save_dialog::Execute()
{
    m_check->SetCaption(GetLocalizationText(TextId::open_open_in_default_app));
    m_check->SetChecked(openAfterSave);
    const bool chosen = TSaveDialog::Execute();
    openAfterSave = m_check->Checked();
    return chosen;
}

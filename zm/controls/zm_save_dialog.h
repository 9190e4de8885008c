#pragma once
// ZM_save_dialog: the save dialog of the grid export, with a check box below the system's dialog
// asking whether the file is opened in its default program afterwards. The choice is kept from one
// run to the next while the object lives.

#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"

class ZM_save_dialog : public TSaveDialog
{
public:
    explicit ZM_save_dialog(TComponent* owner);
    ~ZM_save_dialog() override;

    using TSaveDialog::Execute;
    bool Execute() override;

    bool openAfterSave = true;

    // The child template ("ZM_SAVE_DIALOG") and its check box (control id 1).
    TPanel* TemplatePanel() const { return m_template; }
    TCheckBox* OpenCheckBox() const { return m_check; }

private:
    TPanel* m_template = nullptr;
    TCheckBox* m_check = nullptr;
};

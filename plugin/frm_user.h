#pragma once
// The user dialog: how the author name is formed (the system's user name, with the computer or
// the domain, or a name of the user's own), shown with the names each automatic choice gives, and
// the edit-all check box that the user command reads. The choice is written to "user.cfg".

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

class Plugin;
class UserSettings;
class ZM_Panel;

class Tfrm_user : public TForm
{
public:
    // A form without owner whose window the viewer's main window owns.
    explicit Tfrm_user(Plugin* plugin);

    // Events that delete or replace topics wait while the dialog is open.
    int ShowModal() override;

    void FormShow(TObject* sender);
    void rbtn_windowsClick(TObject* sender);
    void rbtn_computerClick(TObject* sender);
    void rbtn_domainClick(TObject* sender);
    void rbtn_customClick(TObject* sender);
    void edt_custom_userChange(TObject* sender);
    void btn_okClick(TObject* sender);

    void LoadCfg();
    void SaveCfg();
    void EnableButtons();
    void update_gui_colors();

    TRadioButton* rbtn_windows;
    TRadioButton* rbtn_computer;
    TRadioButton* rbtn_domain;
    TRadioButton* rbtn_custom;
    TEdit* edt_custom_user;
    TCheckBox* cbx_adnim;
    ZM_Panel* pnl_bottom_line;
    TPanel* pnl_bottom;
    TButton* btn_ok;
    TButton* btn_cancel;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    Plugin* m_plugin;
    void* pid;
};

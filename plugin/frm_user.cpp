/*
 * Builds the user dialog's controls in code and fills them each time it shows: captions come from
 * the viewer's texts, colours from its theme, and the choice from the user settings. Every radio
 * button and the custom name's edit rerun EnableButtons, which enables OK only when an automatic
 * choice is checked or the custom name has non-blank text. OK writes the choice back through
 * SaveCfg before closing with mrOk, while Cancel closes with mrCancel and writes nothing.
 */
#include "plugin/frm_user.h"

#include "platform/ui/winuser.h"
#include "plugin/command_scope.h"
#include "plugin/plugin.h"
#include "plugin/user_settings.h"
#include "sdk/viewer_api.h"
#include "sdk/viewer_theme.h"
#include "zm/controls/new_control.h"
#include "zm/controls/zm_panel.h"

Tfrm_user::Tfrm_user(Plugin* plugin) : TForm(nullptr, 0), m_plugin(plugin), pid(plugin->pid)
{
    SetName(u"frm_user");
    SetBorderStyle(bsToolWindow);
    SetCaption(u"frm_user");
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetClientWidth(262);
    SetClientHeight(252);
    // The class library makes the host window the parent and clears WS_CHILD in CreateParams; the
    // stand-in's top-level forms take their owner as popup parent.
    if (plugin->host_window && IsWindow(plugin->host_window)) SetPopupParentWindow(plugin->host_window);
    OnShow = [this](TObject* sender) { FormShow(sender); };

    rbtn_windows = NewControl<TRadioButton>(this, this, u"rbtn_windows", 21, 12, 220, 17);
    // Stays checked only until FormShow's LoadCfg sets the stored choice.
    rbtn_windows->SetChecked(true);
    rbtn_windows->OnClick = [this](TObject* sender) { rbtn_windowsClick(sender); };
    rbtn_computer = NewControl<TRadioButton>(this, this, u"rbtn_computer", 21, 44, 220, 17);
    rbtn_computer->OnClick = [this](TObject* sender) { rbtn_computerClick(sender); };
    rbtn_domain = NewControl<TRadioButton>(this, this, u"rbtn_domain", 21, 76, 220, 17);
    rbtn_domain->OnClick = [this](TObject* sender) { rbtn_domainClick(sender); };
    rbtn_custom = NewControl<TRadioButton>(this, this, u"rbtn_custom", 21, 108, 113, 17);
    rbtn_custom->SetCaption(u"rbtn_custom");
    rbtn_custom->OnClick = [this](TObject* sender) { rbtn_customClick(sender); };
    edt_custom_user = NewControl<TEdit>(this, this, u"edt_custom_user", 40, 137, 201, 21);
    edt_custom_user->SetText(u"");
    edt_custom_user->OnChange = [this](TObject* sender) { edt_custom_userChange(sender); };
    cbx_adnim = NewControl<TCheckBox>(this, this, u"cbx_adnim", 21, 172, 220, 17);
    cbx_adnim->SetCaption(u"cbx_adnim");

    pnl_bottom = NewControl<TPanel>(this, this, u"pnl_bottom", 0, 206, 262, 46);
    pnl_bottom->SetAlign(alBottom);
    pnl_bottom->SetBevelOuter(bvNone);
    pnl_bottom->SetCaption(u"");
    pnl_bottom_line = NewControl<ZM_Panel>(this, this, u"pnl_bottom_line", 0, 204, 262, 2);
    pnl_bottom_line->SetAlign(alBottom);
    pnl_bottom_line->SetCaption(u"");
    btn_ok = NewControl<TButton>(this, pnl_bottom, u"btn_ok", 59, 10, 75, 25);
    btn_ok->SetCaption(u"btn_ok");
    btn_ok->SetDefault(true);
    btn_ok->OnClick = [this](TObject* sender) { btn_okClick(sender); };
    btn_cancel = NewControl<TButton>(this, pnl_bottom, u"btn_cancel", 145, 10, 75, 25);
    btn_cancel->SetCaption(u"btn_cancel");
    btn_cancel->SetCancel(true);
    // Cancel has no click handler: its modal result ends the loop, and SaveCfg never runs.
    btn_cancel->SetModalResult(mrCancel);
}

void Tfrm_user::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.Style &= ~static_cast<DWORD>(WS_CHILD);
}

int Tfrm_user::ShowModal()
{
    // As a command on no topic, the scope keeps every answer, so Loop's result holds the form's
    // modal result; events that free or replace topics wait until the loop returns.
    return *CommandScope(*m_plugin).Loop([this] { return TForm::ShowModal(); });
}

void Tfrm_user::FormShow(TObject*)
{
    RECT rect{};
    get_view_rect(pid, &rect);
    // Centred on the viewer's view rectangle whatever the form's size: a view from 100 to 900 and
    // a form 270 wide give (100 + 900 - 270) / 2 = 365.
    SetLeft((rect.left + rect.right - Width()) / 2);
    SetTop((rect.top + rect.bottom - Height()) / 2);
    // Captions come from the viewer's texts by control name; the three automatic choices are
    // captioned later by LoadCfg with the names they give.
    SetCaption(get_text(pid, "frm_user"));
    rbtn_custom->SetCaption(get_text(pid, "rbtn_custom"));
    btn_ok->SetCaption(get_text(pid, "btn_ok"));
    btn_cancel->SetCaption(get_text(pid, "btn_cancel"));
    cbx_adnim->SetCaption(get_text(pid, "cbx_adnim"));
    update_gui_colors();
    // LoadCfg must come before EnableButtons, which reads the radio buttons and the custom text
    // that LoadCfg sets.
    LoadCfg();
    EnableButtons();
}

void Tfrm_user::update_gui_colors()
{
    using C = viewer::GuiColor;
    auto host = [this](C index) { return viewer::GuiColorOf(pid, index); };
    SetColor(host(C::Window));
    pnl_bottom->SetColor(host(C::Bar));
    pnl_bottom_line->set_colors(0, host(C::Face));
    pnl_bottom_line->set_colors(1, host(C::BorderLo));
}

void Tfrm_user::LoadCfg()
{
    // The settings are read again on each showing of the form.
    TObjectPtr<UserSettings> settings = m_plugin->ReadUserSettings();
    const int type = settings->UserType();
    rbtn_windows->SetChecked(type == UserSettings::WindowsUser);
    rbtn_windows->SetCaption(settings->UserName(UserSettings::WindowsUser));
    rbtn_computer->SetChecked(type == UserSettings::UserAndComputer);
    rbtn_computer->SetCaption(settings->UserName(UserSettings::UserAndComputer));
    rbtn_domain->SetChecked(type == UserSettings::UserAtDomain);
    rbtn_domain->SetCaption(settings->UserName(UserSettings::UserAtDomain));
    rbtn_custom->SetChecked(type == UserSettings::CustomName);
    edt_custom_user->SetText(settings->CustomUser());
}

void Tfrm_user::SaveCfg()
{
    TObjectPtr<UserSettings> settings = m_plugin->ReadUserSettings();
    if (rbtn_windows->Checked())
        settings->SetUserType(UserSettings::WindowsUser);
    else if (rbtn_computer->Checked())
        settings->SetUserType(UserSettings::UserAndComputer);
    else if (rbtn_domain->Checked())
        settings->SetUserType(UserSettings::UserAtDomain);
    else if (rbtn_custom->Checked())
        settings->SetUserType(UserSettings::CustomName);
    // The custom name is stored even when an automatic choice is checked.
    settings->SetCustomUser(edt_custom_user->Text());
    // The plugin's author name follows the type just set, read back through the settings.
    m_plugin->SetUserName(settings->UserName(static_cast<UserSettings::Type>(settings->UserType())));
}

void Tfrm_user::EnableButtons()
{
    edt_custom_user->SetEnabled(rbtn_custom->Checked());
    // Blank custom text counts as none: with the custom choice checked and only spaces typed, OK
    // stays disabled.
    btn_ok->SetEnabled(rbtn_windows->Checked() || rbtn_computer->Checked() || rbtn_domain->Checked() ||
                       !edt_custom_user->Text().Trim().IsEmpty());
}

void Tfrm_user::rbtn_windowsClick(TObject*)
{
    EnableButtons();
}

void Tfrm_user::rbtn_computerClick(TObject*)
{
    EnableButtons();
}

void Tfrm_user::rbtn_domainClick(TObject*)
{
    EnableButtons();
}

void Tfrm_user::rbtn_customClick(TObject*)
{
    EnableButtons();
}

void Tfrm_user::edt_custom_userChange(TObject*)
{
    EnableButtons();
}

void Tfrm_user::btn_okClick(TObject*)
{
    SaveCfg();
    // mrOk ends the modal loop only after SaveCfg has applied the choice.
    SetModalResult(mrOk);
}

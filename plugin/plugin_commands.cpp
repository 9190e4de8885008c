// The plugin's commands: its ribbon buttons and items, the context-menu item that makes a topic,
// the colour commands, the last selection, the default view and the topics window.

#include <optional>

#include "platform/controls/forms.h"
#include "platform/dx/dx_color_dialog.h"
#include "plugin/color_window.h"
#include "plugin/frm_user.h"
#include "plugin/hour_glass.h"
#include "plugin/plugin.h"
#include "plugin/topics_window.h"
#include "plugin/user_settings.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

namespace
{

// The dialog's alpha colour (A R G B) as the viewer takes it (A B G R).
uint32_t ViewerColor(TdxAlphaColor color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

} // namespace

void Plugin::on_context_menu()
{
    if (get_all_objects(pid, nullptr, 0) > 0) add_context_button(pid, buttons.btn_new_topic);
}

void Plugin::on_button_click(int32_t id)
{
    if (id == buttons.btn_topics)
        ShowFormTopics(nullptr);
    else if (id == buttons.btn_new_topic)
    {
        ShowFormTopics(CreateAndUpdateTopic());
        UpdateTopicButtonCaption();
    }
    else if (id == buttons.btn_set_color)
    {
        const bool selected = get_selected(pid, nullptr, 0) > 0;
        for (int32_t item : {buttons.btn_custom, buttons.btn_cutom_no_alpha, buttons.btn_original})
            enable_button(pid, item, selected);
        enable_button(pid, buttons.btn_last_selection, !m_view.last_selection.empty());
    }
    else if (id == buttons.btn_custom)
        SetColorOfSelection(true);
    else if (id == buttons.btn_cutom_no_alpha)
        SetColorOfSelection(false);
    else if (id == buttons.btn_original)
    {
        set_object_default_color(pid, selected_id, false);
        KeepAndClearSelection();
    }
    else if (id == buttons.btn_last_selection)
    {
        if (!m_view.last_selection.empty())
        {
            select_many(pid, m_view.last_selection.data(),
                        static_cast<uint32_t>(m_view.last_selection.size()), 2);
            invalidate(pid);
        }
    }
    else if (id == buttons.btn_default_state)
        ShowDefaultView();
    else if (id == buttons.btn_load)
    {
        // Declining the question about unsaved topics skips the final step.
        if (!LoadCommand()) return;
    }
    else if (id == buttons.btn_save)
    {
        // So does declining to overwrite a file.
        if (!SaveCommand()) return;
    }
    else if (id == buttons.btn_user)
        ShowUserDialog();
    else if (id == buttons.btn_replace_default_state)
        GetViewState(m_view.default_view_state);
    m_view.label_pos_requested = false;
}

void Plugin::ShowFormTopics(Topic* topic)
{
    // The window's settings file, when it was set aside as the window was made, is told over the
    // window once it shows.
    UnicodeString setAside;
    if (!frm_topics)
    {
        if (!windowMakers.topics) return;
        HourGlass wait;
        frm_topics = windowMakers.topics(this);
        if (const ZM_config* settings = frm_topics->SettingsFile())
            setAside = SetAsideText(*settings, "topics_settings_instead");
    }
    frm_topics->UpdateView();
    if (topic) frm_topics->SelectTopic(topic);
    TForm* form = frm_topics->Form();
    if (!form->Visible())
        form->Show();
    else if (form->WindowState() == wsMinimized)
        form->SetWindowState(wsNormal);
    else
        form->BringToFront();
    TellSetAside(setAside);
}

void Plugin::SetColorOfSelection(bool alpha)
{
    if (!frm_color)
    {
        if (!windowMakers.color) return;
        frm_color = windowMakers.color(this);
    }
    TdxColorDialog* dialog = frm_color->ColorDialog(alpha);
    if (!*CommandScope(*this).Loop([dialog] { return dialog->Execute(); })) return;
    const uint32_t color = ViewerColor(dialog->Color());
    if (alpha)
        set_object_color(pid, selected_id, color, false);
    else
        set_object_color_rgb(pid, selected_id, color, false);
    KeepAndClearSelection();
}

void Plugin::KeepAndClearSelection()
{
    GetLastSelected();
    viewer::select(pid, selected_id, false);
    invalidate(pid);
}

void Plugin::ShowDefaultView()
{
    SetViewState(m_view.default_view_state);
    clear_measure(pid);
    DisableKorvane();
    invalidate(pid);
    m_view.Show(nullptr);
    if (frm_topics) frm_topics->UpdateView();
}

void Plugin::ShowUserDialog()
{
    TObjectPtr<Tfrm_user> dialog(make<Tfrm_user>(this));
    dialog->cbx_adnim->SetChecked(user.EditAll);
    if (dialog->ShowModal() != mrOk) return;
    TObjectPtr<UserSettings> settings = ReadUserSettings();
    SetUserName(settings->UserName(static_cast<UserSettings::Type>(settings->UserType())));
    SetEditAll(dialog->cbx_adnim->Checked());
    UpdateCommitedStatus();
    if (frm_topics) frm_topics->UpdateView();
}

/*
 * The viewer plugin object. On load it builds the ribbon group and its buttons, puts the viewer's
 * language into the colour dialog, makes a fresh comment store and reads the settings. Unload
 * tears these down again in a set order. m_session holds the current store and the author, and
 * reports changes to the viewer through need_save_tlf. Grids, panels and splitters take the
 * viewer's GUI colours. m_modalDepth counts open modal loops: RunOrDefer queues actions while any
 * is open, and ModalScope::End runs them once the last one closes.
 */
#include "plugin/plugin.h"

#include <utility>

#include "model/topic.h"
#include "platform/controls/forms.h"
#include "platform/dx/cx_resource_strings.h"
#include "platform/dx/dxcore.h"
#include "platform/win32/message_box.h"
#include "plugin/color_window.h"
#include "plugin/hint_window_no_shadow.h"
#include "plugin/language_text.h"
#include "plugin/topics_window.h"
#include "plugin/user_settings.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"
#include "sdk/viewer_theme.h"
#include "zm/controls/text_elem.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_splitter.h"

const UnicodeString Plugin::TlfSubDirectory = u"ambrelon/";

namespace
{

// A ribbon button's texts and pictures; null keys and files are left out.
struct ButtonLook
{
    const char* caption;
    const char* hint;
    const char16_t* image;
    const char16_t* smallImage;
};

} // namespace

Plugin::Plugin(HINSTANCE module)
    : PluginBaseClass(module, u"ambrelon.dll"),
      m_session([this](bool changed) { need_save_tlf(pid, changed); })
{
    // The default configuration is read when the plugin is made, before any load.
    default_config.reset(make<DefaultConfig>(DefaultCfgPath()));
}

Plugin::~Plugin()
{
    // Writes "default.cfg" back; the store and the windows went at unload.
    default_config.reset();
}

void Plugin::get_plugin_info(viewer::PluginInfo* info)
{
    PluginBaseClass::get_plugin_info(info);
    info->name = u"Ambrelon";
    info->description = u"Add, view and share annotations to IFC file.";
}

void Plugin::on_plugin_load(void* hostPid, bool flag, HWND window)
{
    PluginBaseClass::on_plugin_load(hostPid, flag, window);
    const int32_t group = create_group(pid, 0, get_text("grp_comments"));

    // look sets the caption, the optional hint and the pictures, then returns the id so each
    // creation call can be wrapped and stored in one step.
    auto look = [this](int32_t id, const ButtonLook& look)
    {
        set_button_text(pid, id, get_text(look.caption), look.hint ? get_text(look.hint) : nullptr);
        if (look.image) set_button_image(pid, id, get_file(look.image).c_str());
        if (look.smallImage) set_button_small_image(pid, id, get_file(look.smallImage).c_str());
        return id;
    };
    // Menu items are made with parent -1 and no pictures, then added under their menu button.
    auto item = [&](int32_t parent, const char* caption, const char* hint)
    {
        int32_t id = look(create_button(pid, -1, button_callback), {caption, hint, nullptr, nullptr});
        add_button(pid, parent, id);
        return id;
    };

    buttons.btn_user = look(create_button(pid, group, button_callback),
                            {"btn_user", "btn_user.hint", u"btn_user.png", u"btn_user_small.png"});
    buttons.btn_import_export = look(create_sub_button(pid, group, false),
                                     {"btn_import_export", "btn_import_export.hint", u"btn_import_export.png",
                                      u"btn_import_export_small.png"});
    buttons.btn_load = item(buttons.btn_import_export, "btn_load", "btn_load.hint");
    buttons.btn_save = item(buttons.btn_import_export, "btn_save", "btn_save.hint");
    begin_control_group(pid);
    buttons.btn_topics = look(create_button(pid, group, button_callback),
                              {"btn_topics", "btn_topics.hint", u"btn_topics.png", u"btn_topics_small.png"});
    buttons.btn_new_topic =
        look(create_button(pid, -1, button_callback), {"btn_new_topic", nullptr, nullptr, nullptr});
    buttons.btn_set_color =
        look(create_sub_button2(pid, group, false, button_callback),
             {"btn_set_color", "btn_set_color.hint", u"btn_set_color.png", u"btn_set_color_small.png"});
    buttons.btn_cutom_no_alpha = item(buttons.btn_set_color, "btn_cutom_no_alpha", "btn_cutom_no_alpha.hint");
    buttons.btn_custom = item(buttons.btn_set_color, "btn_custom", "btn_custom.hint");
    buttons.btn_original = item(buttons.btn_set_color, "btn_original", "btn_original.hint");
    add_separator(pid, buttons.btn_set_color, 0);
    buttons.btn_last_selection = item(buttons.btn_set_color, "btn_last_selection", "btn_last_selection.hint");
    buttons.btn_default_state = look(
        create_dropdown_button(pid, group, button_callback),
        {"btn_default_state", "btn_default_state.hint", u"btn_default_state.png", u"btn_default_state.png"});
    buttons.btn_replace_default_state =
        item(buttons.btn_default_state, "btn_replace_default_state", "btn_replace_default_state.hint");

    // The colour dialog of the suite speaks the viewer's language.
    dxInitialize();
    // Each key is looked up in the plugin's language and written into the matching dialog
    // resource, after dxInitialize and before any dialog opens.
    const std::pair<const char*, TResStringRec*> colorDialogTexts[] = {
        {"ColorDialogCancel", &sdxColorDialogCancel},
        {"ColorDialogDefineCustomColor", &sdxColorDialogDefineCustomColor},
        {"ColorDialogAddToCustomColors", &sdxColorDialogAddToCustomColors},
        {"ColorDialogBasicColors", &sdxColorDialogBasicColors},
        {"ColorDialogCustomColors", &sdxColorDialogCustomColors},
        {"ColorDialogCaption", &sdxColorDialogCaption}};
    for (const auto& [key, resource] : colorDialogTexts)
        cxSetResourceString(resource, get_text(key));

    m_hintWindowClass = std::make_unique<pal::HintWindowClassScope>(THintWindowNoShadow::Create);
    // Makes a store from the defaults and marks it unchanged, so the topic count below has a store
    // to read.
    RecreateCommentFile();
    // What the user hears of the settings files comes once the plugin stands, the value lists
    // first.
    UnicodeString userSetAside;
    {
        TObjectPtr<UserSettings> settings(make<UserSettings>(UserCfgPath()));
        // The user's warning text is built while the settings object exists but shown only after
        // the defaults' warning.
        SetUserName(settings->UserName(static_cast<UserSettings::Type>(settings->UserType())));
        userSetAside = SetAsideText(*settings, "user_settings_instead");
    }
    // Model buttons stay disabled until SetButtonsState finds objects in the viewer.
    for (int32_t id : buttons.ModelButtons())
        enable_button(pid, id, false);
    UpdateTopicButtonCaption();
    TellSetAside(SetAsideText(*default_config, "defaults_instead"));
    TellSetAside(userSetAside);
}

UnicodeString Plugin::SetAsideText(const ZM_config& settings, const char* instead)
{
    const char* why = nullptr;
    switch (settings.SetAside())
    {
    case ZM_config::SetAsideReason::None:
        return UnicodeString();
    case ZM_config::SetAsideReason::Damaged:
        why = "settings_damaged";
        break;
    case ZM_config::SetAsideReason::TooLarge:
        why = "settings_too_large";
        break;
    case ZM_config::SetAsideReason::Refused:
        why = "settings_value_too_long";
        break;
    case ZM_config::SetAsideReason::NotAFile:
        why = "settings_not_a_file";
        break;
    case ZM_config::SetAsideReason::Unreadable:
        why = "settings_unreadable";
        break;
    }
    // An empty SetAsideFile gives "settings_left_unread"; otherwise the set-aside file's name goes
    // into "settings_set_aside". The full message is the reason with the settings file's name,
    // then this part, then the "instead" text, joined by spaces.
    const UnicodeString where = settings.SetAsideFile().IsEmpty()
                                    ? UnicodeString(get_text("settings_left_unread"))
                                    : SubstituteText(get_text("settings_set_aside"), settings.SetAsideFile());
    return SubstituteText(get_text(why), settings.FileName()) + u" " + where + u" " + get_text(instead);
}

void Plugin::TellSetAside(const UnicodeString& text)
{
    // An empty text means nothing was set aside, so no box appears.
    if (!text.IsEmpty()) ShowMessage(text, MB_OK | MB_ICONWARNING);
}

TObjectPtr<UserSettings> Plugin::ReadUserSettings()
{
    TObjectPtr<UserSettings> settings(make<UserSettings>(UserCfgPath()));
    // Unlike load, which holds the text back until the buttons exist, this reports at once.
    TellSetAside(SetAsideText(*settings, "user_settings_instead"));
    return settings;
}

void Plugin::on_plugin_unload()
{
    // The topics window points into the store: it goes first.
    if (frm_topics) std::exchange(frm_topics, nullptr)->Destroy();
    // The view lets go of the current store before the session's store is taken, in the same order
    // as ReplaceCommentFile.
    m_view.Show(nullptr);
    m_session.Take();
    if (frm_color) std::exchange(frm_color, nullptr)->Destroy();
    // Actions still held back are dropped without running.
    m_deferred.clear();
    m_pending.reset();
    // The class lives in this library, which may be unloaded before the application ends: the
    // hint windows made through it go with the scope.
    m_hintWindowClass.reset();
    // Pairs with dxInitialize in on_plugin_load.
    dxFinalize();
    // The layers below let go of their windows, theme and localizer too: the library may be
    // unloaded (and is, in the stand-in viewer) before the process ends.
    PluginBaseClass::on_plugin_unload();
}

void Plugin::on_gui_colors_change()
{
    PluginBaseClass::on_gui_colors_change();
    if (frm_topics) frm_topics->update_gui_colors();
}

std::unique_ptr<TLCommentFile> Plugin::NewCommentFile() const
{
    auto store = std::make_unique<TLCommentFile>();
    // Every new store starts from the default configuration's values.
    default_config->CopyTo(*store);
    return store;
}

void Plugin::ReplaceCommentFile(std::unique_ptr<TLCommentFile> store)
{
    // Every topic shown goes: an open editor drops its edit first.
    if (frm_topics) frm_topics->EndEdits([](const Topic&) { return true; });
    m_view.Show(nullptr);
    m_session.Replace(std::move(store));
}

void Plugin::RecreateCommentFile()
{
    ReplaceCommentFile(NewCommentFile());
    // A store made from the defaults starts as unchanged.
    m_session.SetChanged(false);
}

UnicodeString Plugin::DefaultCfgPath() const
{
    return get_user_data_file(u"default.cfg");
}

UnicodeString Plugin::UserCfgPath() const
{
    return get_user_data_file(u"user.cfg");
}

void Plugin::SetUserName(const UnicodeString& name)
{
    // An empty name becomes "unknown". Open edits are kept only when the name really changes, and
    // before user.Name is set, so their text stays with the previous name.
    const UnicodeString next = name.IsEmpty() ? UnicodeString(u"unknown") : name;
    if (next != user.Name) KeepOpenEdits();
    user.Name = next;
    m_session.SetAuthor(user.Name);
}

void Plugin::KeepOpenEdits()
{
    // The open editor's text goes into its topic under the user who typed it, while it may still.
    if (frm_topics) frm_topics->EndEdits(nullptr);
}

void Plugin::SetEditAll(bool editAll)
{
    user.EditAll = editAll;
}

void Plugin::DataWasChanged(bool changed)
{
    m_session.MarkChanged(changed);
}

void Plugin::DisableKorvane()
{
    viewer::PluginMessage message{};
    send_plugin_massage(pid, u"korvane.dll", &message);
}

void Plugin::SetButtonsState(bool disable)
{
    // Buttons are enabled only when not disabled and the viewer reports at least one object; with
    // no buffer, the call is used for its count.
    const bool enable = !disable && get_all_objects(pid, nullptr, 0) > 0;
    for (int32_t id : buttons.ModelButtons())
        enable_button(pid, id, enable);
    UpdateTopicButtonCaption();
}

void Plugin::UpdateTopicButtonCaption()
{
    // Reads "Topics (3)" for three topics, or a count of 0 while no store exists.
    UnicodeString caption = UnicodeString(get_text("btn_topics")) + u" (" +
                            UnicodeString(std::to_string(Store() ? Store()->GetTopicCount() : 0u).c_str()) +
                            u")";
    set_button_text(pid, buttons.btn_topics, caption.c_str(), get_text("btn_topics.hint"));
}

bool Plugin::IsDarkTheme()
{
    // The theme is judged by the grid background colour alone.
    return viewer::ThemeByGridBackground(pid) == viewer::Theme::Black;
}

bool Plugin::IsWhiteTheme()
{
    return viewer::ThemeByGridBackground(pid) == viewer::Theme::White;
}

void Plugin::SetupGridColors(ZM_common_grid* grid)
{
    using C = viewer::GuiColor;
    auto host = [this](C index) { return viewer::GuiColorOf(pid, index); };
    grid->SetColor(host(C::GridBackground));
    default_text_elem[1].backColor = host(C::Window);
    default_text_elem[8].backColor = host(C::GridBackground);
    default_text_elem[1].fontColor = host(C::Text);
    default_text_elem[9].backColor = static_cast<TColor>(0xFFFFFF);
    ZM_Colors* colors = grid->Colors();
    // One selection colour, the low selection gradient offset by 20, serves three palette entries.
    const TColor selection = OffsetColor(host(C::SelGradientLo), 20);
    const std::pair<int, TColor> palette[] = {{15, host(C::GridBackground)},
                                              {0, host(C::BorderHi)},
                                              {1, host(C::BorderLo)},
                                              {13, host(C::HeaderBorderHi)},
                                              {12, host(C::HeaderBorderLo)},
                                              {2, host(C::GradientHi)},
                                              {3, host(C::GradientLo)},
                                              {4, selection},
                                              {6, selection},
                                              {5, selection},
                                              {7, host(C::SelGradientLo)},
                                              {9, host(C::SelGradientLo)},
                                              {8, host(C::SelGradientLo)},
                                              {11, host(C::GridLine)}};
    for (const auto& [index, color] : palette)
        colors->set_colors(index, color);
}

void Plugin::SetupPanelColors(ZM_Panel* panel)
{
    using C = viewer::GuiColor;
    auto host = [this](C index) { return viewer::GuiColorOf(pid, index); };
    const int tag = panel->Tag();
    // Tags 1 to 3 take their tagged viewer colour, -1 takes the parent's colour, -2 keeps its own,
    // and any other tag takes Face. Borders are set for every tag.
    if (tag >= 1 && tag <= 3)
        panel->SetColor(host(viewer::TaggedGuiColor(tag)));
    else if (tag == -1)
        panel->SetParentColor(true);
    else if (tag != -2)
        panel->SetColor(host(C::Face));
    // In the white theme the high border takes the face colour instead of BorderHi.
    panel->set_colors(1, IsWhiteTheme() ? host(C::Face) : host(C::BorderHi));
    panel->set_colors(0, host(C::BorderLo));
}

void Plugin::SetupSplitterColors(ZM_splitter* splitter)
{
    using C = viewer::GuiColor;
    splitter->SetColor(viewer::GuiColorOf(pid, C::Window));
    splitter->setColorBorderHi(viewer::GuiColorOf(pid, C::Face));
    splitter->setColorBorderLo(viewer::GuiColorOf(pid, C::BorderLo));
}

Plugin::ModalScope::ModalScope(Plugin& plugin) : m_plugin(plugin)
{
    ++m_plugin.m_modalDepth;
}

Plugin::ModalScope::~ModalScope()
{
    // When End was never reached, as when the loop threw, only the depth is undone. Held-back
    // actions wait for the next End or RunOrDefer instead of running from a destructor.
    if (m_open) --m_plugin.m_modalDepth;
}

void Plugin::ModalScope::End()
{
    // The exchange makes End run once: a second End does nothing, and the destructor then skips
    // its decrement.
    if (!std::exchange(m_open, false)) return;
    --m_plugin.m_modalDepth;
    // RunHeldBack checks the depth itself. Closing an inner loop (2 to 1) runs nothing, and only
    // closing the outermost (1 to 0) runs the queue.
    m_plugin.RunHeldBack();
}

int Plugin::Modal(const std::function<int()>& loop)
{
    ModalScope scope(*this);
    const int answer = loop();
    scope.End();
    return answer;
}

CommandScope::Scene Plugin::CurrentScene()
{
    // A scene is the ids of the children of all_objects_id, together with the count of model
    // loads.
    return {ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                     { return get_childs(pid, all_objects_id, ids, count); }),
            m_modelLoads};
}

void Plugin::RunHeldBack()
{
    // An action may itself open a loop and hold back again.
    while (m_modalDepth == 0 && !m_deferred.empty())
    {
        // Each action is taken out of the queue before it runs, first in first out. An action that
        // queues more, or runs the queue again, then never sees itself still waiting.
        std::function<void()> action = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        action();
    }
}

void Plugin::RunOrDefer(std::function<void()> action)
{
    // While any modal loop is open the action only joins the queue, behind those already held
    // back.
    if (m_modalDepth > 0)
    {
        m_deferred.push_back(std::move(action));
        return;
    }
    // What a loop ended by an exception left waiting comes first.
    RunHeldBack();
    action();
}

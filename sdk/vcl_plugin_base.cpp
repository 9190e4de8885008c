#include "sdk/vcl_plugin_base.h"

#include <vector>

#include "platform/controls/forms.h"
#include "platform/rtl/file_utils.h"
#include "platform/win32/message_box.h"
#include "sdk/vcl_window.h"
#include "sdk/viewer_api.h"

namespace vcl
{

PluginBase::PluginBase(HINSTANCE module, const UnicodeString& name) : cpp::PluginBase(module, name) {}

PluginBase::~PluginBase()
{
    // Windows that outlive the plugin object keep no pointer to it.
    for (Window* w : m_windows)
        w->m_register = nullptr;
    for (Window* w : m_made)
        w->m_plugin = nullptr;
}

void PluginBase::registerWindow(Window* w)
{
    if (!w) return;
    if (w->m_register && w->m_register != this) w->m_register->unregisterWindow(w);
    m_windows.insert(w);
    w->m_register = this;
}

void PluginBase::unregisterWindow(Window* w)
{
    if (m_windows.erase(w) && w->m_register == this) w->m_register = nullptr;
}

void PluginBase::on_plugin_unload()
{
    // One at a time from the live set: a window leaves the set as it is destroyed, and so do the
    // registered windows it holds, which go with it.
    while (!m_windows.empty())
    {
        Window* w = *m_windows.begin();
        unregisterWindow(w);
        w->Free();
    }
}

void PluginBase::on_gui_colors_change()
{
    bool touch = is_touch_mode(pid);
    // A copy: a window may register or leave while it re-colours.
    std::vector<Window*> registered(m_windows.begin(), m_windows.end());
    for (Window* w : registered)
        if (m_windows.count(w)) w->onGuiColorsChange(touch);
}

UnicodeString PluginBase::getUserOrDefaultFile(const char16_t* name)
{
    if (!name) return UnicodeString();
    UnicodeString user = get_user_data_file(name);
    if (FileExists(user)) return user;
    return get_file(name);
}

UnicodeString PluginBase::getDefaultFile(const char16_t* name)
{
    if (!name) return UnicodeString();
    return get_file(name);
}

void PluginBase::message_box(const char* key, unsigned flags)
{
    pal::EnsureApplication();
    Application->MessageBox(get_text(key), plugin_name.c_str(), static_cast<int>(flags));
}

bool PluginBase::confirm_message(const char* key)
{
    pal::EnsureApplication();
    return Application->MessageBox(get_text(key), plugin_name.c_str(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

} // namespace vcl

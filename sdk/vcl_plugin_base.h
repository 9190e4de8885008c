#pragma once
// The plugin layer for class-library windows: a register of the plugin's windows (destroyed at
// unload, re-coloured on theme changes), message boxes keyed by text keys, and file lookups in
// which a user's copy overrides the file shipped with the plugin.

#include <set>

#include "platform/rtl/ustring.h"
#include "sdk/cpp_plugin_base.h"

namespace vcl
{

class Window;

class PluginBase : public cpp::PluginBase
{
public:
    PluginBase(HINSTANCE module, const UnicodeString& name);
    ~PluginBase() override;

    // Null is ignored; a window registered twice is kept once. A window is in one register at a
    // time: registering it here takes it out of another plugin's. The register changes only
    // through these, which keep each window's record of its register in step.
    void registerWindow(Window* w);
    void unregisterWindow(Window* w);
    // The registered windows, ordered by address; not owned until unload.
    const std::set<Window*>& windows() const { return m_windows; }

    void on_plugin_unload() override;
    void on_gui_colors_change() override;

    // get_user_data_file(name) when that file exists, else get_file(name); "" for null.
    UnicodeString getUserOrDefaultFile(const char16_t* name);
    // get_file(name); "" for null.
    UnicodeString getDefaultFile(const char16_t* name);

    // The application's message box with get_text(key), captioned with the plugin's name.
    void message_box(const char* key, unsigned flags);
    // The same with a question and Yes/No: true for Yes.
    bool confirm_message(const char* key);

private:
    friend class Window;
    std::set<Window*> m_windows;
    // Every live window made for this plugin, registered or not: each forgets the plugin when it
    // goes first.
    std::set<Window*> m_made;
};

} // namespace vcl

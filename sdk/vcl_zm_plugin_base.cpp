#include "sdk/vcl_zm_plugin_base.h"

#include "platform/dx/dxcore.h"
#include "sdk/localizer.h"
#include "sdk/screenshot_sets.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_window.h"
#include "sdk/viewer_api.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_standard_grid.h"

namespace vcl_zm
{

namespace
{

// The plugins in the text hook's chain, the one loaded last first.
PluginBase* g_textSources = nullptr;

// The in-house controls' text hook: the viewer's text for the plugin loaded last, "" while no
// plugin with a localizer is loaded.
const char16_t* LocalizedText(const char* key)
{
    if (!g_textSources || !g_textSources->localizer) return u"";
    return get_text(g_textSources->localizer->pid(), key);
}

} // namespace

PluginBase::PluginBase(HINSTANCE module, const UnicodeString& name) : vcl::PluginBase(module, name) {}

PluginBase::~PluginBase()
{
    LeaveTextHook();
}

void PluginBase::EnterTextHook()
{
    LeaveTextHook();
    m_olderTextSource = g_textSources;
    g_textSources = this;
}

void PluginBase::LeaveTextHook()
{
    for (PluginBase** at = &g_textSources; *at; at = &(*at)->m_olderTextSource)
        if (*at == this)
        {
            *at = m_olderTextSource;
            break;
        }
    m_olderTextSource = nullptr;
}

void PluginBase::on_plugin_load(void* pid, bool flag, HWND window)
{
    cpp::PluginBase::on_plugin_load(pid, flag, window);
    ZM_column_grid::EnableColumnLocalization = true;
    SetLocalizationEvent(LocalizedText);
    // Starts are counted by the suite: a plugin that also starts it elsewhere and ends it once
    // leaves it running, which is harmless.
    dxInitialize();
    updateDesign = std::make_unique<UpdateDesign>(pid);
    localizer = std::make_unique<Localizer>(pid);
    EnterTextHook();
}

void PluginBase::on_gui_colors_change()
{
    ZM_standard_grid::touchMode = is_touch_mode(pid);
    // Before load or after unload there is no design updater to take the skin.
    if (updateDesign) updateDesign->skinChanged();
    vcl::PluginBase::on_gui_colors_change();
}

void PluginBase::on_plugin_unload()
{
    vcl::PluginBase::on_plugin_unload();
    LeaveTextHook();
    localizer.reset();
    updateDesign.reset();
    dxFinalize();
}

UnicodeString PluginBase::getText(const char* key)
{
    if (!localizer) return UnicodeString();
    return UnicodeString(::get_text(localizer->pid(), key));
}

TdxPNGImage* PluginBase::getScreenShotAsPng(uint64_t width, uint64_t height)
{
    return GetScreenShotAsPng(pid, width, height);
}

} // namespace vcl_zm

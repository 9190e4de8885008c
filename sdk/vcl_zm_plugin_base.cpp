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

// The in-house controls' text hook: the viewer's text for the plugin, "" while no localizer exists.
const char16_t* LocalizedText(const char* key)
{
    if (!Window::localizer) return u"";
    return get_text(Window::localizer->pid(), key);
}

} // namespace

PluginBase::PluginBase(HINSTANCE module, const UnicodeString& name) : vcl::PluginBase(module, name) {}

PluginBase::~PluginBase() = default;

void PluginBase::on_plugin_load(void* pid, bool flag, HWND window)
{
    cpp::PluginBase::on_plugin_load(pid, flag, window);
    ZM_column_grid::EnableColumnLocalization = true;
    SetLocalizationEvent(LocalizedText);
    // Starts are counted by the suite: a plugin that also starts it elsewhere and ends it once
    // leaves it running, which is harmless.
    dxInitialize();
    Window::updateDesign = new UpdateDesign(pid);
    Window::localizer = new Localizer(pid);
}

void PluginBase::on_gui_colors_change()
{
    ZM_standard_grid::touchMode = is_touch_mode(pid);
    // Before load or after unload there is no design updater to take the skin.
    if (Window::updateDesign) Window::updateDesign->skinChanged();
    vcl::PluginBase::on_gui_colors_change();
}

void PluginBase::on_plugin_unload()
{
    vcl::PluginBase::on_plugin_unload();
    delete Window::localizer;
    Window::localizer = nullptr;
    delete Window::updateDesign;
    Window::updateDesign = nullptr;
    dxFinalize();
}

UnicodeString PluginBase::getText(const char* key)
{
    if (!Window::localizer) return UnicodeString();
    return UnicodeString(::get_text(Window::localizer->pid(), key));
}

TdxPNGImage* PluginBase::getScreenShotAsPng(uint64_t width, uint64_t height)
{
    return GetScreenShotAsPng(pid, width, height);
}

} // namespace vcl_zm

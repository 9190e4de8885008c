/*
 * Forwards the in-house forms' look and control texts to their plugin's design updater and
 * localizer. Each shared helper casts the generic plugin to the in-house one. It does nothing when
 * the plugin is null or when the updater or localizer does not exist, as before load and after
 * unload.
 */
#include "sdk/vcl_zm_window.h"

#include "sdk/localizer.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_plugin_base.h"

namespace vcl_zm
{

PluginBase* InHouse(vcl::PluginBase* plugin)
{
    // An unchecked cast: it holds because this family's constructors take only in-house plugins,
    // and a null plugin stays null.
    return static_cast<PluginBase*>(plugin);
}

void UpdateLookOf(vcl::PluginBase* plugin, TForm* form)
{
    if (plugin && InHouse(plugin)->updateDesign) InHouse(plugin)->updateDesign->updateForm(form);
}

void LocalizeControlFirst(vcl::PluginBase* plugin, vcl::TControlAccess* control)
{
    if (plugin && InHouse(plugin)->localizer) InHouse(plugin)->localizer->setControlCaptionAndHint(control);
}

void LocalizeComponentFirst(vcl::PluginBase* plugin, TComponent* component)
{
    if (plugin && InHouse(plugin)->localizer)
        InHouse(plugin)->localizer->setComponentCaptionAndHint(component);
}

Window::Window(PluginBase* plugin) : vcl::Window(plugin) {}

void Window::AfterConstruction()
{
    vcl::Window::AfterConstruction();
    updateLook();
}

void Window::updateLook()
{
    UpdateLookOf(plugin(), this);
}

void Window::onGuiColorsChange(bool)
{
    updateLook();
}

void Window::setControlCaptionAndHint(vcl::TControlAccess* control)
{
    LocalizeControlFirst(plugin(), control);
    vcl::Window::setControlCaptionAndHint(control);
}

void Window::setComponentCaptionAndHint(TComponent* component)
{
    LocalizeComponentFirst(plugin(), component);
    vcl::Window::setComponentCaptionAndHint(component);
}

} // namespace vcl_zm

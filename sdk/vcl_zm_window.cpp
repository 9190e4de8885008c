#include "sdk/vcl_zm_window.h"

#include "sdk/localizer.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_plugin_base.h"

namespace vcl_zm
{

UpdateDesign* Window::updateDesign = nullptr;
Localizer* Window::localizer = nullptr;

void UpdateLookOf(TForm* form)
{
    if (Window::updateDesign) Window::updateDesign->updateForm(form);
}

void LocalizeControlFirst(vcl::TControlAccess* control)
{
    if (Window::localizer) Window::localizer->setControlCaptionAndHint(control);
}

void LocalizeComponentFirst(TComponent* component)
{
    if (Window::localizer) Window::localizer->setComponentCaptionAndHint(component);
}

Window::Window(PluginBase* plugin) : vcl::Window(plugin) {}

void Window::AfterConstruction()
{
    vcl::Window::AfterConstruction();
    updateLook();
}

void Window::updateLook()
{
    UpdateLookOf(this);
}

void Window::onGuiColorsChange(bool)
{
    updateLook();
}

void Window::setControlCaptionAndHint(vcl::TControlAccess* control)
{
    LocalizeControlFirst(control);
    vcl::Window::setControlCaptionAndHint(control);
}

void Window::setComponentCaptionAndHint(TComponent* component)
{
    LocalizeComponentFirst(component);
    vcl::Window::setComponentCaptionAndHint(component);
}

} // namespace vcl_zm

#include "sdk/vcl_zm_dialog.h"

#include "sdk/vcl_zm_plugin_base.h"
#include "sdk/vcl_zm_window.h"
#include "zm/base/zm_windows_config.h"

namespace vcl_zm
{

ZM_windows_config* Dialog::windowsConfig = nullptr;

Dialog::Dialog(PluginBase* plugin, TForm* parent) : vcl::Dialog(plugin, parent) {}

Dialog::Dialog(PluginBase* plugin, int dummy) : vcl::Dialog(plugin, dummy) {}

void Dialog::AfterConstruction()
{
    vcl::Dialog::AfterConstruction();
    loadGeometry();
    updateLook();
}

Dialog::~Dialog()
{
    // A dialog deleted without Free had no BeforeDestruction; its bounds are still whole here.
    if (!m_geometrySaved) Dialog::saveGeometry();
}

void Dialog::BeforeDestruction()
{
    saveGeometry();
    m_geometrySaved = true;
    vcl::Dialog::BeforeDestruction();
}

void Dialog::updateLook()
{
    UpdateLookOf(plugin(), this);
}

void Dialog::onGuiColorsChange(bool)
{
    updateLook();
}

void Dialog::setControlCaptionAndHint(vcl::TControlAccess* control)
{
    LocalizeControlFirst(plugin(), control);
    vcl::Dialog::setControlCaptionAndHint(control);
}

void Dialog::setComponentCaptionAndHint(TComponent* component)
{
    LocalizeComponentFirst(plugin(), component);
    vcl::Dialog::setComponentCaptionAndHint(component);
}

void Dialog::loadGeometry()
{
    if (!windowsConfig) return;
    ZM_window_config* item = windowsConfig->find_item(AnsiString(Name()));
    if (!item) return;
    item->get(this);
    SetPosition(poDesigned);
}

void Dialog::saveGeometry()
{
    if (!windowsConfig) return;
    windowsConfig->destruct_form(AnsiString(Name()), this, AnsiString());
}

} // namespace vcl_zm

/*
 * Gives plugin dialogs the in-house look and control texts, and keeps each dialog's size and place
 * in the plugin's windows config under the form's name. AfterConstruction restores the geometry
 * and then applies the look. BeforeDestruction stores the geometry and sets m_geometrySaved, so
 * the destructor stores it only when BeforeDestruction never ran.
 */
#include "sdk/vcl_zm_dialog.h"

#include "sdk/vcl_zm_plugin_base.h"
#include "sdk/vcl_zm_window.h"
#include "zm/base/zm_windows_config.h"

namespace vcl_zm
{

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
    // Without this flag the destructor would store the geometry a second time.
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

ZM_windows_config* Dialog::windowsConfig() const
{
    PluginBase* inHouse = InHouse(plugin());
    // InHouse only casts, so this is null just when the dialog has no plugin or the plugin never
    // set its store.
    return inHouse ? inHouse->windowsConfig : nullptr;
}

void Dialog::loadGeometry()
{
    ZM_windows_config* config = windowsConfig();
    if (!config) return;
    ZM_window_config* item = config->find_item(AnsiString(Name()));
    if (!item) return;
    item->get(this);
    // poDesigned keeps the Left and Top just read from the item, instead of letting the form's
    // position setting move the dialog.
    SetPosition(poDesigned);
}

void Dialog::saveGeometry()
{
    if (ZM_windows_config* config = windowsConfig())
        config->destruct_form(AnsiString(Name()), this, AnsiString());
}

} // namespace vcl_zm

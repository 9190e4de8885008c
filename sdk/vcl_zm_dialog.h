#pragma once
// A plugin dialog of the in-house family: the look and texts of vcl_zm::Window, and its geometry
// restored when construction ends and stored when it is destroyed, under the form's name.

#include "sdk/vcl_dialog.h"

class ZM_windows_config;

namespace vcl_zm
{

class PluginBase;

class Dialog : public vcl::Dialog
{
public:
    Dialog(PluginBase* plugin, TForm* parent);
    Dialog(PluginBase* plugin, int dummy);
    // Stores the geometry when BeforeDestruction has not (a dialog deleted without Free).
    ~Dialog() override;

    // loadGeometry, then updateLook.
    void AfterConstruction() override;
    // saveGeometry while the dialog is still whole.
    void BeforeDestruction() override;
    void updateLook() override;
    void onGuiColorsChange(bool touchMode) override;
    void setControlCaptionAndHint(vcl::TControlAccess* control) override;
    void setComponentCaptionAndHint(TComponent* component) override;

    // The stored geometry of the item named like the form, when there is one.
    virtual void loadGeometry();
    // Stores the geometry under the form's name.
    virtual void saveGeometry();

private:
    // The plugin's store of dialog geometry; null when it has none.
    ZM_windows_config* windowsConfig() const;

    bool m_geometrySaved = false;
};

} // namespace vcl_zm

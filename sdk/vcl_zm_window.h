#pragma once
// A plugin window of the in-house family: its look comes from its plugin's design updater and the
// texts of the suite's controls from its plugin's control localizer, both made at plugin load.

#include "sdk/vcl_window.h"

namespace vcl_zm
{

class PluginBase;

class Window : public vcl::Window
{
public:
    explicit Window(PluginBase* plugin);

    void AfterConstruction() override;
    // updateForm of the plugin's design updater, when there is one.
    void updateLook() override;
    void onGuiColorsChange(bool touchMode) override;
    // The plugin's localizer's translation first, then the generic one.
    void setControlCaptionAndHint(vcl::TControlAccess* control) override;
    void setComponentCaptionAndHint(TComponent* component) override;
};

// The plugin a form of this family was made for: one of the in-house layer (the constructors take
// one), or null.
PluginBase* InHouse(vcl::PluginBase* plugin);

// The in-house forms' way of looking and translating through their plugin (which may be null),
// shared by Window and Dialog.
void UpdateLookOf(vcl::PluginBase* plugin, TForm* form);
void LocalizeControlFirst(vcl::PluginBase* plugin, vcl::TControlAccess* control);
void LocalizeComponentFirst(vcl::PluginBase* plugin, TComponent* component);

} // namespace vcl_zm

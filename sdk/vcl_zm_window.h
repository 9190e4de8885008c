#pragma once
// A plugin window of the in-house family: its look comes from the design updater and the texts
// of the suite's controls from the control localizer, both made at plugin load.

#include "sdk/vcl_window.h"

namespace vcl_zm
{

class PluginBase;
class UpdateDesign;
class Localizer;

class Window : public vcl::Window
{
public:
    explicit Window(PluginBase* plugin);

    void AfterConstruction() override;
    // updateForm of the design updater, when there is one.
    void updateLook() override;
    void onGuiColorsChange(bool touchMode) override;
    // The localizer's translation first, then the generic one.
    void setControlCaptionAndHint(vcl::TControlAccess* control) override;
    void setComponentCaptionAndHint(TComponent* component) override;

    // Made by the plugin layer at load, null before and after.
    static UpdateDesign* updateDesign;
    static Localizer* localizer;
};

// The in-house forms' way of looking and translating, shared by Window and Dialog.
void UpdateLookOf(TForm* form);
void LocalizeControlFirst(vcl::TControlAccess* control);
void LocalizeComponentFirst(TComponent* component);

} // namespace vcl_zm

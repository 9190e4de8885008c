#pragma once
// A plugin's window: knows its plugin object and the viewer's host handle, takes its colour from
// the viewer's theme and translates the text keys of its controls, menu items and actions.

#include "platform/controls/controls.h"
#include "sdk/vcl_frame.h"

namespace vcl
{

class PluginBase;

// The class library hides a control's text and hint from outside code; the stand-in's TControl
// publishes them, so the access class is the control itself.
using TControlAccess = TControl;

class Window : public Frame
{
public:
    explicit Window(PluginBase* plugin);
    Window(PluginBase* plugin, int dummy);
    // Leaves the register that holds it, so that unloading never destroys a window twice and no
    // theme change reaches it.
    ~Window() override;

    // The form's colour becomes the viewer's colour 1; the flag is not used.
    virtual void onGuiColorsChange(bool touchMode);
    // localizeControl(this): the window's own caption stays as it is.
    virtual void localize();
    // Text and hint of one control, each looked up as a key when not empty.
    virtual void setControlCaptionAndHint(TControlAccess* control);
    // Caption and hint of a component of exactly the class TMenuItem or TAction.
    virtual void setComponentCaptionAndHint(TComponent* component);

    // Every child control (depth first into windowed ones), then every component the parent owns.
    void localizeControl(TWinControl* parent);
    // The active control of the form that holds this window; null without one.
    TWinControl* getActiveControl();
    // Makes the control active when it and its parents up to its form are visible and enabled.
    void setActiveControl(TWinControl* control);

    HWND hostWindow() const { return m_hostWindow; }
    void* pid() const { return m_pid; }
    PluginBase* plugin() const { return m_plugin; }

protected:
    HWND m_hostWindow = nullptr;
    void* m_pid = nullptr;
    PluginBase* m_plugin = nullptr;

private:
    friend class PluginBase;
    void CopyFromPlugin(PluginBase* plugin);

    // The plugin whose register holds the window; null when none does.
    PluginBase* m_register = nullptr;
};

} // namespace vcl

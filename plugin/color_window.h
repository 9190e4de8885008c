#pragma once
// The holder of the two colour dialogs of the colour commands, a hidden form of the layer above
// the plugin object, made through the plugin object's window makers.

#include "plugin/plugin_window.h"

class Plugin;
class TdxColorDialog;

class ColorWindow : public PluginWindow
{
public:
    // The dialog with alpha editing (true) or the one without.
    virtual TdxColorDialog* ColorDialog(bool alpha) = 0;

protected:
    ~ColorWindow() = default;
};

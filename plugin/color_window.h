#pragma once
// The holder of the two colour dialogs of the colour commands, a hidden form of the layer above
// the plugin object; that layer sets NewColorWindow when the library is loaded.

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

// Makes the holder for the plugin; null while no window layer is linked.
extern ColorWindow* (*NewColorWindow)(Plugin* plugin);

#pragma once
// The makers of the plugin object's windows, which live in the layer above it: that layer's set
// is given to the plugin object when the library loads, and tests give their own.

class ColorWindow;
class Plugin;
class TopicsWindow;

struct WindowMakers
{
    // Null while none was given: the command that opens the window then does nothing.
    TopicsWindow* (*topics)(Plugin* plugin) = nullptr;
    ColorWindow* (*color)(Plugin* plugin) = nullptr;
};

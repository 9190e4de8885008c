#pragma once
// A window that the plugin object makes on first use and deletes when it is unloaded. The windows
// live in the layer above the plugin object and implement this.

class PluginWindow
{
public:
    // Deletes the window; it keeps its settings on the way.
    virtual void Destroy() = 0;

protected:
    ~PluginWindow() = default;
};

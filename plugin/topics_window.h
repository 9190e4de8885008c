#pragma once
// What the plugin object asks of the topics window, which lives in the layer above it and is made
// through the plugin object's window makers.

#include <functional>

#include "plugin/plugin_window.h"

class Plugin;
class TForm;
class Topic;
class ZM_config;

class TopicsWindow : public PluginWindow
{
public:
    // Shows the store's topics again (after loads, imports, messages and identity changes).
    virtual void UpdateView() = 0;
    virtual void SelectTopic(Topic* topic) = 0;
    // Takes the viewer's colours again.
    virtual void update_gui_colors() = 0;
    // The form itself, which the plugin shows, restores and brings to the front.
    virtual TForm* Form() = 0;
    // Ends an open in-place editor before topics are freed: its value goes into its topic, or the
    // edit is dropped when goes(topic) tells that the topic is about to be freed.
    virtual void EndEdits(const std::function<bool(const Topic&)>& goes) { (void)goes; }
    // The window's settings file ("topics.cfg") as it was read when the window was made; null
    // when it keeps none.
    virtual const ZM_config* SettingsFile() const { return nullptr; }

protected:
    ~TopicsWindow() = default;
};

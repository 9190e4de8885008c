#pragma once
// What the plugin object asks of the topics window, which lives in the layer above it.

#include "plugin/plugin_window.h"

class Topic;

class TopicsWindow : public PluginWindow
{
public:
    // Shows the store's topics again (after loads, imports, messages and identity changes).
    virtual void UpdateView() = 0;
    virtual void SelectTopic(Topic* topic) = 0;
    // Takes the viewer's colours again.
    virtual void update_gui_colors() = 0;

protected:
    ~TopicsWindow() = default;
};

// The topics window; null until it is first opened.
extern TopicsWindow* frm_topics;

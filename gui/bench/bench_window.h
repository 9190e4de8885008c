#pragma once
// The topics window as the benchmarks open and close it.

#include "gui/frm_topics.h"
#include "platform/testkit/ui_driver.h"
#include "plugin/plugin.h"

namespace bench
{

// The window on the plugin's topics, shown with its messages handled (its first paint done).
inline Tfrm_topics* OpenTopicsWindow(Plugin& plugin, testkit::InputDriver& input)
{
    auto* window = new Tfrm_topics(&plugin);
    plugin.frm_topics = window;
    window->UpdateView();
    window->Show();
    input.Pump();
    return window;
}

inline void CloseTopicsWindow(Tfrm_topics* window, testkit::InputDriver& input)
{
    window->plugin->frm_topics = nullptr;
    window->Destroy();
    input.Pump();
}

} // namespace bench

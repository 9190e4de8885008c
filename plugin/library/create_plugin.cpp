// The plugin object of the library, made at attach with the makers of the windows of the layer
// above it.

#include "gui/window_makers.h"
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    auto* made = new Plugin(module);
    made->windowMakers = GuiWindowMakers();
    return made;
}

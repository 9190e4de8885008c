/*
 * Gives the SDK's plugin entry a new Plugin built on this module.
 */
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    return new Plugin(module);
}

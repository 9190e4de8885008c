#include "sdk/dll_entry.h"
#include "sdk/tests/test_plugin.h"

int TestPlugin::s_alive = 0;

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    return new TestPlugin(module);
}

/*
 * Chooses the plugin object that DLL attach creates, steered by g_nextPlugin, and defines the
 * counters that the test plugins share.
 */
#include "sdk/dll_entry.h"
#include "sdk/tests/test_plugin.h"

int TestPlugin::s_alive = 0;
int ThrowingPlugin::s_thrown = 0;
NextPlugin g_nextPlugin = NextPlugin::Recording;

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    switch (g_nextPlugin)
    {
    case NextPlugin::Throwing:
        return new ThrowingPlugin(module);
    case NextPlugin::FailsToConstruct:
        throw std::runtime_error("no plugin today");
    default:
        return new TestPlugin(module);
    }
}

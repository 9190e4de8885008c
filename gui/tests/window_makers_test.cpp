/*
 * Checks that CreatePlugin, given the module that holds this test (found through a static
 * variable's address), returns a Plugin named ambrelon.dll whose window makers are the non-null
 * ones GuiWindowMakers reports. A Plugin constructed directly keeps null makers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/window_makers.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"

TEST(WindowMakersTest, OnlyTheLibrarysPluginObjectIsGivenThisLayersMakers)
{
    static int anchor;
    const HINSTANCE module = pal::ModuleFromAddress(&anchor);
    std::unique_ptr<cpp::PluginBase> made(CreatePlugin(module));
    auto* plugin = dynamic_cast<Plugin*>(made.get());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(made->plugin_name, u"ambrelon.dll");
    const WindowMakers own = GuiWindowMakers();
    ASSERT_NE(own.topics, nullptr);
    ASSERT_NE(own.color, nullptr);
    EXPECT_EQ(plugin->windowMakers.topics, own.topics);
    EXPECT_EQ(plugin->windowMakers.color, own.color);
    // Linking the window layer sets nothing for other plugin objects.
    Plugin other(module);
    EXPECT_EQ(other.windowMakers.topics, nullptr);
    EXPECT_EQ(other.windowMakers.color, nullptr);
}

#pragma once
// The plugin object on the fake viewer under the UI test kit, with its folders in a folder of the
// test's own: the ground of the tests of the plugin's dialogs and commands.

#include <cstdlib>
#include <memory>

#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "plugin/tests/fake_viewer.h"

class PluginUiTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder.Path() + "/common").c_str(), 1);
        m_viewer.Plant();
        static int anchor;
        m_plugin = std::make_unique<Plugin>(pal::ModuleFromAddress(&anchor));
        m_plugin->RecreateCommentFile();
    }
    void TearDown() override
    {
        m_plugin->on_plugin_unload();
        m_plugin.reset();
        UiTest::TearDown();
    }

    TempDirectory m_folder{"ambrelon-plugin-ui"};
    FakeViewer m_viewer;
    std::unique_ptr<Plugin> m_plugin;
};

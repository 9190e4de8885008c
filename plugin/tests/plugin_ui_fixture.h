#pragma once
// The plugin object on the fake viewer under the UI test kit, with its folders in a folder of the
// test's own: the ground of the tests of the plugin's dialogs and commands.

#include <memory>

#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "plugin/plugin.h"
#include "plugin/tests/fake_viewer.h"
#include "plugin/tests/plugin_fixture.h"

class PluginUiTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        UseSettingsFolders(m_folder.Path());
        m_viewer.Plant();
        m_plugin = NewPluginObject();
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

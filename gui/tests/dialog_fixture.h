/*
 * Before the plugin is built, both app data variables are pointed into the temporary folder and
 * the fake viewer is planted. The plugin then recreates its comment file there, and an owner form
 * is shown for the dialogs. TearDown unloads and frees the plugin before the UI kit tears down.
 */
#pragma once
// The plugin object on the fake viewer under the UI test kit, with its folders in a folder of the
// test's own: the ground of the dialog tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "plugin/tests/fake_viewer.h"

class DialogTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The 1 overwrites any value left by an earlier test or by the environment.
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder.Path() + "/common").c_str(), 1);
        m_viewer.Plant();
        // The address of a static in this binary names the module the plugin is built for.
        static int anchor;
        m_plugin = std::make_unique<Plugin>(pal::ModuleFromAddress(&anchor));
        m_plugin->RecreateCommentFile();
        m_owner = NewForm(500, 400);
        m_owner->Show();
    }
    void TearDown() override
    {
        m_plugin->on_plugin_unload();
        m_plugin.reset();
        UiTest::TearDown();
    }

    // A path in the plugin's user folder, as UTF-8 for the standard streams.
    std::string UserFile(const char16_t* name) const
    {
        return pal::ToUtf8((m_plugin->user_dir + name).u16());
    }
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // Parent folders are created first, so a test can write into a folder the plugin has not
        // made.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    TempDirectory m_folder{"ambrelon-dialogs"};
    FakeViewer m_viewer;
    std::unique_ptr<Plugin> m_plugin;
    TForm* m_owner = nullptr;
};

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
#include "plugin/tests/plugin_ui_fixture.h"

class DialogTest : public PluginUiTest
{
protected:
    void SetUp() override
    {
        PluginUiTest::SetUp();
        m_owner = NewForm(500, 400);
        m_owner->Show();
    }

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
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    TForm* m_owner = nullptr;
};

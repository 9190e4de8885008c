#pragma once
// The plugin object on a fake viewer, with an empty store, settings in a folder of the test's own
// and the user "anna".

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "plugin/tests/archive_entries.h"
#include "plugin/tests/fake_viewer.h"

inline HINSTANCE OwnModule()
{
    static int anchor;
    return pal::ModuleFromAddress(&anchor);
}

// The plugin's settings folders below a folder of the test's own.
inline void UseSettingsFolders(const std::string& folder)
{
    setenv("AMBRELON_LOCAL_APPDATA", (folder + "/local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder + "/common").c_str(), 1);
}

// The plugin object with an empty store, its default lists read from the settings folder.
inline std::unique_ptr<Plugin> NewPluginObject()
{
    auto plugin = std::make_unique<Plugin>(OwnModule());
    plugin->RecreateCommentFile();
    return plugin;
}

class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSettingsFolders(m_folder.Path());
        m_viewer.Plant();
        m_plugin = NewPluginObject();
        m_plugin->SetUserName(u"anna");
        pal::ClearShownMessageBoxes();
    }
    void TearDown() override
    {
        m_plugin->on_plugin_unload();
        m_plugin.reset();
    }

    TLCommentFile& Store() { return *m_plugin->Store(); }
    // The viewer adds a model of these objects to the scene.
    void AddModel(const std::vector<uint64_t>& objects)
    {
        m_viewer.objects = objects;
        m_viewer.fileAdded = true;
        m_plugin->on_model_load();
        m_viewer.fileAdded = false;
    }
    Topic* NewTopic(const UnicodeString& title, const UnicodeString& author = u"anna")
    {
        Topic* topic = Store().CreateTopic();
        topic->Title = title;
        topic->CreationAuthor = author;
        return topic;
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        std::string path = m_folder.Path() + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // Exports the store to `path` in `format`, the model not packed, with the message boxes of the
    // export alone kept: no entry of the archive may hold `bytes`.
    void ExportWithout(const std::string& path, FileFormat format, const std::string& bytes)
    {
        pal::ClearShownMessageBoxes();
        pal::PushMessageBoxAnswer(IDNO);
        ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), format));
        pal::ClearMessageBoxAnswers();
        for (const auto& [name, entry] : ArchiveEntries(path))
            EXPECT_FALSE(entry == bytes) << name;
    }
    static bool LastMessageBoxIs(const std::u16string& text)
    {
        return !pal::ShownMessageBoxes().empty() && pal::ShownMessageBoxes().back().text == text;
    }

    TempDirectory m_folder{"ambrelon-plugin-core"};
    FakeViewer m_viewer;
    std::unique_ptr<Plugin> m_plugin;
};

/*
 * Tests cpp::PluginBase with the viewer's language, text and id functions replaced by the
 * functions below, which record what they are asked. SetUp points the local and common
 * application-data variables into a temporary folder, clears the recorded state and installs the
 * language and text functions. Each test therefore starts in German with no language file present.
 * The tests check where the base puts its data, user and common folders, how it builds file paths
 * and texts, which language files on_plugin_load tries, and what defaults the base gives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/module.h"
#include "sdk/cpp_plugin_base.h"
#include "sdk/plugin_folders.h"
#include "sdk/tests/api_pointer_guard.h"
#include "sdk/tests/own_module.h"

namespace
{

std::u16string OwnPath()
{
    // Converts the path of the test program's module to UTF-16, the form the folder functions
    // take.
    return pal::FromUtf8(pal::ModulePath(OwnModule()));
}

// The viewer's language functions, faked: lang files that "exist" are those in g_existing.
const char16_t* g_language = u"de";
std::vector<std::u16string> g_loaded;
std::vector<std::u16string> g_existing;
int g_textCalls = 0;

const char16_t* FakeLanguage(void*)
{
    return g_language;
}

// Records every path asked for and reports success only for paths in g_existing, so a test chooses
// which language files exist.
bool FakeLoadTexts(void*, const char16_t* path)
{
    g_loaded.push_back(path);
    for (const std::u16string& existing : g_existing)
        if (existing == path) return true;
    return false;
}

// Counts calls so a test can show when the viewer was not asked; every key gives "text".
const char16_t* FakeGetText(void*, const char*)
{
    ++g_textCalls;
    return u"text";
}

uint64_t FakeAllObjectsId(void*)
{
    // The two ids differ so a test can tell which function filled which field.
    return 0x100000001ull;
}

uint64_t FakeSelectedId(void*)
{
    return 0x100000002ull;
}

class PluginBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before the variables are built from its path.
        ASSERT_FALSE(m_folder.Path().empty());
        // The base builds its user and common folders from these variables, so pointing them into
        // the temporary folder keeps the tests out of the real ones; the final 1 overwrites any
        // existing value.
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder.Path() + "/common").c_str(), 1);
        // The globals live across tests, so they are reset here rather than carried over from the
        // previous test.
        g_loaded.clear();
        g_existing.clear();
        g_textCalls = 0;
        g_language = u"de";
        viewer::p_get_language = FakeLanguage;
        viewer::p_load_texts = FakeLoadTexts;
        viewer::p_get_text = FakeGetText;
    }
    void TearDown() override
    {
        // The variables are removed so that later tests do not inherit the temporary paths.
        unsetenv("AMBRELON_LOCAL_APPDATA");
        unsetenv("AMBRELON_COMMON_APPDATA");
    }

    ApiPointerGuard m_guard;
    TempDirectory m_folder{"ambrelon-sdk"};
};

TEST_F(PluginBaseTest, FoldersFollowTheModulePath)
{
    cpp::PluginBase base(OwnModule(), u"test.dll");
    std::u16string path = OwnPath();
    ASSERT_FALSE(path.empty());
    std::u16string name = cpp::ModuleBaseName(path);
    EXPECT_EQ(base.get_data_dir_name().u16(), name + u"_data");
    EXPECT_EQ(base.data_dir.u16(), cpp::ModuleDataFolder(path, name + u"_data"));
    const std::u16string root = pal::FromUtf8(m_folder.Path());
    EXPECT_EQ(base.user_dir.u16(), root + u"/local/Talmora/plugins/" + name + u"/");
    EXPECT_EQ(base.common_dir.u16(), root + u"/common/Talmora/plugins/" + name + u"/");
    EXPECT_EQ(base.plugin_name, u"test.dll");
    // Before on_plugin_load, neither the plugin id nor the host window is set.
    EXPECT_EQ(base.pid, nullptr);
    EXPECT_EQ(base.host_window, nullptr);
}

TEST_F(PluginBaseTest, FilesInTheFolders)
{
    cpp::PluginBase base(OwnModule(), u"test.dll");
    // A null file name gives the folder itself; otherwise the name is appended to the folder.
    EXPECT_EQ(base.get_file(nullptr), base.data_dir);
    EXPECT_EQ(base.get_file(u"btn_user.png"), base.data_dir + u"btn_user.png");
    EXPECT_EQ(base.get_user_data_file(nullptr), base.user_dir);
    EXPECT_EQ(base.get_user_data_file(u"user.cfg"), base.user_dir + u"user.cfg");
}

TEST_F(PluginBaseTest, TextOfNullKeyIsEmptyWithoutAskingTheViewer)
{
    cpp::PluginBase base(OwnModule(), u"test.dll");
    // A null key returns an empty string while g_textCalls stays 0, so the viewer is not called
    // for it.
    EXPECT_EQ(std::u16string(base.get_text(nullptr)), u"");
    EXPECT_EQ(g_textCalls, 0);
    EXPECT_EQ(std::u16string(base.get_text("btn_user")), u"text");
    EXPECT_EQ(g_textCalls, 1);
}

TEST_F(PluginBaseTest, LanguageFallsBackToEnglish)
{
    struct Case
    {
        const char16_t* language;
        bool languageFileExists;
        std::vector<std::u16string> loaded;
    };
    cpp::PluginBase base(OwnModule(), u"test.dll");
    std::u16string dir = base.data_dir.u16();
    // German has no file, so English follows it. Polish exists, so nothing else is tried. With no
    // language, "lang.en" is tried and then tried again as the fallback.
    const Case cases[] = {
        {u"de", false, {dir + u"lang.de", dir + u"lang.en"}},
        {u"pl", true, {dir + u"lang.pl"}},
        {nullptr, false, {dir + u"lang.en", dir + u"lang.en"}},
    };
    for (const Case& c : cases)
    {
        g_language = c.language;
        g_loaded.clear();
        g_existing.clear();
        if (c.languageFileExists) g_existing.push_back(dir + u"lang." + c.language);
        int pidValue = 0;
        // The same int serves as the plugin id and, after the cast, as a non-null window handle;
        // on_plugin_load stores the id in pid.
        base.on_plugin_load(&pidValue, true, reinterpret_cast<HWND>(&pidValue));
        EXPECT_EQ(base.pid, &pidValue);
        EXPECT_EQ(g_loaded, c.loaded);
    }
}

TEST_F(PluginBaseTest, DefaultsAndSpecialIds)
{
    cpp::PluginBase base(OwnModule(), u"test.dll");
    EXPECT_EQ(base.on_drag_enter("x", 1, 2), 0);
    EXPECT_EQ(base.on_drag_over(1, 2, 3), 0);
    EXPECT_EQ(base.on_drop("x", 1, 2, 3), 0);
    // Without the id functions installed, loading the model leaves both ids at 0.
    base.on_model_load();
    EXPECT_EQ(base.all_objects_id, 0u);
    EXPECT_EQ(base.selected_id, 0u);
    viewer::p_get_all_objects_id = FakeAllObjectsId;
    viewer::p_get_selected_id = FakeSelectedId;
    base.on_model_load();
    EXPECT_EQ(base.all_objects_id, 0x100000001ull);
    EXPECT_EQ(base.selected_id, 0x100000002ull);

    viewer::PluginInfo info{};
    base.get_plugin_info(&info);
    // The name and data folder are compared as pointers, so they must be the base's own buffers.
    // The description is null, while company, web page and contact are filled.
    EXPECT_EQ(info.name, base.plugin_name.c_str());
    EXPECT_EQ(info.data_dir, base.data_dir.c_str());
    EXPECT_EQ(info.description, nullptr);
    EXPECT_NE(info.company, nullptr);
    EXPECT_NE(info.web_page, nullptr);
    EXPECT_NE(info.contact, nullptr);
}

} // namespace

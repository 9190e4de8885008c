/*
 * Checks the path functions of plugin_folders on a table of module paths. They give the base name
 * without its last extension, the data folder next to the module, and the settings folder below an
 * application-data root.
 */
#include <gtest/gtest.h>

#include "sdk/plugin_folders.h"

namespace
{

struct FolderCase
{
    const char16_t* modulePath;
    const char16_t* baseName;
    const char16_t* dataFolder;
};

// In the module's own folder only, a name holding "_x64" is cut from there: "b_x64c" becomes "b",
// while "a_x64" stays. Only the last extension is dropped, backslashes are kept, "/" is appended,
// and a path with no folder is taken whole as the folder.
const FolderCase kFolderCases[] = {
    {u"/opt/talmora/plugins/ambrelon.so", u"ambrelon", u"/opt/talmora/plugins/ambrelon_data/"},
    {u"/opt/talmora/plugins_x64/ambrelon.so", u"ambrelon", u"/opt/talmora/plugins/ambrelon_data/"},
    {u"/a_x64/b_x64c/ambrelon.so", u"ambrelon", u"/a_x64/b/ambrelon_data/"},
    {u"/opt/talmora/plugins/ambrelon", u"ambrelon", u"/opt/talmora/plugins/ambrelon_data/"},
    {u"/opt/talmora/plugins/my.plugin.so", u"my.plugin", u"/opt/talmora/plugins/my.plugin_data/"},
    {u"C:\\P\\plugins_x64\\ambrelon.dll", u"ambrelon", u"C:\\P\\plugins/ambrelon_data/"},
    {u"ambrelon.so", u"ambrelon", u"ambrelon.so/ambrelon_data/"},
};

} // namespace

TEST(PluginFolders, DataFolderAndBaseName)
{
    for (const FolderCase& c : kFolderCases)
    {
        std::u16string base = cpp::ModuleBaseName(c.modulePath);
        EXPECT_EQ(base, c.baseName);
        EXPECT_EQ(cpp::ModuleDataFolder(c.modulePath, base + u"_data"), c.dataFolder);
    }
}

TEST(PluginFolders, SettingsFolderIsBelowTalmoraPlugins)
{
    // The "_x64" in the module's folder plays no part here; only the file's base name is used.
    EXPECT_EQ(cpp::PluginSettingsFolder(u"/users/u/.local/share", u"/x_x64/ambrelon.so"),
              u"/users/u/.local/share/Talmora/plugins/ambrelon/");
    EXPECT_EQ(cpp::PluginSettingsFolder(u"/data", u"/x/plugin"), u"/data/Talmora/plugins/plugin/");
}

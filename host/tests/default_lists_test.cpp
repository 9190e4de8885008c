// The user's value lists ("default.cfg") that cannot be used are set aside as the viewer loads the
// plugin: the user hears, in the viewer's language, which file was set aside and why, and the
// built-in lists are used.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "host/talmora_host.h"
#include "host/tests/test_folder.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

namespace fs = std::filesystem;

namespace
{

// One text of the plugin's language file.
std::u16string LanguageText(const std::string& language, const std::string& key)
{
    // Reads lang.<language> from the source tree line by line and returns the text after "key=" on
    // the first line that starts with it, converted from UTF-8. For example, the key
    // "defaults_damaged" has 16 characters, so the text starts at the 17th byte.
    std::ifstream file(std::string(AMBRELON_SOURCE_DIR) + "/plugin/ambrelon_data/lang." + language);
    for (std::string line; std::getline(file, line);)
        if (line.starts_with(key + "=")) return pal::FromUtf8(line.substr(key.size() + 1));
    ADD_FAILURE() << key << " is not in lang." << language;
    return {};
}

// Builds a settings document whose Statuses.Strings list holds one string. The test uses it both
// for a document that fits and for one whose only value is too long.
std::string SettingsFile(const std::string& status)
{
    return "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
           "   <Property Name=\"Statuses.Strings\" Type=\"1\">\n"
           "      <Property Type=\"18\">" +
           status + "</Property>\n   </Property>\n</Object>";
}

TEST(DefaultListsSetAside, TheUserHearsWhichFileAndWhy)
{
    KeepSettingsInTestFolder();
    const fs::path folder = TestFolder() / "local/Talmora/plugins/ambrelon";
    fs::create_directories(folder);
    const fs::path file = folder / "default.cfg", kept = folder / "default.cfg.bad";
    // 64u << 20 is 67108864. Padding this fitting document with newlines makes the file exactly
    // 67108865 bytes, one byte past the limit the case is named for.
    const std::string fits = SettingsFile("Blocked");
    const struct
    {
        const char* key;
        std::string content;
    } cases[] = {
        {"defaults_damaged", "<?xml version=\"1.0\"?><Object><Property Name=\"Statuses.Str"},
        {"defaults_too_large", fits + std::string((64u << 20) + 1 - fits.size(), '\n')},
        {"defaults_value_too_long", SettingsFile(std::string(312501, 'x'))},
    };
    // Each language is crossed with each case, making six runs. Every run writes the case's bytes
    // to default.cfg afresh.
    for (const char* language : {"en", "pl"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(language) + " " + c.key);
            std::ofstream(file, std::ios::binary) << c.content;
            // Removing the earlier run's copy lets the size check below see only what this load
            // set aside.
            fs::remove(kept);
            pal::ClearShownMessageBoxes();
            std::ostringstream out;
            {
                // The host lives in its own scope so that it is gone before default.cfg is read
                // back.
                talmora::Talmora host(out);
                host.SetLanguage(language);
                host.LoadPlugin(AMBRELON_PLUGIN_PATH);
                ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
                const pal::ShownMessageBox& box = pal::ShownMessageBoxes()[0];
                std::u16string expected = LanguageText(language, c.key);
                // The language text holds "%s", and the plugin puts the full path of
                // default.cfg.bad in its place.
                expected.replace(expected.find(u"%s"), 2, kept.u16string());
                EXPECT_EQ(box.text, expected);
                EXPECT_EQ(box.caption, u"Ambrelon");
                EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONWARNING));
                // The set-aside copy has as many bytes as were written, so the damaged file was
                // kept whole rather than cut.
                EXPECT_EQ(fs::file_size(kept), c.content.size()) << "kept whole";
                host.UnloadPlugins();
            }
            // The built-in lists were used and written in its place: the next start tells nothing.
            std::ifstream written(file, std::ios::binary);
            const std::string lists((std::istreambuf_iterator<char>(written)),
                                    std::istreambuf_iterator<char>());
            // The rewritten file holds the built-in lists, recognised by "ReOpened". At under
            // 10000 bytes it is far from every limit tested.
            EXPECT_NE(lists.find("ReOpened"), std::string::npos);
            EXPECT_LT(lists.size(), 10000u);
            pal::ClearShownMessageBoxes();
            {
                // A second load of the rewritten file must show no box at all.
                talmora::Talmora host(out);
                host.SetLanguage(language);
                host.LoadPlugin(AMBRELON_PLUGIN_PATH);
                EXPECT_TRUE(pal::ShownMessageBoxes().empty());
                host.UnloadPlugins();
            }
        }
    fs::remove(file);
    fs::remove(kept);
}

} // namespace

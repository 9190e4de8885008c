/*
 * Checks that the plugin's English text table holds every key the ribbon buttons, their hints and
 * the messages look up, and that the Polish table has exactly the same set of keys. Both tables
 * are read from the plugin's data folder in the source tree, as lines of "key=value".
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"

namespace
{

// Collects the text before the first '=' of each line that is not empty, does not start with '#'
// and holds an '=': "btn_load.hint=Open" gives "btn_load.hint". Values are ignored, repeated keys
// collapse into one, and a file that cannot be opened gives an empty set.
std::set<std::string> KeysOf(const std::string& path)
{
    std::ifstream in(path);
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.find('=') != std::string::npos)
            keys.insert(line.substr(0, line.find('=')));
    return keys;
}

// AMBRELON_SOURCE_DIR has to be defined at build time as a string literal, so the test reads the
// table files from the source tree rather than from an installed copy.
const std::string kData = std::string(AMBRELON_SOURCE_DIR) + "/plugin/ambrelon_data/";

} // namespace

TEST(PluginTexts, EnglishTableHasTheRibbonAndMessageKeys)
{
    // The key after << names the missing entry in the failure message.
    std::set<std::string> en = KeysOf(kData + "lang.en");
    for (const char* key : {"grp_comments",
                            "btn_user",
                            "btn_user.hint",
                            "btn_import_export",
                            "btn_import_export.hint",
                            "btn_load",
                            "btn_load.hint",
                            "btn_save",
                            "btn_save.hint",
                            "btn_topics",
                            "btn_topics.hint",
                            "btn_new_topic",
                            "btn_set_color",
                            "btn_set_color.hint",
                            "btn_cutom_no_alpha",
                            "btn_cutom_no_alpha.hint",
                            "btn_custom",
                            "btn_custom.hint",
                            "btn_original",
                            "btn_original.hint",
                            "btn_last_selection",
                            "btn_last_selection.hint",
                            "btn_default_state",
                            "btn_default_state.hint",
                            "btn_replace_default_state",
                            "btn_replace_default_state.hint",
                            "new_topic_title",
                            "new_comment",
                            "unknown",
                            "load_error",
                            "save_error",
                            "need_save_data",
                            "invalid_version",
                            "load.filter2",
                            "save.filter2",
                            "text.topics_d",
                            "text.topics_d_of_d",
                            "text.comments_d",
                            "messagebox.question",
                            "grid.noData",
                            "ColorDialogCaption"})
        EXPECT_TRUE(en.count(key)) << key;
    // The sets must be equal, so a key in only one of the two tables fails the test: a new text
    // has to go into both files.
    EXPECT_EQ(KeysOf(kData + "lang.pl"), en);
}

// The plugin's settings files that cannot be used, "default.cfg" and "user.cfg" as the viewer loads
// the plugin and "topics.cfg" as the topics window opens: each is set aside under a name that
// overwrites nothing, and the user hears, in the viewer's language, which file, why, where it went
// and what is used instead. What is no regular file is never opened: a pipe holds nothing up.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/talmora_host.h"
#include "host/tests/pipe_watch.h"
#include "host/tests/test_folder.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

namespace fs = std::filesystem;

namespace
{

// One text of the plugin's language file.
std::u16string LanguageText(const std::string& language, const std::string& key)
{
    std::ifstream file(std::string(AMBRELON_SOURCE_DIR) + "/plugin/ambrelon_data/lang." + language);
    for (std::string line; std::getline(file, line);)
        if (line.starts_with(key + "=")) return pal::FromUtf8(line.substr(key.size() + 1));
    ADD_FAILURE() << key << " is not in lang." << language;
    return {};
}

std::u16string WithText(std::u16string text, const std::u16string& argument)
{
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, argument);
    return text;
}

std::string ListsFile(const std::string& status)
{
    return "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
           "   <Property Name=\"Statuses.Strings\" Type=\"1\">\n"
           "      <Property Type=\"18\">" +
           status + "</Property>\n   </Property>\n</Object>";
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entry itself, a link not followed.
ino_t InodeOf(const fs::path& path)
{
    struct stat st
    {
    };
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each row's file made in the settings folder, read (at the plugin's load, or as the topics window
// opens), told and set aside, in each language; then the next start tells nothing.
void CheckSetAside(const char* name, const char* instead, bool readByTheWindow)
{
    KeepSettingsInTestFolder();
    const fs::path folder = TestFolder() / "local/Talmora/plugins/ambrelon";
    const fs::path elsewhere = TestFolder() / "elsewhere";
    const fs::path model = fs::path(AMBRELON_SOURCE_DIR) / "examples/models/small-house.ifc";
    const std::string fits = ListsFile("Blocked");
    const std::string damaged = "<?xml version=\"1.0\"?><Object><Property Name=\"Statuses.Str";
    auto write = [](const fs::path& path, const std::string& bytes)
    { std::ofstream(path, std::ios::binary) << bytes; };
    const struct
    {
        const char* name;
        const char* why;
        const char* onlyFile; // null: every file
        std::function<void(const fs::path&)> make;
        const char* keptAs; // added to the file's name
    } rows[] = {
        {"damaged", "settings_damaged", nullptr, [&](const fs::path& file) { write(file, damaged); }, ".bad"},
        {"damaged, beside one set aside before", "settings_damaged", nullptr,
         [&](const fs::path& file)
         {
             write(file, damaged);
             write(file.string() + ".bad", "earlier");
         },
         ".bad.1"},
        {"larger than can be read", "settings_too_large", "default.cfg",
         [&](const fs::path& file) { write(file, fits + std::string((64u << 20) + 1 - fits.size(), '\n')); },
         ".bad"},
        {"a value longer than a saved value holds", "settings_value_too_long", "default.cfg",
         [&](const fs::path& file) { write(file, ListsFile(std::string(312501, 'x'))); }, ".bad"},
        {"a folder", "settings_not_a_file", nullptr,
         [&](const fs::path& file)
         {
             fs::create_directory(file);
             write(file / "inside.cfg", fits);
         },
         ".bad"},
        {"a link to a folder", "settings_not_a_file", nullptr,
         [&](const fs::path& file)
         {
             fs::create_directory(elsewhere);
             write(elsewhere / "inside.cfg", fits);
             fs::create_symlink(elsewhere, file);
         },
         ".bad"},
        {"a pipe", "settings_not_a_file", nullptr,
         [&](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, ".bad"},
    };
    std::ostringstream out;
    // A start of the viewer with the plugin; the topics window opened on a model when asked.
    auto start = [&](const std::string& language, bool window, const fs::path& pipe)
    {
        pal::ClearShownMessageBoxes();
        const PipeWatch watch({pipe}, std::chrono::seconds(20));
        talmora::Talmora host(out);
        host.SetLanguage(language);
        host.LoadPlugin(AMBRELON_PLUGIN_PATH);
        if (window)
        {
            host.OpenFile(model.string(), false);
            std::string error;
            const int32_t topics = host.FindButtonByKey("btn_topics", false, &error);
            ASSERT_NE(topics, 0) << error;
            host.ClickButton(topics);
            host.Pump();
        }
        host.UnloadPlugins();
        EXPECT_FALSE(watch.Fired()) << "a read waited on the pipe";
    };
    for (const char* language : {"en", "pl"})
        for (const auto& row : rows)
        {
            if (row.onlyFile && std::string(row.onlyFile) != name) continue;
            SCOPED_TRACE(std::string(language) + ": " + row.name);
            fs::remove_all(folder);
            fs::remove_all(elsewhere);
            fs::create_directories(folder);
            const fs::path file = folder / name;
            const fs::path kept = file.string() + row.keptAs;
            row.make(file);
            const ino_t before = InodeOf(file);
            const bool earlier = fs::exists(file.string() + ".bad");
            start(language, readByTheWindow, file);
            ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
            const pal::ShownMessageBox& box = pal::ShownMessageBoxes()[0];
            const std::u16string expected =
                WithText(LanguageText(language, row.why), file.u16string()) + u" " +
                WithText(LanguageText(language, "settings_set_aside"), kept.u16string()) + u" " +
                LanguageText(language, instead);
            EXPECT_EQ(pal::ToUtf8(box.text), pal::ToUtf8(expected));
            EXPECT_EQ(box.caption, u"Ambrelon");
            EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONWARNING));
            // What stood at the name stands, itself, at the name it was set aside under; one
            // set aside before is as it was, and what a link points to is untouched.
            EXPECT_EQ(InodeOf(kept), before);
            if (earlier)
            {
                EXPECT_EQ(Bytes(file.string() + ".bad"), "earlier");
            }
            if (fs::exists(elsewhere))
            {
                EXPECT_EQ(Bytes(elsewhere / "inside.cfg"), fits);
            }
            // The defaults were written in its place: the next start tells nothing.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            start(language, readByTheWindow, file);
            EXPECT_TRUE(pal::ShownMessageBoxes().empty());
        }
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
}

TEST(SettingsFilesSetAside, TheValueListsAreToldAsThePluginLoads)
{
    CheckSetAside("default.cfg", "defaults_instead", false);
}

TEST(SettingsFilesSetAside, TheUserIdentityIsToldAsThePluginLoads)
{
    CheckSetAside("user.cfg", "user_settings_instead", false);
}

TEST(SettingsFilesSetAside, TheTopicsWindowSettingsAreToldAsTheWindowOpens)
{
    CheckSetAside("topics.cfg", "topics_settings_instead", true);
}

} // namespace

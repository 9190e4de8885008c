// The plugin object in the host, in this process: its ribbon, topics made by plugin messages and
// through the operations the topics window calls (the probe library), the 3D label, and the
// plugin's entries saved into a project and read back byte for byte.

#include <gtest/gtest.h>

#include <algorithm>

#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"

#include "host/tests/probe_function.h"

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include <unzip.h>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tlf_file.h"
#include "platform/controls/forms.h"
#include "platform/controls/hint_window_class_scope.h"
#include "platform/dx/cx_resource_strings.h"
#include "platform/dx/dxcore.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"
#include "plugin/tests/legacy_file_writer.h"

using talmora::Talmora;
namespace fs = std::filesystem;

namespace
{

// The entries of a project file below a folder.
std::map<std::string, std::vector<uint8_t>> EntriesOf(const fs::path& project, const std::string& folder)
{
    // Gathers the project's entries into a map ordered by name, so two results compare equal with
    // == only when they hold the same names with the same bytes. The tests use that to check
    // entries byte for byte.
    std::map<std::string, std::vector<uint8_t>> entries;
    // rfind(folder, 0) only looks for folder starting at position 0, which makes it a prefix test:
    // "ambrelon/comments.xml" is kept for "ambrelon/", but "korvane/ambrelon/x" is not.
    for (const auto& [name, bytes] : talmora::TlfFile::Read(project.string()).entries)
        if (name.rfind(folder, 0) == 0) entries[name] = bytes;
    return entries;
}

// The entries as records read them, as older writers wrote them: each name of the folder's index
// of equal entries gets its holder's bytes, and the index goes.
void ExpandSharedEntries(std::map<std::string, std::vector<uint8_t>>& entries, const std::string& folder)
{
    // Without the index the entries are left as they are, so this is a no-op for files that write
    // every entry under its own name.
    auto index = entries.find(folder + "shared_entries.txt");
    if (index == entries.end()) return;
    // The index text is copied into the stream before the erase, because erasing frees the bytes
    // that index->second points at. Erasing it means the result carries no index entry of its own.
    std::istringstream lines(std::string(index->second.begin(), index->second.end()));
    entries.erase(index);
    for (std::string line; std::getline(lines, line);)
    {
        // Each line is "name<TAB>holder": the part before the tab names the entry to create, the
        // part after names the entry whose bytes it takes. For example, "B.png\tA.png" under
        // "ambrelon/" copies the bytes of "ambrelon/A.png" into "ambrelon/B.png".
        const size_t tab = line.find('\t');
        // at() throws std::out_of_range when the holder entry is missing, which fails the calling
        // test instead of inventing empty bytes.
        entries[folder + line.substr(0, tab)] = entries.at(folder + line.substr(tab + 1));
    }
}

// Entries with any index expanded, so a file that shares equal entries through the index compares
// equal to one that stores each entry under its own name.
std::map<std::string, std::vector<uint8_t>> RecordEntriesOf(const fs::path& project,
                                                            const std::string& folder)
{
    std::map<std::string, std::vector<uint8_t>> entries = EntriesOf(project, folder);
    ExpandSharedEntries(entries, folder);
    return entries;
}

// Fixture for the host-side tests. Each test gets a fresh host that writes into m_out, and a
// script runner driving that host; the helpers look up ribbon buttons, probe functions and the
// fake plugin's inbox.
class PluginCoreHostTest : public ::testing::Test
{
protected:
    // Runs before each test, in order: skip when the shared models are missing, keep settings
    // inside the case folder, forget message boxes from earlier tests so counts start at zero,
    // then add the fake "korvane.dll" plugin whose inbox Notices() reads.
    void SetUp() override
    {
        if (!fs::exists(kArchitectural) || !fs::exists(kMep))
            GTEST_SKIP() << "shared models not found under " << kShared;
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        m_host.AddFakePlugin("korvane.dll");
    }
    // Script commands are separated by newlines and run with the case folder as the script's
    // folder, under the script name "session.tls".
    void Run(const std::string& script) { m_runner.RunText(script, CaseFolder().string(), "session.tls"); }
    // A key that is not found records a failure with the host's error text, but the test goes on
    // and still indexes buttons with the returned id.
    const talmora::RibbonButton& Button(const std::string& key)
    {
        std::string error;
        const int32_t id = m_host.FindButtonByKey(key, false, &error);
        EXPECT_NE(id, 0) << error;
        return m_host.buttons[id];
    }
    // Linear scan that returns the first button whose caption matches exactly, or nullptr. The
    // topics button carries its count in its caption, so looking up "Topics (n)" checks the count.
    const talmora::RibbonButton* Caption(const std::u16string& caption)
    {
        for (const auto& [id, button] : m_host.buttons)
            if (button.caption == caption) return &button;
        return nullptr;
    }
    // Resolves an exported function of the probe library by name and casts it to F. A missing
    // symbol is recorded as a failure naming it.
    template <class F>
    F Probe(const char* name)
    {
        F function = ProbeFunction<F>(AMBRELON_PROBE_PATH, name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    // at() throws if the fake plugin was never added; SetUp always adds it.
    size_t Notices() const { return m_host.fakeInboxes.at("korvane.dll").size(); }
    // A project with one topic of that title in "good.TLF", and copies whose document is of
    // version 3 ("newer.TLF") or cut in half ("cut.TLF").
    void SaveDamagedProjects(const fs::path& dir, const std::string& title)
    {
        // Loads the plugin, opens the model, has the planner send a type 1 message with the title,
        // and saves, so good.TLF holds one topic with its entries.
        Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kArchitectural +
            "\nmessage planner.dll ambrelon.dll 1 " + title + "\nsave_project " +
            (dir / "good.TLF").string() + "\n");
        talmora::TlfFile file = talmora::TlfFile::Read((dir / "good.TLF").string());
        // A reference into the read file's entries, so the edits below change what file.Write
        // writes.
        std::vector<uint8_t>& xml = file.entries["ambrelon/comments.xml"];
        std::string text(xml.begin(), xml.end());
        // The 11 characters of Version="2" become Version="3". If the document has no such text,
        // find returns npos and replace throws std::out_of_range.
        text.replace(text.find("Version=\"2\""), 11, "Version=\"3\"");
        xml.assign(text.begin(), text.end());
        // newer.TLF is written first, because the truncation below works on the already-edited
        // buffer. cut.TLF therefore holds the first half of the version-3 document; for example, a
        // 1000-byte document keeps 500 bytes.
        file.Write((dir / "newer.TLF").string());
        xml.resize(xml.size() / 2);
        file.Write((dir / "cut.TLF").string());
    }

    // Declared before m_host and m_runner, and members are constructed in declaration order, so
    // the stream exists before both take a reference to it.
    std::ostringstream m_out;
    Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
};

// Checks the ribbon the plugin builds and how its enabled states change when a model is opened and
// closed, then the effects of the plugin's UI library on the colour dialog text and hint windows.
TEST_F(PluginCoreHostTest, RibbonGroupButtonsAndStates)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    EXPECT_EQ(*plugin.info.name, u"Ambrelon");
    EXPECT_EQ(*plugin.info.description, u"Add, view and share annotations to IFC file.");
    ASSERT_EQ(m_host.groups.size(), 1u);
    EXPECT_EQ(m_host.groups.begin()->second.caption, u"Topics");
    EXPECT_EQ(m_host.groups.begin()->second.controlGroups, 2);

    // Before any model is open, the topics button shows a count of 0 and is disabled.
    const talmora::RibbonButton* topics = Caption(u"Topics (0)");
    ASSERT_TRUE(topics);
    EXPECT_FALSE(topics->enabled);
    EXPECT_EQ(topics->hint, u"Show the topics of the model");
    EXPECT_TRUE(pal::ToUtf8(topics->image).ends_with("ambrelon_data/btn_topics.png"));
    EXPECT_TRUE(pal::ToUtf8(topics->smallImage).ends_with("ambrelon_data/btn_topics_small.png"));
    const talmora::RibbonButton& user = Button("btn_user");
    EXPECT_TRUE(user.enabled);
    EXPECT_EQ(user.kind, "button");
    const talmora::RibbonButton& importExport = Button("btn_import_export");
    EXPECT_EQ(importExport.kind, "sub");
    ASSERT_EQ(importExport.items.size(), 2u);
    EXPECT_EQ(m_host.buttons[importExport.items[0]].caption, u"Load...");
    EXPECT_FALSE(m_host.buttons[importExport.items[0]].enabled);
    EXPECT_FALSE(m_host.buttons[importExport.items[1]].enabled);
    const talmora::RibbonButton& color = Button("btn_set_color");
    EXPECT_EQ(color.kind, "sub2");
    EXPECT_FALSE(color.enabled);
    ASSERT_EQ(color.items.size(), 5u);
    // An item id of 0 stands for a separator among the sub-items.
    EXPECT_EQ(color.items[3], 0) << "the separator before the last selection";
    EXPECT_EQ(m_host.buttons[color.items[0]].caption, u"Colour...");
    EXPECT_EQ(m_host.buttons[color.items[4]].caption, u"Last selection");
    const talmora::RibbonButton& view = Button("btn_default_state");
    EXPECT_EQ(view.kind, "dropdown");
    // The dropdown uses one picture for both sizes; the icon test below finds a 32-pixel small
    // image for this key.
    EXPECT_EQ(view.image, view.smallImage);
    ASSERT_EQ(view.items.size(), 1u);
    const talmora::RibbonButton* newTopic = Caption(u"New topic");
    ASSERT_TRUE(newTopic);
    // group -1 and parent 0 keep the entry out of the ribbon.
    EXPECT_EQ(newTopic->group, -1);
    EXPECT_EQ(newTopic->parent, 0) << "offered only in the context menu";
    EXPECT_FALSE(newTopic->hasHint);

    // Opening a model enables the buttons that need one. It does not mark the project as changed.
    Run("open " + kArchitectural + "\n");
    for (const char* key : {"btn_set_color", "btn_default_state"})
        EXPECT_TRUE(Button(key).enabled) << key;
    EXPECT_TRUE(m_host.buttons[importExport.items[0]].enabled);
    ASSERT_TRUE(Caption(u"Topics (0)"));
    EXPECT_TRUE(Caption(u"Topics (0)")->enabled);
    EXPECT_FALSE(m_host.needSave);

    // Clearing the model leaves the plugin as it was.
    Run("close\n");
    EXPECT_TRUE(Button("btn_set_color").enabled);

    // The suite's colour dialog speaks the viewer's language; hints have no shadow.
    EXPECT_EQ(cxGetResourceString(&sdxColorDialogDefineCustomColor), u"Define custom colours >>");
    // The count is 2 while the plugin is loaded and drops to 0 once plugins are unloaded.
    EXPECT_EQ(pal::DxInitializeCount(), 2);
    TObjectPtr<THintWindow> hint(pal::HintWindowClassScope::Make(nullptr));
    EXPECT_EQ(hint->ClassName(), u"THintWindowNoShadow");
    // The hint window made under the plugin's class is released before the plugin is unloaded.
    hint.reset();
    m_host.UnloadPlugins();
    EXPECT_EQ(pal::DxInitializeCount(), 0);
    // After unloading, Make yields the standard class again.
    hint.reset(pal::HintWindowClassScope::Make(nullptr));
    EXPECT_EQ(hint->ClassName(), u"THintWindow") << "the library's class is not left behind";
}

TEST_F(PluginCoreHostTest, TopicsFromMessagesGoIntoTheProjectAndComeBackByteForByte)
{
    const fs::path dir = CaseFolder();
    // Three topics are made by type 1 messages: two from the planner (one with a title and text,
    // one with no arguments) and one from other.dll. The planner's type 2 message refers to the
    // last topic, the selected building and "#77".
    Run("plugin " AMBRELON_PLUGIN_PATH "\n"
        "open " +
        kArchitectural +
        "\n"
        "select " +
        kBuilding +
        "\n"
        "message planner.dll ambrelon.dll 1 \"Door too narrow\" \"Check the escape route\"\n"
        "message planner.dll ambrelon.dll 2 last " +
        kBuilding +
        " #77\n"
        "message planner.dll ambrelon.dll 1\n"
        "message other.dll ambrelon.dll 1 \"Not for long\"\n");
    EXPECT_TRUE(Caption(u"Topics (0)")) << "the count changes only with a refresh";
    EXPECT_TRUE(m_host.needSave);
    // other.dll's type 0 message is answered with type 1 and refreshes the count. Two topics
    // remain, and "Not for long", the title other.dll sent, is absent from the saved document.
    Run("message other.dll ambrelon.dll 0\n");
    EXPECT_EQ(m_host.lastReply->type, 1);
    EXPECT_TRUE(Caption(u"Topics (2)"));
    // A type 2 message naming 999 instead of "last" is answered with type 2.
    Run("message planner.dll ambrelon.dll 2 999 " + std::string(kBuilding) + "\n");
    EXPECT_EQ(m_host.lastReply->type, 2);
    EXPECT_EQ(m_host.screenshots.size(), 3u) << "one snapshot per topic made";

    // A foreign plugin's entry in the project stays as it was.
    const fs::path first = dir / "first.TLF";
    Run("save_project " + first.string() + "\n");
    EXPECT_FALSE(m_host.needSave);
    talmora::TlfFile file = talmora::TlfFile::Read(first.string());
    // A foreign entry holding a 0 and a 255 byte is written into the saved project. The later save
    // must carry it through unchanged.
    file.entries["korvane/notes.bin"] = {1, 2, 3, 0, 255};
    file.Write(first.string());
    const auto saved = EntriesOf(first, "ambrelon/");
    // Both topics were made from one view: the second's picture and view state equal the first's,
    // and each topic still has both under its own names, as every reader of the layout finds them.
    ASSERT_EQ(saved.size(), 5u) << "comments.xml and each topic's picture and view state";
    EXPECT_FALSE(saved.count("ambrelon/shared_entries.txt")) << "no index for entries of the layout";
    // The title and the text of the first message are both stored in the document.
    const std::string xml(saved.at("ambrelon/comments.xml").begin(), saved.at("ambrelon/comments.xml").end());
    EXPECT_NE(xml.find("Door too narrow"), std::string::npos);
    EXPECT_NE(xml.find("Check the escape route"), std::string::npos);
    EXPECT_EQ(xml.find("Not for long"), std::string::npos);

    const fs::path second = dir / "second.TLF";
    // Reopening the project reads the topics back. Saving again without changes must reproduce the
    // plugin's entries and the foreign entry byte for byte, with no message box.
    Run("open " + first.string() + "\nsave_project " + second.string() + "\n");
    EXPECT_TRUE(Caption(u"Topics (2)"));
    EXPECT_EQ(EntriesOf(second, "ambrelon/"), saved);
    EXPECT_EQ(EntriesOf(second, "korvane/"), EntriesOf(first, "korvane/"));
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());

    // Tags are not stored: after reopening, the planner's request deletes nothing.
    Run("message planner.dll ambrelon.dll 0\n");
    EXPECT_TRUE(Caption(u"Topics (2)"));

    // A model that is not a project brings no topics.
    Run("open " + kMep + "\n");
    EXPECT_TRUE(Caption(u"Topics (0)"));
}

// Two topics made from one view have byte-equal pictures and view states. Saved into the project
// and into an own container, both files still have every entry of the layout that the plugin's
// files have always had, under its own name: a reader that follows only that layout (as earlier
// versions and other tools do, knowing nothing of the index) gets every topic whole.
TEST_F(PluginCoreHostTest, TopicsOfOneViewAreWholeForReadersOfTheLayout)
{
    const fs::path dir = CaseFolder();
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kArchitectural + "\nselect " + kBuilding +
        "\n"
        "message planner.dll ambrelon.dll 1 \"Door too narrow\" \"Check the escape route\"\n"
        "message planner.dll ambrelon.dll 1 \"Same view\"\n"
        "message other.dll ambrelon.dll 0\n");
    // Two topics from one view: the second message, "Same view", carries a title only.
    ASSERT_TRUE(Caption(u"Topics (2)"));
    const fs::path project = dir / "layout.TLF";
    const fs::path container = dir / "layout.comments2";
    // The container is removed first, so the existence check below proves this save wrote it.
    fs::remove(container);
    // The file dialog is answered ahead with filter 4 and a path without extension. The check
    // below expects ".comments2" appended to it.
    Run("save_project " + project.string() + "\nanswer_file filter 4 " + (dir / "layout").string() +
        "\nclick btn_save\n");
    ASSERT_TRUE(fs::exists(container));

    // The layout's reader: the document, then each topic's entries by their exact names.
    struct LayoutTopic
    {
        std::string guid;
        std::optional<std::string> picture, state;
    };
    // The reader takes a lookup function, so the same code reads the project's entry map and the
    // zip container. A missing entry comes back as nullopt.
    auto readLayout = [](const std::function<std::optional<std::string>(const std::string&)>& entry)
    {
        std::vector<LayoutTopic> topics;
        const std::optional<std::string> xml = entry("ambrelon/comments.xml");
        EXPECT_TRUE(xml);
        if (!xml) return topics;
        // Captures the Guid attribute of each Topic element. The regex is static, so it is built
        // once for both files.
        static const std::regex topic("<Topic Guid=\"([^\"]+)\"");
        for (std::sregex_iterator it(xml->begin(), xml->end(), topic), end; it != end; ++it)
        {
            const std::string guid = (*it)[1];
            // Each topic's picture and view state are looked up under "<guid>.png" and
            // "<guid>.vs". A nullopt here fails the assertions below.
            topics.push_back({guid, entry("ambrelon/" + guid + ".png"), entry("ambrelon/" + guid + ".vs")});
        }
        return topics;
    };
    const talmora::TlfFile file = talmora::TlfFile::Read(project.string());
    const std::vector<LayoutTopic> fromProject = readLayout(
        [&](const std::string& name) -> std::optional<std::string>
        {
            const auto found = file.entries.find(name);
            if (found == file.entries.end()) return std::nullopt;
            return std::string(found->second.begin(), found->second.end());
        });
    // Opened once and closed only after the lookups, because the lambda below keeps using this
    // handle.
    unzFile zip = unzOpen64(container.c_str());
    ASSERT_TRUE(zip);
    const std::vector<LayoutTopic> fromContainer = readLayout(
        [&](const std::string& name) -> std::optional<std::string>
        {
            unz_file_info64 info{};
            // minizip's case-sensitivity flag 1 makes the name match exact. The file info supplies
            // the uncompressed size needed to size the buffer before reading.
            if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK ||
                unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
                unzOpenCurrentFile(zip) != UNZ_OK)
                return std::nullopt;
            std::string bytes(info.uncompressed_size, '\0');
            // An empty entry is not read; read stays 0, which equals its size.
            const int read = bytes.empty()
                                 ? 0
                                 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
            // The entry counts only if every byte was read and the close succeeds; minizip's close
            // reports a CRC mismatch after a full read.
            const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && read == static_cast<int>(bytes.size());
            EXPECT_TRUE(whole) << name;
            return whole ? std::optional<std::string>(bytes) : std::nullopt;
        });
    unzClose(zip);

    // Both files go through the same checks; SCOPED_TRACE tells which one a failure came from.
    for (const auto* topics : {&fromProject, &fromContainer})
    {
        SCOPED_TRACE(topics == &fromProject ? "the project" : "the own container");
        ASSERT_EQ(topics->size(), 2u);
        for (const LayoutTopic& topic : *topics)
        {
            SCOPED_TRACE(topic.guid);
            ASSERT_TRUE(topic.picture) << "the picture under the topic's own name";
            ASSERT_TRUE(topic.state) << "the view state under the topic's own name";
            EXPECT_GT(topic.picture->size(), 1000u);
            EXPECT_FALSE(topic.state->empty());
            // From one view: the same bytes, and the same in both files.
            EXPECT_TRUE(*topic.picture == *fromProject[0].picture);
            EXPECT_TRUE(*topic.state == *fromProject[0].state);
        }
        // The two topics keep distinct GUIDs even though their bytes are equal.
        EXPECT_NE((*topics)[0].guid, (*topics)[1].guid);
    }
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
}

// Drives the plugin through the probe library's functions: making a topic and a comment, placing
// and drawing the 3D label, showing a viewpoint again, and keeping the label's place across a save
// and reload.
TEST_F(PluginCoreHostTest, CommentViewpointsLabelsAndViewsThroughTheProbe)
{
    m_host.LoadPlugin(AMBRELON_PROBE_PATH);
    auto newTopic = Probe<void* (*)()>("probe_new_topic");
    auto newComment = Probe<void (*)(int32_t)>("probe_new_comment");
    auto show = Probe<void (*)(int32_t, bool)>("probe_show_topic");
    auto beginLabel = Probe<void (*)(int32_t)>("probe_begin_label");
    auto count = Probe<uint32_t (*)()>("probe_topic_count");
    Run("open " + kArchitectural + "\nselect " + kBuilding + "\n");
    // The topic is made from the current view with the building selected.
    newTopic();
    // The building is hidden and a clipping plane set before the comment is made, so the comment's
    // viewpoint differs from the topic's.
    Run("hide " + std::string(kBuilding) + "\nclip 0 0 1 0 0 2500\n");
    newComment(0);
    // One screenshot for the topic and one for the comment.
    EXPECT_EQ(m_host.screenshots.size(), 2u);

    // The label: asked for, then placed by the next click in the view, then drawn by every draw.
    const size_t before = Notices();
    // Only a request: the label gets its place from the next click in the view.
    beginLabel(0);
    EXPECT_EQ(Notices(), before) << "the active topic is not shown again";
    // The click on the building at (1.25, 2.5, 3.75) places the label on that object. The draw
    // then adds it to the host's labels.
    Run("click_view " + std::string(kBuilding) + " 1.25 2.5 3.75\ndraw\n");
    ASSERT_EQ(m_host.labels.size(), 1u);
    const talmora::DrawnLabel& label = m_host.labels[0];
    EXPECT_EQ(label.id, m_host.ObjectIdOfGuid(kBuilding));
    EXPECT_EQ(label.x, 1.25);
    EXPECT_EQ(label.title, u"New topic");
    EXPECT_EQ(label.color, 0xAFFFFFu);
    EXPECT_TRUE(label.duringDraw);
    // A click on nothing after the label is placed leaves it where it was.
    Run("click_view none 9 9 9\ndraw\n");
    EXPECT_EQ(m_host.labels[0].x, 1.25) << "a click without a request moves nothing";

    // The comment's viewpoint is shown again: hidden door, clipping plane; the notice comes first.
    Run("show all\nclip none\n");
    // Showing comment 0 of topic 0 sends the notice, restores its single clipping plane and asks
    // for a redraw.
    show(0, true);
    EXPECT_EQ(Notices(), before + 1);
    EXPECT_EQ(m_host.View().planes.size(), 1u);
    EXPECT_TRUE(m_host.redrawPending);

    const fs::path first = CaseFolder() / "first.TLF";
    const fs::path second = CaseFolder() / "second.TLF";
    // Save, reopen the saved project, save again: the second file must match the first.
    Run("save_project " + first.string() + "\nopen " + first.string() + "\nsave_project " + second.string() +
        "\n");
    EXPECT_EQ(count(), 1u);
    const auto saved = EntriesOf(first, "ambrelon/");
    EXPECT_EQ(saved.size(), 5u) << "document, the topic's picture and state, the comment's picture and state";
    EXPECT_EQ(EntriesOf(second, "ambrelon/"), saved);
    // The label stays undrawn until a topic is shown. Once shown, it comes back at x = 1.25, read
    // from the project.
    Run("draw\n");
    EXPECT_TRUE(m_host.labels.empty()) << "no topic is active after a load";
    show(0, false);
    Run("draw\n");
    ASSERT_EQ(m_host.labels.size(), 1u);
    EXPECT_EQ(m_host.labels[0].x, 1.25);
}

TEST_F(PluginCoreHostTest, LegacyFileInAModelInMillimetres)
{
    m_host.LoadPlugin(AMBRELON_PROBE_PATH);
    Run("open " + kArchitectural + "\n");
    // The model's unit factor is 0.001, so model lengths are in millimetres.
    ASSERT_EQ(m_host.UnitFactor(), 0.001);
    legacy::Annotation a;
    a.title = u"Old note";
    a.author = u"ewa";
    a.texts = {{u"the first words", u"ewa"}, {u"a reply", u"tom"}};
    a.object = m_host.ObjectIdOfGuid(kBuilding);
    // With the factor 0.001, the legacy x of 1000 becomes 1000 × 0.001 = 1.0 for the label checked
    // below.
    a.x = 1000;
    a.camera[0] = 5;
    a.camera[9] = 1;
    a.ids = {a.object};
    const fs::path file = CaseFolder() / "Architectural.ifc.comments";
    // The legacy writer produces the whole file, which is written in binary next to the model's
    // name in the case folder.
    std::ofstream(file, std::ios::binary) << legacy::Writer::File(1, {a});
    // The view before the import, kept for the comparison after it.
    const std::vector<uint8_t> viewBefore = m_host.View().Serialize();
    // The probe takes a UTF-16 path, so the UTF-8 path is converted first.
    Probe<void (*)(const char16_t*)>("probe_import_legacy")(pal::FromUtf8(file.string()).c_str());
    EXPECT_EQ(Probe<uint32_t (*)()>("probe_topic_count")(), 1u);
    EXPECT_TRUE(Caption(u"Topics (1)"));
    EXPECT_TRUE(m_host.needSave);
    EXPECT_EQ(m_host.View().Serialize(), viewBefore) << "the user's view is back";
    Probe<void (*)(int32_t, bool)>("probe_show_topic")(0, false);
    Run("draw\n");
    ASSERT_EQ(m_host.labels.size(), 1u);
    EXPECT_DOUBLE_EQ(m_host.labels[0].x, 1.0);
    EXPECT_EQ(m_host.labels[0].id, a.object);
    // The label shows the first of the annotation's texts.
    EXPECT_EQ(m_host.labels[0].text, u"the first words");
}

TEST_F(PluginCoreHostTest, EventsThatDeleteTopicsWaitForAnOpenDialog)
{
    m_host.LoadPlugin(AMBRELON_PROBE_PATH);
    auto count = Probe<uint32_t (*)()>("probe_topic_count");
    auto dialog = Probe<void (*)(bool)>("probe_dialog");
    // The probe plugin's topic comes from a planner message addressed to ambrelon_probe.dll.
    Run("open " + kArchitectural + "\nmessage planner.dll ambrelon_probe.dll 1\n");
    ASSERT_EQ(count(), 1u);
    dialog(true);
    // While the dialog is open, the planner's delete request and a model load are both held back.
    // The reply still comes at once, with type 1.
    Run("message planner.dll ambrelon_probe.dll 0\nopen " + kMep + "\n");
    EXPECT_EQ(m_host.lastReply->type, 1);
    EXPECT_EQ(count(), 1u);
    // Closing the dialog applies what was held back: the topic goes and the count shows 0.
    dialog(false);
    EXPECT_EQ(count(), 0u);
    EXPECT_TRUE(Caption(u"Topics (0)"));
}

TEST_F(PluginCoreHostTest, DamagedEntriesInAProjectAreReported)
{
    const fs::path dir = CaseFolder();
    SaveDamagedProjects(dir, "");

    // Opening the version-3 copy and then the truncated copy shows one message box each, in that
    // order.
    Run("open " + (dir / "newer.TLF").string() + "\nopen " + (dir / "cut.TLF").string() + "\n");
    const auto& boxes = pal::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    const std::u16string kept =
        u"\n\nThe topics stored in the project are kept in it untouched until you save topics "
        u"over them.";
    EXPECT_EQ(boxes[0].text,
              u"The topics were saved by a newer version of Ambrelon and cannot be read." + kept);
    EXPECT_EQ(boxes[1].text, u"The file could not be loaded." + kept);
    EXPECT_EQ(boxes[1].caption, u"Ambrelon");
    EXPECT_EQ(boxes[1].owner, m_host.MainWindow());
    EXPECT_TRUE(Caption(u"Topics (0)"));
    // A project whose entries could not be read leaves the project unchanged.
    EXPECT_FALSE(m_host.needSave);
}

TEST_F(PluginCoreHostTest, TheExampleSessionRuns)
{
    const fs::path out = CaseFolder();
    // The example session finds the plugin, its output folder and the shared models through these
    // environment variables. setenv overwrites any earlier value.
    setenv("AMBRELON_PLUGIN", AMBRELON_PLUGIN_PATH, 1);
    setenv("AMBRELON_DEMO_OUT", out.c_str(), 1);
    setenv("AMBRELON_SHARED_DIR", kShared.c_str(), 1);
    m_runner.RunFile(AMBRELON_SOURCE_DIR "/examples/topics.tls");
    EXPECT_TRUE(Caption(u"Topics (2)"));
    EXPECT_TRUE(Button("btn_set_color").enabled);
    // The example saves one project with five plugin entries. Its document keeps "Without the
    // door" and not "Temporary".
    const auto entries = EntriesOf(out / "architectural.TLF", "ambrelon/");
    EXPECT_EQ(entries.size(), 5u);
    const std::string xml(entries.at("ambrelon/comments.xml").begin(),
                          entries.at("ambrelon/comments.xml").end());
    EXPECT_NE(xml.find("Without the door"), std::string::npos);
    EXPECT_EQ(xml.find("Temporary"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "topics-state.json"));
    EXPECT_TRUE(fs::exists(out / "architectural.png"));
}

TEST_F(PluginCoreHostTest, RibbonIconsComeFromTheDataFolder)
{
    m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    // The side of a PNG file's picture, from its header; 0 when it is none.
    auto side = [](const std::u16string& path)
    {
        std::ifstream in(pal::ToUtf8(path), std::ios::binary);
        std::string head(24, '\0');
        // A file shorter than 24 bytes, or one without the PNG signature, gives 0.
        if (!in.read(head.data(), 24) || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return 0u;
        auto word = [&](size_t at)
        {
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value = value << 8 | static_cast<uint8_t>(head[at + i]);
            return value;
        };
        // Only square pictures return their side; any other picture gives 0 and fails the checks.
        return word(16) == word(20) ? word(16) : 0u;
    };
    for (const char* key :
         {"btn_user", "btn_import_export", "btn_topics", "btn_set_color", "btn_default_state"})
    {
        const talmora::RibbonButton& button = Button(key);
        EXPECT_EQ(side(button.image), 32u) << key;
        // Each small image is 16 pixels, except the dropdown's, which uses the 32-pixel picture
        // for both sizes.
        EXPECT_EQ(side(button.smallImage), std::string(key) == "btn_default_state" ? 32u : 16u) << key;
    }
}

TEST_F(PluginCoreHostTest, TheLabelIsCutBetweenCharacters)
{
    m_host.LoadPlugin(AMBRELON_PROBE_PATH);
    // 24 letters, then a character outside the basic plane (two UTF-16 units), then more.
    const std::string title = std::string(24, 'a') + "\xF0\x9F\x98\x80" + "bbb";
    Run("open " + kArchitectural + "\nmessage planner.dll ambrelon_probe.dll 1 \"" + title + "\"\n");
    Probe<void (*)(int32_t)>("probe_begin_label")(0);
    Run("click_view " + std::string(kBuilding) + " 1 2 3\ndraw\n");
    ASSERT_EQ(m_host.labels.size(), 1u);
    // 24 letters plus the two units of the emoji make 26 UTF-16 units, which do not fit. The cut
    // drops the whole character instead of one of its halves.
    EXPECT_EQ(m_host.labels[0].title, std::u16string(24, u'a') + u"...");
    // One letter fewer: 23 + 2 = 25 units, and the emoji is kept before the "...".
    const std::string fits = std::string(23, 'a') + "\xF0\x9F\x98\x80" + "bbb";
    Run("message planner.dll ambrelon_probe.dll 1 \"" + fits + "\"\n");
    // The label is asked for on the second topic. Only that label is drawn.
    Probe<void (*)(int32_t)>("probe_begin_label")(1);
    Run("click_view " + std::string(kBuilding) + " 1 2 3\ndraw\n");
    ASSERT_EQ(m_host.labels.size(), 1u);
    EXPECT_EQ(m_host.labels[0].title, std::u16string(23, u'a') + u"\U0001F600...");
}

TEST_F(PluginCoreHostTest, EventsHeldBackForADialogTakeEffectInTheOrderTheyCame)
{
    const fs::path dir = CaseFolder();
    m_host.LoadPlugin(AMBRELON_PROBE_PATH);
    auto count = Probe<uint32_t (*)()>("probe_topic_count");
    auto dialog = Probe<void (*)(bool)>("probe_dialog");
    // Returns the plugin's document from a saved project; at() fails the test when it is absent.
    auto document = [&](const fs::path& project)
    {
        const std::vector<uint8_t> xml = EntriesOf(project, "ambrelon/").at("ambrelon/comments.xml");
        return std::string(xml.begin(), xml.end());
    };
    // Project A gets the topic "First of A" and project B gets "First of B". A is reopened before
    // the cases start.
    Run("open " + kArchitectural + "\nmessage planner.dll ambrelon_probe.dll 1 \"First of A\"\n" +
        "save_project " + (dir / "a.TLF").string() + "\n");
    Run("open " + kMep + "\nmessage planner.dll ambrelon_probe.dll 1 \"First of B\"\nsave_project " +
        (dir / "b.TLF").string() + "\nopen " + (dir / "a.TLF").string() + "\n");

    // A delete, then a new topic from the same sender: the new topic stays.
    Run("message planner.dll ambrelon_probe.dll 1 \"Asked to go\"\n");
    dialog(true);
    // While the dialog is open, the planner's delete request and its next new topic are both held
    // back, so three topics are still counted.
    Run("message planner.dll ambrelon_probe.dll 0\nmessage planner.dll ambrelon_probe.dll 1 \"Made "
        "later\"\n");
    EXPECT_EQ(count(), 3u) << "nothing goes while the dialog is open";
    // The delete runs first and removes only "Asked to go", the topic made in this session. "First
    // of A" was read from the project, and "Made later" comes after the delete.
    dialog(false);
    EXPECT_EQ(count(), 2u);
    EXPECT_TRUE(Caption(u"Topics (2)"));
    Run("save_project " + (dir / "a2.TLF").string() + "\n");
    EXPECT_NE(document(dir / "a2.TLF").find("Made later"), std::string::npos);
    EXPECT_NE(document(dir / "a2.TLF").find("First of A"), std::string::npos)
        << "read from the project: the user's";
    EXPECT_EQ(document(dir / "a2.TLF").find("Asked to go"), std::string::npos);

    // A model load, then a new topic: the topic belongs to the loaded model.
    dialog(true);
    Run("open " + kMep + "\nmessage planner.dll ambrelon_probe.dll 1 \"On the new model\"\n");
    dialog(false);
    EXPECT_EQ(count(), 1u);
    EXPECT_TRUE(m_host.needSave);
    Run("save_project " + (dir / "mep.TLF").string() + "\n");
    EXPECT_NE(document(dir / "mep.TLF").find("On the new model"), std::string::npos);
    EXPECT_EQ(document(dir / "mep.TLF").find("Made later"), std::string::npos);

    // Project B opened and saved: B's topics go into B.
    Run("open " + (dir / "a.TLF").string() + "\n");
    dialog(true);
    // B is opened and saved while the dialog is open. b2.TLF must hold B's entries unchanged and
    // none of A's topics.
    Run("open " + (dir / "b.TLF").string() + "\nsave_project " + (dir / "b2.TLF").string() + "\n");
    dialog(false);
    EXPECT_NE(document(dir / "b2.TLF").find("First of B"), std::string::npos);
    EXPECT_EQ(document(dir / "b2.TLF").find("First of A"), std::string::npos);
    EXPECT_EQ(EntriesOf(dir / "b2.TLF", "ambrelon/"), EntriesOf(dir / "b.TLF", "ambrelon/"));
    EXPECT_FALSE(m_host.needSave);
    // After the save, the probe sees no unsaved change of the plugin's data either.
    EXPECT_FALSE(Probe<bool (*)()>("probe_data_changed")());
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
}

TEST_F(PluginCoreHostTest, EntriesThatCannotBeReadStayUntilTopicsAreSavedOverThem)
{
    const fs::path dir = CaseFolder();
    // The title is quoted so the script passes "Stored topic" as one argument.
    SaveDamagedProjects(dir, "\"Stored topic\"");

    const struct
    {
        const char* name;
        std::u16string first;
    } cases[] = {{"newer.TLF", u"The topics were saved by a newer version of Ambrelon and cannot be read."},
                 {"cut.TLF", u"The file could not be loaded."}};
    for (const auto& c : cases)
    {
        const fs::path project = dir / c.name;
        const auto stored = EntriesOf(project, "ambrelon/");
        // Three plugin entries: the document and the stored topic's picture and view state.
        ASSERT_EQ(stored.size(), 3u);
        // Cleared for each case, so the counts below start at zero.
        pal::ClearShownMessageBoxes();
        Run("open " + project.string() + "\n");
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text,
                  c.first + u"\n\nThe topics stored in the project are kept in it untouched until you save "
                            u"topics over them.");
        // Saved without a change: kept, without a question.
        Run("save_project " + (dir / "same.TLF").string() + "\n");
        EXPECT_EQ(EntriesOf(dir / "same.TLF", "ambrelon/"), stored) << c.name;
        EXPECT_EQ(pal::ShownMessageBoxes().size(), 1u);
        // A new topic: the save asks first; No keeps what is stored.
        Run("message planner.dll ambrelon.dll 1 \"New topic\"\nanswer_box no\nsave_project " +
            (dir / "declined.TLF").string() + "\n");
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 2u);
        EXPECT_EQ(pal::ShownMessageBoxes()[1].text,
                  u"The project holds topics that could not be read. Saving "
                  u"replaces them with the current topics. Replace them?");
        EXPECT_EQ(pal::ShownMessageBoxes()[1].owner, m_host.MainWindow());
        EXPECT_EQ(EntriesOf(dir / "declined.TLF", "ambrelon/"), stored) << c.name;
        // Declining keeps the stored entries and leaves the new topic unsaved.
        EXPECT_TRUE(m_host.needSave) << c.name << ": the new topic is not saved";
        // Yes: the user's topics replace them, and later saves ask no more.
        Run("answer_box yes\nsave_project " + (dir / "replaced.TLF").string() + "\nsave_project " +
            (dir / "again.TLF").string() + "\n");
        EXPECT_EQ(pal::ShownMessageBoxes().size(), 3u);
        const auto replaced = EntriesOf(dir / "replaced.TLF", "ambrelon/");
        const std::string document(replaced.at("ambrelon/comments.xml").begin(),
                                   replaced.at("ambrelon/comments.xml").end());
        EXPECT_NE(document.find("New topic"), std::string::npos);
        EXPECT_EQ(document.find("Stored topic"), std::string::npos);
        EXPECT_EQ(EntriesOf(dir / "again.TLF", "ambrelon/"), replaced);
        EXPECT_FALSE(m_host.needSave) << c.name;
    }
}

TEST_F(PluginCoreHostTest, TopicsWithGuidsOfAnotherShapeAreKept)
{
    const fs::path dir = CaseFolder();
    // Two topics, "Braced" and "Nameless", then a type 3 message, then a save.
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kArchitectural +
        "\nmessage planner.dll ambrelon.dll 1 Braced\nmessage planner.dll ambrelon.dll 1 Nameless\n"
        "message planner.dll ambrelon.dll 3\nsave_project " +
        (dir / "good.TLF").string() + "\n");
    talmora::TlfFile file = talmora::TlfFile::Read((dir / "good.TLF").string());
    std::vector<uint8_t>& xml = file.entries["ambrelon/comments.xml"];
    std::string text(xml.begin(), xml.end());
    // The first topic's GUID in braces and lower case, the second's no GUID at all.
    std::vector<std::string> guids;
    // Each Topic element's GUID is the 36 characters after Guid=", the length of a hyphenated GUID
    // text (32 hex digits and 4 hyphens).
    for (size_t at = text.find("<Topic "); at != std::string::npos; at = text.find("<Topic ", at + 1))
    {
        const size_t value = text.find("Guid=\"", at) + 6;
        guids.push_back(text.substr(value, 36));
    }
    ASSERT_EQ(guids.size(), 2u);
    std::string braced = "{" + guids[0] + "}";
    for (char& c : braced)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the first occurrence of each GUID text is replaced. The second topic's GUID becomes
    // "not a guid".
    text.replace(text.find(guids[0]), 36, braced);
    text.replace(text.find(guids[1]), 36, "not a guid");
    xml.assign(text.begin(), text.end());
    // Their entries are named as the document names them, as the writers of such GUIDs did; those
    // writers gave each record an entry of its own.
    ExpandSharedEntries(file.entries, "ambrelon/");
    for (const char* kind : {".png", ".vs"})
        for (const auto& [from, to] :
             {std::pair{guids[0], braced}, std::pair{guids[1], std::string("not a guid")}})
        {
            // Each topic's picture and view state move to the name the edited document now uses; a
            // missing entry fails the test.
            auto entry = file.entries.find("ambrelon/" + from + kind);
            ASSERT_NE(entry, file.entries.end()) << from << kind;
            file.entries["ambrelon/" + to + kind] = entry->second;
            file.entries.erase(entry);
        }
    file.Write((dir / "odd.TLF").string());

    // Opening the file reports one message about the replaced GUIDs and still keeps both topics.
    Run("open " + (dir / "odd.TLF").string() + "\n");
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(
        pal::ShownMessageBoxes()[0].text,
        u"Some topics, viewpoints or comments had a GUID that another one holds, or no valid GUID, and were "
        u"given another one.");
    EXPECT_TRUE(Caption(u"Topics (2)"));
    Run("save_project " + (dir / "saved.TLF").string() + "\n");
    // Read as records, so the comparisons hold whether or not the save shares equal entries
    // through the index.
    const auto saved = RecordEntriesOf(dir / "saved.TLF", "ambrelon/");
    const std::string document(saved.at("ambrelon/comments.xml").begin(),
                               saved.at("ambrelon/comments.xml").end());
    EXPECT_NE(document.find("Braced"), std::string::npos);
    EXPECT_NE(document.find("Nameless"), std::string::npos);
    EXPECT_EQ(document.find("not a guid"), std::string::npos);
    // The braced GUID is the GUID it was, with its picture and view state; the other has a GUID of
    // its own, with the picture and view state read under the name it had.
    EXPECT_NE(document.find("Guid=\"" + guids[0] + "\""), std::string::npos);
    const auto good = RecordEntriesOf(dir / "good.TLF", "ambrelon/");
    EXPECT_EQ(saved.at("ambrelon/" + guids[0] + ".png"), good.at("ambrelon/" + guids[0] + ".png"));
    EXPECT_EQ(saved.at("ambrelon/" + guids[0] + ".vs"), good.at("ambrelon/" + guids[0] + ".vs"));
    EXPECT_EQ(saved.size(), 5u) << "every topic keeps its entries";
    size_t pictures = 0;
    // The picture of the topic that got a new GUID is the only other one, and its bytes are those
    // stored for the second topic in good.TLF.
    for (const auto& [name, bytes] : saved)
        if (name.ends_with(".png") && name != "ambrelon/" + guids[0] + ".png")
        {
            ++pictures;
            EXPECT_EQ(bytes, good.at("ambrelon/" + guids[1] + ".png"));
        }
    EXPECT_EQ(pictures, 1u);
}

TEST_F(PluginCoreHostTest, ColoursOfAnAddedModelAreCaptured)
{
    const char* const duct = "1wlrA3OY1En95av2mL6981";
    m_host.LoadPlugin(AMBRELON_PROBE_PATH);
    // The MEP model is added to the open model, and the duct, which belongs to it, is coloured
    // together with the building.
    Run("open " + kArchitectural + "\nadd " + kMep + "\ncolor " + duct + " " + kBuilding + " #FF000080\n");
    Probe<void* (*)()>("probe_new_topic")();
    Probe<void (*)(int32_t)>("probe_new_comment")(0);
    // Default colours clear the view's colours, so the show below has to restore them from the
    // comment's viewpoint.
    Run("default_color all\n");
    ASSERT_TRUE(m_host.View().colors.empty());
    Probe<void (*)(int32_t, bool)>("probe_show_topic")(0, true);
    EXPECT_EQ(m_host.View().colors.count(m_host.ObjectIdOfGuid(kBuilding)), 1u);
    // The viewpoint also restores the colour of an object from the added model.
    EXPECT_EQ(m_host.View().colors.count(m_host.ObjectIdOfGuid(duct)), 1u) << "the added model's object";
}

TEST_F(PluginCoreHostTest, TextsUpToTheReadersLimitAreSavedAndReadBackLongerOnesRefused)
{
    const fs::path dir = CaseFolder();
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kArchitectural +
        "\nmessage planner.dll ambrelon.dll 1 Short\nsave_project " + (dir / "before.TLF").string() + "\n");
    // The plugin's entries before any long text, used to check that a refused save leaves them as
    // they were.
    const auto before = EntriesOf(dir / "before.TLF", "ambrelon/");
    const struct
    {
        const char* name;
        std::u16string text;
        bool saved;
    } cases[] = {
        {"ten million bytes of two-byte letters", std::u16string(5'000'000, u'\u0142'), true},
        {"a letter more", std::u16string(10'000'001, u'a'), false},
        {"a byte more", std::u16string(4'999'999, u'\u0142') + u"abc", false},
    };
    for (const auto& c : cases)
    {
        // Each case reopens before.TLF, so it starts with the single topic "Short".
        Run("open " + (dir / "before.TLF").string() + "\n");
        // The message is built directly because the text exceeds what a script line carries.
        // payload2 holds the address of the UTF-16 text, and c.text outlives the call.
        viewer::PluginMessage message{};
        message.type = 1;
        message.payload2 = reinterpret_cast<uint64_t>(c.text.c_str());
        ASSERT_TRUE(m_host.SendMessage("planner.dll", "ambrelon.dll", &message)) << c.name;
        pal::ClearShownMessageBoxes();
        Run("save_project " + (dir / "out.TLF").string() + "\n");
        if (!c.saved)
        {
            ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << c.name;
            EXPECT_EQ(pal::ShownMessageBoxes()[0].text,
                      u"A text of the topics is longer than 10,000,000 bytes and "
                      u"cannot be saved. Shorten it and save again.");
            // A refused save reports the limit, leaves the project's plugin entries as they were
            // and keeps the project changed.
            EXPECT_EQ(EntriesOf(dir / "out.TLF", "ambrelon/"), before) << c.name << ": what was stored stays";
            EXPECT_TRUE(m_host.needSave) << c.name << ": the project stays changed";
            continue;
        }
        EXPECT_TRUE(pal::ShownMessageBoxes().empty()) << c.name;
        EXPECT_FALSE(m_host.needSave) << c.name;
        // What was written reads back whole: saved again, it is the same.
        Run("open " + (dir / "out.TLF").string() + "\nsave_project " + (dir / "again.TLF").string() + "\n");
        EXPECT_TRUE(pal::ShownMessageBoxes().empty()) << c.name;
        // "Short" and the long topic are read back.
        EXPECT_TRUE(Caption(u"Topics (2)")) << c.name;
        const auto saved = EntriesOf(dir / "out.TLF", "ambrelon/");
        // The document holds the whole text, so it is larger than 10,000,000 bytes.
        EXPECT_GT(saved.at("ambrelon/comments.xml").size(), 10'000'000u) << c.name;
        EXPECT_EQ(EntriesOf(dir / "again.TLF", "ambrelon/"), saved) << c.name;
    }
}

TEST_F(PluginCoreHostTest, AFailedWriteOfTheProjectLeavesItChanged)
{
    // The plugin's entries cannot be written, or the project file itself cannot.
    const fs::path dir = CaseFolder();
    fs::create_directories(dir / "locked");
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kArchitectural +
        "\nmessage planner.dll ambrelon.dll 1 New\n");
    ASSERT_TRUE(m_host.needSave);
    pal::ClearShownMessageBoxes();
    // The fault makes the write of the project fail. It is turned off in the same script so later
    // saves work.
    Run("fault write_tlf fail\nsave_project " + (dir / "refused.TLF").string() + "\nfault write_tlf off\n");
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"The file could not be saved.");
    EXPECT_TRUE(m_host.needSave);
    // A directory cannot be saved as the project. The runner throws ScriptError, and the project
    // stays changed.
    EXPECT_THROW(Run("save_project " + (dir / "locked").string() + "\n"), talmora::ScriptError);
    EXPECT_TRUE(m_host.needSave) << "nothing was written";
    // An ordinary save afterwards clears the changed state.
    Run("save_project " + (dir / "saved.TLF").string() + "\n");
    EXPECT_FALSE(m_host.needSave);
}

} // namespace

// The host with the real plugin library loaded in this process (the test program exports the
// viewer API like talmora does).

#include <gtest/gtest.h>

#include "host/tests/test_folder.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/shared_data.h"
#include "platform/rtl/codepage.h"
#include "sdk/tests/plugin_events.h"
#include "sdk/viewer_api.h"

using talmora::Talmora;

// The host's export "select" (its C name is the C library's).
extern "C" void HostSelect(void* pid, uint64_t id, bool selected) __asm__("select");

namespace
{

// Keeps the recorded host calls that begin with the prefix, in the order they were recorded. A
// call shorter than the prefix never compares equal, so it is left out.
std::vector<std::string> CallsStartingWith(const Talmora& host, const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : host.Calls())
        if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
}

// Each test gets a fresh host and output stream. m_out is declared before m_host, so it is
// constructed first and already exists when the host is given it. SetUp runs
// KeepSettingsInTestFolder before every test.
class HostPluginTest : public ::testing::Test
{
protected:
    void SetUp() override { KeepSettingsInTestFolder(); }
    std::ostringstream m_out;
    Talmora m_host{m_out};
};

// Callbacks planted by the tests in place of the plugin's, to write and read project entries.
void* g_pid = nullptr;
// The planted callbacks take no arguments, so the plugin handle they use and the text they read
// live in these globals. g_read stays empty when the entry is missing.
std::string g_read;

// Writes "<AMBRELON" (9 bytes) and "/>" as two pieces of one entry, so a later read of it yields
// "<AMBRELON/>". It then starts a second entry without writing to it. The test expects an empty
// name to be refused, and a write after that refusal to fail as well.
void WriteEntries()
{
    ASSERT_TRUE(begin_write_tlf(g_pid, u"ambrelon/comments.xml"));
    ASSERT_TRUE(write_tlf(g_pid, "<AMBRELON", 9));
    ASSERT_TRUE(write_tlf(g_pid, "/>", 2));
    ASSERT_TRUE(begin_write_tlf(g_pid, u"ambrelon/0000.vs"));
    EXPECT_FALSE(begin_write_tlf(g_pid, u""));
    EXPECT_FALSE(write_tlf(g_pid, "x", 1));
    // Saved: the plugin takes its changed mark back.
    need_save_tlf(g_pid, false);
}

// g_read is cleared first, so a project without the entry reads as empty. The buffer is sized from
// get_tlf_size. A missing name must also be refused.
void ReadEntries()
{
    g_read.clear();
    if (!begin_read_tlf(g_pid, u"ambrelon/comments.xml")) return;
    std::string buffer(get_tlf_size(g_pid), '\0');
    int32_t n = read_tlf(g_pid, buffer.data(), static_cast<uint32_t>(buffer.size()));
    // A negative byte count is taken as zero: -1 gives an empty string rather than a huge substr
    // length.
    g_read = buffer.substr(0, n < 0 ? 0 : static_cast<size_t>(n));
    EXPECT_FALSE(begin_read_tlf(g_pid, u"ambrelon/missing"));
}

// The data folder is expected to sit beside the library, as "<library folder>/ambrelon_data/". In
// the record, index 0 holds the first registration and index 15 the last of sixteen. Index 16
// holds the language query. Asserting at least 18 calls stops the test before the indexing if
// fewer were made.
TEST_F(HostPluginTest, LoadsThePluginAndRecordsItsRegistrations)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    EXPECT_EQ(plugin.version.major_version, 5);
    EXPECT_EQ(plugin.version.minor_version, 36);
    EXPECT_EQ(*plugin.info.name, u"Ambrelon");
    std::filesystem::path so(AMBRELON_PLUGIN_PATH);
    EXPECT_EQ(pal::ToUtf8(*plugin.info.dataFolder), so.parent_path().string() + "/ambrelon_data/");
    EXPECT_EQ(plugin.registered, kPluginEvents);
    // The registrations come first, then the language of the virtual on_plugin_load.
    ASSERT_GE(m_host.Calls().size(), 18u);
    EXPECT_EQ(m_host.Calls()[0], "on_measure_change");
    EXPECT_EQ(m_host.Calls()[15], "on_object_list_changed");
    EXPECT_EQ(m_host.Calls()[16], "get_language");
    EXPECT_EQ(plugin.texts.Text("btn_user"), std::u16string(u"User"));
}

// With an unknown language the host tries that language's table first and then the English one, in
// that order. Both are looked up in the plugin's data folder, and the text then comes from
// English.
TEST_F(HostPluginTest, LanguageFallsBackToEnglish)
{
    m_host.SetLanguage("xx");
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    std::string data = pal::ToUtf8(*plugin.info.dataFolder);
    EXPECT_EQ(CallsStartingWith(m_host, "load_texts"),
              (std::vector<std::string>{"load_texts " + data + "lang.xx", "load_texts " + data + "lang.en"}));
    EXPECT_EQ(plugin.texts.Text("grp_comments"), std::u16string(u"Topics"));
}

// A known language loads only its own table. A key missing from the table comes back as the key
// itself.
TEST_F(HostPluginTest, PolishTable)
{
    m_host.SetLanguage("pl");
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    EXPECT_EQ(CallsStartingWith(m_host, "load_texts").size(), 1u);
    EXPECT_EQ(plugin.texts.Text("btn_user"), std::u16string(u"U\u017Cytkownik"));
    EXPECT_EQ(plugin.texts.Text("no.such.key"), std::u16string(u"no.such.key"));
}

// For a copy named "topics" in "viewer/plugins_x64", the data folder is expected in the sibling
// "plugins" folder, as "viewer/plugins/topics_data/".
TEST_F(HostPluginTest, FoldersOfACopyInAnX64Folder)
{
    namespace fs = std::filesystem;
    fs::path root = TestFolder() / "viewer";
    fs::remove_all(root);
    fs::create_directories(root / "plugins_x64");
    fs::copy_file(AMBRELON_PLUGIN_PATH, root / "plugins_x64" / "topics");
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin((root / "plugins_x64" / "topics").string());
    EXPECT_EQ(pal::ToUtf8(*plugin.info.dataFolder), (root / "plugins").string() + "/topics_data/");
}

// Opening the plain model reads no entry. Marking the plugin changed lets the save run
// WriteEntries and then clear needSave. Reopening the saved project runs ReadEntries again, which
// now finds the written text, and the model inside the project still holds 20 objects.
TEST_F(HostPluginTest, ProjectEntriesAreWrittenWhileSavingAndReadWhileLoading)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    g_pid = &plugin;
    // The test takes the place of the plugin's callbacks for these two events.
    ::on_save_tlf(&plugin, WriteEntries);
    ::on_model_load(&plugin, ReadEntries);
    // A name such as "outside", which lacks the plugin's "ambrelon/" prefix, is refused for both
    // writing and reading, even before any model is open.
    EXPECT_FALSE(begin_write_tlf(&plugin, u"outside"));
    EXPECT_FALSE(begin_read_tlf(&plugin, u"outside"));

    m_host.OpenFile(kHouse, false);
    EXPECT_EQ(g_read, "");
    std::string project = (TestFolder() / "house.TLF").string();
    need_save_tlf(&plugin, true);
    m_host.SaveProject(project);
    EXPECT_FALSE(m_host.needSave);
    m_host.OpenFile(project, false);
    EXPECT_EQ(g_read, "<AMBRELON/>");
    EXPECT_EQ(std::u16string(get_loaded_ifc_path(&plugin)), pal::FromUtf8(project));
    EXPECT_EQ(m_host.AllObjects(nullptr, 0), 20u);
}

// A project file that cannot be written leaves the entries and the changed mark as they were
// before that save, also the entries of other plugins, which the next save writes whole.
TEST_F(HostPluginTest, AProjectSaveThatFailsKeepsTheEntriesItHad)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    g_pid = &plugin;
    ::on_save_tlf(&plugin, WriteEntries);
    ::on_model_load(&plugin, ReadEntries);
    m_host.OpenFile(kHouse, false);
    // One entry belongs to another plugin and one holds older content of this plugin. The snapshot
    // taken next lets the test compare all of them after the failed save.
    m_host.projectEntries["other/kept.bin"] = {1, 2, 3};
    m_host.projectEntries["ambrelon/comments.xml"] = {'o', 'l', 'd'};
    const auto before = m_host.projectEntries;
    need_save_tlf(&plugin, true);
    // The target folder does not exist, so the save throws HostError. Afterwards the entries must
    // equal the snapshot, including the "old" text, and needSave must still be set.
    EXPECT_THROW(m_host.SaveProject((TestFolder() / "no-such-folder" / "house.TLF").string()),
                 talmora::HostError);
    EXPECT_EQ(m_host.projectEntries, before);
    EXPECT_TRUE(m_host.needSave);

    const std::string project = (TestFolder() / "kept.TLF").string();
    // The next save, to a writable path, must succeed. The reopened project holds the new comments
    // and the other plugin's three bytes unchanged.
    m_host.SaveProject(project);
    EXPECT_FALSE(m_host.needSave);
    m_host.OpenFile(project, false);
    EXPECT_EQ(g_read, "<AMBRELON/>");
    EXPECT_EQ(m_host.projectEntries.at("other/kept.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(HostPluginTest, ObjectsSelectionVisibilityAndColours)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    void* pid = &plugin;
    m_host.OpenFile(kHouse, false);
    // A null buffer with size 0 asks only for the count. The second call fills the vector and
    // returns the same count.
    uint32_t count = get_all_objects(pid, nullptr, 0);
    ASSERT_EQ(count, 20u);
    std::vector<uint64_t> ids(count);
    EXPECT_EQ(get_all_objects(pid, ids.data(), count), count);
    uint64_t wall = calculate_object_id(pid, "0Hi0jK2lM4nO6pQ8rS0tU2");
    EXPECT_GT(wall, uint64_t(1) << 32);
    // The wall is expected to report the first id of the full object list as its project.
    EXPECT_EQ(get_project(pid, wall), ids[0]);
    viewer::ObjectInfo2 info2{};
    get_object_info2(pid, &wall, &info2, 1);
    EXPECT_EQ(std::u16string(info2.guid), u"0Hi0jK2lM4nO6pQ8rS0tU2");
    viewer::ObjectInfo info{};
    get_object_info(pid, &wall, &info, 1);
    EXPECT_EQ(std::u16string(info.name), u"North wall");
    EXPECT_DOUBLE_EQ(get_unit_factor(pid), 0.001);

    HostSelect(pid, wall, true);
    EXPECT_EQ(get_selected(pid, nullptr, 0), 1u);
    // A colour set on the selected object reads back unchanged. Restoring the default colour
    // removes it, so get_object_color then returns false.
    set_object_color(pid, get_selected_id(pid), 0x800000FFu, false);
    uint32_t color = 0;
    EXPECT_TRUE(get_object_color(pid, wall, &color));
    EXPECT_EQ(color, 0x800000FFu);
    set_object_default_color(pid, get_selected_id(pid), false);
    EXPECT_FALSE(get_object_color(pid, wall, &color));
    HostSelect(pid, get_selected_id(pid), false);
    EXPECT_EQ(get_selected(pid, nullptr, 0), 0u);

    // The id from get_all_objects_id stands for every object, so this hides the whole model, the
    // wall included.
    set_visible(pid, get_all_objects_id(pid), 0);
    viewer::ObjectState state{};
    get_object_state(pid, &wall, &state, 1);
    EXPECT_EQ(state.value, 0);
    // The call throws std::runtime_error, yet the wall is shown afterwards. So the wall, which
    // comes first in the list, keeps its change even though the call fails.
    uint64_t many[] = {wall, 0x1234};
    EXPECT_THROW(set_visible_many_objects(pid, many, 2, 1), std::runtime_error);
    get_object_state(pid, &wall, &state, 1);
    EXPECT_TRUE(state.value && state.flag);
    // With the Fail fault the same call returns without throwing. The fault is reset to None
    // afterwards so later calls behave normally.
    m_host.SetFault("set_visible_many_objects", talmora::Fault::Fail);
    EXPECT_NO_THROW(set_visible_many_objects(pid, many, 2, 0));
    m_host.SetFault("set_visible_many_objects", talmora::Fault::None);

    // Both the all-objects id and the first object are expected to have exactly one child.
    EXPECT_EQ(get_childs(pid, get_all_objects_id(pid), nullptr, 0), 1u);
    EXPECT_EQ(get_childs(pid, ids[0], nullptr, 0), 1u);
}

// Showing an aggregate shows its decomposition, whether one object or a list is shown.
TEST_F(HostPluginTest, ShowingAnAggregateShowsItsParts)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    void* pid = &plugin;
    m_host.OpenFile(kHouse, false);
    const uint64_t floor = calculate_object_id(pid, "3Cd5eF7gH9iJ1kL3mN5oP7");
    const uint64_t parts[] = {calculate_object_id(pid, "1Ef7gH9iJ1kL3mN5oP7qR9"),
                              calculate_object_id(pid, "2Fg8hI0jK2lM4nO6pQ8rS0")};
    const uint64_t attic = calculate_object_id(pid, "3Gh9iJ1kL3mN5oP7qR9sT1");
    for (bool many : {false, true})
    {
        SCOPED_TRACE(many ? "set_visible_many_objects" : "set_visible");
        // Hiding everything first means the only visible objects are the ones that showing the
        // floor turned on, in both branches.
        set_visible(pid, get_all_objects_id(pid), 0);
        if (many)
            set_visible_many_objects(pid, &floor, 1, 1);
        else
            set_visible(pid, floor, 1);
        for (uint64_t id : {floor, parts[0], parts[1], attic})
        {
            viewer::ObjectState state{};
            get_object_state(pid, &id, &state, 1);
            // The floor and its two parts must be visible, while the attic, which is not among the
            // parts, stays hidden.
            EXPECT_EQ(state.value != 0, id != attic) << std::hex << id;
        }
    }
}

TEST_F(HostPluginTest, ViewStateScreenshotAndFaults)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    void* pid = &plugin;
    m_host.OpenFile(kHouse, false);
    viewer::CuttingPlane plane{{0, 0, -1}, {0, 0, 1}};
    set_cutting_planes(pid, &plane, 1);
    // A null buffer returns the size of the saved view state. That size is used to allocate the
    // block and is checked again on the real read.
    uint32_t size = get_view_state(pid, 0, nullptr, 0);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    EXPECT_EQ(get_view_state(pid, 0, block.data(), size), size);
    set_cutting_planes(pid, nullptr, 0);
    EXPECT_EQ(get_cutting_planes(pid, nullptr, 0), 0u);
    // Restoring the saved block brings the single cutting plane back. The five junk bytes are not
    // accepted, so the plane count stays at 1.
    set_view_state(pid, 0, block.data(), size);
    EXPECT_EQ(get_cutting_planes(pid, nullptr, 0), 1u);
    uint8_t junk[5] = {1, 2, 3, 4, 5};
    set_view_state(pid, 0, junk, sizeof junk);
    EXPECT_EQ(get_cutting_planes(pid, nullptr, 0), 1u);

    // Bottom row first: the last row of the buffer is the red top edge.
    RECT rect{};
    get_view_rect(pid, &rect);
    // The picture is 4 pixels wide and 6 high at 3 bytes per pixel, which makes 72 bytes. Row 5
    // starts at byte (5*4)*3 = 60, so bytes 60 and 61 are the first two colour bytes of the
    // top-left pixel.
    std::vector<uint8_t> picture(4 * 6 * 3);
    ASSERT_TRUE(render_screenshot(pid, 4, 6, picture.data()));
    EXPECT_NE(picture[0], 255);
    EXPECT_EQ(picture[(5 * 4) * 3], 255);
    EXPECT_EQ(picture[(5 * 4) * 3 + 1], 0);
    // Rendering the same view a second time must give identical bytes.
    std::vector<uint8_t> again(picture.size());
    render_screenshot(pid, 4, 6, again.data());
    EXPECT_EQ(picture, again);
    // The Fail fault makes the render return false, and a null plugin handle also gives false.
    m_host.SetFault("render_screenshot", talmora::Fault::Fail);
    EXPECT_FALSE(render_screenshot(pid, 4, 6, picture.data()));
    EXPECT_FALSE(render_screenshot(nullptr, 4, 6, picture.data()));
}

TEST_F(HostPluginTest, PluginMessagesReachFakesAndPlugins)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    m_host.AddFakePlugin("korvane.dll");
    viewer::PluginMessage message{};
    // Delivery to a fake plugin is recorded in its inbox, with the sender named by its library
    // file. An unknown receiver makes the call return false.
    EXPECT_TRUE(send_plugin_massage(&plugin, u"korvane.dll", &message));
    ASSERT_EQ(m_host.fakeInboxes["korvane.dll"].size(), 1u);
    EXPECT_EQ(m_host.fakeInboxes["korvane.dll"][0].sender, "ambrelon.so");
    EXPECT_FALSE(send_plugin_massage(&plugin, u"nobody.dll", &message));
    // The plugin leaves requests it does not know as they came.
    message.type = 4;
    EXPECT_TRUE(m_host.SendMessage("korvane.dll", "ambrelon.dll", &message));
    EXPECT_EQ(message.type, 4);
}

TEST_F(HostPluginTest, ScriptErrorsNameLineAndReason)
{
    struct Case
    {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"echo fine\nfrobnicate now\n", "test.tls:2: unknown command 'frobnicate'"},
        {"open no-such-model.ifc\n", "test.tls:1: missing file '/nonexistent-folder/no-such-model.ifc'"},
        {"plugin /nonexistent/plugin.so\n", "test.tls:1: missing file '/nonexistent/plugin.so'"},
        {"# comment\n\nselect 0AAAAAAAAAAAAAAAAAAAAA\n",
         "test.tls:3: no object with GlobalId '0AAAAAAAAAAAAAAAAAAAAA'"},
        {"click no_such_key\n", "test.tls:1: unknown key 'no_such_key'"},
        {"echo \"open\n", "test.tls:1: unclosed quote"},
        {"open ${AMBRELON_NO_SUCH_VARIABLE}\n", "test.tls:1: unknown variable 'AMBRELON_NO_SUCH_VARIABLE'"},
        {"view_rect 0 10\n", "test.tls:1: view size out of range"},
        {"theme blue\n", "test.tls:1: not a number: 'blue'"},
        {"fault get_text throw\n", "test.tls:1: only set_visible_many_objects raises exceptions"},
        {"message a b 3\n", "test.tls:1: no plugin 'b' takes messages"},
        {"save_project x.tlf\n", "test.tls:1: no model to save in a project"},
    };
    for (const Case& c : cases)
    {
        std::ostringstream out;
        Talmora host(out);
        talmora::ScriptRunner runner(host, out);
        try
        {
            runner.RunText(c.script, "/nonexistent-folder", "test.tls");
            // A script that runs without a ScriptError is reported as a failure, and the loop goes
            // on to the next case.
            ADD_FAILURE() << "accepted: " << c.script;
        }
        catch (const talmora::ScriptError& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(HostPluginTest, DamagedModelIsAScriptError)
{
    // The model is cut to half its length. The error must name the script line and carry the
    // parser's reason.
    std::string path = (TestFolder() / "cut.ifc").string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ifstream in(kHouse);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script opens it.
    std::ofstream(path, std::ios::trunc) << text.substr(0, text.size() / 2);
    talmora::ScriptRunner runner(m_host, m_out);
    try
    {
        runner.RunText("open " + path + "\n", "/", "cut.tls");
        FAIL();
    }
    catch (const talmora::ScriptError& e)
    {
        EXPECT_NE(std::string(e.what()).find("cut.tls:1: cannot read model"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("unexpected end of file"), std::string::npos) << e.what();
    }
}

// Spaces and tabs separate words, and quotes keep spaces inside a word. ${...} is replaced inside
// a word without splitting on the spaces in its value, so "x" + "v a" + "y" gives "xv ay". A
// backslash makes a quote literal.
TEST(ScriptLine, Words)
{
    setenv("AMBRELON_TEST_WORD", "v a", 1);
    EXPECT_EQ(talmora::SplitScriptLine("  open \"a b.ifc\"\tx${AMBRELON_TEST_WORD}y \"q\\\"\""),
              (std::vector<std::string>{"open", "a b.ifc", "xv ay", "q\""}));
}

// The button callbacks take no arguments, so their counter, the id a click must report and the id
// offered in the context menu live here.
int g_clicks = 0;
int32_t g_contextItem = 0;
int32_t g_offered = 0;
void* g_ribbonPid = nullptr;

// Runs as the callback of both buttons. It counts the click and checks that clicked_button reports
// the item the test expects.
void CountClick()
{
    ++g_clicks;
    EXPECT_EQ(clicked_button(g_ribbonPid), g_contextItem);
}

// Runs when the context menu is asked for, and adds whichever item the test put in g_offered.
void OfferContextItem()
{
    add_context_button(g_ribbonPid, g_offered);
}

TEST_F(HostPluginTest, RibbonAndContextMenuItemsAreClickedByTextKey)
{
    // Keys that the plugin's own ribbon does not show.
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    void* pid = &plugin;
    g_ribbonPid = pid;
    // The caption is the text of "text.add" followed by " (3)". The script still finds this button
    // by the key "text.add", as the click below shows.
    const std::u16string topicsCaption = std::u16string(plugin.texts.Text("text.add")) + u" (3)";
    int32_t group = create_group(pid, 0, u"Topics");
    int32_t holder = create_sub_button(pid, group, false);
    int32_t item = create_button(pid, -1, CountClick);
    set_button_text(pid, item, plugin.texts.Text("btn_ok"), nullptr);
    add_button(pid, holder, item);
    add_separator(pid, holder, 0);
    begin_control_group(pid);
    int32_t topics = create_button(pid, group, CountClick);
    set_button_text(pid, topics, topicsCaption.c_str(), plugin.texts.Text("btn_topics.hint"));
    // A parent id that no call above created, 999, gets 0 instead of a button.
    EXPECT_EQ(create_button(pid, 999, CountClick), 0);
    // The separator appears in the holder's items as 0, after the button added before it.
    EXPECT_EQ(m_host.buttons[holder].items, (std::vector<int32_t>{item, 0}));
    EXPECT_EQ(m_host.groups[group].controlGroups, 2);

    ::on_context_menu(pid, OfferContextItem);
    g_clicks = 0;
    talmora::ScriptRunner runner(m_host, m_out);
    g_contextItem = item;
    g_offered = item;
    // "click btn_ok" runs CountClick once. "context btn_ok" runs OfferContextItem, which adds the
    // item, and then clicks it, so the count reaches 2 and the menu holds the item.
    runner.RunText("click btn_ok\ncontext btn_ok\n", "/", "ribbon.tls");
    EXPECT_EQ(g_clicks, 2);
    EXPECT_EQ(m_host.contextMenu, std::vector<int32_t>{item});
    g_contextItem = topics;
    runner.RunText("click text.add\n", "/", "ribbon.tls");
    EXPECT_EQ(g_clicks, 3);
    // The context menu still offers only the first item, so asking it for the topics button's key
    // fails.
    EXPECT_THROW(runner.RunText("context text.add\n", "/", "ribbon.tls"), talmora::ScriptError);

    // A disabled button is not clicked. The error names the button by its full caption, suffix
    // included.
    enable_button(pid, topics, false);
    try
    {
        runner.RunText("click text.add\n", "/", "ribbon.tls");
        FAIL();
    }
    catch (const talmora::ScriptError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "ribbon.tls:1: the item '" + pal::ToUtf8(topicsCaption) + "' is disabled");
    }
    try
    {
        runner.RunText("click btn_cancel\n", "/", "ribbon.tls");
        FAIL();
    }
    catch (const talmora::ScriptError& e)
    {
        EXPECT_EQ(std::string(e.what()), "ribbon.tls:1: no ribbon item shows the text of key 'btn_cancel'");
    }
}

// The library is opened directly, without LoadPlugin. The host, created just before, must record
// no calls by the end, because nothing reached the viewer.
TEST(PluginLibrary, AttachAndDetachWithoutLoad)
{
    std::ostringstream out;
    Talmora host(out);
    void* handle = dlopen(AMBRELON_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // The load hook made the plugin object: the exports answer without on_plugin_load.
    auto info = reinterpret_cast<void (*)(viewer::PluginInfo*)>(dlsym(handle, "get_plugin_info"));
    auto dragEnter =
        reinterpret_cast<int32_t (*)(const char*, int32_t, int32_t)>(dlsym(handle, "on_drag_enter"));
    auto dragOver = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t)>(dlsym(handle, "on_drag_over"));
    auto drop =
        reinterpret_cast<int32_t (*)(const char*, int32_t, int32_t, int32_t)>(dlsym(handle, "on_drop"));
    ASSERT_TRUE(info && dragEnter && dragOver && drop);
    viewer::PluginInfo record{};
    info(&record);
    EXPECT_EQ(std::u16string(record.name), u"Ambrelon");
    EXPECT_EQ(dragEnter("model.ifc", 5, 6), 0);
    EXPECT_EQ(dragOver(1, 2, 3), 0);
    EXPECT_EQ(drop("model.ifc", 1, 2, 3), 0);
    // Only the eight entry points are visible.
    EXPECT_EQ(dlsym(handle, "DllMain"), nullptr);
    EXPECT_EQ(dlsym(handle, "load_viewer_functions"), nullptr);
    EXPECT_EQ(dlclose(handle), 0);
    EXPECT_TRUE(host.Calls().empty());
}

// However long a session calls the viewer (a legacy import of a thousand notes on a large model
// calls it millions of times), the record keeps the latest calls, which a dump shows, and counts
// the others.
TEST_F(HostPluginTest, TheRecordOfCallsStaysBounded)
{
    talmora::LoadedPlugin& plugin = m_host.LoadPlugin(AMBRELON_PLUGIN_PATH);
    // The kept and the dropped calls together count every call made since the load, including the
    // registrations.
    const uint64_t before = m_host.Calls().size() + m_host.DroppedCalls();
    // Three times the capacity makes sure that most of the calls must be dropped.
    const int calls = 3 * static_cast<int>(Talmora::kKeptCalls);
    for (int i = 0; i < calls; ++i)
        get_selected_id(&plugin);
    const std::string longName(5000, 'n');
    // The 5000-character name is refused. Its line in the record is expected to be cut to
    // kKeptCallBytes.
    EXPECT_FALSE(begin_read_tlf(&plugin, pal::FromUtf8("ambrelon/" + longName).c_str()));
    ASSERT_EQ(m_host.Calls().size(), Talmora::kKeptCalls);
    // Every call beyond the capacity is counted as dropped. With, say, 17 calls before the loop
    // and a capacity of 100, 17 + 300 + 1 = 318 calls are made and 318 - 100 = 218 are dropped.
    EXPECT_EQ(m_host.DroppedCalls(), before + calls + 1 - Talmora::kKeptCalls);
    EXPECT_EQ(m_host.Calls()[m_host.Calls().size() - 2], "get_selected_id");
    EXPECT_EQ(m_host.Calls().back(),
              ("begin_read_tlf ambrelon/" + longName).substr(0, Talmora::kKeptCallBytes));
    std::ostringstream dump;
    // The JSON dump must report the same dropped count under "calls_dropped".
    m_host.DumpJson(dump);
    EXPECT_NE(dump.str().find("\"calls_dropped\": " + std::to_string(m_host.DroppedCalls())),
              std::string::npos);
}

} // namespace

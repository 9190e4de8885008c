// The plugin's ribbon and context-menu commands in the host, driven by session lines: the colour
// items, the last selection, the default view, the new topic from the context menu and the user
// dialog; buttons without a model stay out of reach.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "archive/tests/raw_zip.h"
#include "host/tests/pipe_watch.h"
#include "host/tests/repeated_comment_guids.h"
#include "host/tests/script_session.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "host/tlf_file.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/testkit/ui_driver.h"
#include "platform/ui/winuser.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"
#include "plugin/tests/legacy_file_writer.h"

namespace fs = std::filesystem;

namespace
{

// GlobalIds that the scripts select, colour or hide together with kDoor in the architectural
// model.
const char* const kWall = "1BGpia0iv9cfH1lqT0_P80";
const char* const kWindow = "3fk360iVDEdvsphxoNSy5M";

// Each test feeds session lines to m_host with Run, which expects them to succeed, or with
// Failure, which is used here to get the text of a failing line. It then inspects the host's view,
// buttons, forms and message boxes.
class PluginCommandsHostTest : public ScriptSession
{
protected:
    void SetUp() override
    {
        // Skips before any settings or plugin are set up, so a missing data folder does not fail
        // the suite.
        if (!fs::exists(kArchitectural)) GTEST_SKIP() << "shared models not found under " << kShared;
        // Settings go to the test folder so tests do not share them, and earlier message boxes are
        // cleared so each test counts only its own.
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        // The fake plugin gets an inbox, which Notices counts, before the real plugin is loaded.
        m_host.AddFakePlugin("korvane.dll");
        Run("plugin " AMBRELON_PLUGIN_PATH "\n");
    }
    const talmora::RibbonButton& Button(const std::string& key)
    {
        std::string error;
        // The host's error text is reported when the key is unknown, which returns id 0.
        const int32_t id = m_host.FindButtonByKey(key, false, &error);
        EXPECT_NE(id, 0) << error;
        return m_host.buttons[id];
    }
    // The plugin's forms of that name (the class library is one for the host and the plugin).
    static std::vector<TCustomForm*> Forms(const char16_t* name)
    {
        // Screen lists the host's forms and the plugin's forms alike, so filtering by Name finds
        // the plugin's windows.
        std::vector<TCustomForm*> forms;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Name() == name) forms.push_back(Screen->Forms(i));
        return forms;
    }
    uint64_t Id(const char* guid) { return m_host.ObjectIdOfGuid(guid); }
    // at() relies on SetUp having registered the fake plugin.
    size_t Notices() const { return m_host.fakeInboxes.at("korvane.dll").size(); }
    std::string SavedDocument()
    {
        // Each call overwrites saved.TLF in the case folder; later checks can read the same file
        // again.
        const fs::path project = CaseFolder() / "saved.TLF";
        Run("save_project " + project.string() + "\n");
        const talmora::TlfFile file = talmora::TlfFile::Read(project.string());
        const std::vector<uint8_t>& xml = file.entries.at("ambrelon/comments.xml");
        return std::string(xml.begin(), xml.end());
    }
};

TEST_F(PluginCommandsHostTest, WithoutAModelTheViewCommandsAreOutOfReach)
{
    // Each view button must refuse a click while no model is open.
    for (const char* key : {"btn_set_color", "btn_default_state", "btn_load", "btn_save"})
        EXPECT_NE(Failure(std::string("click ") + key + "\n").find("is disabled"), std::string::npos) << key;
    Run("context_menu\n");
    EXPECT_TRUE(m_host.contextMenu.empty()) << "no new topic without objects";
}

TEST_F(PluginCommandsHostTest, OriginalColoursAndTheLastSelection)
{
    Run("open " + kArchitectural + "\ncolor " + kDoor + " " + kWindow + " #FF000080\n");
    // With nothing selected and no selection kept yet, every item of the colour submenu is
    // disabled.
    Run("select none\nclick btn_set_color\n");
    for (const char* key : {"btn_custom", "btn_cutom_no_alpha", "btn_original", "btn_last_selection"})
        EXPECT_FALSE(Button(key).enabled) << key;

    Run("select " + std::string(kDoor) + " " + kWall + "\nclick btn_set_color\n");
    for (const char* key : {"btn_custom", "btn_cutom_no_alpha", "btn_original"})
        EXPECT_TRUE(Button(key).enabled) << key;
    // The last selection is only offered when nothing is selected.
    EXPECT_FALSE(Button("btn_last_selection").enabled);

    // Cleared here so the next check proves that this command asked for a redraw.
    m_host.redrawPending = false;
    Run("click btn_original\n");
    EXPECT_EQ(m_host.View().colors.count(Id(kDoor)), 0u) << "the door has its own colour back";
    // Expand gives the window's parts; each keeps the colour set earlier because only the door and
    // wall were selected.
    for (uint64_t part : m_host.Expand(Id(kWindow)))
        EXPECT_EQ(m_host.View().colors.count(part), 1u) << "what was not selected keeps its colour";
    // The command clears the selection and keeps it as the last selection.
    EXPECT_TRUE(m_host.View().selected.empty());
    EXPECT_TRUE(m_host.redrawPending);

    // With nothing selected, the kept selection is offered and comes back in its order.
    Run("click btn_set_color\n");
    EXPECT_FALSE(Button("btn_original").enabled);
    EXPECT_TRUE(Button("btn_last_selection").enabled);
    Run("select " + std::string(kWindow) + "\nclick btn_last_selection\n");
    // The current selection comes first, then the kept door and wall in their original order.
    EXPECT_EQ(m_host.View().selected, (std::vector<uint64_t>{Id(kWindow), Id(kDoor), Id(kWall)}))
        << "added to the selection";
    Run("select none\nclick btn_last_selection\n");
    EXPECT_EQ(m_host.View().selected.size(), 2u) << "kept for another time";
    EXPECT_FALSE(m_host.needSave) << "colours and selections mark nothing";
}

TEST_F(PluginCommandsHostTest, ColourDialogsColourTheSelection)
{
    // The dialog answer is queued before the click, and btn_custom's dialog consumes it.
    Run("open " + kArchitectural + "\nselect " + kDoor +
        "\nclick btn_set_color\n"
        "answer_form dxColorDialogForm set Red 17 set Green 34 set Blue 51 set Alpha 128 press OK\n"
        "click btn_custom\n");
    // Red 17 = 0x11, green 34 = 0x22, blue 51 = 0x33 and alpha 128 = 0x80 give 0x80332211.
    EXPECT_EQ(m_host.View().colors.at(Id(kDoor)), 0x80332211u) << "red in the lowest byte, alpha kept";
    EXPECT_TRUE(m_host.View().selected.empty());

    // Without alpha: opaque; a cancelled dialog changes nothing and keeps the last selection.
    Run("select " + std::string(kWall) +
        "\nclick btn_set_color\n"
        "answer_form dxColorDialogForm set Red 255 set Green 0 set Blue 0 press OK\nclick "
        "btn_cutom_no_alpha\n");
    // Red 255 and an opaque alpha: 0xFF in the top byte and 0xFF in the lowest byte.
    EXPECT_EQ(m_host.View().colors.at(Id(kWall)), 0xFF0000FFu);
    Run("select " + std::string(kDoor) +
        "\nclick btn_set_color\n"
        "answer_form dxColorDialogForm press Cancel\nclick btn_custom\n");
    // A cancelled dialog keeps both the door's colour and the selection.
    EXPECT_EQ(m_host.View().colors.at(Id(kDoor)), 0x80332211u);
    EXPECT_EQ(m_host.View().selected, std::vector<uint64_t>{Id(kDoor)});
    Run("select none\nclick btn_last_selection\n");
    // The kept selection is still the wall from the no-alpha command, because the cancelled one
    // did not replace it.
    EXPECT_EQ(m_host.View().selected, std::vector<uint64_t>{Id(kWall)});
    EXPECT_FALSE(m_host.needSave);

    // The dialogs' custom colours are kept in the user folder when the plugin goes.
    auto paletteFiles = []
    {
        // Searches the whole local user folder recursively for the two palette files.
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(TestFolder() / "local"))
            if (entry.path().filename() == "CustomColors.dat" ||
                entry.path().filename() == "CustomColors_transparent.dat")
                found.push_back(entry.path());
        return found;
    };
    // Removing them first means the count after unload proves that unloading wrote them.
    for (const fs::path& file : paletteFiles())
        fs::remove(file);
    Run("unload\n");
    EXPECT_EQ(paletteFiles().size(), 2u);
}

TEST_F(PluginCommandsHostTest, DefaultViewIsShownAndReplaced)
{
    Run("open " + kArchitectural + "\n");
    // The camera at load, which the default view must restore.
    const viewer::DirectionCamera atLoad = m_host.View().camera;
    Run("camera 10 20 30 0 1 0 0 0 1 1 45\nclip 0 0 1 0 0 2500\n");
    // Counted before the click so that the checks below see exactly one measurement clear and one
    // notice to the other plugin.
    const int clears = m_host.measureClears;
    const size_t notices = Notices();
    m_host.redrawPending = false;
    Run("click btn_default_state\n");
    EXPECT_EQ(m_host.View().camera.view_point.x, atLoad.view_point.x);
    EXPECT_TRUE(m_host.View().planes.empty());
    EXPECT_EQ(m_host.measureClears, clears + 1);
    EXPECT_EQ(Notices(), notices + 1);
    EXPECT_TRUE(m_host.redrawPending);

    // Replaces the default with the camera at x 10, moves away to x 50, and the default view
    // brings back x 10.
    Run("camera 10 20 30 0 1 0 0 0 1 1 45\nclick btn_replace_default_state\n"
        "camera 50 60 70 1 0 0 0 0 1 1 45\nclick btn_default_state\n");
    EXPECT_EQ(m_host.View().camera.view_point.x, 10);
    EXPECT_FALSE(m_host.needSave);
}

TEST_F(PluginCommandsHostTest, ContextMenuItemMakesATopic)
{
    // context_menu prints the offered items to m_out.
    Run("open " + kArchitectural + "\nselect " + kDoor + "\ncontext_menu\n");
    EXPECT_NE(m_out.str().find("context menu: \"New topic\""), std::string::npos) << m_out.str();
    const size_t shots = m_host.screenshots.size();
    Run("context btn_new_topic\n");
    EXPECT_EQ(m_host.screenshots.size(), shots + 1) << "the topic takes a snapshot";
    EXPECT_TRUE(m_host.needSave);
    // The context item runs as a click of the ribbon button, which is echoed in the output.
    ASSERT_NE(m_out.str().find("click btn_new_topic"), std::string::npos);
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
    Run("context btn_new_topic\n");
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (2)");
    // The new topic's default title is written to the saved comments document.
    const std::string xml = SavedDocument();
    EXPECT_NE(xml.find("New topic"), std::string::npos);
}

TEST_F(PluginCommandsHostTest, UserDialogNamesTheAuthorOfNewTopics)
{
    // The queued answer fills the user dialog that btn_user opens; the custom name then becomes
    // the author of the next topic.
    Run("open " + kArchitectural +
        "\n"
        "answer_form frm_user set rbtn_custom on set edt_custom_user Zofia set cbx_adnim on press btn_ok\n"
        "click btn_user\ncontext btn_new_topic\n");
    EXPECT_NE(SavedDocument().find("Zofia"), std::string::npos);

    // Cancelled: the name stays.
    Run("answer_form frm_user set edt_custom_user Other press btn_cancel\nclick btn_user\ncontext "
        "btn_new_topic\n");
    const std::string xml = SavedDocument();
    EXPECT_EQ(xml.find("Other"), std::string::npos);
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
}

TEST_F(PluginCommandsHostTest, TopicsWindowOpensOnceAndComesBack)
{
    // pump handles pending messages so that the window has been shown before the checks.
    Run("open " + kArchitectural + "\nclick btn_topics\npump\n");
    ASSERT_EQ(Forms(u"frm_topics").size(), 1u);
    TCustomForm* window = Forms(u"frm_topics")[0];
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(Screen->Cursor(), crDefault) << "the hourglass is gone";

    // Minimized: restored, not made again.
    window->SetWindowState(wsMinimized);
    Run("click btn_topics\npump\n");
    // Clicking again reuses the same form instead of creating a second one.
    EXPECT_EQ(Forms(u"frm_topics"), std::vector<TCustomForm*>{window});
    EXPECT_EQ(window->WindowState(), wsNormal);

    // Closed by the user: shown again.
    window->Close();
    Run("pump\n");
    EXPECT_FALSE(window->Visible());
    Run("click btn_topics\npump\n");
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(GetTopWindow(nullptr), window->Handle());

    // A new topic from the context menu is selected in the open window, which counts it.
    Run("select " + std::string(kDoor) + "\ncontext btn_new_topic\npump\n");
    EXPECT_EQ(Forms(u"frm_topics").size(), 1u);
    EXPECT_NE(m_out.str().find("click btn_new_topic"), std::string::npos);
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
    Run("find frm_topics/panelTopicsText\n");
    EXPECT_NE(m_out.str().find("Topics (1)"), std::string::npos) << m_out.str();

    // The plugin's unload takes the window with it.
    Run("unload\n");
    EXPECT_TRUE(Forms(u"frm_topics").empty());
}

// Scripts answer the suite's menus of the topics window as they answer the class library's, by a
// caption or its text key, a dialog the choice opens included; an unanswered menu or a missing
// entry fails its line, and the session goes on.
TEST_F(PluginCommandsHostTest, ScriptsAnswerTheTopicsWindowsMenus)
{
    // A topic is made first so that the topics window has content to show.
    Run("open " + kArchitectural + "\nselect " + kDoor + "\ncontext btn_new_topic\nclick btn_topics\npump\n");
    ASSERT_EQ(Forms(u"frm_topics").size(), 1u);
    // Clears m_out, prints the topics panel, and returns only that output.
    auto topicsColumn = [&]
    {
        m_out.str("");
        Run("find frm_topics/panelTopics\n");
        return m_out.str();
    };
    // The menu item is answered by its text key. The same item chosen again later changes the
    // printed size, which shows that both answers reached the menu.
    Run("answer_menu text.show_only_images\nclick_control frm_topics/buttonViewSettings\npump\n");
    EXPECT_NE(topicsColumn().find(" 128x"), std::string::npos) << m_out.str();
    // The menu item is chosen by its caption. The editor it opens is answered by the queued form
    // answer.
    Run("answer_form frm_edit_lists press cancel\nanswer_menu \"Topic statuses\"\n"
        "click_control frm_topics/buttonSettings\npump\n");
    EXPECT_TRUE(Forms(u"frm_edit_lists").empty()) << "the editor the menu opened was answered";

    // An unanswered popup fails the script's first line, and the session can go on.
    std::string failure = Failure("click_control frm_topics/buttonSort\n");
    EXPECT_NE(failure.find("session.tls:1:"), std::string::npos) << failure;
    EXPECT_NE(failure.find("popup menu was opened with no scripted answer"), std::string::npos) << failure;
    failure = Failure("answer_menu sorting.nothing\nclick_control frm_topics/buttonSort\n");
    EXPECT_NE(failure.find("no item sorting.nothing"), std::string::npos) << failure;

    Run("answer_menu text.show_only_images\nclick_control frm_topics/buttonViewSettings\npump\n");
    EXPECT_NE(topicsColumn().find(" 280x"), std::string::npos) << m_out.str();
}

// A session acts while the topics window asks or shows a dialog, as another plugin or the viewer
// may: the answer finds the topic asked about gone and touches nothing else.
TEST_F(PluginCommandsHostTest, ScriptsActWhileTheTopicsWindowAsks)
{
    const fs::path project = CaseFolder() / "asked.TLF";
    // The project is saved with the topic the planner message made, so that it can be reopened
    // later with that topic.
    Run("open " + kArchitectural + "\nmessage planner.dll ambrelon.dll 1 Planned\nsave_project " +
        project.string() + "\nclick btn_topics\npump\n");
    ASSERT_EQ(Forms(u"frm_topics").size(), 1u);
    // Taken back while "Remove the topic?" waits, and another one made: Yes removes neither.
    Run("while_modal message planner.dll ambrelon.dll 0\nwhile_modal message planner.dll ambrelon.dll 1 "
        "Fresh\n"
        "answer_box yes\nclick_control frm_topics/buttonRemoveTopic\npump\nmessage planner.dll ambrelon.dll "
        "3\n");
    // Only Fresh is left: the taken-back topic is gone, and the removal touched nothing else.
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
    EXPECT_NE(SavedDocument().find("Fresh"), std::string::npos);

    // The project opened again while the labels picker waits: its topic of the same GUID keeps its
    // labels, whatever the picker's answer.
    auto* info = testkit::Find<TStringGrid>(Forms(u"frm_topics")[0], u"gridInfo");
    ASSERT_NE(info, nullptr);
    // Reopened first so that the topic from the saved project is back.
    Run("open " + project.string() + "\npump\n");
    const TRect cell = info->CellRect(1, 5);
    m_out.str("");
    // While the picker is modal, the project is opened again and the echo proves that modal lines
    // ran; the picker is then answered with ok.
    Run("while_modal open " + project.string() +
        "\nwhile_modal echo picker open\n"
        "answer_form frm_edit_checklist press ok\npump 1000\ndouble_click frm_topics/gridInfo " +
        std::to_string((cell.left + cell.right) / 2) + " " + std::to_string((cell.top + cell.bottom) / 2) +
        "\npump\n");
    EXPECT_NE(m_out.str().find("picker open"), std::string::npos) << m_out.str();
    const std::string document = SavedDocument();
    EXPECT_NE(document.find("Planned"), std::string::npos);
    // No labels were written, whatever the picker answered.
    EXPECT_EQ(document.find("<Labels"), std::string::npos) << document;
}

TEST_F(PluginCommandsHostTest, NewTopicFromTheContextMenuOpensTheWindowOnIt)
{
    // The probe library is the plugin with entry points that name its topics.
    Run("unload\nplugin " AMBRELON_PROBE_PATH "\nopen " + kArchitectural + "\nclick btn_topics\n");
    // RTLD_NOLOAD only returns a handle if the library is already loaded. dlclose then drops just
    // that extra reference, so the function pointers stay valid while the host keeps the library.
    void* library = dlopen(AMBRELON_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto topicAt = reinterpret_cast<void* (*)(int32_t)>(dlsym(library, "probe_topic"));
    auto current = reinterpret_cast<void* (*)()>(dlsym(library, "probe_current_topic"));
    dlclose(library);
    ASSERT_TRUE(topicAt && current);
    // Each new topic from the context menu must become the one the window shows.
    for (int32_t made = 0; made < 2; ++made)
    {
        Run("select " + std::string(kDoor) + "\ncontext btn_new_topic\npump\n");
        ASSERT_NE(topicAt(made), nullptr);
        EXPECT_EQ(current(), topicAt(made)) << "the new topic is the one shown";
    }
    EXPECT_EQ(Forms(u"frm_topics").size(), 1u);
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (2)");
}

TEST_F(PluginCommandsHostTest, LoadAndSaveFromTheRibbon)
{
    const fs::path file = CaseFolder() / "mine";
    // Removes a file left by an earlier run, so the exists check proves this save.
    fs::remove(fs::path(file).replace_extension(".comments2"));
    // The file answer picks filter 4, and the saved file is expected to get the .comments2
    // extension.
    Run("open " + kArchitectural + "\nselect " + kDoor +
        "\ncontext btn_new_topic\n"
        "answer_file filter 4 " +
        file.string() + "\nclick btn_save\n");
    const fs::path written = fs::path(file).replace_extension(".comments2");
    EXPECT_TRUE(fs::exists(written));
    EXPECT_TRUE(m_host.needSave) << "a file of its own leaves the project changed";

    // Unsaved topics: declining the question ends the command before the file dialog.
    Run("answer_box no\nclick btn_load\n");
    EXPECT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");

    Run("answer_box yes\nanswer_file " + written.string() + "\nclick btn_load\npump\n");
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
    ASSERT_EQ(Forms(u"frm_topics").size(), 1u);
    EXPECT_TRUE(Forms(u"frm_topics")[0]->Visible()) << "the window shows what was loaded";
}

TEST_F(PluginCommandsHostTest, FileDialogsAreOwnedByTheViewersWindow)
{
    // Clears the record of file dialogs so that only this test's two dialogs are counted.
    pal::ClearShownFileDialogs();
    const fs::path file = CaseFolder() / "mine.comments2";
    Run("open " + kArchitectural + "\nanswer_file filter 4 " + file.string() + "\nclick btn_save\n" +
        "answer_file " + file.string() + "\nclick btn_load\n");
    const auto& dialogs = pal::ShownFileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_FALSE(dialogs[1].save);
    for (const auto& dialog : dialogs)
        EXPECT_EQ(dialog.owner, m_host.MainWindow());
}

TEST_F(PluginCommandsHostTest, LegacyFileFromTheRibbon)
{
    // The model is saved in a project, so that the loaded path is the project's; the legacy file
    // lives in a folder of its own.
    const fs::path project = CaseFolder() / "house.TLF";
    // Saving and reopening the project makes the loaded path the project's path.
    Run("open " + kArchitectural + "\nsave_project " + project.string() + "\nopen " + project.string() +
        "\n");
    // Three legacy annotations: the door; one whose object 0xDEAD and part of whose ids are not in
    // the model; and the window.
    legacy::Annotation a;
    a.title = u"Door";
    a.author = u"ewa";
    a.object = Id(kDoor);
    a.camera[0] = 5;
    a.ids = {Id(kDoor)};
    legacy::Annotation missing = a;
    missing.title = u"Gone";
    missing.object = 0xDEAD;
    missing.ids = {Id(kWall), 0xDEAD};
    legacy::Annotation last = a;
    last.title = u"Window";
    last.ids = {Id(kWindow)};
    fs::create_directories(CaseFolder() / "old");
    const fs::path file = CaseFolder() / "old" / "notes.COMMENTS";
    // Written as a version 2 legacy file.
    std::ofstream(file, std::ios::binary) << legacy::Writer::File(2, {a, missing, last});
    // The hidden wall makes the user's view differ from the topics' views, so restoring it can be
    // checked byte for byte.
    Run("hide " + std::string(kWall) + "\n");
    const std::vector<uint8_t> view = m_host.View().Serialize();

    Run("answer_file " + file.string() + "\nclick btn_load\npump\n");
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (3)");
    ASSERT_EQ(Forms(u"frm_topics").size(), 1u);
    EXPECT_TRUE(Forms(u"frm_topics")[0]->Visible());
    EXPECT_EQ(m_host.View().Serialize(), view) << "the user's view is given back";
    EXPECT_TRUE(m_host.needSave);
    // Each topic has its view state, the one without its object as well.
    const std::string xml = SavedDocument();
    // Reads the saved.TLF that SavedDocument has just written.
    const talmora::TlfFile saved = talmora::TlfFile::Read((CaseFolder() / "saved.TLF").string());
    size_t states = 0;
    for (const auto& [name, bytes] : saved.entries)
        states += name.starts_with("ambrelon/") && name.ends_with(".vs") && !bytes.empty();
    EXPECT_EQ(states, 3u);
    for (const char* title : {"Door", "Gone", "Window"})
        EXPECT_NE(xml.find(title), std::string::npos) << title;

    // Files that cannot be read say so and leave the topics and the changed mark as they were.
    const fs::path garbage = CaseFolder() / "old" / "garbage.comments";
    std::ofstream(garbage, std::ios::binary) << "no comments file";
    const fs::path newer = CaseFolder() / "old" / "newer.comments";
    std::ofstream(newer, std::ios::binary) << legacy::Writer::File(3, {a});
    // Garbage text, a version 3 file and a path that does not exist must each give exactly one
    // refusal box.
    for (const fs::path& bad : {garbage, newer, CaseFolder() / "old" / "missing.comments"})
    {
        pal::ClearShownMessageBoxes();
        Run("answer_file " + bad.string() + "\nclick btn_load\n");
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << bad;
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"The file could not be loaded.");
        EXPECT_EQ(Button("btn_topics").caption, u"Topics (3)");
        // SavedDocument saved the project, which cleared the changed mark, and a refused load must
        // not set it again.
        EXPECT_FALSE(m_host.needSave) << "the project was saved before";
    }
}

// The extensions of the load dialog's first filter ("*.bcf;*.bcfzip;..."), as the language file
// offers them.
std::vector<std::string> LoadedExtensions()
{
    // Reads the first filter after the first '|' of the last load.filter2 line, up to the next
    // '|'. If the file or line is missing, the filter is empty and the vector comes back empty,
    // which the caller's ASSERT_GE catches.
    std::ifstream file(std::string(AMBRELON_SOURCE_DIR) + "/plugin/ambrelon_data/lang.en");
    std::string filter;
    for (std::string line; std::getline(file, line);)
        if (line.starts_with("load.filter2=")) filter = line.substr(line.find('|') + 1);
    filter = filter.substr(0, filter.find('|'));
    std::vector<std::string> extensions;
    for (size_t at = 0; at < filter.size();)
    {
        // find returns npos for the last pattern; min clamps it to the string's end. For
        // "*.bcf;*.bcfzip" this yields ".bcf" and then ".bcfzip".
        const size_t end = std::min(filter.find(';', at), filter.size());
        extensions.push_back(filter.substr(at + 1, end - at - 1)); // without the "*"
        at = end + 1;
    }
    return extensions;
}

TEST_F(PluginCommandsHostTest, WhatIsNoFileIsRefusedAtOnceOverUnsavedTopics)
{
    const std::vector<std::string> extensions = LoadedExtensions();
    // At least four extensions are needed, because the good-file loop below builds .comments,
    // .comments2 and BCF archives.
    ASSERT_GE(extensions.size(), 4u);
    // Unsaved topics, the last one made chosen in the topics window.
    Run("unload\nplugin " AMBRELON_PROBE_PATH "\nopen " + kArchitectural + "\n");
    void* library = dlopen(AMBRELON_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto current = reinterpret_cast<void* (*)()>(dlsym(library, "probe_current_topic"));
    dlclose(library);
    ASSERT_NE(current, nullptr);
    Run("select " + std::string(kDoor) + "\ncontext btn_new_topic\npump\nselect " + kWindow +
        "\ncontext btn_new_topic\npump\n");
    void* const chosen = current();
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(m_host.needSave);

    // Each kind of path is made once for each extension.
    const struct
    {
        const char* name; // a script's word: no blanks
        std::function<void(const fs::path&)> make;
    } kinds[] = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p; }},
        {"folder", [](const fs::path& p) { ASSERT_TRUE(fs::create_directory(p)) << p; }},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"link_to_pipe",
         [](const fs::path& p)
         {
             // += appends to the file name, so p.comments becomes p.comments.fifo in the same
             // folder.
             const fs::path pipe = fs::path(p) += ".fifo";
             ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
             fs::create_symlink(pipe, p);
         }},
        {"dangling_link", [](const fs::path& p) { fs::create_symlink(fs::path(p) += ".gone", p); }},
    };
    const std::u16string unsaved = u"The topics have unsaved changes that will be lost. Continue?";
    const std::u16string refused = u"The file could not be loaded.";
    for (const std::string& extension : extensions)
        for (const auto& kind : kinds)
        {
            const fs::path path = CaseFolder() / (std::string(kind.name) + extension);
            SCOPED_TRACE(path.filename().string());
            kind.make(path);
            // An ASSERT inside the lambda only returns from the lambda, so a failure to make the
            // path is checked here instead.
            ASSERT_FALSE(HasFatalFailure());
            pal::ClearShownMessageBoxes();
            const auto start = std::chrono::steady_clock::now();
            {
                // A load that waits on the pipe is let go after the limit, and fails here.
                const PipeWatch watch({path}, std::chrono::seconds(10));
                Run("answer_box yes\nanswer_file " + path.string() + "\nclick btn_load\npump\n");
                EXPECT_FALSE(watch.Fired()) << "the load waited on the " << kind.name;
            }
            // Measured after the watch has been destroyed, so the check also covers its shutdown.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            // The question about the unsaved topics (asked again each time: they are still
            // unsaved), then the refusal.
            const auto& boxes = pal::ShownMessageBoxes();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[0].text, unsaved);
            EXPECT_EQ(boxes[1].text, refused);
            EXPECT_EQ(Button("btn_topics").caption, u"Topics (2)");
            EXPECT_EQ(current(), chosen) << "the chosen topic is still the one shown";
            EXPECT_TRUE(m_host.needSave) << "the topics are still unsaved";
        }

    // A link to a good file of each kind is read as the file itself: its one topic, named after
    // the kind, takes the place of the others.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string topic = "6b1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    for (const std::string& extension : extensions)
    {
        const std::string title = "Linked" + extension;
        const std::string header = "<Topic Guid=\"" + topic + "\"><Title>" + title +
                                   "</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate>"
                                   "<CreationAuthor>ewa</CreationAuthor>";
        std::string bytes;
        // .comments gets a legacy file, .comments2 gets a zip with the comments document, and
        // every other extension gets a BCF 2.1 archive.
        if (extension == ".comments")
        {
            legacy::Annotation annotation;
            annotation.title = pal::FromUtf8(title);
            annotation.author = u"ewa";
            annotation.ids = {Id(kDoor)};
            bytes = legacy::Writer::File(2, {annotation});
        }
        else if (extension == ".comments2")
            bytes = BuildRawZip({Entry("ambrelon/comments.xml",
                                       xml + "<AMBRELON Version=\"2\">" + header + "</Topic></AMBRELON>")});
        else
            bytes =
                BuildRawZip({Entry("bcf.version", xml + "<Version VersionId=\"2.1\"/>"),
                             Entry(topic + "/markup.bcf", xml + "<Markup>" + header + "</Topic></Markup>"),
                             Entry(topic + "/snapshot.png", testkit::NoisePng(4, 3, 7), false)});
        const fs::path target = CaseFolder() / ("good" + extension);
        const fs::path link = CaseFolder() / ("good_link" + extension);
        SCOPED_TRACE(link.filename().string());
        std::ofstream(target, std::ios::binary) << bytes;
        // The link's target is only a file name, so it resolves in the link's own folder.
        fs::create_symlink(target.filename(), link);
        pal::ClearShownMessageBoxes();
        // The unsaved question only comes up while the topics are unsaved, so yes is queued only
        // then.
        Run(std::string(m_host.needSave ? "answer_box yes\n" : "") + "answer_file " + link.string() +
            "\nclick btn_load\npump\n");
        // Any box shown must be the unsaved question; a refusal box here would mean the link was
        // not followed.
        for (const auto& box : pal::ShownMessageBoxes())
            EXPECT_EQ(box.text, unsaved);
        EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
        EXPECT_NE(SavedDocument().find("<Title>" + title + "</Title>"), std::string::npos);
    }
}

TEST_F(PluginCommandsHostTest, AViewpointNamedLikeItsTopicKeepsItsOwnPictureInTheProject)
{
    // A BCF 2.1 archive whose comment viewpoint has its topic's GUID.
    const std::string topic = "5a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    const std::string visinfo =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VisualizationInfo><OrthogonalCamera>"
        "<CameraViewPoint><X>1</X><Y>2</Y><Z>3</Z></CameraViewPoint><CameraDirection><X>1"
        "</X><Y>0</Y><Z>0</Z></CameraDirection><CameraUpVector><X>0</X><Y>0</Y><Z>1</Z>"
        "</CameraUpVector><ViewToWorldScale>2</ViewToWorldScale></OrthogonalCamera>"
        "</VisualizationInfo>";
    const std::string markup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + topic +
        "\"><Title>Twins</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate><CreationAuthor>ewa"
        "</CreationAuthor></Topic><Comment Guid=\"c0000000-0000-4000-8000-000000000001\"><Date>"
        "2021-03-04T05:06:07Z</Date><Author>jan</Author><Comment>text</Comment><Viewpoint Guid=\"" +
        topic + "\"/></Comment><Viewpoints Guid=\"" + topic +
        "\"><Viewpoint>Viewpoint_2.bcfv</Viewpoint><Snapshot>Snapshot_2.png</Snapshot></Viewpoints></Markup>";
    // Two different pictures, so the saved project can be checked to keep both.
    const std::string topicPicture = testkit::NoisePng(4, 3, 1),
                      viewpointPicture = testkit::NoisePng(3, 4, 2);
    const fs::path archive = CaseFolder() / "twins.bcf";
    std::ofstream(archive, std::ios::binary) << BuildRawZip(
        {Entry("bcf.version", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"2.1\"/>"),
         Entry(topic + "/markup.bcf", markup), Entry(topic + "/snapshot.png", topicPicture, false),
         Entry(topic + "/Viewpoint_2.bcfv", visinfo),
         Entry(topic + "/Snapshot_2.png", viewpointPicture, false)});
    Run("open " + kArchitectural + "\nanswer_file " + archive.string() + "\nclick btn_load\n");
    EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
    // The viewpoint is given a GUID of its own, and the user is told so once, at the import.
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text,
              u"Some topics, viewpoints or comments had a GUID that another one holds, "
              u"or no valid GUID, and were given another one.");
    pal::ClearShownMessageBoxes();

    // Saved and opened again, both pictures are there under names of their own.
    const fs::path first = CaseFolder() / "first.TLF";
    const fs::path second = CaseFolder() / "second.TLF";
    // Saved, reopened and saved again, so the second file shows what survives a round trip.
    Run("save_project " + first.string() + "\nopen " + first.string() + "\nsave_project " + second.string() +
        "\n");
    std::vector<std::string> pictures;
    const talmora::TlfFile saved = talmora::TlfFile::Read(second.string());
    for (const auto& [name, bytes] : saved.entries)
        if (name.ends_with(".png")) pictures.emplace_back(bytes.begin(), bytes.end());
    // Sorted by content so entry order does not matter; the expected list is written in that
    // sorted order.
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{viewpointPicture, topicPicture}));
    const std::vector<uint8_t>& xml = saved.entries.at("ambrelon/comments.xml");
    std::string document(xml.begin(), xml.end());
    std::string guid = "GUID=\"" + topic;
    // GUIDs are compared case-insensitively by upper-casing both texts. find and rfind agree only
    // when there is one occurrence.
    for (std::string* text : {&document, &guid})
        std::transform(text->begin(), text->end(), text->begin(),
                       [](unsigned char c) { return std::toupper(c); });
    ASSERT_NE(document.find(guid), std::string::npos);
    EXPECT_EQ(document.find(guid), document.rfind(guid)) << "one owner of the GUID";
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
}

// A user meets every GUID an import renewed in one message, whatever else the import tells: beside
// the objects the model lacks it is the same box, with the error's icon.
TEST_F(PluginCommandsHostTest, EveryRenewedGuidIsToldBesideTheImportsOtherMessages)
{
    const fs::path model = CaseFolder() / "house.ifc";
    // The copied model puts the import log into the case folder, where the expected message names
    // it.
    fs::copy_file(kHouse, model, fs::copy_options::overwrite_existing);
    const std::u16string missing =
        u"Some objects of the imported viewpoints are not in the model. See the log: \"" +
        pal::FromUtf8((CaseFolder() / "house_LOG_BCF.txt").string()) + u"\"";
    using repeated_comment_guids::kTold;
    const struct
    {
        const char* file;
        std::string bytes;
        std::u16string told;
        UINT icon;
    } cases[] = {
        {"comments.bcf", repeated_comment_guids::Archive(false), kTold, MB_ICONWARNING},
        {"missing.bcf", repeated_comment_guids::Archive(true), missing + u"\n\n" + kTold, MB_ICONERROR},
        {"comments.comments2", repeated_comment_guids::Container(), kTold, MB_ICONWARNING},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path file = CaseFolder() / c.file;
        std::ofstream(file, std::ios::binary) << c.bytes;
        // Each case opens the model anew before its import.
        Run("open " + model.string() + "\n");
        pal::ClearShownMessageBoxes();
        Run("answer_file " + file.string() + "\nclick btn_load\n");
        EXPECT_EQ(Button("btn_topics").caption, u"Topics (1)");
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text, c.told);
        // MB_ICONMASK keeps only the icon bits of the box's type.
        EXPECT_EQ(pal::ShownMessageBoxes()[0].type & MB_ICONMASK, UINT(c.icon));
        // Both comments are kept, each under a GUID of its own.
        const std::string document = SavedDocument();
        std::set<std::string> guids;
        const std::string tag = "<Comment Guid=\"";
        // Takes the 36 characters after each comment tag, the length of a GUID written with
        // hyphens, and upper-cases them. The set therefore counts distinct GUIDs regardless of
        // case.
        for (size_t at = document.find(tag); at != std::string::npos; at = document.find(tag, at + 1))
        {
            std::string guid = document.substr(at + tag.size(), 36);
            std::transform(guid.begin(), guid.end(), guid.begin(),
                           [](unsigned char ch) { return std::toupper(ch); });
            guids.insert(guid);
        }
        EXPECT_EQ(guids.size(), 2u) << document;
        EXPECT_NE(document.find("second"), std::string::npos);
    }
}

} // namespace

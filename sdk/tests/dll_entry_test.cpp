/*
 * Tests the DLL entry points against a recording TestPlugin. DllMain attach creates the global
 * plugin object and detach destroys it. on_plugin_load registers the event callbacks through
 * planted fake registration functions, and the other exports either reach the object or give a
 * fixed answer. Each fake records the event's name, its callback and the pid in globals that SetUp
 * clears. ApiPointerGuard puts the API pointers back, and TearDown detaches, so a TestPlugin from
 * one test never reaches the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32/module.h"
#include "sdk/dll_entry.h"
#include "sdk/tests/api_pointer_guard.h"
#include "sdk/tests/own_module.h"
#include "sdk/tests/plugin_events.h"
#include "sdk/tests/test_plugin.h"

namespace
{

std::vector<std::string> g_registered;
std::map<std::string, void*> g_callbacks;
void* g_registeredPid = nullptr;

// Each expansion defines Fake_<name>, which logs the event under its own spelling, so g_registered
// can be compared with kPluginEvents string by string.
#define FAKE_REGISTRATION(name, type)                                                                        \
    void Fake_##name(void* pid, type callback)                                                               \
    {                                                                                                        \
        g_registered.push_back(#name);                                                                       \
        g_callbacks[#name] = reinterpret_cast<void*>(callback);                                              \
        g_registeredPid = pid;                                                                               \
    }
FAKE_REGISTRATION(on_measure_change, viewer::EventCallback)
FAKE_REGISTRATION(on_model_load, viewer::EventCallback)
FAKE_REGISTRATION(on_model_clear, viewer::EventCallback)
FAKE_REGISTRATION(on_save_tlf, viewer::EventCallback)
FAKE_REGISTRATION(on_selection_change, viewer::EventCallback)
FAKE_REGISTRATION(on_hover, viewer::EventCallback)
FAKE_REGISTRATION(on_draw, viewer::EventCallback)
FAKE_REGISTRATION(on_draw_object_click, viewer::EventCallback)
FAKE_REGISTRATION(on_context_menu, viewer::EventCallback)
FAKE_REGISTRATION(on_gallery_item_context_menu, viewer::EventCallback)
FAKE_REGISTRATION(on_tab_change, viewer::EventCallback)
FAKE_REGISTRATION(on_tab_sheet_placement, viewer::TabSheetPlacementCallback)
FAKE_REGISTRATION(on_tab_sheet_change, viewer::TabSheetChangeCallback)
FAKE_REGISTRATION(on_plugin_message, viewer::PluginMessageCallback)
FAKE_REGISTRATION(on_property_change, viewer::EventCallback)
FAKE_REGISTRATION(on_object_list_changed, viewer::EventCallback)
#undef FAKE_REGISTRATION

int32_t FakeClickedButton(void*)
{
    // A nonzero id, so a 17 in the plugin's log proves the id came from clicked_button and not the
    // default 0.
    return 17;
}

uint32_t FakeDrawObjectId(void*)
{
    // Above INT32_MAX, so the logged 4000000000 shows the id passing as an unsigned 32-bit value
    // unchanged.
    return 4000000000u;
}

TestPlugin* Plugin()
{
    // The cast holds only while the attached plugin was made with g_nextPlugin set to Recording.
    return static_cast<TestPlugin*>(plugin);
}

class DllEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_registered.clear();
        g_callbacks.clear();
        g_registeredPid = nullptr;
    }
    void TearDown() override
    {
        // A second detach after a test already detached must still leave no TestPlugin alive.
        DllMain(OwnModule(), DLL_PROCESS_DETACH, nullptr);
        EXPECT_EQ(TestPlugin::s_alive, 0);
    }
    void PlantRegistrations()
    {
        // These pointers are put back by m_guard when the fixture ends.
        viewer::p_on_measure_change = Fake_on_measure_change;
        viewer::p_on_model_load = Fake_on_model_load;
        viewer::p_on_model_clear = Fake_on_model_clear;
        viewer::p_on_save_tlf = Fake_on_save_tlf;
        viewer::p_on_selection_change = Fake_on_selection_change;
        viewer::p_on_hover = Fake_on_hover;
        viewer::p_on_draw = Fake_on_draw;
        viewer::p_on_draw_object_click = Fake_on_draw_object_click;
        viewer::p_on_context_menu = Fake_on_context_menu;
        viewer::p_on_gallery_item_context_menu = Fake_on_gallery_item_context_menu;
        viewer::p_on_tab_change = Fake_on_tab_change;
        viewer::p_on_tab_sheet_placement = Fake_on_tab_sheet_placement;
        viewer::p_on_tab_sheet_change = Fake_on_tab_sheet_change;
        viewer::p_on_plugin_message = Fake_on_plugin_message;
        viewer::p_on_property_change = Fake_on_property_change;
        viewer::p_on_object_list_changed = Fake_on_object_list_changed;
    }

    // Constructed before SetUp runs, it loads the viewer functions and saves every pointer, then
    // restores them after TearDown.
    ApiPointerGuard m_guard;
};

TEST_F(DllEntryTest, AttachThenDetachWithoutLoad)
{
    PlantRegistrations();
    EXPECT_EQ(DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr), TRUE);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(TestPlugin::s_alive, 1);
    EXPECT_EQ(plugin->module_handle, OwnModule());
    EXPECT_EQ(DllMain(OwnModule(), DLL_THREAD_ATTACH, nullptr), TRUE);
    EXPECT_EQ(DllMain(OwnModule(), DLL_THREAD_DETACH, nullptr), TRUE);
    EXPECT_EQ(TestPlugin::s_alive, 1);
    EXPECT_EQ(DllMain(OwnModule(), DLL_PROCESS_DETACH, nullptr), TRUE);
    // Detach clears the global plugin pointer as well as deleting the object.
    EXPECT_EQ(plugin, nullptr);
    EXPECT_EQ(TestPlugin::s_alive, 0);
    EXPECT_TRUE(g_registered.empty());
    // The API binding stays loaded after detach.
    EXPECT_TRUE(viewer::FunctionsLoaded());
}

TEST_F(DllEntryTest, LoadRegistersTheSixteenEventsInOrder)
{
    PlantRegistrations();
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
    int pidValue = 0;
    on_plugin_load(&pidValue, false, nullptr);
    // All sixteen registrations happen in the order of kPluginEvents, each with the pid given to
    // on_plugin_load.
    EXPECT_EQ(g_registered, kPluginEvents);
    EXPECT_EQ(g_registeredPid, &pidValue);
    EXPECT_EQ(plugin->pid, &pidValue);
    EXPECT_NE(plugin->button_callback, nullptr);
    EXPECT_EQ(Plugin()->m_calls, std::vector<std::string>{"on_plugin_load"});
}

TEST_F(DllEntryTest, CallbacksReachThePluginObject)
{
    PlantRegistrations();
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
    on_plugin_load(nullptr, false, nullptr);
    // Cleared so that only the callback calls below are compared.
    Plugin()->m_calls.clear();

    // Without clicked_button and get_draw_object_id the ids are 0.
    plugin->button_callback();
    reinterpret_cast<viewer::EventCallback>(g_callbacks["on_draw_object_click"])();
    reinterpret_cast<viewer::EventCallback>(g_callbacks["on_gallery_item_context_menu"])();
    // From here on, the button and gallery context-menu ids come from clicked_button (17), and the
    // draw object id comes from get_draw_object_id.
    viewer::p_clicked_button = FakeClickedButton;
    viewer::p_get_draw_object_id = FakeDrawObjectId;
    plugin->button_callback();
    reinterpret_cast<viewer::EventCallback>(g_callbacks["on_draw_object_click"])();
    reinterpret_cast<viewer::EventCallback>(g_callbacks["on_gallery_item_context_menu"])();
    reinterpret_cast<viewer::EventCallback>(g_callbacks["on_model_load"])();
    viewer::TabSheetPlacement placement{};
    reinterpret_cast<viewer::TabSheetPlacementCallback>(g_callbacks["on_tab_sheet_placement"])(&placement);
    viewer::PluginMessage message{};
    message.type = 3;
    EXPECT_TRUE(reinterpret_cast<viewer::PluginMessageCallback>(g_callbacks["on_plugin_message"])(
        u"korvane.dll", &message));
    // A message of type 3 goes in; the handler answers true and the message comes back with type
    // 1.
    EXPECT_EQ(message.type, 1);
    const std::vector<std::string> expected = {
        "on_button_click 0",  "on_draw_object_click 0",          "on_gallery_item_context_menu 0",
        "on_button_click 17", "on_draw_object_click 4000000000", "on_gallery_item_context_menu 17",
        "on_model_load",      "on_tab_sheet_placement",          "on_plugin_message"};
    EXPECT_EQ(Plugin()->m_calls, expected);
}

TEST_F(DllEntryTest, ApiVersionIsAlwaysFiveThirtySix)
{
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
    // The answer is 5.36 whatever the host claims, including a negative minor version and 0.0, and
    // the host pointer reaches the plugin unchanged.
    for (viewer::ApiVersion host :
         {viewer::ApiVersion{5, 36}, viewer::ApiVersion{99, -1}, viewer::ApiVersion{0, 0}})
    {
        viewer::ApiVersion out{-7, -7};
        get_api_verion(&host, &out);
        EXPECT_EQ(out.major_version, 5);
        EXPECT_EQ(out.minor_version, 36);
        EXPECT_EQ(Plugin()->m_hostVersion, &host);
    }
}

TEST_F(DllEntryTest, DragExportsAnswerZero)
{
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
    EXPECT_EQ(on_drag_enter("file.ifc", 10, 20), 0);
    // Null file names and negative coordinates also get 0.
    EXPECT_EQ(on_drag_enter(nullptr, -1, -1), 0);
    EXPECT_EQ(on_drag_over(1, 2, 3), 0);
    EXPECT_EQ(on_drop("file.ifc", 1, 2, 3), 0);
    EXPECT_EQ(on_drop(nullptr, 0, 0, 0), 0);
}

TEST_F(DllEntryTest, PluginInfoAndUnloadReachTheObject)
{
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
    viewer::PluginInfo info{};
    get_plugin_info(&info);
    EXPECT_EQ(std::u16string(info.name), u"test.dll");
    on_plugin_unload();
    on_gui_colors_change();
    // Unload and a colour change leave the plugin object alive; only detach deletes it.
    EXPECT_NE(plugin, nullptr);
}

// No exception crosses an entry point: each is logged and the viewer hears the neutral answer.
TEST_F(DllEntryTest, ThrowingHandlersStopAtTheEntryPoints)
{
    PlantRegistrations();
    g_nextPlugin = NextPlugin::Throwing;
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
    // Set back straight after attach, so later tests get the recording plugin.
    g_nextPlugin = NextPlugin::Recording;
    ASSERT_NE(plugin, nullptr);
    // Reset after attach, so only throws from the calls below are counted.
    ThrowingPlugin::s_thrown = 0;
    testing::internal::CaptureStderr();

    viewer::ApiVersion host{5, 36};
    viewer::ApiVersion version{};
    get_api_verion(&host, &version);
    EXPECT_EQ(version.major_version, 5);
    viewer::PluginInfo info{};
    get_plugin_info(&info);
    on_plugin_load(nullptr, false, nullptr);
    EXPECT_EQ(g_registered, kPluginEvents); // registered before the handler threw
    on_gui_colors_change();
    EXPECT_EQ(on_drag_enter("a", 1, 2), 0);
    EXPECT_EQ(on_drag_over(1, 2, 3), 0);
    EXPECT_EQ(on_drop("a", 1, 2, 3), 0);
    viewer::TabSheetPlacement placement{};
    viewer::TabSheetChange change{};
    viewer::PluginMessage message{};
    for (const std::string& event : kPluginEvents)
    {
        void* callback = g_callbacks[event];
        ASSERT_NE(callback, nullptr) << event;
        if (event == "on_tab_sheet_placement")
            reinterpret_cast<viewer::TabSheetPlacementCallback>(callback)(&placement);
        else if (event == "on_tab_sheet_change")
            reinterpret_cast<viewer::TabSheetChangeCallback>(callback)(&change);
        else if (event == "on_plugin_message")
            EXPECT_TRUE(reinterpret_cast<viewer::PluginMessageCallback>(callback)(u"other.dll", &message));
        else
            reinterpret_cast<viewer::EventCallback>(callback)();
    }
    plugin->button_callback();
    on_plugin_unload();

    const std::string log = testing::internal::GetCapturedStderr();
    // 8 export calls (version, info, load, colours, drag enter, drag over, drop, unload), plus the
    // 16 event callbacks, plus the button callback, make 25 throws.
    EXPECT_EQ(ThrowingPlugin::s_thrown, 8 + 16 + 1);
    // Each logged failure is prefixed "ambrelon: " and the entry's name; the button callback is
    // logged as "button".
    for (const char* entry :
         {"get_api_verion", "on_drop", "on_tab_sheet_change", "button", "on_plugin_unload"})
        EXPECT_NE(log.find(std::string("ambrelon: ") + entry + ":"), std::string::npos) << entry;
    // At least one logged failure reads "unknown exception".
    EXPECT_NE(log.find("unknown exception"), std::string::npos);
}

TEST_F(DllEntryTest, WithoutAPluginObjectTheEntriesAnswerNeutrally)
{
    // CreatePlugin throws during attach; DllMain still answers TRUE, the plugin stays null, and
    // the exception's text reaches stderr.
    g_nextPlugin = NextPlugin::FailsToConstruct;
    testing::internal::CaptureStderr();
    EXPECT_EQ(DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr), TRUE);
    g_nextPlugin = NextPlugin::Recording;
    EXPECT_EQ(plugin, nullptr);
    viewer::ApiVersion version{};
    get_api_verion(nullptr, &version);
    EXPECT_EQ(version.major_version, 5);
    viewer::PluginInfo info{};
    get_plugin_info(&info);
    // With no plugin object, the info is left untouched and its name stays null.
    EXPECT_EQ(info.name, nullptr);
    on_plugin_load(nullptr, false, nullptr);
    // With no plugin object, load registers no event.
    EXPECT_TRUE(g_registered.empty());
    EXPECT_EQ(on_drop("a", 1, 2, 3), 0);
    on_plugin_unload();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no plugin today"), std::string::npos);
}

} // namespace

/*
 * Provides TestPlugin, which appends the name of each handler it overrides to m_calls, and
 * ThrowingPlugin, whose overridden handlers all throw. Both are used in tests of how the SDK calls
 * into a plugin. s_alive counts live TestPlugin objects, and the NextPlugin switch names which
 * kind CreatePlugin makes.
 */
#pragma once
// A plugin object for the SDK tests that records which operations ran.

#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/cpp_plugin_base.h"

class TestPlugin : public cpp::PluginBase
{
public:
    explicit TestPlugin(HINSTANCE module) : cpp::PluginBase(module, u"test.dll") { ++s_alive; }
    ~TestPlugin() override { --s_alive; }

    void on_get_api_verion(const viewer::ApiVersion* hostVersion) override
    {
        // Keeps the pointer as given.
        m_hostVersion = hostVersion;
        m_calls.push_back("on_get_api_verion");
    }
    void on_plugin_load(void* pid, bool flag, HWND window) override
    {
        m_calls.push_back("on_plugin_load");
        // Recording comes first and the base's load then runs, so pid and the language texts are
        // set as they are for the base.
        cpp::PluginBase::on_plugin_load(pid, flag, window);
    }
    void on_model_load() override { m_calls.push_back("on_model_load"); }
    void on_button_click(int32_t id) override { m_calls.push_back("on_button_click " + std::to_string(id)); }
    void on_draw_object_click(uint32_t id) override
    {
        m_calls.push_back("on_draw_object_click " + std::to_string(id));
    }
    void on_gallery_item_context_menu(int32_t id) override
    {
        m_calls.push_back("on_gallery_item_context_menu " + std::to_string(id));
    }
    void on_tab_sheet_placement(viewer::TabSheetPlacement*) override
    {
        m_calls.push_back("on_tab_sheet_placement");
    }
    void on_plugin_message(const char16_t*, viewer::PluginMessage* message) override
    {
        m_calls.push_back("on_plugin_message");
        // Setting type to 1 lets the caller see that the handler answered the message.
        message->type = 1;
    }

    // Raised in the constructor and lowered in the destructor; 0 means no TestPlugin is alive.
    static int s_alive;
    const viewer::ApiVersion* m_hostVersion = nullptr;
    std::vector<std::string> m_calls;
};

// What CreatePlugin makes next.
enum class NextPlugin
{
    Recording,
    Throwing, // every operation throws
    FailsToConstruct
};
// Declared extern so that all files including this header share one switch.
extern NextPlugin g_nextPlugin;

// A plugin whose every handler throws: std exceptions, the class library's and foreign ones.
class ThrowingPlugin : public TestPlugin
{
public:
    using TestPlugin::TestPlugin;

    // [[noreturn]] lets the handlers that return int32_t end without a return statement.
    [[noreturn]] static void Fail(const char* where)
    {
        ++s_thrown;
        // After the increment, a multiple of 3 throws the int 42; the other calls throw
        // std::runtime_error carrying the handler's name.
        if (s_thrown % 3 == 0) throw 42; // not an exception class at all
        throw std::runtime_error(where);
    }

    void on_get_api_verion(const viewer::ApiVersion*) override { Fail("on_get_api_verion"); }
    void get_plugin_info(viewer::PluginInfo*) override { Fail("get_plugin_info"); }
    int32_t on_drag_enter(const char*, int32_t, int32_t) override { Fail("on_drag_enter"); }
    int32_t on_drag_over(int32_t, int32_t, int32_t) override { Fail("on_drag_over"); }
    int32_t on_drop(const char*, int32_t, int32_t, int32_t) override { Fail("on_drop"); }
    void on_plugin_load(void*, bool, HWND) override { Fail("on_plugin_load"); }
    void on_plugin_unload() override { Fail("on_plugin_unload"); }
    void on_gui_colors_change() override { Fail("on_gui_colors_change"); }
    void on_measure_change() override { Fail("on_measure_change"); }
    void on_model_load() override { Fail("on_model_load"); }
    void on_model_clear() override { Fail("on_model_clear"); }
    void on_save_tlf() override { Fail("on_save_tlf"); }
    void on_selection_change() override { Fail("on_selection_change"); }
    void on_hover() override { Fail("on_hover"); }
    void on_draw() override { Fail("on_draw"); }
    void on_draw_object_click(uint32_t) override { Fail("on_draw_object_click"); }
    void on_context_menu() override { Fail("on_context_menu"); }
    void on_gallery_item_context_menu(int32_t) override { Fail("on_gallery_item_context_menu"); }
    void on_tab_change() override { Fail("on_tab_change"); }
    void on_property_change() override { Fail("on_property_change"); }
    void on_object_list_changed() override { Fail("on_object_list_changed"); }
    void on_button_click(int32_t) override { Fail("on_button_click"); }
    void on_tab_sheet_placement(viewer::TabSheetPlacement*) override { Fail("on_tab_sheet_placement"); }
    void on_tab_sheet_change(viewer::TabSheetChange*) override { Fail("on_tab_sheet_change"); }
    void on_plugin_message(const char16_t*, viewer::PluginMessage*) override { Fail("on_plugin_message"); }

    // Counts calls to Fail across all ThrowingPlugin objects.
    static int s_thrown;
};

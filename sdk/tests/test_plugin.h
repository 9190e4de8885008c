#pragma once
// A plugin object for the SDK tests that records which operations ran.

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
        m_hostVersion = hostVersion;
        m_calls.push_back("on_get_api_verion");
    }
    void on_plugin_load(void* pid, bool flag, HWND window) override
    {
        m_calls.push_back("on_plugin_load");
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
        message->type = 1;
    }

    static int s_alive;
    const viewer::ApiVersion* m_hostVersion = nullptr;
    std::vector<std::string> m_calls;
};

#include "sdk/dll_entry.h"

#include "sdk/cpp_plugin_base.h"
#include "sdk/viewer_api.h"

cpp::PluginBase* plugin = nullptr;

namespace
{

void ButtonClick()
{
    plugin->on_button_click(clicked_button(plugin->pid));
}

void MeasureChange()
{
    plugin->on_measure_change();
}

void ModelLoad()
{
    plugin->on_model_load();
}

void ModelClear()
{
    plugin->on_model_clear();
}

void SaveTlf()
{
    plugin->on_save_tlf();
}

void SelectionChange()
{
    plugin->on_selection_change();
}

void Hover()
{
    plugin->on_hover();
}

void Draw()
{
    plugin->on_draw();
}

void DrawObjectClick()
{
    plugin->on_draw_object_click(get_draw_object_id(plugin->pid));
}

void ContextMenu()
{
    plugin->on_context_menu();
}

void GalleryItemContextMenu()
{
    plugin->on_gallery_item_context_menu(clicked_button(plugin->pid));
}

void TabChange()
{
    plugin->on_tab_change();
}

void TabSheetPlacement(viewer::TabSheetPlacement* placement)
{
    plugin->on_tab_sheet_placement(placement);
}

void TabSheetChange(viewer::TabSheetChange* change)
{
    plugin->on_tab_sheet_change(change);
}

// The outcome travels in the message record; the viewer always hears true.
bool PluginMessage(const char16_t* sender, viewer::PluginMessage* message)
{
    plugin->on_plugin_message(sender, message);
    return true;
}

void PropertyChange()
{
    plugin->on_property_change();
}

void ObjectListChanged()
{
    plugin->on_object_list_changed();
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        load_viewer_functions();
        plugin = CreatePlugin(module);
        break;
    case DLL_PROCESS_DETACH:
        if (plugin)
        {
            delete plugin;
            plugin = nullptr;
        }
        break;
    default:
        break;
    }
    return TRUE;
}

extern "C"
{

    void get_api_verion(const viewer::ApiVersion* hostVersion, viewer::ApiVersion* version)
    {
        version->major_version = 5;
        version->minor_version = 36;
        plugin->on_get_api_verion(hostVersion);
    }

    void get_plugin_info(viewer::PluginInfo* info)
    {
        plugin->get_plugin_info(info);
    }

    void on_plugin_load(void* pid, bool flag, HWND window)
    {
        plugin->button_callback = ButtonClick;
        // The registrations come before the plugin knows pid: the callbacks read it when called.
        ::on_measure_change(pid, MeasureChange);
        ::on_model_load(pid, ModelLoad);
        ::on_model_clear(pid, ModelClear);
        ::on_save_tlf(pid, SaveTlf);
        ::on_selection_change(pid, SelectionChange);
        ::on_hover(pid, Hover);
        ::on_draw(pid, Draw);
        ::on_draw_object_click(pid, DrawObjectClick);
        ::on_context_menu(pid, ContextMenu);
        ::on_gallery_item_context_menu(pid, GalleryItemContextMenu);
        ::on_tab_change(pid, TabChange);
        ::on_tab_sheet_placement(pid, TabSheetPlacement);
        ::on_tab_sheet_change(pid, TabSheetChange);
        ::on_plugin_message(pid, PluginMessage);
        ::on_property_change(pid, PropertyChange);
        ::on_object_list_changed(pid, ObjectListChanged);
        plugin->on_plugin_load(pid, flag, window);
    }

    void on_plugin_unload()
    {
        plugin->on_plugin_unload();
    }

    void on_gui_colors_change()
    {
        plugin->on_gui_colors_change();
    }

    int32_t on_drag_enter(const char* text, int32_t a, int32_t b)
    {
        return plugin->on_drag_enter(text, a, b);
    }

    int32_t on_drag_over(int32_t a, int32_t b, int32_t c)
    {
        return plugin->on_drag_over(a, b, c);
    }

    int32_t on_drop(const char* text, int32_t a, int32_t b, int32_t c)
    {
        return plugin->on_drop(text, a, b, c);
    }
}

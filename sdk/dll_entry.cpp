/*
 * Bridges the viewer and the single plugin object. DllMain creates the object at attach and
 * deletes it at detach. Each exported function and each callback registered at plugin load calls
 * one virtual operation through Guarded. Guarded answers neutrally when the object is missing or
 * the call throws. The global plugin pointer is the only state these functions share.
 */
#include "sdk/dll_entry.h"

#include <cstdio>
#include <exception>

#include "sdk/cpp_plugin_base.h"
#include "sdk/viewer_api.h"

cpp::PluginBase* plugin = nullptr;

namespace
{

void LogEscaped(const char* entry, const char* what)
{
    std::fprintf(stderr, "ambrelon: %s: exception stopped at the entry point: %s\n", entry, what);
}

// Every entry point and callback runs the plugin object through here: no exception crosses into
// the viewer. An escaping exception is logged and the caller hears the neutral answer; without a
// plugin object (its construction failed) the neutral answer comes at once.
template <class R, class Body>
R Guarded(const char* entry, R neutral, Body&& body) noexcept
{
    // This check runs before every call: after a failed CreatePlugin or after detach, the pointer
    // is null.
    if (!plugin) return neutral;
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        LogEscaped(entry, e.what());
    }
    catch (...)
    {
        LogEscaped(entry, "unknown exception");
    }
    // Reached only after one of the catches has logged.
    return neutral;
}

template <class Body>
void Guarded(const char* entry, Body&& body) noexcept
{
    // An empty type lets the void form reuse the returning form; the returned value is discarded.
    struct Nothing
    {
    };
    Guarded<Nothing>(entry, Nothing{},
                     [&]
                     {
                         body();
                         return Nothing{};
                     });
}

void ButtonClick()
{
    // clicked_button asks the viewer which button fired; the gallery context menu uses the same
    // query for its item.
    Guarded("button", [] { plugin->on_button_click(clicked_button(plugin->pid)); });
}

void MeasureChange()
{
    Guarded("on_measure_change", [] { plugin->on_measure_change(); });
}

void ModelLoad()
{
    Guarded("on_model_load", [] { plugin->on_model_load(); });
}

void ModelClear()
{
    Guarded("on_model_clear", [] { plugin->on_model_clear(); });
}

void SaveTlf()
{
    Guarded("on_save_tlf", [] { plugin->on_save_tlf(); });
}

void SelectionChange()
{
    Guarded("on_selection_change", [] { plugin->on_selection_change(); });
}

void Hover()
{
    Guarded("on_hover", [] { plugin->on_hover(); });
}

void Draw()
{
    Guarded("on_draw", [] { plugin->on_draw(); });
}

void DrawObjectClick()
{
    // The viewer is asked which drawn object was clicked at the time of the call.
    Guarded("on_draw_object_click", [] { plugin->on_draw_object_click(get_draw_object_id(plugin->pid)); });
}

void ContextMenu()
{
    Guarded("on_context_menu", [] { plugin->on_context_menu(); });
}

void GalleryItemContextMenu()
{
    Guarded("on_gallery_item_context_menu",
            [] { plugin->on_gallery_item_context_menu(clicked_button(plugin->pid)); });
}

void TabChange()
{
    Guarded("on_tab_change", [] { plugin->on_tab_change(); });
}

void TabSheetPlacement(viewer::TabSheetPlacement* placement)
{
    Guarded("on_tab_sheet_placement", [&] { plugin->on_tab_sheet_placement(placement); });
}

void TabSheetChange(viewer::TabSheetChange* change)
{
    Guarded("on_tab_sheet_change", [&] { plugin->on_tab_sheet_change(change); });
}

// The outcome travels in the message record; the viewer always hears true.
bool PluginMessage(const char16_t* sender, viewer::PluginMessage* message)
{
    Guarded("on_plugin_message", [&] { plugin->on_plugin_message(sender, message); });
    return true;
}

void PropertyChange()
{
    Guarded("on_property_change", [] { plugin->on_property_change(); });
}

void ObjectListChanged()
{
    Guarded("on_object_list_changed", [] { plugin->on_object_list_changed(); });
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        // The viewer's functions are resolved before CreatePlugin, so code run during construction
        // can already call them.
        load_viewer_functions();
        try
        {
            // A throwing constructor leaves plugin null; loading still succeeds, and every entry
            // then gives its neutral answer.
            plugin = CreatePlugin(module);
        }
        catch (const std::exception& e)
        {
            LogEscaped("DllMain", e.what());
        }
        catch (...)
        {
            LogEscaped("DllMain", "unknown exception");
        }
        break;
    case DLL_PROCESS_DETACH:
        if (plugin)
        {
            delete plugin;
            // Calls arriving after detach find null and return neutral answers instead of using a
            // deleted object.
            plugin = nullptr;
        }
        break;
    default:
        break;
    }
    // TRUE for every reason, failed creation included: that failure shows only through the null
    // pointer.
    return TRUE;
}

extern "C"
{

    void get_api_verion(const viewer::ApiVersion* hostVersion, viewer::ApiVersion* version)
    {
        // The version is written outside the guard, so the viewer receives it even without a
        // plugin object.
        version->major_version = 5;
        version->minor_version = 36;
        Guarded("get_api_verion", [&] { plugin->on_get_api_verion(hostVersion); });
    }

    void get_plugin_info(viewer::PluginInfo* info)
    {
        Guarded("get_plugin_info", [&] { plugin->get_plugin_info(info); });
    }

    void on_plugin_load(void* pid, bool flag, HWND window)
    {
        Guarded("on_plugin_load",
                [&]
                {
                    // Stored on the plugin object, not registered here; ButtonClick forwards the
                    // clicked button's id.
                    plugin->button_callback = ButtonClick;
                    // The registrations come before the plugin knows pid: the callbacks read it
                    // when called.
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
                    // The plugin's own load runs last; if any registration throws, Guarded catches
                    // it and this call is skipped, so pid and the texts stay unset.
                    plugin->on_plugin_load(pid, flag, window);
                });
    }

    void on_plugin_unload()
    {
        Guarded("on_plugin_unload", [] { plugin->on_plugin_unload(); });
    }

    void on_gui_colors_change()
    {
        Guarded("on_gui_colors_change", [] { plugin->on_gui_colors_change(); });
    }

    int32_t on_drag_enter(const char* text, int32_t a, int32_t b)
    {
        // 0 is the answer when there is no plugin object or the call throws.
        return Guarded<int32_t>("on_drag_enter", 0, [&] { return plugin->on_drag_enter(text, a, b); });
    }

    int32_t on_drag_over(int32_t a, int32_t b, int32_t c)
    {
        return Guarded<int32_t>("on_drag_over", 0, [&] { return plugin->on_drag_over(a, b, c); });
    }

    int32_t on_drop(const char* text, int32_t a, int32_t b, int32_t c)
    {
        return Guarded<int32_t>("on_drop", 0, [&] { return plugin->on_drop(text, a, b, c); });
    }
}

#pragma once
// Root of the plugin object's class chain: the module and host handles, the plugin's folders, the
// language texts loaded through the viewer, the two special object ids, and one virtual operation
// for every entry point and event of the viewer, each with a default that does (almost) nothing.

#include <cstdint>

#include "platform/rtl/ustring.h"
#include "platform/win32/win_types.h"
#include "sdk/viewer_records.h"

namespace cpp
{

class PluginBase
{
public:
    PluginBase(HINSTANCE module, const UnicodeString& name);
    virtual ~PluginBase();

    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;

    // The operations, in the order of the entries of the virtual table.
    virtual void on_get_api_verion(const viewer::ApiVersion* hostVersion);
    virtual void get_plugin_info(viewer::PluginInfo* info);
    virtual int32_t on_drag_enter(const char* text, int32_t a, int32_t b);
    virtual int32_t on_drag_over(int32_t a, int32_t b, int32_t c);
    virtual int32_t on_drop(const char* text, int32_t a, int32_t b, int32_t c);
    virtual void on_plugin_load(void* pid, bool flag, HWND window);
    virtual void on_plugin_unload();
    virtual void on_gui_colors_change();
    virtual void on_measure_change();
    virtual void on_model_load();
    virtual void on_model_clear();
    virtual void on_save_tlf();
    virtual void on_selection_change();
    virtual void on_hover();
    virtual void on_draw();
    virtual void on_draw_object_click(uint32_t id);
    virtual void on_context_menu();
    virtual void on_gallery_item_context_menu(int32_t id);
    virtual void on_tab_change();
    virtual void on_property_change();
    virtual void on_object_list_changed();
    virtual void on_button_click(int32_t id);
    virtual void on_tab_sheet_placement(viewer::TabSheetPlacement* placement);
    virtual void on_tab_sheet_change(viewer::TabSheetChange* change);
    virtual void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message);
    virtual UnicodeString get_data_dir_name();

    // Loads "lang.<viewer's language>" from the data folder, else "lang.en".
    void set_language();
    // The text of a key from the viewer's table for the plugin (the viewer owns it); "" for null.
    const char16_t* get_text(const char* key);
    // data_dir / user_dir followed by the name; the folder itself for null.
    UnicodeString get_file(const char16_t* name) const;
    UnicodeString get_user_data_file(const char16_t* name) const;

    HINSTANCE module_handle;
    viewer::EventCallback button_callback = nullptr;
    void* pid = nullptr;
    UnicodeString data_dir;
    UnicodeString user_dir;
    UnicodeString common_dir;
    uint64_t all_objects_id = 0;
    uint64_t selected_id = 0;
    UnicodeString plugin_name;
    HWND host_window = nullptr;

protected:
    // The module's full path (empty when the loader does not know the handle).
    UnicodeString ModulePath() const;
};

} // namespace cpp

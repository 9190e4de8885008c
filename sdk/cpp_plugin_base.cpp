/*
 * Implements the plugin base. The constructor derives the data, per-user and common settings
 * folders from the module's path. on_plugin_load keeps the host handle and window and loads the
 * language texts, on_model_load fetches the two special object ids, and the other events do
 * nothing. Text lookups need pid, which is set only at load; file lookups need the folders, which
 * are set at construction.
 */
#include "sdk/cpp_plugin_base.h"

#include <vector>

#include "platform/win32/known_folders.h"
#include "platform/win32/module.h"
#include "sdk/plugin_folders.h"
#include "sdk/viewer_api.h"

namespace cpp
{

namespace
{

// The application-data folder; the temporary folder when the system has none to offer.
std::u16string AppDataFolder(int csidl)
{
    char16_t path[MAX_PATH] = {};
    // A failed call and an empty answer both fall back to the temporary folder.
    if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0])
        return path;
    char16_t temp[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns the length without its terminator, or a size of at least MAX_PATH when
    // the buffer is too small, or 0 on failure; only a length under MAX_PATH is taken, otherwise
    // the folder is empty.
    std::u16string folder(temp, length < MAX_PATH ? length : 0);
    // Trailing separators are stripped because PluginSettingsFolder adds its own '/'.
    while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\'))
        folder.pop_back();
    return folder;
}

} // namespace

PluginBase::PluginBase(HINSTANCE module, const UnicodeString& name) : module_handle(module), plugin_name(name)
{
    UnicodeString path = ModulePath();
    // The base class's get_data_dir_name runs here: the object is not yet anything else.
    data_dir = ModuleDataFolder(path.u16(), get_data_dir_name().u16());
    // The per-user and common folders differ only in the application-data folder they start from.
    user_dir = PluginSettingsFolder(AppDataFolder(CSIDL_LOCAL_APPDATA), path.u16());
    common_dir = PluginSettingsFolder(AppDataFolder(CSIDL_COMMON_APPDATA), path.u16());
}

PluginBase::~PluginBase() = default;

UnicodeString PluginBase::ModulePath() const
{
    // Paths may be longer than MAX_PATH: grow until the path fits.
    std::vector<char16_t> buffer(MAX_PATH);
    for (;;)
    {
        DWORD length = GetModuleFileNameW(module_handle, buffer.data(), static_cast<DWORD>(buffer.size()));
        // Zero means failure, and the empty path is returned.
        if (length == 0) return UnicodeString();
        // A length of size-1 or more may mean truncation. Growing by four from MAX_PATH (260)
        // gives 1040, 4160, 16640 and then 66560; once the size reaches 65536, whatever was read
        // is returned.
        if (length < buffer.size() - 1 || buffer.size() >= 65536)
            return UnicodeString(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 4);
    }
}

void PluginBase::on_get_api_verion(const viewer::ApiVersion*) {}

void PluginBase::get_plugin_info(viewer::PluginInfo* info)
{
    info->name = plugin_name.c_str();
    info->company = u"Zembrel";
    info->web_page = u"https://www.zembrel.example/";
    info->contact = u"support@zembrel.example";
    info->description = nullptr;
    // The viewer receives pointers into members, valid as long as the plugin object and these
    // strings are unchanged.
    info->data_dir = data_dir.c_str();
}

int32_t PluginBase::on_drag_enter(const char*, int32_t, int32_t)
{
    return 0;
}

int32_t PluginBase::on_drag_over(int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t PluginBase::on_drop(const char*, int32_t, int32_t, int32_t)
{
    return 0;
}

void PluginBase::on_plugin_load(void* hostPid, bool, HWND window)
{
    pid = hostPid;
    host_window = window;
    // pid must be set first, because set_language asks the viewer for its language through it.
    set_language();
}

void PluginBase::on_plugin_unload() {}
void PluginBase::on_gui_colors_change() {}
void PluginBase::on_measure_change() {}

void PluginBase::on_model_load()
{
    all_objects_id = get_all_objects_id(pid);
    selected_id = get_selected_id(pid);
}

void PluginBase::on_model_clear() {}
void PluginBase::on_save_tlf() {}
void PluginBase::on_selection_change() {}
void PluginBase::on_hover() {}
void PluginBase::on_draw() {}
void PluginBase::on_draw_object_click(uint32_t) {}
void PluginBase::on_context_menu() {}
void PluginBase::on_gallery_item_context_menu(int32_t) {}
void PluginBase::on_tab_change() {}
void PluginBase::on_property_change() {}
void PluginBase::on_object_list_changed() {}
void PluginBase::on_button_click(int32_t) {}
void PluginBase::on_tab_sheet_placement(viewer::TabSheetPlacement*) {}
void PluginBase::on_tab_sheet_change(viewer::TabSheetChange*) {}
void PluginBase::on_plugin_message(const char16_t*, viewer::PluginMessage*) {}

UnicodeString PluginBase::get_data_dir_name()
{
    // A module at "C:\p\abc.dll" gives "abc_data".
    return UnicodeString(ModuleBaseName(ModulePath().u16()) + u"_data");
}

void PluginBase::set_language()
{
    // A viewer that names no language gets the English table.
    const char16_t* code = get_language(pid);
    // A language "de" tries data_dir + "lang.de"; if that does not load, "lang.en" is tried, and a
    // second failure goes unreported.
    UnicodeString path = data_dir + u"lang." + (code ? code : u"en");
    if (!load_texts(pid, path.c_str())) load_texts(pid, (data_dir + u"lang.en").c_str());
}

const char16_t* PluginBase::get_text(const char* key)
{
    // A null key is never passed to the viewer.
    if (!key) return u"";
    return ::get_text(pid, key);
}

UnicodeString PluginBase::get_file(const char16_t* name) const
{
    // data_dir already ends with '/', so "x.cfg" becomes ".../abc_data/x.cfg".
    return name ? data_dir + name : data_dir;
}

UnicodeString PluginBase::get_user_data_file(const char16_t* name) const
{
    return name ? user_dir + name : user_dir;
}

} // namespace cpp

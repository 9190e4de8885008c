#pragma once
// The library's outer layer: DllMain (called by the load and unload hook of the plugin's shared
// object), the eight exported entry points and the callbacks handed to the viewer. Each forwards
// to one virtual operation of the plugin object.

#include <cstdint>

#include "platform/win32/win_types.h"
#include "sdk/viewer_records.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define AMBRELON_EXPORT __attribute__((visibility("default")))

namespace cpp
{
class PluginBase;
}

// The one plugin object; null until attached. Written only by DllMain.
extern cpp::PluginBase* plugin;

// Makes the plugin object at attach: `new Plugin(module)`. Defined by the plugin library.
cpp::PluginBase* CreatePlugin(HINSTANCE module);

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// The exports require the plugin object: they are called between attach and detach.
extern "C"
{
    AMBRELON_EXPORT void get_api_verion(const viewer::ApiVersion* hostVersion, viewer::ApiVersion* version);
    AMBRELON_EXPORT void get_plugin_info(viewer::PluginInfo* info);
    AMBRELON_EXPORT void on_plugin_load(void* pid, bool flag, HWND window);
    AMBRELON_EXPORT void on_plugin_unload();
    AMBRELON_EXPORT void on_gui_colors_change();
    AMBRELON_EXPORT int32_t on_drag_enter(const char* text, int32_t a, int32_t b);
    AMBRELON_EXPORT int32_t on_drag_over(int32_t a, int32_t b, int32_t c);
    AMBRELON_EXPORT int32_t on_drop(const char* text, int32_t a, int32_t b, int32_t c);
}

#pragma once
// The plugin layer of the in-house controls: at load it routes the controls' texts through the
// viewer's text table, starts the component suite and makes the design updater and the control
// localizer; on a theme change it passes the touch mode to the grids and takes the theme's skin.

#include <cstdint>

#include "sdk/vcl_plugin_base.h"

class TdxPNGImage;

namespace vcl_zm
{

class PluginBase : public vcl::PluginBase
{
public:
    PluginBase(HINSTANCE module, const UnicodeString& name);
    ~PluginBase() override;

    void on_plugin_load(void* pid, bool flag, HWND window) override;
    void on_gui_colors_change() override;
    void on_plugin_unload() override;

    // get_text through the localizer's handle; "" without a localizer.
    UnicodeString getText(const char* key);
    TdxPNGImage* getScreenShotAsPng(uint64_t width, uint64_t height);
};

} // namespace vcl_zm

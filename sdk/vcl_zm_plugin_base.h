#pragma once
// The plugin layer of the in-house controls: at load it routes the controls' texts through the
// viewer's text table, starts the component suite and makes its design updater and control
// localizer; on a theme change it passes the touch mode to the grids and takes the theme's skin.

#include <cstdint>
#include <memory>

#include "sdk/vcl_plugin_base.h"

class TdxPNGImage;
class ZM_windows_config;

namespace vcl_zm
{

class Localizer;
class UpdateDesign;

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

    // Made at load for the plugin's windows and dialogs, null before and after.
    std::unique_ptr<UpdateDesign> updateDesign;
    std::unique_ptr<Localizer> localizer;
    // Where the plugin's dialogs keep their geometry (the plugin's own store, not owned here); null
    // unless the plugin sets it.
    ZM_windows_config* windowsConfig = nullptr;

private:
    // The in-house controls' text hook asks the plugin loaded last among those loaded: each
    // enters the chain at load and leaves it at unload.
    void EnterTextHook();
    void LeaveTextHook();

    PluginBase* m_olderTextSource = nullptr;
};

} // namespace vcl_zm

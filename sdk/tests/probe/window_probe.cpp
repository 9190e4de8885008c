// A plugin of the in-house family for the stand-in host's tests of the window layers: it places
// a dialog against the viewer's 3D view and takes pictures of the view, through the viewer API
// bound by name as the real plugin does.

#include <memory>
#include <vector>

#include "platform/dx/dx_png_image.h"
#include "platform/win32/win_types.h"
#include "sdk/dll_entry.h"
#include "sdk/screenshot_sets.h"
#include "sdk/update_design.h"
#include "sdk/vcl_dialog.h"
#include "sdk/vcl_zm_plugin_base.h"
#include "sdk/vcl_zm_window.h"

namespace
{

class ProbePlugin : public vcl_zm::PluginBase
{
public:
    explicit ProbePlugin(HINSTANCE module) : vcl_zm::PluginBase(module, u"window_probe") {}
};

ProbePlugin* Probe()
{
    return static_cast<ProbePlugin*>(plugin);
}

bool SavePng(TdxPNGImage* image, const char* file)
{
    std::unique_ptr<TdxPNGImage> owned(image);
    if (!owned) return false;
    std::vector<uint8_t> bytes = owned->SaveToBuffer();
    std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(file, "wb"), fclose);
    return out && fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
}

} // namespace

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    return new ProbePlugin(module);
}

extern "C"
{
    // Whether the load made the design updater and the localizer.
    AMBRELON_EXPORT bool probe_loaded()
    {
        return Probe() && Probe()->updateDesign && Probe()->localizer;
    }

    // A 301 x 201 dialog placed by the position; its bounds.
    AMBRELON_EXPORT RECT probe_place_dialog(int position)
    {
        std::unique_ptr<vcl::Dialog, TObjectDeleter> dialog(make<vcl::Dialog>(Probe(), nullptr));
        dialog->SetBounds(0, 0, 301, 201);
        dialog->setPosition(static_cast<vcl::Dialog::Position>(position));
        const TRect r = dialog->BoundsRect();
        return RECT{r.left, r.top, r.right, r.bottom};
    }

    AMBRELON_EXPORT bool probe_screenshot(const char* file, uint64_t width, uint64_t height)
    {
        return SavePng(Probe()->getScreenShotAsPng(width, height), file);
    }

    // The pictures of a set saved as <prefix><n>.png; their number.
    AMBRELON_EXPORT int probe_view(uint32_t view, const char* prefix)
    {
        std::vector<TdxPNGImage*> images = vcl_zm::GetView(Probe()->pid, view);
        for (size_t i = 0; i < images.size(); ++i)
            SavePng(images[i], (std::string(prefix) + std::to_string(i) + ".png").c_str());
        return static_cast<int>(images.size());
    }
}

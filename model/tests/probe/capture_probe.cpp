// A small plugin for the host's tests: it captures the current view into a Viewpoint and applies a
// viewpoint's visibility, through the viewer API bound by name like the real plugin's.

#include <memory>
#include <vector>

#include "model/viewpoint.h"
#include "sdk/cpp_plugin_base.h"
#include "sdk/dll_entry.h"
#include "sdk/viewer_api.h"

namespace
{

class ProbePlugin : public cpp::PluginBase
{
public:
    explicit ProbePlugin(HINSTANCE module) : cpp::PluginBase(module, u"capture_probe") {}
};

// The two-call way of the viewer's list functions: the count, then a buffer of that size.
template <class T, class Call>
std::vector<T> ReadList(Call call)
{
    std::vector<T> items(call(nullptr, 0));
    if (!items.empty()) items.resize(call(items.data(), static_cast<uint32_t>(items.size())));
    return items;
}

} // namespace

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    return new ProbePlugin(module);
}

extern "C"
{
    // The full capture: view state, visibility, colours of all objects, selection, clipping planes.
    AMBRELON_EXPORT Viewpoint* probe_capture()
    {
        void* pid = plugin->pid;
        auto viewpoint = std::make_unique<Viewpoint>(pid);
        viewpoint->UpdateState();
        viewpoint->UpdateVisibility();
        std::vector<uint64_t> ids =
            ReadList<uint64_t>([pid](uint64_t* b, uint32_t n) { return get_all_objects(pid, b, n); });
        viewpoint->UpdateColoring(ids);
        viewpoint->Selection =
            ReadList<uint64_t>([pid](uint64_t* b, uint32_t n) { return get_selected(pid, b, n); });
        viewpoint->ClippingPlanes = ReadList<viewer::CuttingPlane>([pid](viewer::CuttingPlane* b, uint32_t n)
                                                                   { return get_cutting_planes(pid, b, n); });
        return viewpoint.release();
    }

    AMBRELON_EXPORT void probe_apply_visibility(Viewpoint* viewpoint)
    {
        viewpoint->ApplyVisibility(get_all_objects_id(plugin->pid));
    }

    AMBRELON_EXPORT void probe_free(Viewpoint* viewpoint)
    {
        delete viewpoint;
    }
}

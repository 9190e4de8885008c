// The viewer calls of the BCF exchange.

#include "plugin/plugin_viewer_port.h"

#include <cmath>

#include "model/viewpoint.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

// Texts come from the plugin's language table, looked up by key.
UnicodeString PluginViewerPort::Text(const char* key)
{
    return m_plugin.get_text(key);
}

UnicodeString PluginViewerPort::ModelPath()
{
    // A null path from the viewer gives an empty string.
    const char16_t* path = get_loaded_ifc_path(m_plugin.pid);
    return path ? UnicodeString(path) : UnicodeString();
}

double PluginViewerPort::UnitFactor()
{
    // BCF lengths are metres; the viewer's are the model's unit.
    const double factor = get_unit_factor(m_plugin.pid);
    // A non-finite, zero or negative factor falls back to 1.0, so lengths pass through unscaled
    // instead of becoming infinite or NaN.
    return std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

std::vector<uint8_t> PluginViewerPort::ViewState()
{
    std::vector<uint8_t> state;
    m_plugin.GetViewState(state);
    return state;
}

void PluginViewerPort::SetViewState(const std::vector<uint8_t>& state)
{
    m_plugin.SetViewState(state);
}

viewer::DirectionCamera PluginViewerPort::Camera()
{
    viewer::DirectionCamera camera{};
    get_direction_camera(m_plugin.pid, &camera);
    return camera;
}

void PluginViewerPort::SetCamera(const viewer::DirectionCamera& camera)
{
    // The viewer gets a pointer to a local copy, never to the caller's camera.
    viewer::DirectionCamera record = camera;
    set_direction_camera(m_plugin.pid, &record);
}

std::vector<viewer::CuttingPlane> PluginViewerPort::ClippingPlanes()
{
    void* pid = m_plugin.pid;
    return ReadViewerList<viewer::CuttingPlane>([pid](viewer::CuttingPlane* planes, uint32_t count)
                                                { return get_cutting_planes(pid, planes, count); });
}

void PluginViewerPort::SetClippingPlanes(const std::vector<viewer::CuttingPlane>& planes)
{
    // An empty list is not sent, so the viewer keeps its current cutting planes.
    if (!planes.empty())
        set_cutting_planes(m_plugin.pid, planes.data(), static_cast<uint32_t>(planes.size()));
}

std::vector<uint64_t> PluginViewerPort::Selected()
{
    void* pid = m_plugin.pid;
    return ReadViewerList<uint64_t>([pid](uint64_t* ids, uint32_t count)
                                    { return get_selected(pid, ids, count); });
}

void PluginViewerPort::ClearSelection()
{
    // Deselects through the plugin's selected_id object with the same false flag that ShowViewOf
    // uses on all objects.
    viewer::select(m_plugin.pid, m_plugin.selected_id, false);
}

void PluginViewerPort::Select(const std::vector<uint64_t>& ids)
{
    // An empty list selects nothing; the mode 2 is the same one ShowViewOf passes to select_many.
    if (!ids.empty()) select_many(m_plugin.pid, ids.data(), static_cast<uint32_t>(ids.size()), 2);
}

void PluginViewerPort::ShowAll(int32_t visible)
{
    // All objects are activated before the visibility value is applied to the whole model.
    set_object_active(m_plugin.pid, m_plugin.all_objects_id, true, true);
    set_visible(m_plugin.pid, m_plugin.all_objects_id, visible);
}

bool PluginViewerPort::ShowObjects(const std::vector<uint64_t>& ids, int32_t visible)
{
    return ::ShowObjects(m_plugin.pid, ids, visible);
}

std::vector<UnicodeString> PluginViewerPort::ModelProjects()
{
    void* pid = m_plugin.pid;
    const uint64_t root = m_plugin.all_objects_id;
    // The root object's children are taken as the loaded models, and their IFC GUIDs are returned.
    const std::vector<uint64_t> models = ReadViewerList<uint64_t>(
        [pid, root](uint64_t* ids, uint32_t count) { return get_childs(pid, root, ids, count); });
    return ObjectIfcGuids(pid, models);
}

void PluginViewerPort::Project(UnicodeString& id, std::optional<UnicodeString>& name)
{
    id = UnicodeString();
    name.reset();
    const std::vector<uint64_t>& objects = m_plugin.AllObjectIds();
    // With no scene objects, id stays empty and name stays absent.
    if (objects.empty()) return;
    // The project is looked up from the first scene object only.
    const uint64_t project = get_project(m_plugin.pid, objects.front());
    viewer::ObjectInfo info{};
    get_object_info(m_plugin.pid, &project, &info, 1);
    id = ObjectIfcGuids(m_plugin.pid, {project}).front();
    // The name is set only when the viewer gives one.
    if (info.name) name = UnicodeString(info.name);
}

std::unique_ptr<Viewpoint> PluginViewerPort::NewViewpoint(const UnicodeString& guid)
{
    return std::make_unique<Viewpoint>(guid, m_plugin.pid);
}

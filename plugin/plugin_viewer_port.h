/*
 * Adapts the plugin object to the ViewerPort interface that the BCF exporter and importer talk to,
 * so the exchange reaches the viewer only through these overrides. The port keeps a reference to
 * the plugin and nothing else, so the plugin must outlive every port made over it.
 */
#pragma once
// The BCF exchange's viewer port over the viewer's API, as the plugin object is bound to it.

#include "plugin/viewer_port.h"

class Plugin;

class PluginViewerPort : public ViewerPort
{
public:
    // Only binds the reference. The constructor body is empty, so making a port does not touch the
    // viewer.
    explicit PluginViewerPort(Plugin& plugin) : m_plugin(plugin) {}

    UnicodeString Text(const char* key) override;
    UnicodeString ModelPath() override;
    double UnitFactor() override;
    std::vector<uint8_t> ViewState() override;
    void SetViewState(const std::vector<uint8_t>& state) override;
    viewer::DirectionCamera Camera() override;
    void SetCamera(const viewer::DirectionCamera& camera) override;
    std::vector<viewer::CuttingPlane> ClippingPlanes() override;
    void SetClippingPlanes(const std::vector<viewer::CuttingPlane>& planes) override;
    std::vector<uint64_t> Selected() override;
    void ClearSelection() override;
    void Select(const std::vector<uint64_t>& ids) override;
    void ShowAll(int32_t visible) override;
    bool ShowObjects(const std::vector<uint64_t>& ids, int32_t visible) override;
    std::vector<UnicodeString> ModelProjects() override;
    void Project(UnicodeString& id, std::optional<UnicodeString>& name) override;
    std::unique_ptr<Viewpoint> NewViewpoint(const UnicodeString& guid) override;

private:
    // Not owned. Each override goes through this plugin.
    Plugin& m_plugin;
};

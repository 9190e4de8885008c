#pragma once
// What the BCF exchange needs of the viewer, and no more: the view it applies and captures
// (view state, camera, clipping planes, selection, visibility), the unit of lengths, the loaded
// model and its projects, the viewer's texts, and viewpoints whose components the viewer
// resolves between object ids and IFC GUIDs.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/ustring.h"
#include "sdk/viewer_records.h"

class Viewpoint;

class ViewerPort
{
public:
    virtual ~ViewerPort() = default;

    // The text of a key from the viewer's table for the plugin.
    virtual UnicodeString Text(const char* key) = 0;
    // The loaded model's file; empty without one.
    virtual UnicodeString ModelPath() = 0;
    // The viewer's length unit in metres; 1 when the viewer gives none that is usable.
    virtual double UnitFactor() = 0;

    // The opaque view state, empty when the viewer has none; an empty one applies nothing.
    virtual std::vector<uint8_t> ViewState() = 0;
    virtual void SetViewState(const std::vector<uint8_t>& state) = 0;
    virtual viewer::DirectionCamera Camera() = 0;
    virtual void SetCamera(const viewer::DirectionCamera& camera) = 0;
    virtual std::vector<viewer::CuttingPlane> ClippingPlanes() = 0;
    // Nothing for an empty list.
    virtual void SetClippingPlanes(const std::vector<viewer::CuttingPlane>& planes) = 0;

    virtual std::vector<uint64_t> Selected() = 0;
    virtual void ClearSelection() = 0;
    // Adds the objects to the selection; nothing for an empty list.
    virtual void Select(const std::vector<uint64_t>& ids) = 0;
    // Every object made active and shown (1) or hidden (0).
    virtual void ShowAll(int32_t visible) = 0;
    // Shows or hides the objects; false when the viewer lacks some of them.
    virtual bool ShowObjects(const std::vector<uint64_t>& ids, int32_t visible) = 0;

    // Per loaded model, the IFC GUID of its project (empty where the viewer gives none).
    // EViewerCallFailed (model/viewpoint.h) when the viewer does not answer.
    virtual std::vector<UnicodeString> ModelProjects() = 0;
    // The scene's project: its IFC GUID (empty when unknown) and its name when it has one.
    // EViewerCallFailed when the viewer does not answer.
    virtual void Project(UnicodeString& id, std::optional<UnicodeString>& name) = 0;
    // A viewpoint of that GUID whose components the viewer resolves.
    virtual std::unique_ptr<Viewpoint> NewViewpoint(const UnicodeString& guid) = 0;
};

#pragma once
// The saved view of one comment: snapshot, the viewer's opaque view state, visibility with the
// shorter exception list, colouring, selection, clipping planes and overlay lines. Captured from
// the viewer and shown again through its API.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/file_format.h"
#include "model/copy_on_write.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"
#include "sdk/viewer_records.h"

// The viewer left a call unanswered: what was asked for cannot be told.
class EViewerCallFailed : public Exception
{
public:
    using Exception::Exception;
};

// Whether the line's coordinates times `factor` are finite numbers, which the schemas' are.
bool FiniteLine(const viewer::Line& line, double factor = 1.0);

// The IFC GUIDs of the objects, from one call to the viewer; empty for an object without one.
// EViewerCallFailed when the viewer does not answer for every object.
std::vector<UnicodeString> ObjectIfcGuids(void* pid, const std::vector<uint64_t>& ids);

class Viewpoint
{
public:
    // One entry of the BCF 2.0 component list being written; each Has flag tells whether the
    // attribute of that name is written.
    struct Component
    {
        bool Selected = false;
        bool Visible = false;
        UnicodeString IfcGuid;
        uint32_t Color = 0xFFFFFFFF;
        bool HasSelected = false;
        bool HasVisible = false;
        bool HasColor = false;
    };

    // The ViewSetupHints element of a BCF 2.1 viewpoint file, kept as read: whether the file had
    // the element, and each attribute it gave as a boolean.
    struct SetupHints
    {
        bool Element = false;
        std::optional<bool> SpacesVisible;
        std::optional<bool> SpaceBoundariesVisible;
        std::optional<bool> OpeningsVisible;
    };
    using HintField = std::optional<bool> SetupHints::*;
    // The attributes of ViewSetupHints, in the order BCF writes them.
    static const std::array<std::pair<const char16_t*, HintField>, 3> SetupHintAttributes;

    // A new viewpoint (new GUID and entry names) holding the picture, which it takes over.
    Viewpoint(std::unique_ptr<TMemoryStream> image, void* pid);
    explicit Viewpoint(void* pid);
    // A viewpoint named by a GUID read from BCF: no entry names, picture or state.
    Viewpoint(const UnicodeString& guid, void* pid);
    ~Viewpoint();

    Viewpoint(const Viewpoint&) = delete;
    Viewpoint& operator=(const Viewpoint&) = delete;

    // What a viewpoint document reads once its components are resolved (the GUID, visibility
    // default, colour form, components held by GUID only, setup hints and lines), owned by the
    // document's writer; the object ids, planes, entry names, picture and view state stay behind.
    std::shared_ptr<const Viewpoint> DocumentCopy() const;

    // Replaces State with the viewer's current view state.
    void UpdateState();
    // Replaces Exceptions and DefaultVisibility with the viewer's current visibility.
    void UpdateVisibility();
    // Replaces Coloring with the current colours of the given objects (alpha made 255).
    void UpdateColoring(const std::vector<uint64_t>& ids);
    // The ids of all objects of the viewer.
    std::vector<uint64_t> AllObjects() const;
    // Shows the stored visibility; nothing without exceptions.
    void ApplyVisibility(uint64_t rootId);
    // No selection or colours, and everything shown.
    void ClearComponents();

    // The IFC GUIDs of the objects the components name, as the viewer gives them (empty for an
    // object without one); the components held by GUID only stay on the viewpoint. Only the
    // thread that may ask the viewer resolves; the writers that take them ask it nothing.
    // EViewerCallFailed when the viewer does not answer.
    struct ResolvedGuids
    {
        std::vector<UnicodeString> Selection;
        std::vector<UnicodeString> Exceptions;
        std::map<uint32_t, std::vector<UnicodeString>> Coloring;
        // Every object's, for a BCF 1.0 or 2.0 view that hides everything.
        std::vector<UnicodeString> AllObjects;
    };
    ResolvedGuids ResolveGuids(const FileFormat& format) const;

    // BCF. The markup's Viewpoints element (BCF 2.1 and 2.0).
    void SaveToXMLNode(_di_IXMLNode node, const FileFormat& format);
    // Children of a BCF 2.1 Components element: Selection, Visibility, Coloring.
    void SaveSelectionToComponentsNode(_di_IXMLNode components);
    void SaveVisibilityToComponentsNode(_di_IXMLNode components);
    void SaveColoringToComponentsNode(_di_IXMLNode components);
    void SaveSelectionToComponentsNode(const _di_IXMLNode& components, const ResolvedGuids& resolved) const;
    void SaveVisibilityToComponentsNode(const _di_IXMLNode& components, const ResolvedGuids& resolved) const;
    void SaveColoringToComponentsNode(const _di_IXMLNode& components, const ResolvedGuids& resolved) const;
    // The BCF 2.0 Component list: one element per object, in ascending IFC GUID order.
    void SaveComponentsNode_2_0(_di_IXMLNode components);
    // The entries of that list by IFC GUID, and their writing.
    using ComponentList = std::map<std::u16string, Component>;
    ComponentList ComponentsOf_2_0() const;
    ComponentList ComponentsOf_2_0(const ResolvedGuids& resolved) const;
    // The BCF 1.0 list: that of BCF 2.0 without colours, and the objects `listed` (a topic's
    // objects) that it lacks, without attributes.
    ComponentList ComponentsOf_1_0(const ResolvedGuids& resolved,
                                   const std::vector<UnicodeString>& listed) const;
    void SaveComponentList(_di_IXMLNode components, const ComponentList& entries) const;
    // The readers below leave out components whose IfcGuid is no IFC GUID: they go to `refused`.
    // Coloring of a BCF 2.1 Components element: each colour's group is replaced by the objects of
    // the Color elements of that colour, all of them.
    void LoadColoringNode(_di_IXMLNode components, std::vector<UnicodeString>* refused = nullptr);
    // A BCF 2.0 (or 1.0) Components element: replaces selection, visibility and colouring. Objects
    // listed hidden are the exceptions of a view that shows the others; only objects listed shown
    // are those of a view that hides the others.
    void LoadComponentsNode_2_0(_di_IXMLNode components, std::vector<UnicodeString>* refused = nullptr);
    // Reads the ViewSetupHints of a BCF 2.1 Components element (null: none) into ViewSetupHints.
    void LoadViewSetupHintsNode(_di_IXMLNode components);
    // Appends ViewSetupHints to a BCF 2.1 Components element: as read, or for a view made here the
    // three attributes "false".
    void SaveViewSetupHintsNode(_di_IXMLNode components) const;
    // Appends the Lines of the visualization-info document.
    void LoadLinesNode(_di_IXMLDocument document);
    // The objects of the Component elements under a Selection, Exceptions or Color element, in
    // order; other nodes and components without IfcGuid are skipped, and those whose IfcGuid is no
    // IFC GUID go to `refused`. With `unresolved`, the GUIDs the viewer does not know go there
    // instead of as id 0.
    std::vector<uint64_t> LoadComponentIds(_di_IXMLNode parent,
                                           std::vector<UnicodeString>* unresolved = nullptr,
                                           std::vector<UnicodeString>* refused = nullptr) const;
    // Whether some component is held by its GUID only.
    bool HasUnresolved() const;
    // Appends the overlay lines as BCF Lines (coordinates times `metres`); nothing without lines.
    // A line that is no finite one in metres is left out.
    void SaveLinesNode(_di_IXMLNode root, double metres) const;
    // "RRGGBB", or "AARRGGBB" when ColorsWithAlpha or the colour is not opaque.
    UnicodeString ColorToText(uint32_t color) const;
    // The colour word of a BCF colour text; sets or clears ColorsWithAlpha by its length.
    uint32_t ColorFromText(const UnicodeString& text);

    UnicodeString Guid;
    UnicodeString ViewpointFile;
    UnicodeString SnapshotFile;
    void* pid = nullptr;
    // PNG file bytes.
    std::unique_ptr<TMemoryStream> Image;
    std::unique_ptr<std::vector<uint8_t>> State;
    std::vector<uint64_t> Exceptions;
    // 1 visible, 0 hidden: the visibility of every object not in Exceptions (0 without
    // exceptions: everything hidden).
    int32_t DefaultVisibility = 0;
    // Colour (red bits 0-7, green 8-15, blue 16-23, alpha 24-31) to the objects drawn in it.
    std::map<uint32_t, std::vector<uint64_t>> Coloring;
    bool ColorsWithAlpha = false;
    std::vector<uint64_t> Selection;
    std::vector<viewer::CuttingPlane> ClippingPlanes;
    std::vector<viewer::Line> Lines;
    // Components read from BCF that the open model could not resolve, kept by IFC GUID and written
    // back after the resolved ones. Shared with the copies documents are written from.
    CopyOnWrite<std::vector<UnicodeString>> UnresolvedExceptions;
    CopyOnWrite<std::vector<UnicodeString>> UnresolvedSelection;
    CopyOnWrite<std::map<uint32_t, std::vector<UnicodeString>>> UnresolvedColoring;
    // Unset for views made here.
    std::optional<SetupHints> ViewSetupHints;
    // The Index its markup Viewpoints element gave (0 too); none when it gave none.
    std::optional<int32_t> Index;

private:
    // Calls visit(colour, GUIDs) per colour in ascending order.
    template <class Visit>
    void ForEachColorGroup(const ResolvedGuids& resolved, Visit visit) const;
};

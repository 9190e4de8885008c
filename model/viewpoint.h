#pragma once
// The saved view of one comment: snapshot, the viewer's opaque view state, visibility with the
// shorter exception list, colouring, selection, clipping planes and overlay lines. Captured from
// the viewer and shown again through its API.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"
#include "sdk/viewer_records.h"

class Viewpoint
{
public:
    // A new viewpoint (new GUID and entry names) holding the picture, which it takes over.
    Viewpoint(TMemoryStream* image, void* pid);
    explicit Viewpoint(void* pid);
    // A viewpoint named by a GUID read from BCF: no entry names, picture or state.
    Viewpoint(const UnicodeString& guid, void* pid);
    ~Viewpoint();

    Viewpoint(const Viewpoint&) = delete;
    Viewpoint& operator=(const Viewpoint&) = delete;

    // Replaces State with the viewer's current view state.
    void UpdateState();
    // Replaces Exceptions and DefaultVisibility with the viewer's current visibility.
    void UpdateVisibility();
    // Replaces Coloring with the current colours of the given objects (alpha made 255).
    void UpdateColoring(std::vector<uint64_t>& ids);
    // Shows the stored visibility; nothing without exceptions.
    void ApplyVisibility(uint64_t rootId);

    UnicodeString Guid;
    UnicodeString ViewpointFile;
    UnicodeString SnapshotFile;
    void* pid = nullptr;
    // PNG file bytes.
    std::unique_ptr<TMemoryStream> Image;
    std::unique_ptr<std::vector<uint8_t>> State;
    std::vector<uint64_t> Exceptions;
    // 1 visible, 0 hidden: the visibility of every object not in Exceptions.
    int32_t DefaultVisibility = 0;
    // Colour (red bits 0-7, green 8-15, blue 16-23, alpha 24-31) to the objects drawn in it.
    std::map<uint32_t, std::vector<uint64_t>> Coloring;
    bool ColorsWithAlpha = false;
    std::vector<uint64_t> Selection;
    std::vector<viewer::CuttingPlane> ClippingPlanes;
    std::vector<viewer::Line> Lines;
    // The Index its markup Viewpoints element gave; 0: none.
    int32_t Index = 0;

    // The Index of the last markup viewpoint read, for all viewpoints alike.
    static int32_t index;
};

/*
 * Makes viewpoints and fills them from the viewer that `pid` names: the opaque view state,
 * visibility as a default plus the shorter exception list, and opaque colours per object.
 * ApplyVisibility shows again what UpdateVisibility or a BCF reader stored. UpdateVisibility gets
 * its ids from AllObjects. DocumentCopy makes a read-only copy for a document writer; its
 * unresolved lists are CopyOnWrite values, shared until edited.
 */
#include "model/viewpoint.h"

#include "model/model_text.h"
#include "sdk/viewer_api.h"

namespace
{

// More objects than any model holds: a count above it is taken as a broken answer.
constexpr uint32_t kMaxObjects = 1u << 26;

} // namespace

Viewpoint::Viewpoint(std::unique_ptr<TMemoryStream> image, void* pid)
    : Guid(CreateGuidString()), pid(pid), Image(std::move(image))
{
    // With a GUID g, the names are "snapshot_g.png" and "viewpoint_g.bcfv".
    SnapshotFile = u"snapshot_" + Guid + u".png";
    ViewpointFile = u"viewpoint_" + Guid + u".bcfv";
}

Viewpoint::Viewpoint(void* pid) : Viewpoint(std::unique_ptr<TMemoryStream>(), pid) {}

// The entry names stay empty, and the markup writer leaves empty names out.
Viewpoint::Viewpoint(const UnicodeString& guid, void* pid) : Guid(guid), pid(pid) {}

Viewpoint::~Viewpoint() = default;

std::shared_ptr<const Viewpoint> Viewpoint::DocumentCopy() const
{
    // The copy is built by the GUID constructor, so it has no entry names, picture or State.
    auto copy = std::make_shared<Viewpoint>(Guid, pid);
    copy->DefaultVisibility = DefaultVisibility;
    copy->ColorsWithAlpha = ColorsWithAlpha;
    copy->Lines = Lines;
    copy->UnresolvedExceptions = UnresolvedExceptions;
    copy->UnresolvedSelection = UnresolvedSelection;
    copy->UnresolvedColoring = UnresolvedColoring;
    copy->ViewSetupHints = ViewSetupHints;
    return copy;
}

void Viewpoint::UpdateState()
{
    // State is reset first, so if the allocation throws, State stays null rather than keeping the
    // old state.
    State.reset();
    // The viewer is first asked with no buffer for the size, then asked again to fill the block.
    const uint32_t size = get_view_state(pid, 0, nullptr, 0);
    auto state = std::make_unique<std::vector<uint8_t>>(size);
    if (size)
    {
        // Only what the viewer wrote: a refused second call leaves no zero-filled block.
        const uint32_t written = get_view_state(pid, 0, state->data(), size);
        if (written < size) state->resize(written);
    }
    State = std::move(state);
}

std::vector<uint64_t> Viewpoint::AllObjects() const
{
    uint32_t count = get_all_objects(pid, nullptr, 0);
    // A count above kMaxObjects gives an empty result instead of a huge allocation.
    if (count > kMaxObjects) count = 0;
    std::vector<uint64_t> ids(count);
    if (count)
    {
        const uint32_t filled = get_all_objects(pid, ids.data(), count);
        // The list is trimmed to the ids the viewer actually filled.
        if (filled < count) ids.resize(filled);
    }
    return ids;
}

void Viewpoint::UpdateVisibility()
{
    Exceptions.clear();
    UnresolvedExceptions.Clear();
    // With no objects, the result is DefaultVisibility 0 and no exceptions.
    DefaultVisibility = 0;
    const std::vector<uint64_t> ids = AllObjects();
    // States start zeroed, so an object the viewer leaves unfilled counts as hidden.
    std::vector<viewer::ObjectState> states(ids.size(), viewer::ObjectState{});
    if (!ids.empty()) get_object_state(pid, ids.data(), states.data(), static_cast<uint32_t>(ids.size()));

    std::vector<uint64_t> visible;
    std::vector<uint64_t> hidden;
    for (size_t i = 0; i < ids.size(); ++i)
        (states[i].value != 0 && states[i].flag != 0 ? visible : hidden).push_back(ids[i]);
    // The shorter list is kept; on a tie the visible objects are the exceptions.
    if (visible.size() > hidden.size())
    {
        // With 7 objects visible and 3 hidden, the default is 1 and the 3 hidden objects are the
        // exceptions; with 5 and 5, the default is 0 and the 5 visible objects are the exceptions.
        DefaultVisibility = 1;
        Exceptions = std::move(hidden);
    }
    else
    {
        DefaultVisibility = 0;
        Exceptions = std::move(visible);
    }
}

void Viewpoint::UpdateColoring(const std::vector<uint64_t>& ids)
{
    Coloring.clear();
    UnresolvedColoring.Clear();
    for (uint64_t id : ids)
    {
        uint32_t color = 0;
        if (!get_object_color(pid, id, &color)) continue;
        // Alpha is forced to 255 in the key: 0x000000FF becomes 0xFF0000FF. Objects whose colour
        // cannot be read are skipped.
        Coloring[color | 0xFF000000u].push_back(id);
    }
}

void Viewpoint::ApplyVisibility(uint64_t rootId)
{
    if (Exceptions.empty()) return;
    // The root is activated and set to the default, then the exceptions get the opposite value.
    set_object_active(pid, rootId, true, true);
    set_visible(pid, rootId, DefaultVisibility);
    set_visible_many_objects(pid, Exceptions.data(), static_cast<uint32_t>(Exceptions.size()),
                             DefaultVisibility ? 0 : 1);
}

void Viewpoint::ClearComponents()
{
    Selection.clear();
    Exceptions.clear();
    Coloring.clear();
    UnresolvedSelection.Clear();
    UnresolvedExceptions.Clear();
    UnresolvedColoring.Clear();
    // A default of 1 with no exceptions is everything shown.
    DefaultVisibility = 1;
}

#include "model/guid_owners.h"

#include <string>
#include <unordered_set>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/win32/guid.h"

namespace
{

using Taken = std::unordered_set<std::u16string>;

// Whether the GUID was free; it is taken now.
bool Take(Taken& taken, const UnicodeString& guid)
{
    return IsGuidShape(guid) && taken.insert(GuidKey(guid)).second;
}

UnicodeString NewGuid(Taken& taken)
{
    UnicodeString guid = CreateGuidString();
    taken.insert(GuidKey(guid));
    return guid;
}

// A braced GUID, or one in the registry form of another spelling, written as a GUID.
UnicodeString Unbraced(const UnicodeString& text)
{
    GUID guid{};
    return pal::GuidFromText(text.u16(), &guid) ? UnicodeString(pal::GuidToRegistryText(guid))
                                                : UnicodeString();
}

// True when the topic got a new GUID.
bool OwnTopicGuid(TLCommentFile& store, Topic& topic, Taken& taken)
{
    if (Take(taken, topic.Guid)) return false;
    const UnicodeString spelled = IsGuidShape(topic.Guid) ? UnicodeString() : Unbraced(topic.Guid);
    if (!spelled.IsEmpty() && Take(taken, spelled))
    {
        store.ChangeTopicGuid(&topic, spelled);
        return false;
    }
    store.ChangeTopicGuid(&topic, NewGuid(taken));
    return true;
}

void Renew(Topic& topic, Viewpoint& viewpoint, Comment* comment, Taken& taken)
{
    auto named = topic.ViewpointsByGuid.find(viewpoint.Guid);
    if (named != topic.ViewpointsByGuid.end() && named->second == &viewpoint)
        topic.ViewpointsByGuid.erase(named);
    viewpoint.Guid = NewGuid(taken);
    viewpoint.SnapshotFile = u"snapshot_" + viewpoint.Guid + u".png";
    viewpoint.ViewpointFile = u"viewpoint_" + viewpoint.Guid + u".bcfv";
    topic.ViewpointsByGuid[viewpoint.Guid] = &viewpoint;
    if (comment) comment->ViewpointGuid = viewpoint.Guid;
}

// Comment viewpoints, then those no comment took, then the topic's own view: the own view that is a
// comment's viewpoint (by its GUID) keeps being so, whatever GUID that viewpoint gets.
void OwnViewpointGuids(Topic& topic, Taken& taken)
{
    Viewpoint* own = topic.OwnViewpoint.get();
    bool ownIsComments = false;
    auto keep = [&](Viewpoint& viewpoint, Comment* comment)
    {
        const bool namesOwn = own && !ownIsComments && comment && SameGuid(own->Guid, viewpoint.Guid);
        if (!Take(taken, viewpoint.Guid)) Renew(topic, viewpoint, comment, taken);
        if (!namesOwn) return;
        own->Guid = viewpoint.Guid;
        ownIsComments = true;
    };
    for (const auto& comment : topic.Comments)
        if (comment->Viewpoint) keep(*comment->Viewpoint, comment.get());
    for (const auto& loose : topic.LooseViewpoints)
        keep(*loose, nullptr);
    if (own && !ownIsComments && !Take(taken, own->Guid)) own->Guid = NewGuid(taken);
}

} // namespace

bool OwnGuids(TLCommentFile& store)
{
    Taken taken;
    taken.reserve(store.Topics.size());
    bool renewed = false;
    for (Topic* topic : store.Topics)
        renewed = OwnTopicGuid(store, *topic, taken) || renewed;
    for (Topic* topic : store.Topics)
        OwnViewpointGuids(*topic, taken);
    return renewed;
}

#include "model/guid_owners.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/win32/guid.h"

namespace
{

using Taken = std::unordered_set<std::u16string>;
using Renewals = std::vector<GuidRenewal>;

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

// The GUID that replaces `guid`, which is taken or no GUID: the one it spells while that is free,
// else a new one; the renewal is noted.
UnicodeString Replacement(GuidRenewal::Of of, const UnicodeString& guid, Taken& taken, Renewals& renewals)
{
    const UnicodeString spelled = IsGuidShape(guid) ? UnicodeString() : SpelledGuid(guid);
    if (!spelled.IsEmpty() && Take(taken, spelled))
    {
        renewals.push_back({of, GuidRenewal::Why::Spelled, guid, spelled});
        return spelled;
    }
    const auto why =
        IsGuidShape(guid) || !spelled.IsEmpty() ? GuidRenewal::Why::Repeated : GuidRenewal::Why::NotAGuid;
    renewals.push_back({of, why, guid, NewGuid(taken)});
    return renewals.back().to;
}

void OwnTopicGuid(TLCommentFile& store, Topic& topic, Taken& taken, Renewals& renewals)
{
    if (Take(taken, topic.Guid)) return;
    store.ChangeTopicGuid(&topic, Replacement(GuidRenewal::Of::Topic, topic.Guid, taken, renewals));
}

void Renew(Topic& topic, Viewpoint& viewpoint, Comment* comment, Taken& taken, Renewals& renewals)
{
    auto named = topic.ViewpointsByGuid.find(viewpoint.Guid);
    if (named != topic.ViewpointsByGuid.end() && named->second == &viewpoint)
        topic.ViewpointsByGuid.erase(named);
    viewpoint.Guid = Replacement(GuidRenewal::Of::Viewpoint, viewpoint.Guid, taken, renewals);
    viewpoint.SnapshotFile = u"snapshot_" + viewpoint.Guid + u".png";
    viewpoint.ViewpointFile = u"viewpoint_" + viewpoint.Guid + u".bcfv";
    topic.ViewpointsByGuid[viewpoint.Guid] = &viewpoint;
    if (comment) comment->ViewpointGuid = viewpoint.Guid;
}

// Comment viewpoints, then those no comment took, then the topic's own view: the own view that is a
// comment's viewpoint (by its GUID) keeps being so, whatever GUID that viewpoint gets.
void OwnViewpointGuids(Topic& topic, Taken& taken, Renewals& renewals)
{
    Viewpoint* own = topic.OwnViewpoint.get();
    bool ownIsComments = false;
    auto keep = [&](Viewpoint& viewpoint, Comment* comment)
    {
        const bool namesOwn = own && !ownIsComments && comment && SameGuid(own->Guid, viewpoint.Guid);
        if (!Take(taken, viewpoint.Guid)) Renew(topic, viewpoint, comment, taken, renewals);
        if (!namesOwn) return;
        own->Guid = viewpoint.Guid;
        ownIsComments = true;
    };
    for (const auto& comment : topic.Comments)
        if (comment->Viewpoint) keep(*comment->Viewpoint, comment.get());
    for (const auto& loose : topic.LooseViewpoints)
        keep(*loose, nullptr);
    if (own && !ownIsComments && !Take(taken, own->Guid))
        own->Guid = Replacement(GuidRenewal::Of::Viewpoint, own->Guid, taken, renewals);
}

// How an answer names the comment it answers: GUIDs without case, other texts as they are.
std::u16string AnswerKey(const UnicodeString& guid)
{
    return IsGuidShape(guid) ? GuidKey(guid) : guid.u16();
}

// The first comment of each GUID keeps being the one its answers name, under whatever GUID it gets;
// a later comment of that GUID gets a new one that no answer names.
void OwnCommentGuids(Topic& topic, Taken& taken, Renewals& renewals)
{
    std::unordered_set<std::u16string> held;
    std::unordered_map<std::u16string, UnicodeString> answered;
    for (const auto& comment : topic.Comments)
    {
        const std::u16string key = AnswerKey(comment->Guid);
        const bool first = held.insert(key).second;
        if (Take(taken, comment->Guid)) continue;
        const UnicodeString old = comment->Guid;
        comment->Guid = Replacement(GuidRenewal::Of::Comment, old, taken, renewals);
        if (first && !old.IsEmpty()) answered.emplace(key, comment->Guid);
        auto named = topic.CommentsByGuid.find(old);
        if (named != topic.CommentsByGuid.end() && named->second == comment.get())
            topic.CommentsByGuid.erase(named);
        topic.CommentsByGuid.emplace(comment->Guid, comment.get());
    }
    if (answered.empty()) return;
    for (const auto& comment : topic.Comments)
        if (auto to = answered.find(AnswerKey(comment->ReplyToComment));
            !comment->ReplyToComment.IsEmpty() && to != answered.end())
            comment->ReplyToComment = to->second;
}

} // namespace

UnicodeString SpelledGuid(const UnicodeString& text)
{
    std::u16string_view spelled = text.u16();
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!spelled.empty() && blank(spelled.front()))
        spelled.remove_prefix(1);
    while (!spelled.empty() && blank(spelled.back()))
        spelled.remove_suffix(1);
    GUID guid{};
    return pal::GuidFromText(spelled, &guid) ? UnicodeString(pal::GuidToRegistryText(guid)) : UnicodeString();
}

std::vector<GuidRenewal> OwnGuids(TLCommentFile& store)
{
    Taken taken;
    taken.reserve(store.Topics.size());
    Renewals renewals;
    for (Topic* topic : store.Topics)
        OwnTopicGuid(store, *topic, taken, renewals);
    for (Topic* topic : store.Topics)
        OwnViewpointGuids(*topic, taken, renewals);
    for (Topic* topic : store.Topics)
        OwnCommentGuids(*topic, taken, renewals);
    return renewals;
}

bool TellsUser(const std::vector<GuidRenewal>& renewals)
{
    return std::any_of(renewals.begin(), renewals.end(),
                       [](const GuidRenewal& renewal) { return renewal.of != GuidRenewal::Of::Comment; });
}

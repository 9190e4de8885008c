#include "model/guid_owners.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/win32/guid.h"

namespace
{

// GUIDs held (without case), each with the topic whose comment holds it (null for topics and
// viewpoints).
using Taken = std::unordered_map<std::u16string, const Topic*>;
using Renewals = std::vector<GuidRenewal>;

// Whether the GUID was free; it is taken now, by a comment of `topic` when one is given.
bool Take(Taken& taken, const UnicodeString& guid, const Topic* topic = nullptr)
{
    return IsGuidShape(guid) && taken.try_emplace(GuidKey(guid), topic).second;
}

UnicodeString NewGuid(Taken& taken, const Topic* topic)
{
    UnicodeString guid = CreateGuidString();
    taken.try_emplace(GuidKey(guid), topic);
    return guid;
}

// The GUID that replaces `guid`, which is taken or no GUID: the one it spells while that is free,
// else a new one; the renewal is noted. `topic`: the topic whose comment it is.
UnicodeString Replacement(GuidRenewal::Of of, const UnicodeString& guid, Taken& taken, Renewals& renewals,
                          const Topic* topic = nullptr)
{
    const UnicodeString spelled = IsGuidShape(guid) ? UnicodeString() : SpelledGuid(guid);
    if (!spelled.IsEmpty() && Take(taken, spelled, topic))
    {
        renewals.push_back({of, GuidRenewal::Why::Spelled, guid, spelled});
        return spelled;
    }
    const auto why =
        IsGuidShape(guid) || !spelled.IsEmpty() ? GuidRenewal::Why::Repeated : GuidRenewal::Why::NotAGuid;
    renewals.push_back({of, why, guid, NewGuid(taken, topic)});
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

// The first comment of each GUID keeps being the one its answers name, under whatever GUID it gets;
// a later comment of that GUID gets a new one that no answer names.
void OwnCommentGuids(Topic& topic, Taken& taken, Renewals& renewals)
{
    // Answers name comments by GUIDs without case, by other texts as they are.
    std::unordered_map<std::u16string, UnicodeString> answered;
    for (const auto& comment : topic.Comments)
    {
        const bool shaped = IsGuidShape(comment->Guid);
        std::u16string key = shaped ? GuidKey(comment->Guid) : comment->Guid.u16();
        bool first = true;
        if (shaped)
        {
            auto [holder, added] = taken.try_emplace(key, &topic);
            if (added) continue;
            first = holder->second != &topic;
        }
        else
            first = !answered.count(key);
        comment->Guid = Replacement(GuidRenewal::Of::Comment, comment->Guid, taken, renewals, &topic);
        const UnicodeString& old = renewals.back().from;
        if (first && !old.IsEmpty()) answered.emplace(std::move(key), comment->Guid);
        // The look-up follows: its node takes the new GUID.
        auto named = topic.CommentsByGuid.find(old);
        if (named != topic.CommentsByGuid.end() && named->second == comment.get())
        {
            auto node = topic.CommentsByGuid.extract(named);
            node.key() = comment->Guid;
            topic.CommentsByGuid.insert(std::move(node));
        }
        else
            topic.CommentsByGuid.emplace(comment->Guid, comment.get());
    }
    if (answered.empty()) return;
    for (const auto& comment : topic.Comments)
    {
        const UnicodeString& reply = comment->ReplyToComment;
        if (reply.IsEmpty()) continue;
        auto to = IsGuidShape(reply) ? answered.find(GuidKey(reply)) : answered.find(reply.u16());
        if (to != answered.end()) comment->ReplyToComment = to->second;
    }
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
    size_t count = store.Topics.size();
    for (Topic* topic : store.Topics)
        count += topic->Comments.size() + topic->LooseViewpoints.size();
    taken.reserve(count);
    Renewals renewals;
    for (Topic* topic : store.Topics)
        OwnTopicGuid(store, *topic, taken, renewals);
    for (Topic* topic : store.Topics)
        OwnViewpointGuids(*topic, taken, renewals);
    for (Topic* topic : store.Topics)
        OwnCommentGuids(*topic, taken, renewals);
    return renewals;
}

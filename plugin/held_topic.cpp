/*
 * Finds a held topic again by its GUID, and its held comment by GUID within it, while the session
 * generation matches the one recorded.
 */
#include "plugin/held_topic.h"

#include <algorithm>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/topic.h"
#include "plugin/plugin.h"

HeldTopic::HeldTopic(const Plugin& plugin, const Topic& topic)
    : m_plugin(plugin), m_store(plugin.Session().Generation()), m_guid(topic.Guid)
{
}

HeldTopic::HeldTopic(const Plugin& plugin, Topic& topic, Comment& comment) : HeldTopic(plugin, topic)
{
    // FindComment returns the first comment with that GUID, so a GUID that another comment shares,
    // or an empty one, is renewed before it is kept.
    const bool shared = std::any_of(topic.Comments.begin(), topic.Comments.end(),
                                    [&comment](const auto& other) {
                                        return other.get() != &comment && SameGuid(other->Guid, comment.Guid);
                                    });
    if (comment.Guid.IsEmpty() || shared) topic.RenewCommentGuid(comment);
    m_commentGuid = comment.Guid;
}

Topic* HeldTopic::Find() const
{
    TLCommentFile* store = m_plugin.Store();
    // Another generation means another store, so a topic with the same GUID there is not returned.
    if (!store || m_plugin.Session().Generation() != m_store) return nullptr;
    return store->Topics.Find(m_guid);
}

Comment* HeldTopic::FindComment() const
{
    Topic* topic = Find();
    if (!topic || m_commentGuid.IsEmpty()) return nullptr;
    for (const auto& comment : topic->Comments)
        if (SameGuid(comment->Guid, m_commentGuid)) return comment.get();
    return nullptr;
}

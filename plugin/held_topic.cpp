#include "plugin/held_topic.h"

#include "model/comment.h"
#include "model/topic.h"
#include "plugin/plugin.h"

HeldTopic::HeldTopic(const Plugin& plugin, const Topic& topic, const Comment* comment)
    : m_plugin(plugin), m_store(plugin.Session().Generation()), m_guid(topic.Guid)
{
    if (!comment) return;
    m_commentGuid = comment->Guid;
    for (const auto& earlier : topic.Comments)
    {
        if (earlier.get() == comment) break;
        if (earlier->Guid == m_commentGuid) ++m_commentRepeat;
    }
}

Topic* HeldTopic::Find() const
{
    TLCommentFile* store = m_plugin.Store();
    if (!store || m_plugin.Session().Generation() != m_store) return nullptr;
    return store->Topics.Find(m_guid);
}

Comment* HeldTopic::FindComment() const
{
    Topic* topic = Find();
    if (!topic) return nullptr;
    size_t repeat = m_commentRepeat;
    for (const auto& comment : topic->Comments)
        if (comment->Guid == m_commentGuid && repeat-- == 0) return comment.get();
    return nullptr;
}

#include "model/topic_vector.h"

#include "model/topic.h"

TopicVector::~TopicVector()
{
    for (Topic* topic : m_items)
        topic->Guid.m_list = nullptr;
}

void TopicVector::Attach(Topic* topic)
{
    m_members.insert(topic);
    m_byGuid.emplace(topic->Guid.u16(), topic);
    topic->Guid.m_list = this;
}

void TopicVector::Detach(Topic* topic)
{
    m_members.erase(topic);
    auto range = m_byGuid.equal_range(topic->Guid.u16());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == topic)
        {
            m_byGuid.erase(it);
            break;
        }
    topic->Guid.m_list = nullptr;
}

void TopicVector::Renamed(Topic* topic, const UnicodeString& from, const UnicodeString& to)
{
    auto range = m_byGuid.equal_range(from.u16());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == topic)
        {
            m_byGuid.erase(it);
            break;
        }
    m_byGuid.emplace(to.u16(), topic);
}

void TopicVector::reserve(size_t count)
{
    m_items.reserve(count);
    m_byGuid.reserve(count);
    m_members.reserve(count);
}

void TopicVector::push_back(Topic* topic)
{
    if (!topic || Contains(topic)) return;
    m_items.push_back(topic);
    Attach(topic);
}

void TopicVector::insert(const_iterator where, Topic* topic)
{
    if (!topic || Contains(topic)) return;
    m_items.insert(where, topic);
    Attach(topic);
}

TopicVector::const_iterator TopicVector::erase(const_iterator where)
{
    Detach(*where);
    return m_items.erase(where);
}

bool TopicVector::remove(Topic* topic)
{
    auto it = std::find(m_items.begin(), m_items.end(), topic);
    if (it == m_items.end()) return false;
    erase(it);
    return true;
}

void TopicVector::clear()
{
    for (Topic* topic : m_items)
        topic->Guid.m_list = nullptr;
    m_items.clear();
    m_byGuid.clear();
    m_members.clear();
}

Topic* TopicVector::Find(const UnicodeString& guid) const
{
    auto range = m_byGuid.equal_range(guid.u16());
    if (range.first == range.second) return nullptr;
    if (std::next(range.first) == range.second) return range.first->second;
    // Several topics bear the GUID: the first in list order.
    for (Topic* topic : m_items)
        if (topic->Guid == guid) return topic;
    return nullptr;
}

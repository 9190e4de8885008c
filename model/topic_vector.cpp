/*
 * Keeps a store's topics in order and owns them, with a GUID index beside the order. The pointer
 * order is in m_items, ownership in m_owned keyed by pointer, and a multimap from GUID text to
 * topic is in m_byGuid; all three name the same topics. Adding goes through Adopt and taking out
 * goes through extract, which keep the three containers and each topic's Guid.m_list link in step.
 * Renamed and Abandon let the friend classes move an index entry when a GUID changes, or drop a
 * topic deleted elsewhere.
 */
#include "model/topic_vector.h"

#include "model/topic.h"
#include "platform/rtl/exceptions.h"

TopicVector::~TopicVector()
{
    // clear sets each topic's Guid.m_list to null before m_owned deletes the topics.
    clear();
}

Topic* TopicVector::Adopt(std::unique_ptr<Topic> topic)
{
    if (!topic) throw EListError(u"A null topic cannot be added");
    if (Contains(topic.get()))
    {
        // Two owners of one topic: the list keeps its own, the other lets go.
        (void)topic.release();
        throw EListError(u"The topic is already in the list");
    }
    Topic* held = topic.get();
    // Ownership is recorded before the GUID index; the multimap keeps topics that share a GUID.
    m_owned.emplace(held, std::move(topic));
    m_byGuid.emplace(held->Guid.u16(), held);
    held->Guid.m_list = this;
    return held;
}

void TopicVector::Detach(Topic* topic)
{
    // Only the entry that points at this topic is erased, so other topics with the same GUID stay
    // indexed.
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
    // The entry is found under the old text `from`; the new one is added even when none was found.
    auto range = m_byGuid.equal_range(from.u16());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == topic)
        {
            m_byGuid.erase(it);
            break;
        }
    m_byGuid.emplace(to.u16(), topic);
}

void TopicVector::Abandon(Topic* topic)
{
    auto it = std::find(m_items.begin(), m_items.end(), topic);
    // extract unlinks the topic from the order, index and link, and the release keeps its
    // unique_ptr from deleting it again.
    if (it != m_items.end()) (void)extract(it).release(); // being deleted already
}

void TopicVector::reserve(size_t count)
{
    m_items.reserve(count);
    m_byGuid.reserve(count);
    m_owned.reserve(count);
}

void TopicVector::push_back(std::unique_ptr<Topic> topic)
{
    // Reserving first means push_back cannot fail to allocate after Adopt has already taken the
    // topic over.
    m_items.reserve(m_items.size() + 1);
    m_items.push_back(Adopt(std::move(topic)));
}

void TopicVector::insert(const_iterator where, std::unique_ptr<Topic> topic)
{
    // The offset is taken before reserve, which may invalidate `where`.
    const auto at = where - m_items.begin();
    m_items.reserve(m_items.size() + 1);
    m_items.insert(m_items.begin() + at, Adopt(std::move(topic)));
}

std::unique_ptr<Topic> TopicVector::extract(const_iterator where)
{
    Topic* topic = *where;
    // `where` must point at a held topic, so m_owned has its entry at the find below.
    m_items.erase(where);
    Detach(topic);
    auto owned = m_owned.find(topic);
    std::unique_ptr<Topic> result = std::move(owned->second);
    m_owned.erase(owned);
    return result;
}

TopicVector::const_iterator TopicVector::erase(const_iterator where)
{
    // The offset outlives the erase. Erasing index 2 of 5 returns the iterator at the new index 2,
    // which holds the topic that was third.
    const auto at = where - m_items.begin();
    extract(where).reset();
    return m_items.begin() + at;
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
    // Links are cleared before m_owned deletes the topics.
    for (Topic* topic : m_items)
        topic->Guid.m_list = nullptr;
    m_items.clear();
    m_byGuid.clear();
    m_owned.clear();
}

Topic* TopicVector::Find(const UnicodeString& guid) const
{
    auto range = m_byGuid.equal_range(guid.u16());
    if (range.first == range.second) return nullptr;
    // A single match is returned without scanning. Otherwise, with matches at list positions 3 and
    // 1, the scan returns position 1.
    if (std::next(range.first) == range.second) return range.first->second;
    // Several topics bear the GUID: the first in list order.
    for (Topic* topic : m_items)
        if (topic->Guid == guid) return topic;
    return nullptr;
}

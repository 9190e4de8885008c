#pragma once
// The ordered topics of a store, which owns them through the list, with a hash index by GUID, so
// that finding a topic by GUID and checking a topic pointer do not scan the list. The order is
// handed out as plain pointers. Whatever way a GUID is assigned, the index follows it.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/ustring.h"

class Topic;

class TopicVector
{
public:
    using const_iterator = std::vector<Topic*>::const_iterator;

    TopicVector() = default;
    ~TopicVector();
    TopicVector(const TopicVector&) = delete;
    TopicVector& operator=(const TopicVector&) = delete;

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    Topic* operator[](size_t index) const { return m_items[index]; }
    Topic* at(size_t index) const { return m_items.at(index); }
    Topic* front() const { return m_items.front(); }
    Topic* back() const { return m_items.back(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    // Room for that many topics in the list and its indexes.
    void reserve(size_t count);
    // Takes the topic over, at the end or before `where`. A topic is held at most once: null or a
    // topic the list already holds is refused with EListError (and a held topic stays the list's).
    void push_back(std::unique_ptr<Topic> topic);
    void insert(const_iterator where, std::unique_ptr<Topic> topic);
    // Takes the topic out and hands it over.
    std::unique_ptr<Topic> extract(const_iterator where);
    // Takes the topic out and deletes it.
    const_iterator erase(const_iterator where);
    // Deletes the first occurrence; false when the topic is not held.
    bool remove(Topic* topic);
    // Deletes every topic.
    void clear();

    // The first topic (in list order) whose GUID equals the text exactly, or null.
    Topic* Find(const UnicodeString& guid) const;
    bool Contains(const Topic* topic) const { return m_owned.count(topic) != 0; }

    // Reorders the topics; comparator as for std::sort.
    template <class Less>
    void Sort(Less less);

private:
    friend class TopicGuid;
    friend class Topic;

    // Checks and takes over a topic to be added.
    Topic* Adopt(std::unique_ptr<Topic> topic);
    void Detach(Topic* topic);
    void Renamed(Topic* topic, const UnicodeString& from, const UnicodeString& to);
    // A held topic that is being deleted by someone else leaves the list.
    void Abandon(Topic* topic);

    std::vector<Topic*> m_items;
    std::unordered_multimap<std::u16string, Topic*> m_byGuid;
    std::unordered_map<const Topic*, std::unique_ptr<Topic>> m_owned;
};

template <class Less>
void TopicVector::Sort(Less less)
{
    std::sort(m_items.begin(), m_items.end(), less);
}

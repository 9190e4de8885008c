#pragma once
// The ordered topics of a store, with a hash index by GUID and a membership set, so that finding a
// topic by GUID and checking a topic pointer do not scan the list. The topics are not deleted by
// the list: the store owns them. Whatever way a GUID is assigned, the index follows it.

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // A topic is held at most once: adding one already held does nothing.
    void push_back(Topic* topic);
    void insert(const_iterator where, Topic* topic);
    const_iterator erase(const_iterator where);
    // Takes the first occurrence out; false when the topic is not held.
    bool remove(Topic* topic);
    void clear();

    // The first topic (in list order) whose GUID equals the text exactly, or null.
    Topic* Find(const UnicodeString& guid) const;
    bool Contains(const Topic* topic) const { return m_members.count(const_cast<Topic*>(topic)) != 0; }

    // Reorders the topics; comparator as for std::sort.
    template <class Less>
    void Sort(Less less);
    // Reorders the topics by a key made once per topic; less compares two keys.
    template <class MakeKey, class Less>
    void SortByKey(MakeKey makeKey, Less less);

private:
    friend class TopicGuid;

    void Attach(Topic* topic);
    void Detach(Topic* topic);
    void Renamed(Topic* topic, const UnicodeString& from, const UnicodeString& to);

    std::vector<Topic*> m_items;
    std::unordered_multimap<std::u16string, Topic*> m_byGuid;
    std::unordered_set<Topic*> m_members;
};

template <class Less>
void TopicVector::Sort(Less less)
{
    std::sort(m_items.begin(), m_items.end(), less);
}

template <class MakeKey, class Less>
void TopicVector::SortByKey(MakeKey makeKey, Less less)
{
    using Key = decltype(makeKey(static_cast<const Topic*>(nullptr)));
    std::vector<std::pair<Key, Topic*>> keyed;
    keyed.reserve(m_items.size());
    for (Topic* topic : m_items)
        keyed.emplace_back(makeKey(topic), topic);
    std::sort(keyed.begin(), keyed.end(),
              [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_items[i] = keyed[i].second;
}

/*
 * A growable list of untyped pointers held in a std::vector, with a separate logical capacity that
 * drives growth and bounds checks. Insertion, replacement and deletion of a non-null item call the
 * virtual Notify, which derived classes override to own or track items. Extract notifies with
 * lnExtracted instead of lnDeleted. Move, Exchange, Sort and Pack rearrange or drop entries
 * without notifying. Out-of-range indexes, counts and capacities raise EListError through Error.
 */
#include "platform/rtl/list.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"

namespace
{
// Far beyond any real list, and still addressable.
constexpr int kMaxListSize = 0x7FFFFFF;
} // namespace

TList::~TList()
{
    // Notify no longer reaches a derived class here: classes that act in Notify clear the list in
    // their own destructor.
    m_items.clear();
}

void TList::Error(const char16_t* message, int data)
{
    throw EListError(Exception::FormatMessage(message, data));
}

void TList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count()) Error(u"List index out of bounds (%d)", index);
}

int TList::Add(void* item)
{
    int index = Count();
    Insert(index, item);
    return index;
}

void TList::Insert(int index, void* item)
{
    // index == Count() is allowed and appends. Growth happens before the vector insert, so
    // m_capacity never falls below Count().
    if (index < 0 || index > Count()) Error(u"List index out of bounds (%d)", index);
    if (Count() >= kMaxListSize) Error(u"List count out of bounds (%d)", Count() + 1);
    if (Count() == m_capacity) Expand();
    m_items.insert(m_items.begin() + index, item);
    if (item) Notify(item, lnAdded);
}

void TList::Delete(int index)
{
    CheckIndex(index);
    void* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    // Notify runs after removal, so an override already sees the list without the item.
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* item)
{
    int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* item)
{
    // Only the first occurrence is taken out; duplicates stay in the list.
    int index = IndexOf(item);
    if (index < 0) return nullptr;
    void* found = m_items[index];
    m_items.erase(m_items.begin() + index);
    Notify(found, lnExtracted);
    return found;
}

int TList::IndexOf(void* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TList::Clear()
{
    // The count must drop first, because SetCapacity(0) raises while items remain. Deleting them
    // notifies each non-null item.
    SetCount(0);
    SetCapacity(0);
}

void TList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(m_items[index1], m_items[index2]);
}

void TList::Move(int curIndex, int newIndex)
{
    // Equal indexes return before any check, so Move(-1, -1) does not raise.
    if (curIndex == newIndex) return;
    CheckIndex(newIndex);
    CheckIndex(curIndex);
    void* item = m_items[curIndex];
    // After the erase, inserting at newIndex leaves the item at exactly that final position, e.g.
    // moving 0 to 2 in [a,b,c] gives [b,c,a].
    m_items.erase(m_items.begin() + curIndex);
    m_items.insert(m_items.begin() + newIndex, item);
}

void TList::Sort(TListSortCompare compare)
{
    // A null compare function, or fewer than two items, leaves the order as it is.
    if (!compare || m_items.size() < 2) return;
    // A stable merge sort stays in bounds even with an inconsistent compare function.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [compare](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::Pack()
{
    // Walks backwards so that erasing does not shift entries not yet visited. Only null entries
    // go, so nothing is notified.
    for (int i = Count() - 1; i >= 0; --i)
        if (!m_items[i]) m_items.erase(m_items.begin() + i);
}

void* TList::First() const
{
    return Items(0);
}

void* TList::Last() const
{
    // On an empty list this is Items(-1), which raises "List index out of bounds (-1)".
    return Items(Count() - 1);
}

TList* TList::Expand()
{
    if (Count() == m_capacity)
    {
        // The step is 4 up to a capacity of 8, 16 up to 64, and a quarter above that:
        // 0→4→8→12→28→44→60→76→95.
        int delta = m_capacity > 64 ? m_capacity / 4 : (m_capacity > 8 ? 16 : 4);
        SetCapacity(std::min(kMaxListSize, m_capacity + delta));
    }
    return this;
}

void* TList::Items(int index) const
{
    CheckIndex(index);
    return m_items[index];
}

void TList::SetItems(int index, void* item)
{
    CheckIndex(index);
    void* old = m_items[index];
    // Assigning the pointer already stored returns early, so no deleted/added pair is sent for it.
    if (old == item) return;
    m_items[index] = item;
    if (old) Notify(old, lnDeleted);
    if (item) Notify(item, lnAdded);
}

void TList::SetCount(int count)
{
    if (count < 0 || count > kMaxListSize) Error(u"List count out of bounds (%d)", count);
    if (count > m_capacity) SetCapacity(count);
    // Growing pads with nullptr without notifying. Shrinking deletes from the end one at a time,
    // so Notify sees each dropped non-null item.
    if (count > Count())
        m_items.resize(count, nullptr);
    else
        for (int i = Count() - 1; i >= count; --i)
            Delete(i);
}

void TList::SetCapacity(int capacity)
{
    // Capacity below Count() raises, which is why callers lower the count first.
    if (capacity < Count() || capacity > kMaxListSize) Error(u"List capacity out of bounds (%d)", capacity);
    // The reserve is capped at the larger of Count() and 65536, e.g. SetCapacity(1000000) with 10
    // items reserves 65536 slots and SetCapacity(100) reserves 100.
    m_capacity = capacity;
    // Capacity is a promise of room, not an allocation: memory grows with the items.
    m_items.reserve(std::min(capacity, std::max(Count(), 1 << 16)));
}

void TList::Notify(void*, TListNotification) {}

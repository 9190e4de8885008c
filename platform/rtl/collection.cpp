/*
 * Keeps the items of one item class in order and batches change reports: every change path ends in
 * Changed, which calls Update(nullptr) only while no BeginUpdate is open. Items enter and leave
 * through their own constructor and destructor, which call InsertItem and RemoveItem, so Add,
 * Delete, Clear and the destructor never edit m_items themselves.
 */
#include "platform/rtl/collection.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"

TCollection::TCollection(TCollectionItemClass itemClass) : m_itemClass(itemClass) {}

TCollection::~TCollection()
{
    // A nonzero count stops each item's removal from calling Update; each freed item leaves
    // m_items through RemoveItem, which is what ends the loop.
    m_updateCount = 1; // no Update while dying
    while (!m_items.empty())
        m_items.back()->Free();
}

TCollectionItem* TCollection::Add()
{
    if (!m_itemClass.Create) throw EInvalidOperation(u"Collection has no item class");
    TCollectionItem* item = m_itemClass.Create(this);
    Added(item);
    return item;
}

TCollectionItem* TCollection::Insert(int index)
{
    if (index < 0 || index > Count()) pal::ListIndexError(index);
    // The item is appended, then moved: with Count 3, Insert(1) creates it at index 3 and SetIndex
    // moves it to 1.
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index)
{
    TCollectionItem* item = Items(index);
    // cnDeleting comes first; the item's destructor then sends cnExtracting.
    Notify(item, cnDeleting);
    item->Free();
}

void TCollection::Clear()
{
    if (m_items.empty()) return;
    BeginUpdate();
    try
    {
        while (!m_items.empty())
            m_items.back()->Free();
    }
    catch (...)
    {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count()) pal::ListIndexError(index);
    return m_items[static_cast<size_t>(index)];
}

void TCollection::SetItem(int index, TCollectionItem* value)
{
    Items(index)->Assign(value);
}

TCollectionItem* TCollection::FindItemID(int id) const
{
    for (TCollectionItem* item : m_items)
        if (item->m_id == id) return item;
    return nullptr;
}

void TCollection::BeginUpdate()
{
    ++m_updateCount;
}

void TCollection::EndUpdate()
{
    if (m_updateCount > 0) --m_updateCount;
    // Changed runs even when the count was already zero, so an unmatched EndUpdate still calls
    // Update.
    Changed();
}

void TCollection::Changed()
{
    if (m_updateCount == 0) Update(nullptr);
}

void TCollection::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TCollection*>(source);
    if (!other)
    {
        TPersistent::Assign(source);
        return;
    }
    // Without this return, Clear would empty the source before it is copied.
    if (other == this) return;
    BeginUpdate();
    try
    {
        Clear();
        for (int i = 0; i < other->Count(); ++i)
            Add()->Assign(other->Items(i));
    }
    catch (...)
    {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

UnicodeString TCollection::GetNamePath() const
{
    TPersistent* owner = GetOwner();
    if (!owner) return ClassName();
    UnicodeString path = owner->GetNamePath();
    if (path.IsEmpty()) return ClassName();
    if (const pal::PropertyTable* table = owner->PublishedProperties())
        for (const pal::PropInfo* prop : table->All())
            if (prop->Kind == pal::PropKind::Object && prop->GetObject(*owner) == this)
                return path + u"." + prop->Name;
    return path;
}

void TCollection::InsertItem(TCollectionItem* item)
{
    m_items.push_back(item);
    item->m_collection = this;
    // m_nextId only grows, so Delete and Clear never free an ID for reuse, and the copies made by
    // Assign get new IDs.
    item->m_id = m_nextId++;
    Notify(item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item)
{
    // Sent before the erase, so a handler still finds the item at its index.
    Notify(item, cnExtracting);
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end()) m_items.erase(it);
    item->m_collection = nullptr;
    Changed();
}

void TCollection::MoveItem(int from, int to)
{
    if (to < 0 || to >= Count()) pal::ListIndexError(to);
    TCollectionItem* item = m_items[static_cast<size_t>(from)];
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, item);
}

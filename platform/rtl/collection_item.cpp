/*
 * Ties an item's life to a collection: the constructor joins through SetCollection, the destructor
 * leaves through RemoveItem, and m_collection and m_id are written only by the collection's
 * InsertItem and RemoveItem.
 */
#include "platform/rtl/collection_item.h"

#include "platform/rtl/collection.h"
#include "platform/rtl/exceptions.h"

TCollectionItem::TCollectionItem(TCollection* collection)
{
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem()
{
    if (m_collection) m_collection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection)
{
    // For the same collection nothing happens, so the item keeps its place and ID.
    if (collection == m_collection) return;
    if (m_collection) m_collection->RemoveItem(this);
    if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (!m_collection) return -1;
    const auto& items = m_collection->m_items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == this) return static_cast<int>(i);
    return -1;
}

void TCollectionItem::SetIndex(int index)
{
    int current = Index();
    if (current < 0 || current == index) return;
    m_collection->MoveItem(current, index);
    // Every index between the old and the new place shifts, so all items are reported.
    Changed(true);
}

TPersistent* TCollectionItem::GetOwner() const
{
    return m_collection;
}

UnicodeString TCollectionItem::GetNamePath() const
{
    if (!m_collection) return ClassName();
    return UnicodeString(pal::FormatW(u"%s[%d]", m_collection->GetNamePath().c_str(), Index()));
}

void TCollectionItem::Changed(bool allItems)
{
    if (m_collection && m_collection->m_updateCount == 0) m_collection->Update(allItems ? nullptr : this);
}

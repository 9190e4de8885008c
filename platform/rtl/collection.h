#pragma once
// TCollection: an ordered, owning list of TCollectionItem objects of one item class, streamed by
// the component writer as a vaCollection value with one vaList per item.

#include <vector>

#include "platform/rtl/collection_item.h"
#include "platform/rtl/object.h"
#include "platform/rtl/persistent.h"

// The item class of a collection: how it makes a new item. Of<T>() for a class T whose
// constructor takes the collection.
struct TCollectionItemClass
{
    TCollectionItem* (*Create)(TCollection* collection) = nullptr;
    const std::type_info* Type = nullptr;

    template <class T>
    static TCollectionItemClass Of()
    {
        return TCollectionItemClass{[](TCollection* c) -> TCollectionItem* { return make<T>(c); },
                                    &typeid(T)};
    }
};

enum TCollectionNotification
{
    cnAdded,
    cnExtracting,
    cnDeleting
};

class TCollection : public TPersistent
{
public:
    explicit TCollection(TCollectionItemClass itemClass);
    ~TCollection() override;

    // A new item of the item class at the end.
    TCollectionItem* Add();
    // A new item at index (0..Count); EListError for another index (the item is not kept).
    TCollectionItem* Insert(int index);
    // Frees the item at index; EListError "List index out of bounds (%d)" for a bad index.
    void Delete(int index);
    // Frees every item; one Update at the end.
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    // EListError "List index out of bounds (%d)" for a bad index.
    TCollectionItem* Items(int index) const;
    void SetItem(int index, TCollectionItem* value);
    TCollectionItem* FindItemID(int id) const;
    const TCollectionItemClass& ItemClass() const { return m_itemClass; }
    TPersistent* Owner() const { return GetOwner(); }

    // Update is called once, at the last EndUpdate, instead of after each change.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // From another collection: clears this one and adds a copy (Assign) of each item.
    void Assign(TPersistent* source) override;
    // The owner's path and the name of the property that publishes this collection
    // ("Settings1.Items"), or the class name without an owner.
    UnicodeString GetNamePath() const override;

protected:
    // Item is the changed item, or null when the whole collection changed.
    virtual void Update(TCollectionItem*) {}
    virtual void Notify(TCollectionItem*, TCollectionNotification) {}
    virtual void Added(TCollectionItem*) {}
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void MoveItem(int from, int to);

    TCollectionItemClass m_itemClass;
    std::vector<TCollectionItem*> m_items;
    int m_updateCount = 0;
    int m_nextId = 0;
};

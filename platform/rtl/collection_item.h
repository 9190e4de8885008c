#pragma once
// TCollectionItem: an item of a TCollection. Creating one with a collection adds it at the end;
// destroying it takes it out.

#include "platform/rtl/persistent.h"
#include "platform/rtl/ustring.h"

class TCollection;

class TCollectionItem : public TPersistent
{
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return m_collection; }
    // Moves the item to another collection (or out of any, for null).
    virtual void SetCollection(TCollection* collection);
    // Unique within the collection, in order of adding (0, 1, 2...), never reused.
    int ID() const { return m_id; }
    // Position in the collection, -1 outside one.
    int Index() const;
    // Moves the item; EListError "List index out of bounds (%d)" for an index outside the collection.
    virtual void SetIndex(int index);
    virtual UnicodeString DisplayName() const { return ClassName(); }

    TPersistent* GetOwner() const override;
    UnicodeString GetNamePath() const override;

protected:
    // Tells the collection (Update with this item, or with null for all) unless it is updating.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* m_collection = nullptr;
    int m_id = 0;
};

#pragma once
// TOwnedCollection: a collection that knows the object publishing it (its GetOwner).

#include "platform/rtl/collection.h"

class TOwnedCollection : public TCollection
{
public:
    TOwnedCollection(TPersistent* owner, TCollectionItemClass itemClass)
        : TCollection(itemClass), m_owner(owner)
    {
    }
    TPersistent* GetOwner() const override { return m_owner; }

private:
    TPersistent* m_owner;
};

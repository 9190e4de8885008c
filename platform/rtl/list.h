#pragma once
// TList: the class library's list of untyped pointers.

#include <vector>

#include "platform/rtl/object.h"

enum TListNotification
{
    lnAdded,
    lnExtracted,
    lnDeleted
};

// Answers <0, 0 or >0 like a comparison of item1 with item2.
using TListSortCompare = int (*)(void* item1, void* item2);

class TList : public TObject
{
public:
    TList() = default;
    ~TList() override;

    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Index the item had, or -1 when absent.
    int Remove(void* item);
    // Takes the item out without deleting it (notifies lnExtracted); returns it or null.
    void* Extract(void* item);
    int IndexOf(void* item) const;
    virtual void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    // Sorts with the compare function (a stable sort: equal items keep their order).
    void Sort(TListSortCompare compare);
    // Drops the null items.
    void Pack();
    void* First() const;
    void* Last() const;
    TList* Expand();

    void* Items(int index) const;
    void SetItems(int index, void* item);
    void* Get(int index) const { return Items(index); }
    void Put(int index, void* item) { SetItems(index, item); }
    void* operator[](int index) const { return Items(index); }

    int Count() const { return static_cast<int>(m_items.size()); }
    // Growing adds null items; shrinking deletes from the end.
    void SetCount(int count);
    int Capacity() const { return m_capacity; }
    void SetCapacity(int capacity);
    // The items themselves.
    void** List() { return m_items.data(); }

    // EListError with the message format (one %d for the value).
    [[noreturn]] static void Error(const char16_t* message, int data);

protected:
    virtual void Notify(void* item, TListNotification action);

private:
    void CheckIndex(int index) const;

    std::vector<void*> m_items;
    int m_capacity = 0;
};

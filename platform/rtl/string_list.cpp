/*
 * TStringList keeps strings and their objects as a vector of items. Every change runs Changing
 * before and Changed after, and these fire OnChanging and OnChange only while UpdateCount is zero.
 * On a sorted list, AddObject and IndexOf use Find's binary search with CompareStrings, and
 * operations that place or rewrite a string at an index are refused. Sort and CustomSort work out
 * a permutation of indexes before moving any item, and owned objects are freed on delete, clear
 * and destruction.
 */
#include "platform/rtl/string_list.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"

namespace
{

// Reads both strings through the list, so CustomSort can call it by index; it orders as
// CompareStrings does.
int CompareByStrings(TStringList* list, int index1, int index2)
{
    // The list's own rule (CompareStrings is protected).
    return list->CaseSensitive() ? AnsiCompareStr(list->Strings(index1), list->Strings(index2))
                                 : AnsiCompareText(list->Strings(index1), list->Strings(index2));
}

void FreeObject(TObject* object)
{
    if (object) object->Free();
}

} // namespace

TStringList::~TStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    if (m_ownsObjects)
        for (auto& item : m_items)
            FreeObject(item.object);
}

void TStringList::CheckIndex(int index) const
{
    // Valid indexes run from 0 to Count - 1; Error raises, so the caller's next step does not run.
    if (index < 0 || index >= GetCount()) Error(u"List index out of bounds (%d)", index);
}

void TStringList::Changed()
{
    // While UpdateCount is nonzero the event is held back; SetUpdateState sends one notification
    // when updating starts and one when it ends.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

int TStringList::Add(const UnicodeString& s)
{
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const UnicodeString& s, TObject* object)
{
    // An unsorted list appends; on a sorted list Find replaces index with the existing match or
    // the sorted place.
    int index = GetCount();
    if (m_sorted && Find(s, index))
    {
        if (m_duplicates == dupIgnore) return index;
        // With dupAccept the new string is inserted at the first equal one Find returns, before
        // its equals.
        if (m_duplicates == dupError) Error(u"String list does not allow duplicates", 0);
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Assign(TPersistent* source)
{
    TStrings::Assign(source);
    if (auto* list = dynamic_cast<TStringList*>(source); list && list != this)
    {
        m_caseSensitive = list->m_caseSensitive;
        m_sorted = list->m_sorted;
    }
}

void TStringList::Clear()
{
    if (m_items.empty()) return;
    Changing();
    // The items are swapped out first, so the list is already empty while owned objects are freed.
    std::vector<Item> items;
    items.swap(m_items);
    if (m_ownsObjects)
        for (auto& item : items)
            FreeObject(item.object);
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    // The object pointer is read before erase removes the item that holds it.
    TObject* object = m_items[index].object;
    m_items.erase(m_items.begin() + index);
    if (m_ownsObjects) FreeObject(object);
    Changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(m_items[index1], m_items[index2]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex)
{
    // Equal indexes return before any check, so Move(5, 5) on a 3-item list raises nothing.
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    if (m_sorted) Error(u"Operation not allowed on sorted list", 0);
    Changing();
    // The item is removed first, so newIndex is a place in the final list: moving 0 to 2 in [a, b,
    // c] gives [b, c, a].
    Item item = std::move(m_items[curIndex]);
    m_items.erase(m_items.begin() + curIndex);
    m_items.insert(m_items.begin() + newIndex, std::move(item));
    Changed();
}

bool TStringList::Find(const UnicodeString& s, int& index) const
{
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high)
    {
        int i = low + (high - low) / 2;
        int c = CompareStrings(m_items[i].string, s);
        if (c < 0)
            low = i + 1;
        else
        {
            high = i - 1;
            if (c == 0)
            {
                found = true;
                // Outside dupAccept a match ends the loop at once (low becomes i and high i - 1);
                // with dupAccept the search keeps narrowing left, so [a, b, b, c] searched for b
                // gives index 1.
                if (m_duplicates != dupAccept) low = i;
            }
        }
    }
    // With no match, low is the insertion place: searching b in [a, c] ends with index 1.
    index = low;
    return found;
}

int TStringList::IndexOf(const UnicodeString& s) const
{
    // An unsorted list falls back to the base class's search.
    if (!m_sorted) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

void TStringList::Insert(int index, const UnicodeString& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const UnicodeString& s, TObject* object)
{
    if (m_sorted) Error(u"Operation not allowed on sorted list", 0);
    // Index may equal Count, which appends.
    if (index < 0 || index > GetCount()) Error(u"List index out of bounds (%d)", index);
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const UnicodeString& s, TObject* object)
{
    Changing();
    m_items.insert(m_items.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Sort()
{
    CustomSort(CompareByStrings);
}

void TStringList::CustomSort(TStringListSortCompare compare)
{
    // A sorted list returns here, so SetSorted and SetCaseSensitive clear m_sorted before sorting.
    if (m_sorted || GetCount() < 2 || !compare) return;
    Changing();
    std::vector<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    // The compare function reads the list by index, so the list stays as it is until the order
    // is known. A stable merge sort stays in bounds even with an inconsistent compare function.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    // order[k] is the old index of the item that ends up at k, so each item is moved once.
    for (int i : order)
        sorted.push_back(std::move(m_items[i]));
    m_items.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool value)
{
    if (m_sorted == value) return;
    // Sort runs while m_sorted is still false, because CustomSort skips sorted lists.
    if (value) Sort();
    m_sorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (m_caseSensitive == value) return;
    m_caseSensitive = value;
    if (m_sorted)
    {
        // m_sorted is cleared for the call, so the list is re-sorted under the new case rule.
        m_sorted = false;
        Sort();
        m_sorted = true;
    }
}

UnicodeString TStringList::Get(int index) const
{
    CheckIndex(index);
    return m_items[index].string;
}

TObject* TStringList::GetObject(int index) const
{
    CheckIndex(index);
    return m_items[index].object;
}

void TStringList::Put(int index, const UnicodeString& s)
{
    // A new string could break the order, so sorted lists refuse it; PutObject changes no string
    // and is allowed.
    if (m_sorted) Error(u"Operation not allowed on sorted list", 0);
    CheckIndex(index);
    Changing();
    m_items[index].string = s;
    Changed();
}

void TStringList::PutObject(int index, TObject* object)
{
    CheckIndex(index);
    Changing();
    // The object that was there before is not freed, even when the list owns its objects.
    m_items[index].object = object;
    Changed();
}

int TStringList::CompareStrings(const UnicodeString& a, const UnicodeString& b) const
{
    return m_caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

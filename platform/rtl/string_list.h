#pragma once
// TStringList: the class library's concrete string list: optional sorting with binary search
// and a duplicates rule, case sensitivity, owned objects and change events.

#include <vector>

#include "platform/rtl/closure.h"
#include "platform/rtl/strings.h"

enum TDuplicates
{
    dupIgnore,
    dupAccept,
    dupError
};

class TStringList;
// Answers <0, 0 or >0 like a comparison of the strings at index1 and index2.
using TStringListSortCompare = int (*)(TStringList* list, int index1, int index2);

class TStringList : public TStrings
{
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : m_ownsObjects(ownsObjects) {}
    TStringList(TDuplicates duplicates, bool sorted, bool caseSensitive)
        : m_duplicates(duplicates), m_sorted(sorted), m_caseSensitive(caseSensitive)
    {
    }
    ~TStringList() override;

    // On a sorted list Add inserts at the sorted place; a duplicate is then ignored (returning
    // the existing index), accepted, or refused with EStringListError
    // "String list does not allow duplicates", as Duplicates says.
    int Add(const UnicodeString& s) override;
    int AddObject(const UnicodeString& s, TObject* object) override;
    void Assign(TPersistent* source) override;
    void Clear() override;
    void Delete(int index) override;
    void Exchange(int index1, int index2) override;
    void Move(int curIndex, int newIndex) override;
    // Binary search of a sorted list: true when found; index is the match (the first one unless
    // duplicates are accepted) or the place where s would go.
    virtual bool Find(const UnicodeString& s, int& index) const;
    int IndexOf(const UnicodeString& s) const override;
    // Sorted lists refuse insertion at a place: EStringListError "Operation not allowed on sorted list".
    void Insert(int index, const UnicodeString& s) override;
    void InsertObject(int index, const UnicodeString& s, TObject* object) override;
    virtual void Sort();
    // Sorts with the compare function (a stable sort); does nothing to a Sorted list.
    virtual void CustomSort(TStringListSortCompare compare);

    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates value) { m_duplicates = value; }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value);
    // Owned objects are freed when their item is deleted or the list cleared or destroyed.
    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool value) { m_ownsObjects = value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    UnicodeString Get(int index) const override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    TObject* GetObject(int index) const override;
    void Put(int index, const UnicodeString& s) override;
    void PutObject(int index, TObject* object) override;
    void SetUpdateState(bool updating) override;
    // AnsiCompareStr when CaseSensitive, else AnsiCompareText.
    int CompareStrings(const UnicodeString& a, const UnicodeString& b) const override;
    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(int index, const UnicodeString& s, TObject* object);

private:
    struct Item
    {
        UnicodeString string;
        TObject* object = nullptr;
    };

    void CheckIndex(int index) const;

    std::vector<Item> m_items;
    TDuplicates m_duplicates = dupIgnore;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    bool m_ownsObjects = false;
};

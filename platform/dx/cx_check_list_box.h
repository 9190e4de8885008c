#pragma once
// TcxCheckListBox: a list of texts each with a check box, drawn in the skin of its LookAndFeel. A
// click on an item's box, or Space on the selected item, toggles it (OnClickCheck); unchecked items
// and grayed ones become checked, checked ones unchecked. Items are TcxCheckListBoxItem objects.

#include <memory>
#include <vector>

#include "platform/controls/list_box.h"
#include "platform/dx/cx_look_and_feel.h"

class TcxCheckListBox;

enum TcxCheckBoxState
{
    cbsUnchecked,
    cbsChecked,
    cbsGrayed
};

class TcxCheckListBoxItem : public TObject
{
public:
    explicit TcxCheckListBoxItem(TcxCheckListBox* owner) : m_owner(owner) {}
    UnicodeString Text() const { return m_text; }
    void SetText(const UnicodeString& value);
    bool Checked() const { return m_state == cbsChecked; }
    void SetChecked(bool value) { SetState(value ? cbsChecked : cbsUnchecked); }
    TcxCheckBoxState State() const { return m_state; }
    void SetState(TcxCheckBoxState value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    int Index() const { return m_index; }

private:
    friend class TcxCheckListBoxItems;
    TcxCheckListBox* m_owner;
    int m_index = -1; // kept by the items, so that a change finds its line at once
    UnicodeString m_text;
    TcxCheckBoxState m_state = cbsUnchecked;
    bool m_enabled = true;
};

class TcxCheckListBoxItems : public TObject
{
public:
    explicit TcxCheckListBoxItems(TcxCheckListBox* owner) : m_owner(owner) {}
    int Count() const { return static_cast<int>(m_items.size()); }
    TcxCheckListBoxItem* Items(int index) const;
    TcxCheckListBoxItem* Add();
    void Delete(int index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TcxCheckListBox;
    TcxCheckListBox* m_owner;
    std::vector<std::unique_ptr<TcxCheckListBoxItem>> m_items;
};

namespace pal
{
class DxCheckInnerList;
}

using TcxClickCheckEvent =
    Closure<void(TObject* sender, int index, TcxCheckBoxState oldState, TcxCheckBoxState newState)>;

class TcxCheckListBox : public TCustomControl
{
public:
    explicit TcxCheckListBox(TComponent* owner);
    ~TcxCheckListBox() override;

    TcxCheckListBoxItems* Items() const { return m_items.get(); }
    TcxLookAndFeel* LookAndFeel() const { return m_lookAndFeel.get(); }
    int ItemIndex() const;
    void SetItemIndex(int value);
    // The list inside (scrolling, selection, keys).
    TCustomListBox* InnerListBox() const;
    // The check box of an item, in client coordinates of the inner list.
    TRect CheckRect(int index) const;
    // Toggles as a click on its box does (OnClickCheck).
    void Toggle(int index);

    TcxClickCheckEvent OnClickCheck;

protected:
    void Paint() override;

private:
    friend class TcxCheckListBoxItem;
    friend class TcxCheckListBoxItems;
    void ItemsChanged();
    void ItemAdded();
    void ItemChanged(int index);
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    std::unique_ptr<TcxCheckListBoxItems> m_items;
    pal::DxCheckInnerList* m_list = nullptr;
    int m_updates = 0;
};

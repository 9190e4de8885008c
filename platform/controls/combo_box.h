#pragma once
// The class library's combo box, painted by the control itself: a selection field (an edit part
// in csDropDown) with a drop-down button, and a drop-down list shown over the form while dropped.

#include "platform/controls/controls.h"
#include "platform/controls/menus.h"
#include "platform/rtl/string_list.h"

#include <vector>

#ifndef CB_SETITEMHEIGHT
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETITEMHEIGHT 0x0153
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETDROPPEDSTATE 0x0157
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_OWNERDRAWVARIABLE 0x0020
#endif
#ifndef CB_ERR
#define CB_ERR (-1)
#endif

enum TComboBoxStyle
{
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable
};

// Asks for the height of an item of a csOwnerDrawVariable combo (height comes with ItemHeight).
using TMeasureItemEvent = Closure<void(TWinControl* control, int index, int& height)>;

class TComboDropList;

class TCustomComboBox : public TCustomControl
{
public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle value);
    TStrings* Items() const { return m_items.get(); }
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value);
    bool AutoDropDown() const { return m_autoDropDown; }
    void SetAutoDropDown(bool value) { m_autoDropDown = value; }
    bool DroppedDown() const { return m_dropList != nullptr; }
    void SetDroppedDown(bool value);
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int value) { m_dropDownCount = value < 1 ? 1 : value; }
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int value);
    // The height of one list item: with CBS_OWNERDRAWVARIABLE measured once (MeasureItem, which
    // asks OnMeasureItem in csOwnerDrawVariable) unless CB_SETITEMHEIGHT gave it; else
    // ItemHeight. 0 for an index out of range.
    int ItemHeightOf(int index);
    // Height of the selection field (CB_SETITEMHEIGHT with index -1).
    int FieldHeight() const { return m_fieldHeight; }
    // Edit part selection (UTF-16 units from 0).
    int SelStart() const { return m_selStart; }
    void SetSelStart(int value);
    int SelLength() const { return m_selLength; }
    void SetSelLength(int value);
    UnicodeString SelText() const;
    void SelectAll();
    // Index of the first item starting with the text (case-insensitive), -1 if none.
    int FindItem(const UnicodeString& prefix, int from = 0) const;
    // The canvas items are drawn on (the list's while it draws, else the combo's).
    TCanvas* Canvas() const { return m_drawCanvas ? m_drawCanvas : TCustomControl::Canvas(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    void WndProc(TMessage& message) override;

protected:
    friend class TComboDropList;
    void Paint() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Not handled by the events: a closed combo selects the item before or after per notch, a
    // dropped one scrolls its list three items per notch.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DoEnter() override;
    void DoExit() override;
    void SetTextInternal(const UnicodeString& value) override;
    UnicodeString GetText() const override;
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    // Draws one item (the list's or the selection field's); the brush is prepared for the state.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    // Raises OnMeasureItem (csOwnerDrawVariable only; height comes with ItemHeight).
    virtual void MeasureItem(int index, int& height);
    bool IsOwnerDraw() const
    {
        return m_ownerDrawItems || m_style == csOwnerDrawFixed || m_style == csOwnerDrawVariable;
    }
    // Items drawn by DrawItem whatever the style (CBS_OWNERDRAWVARIABLE beside a list style).
    bool m_ownerDrawItems = false;
    bool HasEditPart() const { return m_style == csDropDown || m_style == csSimple; }
    // The window keeps a height per item (CBS_OWNERDRAWVARIABLE).
    bool VariableHeights() const { return m_style == csOwnerDrawVariable || m_ownerDrawItems; }

private:
    friend class TComboItems;
    // Selects an item as the user does: text, OnChange, OnSelect.
    void UserSelect(int index);
    // The list's point for a point of the combo (client coordinates of each).
    TPoint ToList(int x, int y);
    void PrepareCanvas(TCanvas* canvas, TOwnerDrawState state);
    void EditKey(WORD& key, TShiftState shift);
    void ReplaceSelection(const UnicodeString& with);
    int ButtonWidth() const;
    void DrawItemInto(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state);

    // Per item: its height in csOwnerDrawVariable, 0 until measured (kept by the items).
    std::vector<int> m_itemHeights;
    std::unique_ptr<TStringList> m_items;
    TComboBoxStyle m_style = csDropDown;
    int m_itemIndex = -1;
    UnicodeString m_text;
    bool m_autoDropDown = false;
    int m_dropDownCount = 8;
    int m_itemHeight = 16;
    int m_fieldHeight = 15;
    int m_selStart = 0;
    int m_selLength = 0;
    UnicodeString m_typed;
    uint32_t m_typedAt = 0;
    TComboDropList* m_dropList = nullptr;
    TCanvas* m_drawCanvas = nullptr;
};

class TComboBox : public TCustomComboBox
{
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

#pragma once
// The class library's list box, painted by the control itself. The control's default message
// handling plays the system's "LISTBOX" class: the items and the selection live behind the LB_*
// messages (LB_ADDSTRING, LB_GETTEXT, LB_SETCOUNT...), so a class that overrides WndProc sees and
// may answer every request for an item's text, the requests of Items included. Owner-drawn items
// go to the parent as WM_DRAWITEM and come back as CN_DRAWITEM; a selection made by the user is
// told as LBN_SELCHANGE (OnClick), a double click as LBN_DBLCLK (OnDblClick).
// With LBS_NODATA the list keeps no items at all, only their count (LB_SETCOUNT).

#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/menus.h"
#include "platform/rtl/exceptions.h"

#ifndef LB_ADDSTRING
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETCOUNT 0x01A7
#define LB_ITEMFROMPOINT 0x01A9

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#endif

#ifndef ODT_LISTBOX
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#endif

class TCustomListBox;

class EOutOfResources : public EOutOfMemory
{
public:
    using EOutOfMemory::EOutOfMemory;
};

enum TListBoxStyle
{
    lbStandard,
    lbOwnerDrawFixed
};

// The items of a list box, read and written through its messages (so through its WndProc).
class TListBoxStrings : public TStrings
{
public:
    explicit TListBoxStrings(TCustomListBox* listBox) : m_listBox(listBox) {}
    int Add(const UnicodeString& s) override;
    void Clear() override;
    void Delete(int index) override;
    // EOutOfResources "Unable to insert a line" when the list box refuses the item.
    void Insert(int index, const UnicodeString& s) override;
    // Ignores case, as LB_FINDSTRINGEXACT does.
    int IndexOf(const UnicodeString& s) const override;
    TCustomListBox* ListBox() const { return m_listBox; }

protected:
    // EStringListError "List index out of bounds (%d)" when the list box has no text for it.
    UnicodeString Get(int index) const override;
    int GetCount() const override;
    TObject* GetObject(int index) const override;
    void Put(int index, const UnicodeString& s) override;
    void PutObject(int index, TObject* object) override;
    void SetUpdateState(bool updating) override;

private:
    TCustomListBox* m_listBox;
};

class TCustomListBox : public TCustomControl
{
public:
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    TStrings* Items() const { return m_items.get(); }
    void SetItems(TStrings* value) { m_items->Assign(value); }
    // LB_GETCOUNT: the items, or the count of a no-data list.
    int Count();
    void Clear() { m_items->Clear(); }
    int ItemIndex();
    void SetItemIndex(int value);
    int TopIndex();
    void SetTopIndex(int value);
    TListBoxStyle Style() const { return m_listStyle; }
    void SetStyle(TListBoxStyle value);
    // Height of an owner-drawn item (16 by default); a standard list's items are one font line high.
    // Owner-drawn items are all of this height (LBS_OWNERDRAWVARIABLE is drawn as fixed).
    int ItemHeight();
    void SetItemHeight(int value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // The item at a client point; -1 when none (existing: only an item under the point, else the
    // nearest item).
    int ItemAtPos(const TPoint& pos, bool existing);
    TRect ItemRect(int index);
    // The items that fit the client area whole (at least 1).
    int VisibleItemCount();
    // The canvas items are drawn on (the one given in WM_DRAWITEM while an item is drawn).
    TCanvas* Canvas() const { return m_drawCanvas ? m_drawCanvas : TCustomControl::Canvas(); }

    TDrawItemEvent OnDrawItem;

    void WndProc(TMessage& message) override;
    // The list box class: LB_* messages, keys, mouse, wheel and scroll bar.
    void DefaultHandler(TMessage& message) override;

protected:
    friend class TListBoxStrings;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void Resize() override;
    // Items.Clear: LB_RESETCONTENT.
    virtual void ResetContent();
    // Draws an owner-drawn item: OnDrawItem, else the text of Items[index] (through LB_GETTEXT).
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    // The window style the list runs with (the window's, else what CreateParams gives).
    DWORD ListStyle();

private:
    struct Entry
    {
        UnicodeString text;
        LPARAM data = 0;
    };
    // Items are streamed only when the list keeps some (a no-data list has none to write).
    bool HasStoredItems() const { return !m_entries.empty(); }
    // The default handling, by concern; false leaves the message to the control's default.
    bool ItemMessage(TMessage& message);
    bool WindowMessage(TMessage& message);
    // The list messages by group; each answers the message's result.
    LRESULT ContentMessage(const TMessage& message);
    LRESULT AddStringMessage(const TMessage& message);
    LRESULT TextDataMessage(const TMessage& message);
    LRESULT SelectionMessage(const TMessage& message);
    LRESULT ScrollingMessage(const TMessage& message);
    LRESULT SizeMessage(const TMessage& message);
    bool NoData() { return (ListStyle() & LBS_NODATA) != 0; }
    bool OwnerDraw() { return (ListStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    int ItemCount();
    int TextHeight();
    int InsertEntry(int index, const UnicodeString& text);
    void DeleteEntry(int index);
    void SetCount(int count);
    // Sets the selection and the caret; shows the item; tells the parent when the user chose it.
    void SelectItem(int index, bool byUser);
    void ScrollTo(int top);
    void MakeVisible(int index);
    void UpdateScrollBar();
    void Notify(int code);
    int FindString(const UnicodeString& prefix, int start, bool exact);
    void KeyMove(WORD key);
    void TypeChar(WideChar ch);
    void PaintItem(TCanvas* canvas, int index, const TRect& rect);
    void DrawItemMessage(TMessage& message);

    std::unique_ptr<TListBoxStrings> m_items;
    std::vector<Entry> m_entries;
    int m_noDataCount = 0;
    int m_selected = -1;
    int m_caret = -1;
    int m_top = 0;
    int m_itemHeight = 16;
    int m_wheelRest = 0;
    bool m_scrollBarShown = false;
    bool m_redraw = true;
    bool m_sorted = false;
    TListBoxStyle m_listStyle = lbStandard;
    TBorderStyle m_borderStyle = bsSingle;
    UnicodeString m_typed;
    uint32_t m_typedAt = 0;
    TCanvas* m_drawCanvas = nullptr;
    std::unique_ptr<TBitmap> m_measure;
};

class TListBox : public TCustomListBox
{
public:
    explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

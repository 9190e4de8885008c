/*
 * Declares a list view whose columns live in a TListColumns collection and whose rows are
 * TListItem objects held by pointer in a TListItems vector. Both containers belong to one
 * TCustomListView and report edits back through its ItemsChanged and ColumnsChanged. The view
 * exposes selection and focus as Selected, ItemFocused, ItemIndex and SelCount. Drawing, hit
 * testing and scrolling all go through the view, which keeps the first row shown in m_topIndex and
 * lets OnCustomDrawItem take part in drawing an item. TListView adds only a constructor.
 */
#pragma once
// TListView of the class library in report style: columns with a header, items with a caption,
// sub-items, a state image and user data, single selection with row select, keyboard selection,
// vertical scrolling and custom drawing. The stand-in paints itself (the original wraps the system's
// list-view control); other view styles are painted as the report style.

#include <memory>
#include <vector>

#include "platform/controls/controls.h"

class TCustomListView;
class TListItems;

enum TViewStyle
{
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport
};

enum TDisplayCode
{
    drBounds,
    drIcon,
    drLabel,
    drSelectBounds
};

// The THitTests set below is bounded by htAbove and htToRight, so a new value must stay between
// them or the bounds must move with it.
enum THitTest
{
    htAbove,
    htBelow,
    htNowhere,
    htOnItem,
    htOnButton,
    htOnIcon,
    htOnIndent,
    htOnLabel,
    htOnRight,
    htOnStateIcon,
    htToLeft,
    htToRight
};
using THitTests = Set<THitTest, htAbove, htToRight>;

// TCustomDrawState below is bounded by cdsSelected and cdsIndeterminate, so new states must fall
// inside that range or the bounds must change.
enum TCustomDrawStateItem
{
    cdsSelected,
    cdsGrayed,
    cdsDisabled,
    cdsChecked,
    cdsFocused,
    cdsDefault,
    cdsHot,
    cdsMarked,
    cdsIndeterminate
};
using TCustomDrawState = Set<TCustomDrawStateItem, cdsSelected, cdsIndeterminate>;

// Holds one column's settings; TCustomListView is a friend and so reaches the private ListView and
// Changed.
class TListColumn : public TCollectionItem
{
public:
    explicit TListColumn(TCollection* collection) : TCollectionItem(collection) {}

    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value);
    // With AutoSize the column takes the width the other columns leave.
    int Width() const;
    void SetWidth(int value);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    UnicodeString DisplayName() const override { return m_caption; }

private:
    friend class TCustomListView;
    TCustomListView* ListView() const;
    void Changed();
    UnicodeString m_caption;
    // A new column starts 50 wide and left-justified, with MinWidth and MaxWidth at 0 and AutoSize
    // off.
    int m_width = 50;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    bool m_autoSize = false;
    TAlignment m_alignment = taLeftJustify;
};

// Keeps a typed pointer to its view in m_listView, which Owner returns, next to what
// TOwnedCollection holds.
class TListColumns : public TOwnedCollection
{
public:
    explicit TListColumns(TCustomListView* owner);
    // These casts are unchecked, so the collection must only ever hold TListColumn items.
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }
    TListColumn* operator[](int index) const { return Items(index); }
    TCustomListView* Owner() const { return m_listView; }

protected:
    void Update(TCollectionItem* item) override;

private:
    TCustomListView* m_listView;
};

// One row: a caption, sub-item strings for the other columns, state and image indexes, user data
// and the selected and focused flags, together with the TListItems that owns it.
class TListItem : public TPersistent
{
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value);
    TStrings* SubItems() const { return m_subItems.get(); }
    void* Data() const { return m_data; }
    // SetData only stores the pointer inline; nothing else happens on the call.
    void SetData(void* value) { m_data = value; }
    int StateIndex() const { return m_stateIndex; }
    void SetStateIndex(int value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    bool Selected() const { return m_selected; }
    void SetSelected(bool value);
    bool Focused() const { return m_focused; }
    void SetFocused(bool value);
    int Index() const;
    TListItems* Owner() const { return m_owner; }
    TCustomListView* ListView() const;
    // Client rectangle of the item's bounds, state image and icon, label, or selection.
    TRect DisplayRect(TDisplayCode code) const;
    void MakeVisible(bool partialOK);
    void Delete();
    void Assign(TPersistent* source) override;

private:
    friend class TListItems;
    friend class TCustomListView;
    void Changed();
    TListItems* m_owner;
    UnicodeString m_caption;
    // Owned by the item, so the sub-item list lives exactly as long as the item; SubItems hands
    // out a non-owning pointer.
    std::unique_ptr<TStringList> m_subItems;
    void* m_data = nullptr;
    // Both indexes start at -1, outside any image list's range.
    int m_stateIndex = -1;
    int m_imageIndex = -1;
    bool m_selected = false;
    bool m_focused = false;
};

// Rows in display order, kept as raw pointers in m_items. Count is the vector's size, and
// operator[] goes through Item, so it shares Item's range check.
class TListItems : public TPersistent
{
public:
    explicit TListItems(TCustomListView* owner) : m_owner(owner) {}
    ~TListItems() override;

    TListItem* Add();
    // At index (0..Count); EListError for another index.
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    // EListError for a bad index.
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    int IndexOf(const TListItem* item) const;
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    TCustomListView* Owner() const { return m_owner; }

private:
    friend class TCustomListView;
    friend class TListItem;
    TCustomListView* m_owner;
    std::vector<TListItem*> m_items;
    int m_updateCount = 0;
};

using TLVCustomDrawItemEvent =
    Closure<void(TCustomListView* sender, TListItem* item, TCustomDrawState state, bool& defaultDraw)>;
using TLVSelectItemEvent = Closure<void(TObject* sender, TListItem* item, bool selected)>;
// Items are passed as their pointers.
typedef int (*TLVCompare)(LPARAM item1, LPARAM item2, LPARAM data);

// Owns the column collection, the item list and both bitmaps through unique_ptr, while the two
// image lists are only pointed at.
class TCustomListView : public TCustomControl
{
public:
    explicit TCustomListView(TComponent* owner);
    ~TCustomListView() override;
    void BeforeDestruction() override;

    TListColumns* Columns() const { return m_columns.get(); }
    TListItems* Items() const { return m_items.get(); }
    // Forwards to m_columns->Items and so carries the same unchecked cast.
    TListColumn* Column(int index) const { return m_columns->Items(index); }

    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle value);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool value);
    bool ShowColumnHeaders() const { return m_showColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TCustomImageList* StateImages() const { return m_stateImages; }
    void SetStateImages(TCustomImageList* value);
    TCustomImageList* SmallImages() const { return m_smallImages; }
    void SetSmallImages(TCustomImageList* value);

    // Height of the column header (0 when headers are hidden) and of one item row.
    int HeaderHeight();
    int ItemHeight();
    // The first item shown, its index, and how many whole rows fit.
    TListItem* TopItem() const;
    int VisibleRowCount();
    void Scroll(int dx, int dy);

    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int SelCount() const;
    void ClearSelection();

    THitTests GetHitTestInfoAt(int x, int y);
    TListItem* GetItemAt(int x, int y);
    bool CustomSort(TLVCompare compare, LPARAM data);

    // OnCustomDrawItem receives the item, its draw state and defaultDraw by reference, which the
    // handler may change; OnSelectItem receives the item and whether it became selected.
    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVSelectItemEvent OnSelectItem;

    // Internal: the items and columns tell the list they changed.
    void ItemsChanged();
    void ColumnsChanged();
    int ColumnLeft(int index);
    int ColumnWidth(int index);

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TListItem;
    friend class TListItems;
    int TextHeight();
    void PaintTo(TCanvas* canvas);
    void PaintHeader(TCanvas* canvas);
    void PaintItem(TCanvas* canvas, TListItem* item, int index);
    void SelectItem(TListItem* item, bool selected);
    void FocusItem(TListItem* item);
    void MakeIndexVisible(int index);
    void SetTopIndex(int index);
    void UpdateScrollBar();
    int RowOfY(int y);
    TRect StateImageRect(int index);

    std::unique_ptr<TListColumns> m_columns;
    std::unique_ptr<TListItems> m_items;
    std::unique_ptr<TBitmap> m_buffer;
    std::unique_ptr<TBitmap> m_measure;
    // Defaults: vsIcon style, a single border, headers shown, HideSelection on, and no row select,
    // checkboxes or read-only.
    TViewStyle m_viewStyle = vsIcon;
    bool m_rowSelect = false;
    bool m_readOnly = false;
    bool m_checkboxes = false;
    bool m_showColumnHeaders = true;
    bool m_hideSelection = true;
    TBorderStyle m_borderStyle = bsSingle;
    // Not owned; the view keeps plain pointers to these image lists.
    TCustomImageList* m_stateImages = nullptr;
    TCustomImageList* m_smallImages = nullptr;
    // Index of the first row shown, the row that TopItem refers to and that SetTopIndex moves.
    int m_topIndex = 0;
    int m_wheelRest = 0;
    bool m_scrollBarShown = false;
    bool m_destroying = false;
};

class TListView : public TCustomListView
{
public:
    explicit TListView(TComponent* owner) : TCustomListView(owner) {}
};

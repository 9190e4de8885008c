/*
 * Implements a list view that paints itself, with a column collection, an item collection and the
 * control that lays out, scrolls and draws them. Each item change and each batch of edits reaches
 * TCustomListView::ItemsChanged, which pulls the top index back into range, updates the scroll bar
 * and repaints; BeginUpdate/EndUpdate hold this back until the outermost EndUpdate. Row i sits at
 * HeaderHeight + (i - m_topIndex) * ItemHeight, a formula shared by DisplayRect, StateImageRect,
 * RowOfY and PaintTo. Selecting an item through SelectItem deselects every other one, so selection
 * is single. TListItems owns its items as raw pointers and deletes them.
 */
#include "platform/controls/list_view.h"

#include "platform/controls/line_scrolling.h"

#include <algorithm>

namespace
{
// Marked noreturn, so callers use it as a range guard with no return after it.
[[noreturn]] void IndexError(int index)
{
    throw EListError(Exception::FormatMessage(u"List index out of bounds (%d)", index));
}

// Padding in pixels between a header or cell edge and its text; item cells use half of it on the
// right.
constexpr int kCellTextIndent = 6;
} // namespace

// ---- TListColumn ---------------------------------------------------------------------------------

TCustomListView* TListColumn::ListView() const
{
    // Null when the column is in no collection, and then Width falls back to the stored value.
    auto* columns = static_cast<TListColumns*>(Collection());
    return columns ? columns->Owner() : nullptr;
}

void TListColumn::Changed()
{
    TCollectionItem::Changed(false);
}

void TListColumn::SetCaption(const UnicodeString& value)
{
    if (value == m_caption) return;
    m_caption = value;
    Changed();
}

int TListColumn::Width() const
{
    // The list view gives the effective width, with auto-size and min/max applied, not the stored
    // m_width.
    TCustomListView* list = ListView();
    return list ? list->ColumnWidth(Index()) : m_width;
}

void TListColumn::SetWidth(int value)
{
    // Equal values return early, so re-setting a property fires no Changed and no repaint.
    if (value == m_width) return;
    m_width = value;
    Changed();
}

void TListColumn::SetMinWidth(int value)
{
    if (value == m_minWidth) return;
    m_minWidth = value;
    Changed();
}

void TListColumn::SetMaxWidth(int value)
{
    if (value == m_maxWidth) return;
    m_maxWidth = value;
    Changed();
}

void TListColumn::SetAutoSize(bool value)
{
    if (value == m_autoSize) return;
    m_autoSize = value;
    Changed();
}

void TListColumn::SetAlignment(TAlignment value)
{
    if (value == m_alignment) return;
    m_alignment = value;
    Changed();
}

TListColumns::TListColumns(TCustomListView* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TListColumn>()), m_listView(owner)
{
}

void TListColumns::Update(TCollectionItem*)
{
    // Any column change, whichever item, only repaints; a collection without a list view ignores
    // it.
    if (m_listView) m_listView->ColumnsChanged();
}

// ---- TListItem -----------------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : m_owner(owner), m_subItems(std::make_unique<TStringList>())
{
    // Any edit to the sub-items counts as a change to the item; the string list is owned by the
    // item, so the captured this outlives it.
    m_subItems->OnChange = [this](TObject*) { Changed(); };
}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const
{
    return m_owner ? m_owner->Owner() : nullptr;
}

void TListItem::Changed()
{
    // With no owning list view the change is dropped.
    if (TCustomListView* list = ListView()) list->ItemsChanged();
}

void TListItem::SetCaption(const UnicodeString& value)
{
    if (value == m_caption) return;
    m_caption = value;
    Changed();
}

void TListItem::SetStateIndex(int value)
{
    if (value == m_stateIndex) return;
    m_stateIndex = value;
    Changed();
}

void TListItem::SetImageIndex(int value)
{
    if (value == m_imageIndex) return;
    m_imageIndex = value;
    Changed();
}

void TListItem::SetSelected(bool value)
{
    // With a list view, selection goes through SelectItem so other items lose it and OnSelectItem
    // fires; without one only the flag is stored.
    if (TCustomListView* list = ListView())
        list->SelectItem(this, value);
    else
        m_selected = value;
}

void TListItem::SetFocused(bool value)
{
    TCustomListView* list = ListView();
    // Clearing focus on an item that lacks it does nothing; clearing the focused item calls
    // FocusItem(nullptr), which clears every item's flag.
    if (!list)
        m_focused = value;
    else if (value)
        list->FocusItem(this);
    else if (m_focused)
        list->FocusItem(nullptr);
}

int TListItem::Index() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

TRect TListItem::DisplayRect(TDisplayCode code) const
{
    TCustomListView* list = ListView();
    if (!list) return TRect();
    const int index = Index();
    // Example: header 21, item height 19, index 5, top index 3 gives 21 + 2 * 19 = 59; rows above
    // the top index get negative tops.
    const int top = list->HeaderHeight() + (index - list->m_topIndex) * list->ItemHeight();
    const int bottom = top + list->ItemHeight();
    const int cols = list->Columns()->Count();
    const int right = cols ? list->ColumnLeft(cols - 1) + list->ColumnWidth(cols - 1) : list->ClientWidth();
    // Column 0 starts at x 0, so its width is also its right edge.
    const int col0Right = cols ? list->ColumnWidth(0) : right;
    // Zero-width at x 0 when no state image is shown, so the label then starts at the row's left
    // edge.
    TRect state = list->StateImageRect(index);
    switch (code)
    {
    case drBounds:
        return TRect(0, top, right, bottom);
    case drIcon:
        return TRect(0, top, state.right, bottom);
    case drLabel:
        return TRect(state.right, top, col0Right, bottom);
    case drSelectBounds:
        // Spans the whole row only with RowSelect, else just the first column.
        return list->RowSelect() ? TRect(0, top, right, bottom) : TRect(0, top, col0Right, bottom);
    }
    return TRect();
}

void TListItem::MakeVisible(bool)
{
    // The bool argument is ignored; the list scrolls the fewest rows that bring this row into
    // view.
    if (TCustomListView* list = ListView()) list->MakeIndexVisible(Index());
}

void TListItem::Delete()
{
    // The item is freed by this call and must not be used after it returns.
    if (m_owner) m_owner->Delete(Index());
}

void TListItem::Assign(TPersistent* source)
{
    // Sources that are not list items go to the base Assign; selection and focus are not copied.
    auto* other = dynamic_cast<TListItem*>(source);
    if (!other)
    {
        TPersistent::Assign(source);
        return;
    }
    m_caption = other->m_caption;
    m_subItems->Assign(other->m_subItems.get());
    m_data = other->m_data;
    m_stateIndex = other->m_stateIndex;
    m_imageIndex = other->m_imageIndex;
    Changed();
}

// ---- TListItems ----------------------------------------------------------------------------------

TListItems::~TListItems()
{
    // Items are held as raw pointers and freed only here and in Delete.
    for (TListItem* item : m_items)
        delete item;
}

TListItem* TListItems::Add()
{
    return Insert(Count());
}

TListItem* TListItems::Insert(int index)
{
    // index equal to Count is accepted and appends.
    if (index < 0 || index > Count()) IndexError(index);
    auto* item = new TListItem(this);
    m_items.insert(m_items.begin() + index, item);
    m_owner->ItemsChanged();
    return item;
}

void TListItems::Delete(int index)
{
    TListItem* item = Item(index);
    // Deselects through SelectItem before erasing, so OnSelectItem still sees the item in the
    // list.
    if (item->m_selected) m_owner->SelectItem(item, false);
    // Focus is dropped without a repaint; the ItemsChanged below repaints.
    if (item->m_focused) item->m_focused = false;
    m_items.erase(m_items.begin() + index);
    delete item;
    m_owner->ItemsChanged();
}

void TListItems::Clear()
{
    // Batches the deletions into one ItemsChanged; removing from the end shifts no other pointers.
    BeginUpdate();
    while (Count() > 0)
        Delete(Count() - 1);
    EndUpdate();
}

TListItem* TListItems::Item(int index) const
{
    if (index < 0 || index >= Count()) IndexError(index);
    return m_items[index];
}

int TListItems::IndexOf(const TListItem* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TListItems::BeginUpdate()
{
    ++m_updateCount;
}

void TListItems::EndUpdate()
{
    // Only the outermost EndUpdate repaints; an unmatched EndUpdate at count 0 does nothing.
    if (m_updateCount > 0 && --m_updateCount == 0) m_owner->ItemsChanged();
}

// ---- TCustomListView -----------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* owner)
    : TCustomControl(owner), m_columns(std::make_unique<TListColumns>(this)),
      m_items(std::make_unique<TListItems>(this))
{
    // Default size 250 by 150 at the current position.
    SetBounds(m_left, m_top, 250, 150);
    SetTabStop(true);
    m_color = clWindow;
    m_parentColor = false;
}

TCustomListView::~TCustomListView() = default;

void TCustomListView::BeforeDestruction()
{
    // Set before clearing, so ItemsChanged, ColumnsChanged and OnSelectItem are skipped while
    // items are torn down.
    m_destroying = true;
    m_items->Clear();
    TCustomControl::BeforeDestruction();
}

void TCustomListView::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
    // The sunken edge comes from WS_EX_CLIENTEDGE; SetBorderStyle recreates the window so this
    // runs again.
    if (m_borderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::SetViewStyle(TViewStyle value)
{
    if (value == m_viewStyle) return;
    m_viewStyle = value;
    Invalidate();
}

void TCustomListView::SetRowSelect(bool value)
{
    if (value == m_rowSelect) return;
    m_rowSelect = value;
    Invalidate();
}

void TCustomListView::SetCheckboxes(bool value)
{
    m_checkboxes = value;
}

void TCustomListView::SetShowColumnHeaders(bool value)
{
    if (value == m_showColumnHeaders) return;
    m_showColumnHeaders = value;
    // Showing the header changes the row layout, so the top index and scroll bar are recomputed,
    // not just repainted.
    ItemsChanged();
}

void TCustomListView::SetHideSelection(bool value)
{
    if (value == m_hideSelection) return;
    m_hideSelection = value;
    Invalidate();
}

void TCustomListView::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle) return;
    m_borderStyle = value;
    if (HandleAllocated()) RecreateWnd();
}

void TCustomListView::SetStateImages(TCustomImageList* value)
{
    if (value == m_stateImages) return;
    m_stateImages = value;
    // FreeNotification makes the list view's Notification run when the image list is freed, so the
    // pointer is cleared.
    if (value) value->FreeNotification(this);
    ItemsChanged();
}

void TCustomListView::SetSmallImages(TCustomImageList* value)
{
    if (value == m_smallImages) return;
    m_smallImages = value;
    if (value) value->FreeNotification(this);
    ItemsChanged();
}

void TCustomListView::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == m_stateImages) SetStateImages(nullptr);
    if (component == m_smallImages) SetSmallImages(nullptr);
}

int TCustomListView::TextHeight()
{
    // Measured on a bitmap of our own: asking needs no window.
    if (!m_measure) m_measure = std::make_unique<TBitmap>(1, 1);
    // The font is assigned each call so a change of the control's font is picked up; "Ag" spans
    // ascent and descent.
    m_measure->Canvas()->Font()->Assign(Font());
    return m_measure->Canvas()->TextHeight(u"Ag");
}

int TCustomListView::HeaderHeight()
{
    if (!m_showColumnHeaders) return 0;
    return TextHeight() + 8;
}

int TCustomListView::ItemHeight()
{
    // Text height plus 3, or the tallest image plus 1: text 16 with 16-pixel images gives max(19,
    // 17) = 19; at least 1, so dividing by it is safe.
    int h = TextHeight() + 3;
    if (m_stateImages) h = std::max(h, m_stateImages->Height() + 1);
    if (m_smallImages) h = std::max(h, m_smallImages->Height() + 1);
    return std::max(1, h);
}

int TCustomListView::VisibleRowCount()
{
    // Whole rows only: client 150, header 24, row 19 gives 126 / 19 = 6; zero when the header
    // fills the client.
    return std::max(0, (ClientHeight() - HeaderHeight()) / ItemHeight());
}

TListItem* TCustomListView::TopItem() const
{
    // Null when the top index is past the end, as in an empty list.
    return m_topIndex < m_items->Count() ? m_items->Item(m_topIndex) : nullptr;
}

int TCustomListView::ColumnWidth(int index)
{
    const int count = m_columns->Count();
    if (index < 0 || index >= count) return 0;
    TListColumn* c = m_columns->Items(index);
    // Min and max apply only when positive; max is applied last, so it wins when they conflict;
    // never negative.
    auto clampWidth = [](TListColumn* col, int w)
    {
        if (col->MinWidth() > 0) w = std::max(w, col->MinWidth());
        if (col->MaxWidth() > 0) w = std::min(w, col->MaxWidth());
        return std::max(0, w);
    };
    // First pass sums the clamped fixed widths and counts the auto-size columns.
    int fixed = 0, autoCount = 0;
    for (int i = 0; i < count; ++i)
    {
        TListColumn* col = m_columns->Items(i);
        if (col->AutoSize())
            ++autoCount;
        else
            fixed += clampWidth(col, col->m_width);
    }
    if (!c->AutoSize()) return clampWidth(c, c->m_width);
    // Auto-size columns share what is left equally: client 400, fixed 150, two auto columns gives
    // 125 each before clamping; the division remainder stays unused.
    const int rest = std::max(0, ClientWidth() - fixed);
    return clampWidth(c, autoCount ? rest / autoCount : rest);
}

int TCustomListView::ColumnLeft(int index)
{
    int x = 0;
    // An index past the last column gives the total width of all columns.
    for (int i = 0; i < index && i < m_columns->Count(); ++i)
        x += ColumnWidth(i);
    return x;
}

TRect TCustomListView::StateImageRect(int index)
{
    const int top = HeaderHeight() + (index - m_topIndex) * ItemHeight();
    TListItem* item = index >= 0 && index < m_items->Count() ? m_items->Item(index) : nullptr;
    // Without a state image the rect is empty at x 0 and the row top; callers use its right edge
    // as the label's start.
    if (!m_stateImages || !item || item->StateIndex() < 0) return TRect(0, top, 0, top);
    const int w = m_stateImages->Width(), h = m_stateImages->Height();
    // The image is centered vertically in the row, 2 pixels from the left edge.
    const int y = top + (ItemHeight() - h) / 2;
    return TRect(2, y, 2 + w, y + h);
}

void TCustomListView::ItemsChanged()
{
    // Nothing is recomputed while destroying, inside BeginUpdate, or before the window exists.
    if (m_destroying || m_items->UpdateCount() > 0 || !HandleAllocated()) return;
    const int count = m_items->Count();
    // Keeps the last page full: 10 items, 6 visible rows, top 8 becomes 4.
    if (m_topIndex > std::max(0, count - VisibleRowCount()))
        m_topIndex = std::max(0, count - VisibleRowCount());
    UpdateScrollBar();
    Invalidate();
}

void TCustomListView::ColumnsChanged()
{
    if (m_destroying || !HandleAllocated()) return;
    Invalidate();
}

void TCustomListView::UpdateScrollBar()
{
    if (!HandleAllocated()) return;
    // The bar shows only while the items do not fit, as the system's list view does.
    pal::SetLineScrollBar(Handle(), SB_VERT, m_scrollBarShown, m_items->Count(), VisibleRowCount(),
                          m_topIndex, true);
}

void TCustomListView::SetTopIndex(int index)
{
    // Same bound as ItemsChanged: the top stops where the last item sits on the bottom visible
    // row.
    const int maxTop = std::max(0, m_items->Count() - VisibleRowCount());
    index = std::clamp(index, 0, maxTop);
    if (index == m_topIndex) return;
    m_topIndex = index;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListView::Scroll(int, int dy)
{
    // dx is ignored; dy in pixels becomes whole rows, truncated toward zero, so less than a row
    // does nothing.
    SetTopIndex(m_topIndex + dy / ItemHeight());
}

void TCustomListView::MakeIndexVisible(int index)
{
    if (index < 0 || index >= m_items->Count()) return;
    // At least one row, so an item below still scrolls in when nothing fits.
    const int rows = std::max(1, VisibleRowCount());
    // An item above the view becomes the top row; one below becomes the last visible row: 6 rows,
    // index 10 gives top 5.
    if (index < m_topIndex)
        SetTopIndex(index);
    else if (index >= m_topIndex + rows)
        SetTopIndex(index - rows + 1);
}

TListItem* TCustomListView::Selected() const
{
    // First selected item in list order.
    for (TListItem* item : m_items->m_items)
        if (item->m_selected) return item;
    return nullptr;
}

void TCustomListView::SelectItem(TListItem* item, bool selected)
{
    // No-op when already in the requested state; the loop deselects the other selected items,
    // firing their false events before this item's true event.
    if (!item || item->m_selected == selected) return;
    if (selected)
        for (TListItem* other : m_items->m_items)
            if (other != item && other->m_selected) SelectItem(other, false);
    item->m_selected = selected;
    Invalidate();
    // Events are suppressed while the control is being destroyed.
    if (OnSelectItem && !m_destroying) OnSelectItem(this, item, selected);
}

void TCustomListView::SetSelected(TListItem* item)
{
    if (!item)
    {
        ClearSelection();
        return;
    }
    item->SetSelected(true);
}

void TCustomListView::ClearSelection()
{
    // Each deselection fires its own OnSelectItem.
    for (TListItem* item : m_items->m_items)
        if (item->m_selected) SelectItem(item, false);
}

TListItem* TCustomListView::ItemFocused() const
{
    for (TListItem* item : m_items->m_items)
        if (item->m_focused) return item;
    return nullptr;
}

void TCustomListView::FocusItem(TListItem* item)
{
    // Leaves only the given item focused, or none for nullptr; fires no event, only a repaint.
    for (TListItem* other : m_items->m_items)
        other->m_focused = other == item;
    Invalidate();
}

void TCustomListView::SetItemFocused(TListItem* item)
{
    FocusItem(item);
}

int TCustomListView::ItemIndex() const
{
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TCustomListView::SetItemIndex(int index)
{
    // Any out-of-range index, -1 included, clears the selection instead of throwing.
    if (index < 0 || index >= m_items->Count())
        ClearSelection();
    else
        m_items->Item(index)->SetSelected(true);
}

int TCustomListView::SelCount() const
{
    int n = 0;
    for (TListItem* item : m_items->m_items)
        n += item->m_selected;
    return n;
}

int TCustomListView::RowOfY(int y)
{
    const int header = HeaderHeight();
    // -1 for the header area; rows past Count are returned as they are and callers check them.
    if (y < header) return -1;
    // Header 21, row 19, top 3, y 60 gives 3 + 39 / 19 = 5.
    return m_topIndex + (y - header) / ItemHeight();
}

THitTests TCustomListView::GetHitTestInfoAt(int x, int y)
{
    THitTests result;
    const TRect client = ClientRect();
    // A point outside the client area reports only its direction flags.
    if (y < 0) result << htAbove;
    if (y >= client.bottom) result << htBelow;
    if (x < 0) result << htToLeft;
    if (x >= client.right) result << htToRight;
    if (!result.Empty()) return result;
    const int row = RowOfY(y);
    if (row < 0 || row >= m_items->Count()) return THitTests() << htNowhere;
    TListItem* item = m_items->Item(row);
    const TRect state = StateImageRect(row);
    const int cols = m_columns->Count();
    const int right = cols ? ColumnLeft(cols - 1) + ColumnWidth(cols - 1) : client.right;
    const int col0Right = cols ? ColumnWidth(0) : right;
    // Zones from left to right: indent, state icon, label (column 0, or the full row with
    // RowSelect), then past the last column; a zero-width state rect at x 0 leaves no indent.
    if (x >= state.left && x < state.right)
        result << htOnStateIcon << htOnItem;
    else if (x < state.left)
        result << htOnIndent;
    else if (x < col0Right || (m_rowSelect && x < right))
        result << htOnLabel << htOnItem;
    else if (x >= right)
        result << htOnRight;
    else
        result << htNowhere;
    (void)item;
    return result;
}

TListItem* TCustomListView::GetItemAt(int x, int y)
{
    // Only state-icon and label hits carry htOnItem, and those rows are in range.
    if (!GetHitTestInfoAt(x, y).Contains(htOnItem)) return nullptr;
    return m_items->Item(RowOfY(y));
}

bool TCustomListView::CustomSort(TLVCompare compare, LPARAM data)
{
    if (!compare) return false;
    // Stable, so items that compare equal keep their order; each item is passed to the comparer as
    // its pointer cast to LPARAM, and a negative result puts a first.
    std::stable_sort(m_items->m_items.begin(), m_items->m_items.end(),
                     [&](TListItem* a, TListItem* b)
                     { return compare(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), data) < 0; });
    ItemsChanged();
    return true;
}

void TCustomListView::Resize()
{
    // A resize changes the visible row count, so the top index is re-clamped before the base
    // Resize.
    ItemsChanged();
    TCustomControl::Resize();
}

void TCustomListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Focus is taken before the base handler, so OnMouseDown already sees the control focused.
    if (CanFocus() && !Focused()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft && button != mbRight) return;
    const int row = RowOfY(y);
    if (y < HeaderHeight()) return;
    // Either button focuses and selects the row's item; a left click below the items clears the
    // selection, a right click there leaves it.
    if (row >= 0 && row < m_items->Count())
    {
        TListItem* item = m_items->Item(row);
        FocusItem(item);
        SelectItem(item, true);
    }
    else if (button == mbLeft)
        ClearSelection();
}

void TCustomListView::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    const int count = m_items->Count();
    // With no items the keys reach only the base handler.
    if (count == 0) return;
    TListItem* focused = ItemFocused();
    // The page step is the visible rows minus one, at least 1; a negative target means the key
    // moves nothing.
    const int target = pal::KeyLineTarget(key, focused ? focused->Index() : -1,
                                          std::max(1, VisibleRowCount() - 1), count, false);
    if (target < 0) return;
    TListItem* item = m_items->Item(target);
    FocusItem(item);
    SelectItem(item, true);
    MakeIndexVisible(target);
    // Zeroing the key marks it handled.
    key = 0;
}

bool TCustomListView::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The base handler gets the wheel first; any wheel message is then reported handled.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    const int notches = pal::TakeWheelNotches(m_wheelRest, wheelDelta);
    // Each notch moves by the system's wheel line count; a positive delta moves the top up.
    if (notches) SetTopIndex(m_topIndex - notches * Mouse->WheelScrollLines());
    return true;
}

void TCustomListView::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_GETDLGCODE:
        // Asks the dialog manager to pass arrow keys on, so KeyDown receives them.
        message.Result = DLGC_WANTARROWS;
        return;
    case WM_ERASEBKGND:
        // Reports the background erased, since PaintTo fills the whole client area itself.
        message.Result = 1;
        return;
    case WM_VSCROLL:
    {
        const int rows = std::max(1, VisibleRowCount());
        // Whatever target comes back, SetTopIndex clamps it to the valid range.
        SetTopIndex(pal::ScrollLineTarget(Handle(), SB_VERT, LOWORD(message.WParam), m_topIndex, rows,
                                          m_items->Count()));
        message.Result = 0;
        return;
    }
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

void TCustomListView::Paint()
{
    const int w = ClientWidth(), h = ClientHeight();
    if (w <= 0 || h <= 0) return;
    if (!DoubleBuffered())
    {
        PaintTo(Canvas());
        return;
    }
    if (!m_buffer) m_buffer = std::make_unique<TBitmap>();
    // The buffer only grows, so repeated resizes do not reallocate; only the w by h area is
    // copied.
    if (m_buffer->Width() < w || m_buffer->Height() < h)
        m_buffer->SetSize(std::max(w, m_buffer->Width()), std::max(h, m_buffer->Height()));
    PaintTo(m_buffer->Canvas());
    BitBlt(Canvas()->Handle(), 0, 0, w, h, m_buffer->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TCustomListView::PaintTo(TCanvas* canvas)
{
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
    const int itemHeight = ItemHeight(), header = HeaderHeight();
    const int count = m_items->Count();
    for (int i = m_topIndex; i < count; ++i)
    {
        const int top = header + (i - m_topIndex) * itemHeight;
        // Stops at the first row starting below the client area; a partly visible last row is
        // still drawn.
        if (top >= ClientHeight()) break;
        PaintItem(canvas, m_items->Item(i), i);
    }
    PaintHeader(canvas);
}

void TCustomListView::PaintHeader(TCanvas* canvas)
{
    const int header = HeaderHeight();
    if (header <= 0) return;
    HDC dc = canvas->Handle();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect(0, 0, ClientWidth(), header));
    int x = 0;
    for (int i = 0; i < m_columns->Count(); ++i)
    {
        const int w = ColumnWidth(i);
        // Each header cell gets a raised edge; its caption is inset on both sides, ends in an
        // ellipsis when too long, and shows & literally.
        RECT r{x, 0, x + w, header};
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        RECT t{x + kCellTextIndent, 0, x + w - kCellTextIndent, header};
        canvas->Font()->SetColor(clBtnText);
        canvas->Brush()->SetStyle(bsClear);
        UnicodeString caption = m_columns->Items(i)->Caption();
        HDC hdc = canvas->Handle();
        // DrawTextW works on the raw DC, so color and background mode are set on it directly.
        SetTextColor(hdc, ColorToRGB(clBtnText));
        SetBkMode(hdc, TRANSPARENT);
        DrawTextW(hdc, caption.c_str(), caption.Length(), &t,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        canvas->Brush()->SetStyle(bsSolid);
        x += w;
    }
    // The space right of the last column gets an empty raised cell running 2 pixels past the edge,
    // so its right border falls outside the client area.
    if (x < ClientWidth())
    {
        RECT r{x, 0, ClientWidth() + 2, header};
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
}

void TCustomListView::PaintItem(TCanvas* canvas, TListItem* item, int index)
{
    // Selection colors depend on whether this control holds keyboard focus.
    const bool focusedControl = HandleAllocated() && GetFocus() == Handle();
    TCustomDrawState state;
    if (item->m_selected) state << cdsSelected;
    if (item->m_focused) state << cdsFocused;
    // The handler sets the control's canvas; the item is painted with what it chose.
    TCanvas* own = Canvas();
    own->Font()->Assign(Font());
    own->Brush()->SetStyle(bsSolid);
    own->Brush()->SetColor(Color());
    bool defaultDraw = true;
    if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
    // A handler that clears defaultDraw takes over all painting of the item.
    if (!defaultDraw) return;
    canvas->Font()->Assign(own->Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(own->Brush()->Color());

    const TRect bounds = item->DisplayRect(drBounds);
    const TRect select = item->DisplayRect(drSelectBounds);
    // With HideSelection the selection vanishes while unfocused; otherwise it shows in button-face
    // colors.
    const bool showSelected = item->m_selected && (focusedControl || !m_hideSelection);
    const TColor selBack = focusedControl ? clHighlight : clBtnFace;
    const TColor selText = focusedControl ? clHighlightText : clWindowText;
    const TColor textColor = canvas->Font()->Color();
    const TColor background = canvas->Brush()->Color();
    // The row is filled only when the handler changed the brush color; PaintTo's fill already
    // covers the default.
    if (background != Color())
    {
        canvas->FillRect(bounds);
    }
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    const TRect stateRect = StateImageRect(index);
    if (m_stateImages && item->StateIndex() >= 0)
        m_stateImages->Draw(canvas, stateRect.left, stateRect.top, item->StateIndex(), Enabled());
    // At least one pass, so with no columns the caption spans the client width.
    for (int c = 0; c < std::max(1, m_columns->Count()); ++c)
    {
        const int left = m_columns->Count() ? ColumnLeft(c) : 0;
        const int right = m_columns->Count() ? left + ColumnWidth(c) : ClientWidth();
        TRect cell(c == 0 ? stateRect.right : left, bounds.top, right, bounds.bottom);
        // Without RowSelect the selection rect ends at column 0, so only the first cell is
        // highlighted.
        const bool inSelection = showSelected && cell.left < select.right;
        if (inSelection)
        {
            canvas->Brush()->SetColor(selBack);
            canvas->FillRect(TRect(cell.left, cell.top, std::min(cell.right, select.right), cell.bottom));
        }
        // Column c shows sub-item c - 1; a missing sub-item shows as empty.
        UnicodeString text =
            c == 0 ? item->Caption()
                   : (c - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(c - 1) : UnicodeString());
        // The caption starts 2 pixels after a state image, else one indent in; the right edge is
        // inset by half an indent.
        RECT t{cell.left + (c == 0 && stateRect.right > 0 ? 2 : kCellTextIndent), cell.top,
               cell.right - kCellTextIndent / 2, cell.bottom};
        dc = canvas->Handle();
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ColorToRGB(inSelection ? selText : textColor));
        DrawTextW(dc, text.c_str(), text.Length(), &t,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The focus rectangle outlines the selection bounds, and only while the control is focused.
    if (focusedControl && item->m_focused)
    {
        RECT f = select;
        DrawFocusRect(canvas->Handle(), &f);
    }
}

/*
 * Implements a combo box that draws its field, button and items itself, with or without an edit
 * part. Items live in TComboItems, which keeps a parallel vector of item heights in step with
 * them; ItemHeightOf fills that vector lazily, and 0 marks an item not yet measured.
 * SetDroppedDown creates a TComboDropList as a child of the parent form and deletes it on close,
 * and the list's destructor clears the combo's pointer to it. While the list is open, keys, the
 * wheel and a press still held from the combo move the list's hot item; otherwise they select
 * directly through UserSelect, which raises Change and then Select.
 */
#include "platform/controls/combo_box.h"

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/rtl/char_boundary.h"
#include "platform/rtl/string_utils.h"

#include <algorithm>

// The items: their heights (csOwnerDrawVariable) follow insertions and deletions, as the list
// window keeps an item's height with the item; a replaced item is measured again.
class TComboItems : public TStringList
{
public:
    // Holds a reference to the combo's own height vector, so the vector must outlive the list; the
    // combo's constructor passes its member m_itemHeights.
    explicit TComboItems(std::vector<int>& heights) : m_heights(heights) {}
    void Clear() override
    {
        TStringList::Clear();
        m_heights.clear();
    }
    void Delete(int index) override
    {
        TStringList::Delete(index);
        // The vector can be shorter than the list, since only ItemHeightOf grows it, hence the
        // bounds checks here and below.
        if (index >= 0 && index < static_cast<int>(m_heights.size()))
            m_heights.erase(m_heights.begin() + index);
    }
    void Exchange(int index1, int index2) override
    {
        TStringList::Exchange(index1, index2);
        int n = static_cast<int>(m_heights.size());
        if (index1 >= 0 && index2 >= 0 && index1 < n && index2 < n)
            std::swap(m_heights[index1], m_heights[index2]);
    }
    void Move(int curIndex, int newIndex) override
    {
        TStringList::Move(curIndex, newIndex);
        // A reorder isn't tracked item by item, so every height is reset to 0 and measured again
        // when next needed.
        m_heights.assign(static_cast<size_t>(Count()), 0);
    }
    void Sort() override
    {
        TStringList::Sort();
        m_heights.assign(static_cast<size_t>(Count()), 0);
    }
    void CustomSort(TStringListSortCompare compare) override
    {
        TStringList::CustomSort(compare);
        m_heights.assign(static_cast<size_t>(Count()), 0);
    }

protected:
    void InsertItem(int index, const UnicodeString& s, TObject* object) override
    {
        TStringList::InsertItem(index, s, object);
        // An index past the vector's end leaves it short; ItemHeightOf pads it with zeros later.
        if (index >= 0 && index <= static_cast<int>(m_heights.size()))
            m_heights.insert(m_heights.begin() + index, 0);
    }
    void Put(int index, const UnicodeString& s) override
    {
        TStringList::Put(index, s);
        if (index >= 0 && index < static_cast<int>(m_heights.size())) m_heights[index] = 0;
    }

private:
    std::vector<int>& m_heights;
};

// The drop-down list: a control over the combo's form, below the combo, while it is dropped. It
// holds the mouse while open, so that a press outside it closes it (the press goes nowhere else);
// a vertical scroll bar shows when there are more items than DropDownCount.
class TComboDropList : public TCustomControl
{
public:
    // The hot item starts as the combo's current item; the scroll bar exists only when hasBar is
    // set at creation.
    TComboDropList(TCustomComboBox* combo, bool hasBar)
        : TCustomControl(nullptr), m_combo(combo), m_hasBar(hasBar)
    {
        m_hot = combo->m_itemIndex;
    }
    // The list's parent is the form, so it can be freed from that side; clearing the combo's
    // pointer keeps the combo from using or deleting it again.
    ~TComboDropList() override
    {
        // Freed with the form before the combo: the combo forgets it.
        if (m_combo->m_dropList == this) m_combo->m_dropList = nullptr;
    }
    int Hot() const { return m_hot; }
    int TopIndex() const { return m_top; }
    // An empty list is ignored, and a negative index clears the mark. Otherwise the index is
    // clamped to the last item and the list scrolls until it is visible. Example: 16-px items, a
    // 64-px client area, top 0 and hot 5: Bottom(0,5)=96 > 64 moves top to 1 (80) and then 2 (64),
    // which fits, so items 2 to 5 show.
    void SetHot(int index)
    {
        int count = m_combo->Items()->Count();
        if (count == 0) return;
        if (index < 0)
        {
            // No item chosen yet: none is marked.
            m_hot = -1;
            Invalidate();
            return;
        }
        m_hot = std::min(index, count - 1);
        if (m_hot < m_top)
            SetTop(m_hot);
        else
            while (m_top < m_hot && Bottom(m_top, m_hot) > ClientHeight())
                SetTop(m_top + 1);
        Invalidate();
    }
    // The scroll range is 0 to count-1 and the page is the number of items that fit from top.
    // SIF_DISABLENOSCROLL keeps the bar shown but disabled when everything fits. Before the window
    // exists only the top index is stored; CreateWnd pushes it to the bar.
    void SetTop(int top)
    {
        m_top = std::clamp(top, 0, MaxTop());
        if (m_hasBar && HandleAllocated())
        {
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
            si.nMin = 0;
            si.nMax = m_combo->Items()->Count() - 1;
            si.nPage = static_cast<UINT>(VisibleFrom(m_top));
            si.nPos = m_top;
            SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
        }
        Invalidate();
    }
    // The item at a client y, -1 below the last one.
    int ItemAt(int y)
    {
        if (y < 0) return -1;
        int count = m_combo->Items()->Count();
        for (int index = m_top, top = 0; index < count; ++index)
        {
            top += m_combo->ItemHeightOf(index);
            if (y < top) return index;
        }
        return -1;
    }
    // Holds the mouse (again, after a press on the scroll bar or in the list let it go).
    void Capture()
    {
        if (HandleAllocated() && !m_tracking) SetMouseCapture(true);
    }

protected:
    void CreateParams(TCreateParams& params) override
    {
        TCustomControl::CreateParams(params);
        params.Style |= WS_BORDER;
        if (m_hasBar) params.Style |= WS_VSCROLL;
    }
    void CreateWnd() override
    {
        TCustomControl::CreateWnd();
        SetTop(m_top);
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        int count = m_combo->Items()->Count();
        int y = 0;
        // Draws from the top item until the client area is full, and the hot item gets the
        // selected and focused state.
        for (int index = m_top; index < count && y < ClientHeight(); ++index)
        {
            int h = m_combo->ItemHeightOf(index);
            TOwnerDrawState state;
            if (index == m_hot) state << odSelected << odFocused;
            m_combo->DrawItemInto(c, index, TRect(0, y, ClientWidth(), y + h), state);
            y += h;
        }
        // Below the last item, the rest of the client area is filled with the combo's colour.
        if (y < ClientHeight())
        {
            c->Brush()->SetColor(m_combo->Color());
            c->FillRect(TRect(0, y, ClientWidth(), ClientHeight()));
        }
    }
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_VSCROLL)
        {
            Scrolled(LOWORD(message.WParam));
            message.Result = 0;
            return;
        }
        TCustomControl::WndProc(message);
    }
    // Outside the client area or below the last item, the hot item stays where it was.
    void MouseMove(TShiftState shift, int x, int y) override
    {
        TCustomControl::MouseMove(shift, x, y);
        int index = Inside(x, y) ? ItemAt(y) : -1;
        if (index >= 0 && index != m_hot) SetHot(index);
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TCustomControl::MouseDown(button, shift, x, y);
        // A press on an item does nothing here; the choice is made on release.
        if (Inside(x, y)) return;
        RECT window;
        GetWindowRect(Handle(), &window);
        TPoint screen = ClientToScreen(TPoint(x, y));
        // A point outside the client area but inside the window rectangle is on the border or the
        // scroll bar.
        if (m_hasBar && button == mbLeft && TRect(window).Contains(screen))
        {
            // On the scroll bar: the window system tracks it, then the list holds the mouse again.
            SetMouseCapture(false);
            m_tracking = true;
            SendMessageW(Handle(), WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
            return;
        }
        // Any other press outside closes the list, which deletes this object, so nothing may
        // follow this call.
        m_combo->SetDroppedDown(false); // frees this list
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TCustomControl::MouseUp(button, shift, x, y);
        int index = Inside(x, y) ? ItemAt(y) : -1;
        // A local copy, because SetDroppedDown deletes this object and m_combo can't be read
        // afterwards.
        TCustomComboBox* combo = m_combo;
        if (button == mbLeft && index >= 0)
        {
            // As with the system's combo box, the choice is made before the list closes up.
            combo->UserSelect(index);
            combo->SetDroppedDown(false); // frees this list
            return;
        }
        // A release that chose nothing, such as one on the scroll bar or below the items, takes
        // the mouse back so that the next press outside still closes the list.
        Capture();
    }

private:
    bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight(); }
    // The bottom of item last when first is the top item.
    int Bottom(int first, int last)
    {
        int bottom = 0;
        for (int index = first; index <= last; ++index)
            bottom += m_combo->ItemHeightOf(index);
        return bottom;
    }
    // Items that fit whole from top (at least one).
    int VisibleFrom(int top)
    {
        int count = m_combo->Items()->Count(), n = 0;
        for (int y = 0; top + n < count; ++n)
        {
            y += m_combo->ItemHeightOf(top + n);
            if (y > ClientHeight()) break;
        }
        return std::max(n, 1);
    }
    // The highest top that still fills the list.
    int MaxTop()
    {
        int count = m_combo->Items()->Count();
        int top = count, y = 0;
        while (top > 0 && y + m_combo->ItemHeightOf(top - 1) <= ClientHeight())
            y += m_combo->ItemHeightOf(--top);
        return std::min(top, std::max(count - 1, 0));
    }
    void Scrolled(int code)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        // Only the thumb cases read the scroll info, and they need nTrackPos, the position while
        // dragging.
        si.fMask = SIF_TRACKPOS;
        switch (code)
        {
        case SB_LINEUP:
            SetTop(m_top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(m_top + 1);
            break;
        case SB_PAGEUP:
            SetTop(m_top - VisibleFrom(m_top));
            break;
        case SB_PAGEDOWN:
            SetTop(m_top + VisibleFrom(m_top));
            break;
        case SB_TOP:
            SetTop(0);
            break;
        case SB_BOTTOM:
            SetTop(MaxTop());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            GetScrollInfo(Handle(), SB_VERT, &si);
            SetTop(si.nTrackPos);
            break;
        case SB_ENDSCROLL:
            m_tracking = false;
            Capture();
            break;
        default:
            break;
        }
    }

    TCustomComboBox* m_combo;
    int m_hot = -1;
    int m_top = 0;
    bool m_hasBar = false;
    bool m_tracking = false;
};

// The item list gets a reference to the height vector, which is how TComboItems keeps the heights
// in step.
TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TCustomControl(owner), m_items(std::make_unique<TComboItems>(m_itemHeights))
{
    m_width = 145;
    m_height = 21;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
}

TCustomComboBox::~TCustomComboBox()
{
    // Deleting the list runs its destructor while m_dropList still points to it.
    delete m_dropList;
    m_dropList = nullptr;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value)
{
    if (m_style == value) return;
    m_style = value;
    // A style without an edit part can't hold free text, so text that isn't an item's is cleared.
    if (!HasEditPart() && m_itemIndex < 0) m_text = UnicodeString();
    Invalidate();
}

// Out-of-range values become -1. The text follows the item and is selected whole, and an open list
// moves its mark to it. No events are raised here; only UserSelect raises them.
void TCustomComboBox::SetItemIndex(int value)
{
    if (value < -1 || value >= m_items->Count()) value = -1;
    m_itemIndex = value;
    m_text = value >= 0 ? m_items->Strings(value) : UnicodeString();
    m_selStart = 0;
    m_selLength = static_cast<int>(m_text.Length());
    if (m_dropList) m_dropList->SetHot(value);
    Invalidate();
}

void TCustomComboBox::SetItemHeight(int value)
{
    if (value > 0) m_itemHeight = value;
    Invalidate();
}

// Out-of-range indices give 0, and fixed heights give m_itemHeight. Otherwise the vector is
// resized to the item count and an unmeasured item is measured, starting from m_itemHeight, and
// clamped to 1 to 255. Example: a handler that answers 300 gets 255. Because the stored value is
// never 0, an item is never measured twice.
int TCustomComboBox::ItemHeightOf(int index)
{
    int count = m_items->Count();
    if (index < 0 || index >= count) return 0;
    if (!VariableHeights()) return m_itemHeight;
    m_itemHeights.resize(static_cast<size_t>(count), 0);
    int& height = m_itemHeights[static_cast<size_t>(index)];
    if (height == 0)
    {
        int measured = m_itemHeight;
        MeasureItem(index, measured);
        height = std::clamp(measured, 1, 255);
    }
    return height;
}

void TCustomComboBox::MeasureItem(int index, int& height)
{
    // Only csOwnerDrawVariable asks the handler; otherwise the height passed in is kept.
    if (m_style == csOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomComboBox::SetSelStart(int value)
{
    m_selStart = std::clamp(value, 0, static_cast<int>(m_text.Length()));
    m_selLength = 0;
    Invalidate();
}

void TCustomComboBox::SetSelLength(int value)
{
    // Clamped to the text after the start, e.g. text "abc", start 1, length 5 gives 2.
    m_selLength = std::clamp(value, 0, static_cast<int>(m_text.Length()) - m_selStart);
    Invalidate();
}

UnicodeString TCustomComboBox::SelText() const
{
    // SubString counts from 1, while m_selStart counts from 0.
    return m_text.SubString(m_selStart + 1, m_selLength);
}

void TCustomComboBox::SelectAll()
{
    m_selStart = 0;
    m_selLength = static_cast<int>(m_text.Length());
    Invalidate();
}

// Compares upper-cased prefixes and wraps around from the start point, e.g. with 3 items and from
// 2 it checks 2, 0, 1. A negative from counts as 0, and one at or past the end wraps through the
// modulo.
int TCustomComboBox::FindItem(const UnicodeString& prefix, int from) const
{
    int count = m_items->Count();
    if (prefix.IsEmpty() || count == 0) return -1;
    UnicodeString want = AnsiUpperCase(prefix);
    for (int n = 0; n < count; ++n)
    {
        int index = (std::max(from, 0) + n) % count;
        if (AnsiUpperCase(m_items->Strings(index).SubString(1, want.Length())) == want) return index;
    }
    return -1;
}

void TCustomComboBox::SetTextInternal(const UnicodeString& value)
{
    m_text = value;
    int found = -1;
    // Only an exact, case-sensitive match picks an item; the first match wins.
    for (int i = 0; i < m_items->Count(); ++i)
        if (m_items->Strings(i) == value)
        {
            found = i;
            break;
        }
    if (!HasEditPart())
    {
        // Without an edit part the text is always an item's (or empty).
        m_itemIndex = found;
        m_text = found >= 0 ? value : UnicodeString();
    }
    else
        m_itemIndex = found;
    // The caret goes to the end of the text with nothing selected.
    m_selStart = static_cast<int>(m_text.Length());
    m_selLength = 0;
    Invalidate();
}

UnicodeString TCustomComboBox::GetText() const
{
    return m_text;
}

// Opening needs a parent form and does nothing without one. OnDropDown runs before the list is
// measured, so a handler can still change the items. Closing clears m_dropList before the delete
// and raises OnCloseUp after it.
void TCustomComboBox::SetDroppedDown(bool value)
{
    if (value == DroppedDown()) return;
    if (value)
    {
        TCustomForm* form = GetParentForm(this);
        if (!form) return;
        DropDown();
        // As many items as DropDownCount allows, each as high as it is measured, as far as the
        // form has room for them; a scroll bar reaches the others.
        int rows = std::clamp(m_items->Count(), 1, m_dropDownCount), height = 0;
        for (int i = 0; i < rows; ++i)
            height += m_items->Count() ? ItemHeightOf(i) : m_itemHeight;
        const TRect place = pal::DropDownRect(this, form, TSize(Width(), height + 2));
        // A scroll bar is added when items are left out or the form gives less room than asked
        // for.
        auto* list = new TComboDropList(this, m_items->Count() > rows || place.Height() < height + 2);
        list->SetBounds(place.left, place.top, place.Width(), place.Height());
        list->SetParent(form);
        list->BringToFront();
        m_dropList = list;
        list->SetHot(m_itemIndex);
        // Dropped by a press on the combo: the list takes the mouse when it comes up.
        if (!MouseCapture()) list->Capture();
    }
    else
    {
        TComboDropList* list = m_dropList;
        m_dropList = nullptr;
        delete list;
        CloseUp();
    }
    Invalidate();
}

// Indices outside the items are ignored. Change fires only when the index or the text (which an
// edit part may have altered) differs; Select fires every time.
void TCustomComboBox::UserSelect(int index)
{
    if (index < 0 || index >= m_items->Count()) return;
    bool changed = index != m_itemIndex || m_text != m_items->Strings(index);
    SetItemIndex(index);
    if (changed) Change();
    Select();
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select()
{
    if (OnSelect) OnSelect(this);
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

// F4 or Alt+Up/Down toggles the list. While it is open, Enter chooses the hot item and Escape just
// closes it. The navigation keys compute a target, with -2 meaning none; keys without a target, or
// any key when there are no items, go to the edit part.
void TCustomComboBox::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    bool alt = shift.Contains(ssAlt);
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP)))
    {
        SetDroppedDown(!DroppedDown());
        key = 0;
        return;
    }
    if (DroppedDown() && (key == VK_RETURN || key == VK_ESCAPE))
    {
        int hot = m_dropList->Hot();
        if (key == VK_RETURN && hot >= 0) UserSelect(hot);
        SetDroppedDown(false);
        key = 0;
        return;
    }
    int count = m_items->Count();
    int current = DroppedDown() ? m_dropList->Hot() : m_itemIndex;
    int target = -2;
    switch (key)
    {
    case VK_UP:
        // With no current item (-1), both Up and Down land on item 0.
        target = current <= 0 ? 0 : current - 1;
        break;
    case VK_DOWN:
        target = current + 1 >= count ? count - 1 : current + 1;
        break;
    case VK_PRIOR:
        // Example: current 3, DropDownCount 8 and 20 items: PageDown gives min(19, 3+7) = 10, and
        // PageUp gives max(0, 3-7) = 0.
        target = std::max(0, current - (m_dropDownCount - 1));
        break;
    case VK_NEXT:
        target = std::min(count - 1, std::max(current, 0) + m_dropDownCount - 1);
        break;
    case VK_HOME:
        // With an edit part, Home and End move the caret instead.
        if (!HasEditPart()) target = 0;
        break;
    case VK_END:
        if (!HasEditPart()) target = count - 1;
        break;
    default:
        break;
    }
    if (target == -2 || count == 0)
    {
        if (HasEditPart()) EditKey(key, shift);
        return;
    }
    key = 0;
    // While open, only the hot mark moves; when closed, the item is selected and events fire.
    if (DroppedDown())
        m_dropList->SetHot(target);
    else if (target != m_itemIndex)
        UserSelect(target);
}

// Left and Right collapse a selection to its start or its end; otherwise the caret steps to the
// neighbouring character boundary. Shift has no effect, so the selection can't be extended from
// the keyboard. Delete with nothing selected removes the character after the caret.
void TCustomComboBox::EditKey(WORD& key, TShiftState shift)
{
    int length = static_cast<int>(m_text.Length());
    int caret = m_selStart + m_selLength;
    switch (key)
    {
    case VK_LEFT:
        m_selStart = m_selLength ? m_selStart : pal::PreviousCharBoundary(m_text.u16(), m_selStart);
        break;
    case VK_RIGHT:
        m_selStart = m_selLength ? caret : pal::NextCharBoundary(m_text.u16(), m_selStart);
        break;
    case VK_HOME:
        m_selStart = 0;
        break;
    case VK_END:
        m_selStart = length;
        break;
    case VK_DELETE:
        if (m_selLength == 0) m_selLength = pal::NextCharBoundary(m_text.u16(), m_selStart) - m_selStart;
        ReplaceSelection(UnicodeString());
        key = 0;
        return;
    default:
        return;
    }
    (void)shift;
    m_selLength = 0;
    key = 0;
    Invalidate();
}

// Splices the text with 1-based SubString. Example: "hello" with start 1 and length 3, replaced by
// "X", gives "h" + "X" + "o" = "hXo", with the caret at 2. The loop doesn't stop early, so with
// duplicate strings the last match becomes the item.
void TCustomComboBox::ReplaceSelection(const UnicodeString& with)
{
    UnicodeString before = m_text;
    m_text = m_text.SubString(1, m_selStart) + with +
             m_text.SubString(m_selStart + m_selLength + 1, m_text.Length());
    m_selStart += static_cast<int>(with.Length());
    m_selLength = 0;
    m_itemIndex = -1;
    for (int i = 0; i < m_items->Count(); ++i)
        if (m_items->Strings(i) == m_text) m_itemIndex = i;
    Invalidate();
    if (m_text != before) Change();
}

void TCustomComboBox::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
    // Enter, Escape and Tab are left to KeyDown and the dialog.
    if (key == 0 || key == u'\r' || key == u'\x1b' || key == u'\t') return;
    if (HasEditPart())
    {
        if (key == u'\b')
        {
            // Backspace with nothing selected first selects the character before the caret, then
            // deletes it like a selection.
            if (m_selLength == 0)
            {
                const int before = pal::PreviousCharBoundary(m_text.u16(), m_selStart);
                m_selLength = m_selStart - before;
                m_selStart = before;
            }
            ReplaceSelection(UnicodeString());
        }
        else if (key >= 0x20)
            ReplaceSelection(UnicodeString(std::u16string(1, key)));
        key = 0;
        return;
    }
    if (key < 0x20) return;
    // Typing finds an item: characters typed in quick succession build the searched prefix.
    uint32_t now = static_cast<uint32_t>(GetMessageTime());
    // Characters more than 1000 ms apart start a new prefix; the unsigned subtraction still works
    // when the message time wraps.
    if (static_cast<uint32_t>(now - m_typedAt) > 1000) m_typed = UnicodeString();
    m_typedAt = now;
    m_typed = m_typed + UnicodeString(std::u16string(1, key));
    // A first character searches from the next item, so pressing the same letter again cycles
    // through its items. Longer prefixes search from the current item, so it stays chosen while it
    // still matches. Example: items "Apple", "Avocado", "Banana" with item 0 current: "a" finds 1.
    int found = FindItem(m_typed, m_typed.Length() == 1 ? m_itemIndex + 1 : std::max(m_itemIndex, 0));
    key = 0;
    if (found < 0) return;
    if (DroppedDown())
        m_dropList->SetHot(found);
    else if (found != m_itemIndex)
        UserSelect(found);
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Focus is taken before the base handler sees the press.
    if (CanFocus() && !Focused()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // The button is the rightmost ButtonWidth pixels. Without an edit part a press anywhere
    // toggles the list; with one, only a press on the button does.
    bool onButton = x >= Width() - ButtonWidth();
    if (!HasEditPart() || onButton) SetDroppedDown(!DroppedDown());
}

TPoint TCustomComboBox::ToList(int x, int y)
{
    // Converts combo client coordinates through the screen into list client coordinates.
    return m_dropList->ScreenToClient(ClientToScreen(TPoint(x, y)));
}

// The button still held after the press that dropped the list: moving over the list tracks the
// items and a release on one selects it.
void TCustomComboBox::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // Acts only while the list is open and the left button is held, the press that opened the list
    // still being down.
    if (!m_dropList || !shift.Contains(ssLeft)) return;
    TPoint p = ToList(x, y);
    if (p.x >= 0 && p.x < m_dropList->ClientWidth() && p.y >= 0 && p.y < m_dropList->ClientHeight())
        if (int index = m_dropList->ItemAt(p.y); index >= 0) m_dropList->SetHot(index);
}

void TCustomComboBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (!m_dropList || button != mbLeft) return;
    TPoint p = ToList(x, y);
    if (p.x >= 0 && p.x < m_dropList->ClientWidth() && p.y >= 0 && p.y < m_dropList->ClientHeight())
        if (int index = m_dropList->ItemAt(p.y); index >= 0)
        {
            // Closes before selecting, the reverse of the list's own release; the selection
            // doesn't depend on the list.
            SetDroppedDown(false);
            UserSelect(index);
            return;
        }
    // A release elsewhere hands the mouse to the list, so the next press outside it closes the
    // list.
    m_dropList->Capture();
}

bool TCustomComboBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // Integer division: 120 gives one notch, while a partial delta such as 60 gives 0 and is left
    // unhandled.
    int notches = wheelDelta / WHEEL_DELTA;
    if (notches == 0) return false;
    // An open list scrolls three rows per notch, and a positive delta (wheel away from the user)
    // moves toward the first item. A closed combo moves its selection one item per notch, and with
    // none selected it jumps to item 0.
    if (m_dropList)
        m_dropList->SetTop(m_dropList->TopIndex() - 3 * notches);
    else if (m_items->Count() > 0)
    {
        int target = std::clamp(m_itemIndex < 0 ? 0 : m_itemIndex - notches, 0, m_items->Count() - 1);
        if (target != m_itemIndex) UserSelect(target);
    }
    return true;
}

void TCustomComboBox::DoEnter()
{
    if (!HasEditPart()) SelectAll();
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomComboBox::DoExit()
{
    // Losing focus always closes the list.
    SetDroppedDown(false);
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomComboBox::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_GETDLGCODE:
        // While the list is open the combo asks for all keys, so Enter and Escape reach KeyDown
        // instead of the dialog.
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
        return;
    case CB_SETITEMHEIGHT:
    {
        int index = static_cast<int>(message.WParam), height = static_cast<int>(message.LParam);
        message.Result = 0;
        if (index == -1)
        {
            // Index -1 is the field; the control is resized to the field height plus 6 for its
            // frame, even when the height given is ignored.
            if (height > 0) m_fieldHeight = height;
            SetBounds(Left(), Top(), Width(), m_fieldHeight + 6);
        }
        else if (height < 1 || height > 255)
            message.Result = CB_ERR;
        else if (VariableHeights())
        {
            // One item's height; the others keep theirs.
            if (index < 0 || index >= m_items->Count())
                message.Result = CB_ERR;
            else
            {
                m_itemHeights.resize(static_cast<size_t>(m_items->Count()), 0);
                m_itemHeights[static_cast<size_t>(index)] = height;
                Invalidate();
            }
        }
        else
            SetItemHeight(height);
        return;
    }
    case CB_GETITEMHEIGHT:
    {
        int index = static_cast<int>(message.WParam);
        if (index == -1)
            message.Result = m_fieldHeight;
        else if (VariableHeights())
            message.Result = index >= 0 && index < m_items->Count() ? ItemHeightOf(index) : CB_ERR;
        else
            message.Result = m_itemHeight;
        return;
    }
    case CB_SHOWDROPDOWN:
        SetDroppedDown(message.WParam != 0);
        message.Result = 1;
        return;
    case CB_GETDROPPEDSTATE:
        message.Result = DroppedDown() ? 1 : 0;
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

// The button is as wide as a system vertical scroll bar.
int TCustomComboBox::ButtonWidth() const
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

// Selected items use the highlight colours; all others use the combo's colour and font colour.
void TCustomComboBox::PrepareCanvas(TCanvas* canvas, TOwnerDrawState state)
{
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    if (state.Contains(odSelected))
    {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    else
    {
        canvas->Brush()->SetColor(m_color);
        canvas->Font()->SetColor(Font()->Color());
    }
}

// m_drawCanvas is saved and restored around the call, so a nested call leaves the outer canvas in
// place. Plain items get their text vertically centred using the height of "Ag".
void TCustomComboBox::DrawItemInto(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state)
{
    TCanvas* saved = m_drawCanvas;
    m_drawCanvas = canvas;
    PrepareCanvas(canvas, state);
    if (IsOwnerDraw())
        DrawItem(index, rect, state);
    else
    {
        canvas->FillRect(rect);
        if (index >= 0 && index < m_items->Count())
            canvas->TextRect(rect, rect.left + 2, rect.top + (rect.Height() - canvas->TextHeight(u"Ag")) / 2,
                             m_items->Strings(index));
    }
    m_drawCanvas = saved;
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (OnDrawItem)
        OnDrawItem(this, index, rect, state);
    else
    {
        TCanvas* c = Canvas();
        c->FillRect(rect);
        if (index >= 0 && index < m_items->Count())
            c->TextOut(rect.left + 2, rect.top, m_items->Strings(index));
    }
}

// The sunken edge is drawn with BF_ADJUST, which shrinks r to its interior; the button takes the
// right end and the field the rest. The focus look is suppressed while the list is open.
void TCustomComboBox::Paint()
{
    TCanvas* c = Canvas();
    TRect client(0, 0, Width(), Height());
    RECT r = {client.left, client.top, client.right, client.bottom};
    DrawEdge(c->Handle(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    TRect inner(r.left, r.top, r.right, r.bottom);
    int bw = ButtonWidth();
    RECT button = {inner.right - bw, inner.top, inner.right, inner.bottom};
    DrawFrameControl(c->Handle(), &button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (DroppedDown() ? DFCS_PUSHED : 0) |
                         (Enabled() ? 0 : DFCS_INACTIVE));
    TRect field(inner.left, inner.top, inner.right - bw, inner.bottom);
    bool focused = Focused() && !DroppedDown();
    if (HasEditPart())
    {
        PrepareCanvas(c, TOwnerDrawState());
        c->FillRect(field);
        int x = field.left + 2;
        int y = field.top + (field.Height() - c->TextHeight(u"Ag")) / 2;
        c->TextRect(field, x, y, m_text);
        // Focused with a selection: the selected text is drawn again over it in the highlight
        // colours. Focused without one: a one-pixel caret is drawn at the width of the text before
        // m_selStart.
        if (focused && m_selLength > 0)
        {
            int x0 = x + c->TextWidth(m_text.SubString(1, m_selStart));
            TRect sel(x0, field.top + 1, x0 + c->TextWidth(SelText()), field.bottom - 1);
            PrepareCanvas(c, TOwnerDrawState() << odSelected);
            c->TextRect(sel, x0, y, SelText());
        }
        else if (focused)
        {
            int x0 = x + c->TextWidth(m_text.SubString(1, m_selStart));
            c->Brush()->SetColor(Font()->Color());
            c->FillRect(TRect(x0, field.top + 2, x0 + 1, field.bottom - 2));
        }
        return;
    }
    // Without an edit part, the field shows the current item in the odComboBoxEdit state, which
    // goes through owner drawing when that is on.
    TOwnerDrawState state;
    state << odComboBoxEdit;
    if (focused) state << odSelected << odFocused;
    TRect item(field);
    item.Inflate(-1, -1);
    PrepareCanvas(c, TOwnerDrawState());
    c->FillRect(field);
    DrawItemInto(c, m_itemIndex, item, state);
    if (focused)
    {
        RECT f = {item.left, item.top, item.right, item.bottom};
        // DrawFocusRect draws by XOR, so black text and a white background are set first to give
        // the usual dotted frame.
        SetTextColor(c->Handle(), 0);
        SetBkColor(c->Handle(), 0xFFFFFF);
        DrawFocusRect(c->Handle(), &f);
    }
}

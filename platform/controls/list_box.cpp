/*
 * TCustomListBox runs a single-selection list itself: it answers the LB_ messages from its own
 * vector of texts and item data, or from a bare count in no-data mode, and keeps the first item in
 * view (m_top), the selection and the caret as indices into it. TListBoxStrings turns string-list
 * calls into those messages through Perform. Messages pass from WndProc to DefaultHandler, which
 * tries ItemMessage (split into content, text, selection, scrolling and size handlers) and then
 * WindowMessage before the inherited handler. Paint walks the rows in view through PaintItem,
 * which draws a standard item itself and sends an owner-draw one out as WM_DRAWITEM; selection
 * changes go out through Notify as WM_COMMAND.
 */
#include "platform/controls/list_box.h"

#include <algorithm>

#include "platform/controls/line_scrolling.h"

#include "platform/rtl/string_utils.h"

namespace
{
// Pixels between an item's left edge and its text, used by both DrawItem and PaintItem.
constexpr int kTextIndent = 2;
// Characters typed within this time build one searched prefix.
constexpr uint32_t kTypingPause = 1000;

// A null LPARAM is read as empty text, so adding or searching with no string does not read through
// a null pointer.
const char16_t* TextOf(LPARAM lParam)
{
    const auto* s = reinterpret_cast<const char16_t*>(lParam);
    return s ? s : u"";
}
} // namespace

// ---- TListBoxStrings ---------------------------------------------------------------------------

int TListBoxStrings::GetCount() const
{
    // The count comes through LB_GETCOUNT, so in no-data mode it is the bare count set by
    // LB_SETCOUNT.
    return static_cast<int>(m_listBox->Perform(LB_GETCOUNT, 0, 0));
}

UnicodeString TListBoxStrings::Get(int index) const
{
    int length = static_cast<int>(m_listBox->Perform(LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    if (length < 0) Error(u"List index out of bounds (%d)", index);
    // One more character than the text, because LB_GETTEXT writes a terminating zero after it.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    if (length > 0)
    {
        length = static_cast<int>(m_listBox->Perform(LB_GETTEXT, static_cast<WPARAM>(index),
                                                     reinterpret_cast<LPARAM>(text.data())));
        if (length < 0) Error(u"List index out of bounds (%d)", index);
    }
    // Keeps the shorter of the length LB_GETTEXT reported and the buffer, dropping the zero: for
    // "abc" the buffer is 4 long and the string ends at 3.
    text.resize(std::min(static_cast<size_t>(length), text.size() - 1));
    return UnicodeString(std::move(text));
}

TObject* TListBoxStrings::GetObject(int index) const
{
    LRESULT data = m_listBox->Perform(LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (data == LB_ERR) Error(u"List index out of bounds (%d)", index);
    return reinterpret_cast<TObject*>(data);
}

void TListBoxStrings::PutObject(int index, TObject* object)
{
    if (m_listBox->Perform(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object)) ==
        LB_ERR)
        Error(u"List index out of bounds (%d)", index);
}

int TListBoxStrings::Add(const UnicodeString& s)
{
    // In a sorted list LB_ADDSTRING puts the text in sorted place, so the index returned need not
    // be the last.
    int index = static_cast<int>(m_listBox->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
    if (index < 0) throw EOutOfResources(u"Unable to insert a line");
    return index;
}

void TListBoxStrings::Insert(int index, const UnicodeString& s)
{
    if (m_listBox->Perform(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str())) <
        0)
        throw EOutOfResources(u"Unable to insert a line");
}

void TListBoxStrings::Put(int index, const UnicodeString& s)
{
    // As the class library does: the item is replaced, keeping its object and the selection.
    int selected = m_listBox->ItemIndex();
    TObject* object = GetObject(index);
    // Deleting the selected item clears m_selected, which is why the selection is read before and
    // set again after the insert.
    Delete(index);
    InsertObject(index, s, object);
    m_listBox->SetItemIndex(selected);
}

void TListBoxStrings::Delete(int index)
{
    m_listBox->Perform(LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TListBoxStrings::Clear()
{
    m_listBox->ResetContent();
}

int TListBoxStrings::IndexOf(const UnicodeString& s) const
{
    // A start of -1 makes FindString begin at item 0 and go through every item once.
    LRESULT found =
        m_listBox->Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
    return found < 0 ? -1 : static_cast<int>(found);
}

void TListBoxStrings::SetUpdateState(bool updating)
{
    // Updating sends WM_SETREDRAW 0, which clears m_redraw, so item changes stop invalidating
    // until the update ends and the list is repainted once.
    m_listBox->Perform(WM_SETREDRAW, updating ? 0 : 1, 0);
    if (!updating) m_listBox->Invalidate();
}

// ---- TCustomListBox ----------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner)
    : TCustomControl(owner), m_items(std::make_unique<TListBoxStrings>(this))
{
    // Clicks come as LBN_SELCHANGE and LBN_DBLCLK, not from the mouse messages.
    m_controlStyle = TControlStyle() << csSetCaption << csDoubleClicks;
    m_width = 121;
    m_height = 97;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
}

TCustomListBox::~TCustomListBox() = default;

const pal::PropertyTable& TCustomListBox::StaticProperties()
{
    using P = pal::Publish<TCustomListBox>;
    using C = TCustomListBox;
    // ItemHeight is read from m_itemHeight directly rather than through ItemHeight(), which for a
    // standard list answers the font's height; Items is written only when HasStoredItems allows
    // it.
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Enumeration(u"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, {u"bsNone", u"bsSingle"})
                .Default(bsSingle),
            P::Integer(
                u"ItemHeight", [](const C& c) { return c.m_itemHeight; }, &C::SetItemHeight)
                .Default(16),
            P::Object(u"Items", &C::Items, &C::SetItems).StoredIf(&C::HasStoredItems),
            P::Boolean(u"Sorted", &C::Sorted, &C::SetSorted).Default(false),
            P::Enumeration(u"Style", &C::Style, &C::SetStyle, {u"lbStandard", u"lbOwnerDrawFixed"})
                .Default(lbStandard),
        });
    return table;
}

void TCustomListBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // LBS_NOTIFY is what lets Notify send anything at all, since Notify checks for it in the
    // window's style.
    params.Style |= WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (m_listStyle == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
    if (m_sorted) params.Style |= LBS_SORT;
    if (m_borderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Marking the bar hidden makes SetLineScrollBar call ShowScrollBar on the new window whenever
    // the items do not fit.
    m_scrollBarShown = false;
    ScrollTo(m_top);
    UpdateScrollBar();
}

DWORD TCustomListBox::ListStyle()
{
    // Without a window the style comes from CreateParams, so the LBS_SORT and LBS_NOTIFY checks
    // agree with m_sorted and m_listStyle before the window exists.
    if (HandleAllocated()) return static_cast<DWORD>(GetWindowLongW(m_handle, GWL_STYLE));
    TCreateParams params;
    CreateParams(params);
    return params.Style;
}

void TCustomListBox::SetStyle(TListBoxStyle value)
{
    if (value == m_listStyle) return;
    m_listStyle = value;
    // Owner drawing is a creation style, so a change takes effect only on a new window.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetSorted(bool value)
{
    if (value == m_sorted) return;
    m_sorted = value;
    // Adds in a sorted list use upper_bound, which needs the entries already in order; stable_sort
    // keeps equal texts in their present order.
    if (value)
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return AnsiCompareText(a.text, b.text) < 0; });
    if (HandleAllocated()) RecreateWnd();
    Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle) return;
    m_borderStyle = value;
    if (HandleAllocated()) RecreateWnd();
}

int TCustomListBox::TextHeight()
{
    // Measured on a bitmap of our own: asking needs no window.
    if (!m_measure) m_measure = std::make_unique<TBitmap>(1, 1);
    m_measure->Canvas()->Font()->Assign(Font());
    // At least 1, so the divisions by ItemHeight in VisibleItemCount and ItemAtPos never divide by
    // zero.
    return std::max(1, m_measure->Canvas()->TextHeight(u"Ag"));
}

int TCustomListBox::ItemHeight()
{
    // Only owner-draw lists use the set height: a standard list's rows follow its font, so
    // LB_GETITEMHEIGHT there answers the font's height even after LB_SETITEMHEIGHT.
    return OwnerDraw() ? m_itemHeight : TextHeight();
}

void TCustomListBox::SetItemHeight(int value)
{
    // Zero and negative heights are ignored, which keeps owner-draw rows at least one pixel tall.
    if (value <= 0 || value == m_itemHeight) return;
    m_itemHeight = value;
    ScrollTo(m_top);
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::VisibleItemCount()
{
    // A client shorter than one item still counts as one row: a height of 10 with 16-pixel items
    // gives 1, so paging and scrolling always move.
    return std::max(1, ClientHeight() / ItemHeight());
}

int TCustomListBox::ItemCount()
{
    return NoData() ? m_noDataCount : static_cast<int>(m_entries.size());
}

int TCustomListBox::Count()
{
    return static_cast<int>(Perform(LB_GETCOUNT, 0, 0));
}

int TCustomListBox::ItemIndex()
{
    LRESULT index = Perform(LB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(index);
}

void TCustomListBox::SetItemIndex(int value)
{
    Perform(LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

int TCustomListBox::TopIndex()
{
    return static_cast<int>(Perform(LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(int value)
{
    Perform(LB_SETTOPINDEX, static_cast<WPARAM>(value), 0);
}

void TCustomListBox::ResetContent()
{
    Perform(LB_RESETCONTENT, 0, 0);
}

TRect TCustomListBox::ItemRect(int index)
{
    RECT r{};
    Perform(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return TRect(r);
}

int TCustomListBox::ItemAtPos(const TPoint& pos, bool existing)
{
    int count = ItemCount();
    TRect client = ClientRect();
    if (pos.y >= 0 && pos.y < client.bottom && pos.x >= 0 && pos.x < client.right)
    {
        // The row under the point is the top plus whole item heights: top 5, height 16 and y 40
        // give item 7; a point outside the client or below the last item answers -1 when existing
        // is asked, else count.
        int index = m_top + pos.y / ItemHeight();
        if (index < count) return index;
    }
    return existing ? -1 : count;
}

void TCustomListBox::Resize()
{
    // A taller client shows more rows, so the top is clamped again: 20 items with top 15, growing
    // from 5 to 10 rows, pulls the top back to 10.
    ScrollTo(m_top);
    UpdateScrollBar();
    TCustomControl::Resize();
}

int TCustomListBox::InsertEntry(int index, const UnicodeString& text)
{
    int count = static_cast<int>(m_entries.size());
    // An index out of range, -1 included, appends the text.
    if (index < 0 || index > count) index = count;
    // Selection and caret at or after the insert point move down with their items, so they stay on
    // the same text.
    if (m_selected >= index) ++m_selected;
    if (m_caret >= index) ++m_caret;
    m_entries.insert(m_entries.begin() + index, Entry{text, 0});
    UpdateScrollBar();
    if (m_redraw) Invalidate();
    return index;
}

void TCustomListBox::DeleteEntry(int index)
{
    m_entries.erase(m_entries.begin() + index);
    // Deleting the selected item clears the selection; a selection after it moves up one.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    // The caret moves only when it falls past the new end: it goes to the last item, or to -1 when
    // the list is empty.
    if (m_caret >= static_cast<int>(m_entries.size())) m_caret = static_cast<int>(m_entries.size()) - 1;
    // The shorter list may no longer fill the view from the old top, so the top is clamped again.
    ScrollTo(m_top);
    UpdateScrollBar();
    if (m_redraw) Invalidate();
}

void TCustomListBox::SetCount(int count)
{
    // A negative count reads as 0; a selection past the new count is cleared and the caret goes to
    // the last item.
    m_noDataCount = std::max(0, count);
    if (m_selected >= m_noDataCount) m_selected = -1;
    if (m_caret >= m_noDataCount) m_caret = m_noDataCount - 1;
    ScrollTo(m_top);
    UpdateScrollBar();
    if (m_redraw) Invalidate();
}

// Case-insensitive search that begins with the item after start and wraps round, checking each
// item once: with 5 items and start 3 it checks 4, 0, 1, 2 and 3. A start out of range searches
// from item 0; exact compares whole texts, else only the first characters of the prefix's length.
int TCustomListBox::FindString(const UnicodeString& prefix, int start, bool exact)
{
    if (NoData()) return LB_ERR;
    int count = static_cast<int>(m_entries.size());
    if (count == 0) return LB_ERR;
    if (start < -1 || start >= count) start = -1;
    UnicodeString want = AnsiUpperCase(prefix);
    for (int n = 1; n <= count; ++n)
    {
        const UnicodeString& text = m_entries[static_cast<size_t>((start + n) % count)].text;
        // SubString counts from 1, so this takes the first want.Length() characters of the item's
        // text.
        UnicodeString have = AnsiUpperCase(exact ? text : text.SubString(1, want.Length()));
        if (have == want) return (start + n) % count;
    }
    return LB_ERR;
}

void TCustomListBox::Notify(int code)
{
    // With a parent the code goes out as WM_COMMAND with the control's ID, the way child controls
    // notify; with none it is performed as CN_COMMAND on the list itself, so WndProc still runs
    // Click and DblClick.
    if (!HandleAllocated() || (ListStyle() & LBS_NOTIFY) == 0) return;
    if (HWND parent = GetParent(m_handle))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_handle), code),
                     reinterpret_cast<LPARAM>(m_handle));
    else
        Perform(CN_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(m_handle));
}

void TCustomListBox::SelectItem(int index, bool byUser)
{
    int count = ItemCount();
    // An index past the end clears the selection; clearing it leaves the caret where it was, since
    // the caret moves only onto an item.
    if (index >= count) index = -1;
    bool changed = index != m_selected;
    m_selected = index;
    if (index >= 0)
    {
        m_caret = index;
        MakeVisible(index);
    }
    if (changed && m_redraw) Invalidate();
    // Only user actions notify, so LB_SETCURSEL and LB_SELECTSTRING from code never cause a Click.
    if (byUser && changed) Notify(LBN_SELCHANGE);
}

void TCustomListBox::MakeVisible(int index)
{
    // Scrolls the least that brings the item into view: with 5 rows and top 0, item 7 makes the
    // top 3, putting it on the last row.
    int rows = VisibleItemCount();
    if (index < m_top)
        ScrollTo(index);
    else if (index >= m_top + rows)
        ScrollTo(index - rows + 1);
}

void TCustomListBox::ScrollTo(int top)
{
    // The last page fills the view: 20 items and 5 rows allow a top of at most 15.
    int maxTop = std::max(0, ItemCount() - VisibleItemCount());
    top = std::clamp(top, 0, maxTop);
    // An unchanged top returns before any bar update or repaint.
    if (top == m_top) return;
    m_top = top;
    UpdateScrollBar();
    if (m_redraw) Invalidate();
}

void TCustomListBox::UpdateScrollBar()
{
    if (!HandleAllocated()) return;
    // The bar shows only while the items do not fit, as the system's list box does.
    pal::SetLineScrollBar(m_handle, SB_VERT, m_scrollBarShown, ItemCount(), VisibleItemCount(), m_top,
                          m_redraw);
}

void TCustomListBox::KeyMove(WORD key)
{
    // A page is one row less than the view, so one item stays in sight across a page: 10 rows page
    // by 9. Left and Right move like Up and Down, and -1 means the key moves nothing.
    int target = pal::KeyLineTarget(key, m_caret, std::max(1, VisibleItemCount() - 1), ItemCount(), true);
    if (target >= 0) SelectItem(target, true);
}

void TCustomListBox::TypeChar(WideChar ch)
{
    // A no-data list has no texts to search (the system asks the parent with WM_CHARTOITEM).
    if (ch < 0x20 || NoData() || m_entries.empty()) return;
    uint32_t now = static_cast<uint32_t>(GetMessageTime());
    // Message times are milliseconds; the unsigned subtraction still gives the right gap when the
    // tick count wraps. More than a second since the last character starts a new prefix.
    if (static_cast<uint32_t>(now - m_typedAt) > kTypingPause) m_typed = UnicodeString();
    m_typedAt = now;
    m_typed = m_typed + UnicodeString(std::u16string(1, ch));
    // A new search starts after the current item; a longer prefix may stay on it.
    int start = m_typed.Length() == 1 ? m_caret : m_caret - 1;
    int found = FindString(m_typed, start, false);
    if (found >= 0) SelectItem(found, true);
}

// The list messages: items, their texts and data, selection, scrolling and sizes.
bool TCustomListBox::ItemMessage(TMessage& message)
{
    switch (message.Msg)
    {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCOUNT:
    case LB_GETCOUNT:
        // Each handled message returns true, so DefaultHandler does not pass it on to the
        // inherited handler.
        message.Result = ContentMessage(message);
        return true;
    case LB_GETTEXTLEN:
    case LB_GETTEXT:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA:
        message.Result = TextDataMessage(message);
        return true;
    case LB_GETCURSEL:
    case LB_SETCURSEL:
    case LB_GETSEL:
    case LB_GETSELCOUNT:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING:
        message.Result = SelectionMessage(message);
        return true;
    case LB_GETTOPINDEX:
    case LB_SETTOPINDEX:
    case LB_GETCARETINDEX:
    case LB_SETCARETINDEX:
        message.Result = ScrollingMessage(message);
        return true;
    case LB_GETITEMHEIGHT:
    case LB_SETITEMHEIGHT:
    case LB_GETITEMRECT:
    case LB_ITEMFROMPOINT:
        message.Result = SizeMessage(message);
        return true;
    default:
        return false;
    }
}

// Adding, inserting, deleting and counting items.
LRESULT TCustomListBox::ContentMessage(const TMessage& message)
{
    const int index = static_cast<int>(message.WParam);
    switch (message.Msg)
    {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        return AddStringMessage(message);
    case LB_DELETESTRING:
        if (index < 0 || index >= ItemCount()) return LB_ERR;
        if (NoData())
        {
            // A no-data list only loses one from its count; the answer is the count left, as for a
            // list with texts.
            SetCount(m_noDataCount - 1);
            return m_noDataCount;
        }
        DeleteEntry(index);
        return static_cast<LRESULT>(m_entries.size());
    case LB_RESETCONTENT:
        // Reset empties both modes and puts selection, caret and top back at their empty values
        // before the bar is updated.
        m_entries.clear();
        m_noDataCount = 0;
        m_selected = m_caret = -1;
        m_top = 0;
        UpdateScrollBar();
        if (m_redraw) Invalidate();
        return LB_OKAY;
    case LB_SETCOUNT:
        // The new count comes in wParam and is accepted only in no-data mode.
        if (!NoData()) return LB_ERR;
        SetCount(index);
        return LB_OKAY;
    default: // LB_GETCOUNT
        return ItemCount();
    }
}

// LB_ADDSTRING puts the text in sorted place in a sorted list, else last; LB_INSERTSTRING at the
// index given (-1: last).
LRESULT TCustomListBox::AddStringMessage(const TMessage& message)
{
    if (NoData()) return LB_ERR;
    const int index = static_cast<int>(message.WParam);
    int count = static_cast<int>(m_entries.size());
    UnicodeString text(TextOf(message.LParam));
    int at = count;
    if (message.Msg == LB_INSERTSTRING)
    {
        // -1 means last; anything above the count or below -1 is refused.
        if (index > count || index < -1) return LB_ERR;
        if (index >= 0) at = index;
    }
    else if (ListStyle() & LBS_SORT)
        at = static_cast<int>(std::upper_bound(m_entries.begin(), m_entries.end(), text,
                                               [](const UnicodeString& t, const Entry& e)
                                               { return AnsiCompareText(t, e.text) < 0; }) -
                              m_entries.begin());
    return InsertEntry(at, text);
}

// The texts and the data of items.
LRESULT TCustomListBox::TextDataMessage(const TMessage& message)
{
    const int index = static_cast<int>(message.WParam);
    const LPARAM l = message.LParam;
    // The bounds check covers all four messages, in no-data mode against the bare count.
    if (index < 0 || index >= ItemCount()) return LB_ERR;
    switch (message.Msg)
    {
    case LB_GETTEXTLEN:
    case LB_GETTEXT:
    {
        // A no-data list has no texts: the stand-in answers an empty one (the system copies the
        // item data, which a no-data list does not have either).
        const std::u16string empty;
        const std::u16string& text = NoData() ? empty : m_entries[static_cast<size_t>(index)].text.u16();
        if (message.Msg == LB_GETTEXT)
        {
            // The caller's buffer holds LB_GETTEXTLEN characters and the terminating zero.
            if (auto* out = reinterpret_cast<char16_t*>(l))
            {
                std::copy(text.begin(), text.end(), out);
                out[text.size()] = u'\0';
            }
        }
        // The length excludes the terminating zero, matching LB_GETTEXTLEN, so a buffer sized from
        // that answer holds what LB_GETTEXT copies.
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETITEMDATA:
        return NoData() ? 0 : m_entries[static_cast<size_t>(index)].data;
    default: // LB_SETITEMDATA
        if (NoData()) return LB_ERR;
        m_entries[static_cast<size_t>(index)].data = l;
        return LB_OKAY;
    }
}

// The selected item, and finding items by their text.
LRESULT TCustomListBox::SelectionMessage(const TMessage& message)
{
    const int index = static_cast<int>(message.WParam);
    switch (message.Msg)
    {
    case LB_GETCURSEL:
        // No selection answers LB_ERR, which ItemIndex turns into -1.
        return m_selected >= 0 ? m_selected : LB_ERR;
    case LB_SETCURSEL:
        if (index < 0 || index >= ItemCount())
        {
            // An index out of range, -1 included, clears the selection and still answers LB_ERR.
            SelectItem(-1, false);
            return LB_ERR;
        }
        SelectItem(index, false);
        return index;
    case LB_GETSEL:
        return index < 0 || index >= ItemCount() ? LB_ERR : (index == m_selected ? 1 : 0);
    case LB_GETSELCOUNT:
        return LB_ERR; // single selection
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // wParam is the item to search after; -1 searches from item 0.
        return FindString(TextOf(message.LParam), index, message.Msg == LB_FINDSTRINGEXACT);
    default: // LB_SELECTSTRING
    {
        // LB_SELECTSTRING matches prefixes only and selects without notifying.
        int found = FindString(TextOf(message.LParam), index, false);
        if (found >= 0) SelectItem(found, false);
        return found;
    }
    }
}

// The first item in view and the caret.
LRESULT TCustomListBox::ScrollingMessage(const TMessage& message)
{
    const int index = static_cast<int>(message.WParam);
    switch (message.Msg)
    {
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted on an empty list, any other index must name an item; ScrollTo then
        // clamps, so 18 in 20 items with 5 rows gives a top of 15.
        if (index < 0 || (index >= ItemCount() && index > 0)) return LB_ERR;
        ScrollTo(index);
        return LB_OKAY;
    case LB_GETCARETINDEX:
        // With no caret the answer is 0, the item PaintItem puts the focus rectangle on.
        return m_caret >= 0 ? m_caret : 0;
    default: // LB_SETCARETINDEX
        if (index < 0 || index >= ItemCount()) return LB_ERR;
        m_caret = index;
        MakeVisible(index);
        if (m_redraw) Invalidate();
        return LB_OKAY;
    }
}

// The item height and where items are on the client area.
LRESULT TCustomListBox::SizeMessage(const TMessage& message)
{
    const int index = static_cast<int>(message.WParam);
    const LPARAM l = message.LParam;
    switch (message.Msg)
    {
    case LB_GETITEMHEIGHT:
        return ItemHeight();
    case LB_SETITEMHEIGHT:
    {
        // The height is in the low word of lParam and must lie in 1..255.
        int height = static_cast<int>(LOWORD(l));
        if (height <= 0 || height > 255) return LB_ERR;
        SetItemHeight(height);
        return LB_OKAY;
    }
    case LB_GETITEMRECT:
    {
        if (index < 0 || (index >= ItemCount() && index > 0) || !l) return LB_ERR;
        int h = ItemHeight();
        // Positions are relative to the top, so items above the view get negative tops: top 5,
        // index 3 and height 16 give -32.
        int top = (index - m_top) * h;
        *reinterpret_cast<RECT*>(l) = RECT{0, top, ClientWidth(), top + h};
        return 1;
    }
    default: // LB_ITEMFROMPOINT
    {
        TPoint p(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        int found = ItemAtPos(p, true);
        int count = ItemCount();
        bool outside = found < 0;
        // For a point off the items the high word is 1 and the low word is the nearest item by
        // height, clamped: a point below the last of 3 items gives item 2.
        if (outside) found = count == 0 ? 0 : std::clamp(m_top + p.y / ItemHeight(), 0, count - 1);
        return MAKELRESULT(found, outside ? 1 : 0);
    }
    }
}

// Painting, focus, keys and the mouse.
bool TCustomListBox::WindowMessage(TMessage& message)
{
    const WPARAM w = message.WParam;
    const LPARAM l = message.LParam;
    LRESULT& result = message.Result;
    switch (message.Msg)
    {
    case WM_SETREDRAW:
        // While m_redraw is off, changes skip Invalidate; turning it back on refreshes the bar and
        // repaints once.
        m_redraw = w != 0;
        if (m_redraw)
        {
            UpdateScrollBar();
            Invalidate();
        }
        result = 0;
        return true;
    case WM_GETDLGCODE:
        // Arrow keys and characters are asked for so that a dialog does not take them for
        // navigation.
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_KEYDOWN:
        KeyMove(static_cast<WORD>(w));
        result = 0;
        return true;
    case WM_CHAR:
        TypeChar(static_cast<WideChar>(w));
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        if (CanFocus() && !Focused()) SetFocus();
        // Capture keeps WM_MOUSEMOVE coming while the button is held outside the control, for the
        // drag below.
        if (HandleAllocated()) SetCapture(m_handle);
        int found = ItemAtPos(TPoint(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))), true);
        if (found >= 0)
        {
            bool same = found == m_selected;
            SelectItem(found, true);
            // SelectItem does not notify for the item already selected, so a click on it sends
            // LBN_SELCHANGE here and Click runs on every click.
            if (same && message.Msg == WM_LBUTTONDOWN) Notify(LBN_SELCHANGE);
            if (message.Msg == WM_LBUTTONDBLCLK) Notify(LBN_DBLCLK);
        }
        result = 0;
        return true;
    }
    case WM_MOUSEMOVE:
        if (HandleAllocated() && GetCapture() == m_handle && (w & MK_LBUTTON))
        {
            int count = ItemCount();
            if (count > 0)
            {
                // Dragging past an edge moves one item beyond it.
                int y = static_cast<short>(HIWORD(l));
                // Above the client the item one above the top is taken; SelectItem then scrolls it
                // into view, so holding the mouse above the list moves one item per move.
                int found = y < 0 ? m_top - 1 : m_top + y / ItemHeight();
                SelectItem(std::clamp(found, 0, count - 1), true);
            }
        }
        result = 0;
        return true;
    case WM_LBUTTONUP:
        if (HandleAllocated() && GetCapture() == m_handle) ReleaseCapture();
        result = 0;
        return true;
    case WM_MOUSEWHEEL:
    {
        int notches = pal::TakeWheelNotches(m_wheelRest, GET_WHEEL_DELTA_WPARAM(w));
        // Positive notches scroll toward the start: one notch with 3 lines per notch lowers the
        // top by 3, and ScrollTo clamps the result.
        if (notches) ScrollTo(m_top - notches * Mouse->WheelScrollLines());
        result = 0;
        return true;
    }
    case WM_VSCROLL:
    {
        // ScrollTo clamps whatever the bar asks for, SB_BOTTOM's item count included.
        ScrollTo(pal::ScrollLineTarget(m_handle, SB_VERT, LOWORD(w), m_top, VisibleItemCount(), ItemCount()));
        result = 0;
        return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repainting moves the focus rectangle on or off; false lets the inherited handling of the
        // focus message still run.
        Invalidate();
        return false;
    case WM_ERASEBKGND:
        // Erasing is skipped because Paint fills every pixel of the client area.
        result = 1;
        return true;
    default:
        return false;
    }
}

void TCustomListBox::DefaultHandler(TMessage& message)
{
    // List and window messages are answered here; any other goes to the inherited handler.
    if (ItemMessage(message) || WindowMessage(message)) return;
    TCustomControl::DefaultHandler(message);
}

void TCustomListBox::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CN_DRAWITEM:
        DrawItemMessage(message);
        return;
    case CN_COMMAND:
        switch (HIWORD(message.WParam))
        {
        case LBN_SELCHANGE:
            Click();
            break;
        case LBN_DBLCLK:
            DblClick();
            break;
        default:
            break;
        }
        message.Result = 0;
        return;
    case WM_ERASEBKGND:
        // The items paint the whole client area.
        message.Result = 1;
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

void TCustomListBox::DrawItemMessage(TMessage& message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
    message.Result = 1;
    if (!dis) return;
    // The state bits ODS_SELECTED to ODS_FOCUS are the first five owner-draw states in order.
    TOwnerDrawState state;
    for (int bit = 0; bit <= odFocused; ++bit)
        if (dis->itemState & (1u << bit)) state << static_cast<TOwnerDrawStateItem>(bit);
    TCanvas* own = TCustomControl::Canvas();
    std::unique_ptr<TCanvas> other;
    // The previous draw canvas is kept and put back at the end, so a draw inside a draw leaves the
    // outer one in place.
    TCanvas* saved = m_drawCanvas;
    // The control's own canvas is used when the DC is its own; any other DC gets a TCanvas that is
    // freed on return.
    if (own->HandleAllocated() && own->Handle() == dis->hDC)
        m_drawCanvas = own;
    else
    {
        other = std::make_unique<TCanvas>(dis->hDC);
        m_drawCanvas = other.get();
    }
    TCanvas* c = m_drawCanvas;
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // An itemID of -1 means no item, as the system sends for an empty list, and only the rectangle
    // is filled.
    int id = static_cast<int>(dis->itemID);
    TRect rect(dis->rcItem);
    if (id >= 0 && state.Contains(odSelected))
    {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
    }
    if (id >= 0)
        DrawItem(id, rect, state);
    else
        c->FillRect(rect);
    if (state.Contains(odFocused))
    {
        // DrawFocusRect draws by XOR, and black text on white gives the usual dotted rectangle.
        SetTextColor(c->Handle(), 0);
        SetBkColor(c->Handle(), 0xFFFFFF);
        DrawFocusRect(c->Handle(), &dis->rcItem);
    }
    m_drawCanvas = saved;
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // A handler replaces the default drawing entirely, the background fill included.
    if (OnDrawItem)
    {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas* c = Canvas();
    c->FillRect(rect);
    // An index past the count gets only the background.
    if (index >= Count()) return;
    UnicodeString text = m_items->Strings(index);
    RECT r{rect.left + kTextIndent, rect.top, rect.right, rect.bottom};
    DrawTextW(c->Handle(), text.c_str(), static_cast<int>(text.Length()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TCustomListBox::PaintItem(TCanvas* canvas, int index, const TRect& rect)
{
    bool focused = HandleAllocated() && GetFocus() == m_handle;
    // With no caret yet the focus rectangle goes on item 0.
    int caret = m_caret >= 0 ? m_caret : 0;
    if (OwnerDraw())
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_handle));
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (index == m_selected ? ODS_SELECTED : 0) |
                        (focused && index == caret ? ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = m_handle;
        dis.hDC = canvas->Handle();
        dis.rcItem = RECT{rect.left, rect.top, rect.right, rect.bottom};
        // No-data items have no data to pass, so itemData is 0.
        dis.itemData = NoData() ? 0 : static_cast<ULONG_PTR>(m_entries[static_cast<size_t>(index)].data);
        // The parent gets WM_DRAWITEM as from a system owner-draw list; with no parent the list
        // performs CN_DRAWITEM on itself so DrawItemMessage still runs.
        if (HWND parent = GetParent(m_handle))
            SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        else
            Perform(CN_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // The selection shows whether the list has the focus or not (only the focus rectangle goes).
    bool selected = index == m_selected;
    TColor back = selected ? clHighlight : Color();
    // A disabled list greys its text even on the selected item, whose background still shows the
    // highlight.
    TColor fore = !Enabled() ? clGrayText : selected ? clHighlightText : Font()->Color();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(back);
    canvas->FillRect(rect);
    HDC dc = canvas->Handle();
    // The background is already filled, so the text is drawn without its own background.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(fore));
    const UnicodeString& text = m_entries[static_cast<size_t>(index)].text;
    RECT r{rect.left + kTextIndent, rect.top, rect.right, rect.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.Length()), &r, DT_SINGLELINE | DT_NOPREFIX);
    if (focused && index == caret)
    {
        SetTextColor(dc, 0);
        SetBkColor(dc, 0xFFFFFF);
        RECT f{rect.left, rect.top, rect.right, rect.bottom};
        DrawFocusRect(dc, &f);
    }
}

void TCustomListBox::Paint()
{
    TCanvas* canvas = TCustomControl::Canvas();
    const int width = ClientWidth(), height = ClientHeight();
    const int h = ItemHeight();
    const int count = ItemCount();
    int y = 0;
    // Only the items in view are drawn (or asked for).
    for (int index = m_top; index < count && y < height; ++index, y += h)
        PaintItem(canvas, index, TRect(0, y, width, y + h));
    // The space below the last item is filled here because background erasing is skipped.
    if (y < height)
    {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(TRect(0, y, width, height));
    }
    if (count == 0 && HandleAllocated() && GetFocus() == m_handle)
    {
        // An empty list shows the focus on its first (missing) item.
        RECT f{0, 0, width, h};
        HDC dc = canvas->Handle();
        SetTextColor(dc, 0);
        SetBkColor(dc, 0xFFFFFF);
        DrawFocusRect(dc, &f);
    }
}

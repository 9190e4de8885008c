/*
 * Implements the check list box as a framed outer control holding an owner-drawn inner list box.
 * Item objects own text, state and enabled flag. Each change calls back into the box, which
 * mirrors the texts into the inner list, one entry per item, and invalidates it, while drawing
 * reads the item objects directly. Clicks on a check box and Space on the selected row go through
 * Toggle, which fires OnClickCheck. BeginUpdate and EndUpdate on the items suppress these
 * callbacks until the outermost EndUpdate rebuilds the inner list once.
 */
#include "platform/dx/cx_check_list_box.h"

#include "platform/gfx/check_mark.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace pal
{
class DxCheckInnerList : public TCustomListBox
{
public:
    DxCheckInnerList(TComponent* owner, TcxCheckListBox* box) : TCustomListBox(owner), m_box(box)
    {
        SetStyle(lbOwnerDrawFixed);
        SetItemHeight(20);
        SetBorderStyle(bsNone);
    }

protected:
    // Paints the row background, then the check box in skin colours, dimmed when the item or the
    // box is disabled. A checked item gets a mark, a grayed one a half-blended inner square. The
    // text follows the box, cut with an ellipsis.
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override
    {
        TCanvas* canvas = Canvas();
        HDC dc = canvas->Handle();
        // During an update the inner list is not synced and can hold more rows than there are
        // items, so such rows are skipped.
        if (index < 0 || index >= m_box->Items()->Count()) return;
        TcxCheckListBoxItem* item = m_box->Items()->Items(index);
        const DxSkinColors& c = m_box->LookAndFeel()->Skin()->Colors();
        const bool selected = state.Contains(odSelected);
        DxFillRect(dc, rect, selected ? c.selection : c.editBack);
        const TRect box = m_box->CheckRect(index);
        const bool enabled = item->Enabled() && m_box->Enabled();
        DxFillRect(dc, box, enabled ? c.editBack : c.tabBack);
        DxFrameRect(dc, box, enabled ? c.editBorder : c.disabledBorder);
        const TColor mark = enabled ? c.editText : c.menuDisabledText;
        if (item->State() == cbsChecked)
        {
            const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            DrawCheckMark(dc, POINT{cx - 4, cy - 2}, kSkinCheck, static_cast<COLORREF>(ColorToRGB(mark)));
        }
        else if (item->State() == cbsGrayed)
            DxFillRect(dc, TRect(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3),
                       DxBlend(mark, c.editBack, 50));
        canvas->Font()->SetColor(!enabled ? c.menuDisabledText : selected ? c.selectionText : c.editText);
        canvas->Brush()->SetStyle(bsClear);
        dc = canvas->Handle();
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(canvas->Font()->Color())));
        std::u16string text = item->Text().u16();
        // Text starts 6 pixels right of the check box.
        TRect tr(box.right + 6, rect.top, rect.right - 2, rect.bottom);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (state.Contains(odFocused)) canvas->DrawFocusRect(rect);
    }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TCustomListBox::MouseDown(button, shift, x, y);
        if (button != mbLeft) return;
        const int index = ItemAtPos(TPoint(x, y), true);
        if (index >= 0)
        {
            TRect hit = m_box->CheckRect(index);
            // The hit area is the 13-pixel box grown by 2 on each side, 17 by 17.
            hit.Inflate(2, 2);
            if (hit.Contains(TPoint(x, y))) m_box->Toggle(index);
        }
    }

    void KeyPress(WideChar& key) override
    {
        TCustomListBox::KeyPress(key);
        if (key == u' ' && ItemIndex() >= 0)
        {
            m_box->Toggle(ItemIndex());
            key = 0;
        }
    }

private:
    TcxCheckListBox* m_box;
};
} // namespace pal

// ---- Items ---------------------------------------------------------------------------------------

void TcxCheckListBoxItem::SetText(const UnicodeString& value)
{
    m_text = value;
    m_owner->ItemChanged(Index());
}

void TcxCheckListBoxItem::SetState(TcxCheckBoxState value)
{
    // An unchanged state returns without notifying, so nothing repaints; SetText and SetEnabled
    // always notify.
    if (value == m_state) return;
    m_state = value;
    m_owner->ItemChanged(Index());
}

void TcxCheckListBoxItem::SetEnabled(bool value)
{
    m_enabled = value;
    m_owner->ItemChanged(Index());
}

TcxCheckListBoxItem* TcxCheckListBoxItems::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_items[static_cast<size_t>(index)].get();
}

TcxCheckListBoxItem* TcxCheckListBoxItems::Add()
{
    m_items.push_back(std::make_unique<TcxCheckListBoxItem>(m_owner));
    // The index must be set before ItemAdded, which reads the last item.
    m_items.back()->m_index = Count() - 1;
    m_owner->ItemAdded();
    return m_items.back().get();
}

void TcxCheckListBoxItems::Delete(int index)
{
    // Called only for its range check, so a bad index throws before anything is erased.
    Items(index);
    m_items.erase(m_items.begin() + index);
    // Later items move down one, and their stored indexes are renumbered so ItemChanged still
    // finds their rows.
    for (int i = index; i < Count(); ++i)
        m_items[static_cast<size_t>(i)]->m_index = i;
    m_owner->ItemsChanged();
}

void TcxCheckListBoxItems::Clear()
{
    m_items.clear();
    m_owner->ItemsChanged();
}

void TcxCheckListBoxItems::BeginUpdate()
{
    ++m_owner->m_updates;
}

void TcxCheckListBoxItems::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing. Nested updates rebuild only when
    // the outermost one ends.
    if (m_owner->m_updates > 0 && --m_owner->m_updates == 0) m_owner->ItemsChanged();
}

// ---- The box -------------------------------------------------------------------------------------

TcxCheckListBox::TcxCheckListBox(TComponent* owner)
    : TCustomControl(owner), m_lookAndFeel(std::make_unique<TcxLookAndFeel>()),
      m_items(std::make_unique<TcxCheckListBoxItems>(this))
{
    SetBounds(0, 0, 121, 97);
    m_list = make<pal::DxCheckInnerList>(this, this);
    m_list->SetParent(this);
    m_list->SetAlign(alClient);
    m_list->SetTabStop(true);
    m_list->SetColor(m_lookAndFeel->Skin()->Colors().editBack);
    // A skin change recolours the inner list's background and repaints both controls.
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*)
    {
        m_list->SetColor(m_lookAndFeel->Skin()->Colors().editBack);
        Invalidate();
        m_list->Invalidate();
    };
    SetBorderWidth(1);
}

TcxCheckListBox::~TcxCheckListBox() = default;

TCustomListBox* TcxCheckListBox::InnerListBox() const
{
    return m_list;
}

int TcxCheckListBox::ItemIndex() const
{
    return m_list->ItemIndex();
}

void TcxCheckListBox::SetItemIndex(int value)
{
    m_list->SetItemIndex(value);
}

TRect TcxCheckListBox::CheckRect(int index) const
{
    const TRect r = m_list->ItemRect(index);
    // A 13-pixel box, 4 pixels in from the left and centred vertically. For a 20-pixel row at top
    // 40, the box top is 40 + (20-13)/2 = 43.
    const int size = 13, top = r.top + (r.Height() - size) / 2;
    return TRect(r.left + 4, top, r.left + 4 + size, top + size);
}

void TcxCheckListBox::Toggle(int index)
{
    TcxCheckListBoxItem* item = m_items->Items(index);
    // On a disabled item or box nothing changes and no event fires.
    if (!item->Enabled() || !Enabled()) return;
    const TcxCheckBoxState old = item->State();
    // A grayed item, like an unchecked one, becomes checked.
    item->SetState(old == cbsChecked ? cbsUnchecked : cbsChecked);
    if (OnClickCheck) OnClickCheck(this, index, old, item->State());
}

void TcxCheckListBox::ItemsChanged()
{
    if (m_updates > 0) return;
    // The inner list holds one entry per item (its text only serves the list's typing search).
    const int keep = m_list->ItemIndex();
    m_list->Items()->BeginUpdate();
    m_list->Items()->Clear();
    for (int i = 0; i < m_items->Count(); ++i)
        m_list->Items()->Add(m_items->Items(i)->Text());
    m_list->Items()->EndUpdate();
    if (keep < m_items->Count()) m_list->SetItemIndex(keep);
    m_list->Invalidate();
}

void TcxCheckListBox::ItemAdded()
{
    if (m_updates > 0) return;
    // Appends just the new text instead of rebuilding, so each Add costs the same however many
    // items exist.
    m_list->Items()->Add(m_items->Items(m_items->Count() - 1)->Text());
    m_list->Invalidate();
}

void TcxCheckListBox::ItemChanged(int index)
{
    if (m_updates > 0 || index < 0) return;
    // The inner text is rewritten only when it differs and the row exists there. State and enabled
    // changes only repaint.
    if (index < m_list->Items()->Count() && m_list->Items()->Strings(index) != m_items->Items(index)->Text())
        m_list->Items()->SetStrings(index, m_items->Items(index)->Text());
    m_list->Invalidate();
}

void TcxCheckListBox::Paint()
{
    const pal::DxSkinColors& c = m_lookAndFeel->Skin()->Colors();
    // Draws only the one-pixel frame that SetBorderWidth(1) leaves around the inner list.
    pal::DxFrameRect(Canvas()->Handle(), ClientRect(), c.editBorder);
}

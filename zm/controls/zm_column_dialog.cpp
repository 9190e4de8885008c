/*
 * Builds the column dialog in code and runs it. ShowDialog creates it, hands it the owner's
 * images, loads each column as a list item, shows it modally and, after OK, writes the order and
 * visibility back and has the owner refresh. Each item keeps its column in Data, and its
 * StateIndex holds the check: 0 is unchecked, 1 is checked, and the first item carries 2 more,
 * which locks its check and its place. The side buttons reorder or reset the items. A press and
 * release on one state icon toggles that item, and a linked column follows it.
 */
#include "zm/controls/zm_column_dialog.h"

namespace ZM
{
namespace
{
ZM_Panel* MakePanel(TComponent* owner, TWinControl* parent, TAlign align, int size, int tag)
{
    ZM_Panel* p = NewFlatPanel(owner, parent, align, size);
    p->SetTag(tag);
    return p;
}

ZM_custom_button* MakeButton(TComponent* owner, TWinControl* parent, int top, int height, int image,
                             const UnicodeString& hint)
{
    auto* b = new ZM_custom_button(owner);
    static_cast<TControl*>(b)->SetParent(parent);
    b->SetTop(top);
    b->SetHeight(height);
    b->SetAlign(alTop);
    b->SetFlat(true);
    if (image >= 0) b->setImageIndex(image);
    if (!hint.IsEmpty())
    {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

// Sort callback for CustomSort: each LPARAM is a list item whose Data is its column, so items are
// ordered as TColumns::compareId orders their columns.
int CompareById(LPARAM a, LPARAM b, LPARAM)
{
    auto* ca = static_cast<TColumn*>(reinterpret_cast<TListItem*>(a)->Data());
    auto* cb = static_cast<TColumn*>(reinterpret_cast<TListItem*>(b)->Data());
    return TColumns::compareId(ca, cb);
}

// Brackets item changes with BeginUpdate and EndUpdate so the list repaints once, also when an
// exception leaves the block.
class ItemsUpdate
{
public:
    explicit ItemsUpdate(TListItems* items) : m_items(items) { m_items->BeginUpdate(); }
    ~ItemsUpdate() { m_items->EndUpdate(); }

private:
    TListItems* m_items;
};
} // namespace

TColumnDialog::TColumnDialog() : TSizeForm(true)
{
    SetCaption(u"Zarządzanie kolumnami");
    SetBorderIcons(TBorderIcons() << biSystemMenu);
    SetPosition(poMainFormCenter);

    // The bottom strip is 33 pixels high and holds a 195-pixel panel for OK at left 0 and Cancel
    // at left 100, each 90 wide.
    ZM_Panel* bottom = MakePanel(this, this, alBottom, 33, 2);
    bottom->SetBorderWidth(4);
    bottom->SetParentColor(true);
    ZM_Panel* buttons = MakePanel(this, bottom, alRight, 195, -1);
    buttons->SetParentColor(true);
    auto* ok = new TButton(this);
    static_cast<TControl*>(ok)->SetParent(buttons);
    ok->SetBounds(0, 0, 90, 25);
    ok->SetCaption(u"OK");
    ok->SetDefault(true);
    // Enter and Escape end ShowModal with these results, and Execute tests for mrOk.
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(this);
    static_cast<TControl*>(cancel)->SetParent(buttons);
    cancel->SetBounds(100, 0, 90, 25);
    cancel->SetCaption(u"Anuluj");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);

    ZM_Panel* hline = MakePanel(this, this, alBottom, 2, 0);
    hline->SetBevelOuter(bvLowered);
    hline->SetTop(0);
    ZM_Panel* side = MakePanel(this, this, alRight, 32, 1);
    side->SetBorderWidth(2);
    side->SetFullRepaint(false);
    ZM_Panel* vline = MakePanel(this, this, alRight, 2, 0);
    vline->SetBevelOuter(bvLowered);
    vline->SetLeft(0);
    ZM_Panel* client = MakePanel(this, this, alClient, 0, 1);
    client->SetBorderWidth(0);
    client->SetTabOrder(0);

    m_list = new TListView(this);
    static_cast<TControl*>(m_list)->SetParent(client);
    m_list->SetAlign(alClient);
    m_list->SetBorderStyle(bsNone);
    m_list->SetViewStyle(vsReport);
    m_list->SetRowSelect(true);
    m_list->SetCheckboxes(false);
    m_list->SetReadOnly(true);
    m_list->SetTabOrder(0);
    m_list->SetParentColor(false);
    m_list->SetDoubleBuffered(true);
    // The first column is a fixed 25-pixel cell for the state image that draws the check. addItem
    // puts the caption in a sub-item, so it shows in the auto-sized second column.
    TListColumn* check = m_list->Columns()->Add();
    check->SetWidth(25);
    check->SetMinWidth(25);
    check->SetMaxWidth(25);
    TListColumn* name = m_list->Columns()->Add();
    name->SetAutoSize(true);
    name->SetCaption(u"Nazwa");
    m_list->OnSelectItem = TLVSelectItemEvent(this, &TColumnDialog::listSelectItem);
    m_list->OnMouseDown = TMouseEvent(this, &TColumnDialog::listMouseDown);
    m_list->OnMouseUp = TMouseEvent(this, &TColumnDialog::listMouseUp);

    // The buttons stack down the side panel at tops 0, 28, 56 and 64: up, down, an 8-pixel
    // disabled separator, and default. 2, 3 and 4 are image indexes into the list set by
    // setImages.
    m_up = MakeButton(this, side, 0, 28, 2, u"Przesuń w górę|Przesuwa kolumnę w górę");
    m_up->SetPosition(BP_LEFT);
    m_up->SetVertical(true);
    m_down = MakeButton(this, side, 28, 28, 3, u"Przesuń w dół|Przesuwa kolumnę w dół");
    m_down->SetPosition(BP_RIGHT);
    m_down->SetVertical(true);
    ZM_custom_button* separator = MakeButton(this, side, 56, 8, -1, UnicodeString());
    separator->SetEnabled(false);
    separator->setSeparator(true);
    m_default = MakeButton(this, side, 64, 28, 4, u"Przywróć domyślne|Przywraca domyślne ustawienie kolumn");
    m_up->OnClick = TNotifyEvent(this, &TColumnDialog::buttonUpClick);
    m_down->OnClick = TNotifyEvent(this, &TColumnDialog::buttonDownClick);
    m_default->OnClick = TNotifyEvent(this, &TColumnDialog::buttonDefaultClick);
    // listSelectItem enables the move buttons once an item is selected.
    m_up->SetEnabled(false);
    m_down->SetEnabled(false);
}

TColumnDialog::~TColumnDialog() = default;

void TColumnDialog::setImages(TCustomImageList* list)
{
    if (list == m_images) return;
    m_images = list;
    m_up->setImageList(list);
    m_down->setImageList(list);
    m_default->setImageList(list);
}

void TColumnDialog::setCheckImages(TCustomImageList* list)
{
    if (list == m_checkImages) return;
    m_checkImages = list;
    m_list->SetStateImages(list);
}

TListItem* TColumnDialog::addItem(TColumn* column, int index)
{
    // Index -1 appends; any other index inserts at that position.
    TListItem* item = index == -1 ? m_list->Items()->Add() : m_list->Items()->Insert(index);
    UnicodeString caption = column->Caption();
    // Line breaks in a caption become spaces so a multi-line header caption fits one list row.
    for (char16_t& c : caption.u16())
        if (c == u'\n') c = u' ';
    item->SubItems()->Add(caption);
    item->SetStateIndex(column->Visible() ? 1 : 0);
    item->SetData(column);
    return item;
}

TColumn* TColumnDialog::getColumn(TListItem* item) const
{
    return item ? static_cast<TColumn*>(item->Data()) : nullptr;
}

TListItem* TColumnDialog::getLinkedItem(TListItem* item) const
{
    TColumn* column = getColumn(item);
    if (!column || column->LinkedColumn == -1) return nullptr;
    for (int i = 0; i < m_list->Items()->Count(); ++i)
    {
        TListItem* other = m_list->Items()->Item(i);
        if (getColumn(other) && getColumn(other)->ID() == column->LinkedColumn) return other;
    }
    return nullptr;
}

void TColumnDialog::LoadColumns(TColumns* columns)
{
    for (int i = 0; i < columns->Count(); ++i)
        addItem(columns->getItem(i), -1);
    // Adding 2 locks the first item (state 2 or 3): listMouseUp toggles only states 0 and 1, and
    // MoveSelected never moves position 0.
    if (m_list->Items()->Count() > 0)
    {
        TListItem* first = m_list->Items()->Item(0);
        first->SetStateIndex(first->StateIndex() + 2);
        first->SetSelected(true);
        first->SetFocused(true);
        listSelectItem(m_list, first, true);
    }
    // 21 pixels per column plus 60; example: 8 columns give a client height of 228.
    SetClientHeight(21 * columns->Count() + 60);
}

bool TColumnDialog::Execute()
{
    return ShowModal() == mrOk;
}

void TColumnDialog::SaveColumns()
{
    for (int i = 0; i < m_list->Items()->Count(); ++i)
    {
        TListItem* item = m_list->Items()->Item(i);
        TColumn* column = getColumn(item);
        // The list order becomes the collection order. An odd state means visible, so a locked 3
        // stays visible and a locked 2 stays hidden.
        column->SetIndex(i);
        column->setVisible(item->StateIndex() % 2 == 1);
    }
}

void TColumnDialog::update_design()
{
    TSizeForm::update_design();
    m_list->SetColor(clWhite);
    m_list->Font()->SetSize(m_list->Font()->Size() + 1);
}

void TColumnDialog::listSelectItem(TObject*, TListItem*, bool)
{
    TListItem* selected = m_list->Selected();
    const int p = selected ? selected->Index() : -1;
    const int last = m_list->Items()->Count() - 1;
    // Example with five items: position 0 enables neither button, 1 only down, 2 and 3 both, and 4
    // only up.
    m_up->SetEnabled(selected && p > 1);
    m_down->SetEnabled(selected && p > 0 && p < last);
}

void TColumnDialog::MoveSelected(int delta)
{
    TListItem* item = m_list->Selected();
    if (!item) return;
    const int p = item->Index();
    const int count = m_list->Items()->Count();
    // The first item never moves and nothing moves above it; the last item stays last.
    if (p < 1 || p + delta < 1 || p + delta >= count) return;
    TListItem* moved;
    {
        ItemsUpdate update(m_list->Items());
        // The state is saved first because addItem rebuilds it from the column's Visible, which
        // keeps its old value until SaveColumns. Without this, an unsaved toggle would be lost.
        const int state = item->StateIndex();
        TColumn* column = getColumn(item);
        item->Delete();
        // Example: moving position 3 down deletes it and inserts at 4, so the item lands one place
        // lower.
        moved = addItem(column, p + delta);
        moved->SetStateIndex(state);
    }
    moved->SetSelected(true);
    moved->SetFocused(true);
    // Selection and focus are set after EndUpdate, and MakeVisible(false) scrolls the whole item
    // into view.
    moved->MakeVisible(false);
}

void TColumnDialog::buttonUpClick(TObject*)
{
    MoveSelected(-1);
}

void TColumnDialog::buttonDownClick(TObject*)
{
    MoveSelected(1);
}

void TColumnDialog::buttonDefaultClick(TObject*)
{
    ItemsUpdate update(m_list->Items());
    // Sorting by id restores the declared order. Each state is then rebuilt from defaultVisible,
    // with the lock on whichever item is now first. UpdateWidth runs on each column at once, not
    // only after OK.
    m_list->CustomSort(CompareById, 0);
    for (int i = 0; i < m_list->Items()->Count(); ++i)
    {
        TListItem* item = m_list->Items()->Item(i);
        TColumn* column = getColumn(item);
        item->SetStateIndex((column->defaultVisible ? 1 : 0) + (i == 0 ? 2 : 0));
        column->UpdateWidth();
    }
}

void TColumnDialog::listMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    m_pressed = nullptr;
    // Only a left press on a state icon is remembered; any other press clears it, so the release
    // that follows toggles nothing.
    if (button == mbLeft && m_list->GetHitTestInfoAt(x, y).Contains(htOnStateIcon))
        m_pressed = m_list->GetItemAt(x, y);
}

void TColumnDialog::listMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y)
{
    TListItem* pressed = m_pressed;
    m_pressed = nullptr;
    // A toggle needs the press and the release on the same item's state icon. Moving off the icon
    // or onto another item cancels it.
    if (button != mbLeft || !pressed || !m_list->GetHitTestInfoAt(x, y).Contains(htOnStateIcon) ||
        m_list->GetItemAt(x, y) != pressed)
        return;
    const int state = pressed->StateIndex();
    if (state != 0 && state != 1) return; // the first item's check is locked
    pressed->SetStateIndex(1 - state);
    TListItem* linked = getLinkedItem(pressed);
    // The linked item takes the same new state unless it is the locked first item. Example:
    // unchecking an item in state 1 sets both items to 0.
    if (linked && (linked->StateIndex() == 0 || linked->StateIndex() == 1)) linked->SetStateIndex(1 - state);
}

// ---- TColumns::ShowDialog lives here: it is the dialog's only opener. ----

void TColumns::ShowDialog()
{
    // The dialog is freed on both paths: the catch frees it and rethrows, and the normal path
    // frees it after the modal run. With no owner it gets no images.
    TColumnDialog* dialog = new TColumnDialog();
    try
    {
        dialog->setImages(m_owner ? m_owner->ColumnImages() : nullptr);
        dialog->setCheckImages(m_owner ? m_owner->ColumnCheckImages() : nullptr);
        dialog->LoadColumns(this);
        if (dialog->Execute())
        {
            // Only OK writes back; Cancel drops the list order and check changes.
            dialog->SaveColumns();
            if (m_owner) m_owner->InvalidateColumns();
        }
    }
    catch (...)
    {
        dialog->Free();
        throw;
    }
    dialog->Free();
}

} // namespace ZM

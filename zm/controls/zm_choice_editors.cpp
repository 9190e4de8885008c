/*
 * Implements the combo box and the date picker. Entering saves the current contents and applies
 * the focused colour pair; leaving applies the normal pair and then tells the grid capability. Esc
 * restores the saved contents, and an Enter the capability does not take moves focus on when no
 * grid is set. The combo also draws its own items and, with insert mode off, overwrites the
 * character under the caret.
 */
#include "zm/controls/zm_choice_editors.h"

#include "zm/controls/zm_editor_properties.h"
#include "zm/controls/zm_edits.h"

namespace
{
template <class Control>
void ApplyColours(Control* control, const TColor (&colors)[4], bool focused)
{
    // The colour array holds the normal font colour at 0, the normal background at 1, the focused
    // font colour at 2 and the focused background at 3.
    control->SetColor(colors[focused ? 3 : 1]);
    control->Font()->SetColor(colors[focused ? 2 : 0]);
}
} // namespace

// ---- ZM_combo ------------------------------------------------------------------------------------

ZM_combo::ZM_combo(TComponent* owner) : TCustomComboBox(owner)
{
    m_ownerDrawItems = true;
}

const pal::PropertyTable& ZM_combo::StaticProperties()
{
    using P = pal::Publish<ZM_combo>;
    using E = ZM_combo;
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        zm_properties_with_colors<E>(
            {
                P::Boolean(u"AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(true),
                P::Integer(u"ComboHeight", &E::ComboHeight, &E::set_combo_height).Default(15),
            },
            false,
            {
                P::Boolean(u"InsertMode", &E::InsertMode, &E::set_insert_mode).Default(true),
            }));
    return table;
}

void ZM_combo::Register()
{
    zm_register_class<ZM_combo>();
}

void ZM_combo::set_combo_height(int height)
{
    m_comboHeight = height;
    // WPARAM -1 sets the height of the selection field. Before a handle exists, CreateHandle sends
    // the stored height instead.
    if (HandleAllocated()) SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
}

void ZM_combo::set_color(int index, TColor color)
{
    if (index >= 0 && index < 4) m_colors[index] = color;
}

void ZM_combo::CreateHandle()
{
    TCustomComboBox::CreateHandle();
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m_comboHeight);
}

void ZM_combo::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // A handler replaces the default drawing entirely, the background fill included.
    if (OnDrawItem)
    {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas* c = Canvas();
    // The fill comes first, so an index outside the items (such as -1) still gets its background
    // cleared.
    c->FillRect(rect);
    if (index < 0 || index >= Items()->Count()) return;
    UnicodeString text = Items()->Strings(index);
    // The text is indented 3 pixels, and DT_NOPREFIX shows an ampersand as itself.
    RECT r = {rect.left + 3, rect.top, rect.right, rect.bottom};
    SetBkMode(c->Handle(), TRANSPARENT);
    SetTextColor(c->Handle(), static_cast<COLORREF>(ColorToRGB(c->Font()->Color())));
    SelectObject(c->Handle(), c->Font()->Handle());
    DrawTextW(c->Handle(), text.c_str(), static_cast<int>(text.Length()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void ZM_combo::DoEnter()
{
    ApplyColours(this, m_colors, true);
    // Saving on every entry makes Esc return the value the field had when focus arrived.
    save_contents();
    if (m_autoSelect) SelectAll();
    TCustomComboBox::DoEnter();
}

void ZM_combo::DoExit()
{
    ApplyColours(this, m_colors, false);
    TCustomComboBox::DoExit();
    m_capability.do_exit();
}

void ZM_combo::KeyDown(WORD& key, TShiftState shift)
{
    // The arrows open the list before the base class moves the selection, and only when
    // AutoDropDown is set.
    if ((key == VK_UP || key == VK_DOWN) && AutoDropDown() && !DroppedDown()) SetDroppedDown(true);
    TCustomComboBox::KeyDown(key, shift);
    if (key == VK_ESCAPE)
    {
        return_contents();
        if (m_autoSelect) SelectAll();
    }
    int index = ItemIndex();
    bool taken = false;
    // The arrows are kept from the capability, so they stay list navigation.
    if (key != VK_UP && key != VK_DOWN) taken = m_capability.key_down(key, shift);
    if (key == VK_RETURN && !taken && !m_capability.get_grid()) select_next();
    // If the capability or select_next changed the item index, it is put back to the value it had
    // after the base handling.
    if (ItemIndex() != index) SetItemIndex(index);
}

void ZM_combo::KeyPress(WideChar& key)
{
    // Only printable characters (code 32 and up, DEL excluded) are overwritten, and only when
    // there is an edit part. Setting key to 0 stops the base class from inserting the character a
    // second time.
    if (!m_insertMode && key >= 32 && key != 127 && HasEditPart())
    {
        m_overwriteText = Text();
        int p = SelStart();
        if (zm_overwrite_char(m_overwriteText, p, SelLength(), key))
        {
            SetText(m_overwriteText);
            SetSelStart(p);
            key = 0;
            // Setting the text in code does not mark it as typed, so Change is raised for the
            // overwrite.
            Change();
        }
    }
    TCustomComboBox::KeyPress(key);
    m_capability.key_press(key);
}

// ---- ZM_date_picker ------------------------------------------------------------------------------

const pal::PropertyTable& ZM_date_picker::StaticProperties()
{
    using P = pal::Publish<ZM_date_picker>;
    using E = ZM_date_picker;
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        zm_properties_with_colors<E>(
            {
                P::Integer(u"ComboHeight", &E::ComboHeight, &E::set_combo_height).Default(15),
                P::Boolean(u"Aborted", &E::Aborted, nullptr).Stored(false),
            },
            false,
            {
                P::Boolean(u"InsertMode", &E::InsertMode, &E::set_insert_mode).Default(true),
            }));
    return table;
}

void ZM_date_picker::Register()
{
    zm_register_class<ZM_date_picker>();
}

void ZM_date_picker::set_combo_height(int height)
{
    m_comboHeight = height;
    if (HandleAllocated()) SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
}

void ZM_date_picker::set_color(int index, TColor color)
{
    if (index >= 0 && index < 4) m_colors[index] = color;
}

void ZM_date_picker::CreateHandle()
{
    TDateTimePicker::CreateHandle();
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m_comboHeight);
}

void ZM_date_picker::DoEnter()
{
    // The flag is cleared on every entry and set by Esc, so Aborted describes only the latest
    // visit.
    m_aborted = false;
    ApplyColours(this, m_colors, true);
    save_contents();
    TDateTimePicker::DoEnter();
}

void ZM_date_picker::DoExit()
{
    ApplyColours(this, m_colors, false);
    TDateTimePicker::DoExit();
    m_capability.do_exit();
}

void ZM_date_picker::KeyDown(WORD& key, TShiftState shift)
{
    TDateTimePicker::KeyDown(key, shift);
    if (key == VK_ESCAPE)
    {
        return_contents();
        m_aborted = true;
    }
    // The arrows stay with the picker for stepping its fields and are not passed to the
    // capability.
    if (key == VK_UP || key == VK_DOWN) return;
    bool taken = m_capability.key_down(key, shift);
    if (key == VK_RETURN && !taken && !m_capability.get_grid()) select_next();
}

void ZM_date_picker::KeyPress(WideChar& key)
{
    TDateTimePicker::KeyPress(key);
    m_capability.key_press(key);
}

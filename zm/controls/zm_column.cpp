/*
 * Implements the column item's streaming table, copying, display name and visibility setters.
 * setVisible(false) reaches the grid through the collection's owner, and only hides the column
 * there once the grid is initialized; before that only the flags change. Enable shows nothing in
 * the grid: it only resets the flags.
 */
#include "zm/controls/zm_column.h"

#include "zm/controls/zm_column_grid.h"

ZM_column::ZM_column(TCollection* collection) : TCollectionItem(collection) {}

const pal::PropertyTable& ZM_column::StaticProperties()
{
    // Editor is a reference to a control of the form: the stand-in's tables have no component
    // references, so it is not streamed.
    using P = pal::Publish<ZM_column>;
    // The table has no parent table, and its defaults match the field initializers in the header.
    static const pal::PropertyTable table(
        nullptr, {
                     P::AnsiString(u"Id", &ZM_column::Id, &ZM_column::setId),
                     P::String(u"Caption", &ZM_column::Caption, &ZM_column::setCaption),
                     P::String(u"Mask", &ZM_column::Mask, &ZM_column::setMask),
                     P::Integer(u"Width", &ZM_column::Width, &ZM_column::setWidth).Default(0),
                     P::Boolean(u"Hidden", &ZM_column::Hidden, &ZM_column::setHidden).Default(false),
                     P::Boolean(u"Disabled", &ZM_column::Disabled, &ZM_column::setDisabled).Default(false),
                     P::Boolean(u"Align", &ZM_column::Align, &ZM_column::setAlign).Default(false),
                     P::Boolean(u"Hint", &ZM_column::Hint, &ZM_column::setHint).Default(false),
                     P::Boolean(u"Visible", &ZM_column::Visible, &ZM_column::setVisible).Default(true),
                     P::Integer(u"Tag", &ZM_column::Tag, &ZM_column::setTag).Default(0),
                 });
    return table;
}

UnicodeString ZM_column::DisplayName() const
{
    // Example: caption "Name", mask "XXXX" and no editor give "Name (XXXX) = ".
    return m_caption + u" (" + m_mask + u") = " + (m_editor ? m_editor->Name() : UnicodeString());
}

TPersistent* ZM_column::GetOwner() const
{
    return Collection();
}

void ZM_column::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<ZM_column*>(source);
    if (!other)
    {
        TCollectionItem::Assign(source);
        return;
    }
    m_id = other->m_id;
    m_caption = other->m_caption;
    m_mask = other->m_mask;
    m_width = other->m_width;
    m_hidden = other->m_hidden;
    m_disabled = other->m_disabled;
    m_align = other->m_align;
    m_hint = other->m_hint;
    // Only the pointer is copied, so both columns then refer to the same form control.
    m_editor = other->m_editor;
    m_visible = other->m_visible;
    m_tag = other->m_tag;
}

void ZM_column::setVisible(bool value)
{
    m_visible = value;
    // Making a column visible only sets the flag: Hidden and the grid are left as they are.
    if (value) return;
    m_hidden = true;
    TCollection* columns = Collection();
    auto* grid = columns ? dynamic_cast<ZM_column_grid*>(columns->Owner()) : nullptr;
    // The column's collection index is its id, which is what the grid expects here.
    if (grid && grid->isInitialized() && !grid->getColHidden(Index())) grid->setColHidden(Index(), true);
}

void ZM_column::Disable(bool hidden)
{
    m_disabled = true;
    m_hidden = hidden;
    // Disable(false) leaves Visible as it was; only a hidden disable reaches the grid.
    if (hidden) setVisible(false);
}

void ZM_column::Enable(bool hidden)
{
    m_disabled = false;
    m_hidden = hidden;
    m_visible = true;
}

ZM_columns::ZM_columns(TPersistent* owner) : TOwnedCollection(owner, TCollectionItemClass::Of<ZM_column>()) {}

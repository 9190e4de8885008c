/*
 * Keeps the owning TColumns' totalWidth in step with its columns: each change of width or
 * visibility, and Assign, adds the difference before the new value is stored, and only visible
 * widths count. UpdateWidth measures text through the collection's owner unless fixedWidth is set.
 * It returns without calling Changed when the width stays the same, so a caption change can report
 * nothing.
 */
#include "zm/controls/zm_plan_column.h"

#include "zm/controls/zm_plan_columns.h"

namespace ZM
{

TColumn::TColumn(TCollection* collection) : TCollectionItem(collection) {}

TColumn::~TColumn() = default;

const pal::PropertyTable& TColumn::StaticProperties()
{
    using P = pal::Publish<TColumn>;
    static const pal::PropertyTable table(
        nullptr,
        {
            P::String(u"Caption", &TColumn::Caption, &TColumn::setCaption),
            P::String(u"Mask", &TColumn::Mask, &TColumn::setMask),
            P::Integer(u"Width", &TColumn::Width, &TColumn::setWidth).Default(0),
            P::Boolean(u"DrawTree", &TColumn::DrawTree, &TColumn::setDrawTree).Default(false),
            P::Boolean(u"Visible", &TColumn::Visible, &TColumn::setVisible).Default(true),
            P::Enumeration(
                u"Editor", [](const TColumn& c) { return static_cast<int>(c.Editor); },
                [](TColumn& c, int v) { c.Editor = static_cast<TEditorType>(v); },
                {u"etNone", u"etText", u"etMultiLine", u"etNumber", u"etDateTime", u"etBool"})
                .Default(0),
            P::Integer(
                u"LinkedColumn", [](const TColumn& c) { return c.LinkedColumn; },
                [](TColumn& c, int v) { c.LinkedColumn = v; })
                .Default(0),
        });
    return table;
}

void TColumn::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TColumn*>(source);
    if (!other)
    {
        TCollectionItem::Assign(source);
        return;
    }
    TColumns* columns = getColumns();
    // The old width is removed before copying and the new one added after, each only if visible at
    // that moment: a visible column of width 50 given a hidden one of width 80 lowers the total by
    // 50.
    if (columns && m_visible) columns->totalWidth -= m_width;
    m_caption = other->m_caption;
    m_mask = other->m_mask;
    m_width = other->m_width;
    m_drawTree = other->m_drawTree;
    m_visible = other->m_visible;
    Editor = other->Editor;
    LinkedColumn = other->LinkedColumn;
    fixedWidth = other->fixedWidth;
    defaultVisible = other->defaultVisible;
    if (columns && m_visible) columns->totalWidth += m_width;
    Changed(false);
}

void TColumn::setCaption(const UnicodeString& value)
{
    if (value == m_caption) return;
    m_caption = value;
    UpdateWidth();
}

void TColumn::setMask(const UnicodeString& value)
{
    if (value == m_mask) return;
    m_mask = value;
    UpdateWidth();
}

void TColumn::setWidth(int value)
{
    if (value == m_width) return;
    TColumns* columns = getColumns();
    // A hidden column's width does not count, so only a visible one moves the total, for example
    // by +20 when going from 40 to 60.
    if (columns && m_visible) columns->totalWidth += value - m_width;
    m_width = value;
    Changed(false);
}

void TColumn::setVisible(bool value)
{
    if (value == m_visible) return;
    TColumns* columns = getColumns();
    // Showing adds the whole width to the total and hiding subtracts it.
    if (columns) columns->totalWidth += value ? m_width : -m_width;
    m_visible = value;
    Changed(false);
}

void TColumn::setDrawTree(bool value)
{
    if (value == m_drawTree) return;
    m_drawTree = value;
    Changed(false);
}

void TColumn::UpdateWidth()
{
    // A fixedWidth other than 0 wins over measuring. Otherwise, a mask 30 pixels wide and a
    // caption 45 pixels wide give 45 + 4 = 49.
    int w = fixedWidth;
    TColumns* columns = getColumns();
    if (w == 0)
    {
        TColumnsOwner* owner = columns ? columns->getOwner() : nullptr;
        // Without an owner to measure with, the width stays as it is.
        if (!owner) return;
        w = std::max(owner->TextWidth(m_mask), owner->TextWidth(m_caption)) + 4;
    }
    if (w == m_width) return;
    if (columns && m_visible) columns->totalWidth += w - m_width;
    m_width = w;
    Changed(false);
}

TColumn* TColumn::Next() const
{
    TColumns* columns = getColumns();
    if (!columns) return nullptr;
    for (int i = Index() + 1; i < columns->Count(); ++i)
        if (columns->getItem(i)->Visible()) return columns->getItem(i);
    return nullptr;
}

TColumn* TColumn::Prev(bool all) const
{
    TColumns* columns = getColumns();
    if (!columns) return nullptr;
    // With all false the search stops at firstSelectable: starting from index 4 with
    // firstSelectable 2, only indexes 3 and 2 are looked at; the i >= 0 test covers a negative
    // bound.
    int bound = all ? 0 : columns->firstSelectable;
    for (int i = Index() - 1; i >= bound && i >= 0; --i)
        if (columns->getItem(i)->Visible()) return columns->getItem(i);
    return nullptr;
}

TColumns* TColumn::getColumns() const
{
    return static_cast<TColumns*>(Collection());
}

} // namespace ZM

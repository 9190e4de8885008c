/*
 * Each LabelItem holds a title, a text and a visibility and keeps two labels parented to the
 * group; every setter asks its collection to realign. realignControls counts the visible items,
 * makes missing labels, measures the widest bold title, then places one row per visible item and
 * stores the total height that CanAutoSize hands back. The group's m_aligning flag keeps
 * realignment from re-entering itself through AdjustSize or Resize. A font change recomputes the
 * row height before realigning.
 */
#include "zm/controls/zm_label_group.h"

#include <algorithm>

LabelItem::LabelItem(TCollection* collection) : TCollectionItem(collection) {}

LabelItem::~LabelItem() = default;

const pal::PropertyTable& LabelItem::StaticProperties()
{
    using P = pal::Publish<LabelItem>;
    static const pal::PropertyTable table(
        nullptr, {
                     P::String(u"Title", &LabelItem::Title, &LabelItem::setTitle),
                     P::String(u"Text", &LabelItem::Text, &LabelItem::setText),
                     P::Boolean(u"Visible", &LabelItem::Visible, &LabelItem::setVisible).Default(true),
                 });
    return table;
}

void LabelItem::setTitle(const UnicodeString& value)
{
    // The equality check keeps a repeated assignment from realigning again.
    if (value == m_title) return;
    m_title = value;
    if (m_titleLabel) m_titleLabel->SetCaption(value);
    requestAlign();
}

void LabelItem::setText(const UnicodeString& value)
{
    if (value == m_text) return;
    m_text = value;
    if (m_textLabel) m_textLabel->SetCaption(value);
    requestAlign();
}

void LabelItem::setVisible(bool value)
{
    if (value == m_visible) return;
    m_visible = value;
    if (m_titleLabel) m_titleLabel->SetVisible(value);
    if (m_textLabel) m_textLabel->SetVisible(value);
    requestAlign();
}

void LabelItem::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<LabelItem*>(source);
    if (!other)
    {
        TCollectionItem::Assign(source);
        return;
    }
    // Each setter realigns on its own, so copying a differing item can realign up to three times.
    setTitle(other->m_title);
    setText(other->m_text);
    setVisible(other->m_visible);
}

void LabelItem::requestAlign()
{
    // Only an item inside a LabelCollection realigns; in any other collection this does nothing.
    if (auto* labels = dynamic_cast<LabelCollection*>(Collection())) labels->realignControls();
}

void LabelItem::createLabels(ZM_label_group* group)
{
    if (!group) return; // a collection of its own, kept to be assigned, shows nothing
    const struct
    {
        TObjectPtr<TLabel>& label;
        TColor color;
        const UnicodeString& caption;
        bool bold;
    } parts[] = {{m_titleLabel, clRed, m_title, true}, {m_textLabel, clBlue, m_text, false}};
    for (const auto& p : parts)
    {
        if (!p.label)
        {
            p.label = MakeOwned<TLabel>(nullptr);
            p.label->SetParent(group);
        }
        p.label->SetAutoSize(false);
        p.label->SetParentColor(false);
        p.label->SetTransparent(false);
        p.label->SetColor(p.color);
        p.label->SetParentFont(false);
        // The font is copied from the group on every pass, so a group font change reaches every
        // label; titles then add bold on top.
        p.label->Font()->Assign(group->Font());
        if (p.bold) p.label->Font()->SetStyle(p.label->Font()->Style() << fsBold);
        p.label->SetCaption(p.caption);
        p.label->SetVisible(m_visible);
    }
}

LabelCollection::LabelCollection(ZM_label_group* group)
    : TCollection(TCollectionItemClass::Of<LabelItem>()), m_group(group)
{
}

TPersistent* LabelCollection::GetOwner() const
{
    return m_group;
}

void LabelCollection::Update(TCollectionItem*)
{
    realignControls();
}

void LabelCollection::createLabels()
{
    if (!m_group) return;
    for (int i = 0; i < Count(); ++i)
        if (LabelItem* item = getItem(i)) item->createLabels(m_group);
}

void LabelCollection::calculateVisibleItemCount()
{
    m_visibleCount = 0;
    for (int i = 0; i < Count(); ++i)
        if (getItem(i) && getItem(i)->Visible()) ++m_visibleCount;
}

void LabelCollection::calculateTitleWidths()
{
    if (!m_group) return;
    TCanvas* canvas = m_group->Canvas();
    canvas->Font()->Assign(m_group->Font());
    // Titles are drawn bold, so they are measured bold with the group's font.
    canvas->Font()->SetStyle(canvas->Font()->Style() << fsBold);
    int widest = 0;
    for (int i = 0; i < Count(); ++i)
        if (getItem(i) && getItem(i)->Visible())
            widest = std::max(widest, canvas->TextWidth(getItem(i)->Title()) + 2);
    // Each title gets 2 px extra: a widest title of 90 px gives 92, kept under a MaxTitleWidth of
    // 120; a 130 px title gives 132, cut to 120.
    m_titleWidth = std::min(widest, m_group->MaxTitleWidth());
}

void LabelCollection::realignControls()
{
    // AdjustSize can resize the group, whose Resize calls this again; the flag stops that nested
    // pass.
    if (!m_group || m_group->m_aligning) return;
    m_group->m_aligning = true;
    calculateVisibleItemCount();
    // Labels must exist before SetBounds below, so an item added since the last pass gets its
    // labels here.
    createLabels();
    calculateTitleWidths();
    const int r = m_group->RowHeight();
    const int t = m_titleWidth;
    const int w = m_group->Width();
    int row = 0;
    for (int i = 0; i < Count(); ++i)
    {
        LabelItem* item = getItem(i);
        if (!item || !item->Visible()) continue;
        // With a row height of 20 the first three visible rows sit at y 18, 38 and 58; hidden
        // items take no row.
        const int y = row * r + r / 2 + 8;
        item->TitleLabel()->SetBounds(12, y, t, r);
        // The title starts at 12 and the value at t + 24, 12 px after the title column; the value
        // ends 12 px from the right edge (t + 24 + w - t - 36 = w - 12).
        item->TextLabel()->SetBounds(t + 24, y, w - t - 36, r);
        ++row;
    }
    // A row height of 20 with 3 visible items gives 10 + 60 + 20 = 90.
    m_height = r / 2 + r * m_visibleCount + 20;
    m_group->AdjustSize();
    m_group->m_aligning = false;
}

ZM_label_group::ZM_label_group(TComponent* owner) : ZM_GroupBox(owner)
{
    TControlStyle style = ControlStyle();
    // Without csAcceptsControls no other control can be placed inside the group.
    style >> csAcceptsControls;
    SetControlStyle(style);
    m_labels = MakeOwned<LabelCollection>(this);
}

const pal::PropertyTable& ZM_label_group::StaticProperties()
{
    using P = pal::Publish<ZM_label_group>;
    using G = ZM_label_group;
    static const pal::PropertyTable table(
        &ZM_GroupBox::StaticProperties(),
        {
            P::Object(u"Labels", &G::Labels, &G::setLabels),
            P::Integer(u"MaxTitleWidth", &G::MaxTitleWidth, &G::setMaxTitleWidth).Default(120),
        });
    return table;
}

ZM_label_group::~ZM_label_group()
{
    m_labels.reset();
}

void ZM_label_group::setLabels(LabelCollection* value)
{
    // Items are copied, never the collection itself; assigning the group's own collection does
    // nothing.
    if (value == m_labels.get()) return;
    m_labels->BeginUpdate();
    m_labels->Clear();
    if (value)
        for (int i = 0; i < value->Count(); ++i)
            m_labels->Add()->Assign(value->getItem(i));
    m_labels->EndUpdate();
}

void ZM_label_group::setMaxTitleWidth(int value)
{
    if (value == m_maxTitleWidth) return;
    m_maxTitleWidth = value;
    m_labels->realignControls();
}

void ZM_label_group::WndProc(TMessage& message)
{
    ZM_GroupBox::WndProc(message);
    if (message.Msg == CM_FONTCHANGED) fontChangedHandler();
}

void ZM_label_group::fontChangedHandler()
{
    Canvas()->Font()->Assign(Font());
    // "Wy" spans both the tallest and lowest glyph parts; a text height of 16 gives rows of 20.
    m_rowHeight = Canvas()->TextHeight(u"Wy") + 4;
    if (m_labels) m_labels->realignControls();
}

void ZM_label_group::Resize()
{
    ZM_GroupBox::Resize();
    if (m_labels) m_labels->realignControls();
}

bool ZM_label_group::CanAutoSize(int&, int& newHeight)
{
    // Only the height follows the content; the width stays as asked.
    newHeight = m_labels ? m_labels->TotalHeight() : newHeight;
    return true;
}

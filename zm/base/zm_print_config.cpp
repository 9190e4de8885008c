/*
 * Holds the print settings of a report on top of ZM_config and publishes them through a property
 * table of names, getters and setters. The constructor creates three fonts, all Arial, East
 * European charset and black: a 12-point bold title, an 8-point normal and an 8-point bold header.
 * The font setters and AssignTo copy attributes into these objects instead of replacing them.
 * read_config runs the inherited reading and then turns a stored clWindowText colour into black.
 */
#include "zm/base/zm_print_config.h"

#include "platform/gfx/color.h"
#include "platform/gfx/wingdi.h"

namespace
{

std::unique_ptr<TFont> MakeFont(int size, bool bold)
{
    auto font = std::make_unique<TFont>();
    font->SetName(u"Arial");
    font->SetSize(size);
    font->SetCharset(EASTEUROPE_CHARSET);
    font->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles());
    font->SetColor(clBlack);
    return font;
}

} // namespace

ZM_print_config::ZM_print_config(const UnicodeString& file) : ZM_config(file)
{
    m_fonts[0] = MakeFont(12, true);
    m_fonts[1] = MakeFont(8, false);
    m_fonts[2] = MakeFont(8, true);
}

// The fonts go after the base class wrote the settings file (BeforeDestruction).
ZM_print_config::~ZM_print_config() = default;

const pal::PropertyTable& ZM_print_config::StaticProperties()
{
    using P = pal::Publish<ZM_print_config>;
    using C = ZM_print_config;
    // Built once on first call and chained to TComponent's table; each enumeration lists its value
    // names in enum order.
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Enumeration(u"Device", &C::Device, &C::SetDevice, {u"DEV_PRINTER", u"DEV_PDF"}),
            P::Integer(u"MarginLeft", &C::MarginLeft, &C::SetMarginLeft),
            P::Integer(u"MarginTop", &C::MarginTop, &C::SetMarginTop),
            P::Integer(u"MarginRight", &C::MarginRight, &C::SetMarginRight),
            P::Integer(u"MarginBottom", &C::MarginBottom, &C::SetMarginBottom),
            P::Integer(u"CopyCount", &C::CopyCount, &C::SetCopyCount),
            P::Integer(u"FirstPageNumber", &C::FirstPageNumber, &C::SetFirstPageNumber),
            P::Integer(u"PageFrom", &C::PageFrom, &C::SetPageFrom),
            P::Integer(u"PageTo", &C::PageTo, &C::SetPageTo),
            P::Enumeration(u"Orientation", &C::Orientation, &C::SetOrientation,
                           {u"poPortrait", u"poLandscape"}),
            P::Object(u"FontTitle", &C::FontTitle, &C::SetFontTitle),
            P::Object(u"FontNormal", &C::FontNormal, &C::SetFontNormal),
            P::Object(u"FontHeader", &C::FontHeader, &C::SetFontHeader),
        });
    return table;
}

void ZM_print_config::set_font(int index, TFont* font)
{
    // Copies attributes into the owned font, so pointers from get_font or FontTitle stay valid.
    if (index < 0 || index >= FontCount) return;
    m_fonts[index]->Assign(font);
}

TFont* ZM_print_config::get_font(int index) const
{
    return index >= 0 && index < FontCount ? m_fonts[index].get() : nullptr;
}

void ZM_print_config::AssignTo(TPersistent* destination)
{
    auto* other = dynamic_cast<ZM_print_config*>(destination);
    if (!other)
    {
        ZM_config::AssignTo(destination);
        return;
    }
    other->m_marginLeft = m_marginLeft;
    other->m_marginTop = m_marginTop;
    other->m_marginRight = m_marginRight;
    other->m_marginBottom = m_marginBottom;
    other->m_device = m_device;
    other->m_copyCount = m_copyCount;
    other->m_firstPageNumber = m_firstPageNumber;
    other->m_pageFrom = m_pageFrom;
    other->m_pageTo = m_pageTo;
    other->m_orientation = m_orientation;
    // Each destination font receives the attributes and keeps its own object; no font is shared.
    for (int i = 0; i < FontCount; ++i)
        other->m_fonts[i]->Assign(m_fonts[i].get());
}

void ZM_print_config::read_config(Xml_Tree_Node* root)
{
    ZM_config::read_config(root);
    for (const auto& font : m_fonts)
        if (font->Color() == clWindowText) font->SetColor(clBlack);
}

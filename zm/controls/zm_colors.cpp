/*
 * Holds one colour per index below Count, named by the ZM_Colors enumerators and published as
 * TColor properties. Every setter, Assign and SetGlassEffect raises OnChange, so owners repaint.
 * AdjustGradientColors returns a face gradient: either the two set gradient colours or a pair
 * derived from the system button face by its brightness.
 */
#include "zm/controls/zm_colors.h"

#include <algorithm>

#include "zm/controls/zm_draw.h"

namespace
{
// Entries are in enumerator order and also serve as the published property defaults.
const TColor kDefaults[ZM_Colors::Count] = {clBtnHighlight,
                                            clBtnShadow,
                                            clBtnFace,
                                            clBtnFace,
                                            static_cast<TColor>(0xEBFDFF),
                                            static_cast<TColor>(0x59DAFF),
                                            static_cast<TColor>(0xACECFF),
                                            static_cast<TColor>(0xAAD9FF),
                                            static_cast<TColor>(0x42AEFE),
                                            static_cast<TColor>(0x6EBBFF),
                                            static_cast<TColor>(0x0000FF),
                                            clBtnShadow,
                                            clBtnShadow,
                                            clBtnHighlight,
                                            clBtnShadow,
                                            clBtnFace};
} // namespace

ZM_Colors::ZM_Colors()
{
    std::copy(std::begin(kDefaults), std::end(kDefaults), m_colors);
}

const pal::PropertyTable& ZM_Colors::StaticProperties()
{
    using P = pal::Publish<ZM_Colors>;
    auto entry = [](const char16_t* name, int index)
    {
        // Each property reads and writes through get_colors and set_colors with the index captured
        // in the lambda, so one helper serves all entries.
        return P::Integer(
                   name, [index](const ZM_Colors& c) { return c.get_colors(index); },
                   [index](ZM_Colors& c, TColor v) { c.set_colors(index, v); })
            .Default(static_cast<int>(kDefaults[index]))
            .Idents(u"TColor");
    };
    // FocusedBorder is declared between FocusGradientLo and ErrorColor.
    static const pal::PropertyTable table(
        nullptr, {entry(u"BorderHi", BorderHi), entry(u"BorderLo", BorderLo),
                  entry(u"GradientHi", GradientHi), entry(u"GradientLo", GradientLo),
                  entry(u"SelGradientHi", SelGradientHi), entry(u"SelGradientMid", SelGradientMid),
                  entry(u"SelGradientLo", SelGradientLo), entry(u"FocusGradientHi", FocusGradientHi),
                  entry(u"FocusGradientMid", FocusGradientMid), entry(u"FocusGradientLo", FocusGradientLo),
                  entry(u"FocusedBorder", FocusedBorder), entry(u"ErrorColor", ErrorColor),
                  entry(u"LineColor", LineColor), entry(u"HeaderBorderLo", HeaderBorderLo),
                  entry(u"HeaderBorderHi", HeaderBorderHi), entry(u"Background", Background)});
    return table;
}

void ZM_Colors::Changed()
{
    if (OnChange) OnChange(this);
}

void ZM_Colors::set_colors(int index, TColor color)
{
    // An index out of range is ignored and raises no OnChange.
    if (index < 0 || index >= Count) return;
    m_colors[index] = color;
    Changed();
}

void ZM_Colors::Assign(TPersistent* source)
{
    // Colours are copied only from another ZM_Colors. A null or different source leaves them
    // unchanged, but OnChange still fires.
    if (source && source->ClassIs<ZM_Colors>())
        std::copy(std::begin(static_cast<ZM_Colors*>(source)->m_colors),
                  std::end(static_cast<ZM_Colors*>(source)->m_colors), m_colors);
    Changed();
}

void ZM_Colors::SetGlassEffect(TColor selection, TColor focus)
{
    // The six shades are written straight into the array, so OnChange fires once at the end
    // instead of six times. Each base colour gives three shades by offsets of 10, 40 and 80
    // percent.
    m_colors[SelGradientMid] = OffsetColorPrct(selection, 10);
    m_colors[SelGradientLo] = OffsetColorPrct(selection, 40);
    m_colors[SelGradientHi] = OffsetColorPrct(selection, 80);
    m_colors[FocusGradientMid] = OffsetColorPrct(focus, 10);
    m_colors[FocusGradientLo] = OffsetColorPrct(focus, 40);
    m_colors[FocusGradientHi] = OffsetColorPrct(focus, 80);
    Changed();
}

void ZM_Colors::AdjustGradientColors(TColor& hi, TColor& lo) const
{
    // If either gradient colour differs from clBtnFace, both are used as set, converted to RGB.
    // For example, with only GradientHi set, lo becomes the face's RGB value.
    if (m_colors[GradientHi] != clBtnFace || m_colors[GradientLo] != clBtnFace)
    {
        hi = static_cast<TColor>(ColorToRGB(m_colors[GradientHi]));
        lo = static_cast<TColor>(ColorToRGB(m_colors[GradientLo]));
        return;
    }
    const int f = ColorToRGB(clBtnFace);
    const int r = GetRValue(f), g = GetGValue(f), b = GetBValue(f);
    // A face with every channel at or below 24 counts as dark, and one with every channel at or
    // above 226 as very light. A face of (240, 240, 240) gives lo offset by -40 and hi equal to
    // the face. A face such as (212, 208, 200) falls in the middle case and is offset by 18 each
    // way.
    if (r <= 24 && g <= 24 && b <= 24)
    {
        // A dark theme.
        lo = static_cast<TColor>(f);
        hi = OffsetColor(static_cast<TColor>(f), 70);
    }
    else if (r >= 226 && g >= 226 && b >= 226)
    {
        // A very light theme.
        lo = OffsetColor(static_cast<TColor>(f), -40);
        hi = static_cast<TColor>(f);
    }
    else
    {
        lo = OffsetColor(static_cast<TColor>(f), -18);
        hi = OffsetColor(static_cast<TColor>(f), 18);
    }
}

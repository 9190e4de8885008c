#pragma once
// ZM_Colors: the sixteen-colour palette of the painted controls, published for streaming, with a
// change callback that the owning control installs.

#include "platform/gfx/graphics.h"
#include "platform/rtl/closure.h"
#include "platform/rtl/published.h"

class ZM_Colors : public TPersistent
{
public:
    enum
    {
        BorderHi,
        BorderLo,
        GradientHi,
        GradientLo,
        SelGradientHi,
        SelGradientMid,
        SelGradientLo,
        FocusGradientHi,
        FocusGradientMid,
        FocusGradientLo,
        ErrorColor,
        LineColor,
        HeaderBorderLo,
        HeaderBorderHi,
        FocusedBorder,
        Background,
        Count
    };

    ZM_Colors();

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    TColor get_colors(int index) const { return index >= 0 && index < Count ? m_colors[index] : clNone; }
    // Stores the colour and calls OnChange; indexes outside 0-15 are ignored.
    void set_colors(int index, TColor color);
    // Copies the sixteen colours when the source is exactly a ZM_Colors (never the callback);
    // calls OnChange in any case.
    void Assign(TPersistent* source) override;
    // The six selection and focus gradient colours derived from two base colours.
    void SetGlassEffect(TColor selection, TColor focus);
    // The two header gradient colours from GradientHi, GradientLo and the button face.
    void AdjustGradientColors(TColor& hi, TColor& lo) const;

    TNotifyEvent OnChange;

private:
    void Changed();
    TColor m_colors[Count];
};

#pragma once
// ZM_Panel: the panel of the library's and the plugin's forms. Bevels in two colours of its own,
// an optional vertical gradient fill, and a transparent mode that shows the parent's background.
// It never lets the background be erased: Paint draws the whole face in one pass.

#include "platform/controls/extctrls.h"

class ZM_Panel : public TPanel
{
public:
    explicit ZM_Panel(TComponent* owner);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // 0 ColorBorderLo, 1 ColorBorderHi; other indexes do nothing. Repaints even when unchanged.
    void set_colors(int index, TColor color);
    // 0 ColorGradientLo (bottom), 1 ColorGradientHi (top); both 0 mean a plain Color fill.
    void set_grad(int index, TColor color);
    // Only when both bevels are bvNone.
    void set_transparent(bool value);

    TColor ColorBorderLo() const { return m_borderLo; }
    TColor ColorBorderHi() const { return m_borderHi; }
    bool Transparent() const { return m_transparent; }
    TColor ColorGradientLo() const { return m_gradientLo; }
    TColor ColorGradientHi() const { return m_gradientHi; }

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;

private:
    void PaintParentBackground();

    TColor m_borderLo = clBtnShadow;
    TColor m_borderHi = clBtnHighlight;
    bool m_transparent = false;
    TColor m_gradientLo = static_cast<TColor>(0);
    TColor m_gradientHi = static_cast<TColor>(0);
};

// The panel's outer bevel, its border in Color and its inner bevel, each in lo/hi as lowered or
// raised; r shrinks by each.
void PaintPanelBevels(TWinControl* panel, TCanvas* canvas, TRect& r, TColor lo, TColor hi);

// A panel without bevels in parent, aligned, with its width (left, right) or height (top, bottom).
ZM_Panel* NewFlatPanel(TComponent* owner, TWinControl* parent, TAlign align, int size);

#pragma once
// ZM_GroupBox: the group box of the library's information panels. A plain fill, an etched frame
// in two colours of its own and the caption over the frame's top line; frame and caption can be
// switched off.

#include "platform/controls/stdctrls.h"

class ZM_GroupBox : public TGroupBox
{
public:
    explicit ZM_GroupBox(TComponent* owner);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // 0 ColorBorderLo, 1 ColorBorderHi; other indexes do nothing. Repaints even when unchanged.
    void setColors(int index, TColor color);
    void setShowBorder(bool value);

    TColor ColorBorderLo() const { return m_borderLo; }
    TColor ColorBorderHi() const { return m_borderHi; }
    bool ShowBorder() const { return m_showBorder; }

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;

private:
    TColor m_borderLo = clBtnShadow;
    TColor m_borderHi = clBtnHighlight;
    bool m_showBorder = true;
};

/*
 * Paints its own group box. The face is filled with the control's colour, an etched frame is drawn
 * from half the caption's text height down, and the caption is written opaquely over the frame's
 * top line. With ShowBorder off, only the fill is painted.
 */
#include "zm/controls/zm_group_box.h"

#include "zm/controls/zm_draw.h"

ZM_GroupBox::ZM_GroupBox(TComponent* owner) : TGroupBox(owner) {}

const pal::PropertyTable& ZM_GroupBox::StaticProperties()
{
    using P = pal::Publish<ZM_GroupBox>;
    // Both colour properties share setColors, with the lambda passing each one's index; the
    // defaults match the member initialisers.
    auto color = [](const char16_t* name, TColor (ZM_GroupBox::*get)() const, int index, TColor def)
    {
        return P::Integer(name, get, [index](ZM_GroupBox& b, TColor v) { b.setColors(index, v); })
            .Default(static_cast<int>(def))
            .Idents(u"TColor");
    };
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            color(u"ColorBorderLo", &ZM_GroupBox::ColorBorderLo, 0, clBtnShadow),
            color(u"ColorBorderHi", &ZM_GroupBox::ColorBorderHi, 1, clBtnHighlight),
            P::Boolean(u"ShowBorder", &ZM_GroupBox::ShowBorder, &ZM_GroupBox::setShowBorder).Default(true),
        });
    return table;
}

void ZM_GroupBox::setColors(int index, TColor color)
{
    if (index == 0)
        m_borderLo = color;
    else if (index == 1)
        m_borderHi = color;
    else
        return;
    Invalidate();
}

void ZM_GroupBox::setShowBorder(bool value)
{
    if (value == m_showBorder) return;
    m_showBorder = value;
    Invalidate();
}

void ZM_GroupBox::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND) return; // Paint fills the whole face
    TGroupBox::WndProc(message);
}

void ZM_GroupBox::Paint()
{
    TCanvas* canvas = Canvas();
    FastFillRect(canvas, ClientRect(), Color());
    if (!m_showBorder) return;
    canvas->Font()->Assign(Font());
    const int h = canvas->TextHeight(u"0");
    // The frame's top sits at half the text height less one, so its top line runs through the
    // caption; for example, h = 16 gives y = 7.
    TRect r(0, h / 2 - 1, Width(), Height());
    Frame3D(canvas, r, m_borderLo, m_borderHi, 1);
    // Two one-pixel frames with the colours swapped give the etched edge.
    Frame3D(canvas, r, m_borderHi, m_borderLo, 1);
    if (Caption().IsEmpty()) return;
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    // The opaque background in the face colour hides the frame line under the caption, which is
    // inset 8 pixels from each side.
    RECT text{8, 0, Width() - 8, h};
    SetBkMode(canvas->Handle(), OPAQUE);
    SetBkColor(canvas->Handle(), ColorToRGB(Color()));
    // Disabled, the caption is greyed as in the class library's group box.
    SetTextColor(canvas->Handle(), ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    DrawTextW(canvas->Handle(), Caption().c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

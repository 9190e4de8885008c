/*
 * Paints the panel's whole face itself. WndProc drops background erasing, and Paint draws in one
 * pass. Paint first draws the bevels and border through PaintPanelBevels. It then shows one of
 * three things: the parent's pixels (transparent mode with no bevels), a gradient, or a plain
 * Color fill, followed by the caption and, at design time, a red outline. The property setters
 * only store a value and invalidate. NewFlatPanel builds a panel with no bevels, sized along its
 * alignment.
 */
#include "zm/controls/zm_panel.h"

#include "zm/controls/zm_draw.h"

ZM_Panel::ZM_Panel(TComponent* owner) : TPanel(owner) {}

const pal::PropertyTable& ZM_Panel::StaticProperties()
{
    using P = pal::Publish<ZM_Panel>;
    // Builds an integer property listed with TColor identifiers. Its setter passes a fixed index
    // to set_colors or set_grad, so each colour pair shares one setter.
    auto color = [](const char16_t* name, TColor (ZM_Panel::*get)() const, void (ZM_Panel::*set)(int, TColor),
                    int index, TColor def)
    {
        return P::Integer(name, get, [set, index](ZM_Panel& p, TColor v) { (p.*set)(index, v); })
            .Default(static_cast<int>(def))
            .Idents(u"TColor");
    };
    static const pal::PropertyTable table(
        &TPanel::StaticProperties(),
        {
            color(u"ColorBorderLo", &ZM_Panel::ColorBorderLo, &ZM_Panel::set_colors, 0, clBtnShadow),
            color(u"ColorBorderHi", &ZM_Panel::ColorBorderHi, &ZM_Panel::set_colors, 1, clBtnHighlight),
            P::Boolean(u"Transparent", &ZM_Panel::Transparent, &ZM_Panel::set_transparent).Default(false),
            color(u"ColorGradientLo", &ZM_Panel::ColorGradientLo, &ZM_Panel::set_grad, 0,
                  static_cast<TColor>(0)),
            color(u"ColorGradientHi", &ZM_Panel::ColorGradientHi, &ZM_Panel::set_grad, 1,
                  static_cast<TColor>(0)),
        });
    return table;
}

void ZM_Panel::set_colors(int index, TColor color)
{
    if (index == 0)
        m_borderLo = color;
    else if (index == 1)
        m_borderHi = color;
    else
        return;
    // Reached only for index 0 or 1, so other indexes neither store nor repaint.
    Invalidate();
}

void ZM_Panel::set_grad(int index, TColor color)
{
    if (index == 0)
        m_gradientLo = color;
    else if (index == 1)
        m_gradientHi = color;
    else
        return;
    Invalidate();
}

void ZM_Panel::set_transparent(bool value)
{
    m_transparent = value;
    Invalidate();
}

void ZM_Panel::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND) return; // Paint draws the whole face
    TPanel::WndProc(message);
}

// The parent paints itself and its windowless controls into this panel's device context, moved
// so that the parent's pixels land where the panel covers them.
void ZM_Panel::PaintParentBackground()
{
    // Without a parent nothing is copied, and the face keeps only what Paint drew before it.
    TWinControl* parent = Parent();
    if (!parent) return;
    const HDC dc = Canvas()->Handle();
    // The panel's client origin in the parent's client coordinates. For a panel at (30,20) the
    // viewport moves by (-30,-20), so the parent's pixel (30,20) lands on the panel's (0,0).
    const TPoint origin = parent->ScreenToClient(ClientOrigin());
    // SaveDC and RestoreDC bracket the viewport shift so the canvas is back to normal when this
    // returns.
    const int saved = SaveDC(dc);
    POINT viewport{};
    GetViewportOrgEx(dc, &viewport);
    SetViewportOrgEx(dc, viewport.x - origin.x, viewport.y - origin.y, nullptr);
    // Erase first, then paint, then the parent's windowless controls, so the controls end up on
    // top.
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    parent->PaintControls(dc, nullptr);
    RestoreDC(dc, saved);
}

void PaintPanelBevels(TWinControl* panel, TCanvas* canvas, TRect& r, TColor lo, TColor hi)
{
    // A lowered cut passes lo first and a raised cut passes hi first. bvNone draws nothing and
    // leaves r unchanged.
    auto bevel = [&](TBevelCut cut)
    {
        if (cut == bvLowered)
            Frame3D(canvas, r, lo, hi, panel->BevelWidth());
        else if (cut == bvRaised)
            Frame3D(canvas, r, hi, lo, panel->BevelWidth());
    };
    bevel(panel->BevelOuter());
    // A ring of BorderWidth in the panel's Color sits between the outer and inner bevel.
    Frame3D(canvas, r, panel->Color(), panel->Color(), panel->BorderWidth());
    bevel(panel->BevelInner());
}

void ZM_Panel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    PaintPanelBevels(this, canvas, r, m_borderLo, m_borderHi);

    // Transparent mode works only when both bevels are bvNone. It returns before the caption, so a
    // transparent panel shows no caption.
    if (BevelOuter() == bvNone && BevelInner() == bvNone && m_transparent)
    {
        PaintParentBackground();
        return;
    }

    // A gradient is drawn when either end is non-zero, so a single end left at 0 still takes part
    // in it.
    if (m_gradientHi != 0 || m_gradientLo != 0)
        DrawGradient(canvas->Handle(), r, m_gradientHi, m_gradientLo);
    else
        FastFillRect(canvas, r, Color());

    canvas->SetFont(Font());
    const int h = canvas->TextHeight(u"W");
    // The text band is one "W" high and centred vertically. For example, r from 2 to 32 with h =
    // 14 gives a band from 10 to 24.
    r.top = (r.top + r.bottom - h) / 2;
    r.bottom = r.top + h;
    // Indexed by Alignment() in the order taLeftJustify, taRightJustify, taCenter.
    static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const UINT format = alignments[Alignment()] | DT_EXPANDTABS | DT_VCENTER;
    // The caption is drawn over the fill (or gradient) without a background of its own.
    canvas->Brush()->SetStyle(bsClear);
    const UnicodeString caption = Caption();
    RECT textRect = r;
    DrawTextW(canvas->Handle(), caption.c_str(), caption.Length(), &textRect, format);
    canvas->Brush()->SetStyle(bsSolid);

    if (ComponentState().Contains(csDesigning))
    {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(clRed);
        TRect outline = ClientRect();
        // The inflate amount is 1 - BorderWidth. BorderWidth 3 shrinks the outline by 2 on each
        // side, and BorderWidth 0 grows it by 1.
        outline.Inflate(1 - BorderWidth(), 1 - BorderWidth());
        canvas->Rectangle(outline);
        canvas->Brush()->SetStyle(bsSolid);
    }
}

ZM_Panel* NewFlatPanel(TComponent* owner, TWinControl* parent, TAlign align, int size)
{
    auto* p = new ZM_Panel(owner);
    p->SetBevelOuter(bvNone);
    p->SetBevelInner(bvNone);
    // The size is set before the alignment. alNone and alClient ignore size, and the panel then
    // keeps its default extent.
    static_cast<TControl*>(p)->SetParent(parent);
    if (align == alBottom || align == alTop)
        p->SetHeight(size);
    else if (align == alRight || align == alLeft)
        p->SetWidth(size);
    p->SetAlign(align);
    return p;
}

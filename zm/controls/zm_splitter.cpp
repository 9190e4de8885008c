/*
 * A splitter that paints its own bevel in one of four styles, published with defaults through
 * StaticProperties. Each setter stores a changed value and calls update, which rebuilds the 4 x 4
 * stripe tile when stripes are chosen and then invalidates. Paint picks the drawing for BevelType.
 * Loaded runs update once after streaming, so a tile built from the loaded colours exists before
 * the first paint.
 */
#include "zm/controls/zm_splitter.h"

#include "zm/controls/zm_draw.h"

ZM_splitter::ZM_splitter(TComponent* owner) : TSplitter(owner), m_tile(std::make_unique<TBitmap>()) {}

ZM_splitter::~ZM_splitter() = default;

const pal::PropertyTable& ZM_splitter::StaticProperties()
{
    using P = pal::Publish<ZM_splitter>;
    using C = ZM_splitter;
    // The table is built once, on the first call, and chained to TSplitter's table so the
    // inherited properties stay published.
    static const pal::PropertyTable table(
        &TSplitter::StaticProperties(),
        {
            P::Integer(u"ColorBorderLo", &C::ColorBorderLo, &C::setColorBorderLo)
                .Default(static_cast<int>(clBtnShadow))
                .Idents(u"TColor"),
            P::Integer(u"ColorBorderHi", &C::ColorBorderHi, &C::setColorBorderHi)
                .Default(static_cast<int>(clBtnHighlight))
                .Idents(u"TColor"),
            P::Enumeration(u"BevelType", &C::BevelType, &C::setBevelType,
                           {u"bvtLowered", u"bvtRaised", u"bvtStripes", u"bvtDots"})
                .Default(bvtLowered),
            P::Integer(u"DotCount", &C::DotCount, &C::setDotCount).Default(5),
        });
    return table;
}

void ZM_splitter::setColorBorderLo(TColor value)
{
    // An unchanged value returns before update, so it causes no repaint and no tile rebuild.
    if (value == m_borderLo) return;
    m_borderLo = value;
    update();
}

void ZM_splitter::setColorBorderHi(TColor value)
{
    if (value == m_borderHi) return;
    m_borderHi = value;
    update();
}

void ZM_splitter::setBevelType(TBevelType value)
{
    if (value == m_bevelType) return;
    m_bevelType = value;
    update();
}

void ZM_splitter::setDotCount(int value)
{
    if (value == m_dotCount) return;
    m_dotCount = value;
    update();
}

void ZM_splitter::update()
{
    // Only the stripe style uses the tile; the other styles draw from the colours directly in
    // Paint.
    if (m_bevelType == bvtStripes) createStripesPattern();
    Invalidate();
}

void ZM_splitter::Loaded()
{
    TSplitter::Loaded();
    update();
}

// A dark diagonal on (0,0)-(3,3), a light one on (1,0)-(3,2) and a light pixel at (0,3), over
// Color as it is now (a later change of Color alone keeps the tile).
void ZM_splitter::createStripesPattern()
{
    m_tile->SetSize(4, 4);
    TCanvas* c = m_tile->Canvas();
    FastFillRect(c, TRect(0, 0, 4, 4), Color());
    c->Pen()->SetColor(m_borderLo);
    c->MoveTo(0, 0);
    c->LineTo(4, 4);
    c->Pen()->SetColor(m_borderHi);
    c->MoveTo(1, 0);
    c->LineTo(4, 3);
    c->MoveTo(0, 3);
    c->LineTo(1, 4);
}

void ZM_splitter::Paint()
{
    // With Beveled off, nothing is drawn at run time; in the designer an outline keeps the control
    // visible. OnPaint runs in every case.
    if (Beveled())
    {
        switch (m_bevelType)
        {
        case bvtLowered:
        case bvtRaised:
            drawBeveled();
            break;
        case bvtDots:
            drawDots();
            break;
        case bvtStripes:
            drawStripes();
            break;
        }
    }
    else if (ComponentState().Contains(csDesigning))
        drawDesignerOutline();
    if (OnPaint) OnPaint(this);
}

void ZM_splitter::drawFrameRect(const TRect& rect, TColor color)
{
    // A GDI brush is created and deleted for each frame because FrameRect takes a brush handle.
    const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
    const RECT r = rect;
    FrameRect(Canvas()->Handle(), &r, brush);
    DeleteObject(brush);
}

void ZM_splitter::drawBeveled()
{
    TRect r = ClientRect();
    FastFillRect(Canvas(), r, Color());
    // Lowered puts the light frame down-right and the dark frame up-left; raised does the reverse.
    // Example for a vertical client of 0,0,6,100: the frames are (2,-1,6,103) and then
    // (0,-3,4,101).
    const TColor first = m_bevelType == bvtLowered ? m_borderHi : m_borderLo;
    const TColor second = m_bevelType == bvtLowered ? m_borderLo : m_borderHi;
    // The ends run past the client area: only the long edges of each frame show.
    if (IsVertical())
    {
        r.left += 1;
        r.right -= 1;
        r.top -= 2;
        r.bottom += 2;
    }
    else
    {
        r.left -= 2;
        r.right += 2;
        r.top += 1;
        r.bottom -= 1;
    }
    r.Offset(1, 1);
    drawFrameRect(r, first);
    r.Offset(-2, -2);
    drawFrameRect(r, second);
}

void ZM_splitter::drawDots()
{
    const TRect r = ClientRect();
    FastFillRect(Canvas(), r, Color());
    TRect d(0, 0, 2, 2);
    // This centres a 2 x 2 dot, then moves it back by half the length of a row of dots spaced 4
    // apart. Example: in a vertical 10 x 100 client with 5 dots, the first dot is at (4, 39) and
    // the last one ends at y 57.
    d.Offset((r.right - 2 - r.left) / 2, (r.bottom - 2 - r.top) / 2);
    const int offset = -(m_dotCount * 4) / 2;
    const bool vertical = IsVertical();
    if (vertical)
        d.Offset(0, offset);
    else
        d.Offset(offset, 0);
    for (int i = 0; i < m_dotCount; ++i)
    {
        FastFillRect(Canvas(), d, m_borderLo);
        if (vertical)
            d.Offset(0, 4);
        else
            d.Offset(4, 0);
    }
}

void ZM_splitter::drawStripes()
{
    TBrush* brush = Canvas()->Brush();
    brush->SetBitmap(nullptr);
    brush->SetBitmap(m_tile.get());
    Canvas()->FillRect(ClientRect());
}

void ZM_splitter::drawDesignerOutline()
{
    TCanvas* c = Canvas();
    // An XOR pen with a clear brush draws only the outline, over whatever is already painted.
    c->Pen()->SetStyle(psInsideFrame);
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(static_cast<TColor>(0x123456));
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(ClientRect());
}

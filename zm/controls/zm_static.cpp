/*
 * Creates the GDI pens, the white brush and an 18 x 9 bitmap holding a plus and a minus sign,
 * which painted controls read through Static's members. A namespace-scope object calls Create when
 * the library loads and Destroy when it unloads. Create does nothing while the bitmap exists, and
 * DrawTreeSign does nothing once Destroy has cleared it.
 */
#include "zm/controls/zm_static.h"

HPEN Static::dotted_pen = nullptr;
HPEN Static::gray_pen = nullptr;
HPEN Static::gray_dot_pen = nullptr;
HPEN Static::yellow_dot_pen = nullptr;
HPEN Static::black_pen = nullptr;
HBRUSH Static::brush = nullptr;
TBitmap* Static::bitmap = nullptr;

namespace
{
HPEN DotPen(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, &lb, 0, nullptr);
}

// Made when the library is loaded, released when it is unloaded.
struct Lifetime
{
    Lifetime() { Static::Create(); }
    ~Lifetime() { Static::Destroy(); }
} g_lifetime;
} // namespace

void Static::Create()
{
    if (bitmap) return;
    dotted_pen = DotPen(0xC0C0C0);
    gray_pen = CreatePen(PS_SOLID, 1, 0x808080);
    gray_dot_pen = DotPen(0x808080);
    // Each channel is lowered by 10, which gives RGB(0xF4, 0xA4, 0x38).
    yellow_dot_pen = DotPen(RGB(0xFE - 10, 0xAE - 10, 0x42 - 10));
    black_pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

    bitmap = new TBitmap(18, 9);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clWhite);
    c->Pen()->SetColor(clSilver);
    // Image 0 at x 0 gets a silver frame and gray horizontal and vertical bars (a plus). Image 1
    // at x 9 gets only the horizontal bar (a minus). The pen goes back to silver at the end of
    // each pass, so the second frame is silver too.
    for (int image = 0; image < 2; ++image)
    {
        const int ox = image * 9;
        c->Rectangle(ox, 0, ox + 9, 9);
        c->Pen()->SetColor(clGray);
        c->MoveTo(ox + 2, 4);
        c->LineTo(ox + 7, 4);
        if (image == 0)
        {
            c->MoveTo(ox + 4, 2);
            c->LineTo(ox + 4, 7);
        }
        c->Pen()->SetColor(clSilver);
    }
}

void Static::Destroy()
{
    // Only the pens made here are deleted; the stock pen and stock brush are just forgotten.
    for (HPEN* pen : {&dotted_pen, &gray_pen, &gray_dot_pen, &yellow_dot_pen})
    {
        if (*pen) DeleteObject(*pen);
        *pen = nullptr;
    }
    black_pen = nullptr;
    brush = nullptr;
    delete bitmap;
    bitmap = nullptr;
}

void Static::DrawTreeSign(HDC hdc, TRect& at, bool expanded)
{
    if (!bitmap) return;
    BitBlt(hdc, at.left, at.top, 9, 9, bitmap->Canvas()->Handle(), expanded ? 9 : 0, 0, SRCCOPY);
}

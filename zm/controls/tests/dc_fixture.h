#pragma once
// A white 32-bit surface in a memory device context with a Tahoma 8 font selected.

#include "platform/gfx/graphics.h"

class DcFixture
{
public:
    DcFixture(int width, int height) : m_bitmap(width, height)
    {
        m_bitmap.SetPixelFormat(pf32bit);
        TCanvas* c = m_bitmap.Canvas();
        c->Brush()->SetColor(clWhite);
        c->FillRect(TRect(0, 0, width, height));
        c->Font()->SetName(u"Tahoma");
        c->Font()->SetSize(8);
        m_dc = c->Handle();
    }
    HDC dc() const { return m_dc; }
    TCanvas* canvas() { return m_bitmap.Canvas(); }
    TBitmap& bitmap() { return m_bitmap; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    TBitmap m_bitmap;
    HDC m_dc;
};

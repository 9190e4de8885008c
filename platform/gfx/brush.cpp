/*
 * Keeps a fill's colour, style and optional pattern bitmap, and builds the HBRUSH from them only
 * when Handle asks for it. Each setter that changes something calls Changed. Changed deletes that
 * handle, so the next Handle call rebuilds it, and then lets the base class report the change.
 */
#include "platform/gfx/brush.h"

#include "platform/gfx/bitmap.h"

TBrush::~TBrush()
{
    if (m_handle) DeleteObject(m_handle);
}

void TBrush::Assign(TPersistent* source)
{
    if (auto* b = dynamic_cast<TBrush*>(source))
    {
        m_color = b->m_color;
        m_style = b->m_style;
        // The pattern bitmap is shared by pointer, not copied.
        m_bitmap = b->m_bitmap;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TBrush::Changed()
{
    if (m_handle)
    {
        DeleteObject(m_handle);
        m_handle = nullptr;
    }
    TGraphicsObject::Changed();
}

HBRUSH TBrush::Handle()
{
    if (!m_handle)
    {
        const COLORREF color = static_cast<COLORREF>(ColorToRGB(m_color));
        // The order of choice is a non-empty pattern bitmap, then solid, then a null brush for
        // bsClear, then a hatch. The hatch styles follow bsHorizontal in the same order as the HS_
        // constants, so the offset picks the matching hatch.
        if (m_bitmap && !m_bitmap->Empty())
            m_handle = CreatePatternBrush(m_bitmap->Handle());
        else if (m_style == bsSolid)
            m_handle = CreateSolidBrush(color);
        else if (m_style == bsClear)
        {
            LOGBRUSH lb{BS_NULL, 0, 0};
            m_handle = CreateBrushIndirect(&lb);
        }
        else
            m_handle = CreateHatchBrush(static_cast<int>(m_style) - bsHorizontal + HS_HORIZONTAL, color);
    }
    return m_handle;
}

void TBrush::SetColor(TColor value)
{
    // Setting the same colour on a clear brush still goes ahead, because the colour makes the
    // brush solid.
    if (m_color == value && m_style != bsClear) return;
    m_color = value;
    if (m_style == bsClear) m_style = bsSolid; // as the class library: a colour makes a clear brush solid
    Changed();
}

void TBrush::SetStyle(TBrushStyle value)
{
    if (m_style == value) return;
    m_style = value;
    Changed();
}

void TBrush::SetBitmap(TBitmap* value)
{
    if (m_bitmap == value) return;
    m_bitmap = value;
    Changed();
}

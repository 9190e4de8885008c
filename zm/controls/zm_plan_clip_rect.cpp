/*
 * Creates a rectangular GDI region and selects it as the context's clip region. The destructor or
 * removeClipRect selects no region and deletes it, and Reset swaps in a new rectangle.
 */
#include "zm/controls/zm_plan_clip_rect.h"

namespace ZM
{

TClipRect::TClipRect(HDC dc, const TRect& rect) : TClipRect(dc, rect.left, rect.top, rect.right, rect.bottom)
{
}

TClipRect::TClipRect(HDC dc, int left, int top, int right, int bottom) : m_dc(dc)
{
    createClipRect(left, top, right, bottom);
}

TClipRect::~TClipRect()
{
    removeClipRect();
}

void TClipRect::createClipRect(int left, int top, int right, int bottom)
{
    // With a null context every call does nothing, the destructor included.
    if (!m_dc) return;
    HRGN old = m_region;
    m_region = CreateRectRgn(left, top, right, bottom);
    SelectClipRgn(m_dc, m_region);
    if (old) DeleteObject(old);
}

void TClipRect::Reset(const TRect& rect)
{
    Reset(rect.left, rect.top, rect.right, rect.bottom);
}

void TClipRect::Reset(int left, int top, int right, int bottom)
{
    createClipRect(left, top, right, bottom);
}

void TClipRect::removeClipRect()
{
    if (!m_dc) return;
    SelectClipRgn(m_dc, nullptr);
    if (m_region) DeleteObject(m_region);
    m_region = nullptr;
    m_dc = nullptr;
}

} // namespace ZM

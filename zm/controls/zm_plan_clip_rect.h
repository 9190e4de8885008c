#pragma once
// A rectangular clip region selected into a device context for the lifetime of the object.

#include "platform/gfx/graphics.h"

namespace ZM
{

class TClipRect
{
public:
    TClipRect(HDC dc, const TRect& rect);
    TClipRect(HDC dc, int left, int top, int right, int bottom);
    TClipRect(const TClipRect&) = delete;
    TClipRect& operator=(const TClipRect&) = delete;
    ~TClipRect();

    void createClipRect(int left, int top, int right, int bottom);
    void Reset(const TRect& rect);
    void Reset(int left, int top, int right, int bottom);
    // Selects no clip region, deletes the region and forgets the context; later calls do nothing.
    void removeClipRect();

private:
    HDC m_dc;
    HRGN m_region = nullptr;
};

} // namespace ZM

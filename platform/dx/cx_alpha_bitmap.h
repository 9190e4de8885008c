#pragma once
// TcxAlphaBitmap: the component suite's 32-bit bitmap with an alpha channel, starting transparent.

#include "platform/gfx/bitmap.h"

class TcxAlphaBitmap : public TBitmap
{
public:
    TcxAlphaBitmap(int width, int height);
    explicit TcxAlphaBitmap(const TRect& rect);

    // Every pixel transparent black again.
    void Clear();
    // Sets the alpha of every pixel (premultiplying the colour).
    void SetAlphaChannel(uint8_t alpha);
};

/*
 * Keeps a 32-bit premultiplied-alpha bitmap whose negative sizes become zero and whose pixels
 * start all zero, that is, transparent black.
 */
#include "platform/dx/cx_alpha_bitmap.h"

#include <cstring>

TcxAlphaBitmap::TcxAlphaBitmap(int width, int height)
{
    SetPixelFormat(pf32bit);
    SetAlphaFormat(afPremultiplied);
    SetSize(width > 0 ? width : 0, height > 0 ? height : 0);
    Clear();
}

TcxAlphaBitmap::TcxAlphaBitmap(const TRect& rect) : TcxAlphaBitmap(rect.Width(), rect.Height()) {}

void TcxAlphaBitmap::Clear()
{
    for (int y = 0; y < Height(); ++y)
        std::memset(ScanLine(y), 0, static_cast<size_t>(Width()) * 4);
}

void TcxAlphaBitmap::SetAlphaChannel(uint8_t alpha)
{
    for (int y = 0; y < Height(); ++y)
    {
        auto* row = static_cast<uint8_t*>(ScanLine(y));
        for (int x = 0; x < Width(); ++x)
        {
            uint8_t* p = row + 4 * x;
            const unsigned old = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(old ? p[c] * alpha / old : 0);
            p[3] = alpha;
        }
    }
}

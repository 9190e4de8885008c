#include "platform/dx/cx_image_list.h"

#include <algorithm>
#include <cstdint>

#include "platform/dx/cx_alpha_bitmap.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_image.h"

int TcxImageList::AddPng(TPngImage* png)
{
    if (!png || png->Empty() || png->Height() != Height() || png->Width() < Width()) return -1;
    // Drawn over a transparent 32-bit bitmap, the picture keeps its alpha.
    TcxAlphaBitmap bitmap(png->Width(), png->Height());
    bitmap.Canvas()->Draw(0, 0, png);
    return Add(&bitmap, nullptr);
}

void TcxImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled)
{
    if (m_alphaBlending || !canvas || index < 0 || index >= Count())
    {
        TImageList::Draw(canvas, x, y, index, enabled);
        return;
    }
    TBitmap image;
    if (!GetBitmap(index, &image)) return;
    for (int row = 0; row < image.Height(); ++row)
    {
        auto* p = static_cast<uint32_t*>(image.ScanLine(row));
        for (int col = 0; col < image.Width(); ++col)
        {
            const uint32_t a = p[col] >> 24;
            if (a < 128)
            {
                p[col] = 0;
                continue;
            }
            // Premultiplied: back to the full colour, fully opaque.
            auto channel = [&](int shift)
            { return std::min<uint32_t>(255, ((p[col] >> shift) & 0xFF) * 255 / a); };
            p[col] = 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    // A list of its own draws it, enabled or grey, as every glyph is drawn.
    TImageList single(Width(), Height());
    single.Add(&image, nullptr);
    single.Draw(canvas, x, y, 0, enabled);
}

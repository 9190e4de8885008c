/*
 * Builds a 16 x 16 image list with one glyph per colour, in the order of the colour table. Each
 * glyph is a filled disc with a white cross. Its background colour is masked out, so only the disc
 * and the cross show.
 */
#pragma once
// The galleries' toolbar glyphs: four 16 x 16 discs (green, blue, red, amber) with a white cross.

#include <memory>

#include "platform/gfx/image_list.h"
#include "zm/controls/zm_draw.h"

inline std::unique_ptr<TImageList> MakeGalleryGlyphs()
{
    auto images = std::make_unique<TImageList>(16, 16);
    const TColor colors[] = {static_cast<TColor>(0x2E7D32), static_cast<TColor>(0x1565C0),
                             static_cast<TColor>(0x0000C0), static_cast<TColor>(0x00A0E0)};
    for (TColor c : colors)
    {
        TBitmap b;
        b.SetSize(16, 16);
        TCanvas* canvas = b.Canvas();
        // Fuchsia fills the whole cell and is the mask colour given to AddMasked below, so the
        // four corners outside the disc become transparent.
        canvas->Brush()->SetColor(clFuchsia);
        canvas->FillRect(TRect(0, 0, 16, 16));
        canvas->Brush()->SetColor(c);
        canvas->Pen()->SetColor(OffsetColor(c, -60));
        canvas->Ellipse(1, 1, 15, 15);
        canvas->Pen()->SetColor(clWhite);
        // Both strokes run from 5 to 11 through pixel 8, so the cross sits at the centre of the
        // disc, which spans 1 to 15.
        canvas->MoveTo(5, 8);
        canvas->LineTo(11, 8);
        canvas->MoveTo(8, 5);
        canvas->LineTo(8, 11);
        images->AddMasked(&b, clFuchsia);
    }
    return images;
}

#pragma once
// What the topic and comment cards share: the card background and one line of text.

#include "platform/gfx/canvas.h"
#include "zm/controls/grid_cell_data.h"

namespace card
{

// Focused rows take palette colour 8, selected ones colour 6, others the cell's own background;
// a card that stands for no row (the empty list's) always the grid's own colour.
TColor BackgroundColor(const GridCellData& cell, bool ofARow = true);
// Fills the card (right edge inclusive) and draws its bottom line in the palette's line colour.
void DrawBackground(TCanvas* canvas, const TRect& rect, const GridCellData& cell, bool ofARow = true);
// The text on one line, clear brush; `format` adds alignment and clipping to single-line drawing.
// The font's colour is kept where it reads on the card, else darkened or lightened until it does.
void DrawLine(TCanvas* canvas, const GridCellData& cell, const TRect& box, const UnicodeString& text,
              TTextFormat format, bool ofARow = true);
// The font's colour made readable on the card.
void MakeReadable(TCanvas* canvas, const GridCellData& cell, bool ofARow = true);

} // namespace card

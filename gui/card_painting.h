#pragma once
// What the topic and comment cards share: the card background and one line of text.

#include "platform/gfx/canvas.h"
#include "zm/controls/grid_cell_data.h"

namespace card
{

// Focused rows take palette colour 8, selected ones colour 6, others the cell's own background.
TColor BackgroundColor(const GridCellData& cell);
// Fills the card (right edge inclusive) and draws its bottom line in the palette's line colour.
void DrawBackground(TCanvas* canvas, const TRect& rect, const GridCellData& cell);
// The text on one line, clear brush; `format` adds alignment and clipping to single-line drawing.
void DrawLine(TCanvas* canvas, const TRect& box, const UnicodeString& text, TTextFormat format);

} // namespace card

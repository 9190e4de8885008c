/*
 * Paints the look that all cards share in a grid cell: a background chosen from the row state and
 * the grid's palette, a bottom line, and single-line text whose colour is adjusted to read on that
 * background. A cell without a grid has no palette, so it gets its own background colour and no
 * bottom line.
 */
#include "gui/card_painting.h"

#include "platform/gfx/contrast.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_standard_grid.h"

namespace card
{

namespace
{

ZM_Colors* Palette(const GridCellData& cell)
{
    // A cell without a grid yields no palette, so callers fall back to the cell's own colours.
    return cell.grid ? cell.grid->Colors() : nullptr;
}

} // namespace

TColor BackgroundColor(const GridCellData& cell, bool ofARow)
{
    // The grid hands a selected cell the selection's colours even when the card stands for no row.
    if (!ofARow) return cell.grid ? cell.grid->Color() : cell.textElem.backColor;
    if (ZM_Colors* colors = Palette(cell))
    {
        // Focus is checked before selection, so a row that is both focused and selected takes the
        // focus colour.
        if (cell.IsStateFlag(GCS_FOCUSED)) return colors->get_colors(ZM_Colors::FocusGradientMid);
        if (cell.IsStateFlag(GCS_SELECTED)) return colors->get_colors(ZM_Colors::SelGradientLo);
    }
    return cell.textElem.backColor;
}

void DrawBackground(TCanvas* canvas, const TRect& rect, const GridCellData& cell, bool ofARow)
{
    // The fill goes one pixel past rect.right so the right edge column is covered, matching the
    // bottom line, which also runs to right + 1.
    FastFillRect(canvas, TRect(rect.left, rect.top, rect.right + 1, rect.bottom),
                 BackgroundColor(cell, ofARow));
    if (ZM_Colors* colors = Palette(cell))
        FastHorzLine(canvas, rect.left, rect.bottom, rect.right + 1,
                     colors->get_colors(ZM_Colors::LineColor));
}

void MakeReadable(TCanvas* canvas, const GridCellData& cell, bool ofARow)
{
    TFont* font = canvas->Font();
    font->SetColor(pal::ReadableTextColor(font->Color(), BackgroundColor(cell, ofARow)));
}

void DrawLine(TCanvas* canvas, const GridCellData& cell, const TRect& box, const UnicodeString& text,
              TTextFormat format, bool ofARow)
{
    // When the text is empty or the box is degenerate, nothing is drawn and the font colour is
    // left unchanged.
    if (text.IsEmpty() || box.Width() <= 0 || box.Height() <= 0) return;
    MakeReadable(canvas, cell, ofARow);
    canvas->Brush()->SetStyle(bsClear);
    // Both are copies because TextRect takes the rectangle and the text by non-const reference.
    TRect r = box;
    UnicodeString t = text;
    // User texts: an ampersand is a character, not a mnemonic.
    canvas->TextRect(r, t, format << tfSingleLine << tfNoPrefix);
}

} // namespace card

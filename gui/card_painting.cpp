#include "gui/card_painting.h"

#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_standard_grid.h"

namespace card
{

namespace
{

ZM_Colors* Palette(const GridCellData& cell)
{
    return cell.grid ? cell.grid->Colors() : nullptr;
}

} // namespace

TColor BackgroundColor(const GridCellData& cell)
{
    if (ZM_Colors* colors = Palette(cell))
    {
        if (cell.IsStateFlag(GCS_FOCUSED)) return colors->get_colors(ZM_Colors::FocusGradientMid);
        if (cell.IsStateFlag(GCS_SELECTED)) return colors->get_colors(ZM_Colors::SelGradientLo);
    }
    return cell.textElem.backColor;
}

void DrawBackground(TCanvas* canvas, const TRect& rect, const GridCellData& cell)
{
    FastFillRect(canvas, TRect(rect.left, rect.top, rect.right + 1, rect.bottom), BackgroundColor(cell));
    if (ZM_Colors* colors = Palette(cell))
        FastHorzLine(canvas, rect.left, rect.bottom, rect.right + 1,
                     colors->get_colors(ZM_Colors::LineColor));
}

void DrawLine(TCanvas* canvas, const TRect& box, const UnicodeString& text, TTextFormat format)
{
    if (text.IsEmpty() || box.Width() <= 0 || box.Height() <= 0) return;
    canvas->Brush()->SetStyle(bsClear);
    TRect r = box;
    UnicodeString t = text;
    // User texts: an ampersand is a character, not a mnemonic.
    canvas->TextRect(r, t, format << tfSingleLine << tfNoPrefix);
}

} // namespace card

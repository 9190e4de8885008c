#pragma once
// The one painter of check marks: a short stroke down to the turn and a long one up to the end,
// in the shape a style gives and the ink its caller's palette gives.

#include "platform/gfx/wingdi.h"

namespace pal
{
struct CheckMarkStyle
{
    enum class Stroke
    {
        Stacked, // `thickness` one-pixel lines, each one row below the last
        Wide,    // one line of a pen `thickness` pixels wide
    };
    // Where the pen goes, from the origin given to the painter; a one-pixel line leaves its end
    // point out, as every pen line does. The styles below have the origin at the top left pixel.
    POINT start, turn, end;
    int thickness;
    Stroke stroke;
};

// Check boxes of DrawFrameControl: 7 columns, 3 pixels thick.
inline constexpr CheckMarkStyle kFrameControlCheck{
    {0, 2}, {2, 4}, {7, -1}, 3, CheckMarkStyle::Stroke::Stacked};
// Checked items of the class library's menus: 9 columns, 3 pixels thick.
inline constexpr CheckMarkStyle kMenuCheck{{0, 2}, {3, 5}, {9, -1}, 3, CheckMarkStyle::Stroke::Stacked};
// The component suite's skins and its check list box: 8 columns, 2 pixels thick.
inline constexpr CheckMarkStyle kSkinCheck{{0, 1}, {3, 4}, {8, -1}, 2, CheckMarkStyle::Stroke::Stacked};

// Draws the mark with its origin at `origin` (logical coordinates) and leaves the device context's
// pen and current position as they were.
void DrawCheckMark(HDC dc, POINT origin, const CheckMarkStyle& style, COLORREF ink);
} // namespace pal

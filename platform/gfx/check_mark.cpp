/*
 * Draws a check mark from a style's three points with a temporary solid pen, then puts back the
 * device context's pen and current position.
 */
#include "platform/gfx/check_mark.h"

namespace pal
{
void DrawCheckMark(HDC dc, POINT origin, const CheckMarkStyle& style, COLORREF ink)
{
    const bool wide = style.stroke == CheckMarkStyle::Stroke::Wide;
    HPEN pen = CreatePen(PS_SOLID, wide ? style.thickness : 1, ink);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    POINT position{};
    GetCurrentPositionEx(dc, &position);
    // Stacked styles repeat both segments `thickness` times, each copy one row lower (kMenuCheck:
    // rows 0, 1 and 2); wide styles draw them once.
    const int lines = wide ? 1 : style.thickness;
    for (int row = 0; row < lines; ++row)
    {
        auto at = [&](POINT p) { return POINT{origin.x + p.x, origin.y + p.y + row}; };
        const POINT start = at(style.start), turn = at(style.turn), end = at(style.end);
        MoveToEx(dc, start.x, start.y, nullptr);
        LineTo(dc, turn.x, turn.y);
        LineTo(dc, end.x, end.y);
    }
    MoveToEx(dc, position.x, position.y, nullptr);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
} // namespace pal

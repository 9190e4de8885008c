/*
 * Draws the plan chart's link arrows with GDI. Before DrawLink is called, SetDrawParams, SetRange
 * and SetBoundRect load the painter's fields. DrawLink turns the link's ends into pixels through
 * the two closures and picks a route with GetArrowType. AdjustPoints then moves ends outside the
 * visible rows and days onto the bounding rectangle. Finally DrawLink draws the source marker, the
 * polyline or dotted pair, and the arrow head; because all state lives in fields, the setters must
 * run again whenever pen, row height, range or bounds change.
 */
#include "zm/controls/zm_plan_link_painter.h"

#include <algorithm>
#include <cstdlib>

#include "zm/controls/zm_draw.h"

namespace ZM
{

void DrawArrow(HDC dc, int x1, int y1, int x2, int y2)
{
    // A zero-length arrow has no direction for its head, so nothing is drawn.
    if (x1 == x2 && y1 == y2) return;
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x1, y2);
    LineTo(dc, x2, y2);
    // The head runs from the corner (x1, y2) along the last segment; when x1 equals x2 there is no
    // corner, so it runs from the start point.
    DrawArrowHead(dc, x1, x1 == x2 ? y1 : y2, x2, y2, 20);
}

TLinkPainter::TLinkPainter(TPixelOf dayToPixel, TPixelOf rowToPixel)
    : dayToPixel(std::move(dayToPixel)), rowToPixel(std::move(rowToPixel))
{
}

void TLinkPainter::SetDrawParams(int pen, int height, int margin)
{
    penWidth = pen;
    rowHeight = height;
    barMargin = margin;
    // Head size and corner jog scale with the pen: a pen of 6 gives a head of 120 and a jog of 12.
    headSize = 20 * pen;
    jog = 2 * pen;
}

void TLinkPainter::SetRange(int fRow, int lRow, int fDay, int lDay)
{
    firstRow = fRow;
    lastRow = lRow;
    firstDay = fDay;
    lastDay = lDay;
}

void TLinkPainter::SetBoundRect(int left, int top, int right, int bottom)
{
    bounds = TRect(left, top, right, bottom);
}

TArrowType TLinkPainter::GetArrowType(const TLink* link) const
{
    // A split link on a single row is drawn as dotted lines (type 4) whatever its end types are.
    if (link->from.row == link->to.row && link->split) return 4;
    const TLinkType f = link->from.type, t = link->to.type;
    const int lag = link->lag;
    // Otherwise the route depends on which kinds of end are joined and on the sign of the lag; for
    // example, stop-to-start with lag 0 goes down then across (1) when the target row index is
    // greater, and across then down (2) otherwise.
    if (f == ltStart && t == ltStop) return lag > 0 ? 3 : 1;
    if (f == ltStart && t == ltStart) return lag < 0 ? 2 : 1;
    if (f == ltStop && t == ltStop) return lag < 0 ? 1 : 2;
    if (f == ltStop && t == ltStart) return lag < 0 ? 3 : link->from.row < link->to.row ? 1 : 2;
    return 1;
}

int TLinkPainter::AdjustPoints(const TLink* link, TPoint& p1, TPoint& p2, TArrowType& type) const
{
    const int h = rowHeight / 2;
    // Bit 1 asks for the source marker and bit 2 for the head; a same-row split link starts with
    // the head only.
    int flags = link->from.row == link->to.row && link->split ? 2 : 3;
    if (link->from.row < firstRow)
    {
        p1.y = bounds.top;
        // A source above or below the visible rows loses its marker: flags becomes exactly 2, so
        // the head stays unless the target is clipped too.
        flags = 2;
    }
    else if (link->from.row > lastRow)
    {
        p1.y = bounds.bottom;
        flags = 2;
    }
    if (link->to.row < firstRow)
    {
        p2.y = bounds.top;
        flags &= ~2;
    }
    else if (link->to.row > lastRow)
    {
        p2.y = bounds.bottom;
        flags &= ~2;
        // A down-then-across route whose target lies below the range becomes a vertical line
        // leaving the chart straight under the source.
        if (type == 1) p2.x = p1.x;
    }
    const bool sourceBefore = link->from.day<firstDay, sourceAfter = link->from.day> lastDay;
    if (sourceBefore || sourceAfter)
    {
        p1.x = sourceBefore ? bounds.left : bounds.right;
        // With the source clipped sideways, the route around below the source becomes
        // across-then-down, starting half a row nearer the target; a down-then-across route
        // becomes horizontal at the target's height, and straight when it enters from the left
        // edge.
        if (type == 3)
        {
            type = 2;
            p1.y += p1.y < p2.y ? h : -h;
        }
        else if (type == 1)
        {
            p1.y = p2.y;
            if (sourceBefore) type = 0;
        }
        flags &= ~1;
    }
    if (link->to.day < firstDay || link->to.day > lastDay)
    {
        p2.x = link->to.day < firstDay ? bounds.left : bounds.right;
        // With the target clipped sideways, the around route becomes down-then-across ending half
        // a row from the source, and an across-then-down route stays on the source's row.
        if (type == 3)
        {
            type = 1;
            p2.y = p1.y + (p1.y < p2.y ? h : -h);
        }
        else if (type == 2)
            p2.y = p1.y;
        flags &= ~2;
    }
    // Example: a source row above the range plus a target day past lastDay gives 0, so only the
    // line is drawn.
    return flags;
}

void TLinkPainter::DrawDottedLine(TCanvas* canvas, int x1, int x2, int y)
{
    if (x2 < x1) std::swap(x1, x2); // a target left of its source still gets its line
    HDC dc = canvas->Handle();
    LOGBRUSH lb{BS_SOLID, static_cast<COLORREF>(ColorToRGB(canvas->Pen()->Color())), 0};
    // A geometric pen with flat caps keeps each dash exactly as long as the segment drawn; its
    // width is at least 1.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, std::max(1, penWidth), &lb, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    // Dashes are 2 pen widths long, one every 6 pen widths, the first starting one dash past x1:
    // with pen 6 from 0 to 100 they cover 12-24, 48-60 and 84-96.
    const int dash = 2 * penWidth, gap = std::max(1, 6 * penWidth);
    for (int x = x1 + dash; x < x2; x += gap)
    {
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, std::min(x2, x + dash), y);
    }
    // The old pen is selected back before the created one is deleted, because a pen still selected
    // into a device context must not be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void TLinkPainter::DrawLink(TCanvas* canvas, const TLink* link)
{
    // Nothing is drawn without a canvas, a link and both pixel closures.
    if (!canvas || !link || !dayToPixel || !rowToPixel) return;
    const TLinkPoint &from = link->from, &to = link->to;
    // Links with an unresolved end (row -1), or with both ends off the same side of the visible
    // rows or days, are skipped here and in the next three checks.
    if (from.row == -1 || (from.row < firstRow && to.row < firstRow)) return;
    if (to.row == -1 || (from.row > lastRow && to.row > lastRow)) return;
    if (from.day < firstDay && to.day < firstDay) return;
    if (from.day > lastDay && to.day > lastDay) return;

    // ox and oy point back against the link's direction by one jog and cut each corner of the
    // route diagonally; they are 0 when both ends share a day or a row.
    const int ox = to.day < from.day ? jog : from.day < to.day ? -jog : 0;
    const int oy = to.row < from.row ? jog : from.row < to.row ? -jog : 0;
    const int h = rowHeight / 2;
    TPoint p1(dayToPixel(from.day) - 1, rowToPixel(from.row) + h);
    // The target x comes from the source day plus the lag, not from to.day; both points sit at
    // mid-row.
    TPoint p2(dayToPixel(from.day + link->lag) - 1, rowToPixel(to.row) + h);
    TArrowType type = GetArrowType(link);
    const int flags = AdjustPoints(link, p1, p2, type);
    // With neither marker nor head, and both points within a pen width of each other, there is
    // nothing visible to draw.
    if (flags == 0 && std::abs(p1.x - p2.x) < penWidth && std::abs(p1.y - p2.y) < penWidth) return;

    const TColor color = link->getColor();
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetStyle(psSolid);
    // Links in error are drawn at double width.
    canvas->Pen()->SetWidth(link->error ? 2 * penWidth : penWidth);
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    // The source marker is a filled square 4 pen widths wide, centred on p1, using the brush set
    // just above.
    if (flags & 1)
        canvas->FillRect(
            TRect(p1.x - 2 * penWidth, p1.y - 2 * penWidth, p1.x + 2 * penWidth, p1.y + 2 * penWidth));

    canvas->MoveTo(p1.x, p1.y);
    TPoint headFrom, headTo = p2;
    switch (type)
    {
    case 0:
        canvas->LineTo(p2.x, p2.y);
        headFrom = TPoint(p1.x, p1.x == p2.x ? p1.y : p2.y);
        break;
    case 1:
        // The route goes down to near p2's row, takes a diagonal jog, then runs across to p2.
        canvas->LineTo(p1.x, p2.y + oy);
        canvas->LineTo(p1.x - ox, p2.y);
        canvas->LineTo(p2.x, p2.y);
        headFrom = TPoint(p1.x, p1.x == p2.x ? p1.y : p2.y);
        break;
    case 2:
        canvas->LineTo(p2.x + ox, p1.y);
        canvas->LineTo(p2.x, p1.y - oy);
        canvas->LineTo(p2.x, p2.y);
        headFrom = TPoint(p2.x, p1.y);
        break;
    case 3:
        // The route drops half a row below the source's middle, runs across, then turns up or down
        // into the target.
        canvas->LineTo(p1.x, p1.y + h + oy);
        canvas->LineTo(p1.x - ox, p1.y + h);
        canvas->LineTo(p2.x + ox, p1.y + h);
        canvas->LineTo(p2.x, p1.y + h - oy);
        canvas->LineTo(p2.x, p2.y);
        headFrom = TPoint(p2.x, p1.y);
        break;
    case 4:
    {
        // Two dotted lines run along the bar's top and bottom, inset by barMargin; the head
        // follows the top one.
        const int top = p1.y + barMargin - h, bottom = p1.y + h - barMargin;
        DrawDottedLine(canvas, p1.x, p2.x, top);
        DrawDottedLine(canvas, p1.x, p2.x, bottom);
        headFrom = TPoint(p1.x, top);
        headTo = TPoint(p2.x, top);
        break;
    }
    default:
        // An unknown type draws no head.
        return;
    }
    if (flags & 2)
    {
        // The head is drawn with a 1-pixel pen whatever the link's width, at size headSize.
        canvas->Pen()->SetWidth(1);
        DrawArrowHead(canvas->Handle(), headFrom.x, headFrom.y, headTo.x, headTo.y, headSize);
    }
}

} // namespace ZM

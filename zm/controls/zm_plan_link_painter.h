#pragma once
// Draws one link on any canvas without knowing the chart: two closures give the x of a day and the
// top of a row. Ends outside the visible range are moved to a bounding rectangle; the line takes
// one of five routes and ends in an arrow head.

#include "platform/gfx/graphics.h"
#include "platform/rtl/closure.h"
#include "zm/controls/zm_plan_links.h"

namespace ZM
{

// 0 straight, 1 down then across, 2 across then down, 3 around below the source, 4 split.
using TArrowType = int;

// A line from (x1, y1) down or up to (x1, y2), across to (x2, y2), and an arrow head of size 20.
void DrawArrow(HDC dc, int x1, int y1, int x2, int y2);

class TLinkPainter
{
public:
    using TPixelOf = Closure<int(int)>;

    TLinkPainter(TPixelOf dayToPixel, TPixelOf rowToPixel);

    void SetDrawParams(int penWidth, int rowHeight, int barMargin);
    void SetRange(int firstRow, int lastRow, int firstDay, int lastDay);
    void SetBoundRect(int left, int top, int right, int bottom);

    TArrowType GetArrowType(const TLink* link) const;
    // Moves ends outside the range to the bounds; 1: draw the source marker, 2: draw the head.
    int AdjustPoints(const TLink* link, TPoint& p1, TPoint& p2, TArrowType& type) const;
    // Dashes between x1 and x2 (either order) in the canvas pen's colour.
    void DrawDottedLine(TCanvas* canvas, int x1, int x2, int y);
    void DrawLink(TCanvas* canvas, const TLink* link);

    int rowHeight = 0;
    int penWidth = 6;
    int barMargin = 0;
    int firstRow = 0, lastRow = 0, firstDay = 0, lastDay = 0;
    TRect bounds;
    TPixelOf dayToPixel;
    TPixelOf rowToPixel;
    int headSize = 20;
    int jog = 2;
};

} // namespace ZM

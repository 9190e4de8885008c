#pragma once
// Static: the pens, brush and tree-sign bitmap shared by all painted controls, made at library
// start-up and released at shutdown.

#include "platform/gfx/graphics.h"

class Static
{
public:
    static HPEN dotted_pen;     // geometric dotted, silver
    static HPEN gray_pen;       // solid, 0x808080
    static HPEN gray_dot_pen;   // geometric dotted, 0x808080
    static HPEN yellow_dot_pen; // geometric dotted, 0x38A4F4
    static HPEN black_pen;      // stock
    static HBRUSH brush;        // stock white
    // 18 x 9: a plus sign (image 0) and a minus sign (image 1), 9 x 9 each.
    static TBitmap* bitmap;

    // Copies the 9 x 9 sign (minus when expanded) to the rectangle's top-left corner.
    static void DrawTreeSign(HDC hdc, TRect& at, bool expanded);

    static void Create();
    static void Destroy();
};

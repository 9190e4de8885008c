/*
 * Thin wrappers over POINT, SIZE and RECT that add value constructors, equality and a few
 * rectangle operations. They add no fields, so a TRect can be passed wherever a RECT is expected.
 */
#pragma once
// The class library's geometry types over the Windows structures: TPoint, TSize, TRect
// (right and bottom exclusive).

#include "platform/win32/win_types.h"

struct TPoint : POINT
{
    TPoint() : POINT{0, 0} {}
    TPoint(int x_, int y_) : POINT{x_, y_} {}
    TPoint(const POINT& p) : POINT(p) {}
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
};

struct TSize : SIZE
{
    TSize() : SIZE{0, 0} {}
    TSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    TSize(const SIZE& s) : SIZE(s) {}
    friend bool operator==(const TSize& a, const TSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

struct TRect : RECT
{
    TRect() : RECT{0, 0, 0, 0} {}
    TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    TRect(const TPoint& topLeft, const TPoint& bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }
    TRect(const RECT& r) : RECT(r) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // With right and bottom exclusive, a zero or negative width or height is empty; for example
    // (5, 5, 5, 10) is empty.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Right and bottom edges are excluded: (0, 0, 10, 10) contains (9, 9) but not (10, 0).
    bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    TPoint TopLeft() const { return {left, top}; }
    TPoint BottomRight() const { return {right, bottom}; }
    // Integer division truncates toward zero, so (0, 0, 5, 5) gives (2, 2).
    TPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Moves each side outward, so the width grows by 2 * dx; negative values shrink the rectangle.
    void Inflate(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    friend bool operator==(const TRect& a, const TRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

inline TRect Rect(int left, int top, int right, int bottom)
{
    return TRect(left, top, right, bottom);
}
inline TPoint Point(int x, int y)
{
    return TPoint(x, y);
}

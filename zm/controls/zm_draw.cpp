/*
 * Drawing helpers for the painted controls, with the one-pixel lines, frames, borders and gradient
 * bands all reduced to FastFillRect. The canvas overloads pass the canvas's device context on to
 * the HDC versions. The colour functions resolve system colours with ColorToRGB, work per channel
 * and clamp each to 0..255. The tree-row functions share one geometry of 10 pixels per level below
 * the base plus 10, so the text indent, the sign hit test and the connector lines line up.
 */
#include "zm/controls/zm_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/winuser.h"
#include "zm/base/smp_node.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_static.h"

void FastFillRect(HDC hdc, const TRect& rect, TColor color)
{
    // The device context keeps this background colour after the call; the previous one is not
    // restored.
    SetBkColor(hdc, static_cast<COLORREF>(ColorToRGB(color)));
    ExtTextOutW(hdc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &rect, u"", 0, nullptr);
}

void TakeBorderOffClient(WPARAM calcValidRects, LPARAM params, int borderWidth)
{
    // Only when calcValidRects is nonzero does lParam carry NCCALCSIZE_PARAMS, whose first
    // rectangle is the proposed client area. With a border of 2, a 100 × 50 area becomes 96 × 46.
    if (!calcValidRects || !params) return;
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(params)->rgrc[0];
    InflateRect(&r, -borderWidth, -borderWidth);
}

void FastFillRect(TCanvas* canvas, const TRect& rect, TColor color)
{
    FastFillRect(canvas->Handle(), rect, color);
}

void FastFillRect(HDC hdc, int left, int top, int right, int bottom, TColor color)
{
    FastFillRect(hdc, TRect(left, top, right, bottom), color);
}

void FastHorzLine(HDC hdc, int x1, int y, int x2, TColor color)
{
    FastFillRect(hdc, TRect(x1, y, x2, y + 1), color);
}

void FastHorzLine(TCanvas* canvas, int x1, int y, int x2, TColor color)
{
    FastHorzLine(canvas->Handle(), x1, y, x2, color);
}

void FastVertLine(HDC hdc, int x, int y1, int y2, TColor color)
{
    FastFillRect(hdc, TRect(x, y1, x + 1, y2), color);
}

void FastVertLine(TCanvas* canvas, int x, int y1, int y2, TColor color)
{
    FastVertLine(canvas->Handle(), x, y1, y2, color);
}

void DrawRectangle(HDC hdc, const TRect& r, TColor color)
{
    // The four fills overlap at the corners. The right and bottom edges lie inside the rectangle,
    // at right - 1 and bottom - 1.
    FastFillRect(hdc, r.left, r.top, r.right, r.top + 1, color);
    FastFillRect(hdc, r.left, r.bottom - 1, r.right, r.bottom, color);
    FastFillRect(hdc, r.left, r.top, r.left + 1, r.bottom, color);
    FastFillRect(hdc, r.right - 1, r.top, r.right, r.bottom, color);
}

void DrawDiamond(HDC hdc, int x, int y, int r)
{
    const POINT points[] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}};
    Polygon(hdc, points, 4);
}

void DrawArrowHead(HDC hdc, int x1, int y1, int x2, int y2, int size)
{
    // Equal points give a zero length, which the unit vector below would divide by.
    if (x1 == x2 && y1 == y2) return;
    const double dx = x1 - x2, dy = y1 - y2;
    const double len = std::sqrt(dx * dx + dy * dy);
    // (ux, uy) points from the tip back along the line, size long. Each base corner is the tip
    // plus that vector and half its perpendicular, all divided by 3. Example: (0,0) to (30,0) with
    // size 30 gives ux -30 and uy 0, so the corners are (20, -5) and (20, 5), a head 10 deep and
    // 10 wide.
    const double ux = size * dx / len, uy = size * dy / len;
    // Each whole coordinate is truncated toward zero, not the offset from the tip.
    auto at = [](double v) { return static_cast<int>(v); };
    const POINT points[] = {
        {at(x2 + (ux - uy / 2) / 3), at(y2 + (uy + ux / 2) / 3)},
        {x2, y2},
        {at(x2 + (ux + uy / 2) / 3), at(y2 + (uy - ux / 2) / 3)},
    };
    Polygon(hdc, points, 3);
}

namespace
{
int Clamp(int v)
{
    return std::clamp(v, 0, 255);
}

template <class F>
TColor PerChannel(TColor color, F f)
{
    // ColorToRGB resolves a system colour before the channels are split. Each result is clamped,
    // so a delta of 300 gives 255 rather than wrapping.
    const int c = ColorToRGB(color);
    return static_cast<TColor>(RGB(Clamp(f(GetRValue(c))), Clamp(f(GetGValue(c))), Clamp(f(GetBValue(c)))));
}
} // namespace

TColor OffsetColor(TColor color, int delta)
{
    return PerChannel(color, [delta](int c) { return c + delta; });
}

TColor OffsetColorPrct(TColor color, int percent)
{
    // Moves each channel the given percentage of the way to 255: channel 55 at 20 percent becomes
    // 55 + 20 × 200 / 100 = 95, and channel 255 stays.
    return PerChannel(color, [percent](int c) { return c + percent * (255 - c) / 100; });
}

TColor MixColors(TColor a, TColor b, int delta)
{
    const int ca = ColorToRGB(a), cb = ColorToRGB(b);
    // The average uses integer division before delta is added: channels 100 and 201 with delta 10
    // give 150 + 10 = 160.
    return static_cast<TColor>(RGB(Clamp((GetRValue(ca) + GetRValue(cb)) / 2 + delta),
                                   Clamp((GetGValue(ca) + GetGValue(cb)) / 2 + delta),
                                   Clamp((GetBValue(ca) + GetBValue(cb)) / 2 + delta)));
}

TColor BgrToRgb(TColor color)
{
    const int c = ColorToRGB(color);
    return static_cast<TColor>(RGB(GetBValue(c), GetGValue(c), GetRValue(c)));
}

namespace
{
// 14 bands between the two colours along y (vertical) or x.
void Bands(HDC hdc, const TRect& r, TColor first, TColor second, bool alongY)
{
    // Equal colour values need no bands and take one fill.
    if (first == second)
    {
        FastFillRect(hdc, r, first);
        return;
    }
    const int c1 = ColorToRGB(first), c2 = ColorToRGB(second);
    const double from = alongY ? r.top : r.left;
    const int to = alongY ? r.bottom : r.right;
    const double extent = static_cast<double>(to - static_cast<int>(from));
    for (int k = 0; k < 14; ++k)
    {
        // Band k lies k/14 of the way between the channels, so band 0 is the first colour and band
        // 13 stops at 13/14. Example: going from 0 to 140, band 7 is 70 and band 13 is 130.
        auto channel = [k](int a, int b) { return static_cast<int>(a + (b - a) * k / 14.0); };
        const TColor c = static_cast<TColor>(RGB(channel(GetRValue(c1), GetRValue(c2)),
                                                 channel(GetGValue(c1), GetGValue(c2)),
                                                 channel(GetBValue(c1), GetBValue(c2))));
        const int a = static_cast<int>(from + k * extent / 14);
        // Each edge is the truncated from + k × extent / 14, and min keeps the last edge at the
        // end. With an extent below 14 some bands are empty: for 10 pixels, band 0 runs from 0 to
        // 0 and band 1 from 0 to 1.
        const int b = std::min(static_cast<int>(from + (k + 1) * extent / 14), to);
        if (alongY)
            FastFillRect(hdc, r.left, a, r.right, b, c);
        else
            FastFillRect(hdc, a, r.top, b, r.bottom, c);
    }
}
} // namespace

void DrawGradient(HDC hdc, const TRect& rect, TColor top, TColor bottom)
{
    Bands(hdc, rect, top, bottom, true);
}

void DrawGradientVert(TCanvas* canvas, const TRect& rect, TColor left, TColor right)
{
    Bands(canvas->Handle(), rect, left, right, false);
}

void DrawGlass(TCanvas* canvas, const TRect& r, TColor hi, TColor mid, TColor lo)
{
    // Both halves end at lo. For top 0 and bottom 21 the split is at 10, and the lower half
    // restarts from mid there.
    const int middle = (r.top + r.bottom) / 2;
    HDC hdc = canvas->Handle();
    DrawGradient(hdc, TRect(r.left, r.top, r.right, middle), hi, lo);
    DrawGradient(hdc, TRect(r.left, middle, r.right, r.bottom), mid, lo);
}

void DrawBorders(HDC hdc, const TRect& r, ZM_Colors* colors, bool header)
{
    // Without a colour set, no border is drawn.
    if (!colors) return;
    if (header)
    {
        const TColor hi = colors->get_colors(ZM_Colors::HeaderBorderHi);
        const TColor lo = colors->get_colors(ZM_Colors::HeaderBorderLo);
        FastFillRect(hdc, r.left, r.top, r.right, r.top + 1, hi);
        FastFillRect(hdc, r.left, r.top, r.left + 1, r.bottom, hi);
        FastFillRect(hdc, r.left, r.bottom - 1, r.right, r.bottom, lo);
        FastFillRect(hdc, r.right - 1, r.top, r.right, r.bottom, lo);
        return;
    }
    const TColor line = colors->get_colors(ZM_Colors::LineColor);
    // The bottom line reaches to right + 1, one pixel past the rectangle, while the right line
    // stays at right - 1.
    FastFillRect(hdc, r.left, r.bottom - 1, r.right + 1, r.bottom, line);
    FastFillRect(hdc, r.right - 1, r.top, r.right, r.bottom, line);
}

void DrawColumnGlyph(TCanvas* canvas, const TRect& r, bool pressed)
{
    // The centre sits one pixel left of the middle; pressed shifts it one pixel right and one
    // down.
    const int cx = (r.left + r.right) / 2 - 1 + (pressed ? 1 : 0);
    const int cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    // Draws a polyline with the canvas's current pen: it moves to the first point, then draws a
    // line to each next point.
    auto path = [canvas](std::initializer_list<TPoint> points)
    {
        auto it = points.begin();
        canvas->MoveTo(it->x, it->y);
        for (++it; it != points.end(); ++it)
            canvas->LineTo(it->x, it->y);
    };
    // Draws an 8 × 7 box open at its lower right, a vertical divider at cx, a line two pixels
    // below the box top, and a small mark in the open corner.
    path({{cx - 1, cy + 3}, {cx - 4, cy + 3}, {cx - 4, cy - 4}, {cx + 4, cy - 4}, {cx + 4, cy + 1}});
    path({{cx, cy - 4}, {cx, cy + 1}});
    path({{cx - 4, cy - 2}, {cx + 4, cy - 2}});
    path({{cx + 1, cy + 2}, {cx + 5, cy + 2}, {cx + 3, cy + 4}, {cx + 2, cy + 3}, {cx + 4, cy + 3}});
}

void DrawColumnButton(TCanvas* canvas, const TRect& r, bool pressed, ZM_Colors* colors)
{
    if (!canvas || !colors) return;
    const TColor hi = colors->get_colors(ZM_Colors::GradientHi);
    const TColor lo = colors->get_colors(ZM_Colors::GradientLo);
    // Pressed swaps the two gradient colours, so the shading runs the other way.
    DrawGradient(canvas->Handle(), r, pressed ? lo : hi, pressed ? hi : lo);
    canvas->Pen()->SetColor(clBlack);
    DrawColumnGlyph(canvas, r, pressed);
    DrawBorders(canvas->Handle(), r, colors, true);
    // The pen is left silver afterwards, not restored.
    canvas->Pen()->SetColor(clSilver);
}

// ---- Tree rows ------------------------------------------------------------------------------

namespace
{
bool IsFlat(const Smp_Node* node, int baseLevel)
{
    // A base-level node with no child pointer, or that is_childless, is flat and gets no indent.
    return node->m_level == baseLevel && (!node->m_first_child || node->is_childless());
}

bool IsLeaf(const Smp_Node* node)
{
    return !node->m_first_child || node->is_childless();
}

void Line(HDC hdc, int x1, int y1, int x2, int y2)
{
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y2);
}
} // namespace

int GetNodeOffset(Smp_Node* node, int baseLevel, bool withSign)
{
    if (!node || IsFlat(node, baseLevel)) return 0;
    // Example: level base + 2 gives 30, or 36 with withSign. A base-level node with children is
    // not flat and gets 10.
    return (node->m_level - baseLevel + 1) * 10 + (withSign ? 6 : 0);
}

bool IsTreeClicked(Smp_Node* node, int baseLevel, int x)
{
    if (!node || IsFlat(node, baseLevel)) return false;
    // d is the indent with the sign, and a hit needs d - 18 < x < d. At the base level d is 16, so
    // x from 0 to 15 hits.
    const int d = (node->m_level - baseLevel + 1) * 10 + 6;
    return d - 18 < x && x < d;
}

void DrawTreeStructure(HDC hdc, TRect r, Smp_Node* node, Smp_Node* nextRowNode, Smp_Node* topNode,
                       bool firstRow, int yOffset, bool grayPen)
{
    if (!node) return;
    const int base = topNode ? topNode->m_level : 0;
    SIZE wy{0, 0};
    // The measured text height centres the connectors on the first text line: top 40, yOffset 0
    // and height 13 give y = 40 + 6 + 2 = 48.
    GetTextExtentPoint32W(hdc, u"Wy", 2, &wy);
    const int y = r.top + yOffset + wy.cy / 2 + 2;
    const int x = r.left + GetNodeOffset(node, base, false);
    HGDIOBJ oldPen = SelectObject(hdc, grayPen ? Static::gray_dot_pen : Static::dotted_pen);
    // A node draws the line to its parent only when it is below the base level and is not the top
    // node on the first row.
    const bool ownLine = !(firstRow && node == topNode) && node->m_level > base;
    Smp_Node* parent = node->m_parent;
    const bool lastChild = parent && parent->m_last_child == node;

    if (IsLeaf(node))
    {
        if (ownLine)
        {
            Line(hdc, x + 6, y, x - 13, y);
            // The vertical at x - 13 crosses the whole row when the next row holds a sibling under
            // the same parent. Otherwise it runs from y up to the row's top, closing the last
            // child's corner.
            const bool continues = !parent || (!lastChild && nextRowNode && nextRowNode->m_parent == parent);
            if (continues)
                Line(hdc, x - 13, r.top, x - 13, r.bottom);
            else
                Line(hdc, x - 13, y, x - 13, r.top - 1);
        }
    }
    else
    {
        const bool expanded = node->get_expanded();
        // The 9 × 9 sign box is centred at (x - 3, y), and the line from x + 1 to x + 7 leads
        // right towards the text.
        TRect sign(x - 7, y - 4, x + 2, y + 5);
        Static::DrawTreeSign(hdc, sign, expanded);
        Line(hdc, x + 7, y, x + 1, y);
        if (ownLine && parent)
        {
            Line(hdc, x - 9, y, x - 13, y);
            if (lastChild)
                Line(hdc, x - 13, y, x - 13, r.top - 1);
            else
                Line(hdc, x - 13, r.top, x - 13, r.bottom);
        }
        // An expanded node whose child is on the next row draws a line down from the sign's bottom
        // to the row's end.
        if (expanded && nextRowNode && nextRowNode->m_parent == node)
            Line(hdc, x - 3, y + 5, x - 3, r.bottom);
    }

    // Ancestors that have further siblings below carry their vertical lines through this row.
    int lx = x - 23;
    // lx starts 10 left of the node's own vertical at x - 13 and moves 10 further left per
    // ancestor. The walk stops at the first ancestor whose parent is above the base level.
    for (Smp_Node* a = parent; a && a->m_parent && a->m_parent->m_level >= base; a = a->m_parent, lx -= 10)
        if (a->m_parent->m_last_child != a) Line(hdc, lx, r.top, lx, r.bottom);

    SelectObject(hdc, oldPen);
}

// ---- Cell texts -----------------------------------------------------------------------------------

int DrawTextDC(HDC hdc, int margin, TColor color, const TRect& r, const UnicodeString& source, long flags)
{
    const UTF_Text text(source);
    // Example: margin 8 and r (0, 0, 100, 20) give (4, 2, 96, 18).
    TRect dr(r.left + margin / 2, r.top + 2, r.right - margin / 2, r.bottom - 2);
    flags |= DT_EDITCONTROL;
    // This branch only measures and draws nothing; the 4 added covers the top and bottom insets.
    if (flags & DT_CALCRECT) return text.DrawTextW(hdc, dr, flags) + 4;
    if ((flags & DT_VCENTER) && (flags & DT_WORDBREAK))
    {
        // Wrapped text is centred by its measured height.
        TRect measured = dr;
        text.DrawTextW(hdc, measured, flags | DT_CALCRECT);
        // Example: a cell 40 high with text measured at 20 gives shift (40 - 20 - 4) / 2 = 8, so
        // dr shrinks from 36 to 20 high around the middle.
        const int shift = (r.Height() - measured.Height() - 4) / 2;
        dr.top += shift;
        dr.bottom -= shift;
    }
    // System colours are resolved here: unresolved they would give near-black text.
    SetTextColor(hdc, static_cast<COLORREF>(ColorToRGB(color)));
    // Transparent mode leaves the cell's painted background visible. The old mode is restored
    // afterwards; the text colour is not.
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const int result = text.DrawTextW(hdc, dr, flags);
    SetBkMode(hdc, oldMode);
    return result + 4;
}

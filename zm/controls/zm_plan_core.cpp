/*
 * Maps days and rows to pixels and back for the plan chart, and turns chart areas into rectangles
 * for the window hook InvalidatePlanRect. The column list is optional: without it the grid is 0
 * wide and the header 50 high. Rows, days and links are created in the constructor and owned by
 * the core.
 */
#include "zm/controls/zm_plan_core.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZM
{
namespace
{
int Saturate(long long v)
{
    // Clamps to half the int range, so adding a further pixel offset to the result cannot
    // overflow.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

int FloorToInt(double v)
{
    v = std::floor(v);
    // NaN, which a zero width or row height gives as 0/0, maps to 0; infinities are clamped.
    if (!(v == v)) return 0;
    return static_cast<int>(
        std::clamp(v, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}
} // namespace

TPlanCore::TPlanCore()
    : m_rows(std::make_unique<TRows>(this)), m_days(std::make_unique<TDays>(this)),
      m_links(std::make_unique<TLinks>(this))
{
}

TPlanCore::~TPlanCore() = default;

int TPlanCore::gridWidth() const
{
    return m_columns ? m_columns->totalWidth : 0;
}

int TPlanCore::headerHeight() const
{
    return m_columns ? m_columns->Height() : 50;
}

int TPlanCore::x(int day) const
{
    const TDays& d = *m_days;
    // The product is formed in long long before dividing. Example: gridWidth 200, lead 5, first
    // 10, width 20, step 7 and day 24 give 200 + 5 + 14 * 20 / 7 = 245.
    return Saturate(static_cast<long long>(gridWidth()) + d.lead +
                    static_cast<long long>(day - static_cast<long long>(d.first)) * d.width / d.step);
}

int TPlanCore::cx(int day) const
{
    // Keeps the pixel for a far day just outside the visible span, so lines drawn to it stay
    // short.
    int v = std::min(x(day), m_clientWidth + m_days->lead);
    return std::max(v, gridWidth() - m_days->lead);
}

int TPlanCore::y(int row) const
{
    return Saturate(static_cast<long long>(headerHeight()) +
                    (static_cast<long long>(row) - m_rows->first) * m_rows->height);
}

int TPlanCore::cy(int row) const
{
    int v = std::min(y(row), m_clientHeight + 10);
    return std::max(v, headerHeight() - 10);
}

int TPlanCore::PixelToDay(int px) const
{
    const TDays& d = *m_days;
    // Inverse of x, rounded down. With the numbers above, pixel 245 gives 10 + floor(7 * 40 / 20)
    // = 24; a pixel left of the first day gives a lower day, not one rounded toward zero.
    return Saturate(
        static_cast<long long>(d.first) +
        FloorToInt(static_cast<double>(d.step) * (static_cast<double>(px) - gridWidth() - d.lead) / d.width));
}

int TPlanCore::PixelToRow(int py) const
{
    return Saturate(static_cast<long long>(m_rows->first) +
                    FloorToInt((static_cast<double>(py) - headerHeight()) / m_rows->height));
}

void TPlanCore::InvalidateGantt()
{
    MarkRepaint();
    InvalidatePlanRect(TRect(gridWidth(), 0, m_clientWidth, m_clientHeight));
}

void TPlanCore::InvalidateGrid()
{
    MarkRepaint();
    InvalidatePlanRect(TRect(0, 0, gridWidth(), m_clientHeight));
}

void TPlanCore::InvalidateRow(int index)
{
    // Only rows in [first, last) are on screen; any other index repaints nothing.
    if (index < m_rows->first || index >= m_rows->last) return;
    InvalidatePlanRect(TRect(0, y(index), m_clientWidth, y(index) + rowHeight()));
}

void TPlanCore::InvalidateRect(const TPoint& a, const TPoint& b)
{
    // Repaints the box spanned by the two points plus 5 pixels on each side.
    InvalidatePlanRect(TRect(std::min(a.x, b.x) - 5, std::min(a.y, b.y) - 5, std::max(a.x, b.x) + 5,
                             std::max(a.y, b.y) + 5));
}

void TPlanCore::InvalidateRect(const TPoint& p, int halfSize)
{
    InvalidatePlanRect(TRect(p.x - halfSize, p.y - halfSize, p.x + halfSize, p.y + halfSize));
}

void TPlanCore::InvalidateRect(int left, int top, int right, int bottom)
{
    InvalidatePlanRect(TRect(left, top, right, bottom));
}

} // namespace ZM

/*
 * Per-axis pixel arithmetic for the grid. CalcAxis fills the boundaries of a TGridAxisDrawInfo
 * from its cell extents, and CellAtPos, AxisRange and CalcMaxCell read those boundaries back, so
 * CalcAxis must run again after extents, FirstGridCell or GridExtent change. Fixed cells are laid
 * out from pixel 0, and scrolled cells from FixedBoundary starting at FirstGridCell.
 */
#include "platform/controls/grid_axis.h"

#include <algorithm>

namespace pal
{

[[noreturn]] void InvalidOp(const UnicodeString& message)
{
    throw EInvalidGridOperation(message);
}

bool PointInGridRect(int col, int row, const TGridRect& r)
{
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

TGridRect GridRect(TGridCoord a, TGridCoord b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

int Span(const TGridAxisDrawInfo& axis, int index)
{
    int extent = axis.GetExtent(index);
    return extent < 0 ? 0 : extent + axis.EffectiveLineWidth;
}

void CalcAxis(TGridAxisDrawInfo& axis)
{
    axis.FixedBoundary = 0;
    for (int i = 0; i < axis.FixedCellCount; ++i)
        axis.FixedBoundary += Span(axis, i);
    axis.GridBoundary = axis.FixedBoundary;
    axis.FullVisBoundary = axis.FixedBoundary;
    // No whole cell in view gives a visible count of 0.
    axis.LastFullVisibleCell = axis.FirstGridCell - 1;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i)
    {
        axis.GridBoundary += Span(axis, i);
        if (axis.GridBoundary > axis.GridExtent + axis.EffectiveLineWidth)
        {
            axis.GridBoundary = axis.GridExtent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.FullVisBoundary = axis.GridBoundary;
    }
}

int CellAtPos(const TGridAxisDrawInfo& axis, int pos)
{
    if (pos < 0) return -1;
    int start = 0;
    if (pos < axis.FixedBoundary)
    {
        for (int i = 0; i < axis.FixedCellCount; ++i)
        {
            start += Span(axis, i);
            if (pos < start) return i;
        }
        return -1;
    }
    start = axis.FixedBoundary;
    // Stops once start passes GridExtent, so positions beyond the last partly visible cell give
    // -1.
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && start <= axis.GridExtent; ++i)
    {
        start += Span(axis, i);
        if (pos < start) return i;
    }
    return -1;
}

bool AxisRange(const TGridAxisDrawInfo& axis, int lo, int hi, int& from, int& to)
{
    bool found = false;
    int pos = 0;
    auto take = [&](int i)
    {
        // Ranges end at the cell's extent without its line; a hidden cell adds no width but still
        // counts as found.
        int extent = std::max(axis.GetExtent(i), 0);
        if (!found) from = pos;
        found = true;
        to = pos + extent;
    };
    for (int i = 0; i < axis.FixedCellCount && i <= hi; ++i)
    {
        if (i >= lo) take(i);
        pos += Span(axis, i);
    }
    pos = axis.FixedBoundary;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && i <= hi && pos <= axis.GridExtent; ++i)
    {
        if (i >= lo) take(i);
        pos += Span(axis, i);
    }
    return found;
}

int MovedIndex(int i, int fromIndex, int toIndex)
{
    if (i == fromIndex) return toIndex;
    // Moving 1 to 3 shifts items 2 and 3 down to 1 and 2.
    if (fromIndex < toIndex && i > fromIndex && i <= toIndex) return i - 1;
    if (fromIndex > toIndex && i >= toIndex && i < fromIndex) return i + 1;
    return i;
}

int CalcMaxCell(const TGridAxisDrawInfo& axis, int last)
{
    // One line width is added as in CalcAxis. With avail 101, spans 50 and last 9, used goes 50,
    // 100, 150, so the result is 8.
    int avail = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
    int result = last;
    int used = 0;
    for (int i = last; i >= axis.FixedCellCount; --i)
    {
        used += Span(axis, i);
        if (used > avail) break;
        result = i;
    }
    return std::max(result, axis.FixedCellCount);
}

} // namespace pal

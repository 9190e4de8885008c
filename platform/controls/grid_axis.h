#pragma once
// The grid's internals shared by its source files: the per-axis cell arithmetic, index moves and
// the errors it raises.

#include <algorithm>

#include "platform/controls/grids.h"

namespace pal
{

inline const UnicodeString kIndexOutOfRange = u"Grid index out of range";
inline const UnicodeString kFixedColTooBig = u"Fixed column count must be less than column count";
inline const UnicodeString kFixedRowTooBig = u"Fixed row count must be less than row count";
inline constexpr UINT_PTR kScrollTimer = 1;

[[noreturn]] void InvalidOp(const UnicodeString& message);

bool PointInGridRect(int col, int row, const TGridRect& r);
TGridRect GridRect(TGridCoord a, TGridCoord b);
// Pixels a cell takes on its axis with its line; a hidden cell (-1) takes none.
int Span(const TGridAxisDrawInfo& axis, int index);
void CalcAxis(TGridAxisDrawInfo& axis);
// The cell at a pixel position of an axis, or -1.
int CellAtPos(const TGridAxisDrawInfo& axis, int pos);
// Pixel range of the cells lo..hi that are in view; false when none is.
bool AxisRange(const TGridAxisDrawInfo& axis, int lo, int hi, int& from, int& to);
// Where index i goes when the item at fromIndex moves to toIndex.
int MovedIndex(int i, int fromIndex, int toIndex);
// i kept between first and last; first wins when last is smaller.
inline int ClampIndex(int i, int first, int last)
{
    return std::clamp(i, first, std::max(first, last));
}
// The last first cell that still fills the axis: walks back from the last cell over one client.
int CalcMaxCell(const TGridAxisDrawInfo& axis, int last);

// Moves one item of a per-column or per-row list (empty lists stay empty).
template <class V>
void MoveItem(V& v, int fromIndex, int toIndex)
{
    if (v.empty()) return;
    auto item = v[fromIndex];
    v.erase(v.begin() + fromIndex);
    v.insert(v.begin() + toIndex, item);
}

} // namespace pal

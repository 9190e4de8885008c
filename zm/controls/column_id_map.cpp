/*
 * Keeps two vectors that invert each other (position to id, id to position) plus a width per id,
 * and checks every index, so bad input yields -1, 0 or no change. Reset starts both maps as the
 * identity, and Exchange rewrites the two affected inverse entries so PosOf(IdAt(p)) == p keeps
 * holding. ShareFreeWidth works in 64-bit arithmetic so that width minus used cannot overflow.
 */
#include "zm/controls/column_id_map.h"

#include <algorithm>
#include <cstdint>

namespace
{
bool InRange(const std::vector<int>& v, int i)
{
    return i >= 0 && i < static_cast<int>(v.size());
}
} // namespace

void ColumnIdMap::Reset(const std::vector<int>& widths)
{
    const int n = static_cast<int>(widths.size());
    posToColId.resize(n);
    colIdToPos.resize(n);
    for (int i = 0; i < n; ++i)
        posToColId[i] = colIdToPos[i] = i;
    colWidthById = widths;
}

int ColumnIdMap::IdAt(int pos) const
{
    return InRange(posToColId, pos) ? posToColId[pos] : -1;
}

int ColumnIdMap::PosOf(int id) const
{
    return InRange(colIdToPos, id) ? colIdToPos[id] : -1;
}

int ColumnIdMap::WidthOf(int id) const
{
    return InRange(colWidthById, id) ? colWidthById[id] : 0;
}

void ColumnIdMap::SetWidthOf(int id, int width)
{
    if (InRange(colWidthById, id)) colWidthById[id] = width;
}

void ColumnIdMap::Exchange(int p1, int p2)
{
    if (!InRange(posToColId, p1) || !InRange(posToColId, p2)) return;
    std::swap(posToColId[p1], posToColId[p2]);
    colIdToPos[posToColId[p1]] = p1;
    colIdToPos[posToColId[p2]] = p2;
}

// Width 100, used 10, n 4, minWidth 20 gives free 90 and share 22; the last column gets 90 - 66 =
// 24, so the result is {22, 22, 22, 24}. If free is negative, every column gets minWidth.
std::vector<int> ShareFreeWidth(int width, int used, int n, int minWidth)
{
    if (n <= 0) return {};
    const int64_t free = static_cast<int64_t>(width) - used;
    const int share = static_cast<int>(std::max<int64_t>(free / n, minWidth));
    std::vector<int> widths(n, share);
    widths.back() = static_cast<int>(std::max<int64_t>(free - static_cast<int64_t>(n - 1) * share, minWidth));
    return widths;
}

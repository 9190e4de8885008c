/*
 * Each function first clamps the position to the text, then asks SplitsSurrogatePair whether a
 * step would land inside a pair. If it would, the step goes one unit further, so a pair is always
 * crossed whole.
 */
#include "platform/rtl/char_boundary.h"

#include <algorithm>

namespace pal
{

namespace
{

int Clamp(std::u16string_view text, int pos)
{
    return std::clamp(pos, 0, static_cast<int>(text.size()));
}

} // namespace

bool SplitsSurrogatePair(std::u16string_view text, int pos)
{
    return pos > 0 && pos < static_cast<int>(text.size()) &&
           IsHighSurrogate(text[static_cast<size_t>(pos) - 1]) &&
           IsLowSurrogate(text[static_cast<size_t>(pos)]);
}

int PreviousCharBoundary(std::u16string_view text, int pos)
{
    pos = Clamp(text, pos);
    if (pos == 0) return 0;
    // With "a" followed by a surrogate pair (size 3), pos 3 tests pos 2, which splits the pair, so
    // the result is 1.
    return SplitsSurrogatePair(text, pos - 1) ? pos - 2 : pos - 1;
}

int NextCharBoundary(std::u16string_view text, int pos)
{
    pos = Clamp(text, pos);
    if (pos == static_cast<int>(text.size())) return pos;
    // For the same text, pos 1 tests pos 2 and returns 3.
    return SplitsSurrogatePair(text, pos + 1) ? pos + 2 : pos + 1;
}

int CharBoundaryAtOrBefore(std::u16string_view text, int pos)
{
    pos = Clamp(text, pos);
    return SplitsSurrogatePair(text, pos) ? pos - 1 : pos;
}

} // namespace pal

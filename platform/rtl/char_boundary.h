#pragma once
// Character boundaries in UTF-16 text, for everything that moves a caret or deletes by the
// character: a surrogate pair (a character beyond U+FFFF, an emoji) is one character and never
// split. A lone surrogate counts as a character of its own. Positions are 0-based indexes into the
// text, clamped to [0, size].

#include <string_view>

namespace pal
{

inline bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether pos falls between the two halves of a surrogate pair.
bool SplitsSurrogatePair(std::u16string_view text, int pos);
// The boundary before pos (0 at the start).
int PreviousCharBoundary(std::u16string_view text, int pos);
// The boundary after pos (the size at the end).
int NextCharBoundary(std::u16string_view text, int pos);
// pos, or the start of the pair it would split.
int CharBoundaryAtOrBefore(std::u16string_view text, int pos);

} // namespace pal

/*
 * Splits a text in place by turning each '\n' into a terminator, and returns a malloc'ed table of
 * the line starts. One template serves both char and char16_t.
 */
#include "zm/base/zm_lines.h"

#include <cstdlib>

namespace
{

template <class Char>
Char** SplitLines(int* count, int* longest, Char* text)
{
    // A null text points here and gives one empty line. This buffer has no feed, so it is never
    // written.
    static Char empty[1] = {0};
    if (!text) text = empty;
    int lines = 1;
    for (Char* p = text; *p; ++p)
        if (*p == '\n') ++lines;
    *count = lines;
    *longest = 0;
    auto** table = static_cast<Char**>(std::malloc(sizeof(Char*) * static_cast<size_t>(lines)));
    int index = 0;
    int length = 0;
    int widest = 0;
    Char* start = text;
    // Lengths exclude the feed, so "ab\ncde" gives 2 lines with the longest at 3.
    for (Char* p = text;; ++p)
    {
        if (*p == '\n' || *p == 0)
        {
            const bool last = *p == 0;
            if (length > widest) widest = length;
            if (table) table[index] = start;
            ++index;
            length = 0;
            if (last) break;
            *p = 0;
            start = p + 1;
            continue;
        }
        ++length;
    }
    if (!table) return nullptr;
    *longest = widest;
    return table;
}

} // namespace

char** line_no_length(int* count, int* longest, char* text)
{
    return SplitLines(count, longest, text);
}

char16_t** line_no_length(int* count, int* longest, char16_t* text)
{
    return SplitLines(count, longest, text);
}

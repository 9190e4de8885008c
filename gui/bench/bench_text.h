#pragma once
// What the topics window's benchmarks share: made-up topic texts and this thread's processor time.

#include <ctime>
#include <string>

#include "platform/rtl/ustring.h"

namespace bench
{

// count words of a small building vocabulary (Polish letters too), chosen by seed.
inline UnicodeString Words(unsigned seed, int count)
{
    static const char16_t* const words[] = {u"wall",  u"door",   u"window", u"slab",  u"beam",  u"column",
                                            u"crack", u"height", u"offset", u"pipe",  u"duct",  u"clash",
                                            u"stair", u"roof",   u"façade", u"kabel", u"łącze", u"ściana"};
    std::u16string text;
    for (int i = 0; i < count; ++i)
    {
        if (i) text += u' ';
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % (sizeof words / sizeof words[0])];
    }
    return UnicodeString(text);
}

// Processor time of this thread: on a busy machine closer to the cost on a core of its own.
inline double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace bench

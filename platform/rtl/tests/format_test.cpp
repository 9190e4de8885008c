/*
 * Checks printf-style formatting in pal::FormatW, pal::FormatA, swprintf, _snprintf and the string
 * classes' printf members. Wide formats read %s as wide text and %hs or %S as narrow. Narrow
 * formats read %ls, %ws and %S as wide, and the conversion maps the shown byte and ł to each other
 * both ways. The bounded calls return -1 when output is cut, but they still fill and terminate the
 * buffer.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/rtl/system.h"

namespace
{

TEST(Format, WideConventions)
{
    struct Case
    {
        std::u16string got, want;
    };
    // Width, precision and star arguments follow printf. %hd narrows 70000 to a short, giving
    // 70000 - 65536 = 4464, a null wide string prints (null), and a lone trailing percent sign is
    // copied as is.
    const Case cases[] = {
        {pal::FormatW(u"[%s]", u"wide"), u"[wide]"},
        {pal::FormatW(u"[%hs]", "narrow \xB3"), u"[narrow ł]"},
        {pal::FormatW(u"[%ls]", u"long"), u"[long]"},
        {pal::FormatW(u"[%S]", "swapped"), u"[swapped]"},
        {pal::FormatW(u"[%5s|%-5s|%.2s]", u"ab", u"cd", u"efgh"), u"[   ab|cd   |ef]"},
        {pal::FormatW(u"[%*s|%-*d]", 4, u"x", 3, 7), u"[   x|7  ]"},
        {pal::FormatW(u"[%.*s]", 3, u"abcdef"), u"[abc]"},
        {pal::FormatW(u"%d %i %u %x %X %o", -5, 42, 7u, 255u, 255u, 8u), u"-5 42 7 ff FF 10"},
        {pal::FormatW(u"%05d|%+d|% d|%-4d|", 42, 3, 3, 1), u"00042|+3| 3|1   |"},
        {pal::FormatW(u"%#x %I64d %lld %hd", 255u, 1LL << 40, -(1LL << 40), 70000),
         u"0xff 1099511627776 -1099511627776 4464"},
        {pal::FormatW(u"%f %.2f %lf %e %g %g", 1.5, 2.345, 0.1, 12345.678, 0.0001, 1e20),
         u"1.500000 2.35 0.100000 1.234568e+04 0.0001 1e+20"},
        {pal::FormatW(u"%c%c%hc", u'ą', u'b', 'c'), u"ąbc"},
        {pal::FormatW(u"100%%"), u"100%"},
        {pal::FormatW(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {pal::FormatW(u"%d%", 5), u"5%"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].got, cases[i].want);
    }
}

TEST(Format, NarrowConventions)
{
    EXPECT_EQ(pal::FormatA("[%s|%ls|%ws|%S]", "n", u"wide ł", u"w", u"S"), "[n|wide \xB3|w|S]");
    EXPECT_EQ(pal::FormatA("%lc", u'ł'), "\xB3");
    EXPECT_EQ(pal::FormatA("%3d|%-3s|", 5, "a"), "  5|a  |");
    EXPECT_EQ(pal::FormatA("%d %s", INT_MIN, "x"), "-2147483648 x");
}

TEST(Format, BoundedOutputIsTerminatedAndCut)
{
    char16_t w[6];
    // A size of 6 holds five characters and the terminator. abc fits and returns its length, while
    // the longer text returns -1 and keeps its first five characters.
    EXPECT_EQ(swprintf(w, 6, u"%s", u"abc"), 3);
    EXPECT_EQ(std::u16string(w), u"abc");
    EXPECT_EQ(swprintf(w, 6, u"%s-%d", u"abcdef", 12345), -1);
    EXPECT_EQ(std::u16string(w), u"abcde");
    char n[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(_snprintf(n, 4, "%s", "too long"), -1);
    EXPECT_STREQ(n, "too");
    EXPECT_EQ(_snprintf(n, 0, "%s", "x"), -1);
    EXPECT_EQ(n[0], 't'); // size 0 writes nothing
    // A huge width does not overrun a small buffer.
    EXPECT_EQ(_snprintf(n, 4, "%1000d", 1), -1);
    EXPECT_STREQ(n, "   ");
    // Nor does a width taken from the arguments make a text of gigabytes on the way.
    EXPECT_EQ(swprintf(w, 6, u"%*s", INT_MAX, u"x"), -1);
    EXPECT_EQ(std::u16string(w), u"     ");
    EXPECT_EQ(_snprintf(n, 4, "%-*s|", INT_MAX, "ab"), -1);
    EXPECT_STREQ(n, "ab ");
    EXPECT_EQ(_snprintf(n, 4, "%.*f", INT_MAX, 0.5), -1);
    EXPECT_STREQ(n, "0.5");
}

TEST(Format, StringMembers)
{
    UnicodeString s;
    s.printf(u"%d-%s", 1, u"a");
    s.cat_sprintf(u"+%hs", "b");
    EXPECT_EQ(s, u"1-a+b");
    AnsiString a;
    // On AnsiString a wide %ls argument is converted to the narrow encoding, so ż ends up as a
    // single byte.
    a.sprintf("%s=%d", "k", 2);
    a.cat_sprintf("%ls", u"ż");
    EXPECT_EQ(a.str(), "k=2\xBF");
    EXPECT_EQ(UnicodeString::Format(u"%.3f", 1.0), u"1.000");
}

} // namespace

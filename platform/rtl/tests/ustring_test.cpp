/*
 * Checks UnicodeString's one-based positions and how its positions and counts are clamped. It also
 * checks that AnsiString and UnicodeString follow one SubString rule, and covers null
 * construction, case mapping, trimming and number parsing. The last test runs the wide-character
 * runtime functions on Polish text.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/rtl/system.h"

namespace
{

TEST(UnicodeString, OneBasedPositions)
{
    UnicodeString s(u"Zażółć gęślą");
    EXPECT_EQ(s.Length(), 12);
    EXPECT_EQ(s.SubString(1, 6), u"Zażółć");
    EXPECT_EQ(s.SubString(8, 100), u"gęślą");
    // A start of 0 is treated as 1; a start past the end yields an empty string.
    EXPECT_EQ(s.SubString(0, 2), u"Za");
    EXPECT_EQ(s.SubString(13, 1), u"");
    EXPECT_EQ(s.Pos(u"gęś"), 8);
    EXPECT_EQ(s.Pos(u"x"), 0);
    // An empty search text is reported as not found (0), not as position 1.
    EXPECT_EQ(s.Pos(u""), 0);
    EXPECT_EQ(s[1], u'Z');
    EXPECT_EQ(s[12], u'ą');
    // Valid indexes run from 1 to Length(); both 0 and Length()+1 throw ERangeError.
    EXPECT_THROW(s[0], ERangeError);
    EXPECT_THROW(s[13], ERangeError);
    EXPECT_EQ(UnicodeString(u"a.b.c").LastDelimiter(u"."), 4);
    UnicodeString t(u"abcdef");
    // On "abcdef", Delete(2,2) removes "bc", leaving "adef". Insert(u"XY",1) then puts "XY" at the
    // front. Both calls return the string, which lets them be chained.
    t.Delete(2, 2).Insert(u"XY", 1);
    EXPECT_EQ(t, u"XYadef");
    t.SetLength(3);
    EXPECT_EQ(t, u"XYa");
}

// One rule for both string types: a start before the first character counts as the first.
TEST(SubString, WideAndNarrowFollowOneRule)
{
    // Negative starts clamp to the first character. A count of zero or less gives an empty string.
    // A count near the int maximum stops at the end, so start + count must not overflow.
    struct Case
    {
        int start, count;
        const char* want;
    } cases[] = {{0, 2, "ab"},
                 {-5, 2, "ab"},
                 {1, 2, "ab"},
                 {2, 5, "bc"},
                 {3, 1, "c"},
                 {4, 1, ""},
                 {1, 0, ""},
                 {1, -1, ""},
                 {0, 0, ""},
                 {2, 0x7FFFFFFF, "bc"},
                 {-0x7FFFFFFF, 0x7FFFFFFF, "abc"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(AnsiString("abc").SubString(c.start, c.count), AnsiString(c.want))
            << c.start << "," << c.count;
        EXPECT_EQ(UnicodeString(u"abc").SubString(c.start, c.count), UnicodeString(c.want))
            << c.start << "," << c.count;
    }
}

TEST(UnicodeString, EmptyAndNull)
{
    // A null pointer gives an empty string whose c_str() is still a valid, terminated buffer.
    UnicodeString e(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(e.IsEmpty());
    ASSERT_NE(e.c_str(), nullptr);
    EXPECT_EQ(e.c_str()[0], 0);
    EXPECT_EQ(UnicodeString(static_cast<const char*>(nullptr)), u"");
}

TEST(UnicodeString, CaseTrimAndNumbers)
{
    EXPECT_EQ(UnicodeString(u"Łódź ąę").UpperCase(), u"ŁÓDŹ ĄĘ");
    EXPECT_EQ(UnicodeString(u"ŻÓŁW").LowerCase(), u"żółw");
    EXPECT_EQ(UnicodeString(u" \t\r\n x y \x01").Trim(), u"x y");
    EXPECT_EQ(UnicodeString(u"  x ").TrimLeft(), u"x ");
    EXPECT_EQ(UnicodeString(u"42").ToInt(), 42);
    // A leading '$' marks hexadecimal, so "$FF" gives 255. A value beyond int range throws
    // EConvertError.
    EXPECT_EQ(UnicodeString(u"$FF").ToInt(), 255);
    EXPECT_EQ(UnicodeString(u"1x").ToIntDef(-1), -1);
    EXPECT_THROW(UnicodeString(u"99999999999").ToInt(), EConvertError);
    EXPECT_EQ(UnicodeString(u"a").CompareIC(u"A"), 0);
    EXPECT_LT(UnicodeString(u"a").Compare(u"b"), 0);
    EXPECT_EQ(UnicodeString(u"ą").CompareIC(u"Ą"), 0);
}

TEST(WideRuntime, FunctionsBeyondAscii)
{
    EXPECT_EQ(wcslen(u"żółw"), 4u);
    EXPECT_EQ(_wcsicmp(u"ŻÓŁW", u"żółw"), 0);
    EXPECT_LT(_wcsicmp(u"a", u"B"), 0);
    EXPECT_EQ(towupper(u'ś'), u'Ś');
    EXPECT_EQ(towlower(u'Ń'), u'ń');
    EXPECT_TRUE(iswalpha(u'ł'));
    EXPECT_TRUE(iswupper(u'Ź'));
    EXPECT_FALSE(iswalpha(u'1'));
    char16_t* d = _wcsdup(u"kopia ą");
    EXPECT_EQ(wcscmp(d, u"kopia ą"), 0);
    std::free(d);
    EXPECT_EQ(_wcsdup(nullptr), nullptr);
    char16_t buf[4];
    // "abcd" needs 5 slots with its terminator and buf has 4. The call fails with a nonzero code
    // and leaves buf empty.
    EXPECT_EQ(wcscpy_s(buf, 4, u"abcd"), 34);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(wcscpy_s(buf, 4, u"abc"), 0);
    // The first "ca" in "abcabc" starts at offset 2.
    EXPECT_EQ(wcsstr(u"abcabc", u"ca") - static_cast<const char16_t*>(u"abcabc"), 0 + 2);
    EXPECT_EQ(_wtoi(u" -12x"), -12);
}

} // namespace

/*
 * Tests the code-page conversions and the string classes built on them. It covers round trips for
 * single-byte pages and UTF-8, the replacement of unmappable characters by the caller's default
 * byte with the usedDefault flag, and the detection of invalid UTF-8 in both decoding modes. It
 * also checks that AnsiString and UTF8String convert through their own pages.
 */
#include <gtest/gtest.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/ustring.h"

namespace
{

struct RoundTrip
{
    const char* name;
    unsigned cp;
    std::u16string text;
    std::string bytes;
};

TEST(CodePage, PolishLettersRoundTrip)
{
    const RoundTrip cases[] = {
        {"1250 lower", 1250, u"ąćęłńóśźż", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
        {"1250 upper", 1250, u"ĄĆĘŁŃÓŚŹŻ", "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"},
        {"1250 euro and quotes", 1250, u"€„”", "\x80\x84\x94"},
        {"iso-8859-2", 28592, u"ąśź ĄŚŹ", "\xB1\xB6\xBC \xA1\xA6\xAC"},
        {"utf-8", 65001, u"Zażółć", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
        {"utf-8 astral", 65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flags start at the opposite of the expected value, so the checks show the calls
        // wrote them.
        bool valid = false;
        EXPECT_EQ(pal::DecodeCodePage(c.cp, c.bytes, true, &valid), c.text);
        EXPECT_TRUE(valid);
        bool usedDefault = true;
        EXPECT_EQ(pal::EncodeCodePage(c.cp, c.text, '?', &usedDefault), c.bytes);
        EXPECT_FALSE(usedDefault);
    }
}

TEST(CodePage, UnmappableCharactersBecomeTheDefault)
{
    bool usedDefault = false;
    // Each character the page cannot represent becomes one default byte, a surrogate pair counting
    // as one character.
    EXPECT_EQ(pal::EncodeCodePage(1250, u"a\u4E2Db\U0001F600c", '?', &usedDefault), "a?b?c");
    EXPECT_TRUE(usedDefault);
    // Without the flag argument only the substitution itself is checked.
    EXPECT_EQ(pal::EncodeCodePage(28592, u"€", '#'), "#");
    // The five holes of Windows-1250 pass through as C1 controls, so every byte survives.
    EXPECT_EQ(pal::DecodeCodePage(1250, "\x81\x83\x88\x90\x98"), u"\u0081\u0083\u0088\u0090\u0098");
}

TEST(CodePage, InvalidUtf8IsDetected)
{
    const std::string bad[] = {
        "\xC3",             // truncated
        "\xC0\xAF",         // overlong slash
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\x80",             // lone continuation
        "a\xFF"
        "b", // impossible byte
    };
    for (const auto& b : bad)
    {
        SCOPED_TRACE(b);
        bool valid = true;
        // With the third argument true, invalid UTF-8 gives an empty result; with false it gives
        // text holding U+FFFD; both clear valid.
        EXPECT_EQ(pal::DecodeCodePage(65001, b, true, &valid), u"");
        EXPECT_FALSE(valid);
        valid = true;
        std::u16string lenient = pal::DecodeCodePage(65001, b, false, &valid);
        EXPECT_FALSE(valid);
        EXPECT_NE(lenient.find(u'\uFFFD'), std::u16string::npos);
    }
    // The default mode replaces only the bad byte with U+FFFD and keeps the rest.
    EXPECT_EQ(pal::DecodeCodePage(65001, "a\xFF"
                                         "b"),
              u"a\uFFFDb");
    EXPECT_EQ(pal::EncodeCodePage(65001, std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(CodePage, StringClassesConvertThroughTheirPages)
{
    // AnsiString converts through the ANSI page and UTF8String through UTF-8.
    AnsiString a = UnicodeString(u"Łódź");
    EXPECT_EQ(a.str(), "\xA3\xF3\x64\x9F");
    UTF8String u = UnicodeString(u"Łódź");
    EXPECT_EQ(u.str(), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
    EXPECT_EQ(UnicodeString(a), u"Łódź");
    EXPECT_EQ(UnicodeString(u), u"Łódź");
    // A narrow literal becomes a UnicodeString through the same ANSI page as AnsiString.
    EXPECT_EQ(UnicodeString("\xA3\xF3\x64\x9F"), u"Łódź");
    // Characters missing from the ANSI page become '?'.
    EXPECT_EQ(AnsiString(UnicodeString(u"日本")).str(), "??");
}

} // namespace

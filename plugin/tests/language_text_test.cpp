// Texts of the language files with numbers or a text put in: one typed substitution, never a
// printf format.

#include <gtest/gtest.h>

#include "plugin/language_text.h"

namespace
{

TEST(LanguageText, NumbersTakeTheirPlacesInTurn)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"Topics (%d of %d)", u"Topics (3 of -12)"},
        {u"%i and %u", u"3 and -12"},
        {u"100%% done %d", u"100% done 3"},
        {u"%s %x %n %d", u"%s %x %n 3"},
        {u"%d %d %d", u"3 -12 %d"},
        {u"trailing %", u"trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteNumbers(c.text, {3, -12}), UnicodeString(c.expected))
            << UnicodeString(c.text).utf8();
}

TEST(LanguageText, TheTextGoesWhereItsMarkStandsAndOnlyThere)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* argument;
        const char16_t* expected;
    } cases[] = {
        {u"Remove the topic \"%s\"?", u"Wall", u"Remove the topic \"Wall\"?"},
        {u"Remove the topic?", u"Wall", u"Remove the topic?"},
        // A title full of conversions is text, never a format.
        {u"Remove %s?", u"%s %d %n %x %%", u"Remove %s %d %n %x %%?"},
        {u"%s and %s, %d%%", u"one", u"one and %s, %d%"},
        {u"Remove %S?", u"", u"Remove ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteText(c.text, c.argument), UnicodeString(c.expected))
            << UnicodeString(c.text).utf8();
}

} // namespace

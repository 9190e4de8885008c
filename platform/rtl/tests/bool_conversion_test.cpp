/*
 * Checks StrToBool, TryStrToBool and BoolToStr: true and false in any case and integer texts, with
 * 0 false and -1 or 2 true, are accepted. Other texts make TryStrToBool return false and StrToBool
 * throw EConvertError.
 */
#include <gtest/gtest.h>

#include "platform/rtl/conversion.h"
#include "platform/rtl/exceptions.h"

TEST(StrToBool, TextsAndNumbers)
{
    struct Case
    {
        const char16_t* text;
        bool value;
    } cases[] = {{u"true", true}, {u"FALSE", false}, {u"True", true},
                 {u"0", false},   {u"-1", true},     {u"2", true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(StrToBool(c.text), c.value) << pal::ToUtf8(c.text);
        // Starting from the opposite value shows that TryStrToBool wrote its result.
        bool value = !c.value;
        EXPECT_TRUE(TryStrToBool(c.text, value));
        EXPECT_EQ(value, c.value);
    }
    for (const char16_t* bad : {u"", u"yes", u"truex", u"1,5x"})
    {
        bool value = true;
        EXPECT_FALSE(TryStrToBool(bad, value)) << pal::ToUtf8(bad);
        EXPECT_THROW(StrToBool(bad), EConvertError);
    }
    // The default is the numeric form; true as the second argument gives the word.
    EXPECT_EQ(BoolToStr(true), u"-1");
    EXPECT_EQ(BoolToStr(false, true), u"False");
}

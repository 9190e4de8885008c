// Setting strings item by item, font styles as numbers, fields of separated lines and dates from
// six digits.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "zm/controls/zm_setting_strings.h"

namespace
{

// get_ini_string takes the text up to the first comma, trims blanks on both sides of it, and
// leaves the rest after the comma untrimmed in the setting. On an empty setting it returns empty
// and the setting stays empty.
TEST(SettingStringsTest, ItemsArePoppedTrimmedUntilTheSettingIsEmpty)
{
    AnsiString setting = "a , b,c";
    EXPECT_EQ(get_ini_string(setting), "a");
    EXPECT_EQ(setting, " b,c");
    EXPECT_EQ(get_ini_string(setting), "b");
    // The last item has no comma after it: all of it is returned and the setting becomes empty.
    EXPECT_EQ(get_ini_string(setting, ""), "c");
    EXPECT_TRUE(setting.IsEmpty());
    EXPECT_EQ(get_ini_string(setting), "");
    EXPECT_TRUE(setting.IsEmpty());

    // A longer separator: the setting keeps what follows its first character.
    setting = "x;; y;;z";
    EXPECT_EQ(get_ini_string(setting, ";;"), "x");
    EXPECT_EQ(setting, "; y;;z");
    // Polish letters stay as they are (Windows-1250 bytes).
    setting = " \xB3\xF3\x64\xBC ,";
    EXPECT_EQ(get_ini_string(setting), "\xB3\xF3\x64\xBC");
    EXPECT_EQ(setting, "");

    // The wide version trims in the same way, and the setting is empty once the last separator has
    // been consumed.
    UnicodeString wide = u" łódź | kraków|";
    EXPECT_EQ(get_ini_string(wide, u"|"), u"łódź");
    EXPECT_EQ(get_ini_string(wide, u"|"), u"kraków");
    EXPECT_EQ(wide, u"");
    wide = u"1,2";
    // An empty separator splits at the comma, as the default does: "1,2" gives "1" and leaves "2".
    EXPECT_EQ(get_ini_string(wide, u""), u"1");
    EXPECT_EQ(wide, u"2");
}

TEST(SettingStringsTest, ItemsAndNumbersAreAppendedWithCommaAndBlank)
{
    AnsiString setting;
    // add_ini_string writes ", " before each item except the first, so two items become "a, b".
    add_ini_string(setting, "a");
    add_ini_string(setting, AnsiString("b"));
    EXPECT_EQ(setting, "a, b");
    add_ini_number(setting, -5);
    EXPECT_EQ(setting, "a, b, -5");
    // Empty text, a null pointer and an empty string add nothing, not even a separator.
    add_ini_string(setting, "");
    add_ini_string(setting, nullptr);
    add_ini_string(setting, AnsiString());
    EXPECT_EQ(setting, "a, b, -5");
    // A given separator takes the comma's place and is still followed by a blank.
    add_ini_string(setting, "c", ";");
    EXPECT_EQ(setting, "a, b, -5; c");

    // What is written is read back.
    EXPECT_EQ(get_ini_string(setting), "a");
    EXPECT_EQ(get_ini_string(setting), "b");
    // A number takes everything up to the next comma: here the rest.
    EXPECT_EQ(get_ini_number(setting, 0), -5);
    EXPECT_EQ(setting, "");
}

TEST(SettingStringsTest, NumbersAreReadFromTheStartUpToTheComma)
{
    const struct
    {
        const char* setting;
        int value;
        const char* rest;
    } cases[] = {
        {"12, 7", 12, " 7"},           {" 7", 7, ""},  {"-3x,1", -3, "1"},
        {"abc, 4", 0, " 4"},           {",5", 0, "5"}, {"99999999999, 1", INT_MAX, " 1"},
        {"-99999999999", INT_MIN, ""}, {"", 42, ""}, // the default; the setting stays empty
    };
    // Each case reads the leading integer of the text before the comma and keeps the rest after
    // the comma untrimmed. Text that does not start with a number reads 0 ("abc"), trailing
    // letters are dropped ("-3x" gives -3), values too large are clamped to INT_MAX or INT_MIN,
    // and only an empty setting gives the default 42.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        AnsiString setting = c.setting;
        EXPECT_EQ(get_ini_number(setting, 42), c.value);
        EXPECT_EQ(setting, c.rest);
    }
}

// Bold, italic, underline and strike-out map to bits 1, 2, 4 and 8, so bold with underline is 1 +
// 4 = 5.
TEST(SettingStringsTest, FontStylesAreFourBits)
{
    const struct
    {
        TFontStyles style;
        int value;
    } cases[] = {
        {{}, 0},
        {{fsBold}, 1},
        {{fsItalic}, 2},
        {{fsUnderline}, 4},
        {{fsStrikeOut}, 8},
        {{fsBold, fsUnderline}, 5},
        {{fsBold, fsItalic, fsUnderline, fsStrikeOut}, 15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(font_style_to_int(c.style), c.value);
        EXPECT_TRUE(int_to_font_style(c.value) == c.style);
        AnsiString setting = "Arial";
        // The style is appended as one more number item after the font name.
        add_ini_font_style(setting, c.style);
        EXPECT_EQ(setting, "Arial, " + AnsiString(std::to_string(c.value)));
        // Drops "Arial" so that the style number is the next item to be read.
        get_ini_string(setting);
        EXPECT_TRUE(get_ini_font_style(setting) == c.style);
    }
    // Higher bits are no styles.
    EXPECT_TRUE(int_to_font_style(0x1F1) == TFontStyles{fsBold});
    EXPECT_TRUE(int_to_font_style(-1) == (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
    AnsiString empty;
    // An empty setting reads as no style at all.
    EXPECT_TRUE(get_ini_font_style(empty) == TFontStyles{});
}

TEST(SettingStringsTest, FieldsOfASeparatedLine)
{
    const AnsiString line = "1;22;333";
    const struct
    {
        int index;
        const char* text;
        int number;
    } cases[] = {
        {0, "1;", 1}, {1, "22;", 22}, {2, "333", 333}, {3, "", 0}, {-1, "", 0},
    };
    // extract_tab_string returns the field together with its trailing separator, and
    // extract_tab_int reads that field's number. An index past the last field, or a negative one,
    // gives "" and 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(extract_tab_string(line, c.index, ';'), c.text);
        EXPECT_EQ(extract_tab_int(line, c.index, ';'), c.number);
    }
    // With two tabs in a row, field 1 is empty and only its separator "\t" is returned.
    EXPECT_EQ(extract_tab_string("a\t\tb", 1, '\t'), "\t");
    EXPECT_EQ(extract_tab_string("a\t\tb", 2, '\t'), "b");
    // The number stops at the first character that is not part of it, so "-17 szt." gives -17.
    EXPECT_EQ(extract_tab_int("x;-17 szt.;", 1, ';'), -17);
    EXPECT_EQ(extract_tab_string("", 0, ';'), "");
}

// The first six characters are read as YYMMDD, and anything after them is ignored. Years 00 to 59
// fall in 2000 to 2059 and 60 to 99 in 1960 to 1999. The month and day must exist, so 29 February
// passes in 2000 and fails in 2001. Non-digits, blanks and short text all fail.
TEST(SettingStringsTest, DatesFromSixDigits)
{
    const struct
    {
        const char* text;
        int year, month, day; // 0: the current date, failed
    } cases[] = {
        {"591231", 2059, 12, 31},  {"601231", 1960, 12, 31}, {"000229", 2000, 2, 29},
        {"990101xyz", 1999, 1, 1}, {"000000", 0, 0, 0},      {"591301", 0, 0, 0},
        {"590132", 0, 0, 0},       {"010229", 0, 0, 0},      {"590431", 0, 0, 0},
        {"59a231", 0, 0, 0},       {"5912 1", 0, 0, 0},      {"", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // failed starts as the opposite of the expected result, so each case proves that
        // convert_to_date_time sets the flag itself, both to true and to false.
        bool failed = !c.year;
        const TDateTime before = Now();
        const TDateTime date = convert_to_date_time(c.text, failed);
        if (c.year)
        {
            EXPECT_FALSE(failed);
            EXPECT_DOUBLE_EQ(date.Val, EncodeDate(c.year, c.month, c.day).Val);
        }
        else
        {
            EXPECT_TRUE(failed);
            EXPECT_GE(date.Val, before.Val);
            // On failure the current time is returned: no earlier than just before the call, and
            // at most five seconds later (5/86400 of a day).
            EXPECT_LE(date.Val - before.Val, 5.0 / 86400);
        }
    }
}

TEST(SettingStringsTest, AShortTextIsNeverReadPastItsEnd)
{
    // Exactly as long as the text: reading a sixth character would leave the block.
    for (const char* text : {"5912", "59123", "5"})
    {
        SCOPED_TRACE(text);
        // The block holds only the text and its terminating zero, so any read beyond that zero
        // leaves the allocation.
        const size_t size = std::strlen(text) + 1;
        std::unique_ptr<char[]> block(new char[size]);
        std::memcpy(block.get(), text, size);
        bool failed = false;
        convert_to_date_time(block.get(), failed);
        EXPECT_TRUE(failed);
    }
    bool failed = false;
    // A null text is accepted as input and counts as a failure.
    convert_to_date_time(nullptr, failed);
    EXPECT_TRUE(failed);
}

} // namespace

/*
 * Checks float and integer text conversions, both printing and parsing with the throwing and Def
 * variants, against two presets: the invariant one, with a point, and the Polish one, with a comma
 * and a no-break space for thousands. Table rows run each input under both presets, so one row
 * pins the separator and the choice between plain and exponent form. One test swaps the
 * process-wide FormatSettings and restores a saved copy, so later tests still see the Polish
 * default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/tests/format_settings.h"

namespace
{

struct FloatText
{
    double value;
    const char* invariant;
    const char* polish;
};

TEST(FloatToStr, GeneralFormUnderBothPresets)
{
    // The general form keeps 15 significant digits: 2/3 rounds to ...667 and 123456789012345678 to
    // 1.23456789012346E17. It switches to exponent form past 15 integer digits and below 0.0001,
    // so 999999999999999 and 0.0001 stay plain while 1E15 and 1E-5 do not. Negative zero prints as
    // 0.
    const FloatText cases[] = {
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {1.0, "1", "1"},
        {-1.5, "-1.5", "-1,5"},
        {0.1, "0.1", "0,1"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        {123.456, "123.456", "123,456"},
        {1e20, "1E20", "1E20"},
        {1e-5, "1E-5", "1E-5"},
        {1.5e-5, "1.5E-5", "1,5E-5"},
        {0.0001, "0.0001", "0,0001"},
        {123456789012345678.0, "1.23456789012346E17", "1,23456789012346E17"},
        {999999999999999.0, "999999999999999", "999999999999999"},
        {1e15, "1E15", "1E15"},
        {-2.5e-10, "-2.5E-10", "-2,5E-10"},
        {1234567.0, "1234567", "1234567"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
        {HUGE_VAL, "INF", "INF"},
        {-HUGE_VAL, "-INF", "-INF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.invariant);
        EXPECT_EQ(FloatToStr(c.value, kInvariant).utf8(), c.invariant);
        EXPECT_EQ(FloatToStr(c.value, kPolish).utf8(), c.polish);
    }
}

TEST(FloatToStr, UsesTheProcessWideSettings)
{
    // The copy lets the test put the process-wide settings back; a failed EXPECT does not leave
    // the function, so the restore still runs.
    TFormatSettings saved = FormatSettings;
    EXPECT_EQ(FloatToStr(2.5).utf8(), "2,5"); // the Polish default
    FormatSettings = kInvariant;
    EXPECT_EQ(FloatToStr(2.5).utf8(), "2.5");
    FormatSettings = saved;
}

TEST(FloatToStrF, FixedNumberExponentGeneral)
{
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, kInvariant).utf8(), "1234.57");
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2, kInvariant).utf8(), "0.00");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2, kPolish).utf8(), "1\u00A0234\u00A0567,89");
    // In exponent form the third argument is the significant-digit count and the fourth the
    // minimum exponent width: precision 4 gives 1.235 and width 2 pads the exponent to +03.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2, kInvariant).utf8(), "1.235E+03");
    EXPECT_EQ(FloatToStrF(0.00012, ffExponent, 3, 0, kInvariant).utf8(), "1.20E-4");
    // General form falls back to exponent form when the six-digit integer part does not fit in 4
    // significant digits, and it adds no plus sign or padding.
    EXPECT_EQ(FloatToStrF(123456.0, ffGeneral, 4, 0, kInvariant).utf8(), "1.235E5");
}

struct ParseCase
{
    const char* text;
    bool ok;
    double value;
};

TEST(StrToFloat, ParsesUnderBothPresets)
{
    // Surrounding spaces, a leading sign and a bare point at either end are accepted. A comma, an
    // inner space, a dangling exponent and trailing text are not, and 1e400 fails because it
    // overflows a double.
    const ParseCase invariant[] = {
        {"1.5", true, 1.5},  {"  -2.25 ", true, -2.25}, {"+3", true, 3},         {".5", true, 0.5},
        {"5.", true, 5},     {"1e3", true, 1000},       {"1.5E-2", true, 0.015}, {"1,5", false, 0},
        {"1 000", false, 0}, {"abc", false, 0},         {"", false, 0},          {".", false, 0},
        {"1e", false, 0},    {"1e400", false, 0},       {"--1", false, 0},       {"1.5x", false, 0},
    };
    for (const auto& c : invariant)
    {
        SCOPED_TRACE(c.text);
        // v starts at -99 and is checked only for rows that parse, so what a failed parse leaves
        // in it is not tested.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(UnicodeString(c.text), v, kInvariant), c.ok);
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
    // Under the Polish preset the point is rejected, and the no-break space that output uses for
    // thousands is not accepted as input.
    const ParseCase polish[] = {
        {"1,5", true, 1.5},    {"-0,25", true, -0.25},   {"1.5", false, 0},
        {"2,5E3", true, 2500}, {"1\u00A0000", false, 0},
    };
    for (const auto& c : polish)
    {
        SCOPED_TRACE(c.text);
        double v = -99;
        EXPECT_EQ(TryStrToFloat(UnicodeString(pal::FromUtf8(c.text)), v, kPolish), c.ok);
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(StrToFloat, SpecialValuesAndDefaults)
{
    EXPECT_TRUE(std::isnan(StrToFloat(u"NAN", kInvariant)));
    EXPECT_EQ(StrToFloat(u"INF", kInvariant), HUGE_VAL);
    EXPECT_EQ(StrToFloat(u"-inf", kInvariant), -HUGE_VAL);
    EXPECT_EQ(StrToFloatDef(u"x", 7.5, kInvariant), 7.5);
    EXPECT_EQ(StrToFloatDef(u"2,5", 7.5), 2.5);
}

TEST(StrToFloat, RoundTripsFloatToStr)
{
    // The expected value is the invariant text read by std::stod, not v itself, because FloatToStr
    // keeps only 15 significant digits. Each preset must read its own output back to that same
    // rounded number.
    for (double v : {0.1, -1234.5678, 1e20, 3.14159265358979, 1e-7})
        for (const TFormatSettings* fs : {&kInvariant, &kPolish})
            EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v, *fs), *fs),
                             std::stod(FloatToStr(v, kInvariant).utf8()));
}

TEST(StrToFloat, ErrorMessage)
{
    try
    {
        StrToFloat(u"abc", kInvariant);
        FAIL() << "no exception";
    }
    catch (const EConvertError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "'abc' is not a valid floating point value");
    }
}

TEST(IntConversions, ToTextAndHex)
{
    EXPECT_EQ(IntToStr(0).utf8(), "0");
    EXPECT_EQ(IntToStr(-42).utf8(), "-42");
    EXPECT_EQ(IntToStr(INT32_MIN).utf8(), "-2147483648");
    EXPECT_EQ(IntToStr(int64_t(9223372036854775807LL)).utf8(), "9223372036854775807");
    EXPECT_EQ(IntToStr(4000000000u).utf8(), "4000000000");
    enum Level
    {
        High = 3
    };
    EXPECT_EQ(IntToStr(High).utf8(), "3");
    // The second argument is a minimum digit count. 255 pads to 00FF, while -1 prints all eight
    // digits of its 32-bit pattern although 2 were asked for, and an int64_t -2 prints sixteen.
    EXPECT_EQ(IntToHex(255, 4).utf8(), "00FF");
    EXPECT_EQ(IntToHex(-1, 2).utf8(), "FFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t(-2), 4).utf8(), "FFFFFFFFFFFFFFFE");
    EXPECT_EQ(IntToHex(0x1234, 0).utf8(), "1234");
    EXPECT_EQ(IntToHex(uint8_t(10)).utf8(), "0A");
}

TEST(IntConversions, Parsing)
{
    // Hex is accepted with a $, 0x or x prefix and wraps into 32 bits, so $FFFFFFFF is -1, while
    // $1FFFFFFFF, which needs 33 bits, fails. Decimal text outside the int range fails, leading
    // spaces pass but trailing ones do not, and a bare sign or prefix fails.
    struct Case
    {
        const char16_t* text;
        bool ok;
        int value;
    } cases[] = {
        {u"0", true, 0},
        {u"  12", true, 12},
        {u"-7", true, -7},
        {u"+7", true, 7},
        {u"$FF", true, 255},
        {u"0x10", true, 16},
        {u"x1f", true, 31},
        {u"$FFFFFFFF", true, -1},
        {u"2147483647", true, INT32_MAX},
        {u"-2147483648", true, INT32_MIN},
        {u"2147483648", false, 0},
        {u"12 ", false, 0},
        {u"", false, 0},
        {u"x", false, 0},
        {u"1.5", false, 0},
        {u"-", false, 0},
        {u"$", false, 0},
        {u"$1FFFFFFFF", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.text).utf8());
        int v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(v, c.value);
        }
    }
    int64_t big;
    EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", big));
    EXPECT_EQ(big, INT64_MIN);
    EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", big));
    EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToIntDef(u"zz", 5), 5);
    EXPECT_EQ(StrToInt64Def(u"zz", 6), 6);
    try
    {
        StrToInt(u"x");
        FAIL() << "no exception";
    }
    catch (const EConvertError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "'x' is not a valid integer value");
    }
    EXPECT_THROW(StrToInt64(u"1e3"), EConvertError);
}

struct FloatFormatCase
{
    const char* format;
    double value;
    const char* invariant;
    const char* polish;
};

TEST(FormatFloat, FormatStrings)
{
    // Rounding works on the decimal digits: 1.005, stored just below 1.005, still gives 1.01, and
    // 2.5 under format 0 gives 3. A value that rounds to zero loses its sign and takes the zero
    // section, so -0.001 gives 0.00 and 0.001 gives zero. An empty negative section falls back to
    // the positive one with a minus sign. Quoted text is copied, a percent sign does not scale,
    // and an empty format or 1e20 gives the general form.
    const FloatFormatCase cases[] = {
        {"0.00", 3.14159, "3.14", "3,14"},
        {"0.00", -3.14159, "-3.14", "-3,14"},
        {"0.00", 1.005, "1.01", "1,01"},
        {"0.00", 0, "0.00", "0,00"},
        {"#,##0.00", 1234567.891, "1,234,567.89", "1\u00A0234\u00A0567,89"},
        {"#,##0.00", -1234.5, "-1,234.50", "-1\u00A0234,50"},
        {"#,##0", 999, "999", "999"},
        {"0.###", 1.5, "1.5", "1,5"},
        {"0.###", 2, "2", "2"},
        {"0.###", 2.00049, "2", "2"},
        {"#.##", 0.5, ".5", ",5"},
        {"#", 0, "", ""},
        {"000", 7, "007", "007"},
        {"0", 2.5, "3", "3"},
        {"0", -0.4, "0", "0"},
        {"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
        {"0.00E+00", 0.000123, "1.23E-04", "1,23E-04"},
        {"0.0E-0", 1234.5, "1.2E3", "1,2E3"},
        {"0.00;(0.00)", -5.5, "(5.50)", "(5,50)"},
        {"0.00;(0.00)", -0.001, "0.00", "0,00"},
        {"0.00;(0.00);'zero'", 0, "zero", "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero", "zero"},
        {"0.00;;'zero'", -2, "-2.00", "-2,00"},
        {"'Total: '0.0\" PLN\"", 12.34, "Total: 12.3 PLN", "Total: 12,3 PLN"},
        {"00-00", 1234, "12-34", "12-34"},
        {"0%", 50, "50%", "50%"},
        {"", 0.25, "0.25", "0,25"},
        {"0.00", 1e20, "1E20", "1E20"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatFloat(UnicodeString(pal::FromUtf8(c.format)), c.value, kInvariant).utf8(),
                  c.invariant);
        EXPECT_EQ(FormatFloat(UnicodeString(pal::FromUtf8(c.format)), c.value, kPolish).utf8(), c.polish);
    }
    EXPECT_EQ(FormatFloat(u"0.0", std::numeric_limits<double>::quiet_NaN()).utf8(), "NAN");
}

TEST(FormatSettingsPresets, PolishAndInvariant)
{
    EXPECT_EQ(kPolish.DecimalSeparator, u',');
    EXPECT_EQ(kPolish.ThousandSeparator, u'\u00A0');
    EXPECT_EQ(kPolish.ShortDateFormat, u"dd.MM.yyyy");
    EXPECT_EQ(kPolish.DateSeparator, u'.');
    EXPECT_EQ(kPolish.TimeSeparator, u':');
    EXPECT_EQ(kPolish.LongMonthNames[2].utf8(), "marzec");
    EXPECT_EQ(kPolish.LongMonthNames[9].utf8(), "październik");
    EXPECT_EQ(kPolish.ShortMonthNames[9].utf8(), "paź");
    EXPECT_EQ(kPolish.LongDayNames[3].utf8(), "środa");
    EXPECT_EQ(kPolish.ShortDayNames[0].utf8(), "niedz.");
    EXPECT_EQ(kInvariant.DecimalSeparator, u'.');
    EXPECT_EQ(kInvariant.ShortDateFormat, u"MM/dd/yyyy");
    // Create with no argument follows the process default and gives a comma here. An unknown name
    // falls back to a point, and of the two numeric identifiers one gives a comma and the other a
    // point.
    EXPECT_EQ(TFormatSettings::Create().DecimalSeparator, u',');
    EXPECT_EQ(TFormatSettings::Create(u"en-US").ShortDateFormat, u"M/d/yyyy");
    EXPECT_EQ(TFormatSettings::Create(u"xx").DecimalSeparator, u'.');
    EXPECT_EQ(TFormatSettings::Create(0x0415).DecimalSeparator, u',');
    EXPECT_EQ(TFormatSettings::Create(0x007F).DecimalSeparator, u'.');
}

} // namespace

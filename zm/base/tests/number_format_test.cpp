/*
 * Checks the number, date and hex text helpers: rounding half away from zero, grouping with a
 * no-break space, the decimal separator read from the global FormatSettings, the show_zero flags
 * that decide whether a zero prints as empty text, and the ring of static buffers the returned
 * char pointers point into. The NumberFormat fixture forces a comma separator. TearDown restores
 * the saved settings and clears both flags, so a test that changes them cannot alter what later
 * tests expect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/rtl/format_settings.h"
#include "zm/base/number_format.h"

namespace
{

const std::string NB = "\xA0"; // the no-break space of the grouping

// Runs each test with a chosen decimal separator and the flags at their defaults.
class NumberFormat : public testing::Test
{
protected:
    TFormatSettings m_saved = FormatSettings;
    void SetUp() override { SetSeparator(u','); }
    void TearDown() override
    {
        FormatSettings = m_saved;
        // The flags are globals outside FormatSettings; left set, they would make zero print as
        // "0,00" where later tests expect an empty text.
        show_zero_cena = show_zero_ilosc = false;
    }
    static void SetSeparator(char16_t ds) { FormatSettings.DecimalSeparator = ds; }
};

// 1.005 and 2.675 are stored a little below the half, yet the expected results round up, so the
// rounding adds a small offset; the 0.00000049 case, which must still fall to 0 against a step of
// 0.000001, bounds how large that offset may be.
TEST(Rounding, HalfAwayFromZeroWithTheOffset)
{
    struct Case
    {
        double x;
        double step;
        double expected;
    };
    for (const Case& c :
         {Case{1.005, 0.01, 1.01}, Case{-0.005, 0.01, -0.01}, Case{2.5, 1, 3}, Case{-2.5, 1, -3},
          Case{2.4999, 1, 2}, Case{0.00000049, 0.000001, 0}, Case{0, 0.1, 0}})
        EXPECT_DOUBLE_EQ(round_double(c.x, c.step), c.expected) << c.x << " by " << c.step;
    EXPECT_DOUBLE_EQ(round_double(1.23456, 2), 1.23);
    EXPECT_DOUBLE_EQ(round_double(1.23456, 99), 1.23456); // beyond the table: six decimals
    double v = 7.777;
    // The pointer overloads round in place; the int 1 means one decimal (7.777 to 7.8), while 1.0
    // picks the step overload and rounds to whole units (7.8 to 8).
    round_double(&v, 1);
    EXPECT_DOUBLE_EQ(v, 7.8);
    round_double(&v, 1.0);
    EXPECT_DOUBLE_EQ(v, 8);
    EXPECT_DOUBLE_EQ(round_cena(3.14159), 3.14);
    double price = 2.675;
    round_cena(&price);
    EXPECT_DOUBLE_EQ(price, 2.68);
}

// Rounds away from zero to the next integer (2.1 to 3, -2.1 to -3), but a tiny excess such as
// 2.00000000001 stays 2.
TEST(Rounding, UpToInt)
{
    struct Case
    {
        double x;
        int expected;
    };
    for (const Case& c :
         {Case{2.00000000001, 2}, Case{2.1, 3}, Case{-2.1, -3}, Case{0, 0}, Case{-2, -2}, Case{5, 5}})
        EXPECT_EQ(round_up_to_int(c.x), c.expected) << c.x;
}

struct WartoscCase
{
    double x;
    int precision;
    std::string expected;
};

class FormatWartosc : public NumberFormat, public testing::WithParamInterface<WartoscCase>
{
};

TEST_P(FormatWartosc, Table)
{
    EXPECT_EQ(format_wartosc(GetParam().x, GetParam().precision), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatWartosc,
                         testing::Values(WartoscCase{1234567.891, 2, "1" + NB + "234" + NB + "567,89"},
                                         WartoscCase{0, 2, ""}, WartoscCase{-0.005, 2, "-0,01"},
                                         WartoscCase{-1234, 0, "-1" + NB + "234"},
                                         WartoscCase{123, 3, "123,000"}, WartoscCase{0.001, 2, "0,00"},
                                         WartoscCase{2e18, 2, "2,000000000000000000e+18"}));

TEST_F(NumberFormat, Cena)
{
    // Unlike format_wartosc with 0.001, here 0.0004 prints empty, the same as zero, until
    // show_zero_cena is set.
    EXPECT_STREQ(format_cena(0.0004), "");
    show_zero_cena = true;
    EXPECT_STREQ(format_cena(0.0004), "0,00");
    EXPECT_EQ(std::string(format_cena(1234.567)), "1" + NB + "234,57");
    EXPECT_STREQ(format_cena(2e18), "2,000000000000000000e+18");
    EXPECT_STREQ(format_percent(12.345), "12,35");
}

TEST_F(NumberFormat, WartoscEx)
{
    SetSeparator(u'.');
    // The cases show the second argument as the most decimals kept after rounding and the third as
    // the fewest: 2 with a minimum of 0 prints "2", with 2 prints "2.00", and 2.126 rounds to
    // "2.13".
    EXPECT_STREQ(format_wartosc_ex(2.5, 4, 1), "2.5");
    EXPECT_STREQ(format_wartosc_ex(2, 4, 0), "2");
    EXPECT_STREQ(format_wartosc_ex(2, 4, 2), "2.00");
    EXPECT_STREQ(format_wartosc_ex(2.126, 2, 0), "2.13");
    EXPECT_EQ(std::u16string(format_wartosc_exw(1234.5, 3, 1)), u"1\u00A0234.5");
    SetSeparator(u',');
    EXPECT_STREQ(format_wartosc_ex(2.5, 4, 1), "2,5");
    EXPECT_EQ(std::u16string(format_wartosc_exw(2, 4, 0)), u"2");
}

TEST_F(NumberFormat, ZeroKrotnoscAndIlosc)
{
    // The third argument turns grouping on and the fourth chooses the current separator over a
    // dot: 1234.5 gives a grouped text with a dot, or "1234,5" ungrouped with a comma.
    EXPECT_STREQ(format_wartosc_zero(0, 2, true, true), "0,00");
    EXPECT_EQ(std::string(format_wartosc_zero(1234.5, 1, true, false)), "1" + NB + "234.5");
    EXPECT_STREQ(format_wartosc_zero(1234.5, 1, false, true), "1234,5");
    EXPECT_STREQ(format_krotnosc(1, 2), "");
    EXPECT_STREQ(format_krotnosc(2.5, 2), "2,50");
    // Without a precision, trailing zeros are dropped (1.2500001 to "1,25", 3 to "3"); zero stays
    // empty even with a precision until show_zero_ilosc is set.
    EXPECT_STREQ(format_ilosc(1.2500001), "1,25");
    EXPECT_STREQ(format_ilosc(3), "3");
    EXPECT_STREQ(format_ilosc(0), "");
    EXPECT_EQ(std::string(format_ilosc(-12345.5)), "-12" + NB + "345,5");
    EXPECT_STREQ(format_ilosc(0, 2), "");
    show_zero_ilosc = true;
    EXPECT_STREQ(format_ilosc(0, 2), "0,00");
}

TEST_F(NumberFormat, IntegersAndPlainTexts)
{
    EXPECT_STREQ(format_int_not_zero(0), "");
    EXPECT_STREQ(format_int_not_zero(-7), "-7");
    EXPECT_STREQ(format_int_with_delimiter(0), "");
    EXPECT_EQ(std::string(format_int_with_delimiter(1234567)), "1" + NB + "234" + NB + "567");
    EXPECT_STREQ(int_to_str(-42), "-42");
    EXPECT_EQ(std::u16string(int_to_wstr(-5)), u"-5");
    EXPECT_STREQ(cena_to_str(1234.5), "1234.50");
    EXPECT_STREQ(value_to_str(1.5), "1,500000");
    EXPECT_STREQ(double_to_str(0.1, false), "0.1");
    EXPECT_STREQ(double_to_str(2.5, true), "2,5");
    EXPECT_STREQ(double_to_str_dokl(3.14159, 3, false), "3.142");
    EXPECT_STREQ(double_to_str_dokl(3.14159, 1, true), "3,1");
    // Hex text is upper case with no leading zeros and parses back to the same value; "zz" and a
    // null pointer both give 0.
    unsigned long long v = 0xABCDEF12345ULL;
    EXPECT_STREQ(int64_to_hex_str(&v), "ABCDEF12345");
    EXPECT_EQ(hex_str_to_int64("ABCDEF12345"), v);
    EXPECT_EQ(hex_str_to_int64("zz"), 0ULL);
    EXPECT_EQ(hex_str_to_int64(nullptr), 0ULL);
}

TEST_F(NumberFormat, Dates)
{
    EXPECT_STREQ(format_date(2024, 3, 15), "2024-03-15");
    EXPECT_STREQ(format_date(TDateTime(2024, 3, 5)), "2024-03-05");
    Zm_Short_Date d;
    d.date = 0x30F3;
    EXPECT_STREQ(format_date(d), "2024-03-15");
    EXPECT_EQ(format_date(Zm_Short_Date()), nullptr);
    // A six-character yymmdd text becomes yyyy-mm-dd under a "20" century; missing day digits
    // become blanks.
    EXPECT_STREQ(format_to_yyyy_mm_dd("240315"), "2024-03-15");
    EXPECT_STREQ(format_to_yyyy_mm_dd("2403"), "2024-03-  "); // a short text is not read past its end
    EXPECT_EQ(format_to_yyyy_mm_dd(nullptr), nullptr);
    EXPECT_STREQ(prepare_date(TDateTime(2024, 3, 15)), "240315");
    EXPECT_EQ(prepare_date(0, 3, 15), nullptr);
    EXPECT_STREQ(prepare_date(2024, 12, 31), "241231");
    EXPECT_STREQ(prepare_date(2024, 13, 1), "");
}

TEST_F(NumberFormat, RingReusesTheFirstBufferOnThe21stCall)
{
    // After the first call, nineteen more and then the 21st come back to the same buffer, so a
    // returned pointer holds its text only until twenty more calls: here "1" has become "21".
    const char* first = int_to_str(1);
    for (int i = 0; i < 19; ++i)
        int_to_str(i);
    const char* twentyFirst = int_to_str(21);
    EXPECT_EQ(first, twentyFirst);
    EXPECT_STREQ(first, "21");
    char* raw = get_format_buffer();
    EXPECT_NE(raw, first);
}

TEST_F(NumberFormat, LongTextsAreCutToTheRingBuffer)
{
    struct Case
    {
        const char* text;
        size_t limit;
    };
    // All six texts are made before the loop reads them; six slots are well below the ring's
    // twenty, so none is overwritten before its length is checked.
    for (const Case& c :
         {Case{format_wartosc_zero(1e300, 6, true, true), 100},
          Case{format_wartosc_zero(-1e74, 3, true, true), 100}, Case{format_krotnosc(-1e200, 6), 100},
          Case{double_to_str_dokl(1.0, 500, true), 100}, Case{format_wartosc_ex(-1e250, 6, 0), 100},
          Case{format_ilosc(1e300), 100}})
        EXPECT_LE(std::strlen(c.text), c.limit);
    const char16_t* wide = format_wartosc_exw(-1e300, 6, 0);
    size_t n = 0;
    while (wide[n])
        ++n;
    EXPECT_LE(n, 49u);
}

TEST_F(NumberFormat, SeparatorHelpers)
{
    char text[] = "1.5 2.5";
    EXPECT_STREQ(change_dot_to_DS(text), "1,5 2,5");
    EXPECT_STREQ(change_DS_to_dot(text), "1.5 2.5");
    char16_t wide[] = u"3.25";
    EXPECT_EQ(std::u16string(change_dot_to_DS(wide)), u"3,25");
    AnsiString out;
    EXPECT_EQ(change_dot_to_DS(out, "7.5"), "7,5");
    EXPECT_EQ(change_DS_to_dot(out, "7,5"), "7.5");
    UnicodeString s(u"1,5.2");
    change_ds_separator_to_DS(&s);
    EXPECT_EQ(s, u"1,5,2");
    SetSeparator(u'.');
    UnicodeString c(u"4,75");
    change_ds_separator_to_DS(&c);
    EXPECT_EQ(c, u"4.75");
    char same[] = "1.5";
    EXPECT_STREQ(change_dot_to_DS(same), "1.5");
    EXPECT_EQ(change_dot_to_DS(static_cast<char*>(nullptr)), nullptr);
}

TEST_F(NumberFormat, FindValueRound)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Digits are counted after the first dot or comma up to the first non-digit, and at most six
    // are reported: "3,14159265" has eight yet gives 6, and "1,5x7" gives 1.
    for (const Case& c : {Case{"3,14159265", 6}, Case{"12", 0}, Case{"1.50", 2}, Case{"1,5x7", 1},
                          Case{"1,", 0}, Case{"", 0}})
        EXPECT_EQ(find_value_round(c.text), c.expected) << c.text;
    EXPECT_EQ(find_value_round(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(find_value_round(u"2,125"), 3);
    EXPECT_EQ(find_value_round(u"2.1"), 1);
}

TEST(NumberFormatOther, FlagsIdsAndExcelFormats)
{
    long flags = 0xF1;
    // Only the low two bits are replaced, and only the low two bits of the argument count: 0xF1
    // with 2 gives 0xF2, with 7 gives 0xF3; the result is also written back.
    EXPECT_EQ(set_text_left_right_flags(&flags, 2), 0xF2);
    EXPECT_EQ(flags, 0xF2);
    EXPECT_EQ(set_text_left_right_flags(&flags, 7), 0xF3);
    unsigned long long id = 0;
    EXPECT_TRUE(create_id64(&id));
    unsigned long long other = 0;
    EXPECT_TRUE(create_id64(&other));
    EXPECT_NE(id, other);
    EXPECT_NE(create_id32(), create_id32());
    EXPECT_EQ(get_excel_number_format(SRV_RND_3), u"# ### ### ##0.000");
    EXPECT_EQ(get_excel_number_format(static_cast<SRV_RND_type>(9)), u"# ### ### ##0.000");
    EXPECT_EQ(get_excel_number_format(SRV_RND_0), u"# ### ### ##0");
    EXPECT_EQ(get_excel_number_format(SRV_RND_6), u"# ### ### ##0.000000");
    EXPECT_FALSE(show_zero_norma);
}

} // namespace

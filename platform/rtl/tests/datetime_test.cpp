/*
 * Checks the runtime's date and time values, kept as a count of days from 1899-12-30 with the time
 * of day as the fraction. Cases cover encoding and decoding, calendar arithmetic, formatting by
 * specifiers, parsing and its errors, and the time settings taken from the user's locale.
 * Formatting and parsing cases run under the shared kInvariant and kPolish settings, and each case
 * expects its own text from both. The locale tests set LC_ALL, LC_TIME and LANG, which the whole
 * process shares, and put back what they found when they end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/tests/format_settings.h"
#include "platform/rtl/user_locale.h"

namespace
{

// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and earlier dates are negative. The round trip takes
// in 1600-02-29, leap by the 400-year rule, and 2100-12-31 in a year that is not leap.
TEST(DateTime, EncodeAndDecodeDates)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30).Val, 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1).Val, 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1).Val, 36526.0);
    EXPECT_EQ(EncodeDate(2024, 3, 15).Val, 45366.0);
    EXPECT_EQ(EncodeDate(1, 1, 1).Val, -693593.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31).Val, 2958465.0);
    struct Case
    {
        unsigned short y, m, d;
    } cases[] = {{1, 1, 1},     {1600, 2, 29},  {1899, 12, 29}, {1970, 1, 1},
                 {2024, 2, 29}, {2100, 12, 31}, {9999, 12, 31}};
    for (auto c : cases)
    {
        unsigned short y, m, d;
        DecodeDate(EncodeDate(c.y, c.m, c.d), y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    // TryEncodeDate refuses what EncodeDate throws on, including the year 0 and days past the
    // month's end.
    TDateTime out;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1, out));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
    EXPECT_FALSE(TryEncodeDate(2024, 4, 31, out));
    // The message is compared word for word, so changing its text in EncodeDate breaks this test.
    try
    {
        EncodeDate(2023, 2, 29);
        FAIL() << "no exception";
    }
    catch (const EConvertError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "Invalid argument to date encode");
    }
}

TEST(DateTime, EncodeAndDecodeTimes)
{
    // The time is the fraction of a day: noon is 0.5 and 6:00 is 0.25.
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0).Val, 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0).Val, 0.25);
    unsigned short h, n, s, z;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(n, 59);
    EXPECT_EQ(s, 59);
    EXPECT_EQ(z, 999);
    // Before 1899-12-30 the fraction is still the time of day.
    TDateTime before(-1.25);
    unsigned short y, m, d;
    DecodeDate(before, y, m, d);
    DecodeTime(before, h, n, s, z);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)).Val, -1.25);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    TDateTime t;
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, t));
}

TEST(DateTime, DecodeDateTimeGivesBothHalves)
{
    // The values take in a negative one, 0, one just under a whole day and one in the last day of
    // 9999. For each, the combined decode must match the two separate ones.
    for (double value : {-1.25, 0.0, 0.999999, 45365.4309, 2958465.99999})
    {
        SCOPED_TRACE(value);
        unsigned short y, m, d, h, n, s, z, y2, m2, d2, h2, n2, s2, z2;
        DecodeDateTime(TDateTime(value), y, m, d, h, n, s, z);
        DecodeDate(TDateTime(value), y2, m2, d2);
        DecodeTime(TDateTime(value), h2, n2, s2, z2);
        EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{y2, m2, d2, h2, n2, s2, z2}));
    }
    unsigned short y, m, d, h, n, s, z;
    DecodeDateTime(EncodeDateTime(2021, 3, 4, 5, 6, 7, 89), y, m, d, h, n, s, z);
    EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array<unsigned short, 7>{2021, 3, 4, 5, 6, 7, 89}));
}

TEST(DateTime, WeekDaysLeapYearsAndMonths)
{
    // DayOfWeek counts Sunday as 1 and DayOfTheWeek counts Monday as 1, so a Friday is 6 and 5,
    // and a Sunday is 1 and 7.
    TDateTime friday = EncodeDate(2024, 3, 15);
    EXPECT_EQ(DayOfWeek(friday), 6);    // Sunday 1
    EXPECT_EQ(DayOfTheWeek(friday), 5); // Monday 1
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 17)), 1);
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 17)), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(1800, 1, 1)), 4); // a Wednesday
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(IncDay(friday, 17).Val, EncodeDate(2024, 4, 1).Val);
    EXPECT_EQ(IncDay(friday, -15).Val, EncodeDate(2024, 2, 29).Val);
    // The day past February's end falls back to the month's last day: 31 January 2024 becomes 29
    // February.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1).Val, EncodeDate(2024, 2, 29).Val);
    EXPECT_EQ(IncHour(EncodeDateTime(2024, 3, 15, 23, 0, 0, 0), 2).Val,
              EncodeDateTime(2024, 3, 16, 1, 0, 0, 0).Val);
    // The later date comes first. The 74 days are 31 in January, 29 in February and 14 into March.
    // SecondsBetween counts whole seconds, so 61.5 gives 61.
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 15), EncodeDate(2024, 1, 1)), 74);
    EXPECT_EQ(SecondsBetween(EncodeTime(10, 0, 0, 0), EncodeTime(10, 1, 1, 500)), 61);
    // Across 1899-12-30 the arithmetic stays linear.
    TDateTime t = IncHour(EncodeDateTime(1899, 12, 30, 3, 0, 0, 0), -6);
    EXPECT_EQ(t.Val, EncodeDateTime(1899, 12, 29, 21, 0, 0, 0).Val);
    EXPECT_EQ(YearOf(t), 1899);
    EXPECT_EQ(HourOf(t), 21);
}

TEST(DateTime, ClockIsNearTheSystemClock)
{
    TDateTime now = Now();
    TDateTime today = Date();
    // Now's whole part must be the date that Date() gives.
    EXPECT_EQ(std::trunc(now.Val), today.Val);
    EXPECT_GE(now.Val, today.Val);
    EXPECT_LT(Time().Val, 1.0);
    EXPECT_GT(YearOf(now), 2020);
    // ToUniversalTime and DateTimeToUnix turn local Now into seconds since 1970 in UTC, compared
    // with time(nullptr) within 2 seconds.
    EXPECT_LE(std::fabs(DateTimeToUnix(ToUniversalTime(now)) - static_cast<double>(::time(nullptr))), 2.0);
}

// One format, with its expected text under kInvariant and under kPolish.
struct FormatCase
{
    const char* format;
    const char* invariant;
    const char* polish;
};

TEST(FormatDateTime, Specifiers)
{
    // Wednesday 2024-03-06 14:05:09.042
    TDateTime v = EncodeDateTime(2024, 3, 6, 14, 5, 9, 42);
    // "mm" right after an hour is the minutes, elsewhere the month. "/" stands for the settings'
    // date separator, "." in Polish. am/pm and a/p print their own letters in the case typed,
    // while ampm prints the settings' designator, which is empty for Polish. Each of them puts h
    // and hh on the 12-hour clock, so 14 becomes 2 or 02. ddddd and dddddd are the short and long
    // date, c is the short date then the long time, and t and tt are the short and long time.
    const FormatCase cases[] = {
        {"d dd ddd dddd", "6 06 Wed Wednesday", "6 06 śr. środa"},
        {"m mm mmm mmmm", "3 03 Mar March", "3 03 mar marzec"},
        {"yy yyyy", "24 2024", "24 2024"},
        {"h hh n nn s ss z zzz", "14 14 5 05 9 09 42 042", "14 14 5 05 9 09 42 042"},
        {"hh:mm", "14:05", "14:05"},
        {"hh:mm:ss", "14:05:09", "14:05:09"},
        {"h:nn am/pm", "2:05 pm", "2:05 pm"},
        {"h:nn AM/PM", "2:05 PM", "2:05 PM"},
        {"h:nn a/p", "2:05 p", "2:05 p"},
        {"hh:nn ampm", "02:05 PM", "02:05 "},
        {"yyyy/mm/dd", "2024/03/06", "2024.03.06"},
        {"dd.mm.yyyy", "06.03.2024", "06.03.2024"},
        {"DD.MM.YYYY HH:NN", "06.03.2024 14:05", "06.03.2024 14:05"},
        {"ddddd", "03/06/2024", "06.03.2024"},
        {"dddddd", "Wednesday, 06 March 2024", "6 marzec 2024"},
        {"c", "03/06/2024 14:05:09", "06.03.2024 14:05:09"},
        {"t", "14:05", "14:05"},
        {"tt", "14:05:09", "14:05:09"},
        {"'day' d \"of\" mmmm", "day 6 of March", "day 6 of marzec"},
        {"yyyy-mm-dd'T'hh:nn:ss", "2024-03-06T14:05:09", "2024-03-06T14:05:09"},
        {"[x]", "[x]", "[x]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        UnicodeString format(pal::FromUtf8(c.format));
        EXPECT_EQ(FormatDateTime(format, v, kInvariant).utf8(), c.invariant);
        EXPECT_EQ(FormatDateTime(format, v, kPolish).utf8(), c.polish);
    }
    // On the 12-hour clock, hour 0 shows as 12 am and hour 12 as 12 pm.
    EXPECT_EQ(FormatDateTime(u"h:nn am/pm", EncodeTime(0, 30, 0, 0), kInvariant).utf8(), "12:30 am");
    EXPECT_EQ(FormatDateTime(u"h:nn am/pm", EncodeTime(12, 30, 0, 0), kInvariant).utf8(), "12:30 pm");
    // c leaves out a midnight time.
    EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 3, 6), kPolish).utf8(), "06.03.2024");
}

TEST(DateTimeText, ToStrAndBack)
{
    TDateTime v = EncodeDateTime(2024, 12, 24, 18, 30, 15, 0);
    EXPECT_EQ(DateToStr(v, kPolish).utf8(), "24.12.2024");
    EXPECT_EQ(TimeToStr(v, kPolish).utf8(), "18:30:15");
    EXPECT_EQ(DateTimeToStr(v, kPolish).utf8(), "24.12.2024 18:30:15");
    EXPECT_EQ(DateTimeToStr(v, kInvariant).utf8(), "12/24/2024 18:30:15");
    // With no settings given, the test expects the default settings to format as kPolish does.
    EXPECT_EQ(DateTimeToStr(v).utf8(), "24.12.2024 18:30:15");
    EXPECT_EQ(v.DateString().utf8(), "24.12.2024");
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v, kPolish), kPolish).Val, v.Val);
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v, kInvariant), kInvariant).Val, v.Val);
    EXPECT_EQ(StrToDate(u"24.12.2024", kPolish).Val, EncodeDate(2024, 12, 24).Val);
    // Blanks around the text are trimmed, and one-digit fields are accepted.
    EXPECT_EQ(StrToDate(u" 1.2.2024 ", kPolish).Val, EncodeDate(2024, 2, 1).Val);
    // The invariant settings read the month first, so "2/1/2024" is 1 February.
    EXPECT_EQ(StrToDate(u"2/1/2024", kInvariant).Val, EncodeDate(2024, 2, 1).Val);
    EXPECT_EQ(StrToTime(u"18:30", kPolish).Val, EncodeTime(18, 30, 0, 0).Val);
    EXPECT_EQ(StrToTime(u"6:30:15 PM", kInvariant).Val, EncodeTime(18, 30, 15, 0).Val);
    EXPECT_EQ(StrToTime(u"12:00 AM", kInvariant).Val, 0.0);
    // Milliseconds follow the seconds after a ".".
    EXPECT_EQ(StrToTime(u"10:20:30.250", kInvariant).Val, EncodeTime(10, 20, 30, 250).Val);
    // A two-digit year lands from 50 years before now to 49 after; a missing year is this year.
    unsigned short y, m, d;
    DecodeDate(StrToDate(u"01.02.03", kPolish), y, m, d);
    EXPECT_EQ(y, 2003);
    const int now = YearOf(Date());
    for (int year : {now - 50, now - 1, now, now + 49})
    {
        // year % 100 + 100 keeps a leading zero: 2005 gives 105, and dropping the first character
        // leaves "05"; 2076 leaves "76".
        const UnicodeString text = u"1.2." + pal::FromUtf8(std::to_string(year % 100 + 100).substr(1));
        DecodeDate(StrToDate(text, kPolish), y, m, d);
        EXPECT_EQ(y, year) << text.utf8();
    }
    DecodeDate(StrToDate(u"1.2", kPolish), y, m, d);
    EXPECT_EQ(y, YearOf(Date()));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 1);
    // A time alone is a date-time too.
    EXPECT_EQ(StrToDateTime(u"10:15", kPolish).Val, EncodeTime(10, 15, 0, 0).Val);
}

TEST(DateTimeText, Errors)
{
    TDateTime v;
    // "24-12-2024" fails because "-" is not the Polish date separator ".", and "24.12.2024 x"
    // fails on the text left after the date.
    for (const char16_t* bad :
         {u"", u"31.02.2024", u"24.12.2024 25:00", u"24-12-2024", u"x", u"24.12.2024 x"})
    {
        SCOPED_TRACE(UnicodeString(bad).utf8());
        EXPECT_FALSE(TryStrToDateTime(bad, v, kPolish));
    }
    // A time needs minutes as well as the hour.
    EXPECT_FALSE(TryStrToTime(u"10", v, kPolish));
    EXPECT_EQ(StrToDateDef(u"x", TDateTime(5.0)).Val, 5.0);
    EXPECT_EQ(StrToDateTimeDef(u"x", TDateTime(6.0)).Val, 6.0);
    // With no settings given, "2.1.2024" is expected to read day first, as 2 January.
    EXPECT_EQ(StrToDateDef(u"2.1.2024", TDateTime(5.0)).Val, EncodeDate(2024, 1, 2).Val);
    EXPECT_FALSE(TryStrToTime(u"10:60", v, kPolish));
    // Each parser's message names the text and what it failed to be, compared word for word.
    struct Case
    {
        TDateTime (*parse)(const UnicodeString&, const TFormatSettings&);
        const char* message;
    } cases[] = {
        {StrToDate, "'abc' is not a valid date"},
        {StrToTime, "'abc' is not a valid time"},
        {StrToDateTime, "'abc' is not a valid date and time"},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.parse(u"abc", kPolish);
            ADD_FAILURE() << "no exception";
        }
        catch (const EConvertError& e)
        {
            EXPECT_EQ(e.Message().utf8(), c.message);
        }
    }
}

} // namespace

// Dates shown to the user follow LC_ALL, else LC_TIME, else LANG; numbers keep their settings.
// (The build makes the locales: platform/testkit/test_locales.h.)
TEST(UserTimeSettings, FollowTheLocaleVariablesInTheirOrder)
{
    // A null value unsets the variable. The expected name drops the codeset and modifier, so
    // "pl_PL.UTF-8@euro" gives "pl_PL". Empty LC_ALL and LC_TIME are passed over, so LANG's
    // "POSIX" decides.
    struct Case
    {
        const char* all;
        const char* time;
        const char* lang;
        const char16_t* name;
        const char16_t* january;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, u"C", u"January"},
        {nullptr, nullptr, "pl_PL.UTF-8", u"pl_PL", u"stycze\u0144"},
        {nullptr, "en_US.UTF-8", "pl_PL.UTF-8", u"en_US", u"January"},
        {"pl_PL.UTF-8@euro", "en_US.UTF-8", "en_GB.UTF-8", u"pl_PL", u"stycze\u0144"},
        {"", "", "POSIX", u"POSIX", u"January"},
        {nullptr, nullptr, "de_DE.UTF-8", u"de_DE", u"Januar"},
    };
    // The three variables are saved before the cases and set back after them. The loop uses only
    // EXPECT, so the restore always runs.
    struct Saved
    {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"LC_ALL", {}}, {"LC_TIME", {}}, {"LANG", {}}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;
    for (const Case& c : cases)
    {
        const char* values[] = {c.all, c.time, c.lang};
        // values[i] lines up with saved[i].name: LC_ALL, LC_TIME, then LANG.
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(saved[i].name, values[i], 1) : unsetenv(saved[i].name);
        SCOPED_TRACE(pal::UserTimeLocaleName().utf8());
        EXPECT_EQ(pal::UserTimeLocaleName(), c.name);
        TFormatSettings shown = kPolish;
        // Only the date and time parts move into shown. The month name changes, while the decimal
        // and thousand separators stay those of kPolish.
        pal::AssignDateTimeSettings(shown, pal::UserTimeSettings());
        EXPECT_EQ(shown.LongMonthNames[0], c.january);
        EXPECT_EQ(shown.DecimalSeparator, kPolish.DecimalSeparator);
        EXPECT_EQ(shown.ThousandSeparator, kPolish.ThousandSeparator);
    }
    for (const Saved& s : saved)
        s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
}

// The formats, separators, designators and names of each locale are the C library's, in the class
// library's specifiers; C keeps the invariant settings.
TEST(UserTimeSettings, AreTheLocalesOwn)
{
    // pl_PL, de_DE and sv_SE expect an empty TimeAMString. Only en_US carries AMPM in its time
    // formats. Every locale expects ":" as the time separator.
    struct Case
    {
        const char* locale;
        const char16_t *date, *time, *shortTime;
        char16_t dateSeparator;
        const char16_t *am, *january, *sunday;
    } cases[] = {
        {"C", u"MM/dd/yyyy", u"hh:nn:ss", u"hh:nn", u'/', u"AM", u"January", u"Sun"},
        {"pl_PL.UTF-8", u"dd.MM.yyyy", u"hh:nn:ss", u"hh:nn", u'.', u"", u"stycze\u0144", u"nie"},
        {"en_US.UTF-8", u"MM/dd/yyyy", u"hh:nn:ss AMPM", u"hh:nn AMPM", u'/', u"AM", u"January", u"Sun"},
        {"de_DE.UTF-8", u"dd.MM.yyyy", u"hh:nn:ss", u"hh:nn", u'.', u"", u"Januar", u"So"},
        {"en_GB.UTF-8", u"dd/MM/yy", u"hh:nn:ss", u"hh:nn", u'/', u"am", u"January", u"Sun"},
        {"sv_SE.UTF-8", u"yyyy-MM-dd", u"hh:nn:ss", u"hh:nn", u'-', u"", u"januari", u"s\u00f6n"},
    };
    // Only LC_ALL is set, since it outranks LC_TIME and LANG as the test above checks, and its
    // value is put back at the end.
    std::optional<std::string> saved;
    if (const char* v = std::getenv("LC_ALL")) saved = v;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        const TFormatSettings s = pal::UserTimeSettings();
        EXPECT_EQ(s.ShortDateFormat, c.date);
        EXPECT_EQ(s.LongTimeFormat, c.time);
        EXPECT_EQ(s.ShortTimeFormat, c.shortTime);
        EXPECT_EQ(s.DateSeparator, c.dateSeparator);
        EXPECT_EQ(s.TimeSeparator, u':');
        EXPECT_EQ(s.TimeAMString, c.am);
        EXPECT_EQ(s.LongMonthNames[0], c.january);
        EXPECT_EQ(s.ShortDayNames[0], c.sunday);
    }
    saved ? setenv("LC_ALL", saved->c_str(), 1) : unsetenv("LC_ALL");
}

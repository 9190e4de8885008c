// Dates and times typed as one text, read whole under the user's formats: each locale's own order
// and text, numbers that never move into another field, the designator read whole, two-digit
// years through the century window.

#include "platform/rtl/date_time_entry.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/test_locales.h"

#include <gtest/gtest.h>

#include <string>

namespace date_time_entry_test
{

using Verdict = pal::DateTimeEntry::Verdict;

// Formats with invariant settings so the expected text is the same under every locale. "mm" after
// the year is the month and "nn" the minutes. Milliseconds are not shown, so each row is compared
// to the whole second.
std::string Iso(TDateTime value)
{
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss", value, TFormatSettings::Invariant()).utf8();
}

// One text typed under one locale, with either the value it must give or the verdict it must be
// refused with.
struct Row
{
    const char* locale;
    const char16_t* typed;
    // The value stored, or null where the entry is refused in the part named.
    const char* stored;
    // Read only when stored is null. Rows refused in the date leave it as NoDate, and rows refused
    // in the time name NoTime.
    Verdict refused = Verdict::NoDate;
};

// Read as the due date's editor reads: a date with its time to follow, over 2026-11-15 08:15:27.
void CheckRows(const Row* rows, size_t count)
{
    // Fields the entry leaves out come from this value: "24 12 2027" keeps 08:15:27, and "10:30"
    // alone keeps 2026-11-15.
    const TDateTime shown = EncodeDateTime(2026, 11, 15, 8, 15, 27, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const Row& row = rows[i];
        // A row whose locale cannot be opened passes without being read, so a machine without the
        // locale checks fewer rows.
        if (!testkit::LocaleOpens(row.locale)) continue; // not made on this machine
        SCOPED_TRACE(std::string(row.locale) + " \"" + UnicodeString(row.typed).utf8() + "\"");
        const TFormatSettings settings = testkit::UserSettingsOf(row.locale);
        // The format pairs the locale's short date with its long time. Reading starts at field 0,
        // the date's first field.
        const pal::DateTimeEntry entry = pal::ReadDateTimeEntry(
            row.typed, {settings.ShortDateFormat.u16(), settings.LongTimeFormat.u16()}, 0, shown, settings);
        if (row.stored)
        {
            // ASSERT returns from CheckRows, so once a row fails to read as a value, the rows
            // after it are not checked.
            ASSERT_EQ(entry.verdict, Verdict::Value);
            EXPECT_EQ(Iso(entry.value), row.stored);
        }
        else
            EXPECT_EQ(entry.verdict, row.refused);
    }
}

TEST(DateTimeEntryTest, ANumberThatDoesNotFitItsFieldRefusesTheEntry)
{
    // A year takes at most four digits and the digits after it go to the time, so "24.12.20261"
    // and "24.12.2026143" are refused in the time, not the date. "29.02.2027" fails because 2027
    // is no leap year. With a designator the hour runs from 1 to 12, so "13:00 AM" and "0:30 PM"
    // fail. "a" begins both "asubuhi" and "alasiri", and "N." begins both "N.U." and "N.H.", so
    // neither picks a half; "N.X." begins none.
    const Row rows[] = {
        {"pl_PL.UTF-8", u"45.01.2027", nullptr},
        {"pl_PL.UTF-8", u"24.25.2026", nullptr},
        {"pl_PL.UTF-8", u"29.02.2027", nullptr},
        {"pl_PL.UTF-8", u"1.2.2027 23:61", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 10:30:60", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 24:00", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 10:30:00 5", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.202", nullptr},
        {"pl_PL.UTF-8", u"24.12.0000", nullptr},
        {"pl_PL.UTF-8", u"244.12.2026", nullptr},
        {"pl_PL.UTF-8", u"24.12.20226", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24..12.2026", nullptr},
        {"pl_PL.UTF-8", u"24.122026", nullptr},
        {"pl_PL.UTF-8", u"24.12.20261", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026143", nullptr, Verdict::NoTime},
        {"C", u"2  2027", nullptr},
        {"pl_PL.UTF-8", u"24.12.2026 1x:30", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 9 PM", nullptr, Verdict::NoTime},
        {"en_US.UTF-8", u"13/6/2027", nullptr},
        {"en_US.UTF-8", u"5/6/2027 24:00", nullptr, Verdict::NoTime},
        {"en_US.UTF-8", u"5/6/2027 13:00 AM", nullptr, Verdict::NoTime},
        {"en_US.UTF-8", u"5/6/2027 0:30 PM", nullptr, Verdict::NoTime},
        {"en_US.UTF-8", u"5/6/2027 9:30 XM", nullptr, Verdict::NoTime},
        {"sw_KE.UTF-8", u"10/03/2027 10:30:00 a", nullptr, Verdict::NoTime},
        {"fil_PH.UTF-8", u"3/10/27 9:05 N.", nullptr, Verdict::NoTime},
        {"fil_PH.UTF-8", u"3/10/27 9:05 N.X.", nullptr, Verdict::NoTime},
    };
    CheckRows(rows, std::size(rows));
}

TEST(DateTimeEntryTest, EachLocaleTypesItsOwnOrderAndText)
{
    // Without separators the digits split by the fields' widths, so "241220262130" is 24, 12,
    // 2026, 21 and 30. A missing year comes from the shown value, so "24.12 10:30" is 2026. In
    // en_US an hour with no designator is read on the 24-hour clock, and "12:00 AM" is midnight.
    // The en_GB two-digit years hold while the century window runs from 1976 to 2075: 76 is 1976
    // and 75 is 2075. In sw_KE, "al" is enough to pick "alasiri".
    const Row rows[] = {
        {"pl_PL.UTF-8", u"24 12 2027", "2027-12-24 08:15:27"},
        {"pl_PL.UTF-8", u"24122026 2130", "2026-12-24 21:30:00"},
        {"pl_PL.UTF-8", u"241220262130", "2026-12-24 21:30:00"},
        {"pl_PL.UTF-8", u"24.12.20261430", "2026-12-24 14:30:00"},
        {"pl_PL.UTF-8", u"24.12.202610:30", "2026-12-24 10:30:00"},
        {"en_GB.UTF-8", u"24/12/261430", "2026-12-24 14:30:00"},

        {"pl_PL.UTF-8", u"1.1.27 9:15", "2027-01-01 09:15:00"},
        {"pl_PL.UTF-8", u"24.12 10:30", "2026-12-24 10:30:00"},
        {"pl_PL.UTF-8", u"10:30", "2026-11-15 10:30:00"},
        {"pl_PL.UTF-8", u"24-12-2026 10.30", "2026-12-24 10:30:00"},
        {"en_US.UTF-8", u"5/6/2027 21:30", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 9:30 PM", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 9:30pm", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 12:00 AM", "2027-05-06 00:00:00"},
        {"en_US.UTF-8", u"5/6/2027 12:15", "2027-05-06 12:15:00"},
        {"en_US.UTF-8", u"5/6/2027 9:30", "2027-05-06 09:30:00"},
        {"en_US.UTF-8", u"11p", "2026-11-15 23:00:00"},
        {"en_US.UTF-8", u"05/06/2027 09:30:00 PM", "2027-05-06 21:30:00"},
        {"en_GB.UTF-8", u"15/06/2076", "2076-06-15 08:15:27"},
        {"en_GB.UTF-8", u"15/06/76", "1976-06-15 08:15:27"},
        {"en_GB.UTF-8", u"15/06/75", "2075-06-15 08:15:27"},
        {"de_DE.UTF-8", u"6.5.27 9:05", "2027-05-06 09:05:00"},
        {"sv_SE.UTF-8", u"2026-12-24 10:30", "2026-12-24 10:30:00"},
        {"ja_JP.UTF-8", u"2027.03.10 10:30", "2027-03-10 10:30:00"},
        {"ja_JP.UTF-8", u"2027年03月10日 10時30分00秒", "2027-03-10 10:30:00"},
        {"ja_JP.UTF-8", u"2027年3月10日10時30分", "2027-03-10 10:30:00"},
        {"ko_KR.UTF-8", u"2027.03.10 10:30", "2027-03-10 10:30:00"},
        {"ko_KR.UTF-8", u"2027 03 10 10:30", "2027-03-10 10:30:00"},
        {"ko_KR.UTF-8", u"2027년 03월 10일 10시 30분 00초", "2027-03-10 10:30:00"},
        {"zh_CN.UTF-8", u"2027.03.10 10:30", "2027-03-10 10:30:00"},
        {"zh_CN.UTF-8", u"2027年03月10日 10时30分", "2027-03-10 10:30:00"},
        {"ar_SA.UTF-8", u"10 3 2027 10:30", "2027-03-10 10:30:00"},
        {"ar_SA.UTF-8", u"\u0627\u0644\u0623\u0631\u0628\u0639\u0627\u0621 10 \u0645\u0627\u0631\u0633 2027",
         "2027-03-10 08:15:27"},
        {"ar_SA.UTF-8", u"\u0661\u0660 \u0663 \u0662\u0660\u0662\u0667", "2027-03-10 08:15:27"},
        {"sw_KE.UTF-8", u"10/03/2027 10:30:00 alasiri", "2027-03-10 22:30:00"},
        {"sw_KE.UTF-8", u"10/03/2027 10:30 asubuhi", "2027-03-10 10:30:00"},
        {"sw_KE.UTF-8", u"10/03/2027 10:30 al", "2027-03-10 22:30:00"},
        {"hu_HU.UTF-8", u"2027-03-10 10:30", "2027-03-10 10:30:00"},
        {"nl_NL.UTF-8", u"10-03-27 10:30", "2027-03-10 10:30:00"},
        {"fa_IR.UTF-8", u"\u06F2\u06F7/\u06F0\u06F3/\u06F1\u06F0", "2027-03-10 08:15:27"},
        // Full-width digits, separators and letters as the ASCII ones.
        {"ja_JP.UTF-8",
         u"\uFF12\uFF10\uFF12\uFF17\uFF0F\uFF10\uFF13\uFF0F\uFF11\uFF10\u3000\uFF11\uFF10\uFF1A\uFF13\uFF10",
         "2027-03-10 10:30:00"},
        {"pl_PL.UTF-8",
         u"\uFF12\uFF14\uFF0E\uFF11\uFF12\uFF0E\uFF12\uFF10\uFF12\uFF16 \uFF11\uFF10\uFF1A\uFF13\uFF10",
         "2026-12-24 10:30:00"},
        {"sv_SE.UTF-8", u"\uFF12\uFF10\uFF12\uFF16\uFF0D\uFF11\uFF12\uFF0D\uFF12\uFF14",
         "2026-12-24 08:15:27"},
        {"en_US.UTF-8",
         u"\uFF15\uFF0F\uFF16\uFF0F\uFF12\uFF10\uFF12\uFF17 \uFF19\uFF1A\uFF13\uFF10 \uFF30\uFF2D",
         "2027-05-06 21:30:00"},
        // Designators with full stops, typed as shown, blanks aside, or the beginning of one.
        {"fil_PH.UTF-8", u"03/10/27 10:30:00 N.U.", "2027-03-10 10:30:00"},
        {"fil_PH.UTF-8", u"03/10/27 10:30:00 N.H.", "2027-03-10 22:30:00"},
        {"fil_PH.UTF-8", u"3/10/27 9:05 n.h.", "2027-03-10 21:05:00"},
        {"fil_PH.UTF-8", u"3/10/27 9:05 N. H.", "2027-03-10 21:05:00"},
        {"fil_PH.UTF-8", u"3/10/27 9:05 N.H", "2027-03-10 21:05:00"},
        {"fil_PH.UTF-8", u"9:05 N.H.", "2026-11-15 21:05:00"},
    };
    // Each row is read under its own locale's settings, and rows whose locale is missing pass
    // unread.
    CheckRows(rows, std::size(rows));
}

// The date and its time are parted by blanks, a "T" or the format's own text: a separator of the
// date after the date's last field only ends the text, it never starts a time. A number that could
// be read into the fields in two ways refuses the entry.
TEST(DateTimeEntryTest, AnEntryHasOneReadingOrNone)
{
    // Rows without a verdict are refused in the date, so text left after a date separator, as in
    // "24.12.2026.10:30" or "5/6/27/9:30p", counts against the date. The doubled "T" is the one
    // row here refused in the time. "930" can only be 9:30 and "95959" only 9:59:59, since 93 and
    // 95 are no hour.
    const Row rows[] = {
        {"pl_PL.UTF-8", u"24.1.12.2027", nullptr},
        {"pl_PL.UTF-8", u"24.12.27.2027", nullptr},
        {"ja_JP.UTF-8", u"2027.03.10.2027", nullptr},
        {"pl_PL.UTF-8", u"\uFF12\uFF14\uFF0E\uFF11\uFF12\uFF0E\uFF12\uFF17\uFF0E\uFF12\uFF10\uFF12\uFF17",
         nullptr},
        {"pl_PL.UTF-8", u"24.12.2026.10:30", nullptr},
        {"pl_PL.UTF-8", u"24.12.26. 10:30", nullptr},
        {"pl_PL.UTF-8", u"24.12.2026:10:30", nullptr},
        {"pl_PL.UTF-8", u"24.12.2026 .10:30", nullptr},
        {"en_US.UTF-8", u"5/6/27/9:30p", nullptr},
        {"sv_SE.UTF-8", u"2026-12-24TT10:30", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026.", "2026-12-24 08:15:27"},
        {"pl_PL.UTF-8", u"24.12.26. ", "2026-12-24 08:15:27"},
        {"pl_PL.UTF-8", u"24.12.2026\t10:30", "2026-12-24 10:30:00"},
        {"sv_SE.UTF-8", u"2026-12-24T10:30", "2026-12-24 10:30:00"},
        {"sv_SE.UTF-8", u"2026-12-24 T 10:30", "2026-12-24 10:30:00"},
        {"ja_JP.UTF-8", u"2027年03月10日10時30分", "2027-03-10 10:30:00"},
        {"pl_PL.UTF-8", u"24.12.2026 10:30", "2026-12-24 10:30:00"},
        // An hour of one digit before two-digit fields where no other field of one digit makes a
        // time ("101" is 1:01 or 10:01).
        {"en_US.UTF-8", u"5/6/2027 930p", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 0930p", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 9:30p", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 930 AM", "2027-05-06 09:30:00"},
        {"en_US.UTF-8", u"730p", "2026-11-15 19:30:00"},
        {"en_US.UTF-8", u"1030 am", "2026-11-15 10:30:00"},
        {"pl_PL.UTF-8", u"24.12.2026 95959", "2026-12-24 09:59:59"},
        {"pl_PL.UTF-8", u"24.12.2026 930", "2026-12-24 09:30:00"},
        {"pl_PL.UTF-8", u"24.12.2026 101", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 230", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 12345", nullptr, Verdict::NoTime},
        {"pl_PL.UTF-8", u"24.12.2026 09930", nullptr, Verdict::NoTime},
        {"en_US.UTF-8", u"5/6/2027 130p", nullptr, Verdict::NoTime},
        // A year of three digits makes none ("0100" is the year 100).
        {"pl_PL.UTF-8", u"1.1.100", nullptr},
        {"pl_PL.UTF-8", u"1.1.0100", "0100-01-01 08:15:27"},
    };
    // Rows refused in the time show that the date before them was read.
    CheckRows(rows, std::size(rows));
}

// Typed into a field the user chose, the entry reads from that field on; an hour typed alone keeps
// the half of the day shown, and a designator typed alone moves the hour into its half.
TEST(DateTimeEntryTest, AnEntryFromAChosenFieldKeepsTheFieldsBeforeIt)
{
    // Only the time format is used here, so the date format's fields play no part.
    const TFormatSettings settings = testkit::UserSettingsOf("en_US.UTF-8");
    // The date format is empty, so the cases read field 0 as the hour, 1 as the minute, 2 as the
    // second and 3 as the designator.
    const pal::DateTimeEntryFormat time{{}, settings.LongTimeFormat.u16()};
    // Shown in the afternoon half, at 21:15:40, so each case shows whether typing kept or lost
    // that half.
    const TDateTime shown = EncodeDateTime(2027, 5, 6, 21, 15, 40, 0);
    struct Case
    {
        // Index of the field where typing starts. Fields before it keep the shown value, and
        // fields after the typed ones become zero: from 1, "45" gives 21:45:00, keeping the hour.
        int from;
        const char16_t* typed;
        const char* stored;
    } cases[] = {
        {0, u"9", "2027-05-06 21:00:00"},  {0, u"9:15", "2027-05-06 09:15:00"},
        {1, u"45", "2027-05-06 21:45:00"}, {2, u"7", "2027-05-06 21:15:07"},
        {3, u"a", "2027-05-06 09:15:40"},  {0, u"12", "2027-05-06 12:00:00"},
    };
    // "9" alone keeps the afternoon and gives 21:00. "9:15" is read as a whole time and gives
    // 09:15. "12" alone gives 12:00, the afternoon's noon. "a" typed at the designator moves 21 to
    // 09 and keeps the minutes and seconds.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.typed).utf8());
        const pal::DateTimeEntry entry = pal::ReadDateTimeEntry(c.typed, time, c.from, shown, settings);
        ASSERT_EQ(entry.verdict, Verdict::Value);
        EXPECT_EQ(Iso(entry.value), c.stored);
    }
}

// A format may show a kind of field twice: both take one number, and a number typed into either
// is the one stored.
TEST(DateTimeEntryTest, AFieldShownTwiceTakesOneNumber)
{
    // Invariant settings, with the formats taken from each case rather than from the settings.
    const TFormatSettings settings = TFormatSettings::Invariant();
    const TDateTime shown = EncodeDateTime(2026, 11, 15, 8, 15, 27, 0);
    struct Case
    {
        // In the last two cases the date format already ends in hh:nn, so the time format shows
        // the hour and minute again. "23:59" fills both, and a second "22:58" disagrees with it.
        const char16_t *date, *time, *typed;
        const char* stored; // null: refused
    } cases[] = {
        {u"yyyy (yyyy)", u"", u"2027 (2027)", "2027-11-15 08:15:27"},
        {u"yyyy (yyyy)", u"", u"2027 (2026)", nullptr},
        {u"yyyy (yyyy)", u"", u"27 (2027)", nullptr},
        {u"dd/mm/yyyy hh:nn", u"hh:nn:ss", u"31/12/1999 23:59", "1999-12-31 23:59:00"},
        {u"dd/mm/yyyy hh:nn", u"hh:nn:ss", u"31/12/1999 23:59 22:58", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.typed).utf8());
        const pal::DateTimeEntry entry =
            pal::ReadDateTimeEntry(c.typed, {c.date, c.time}, 0, shown, settings);
        if (!c.stored)
        {
            // Any refusal passes here, whichever part it names.
            EXPECT_NE(entry.verdict, Verdict::Value);
            continue;
        }
        ASSERT_EQ(entry.verdict, Verdict::Value);
        EXPECT_EQ(Iso(entry.value), c.stored);
    }
}

// A designator before the hour starts the time where it stands, after a date whole or in part.
TEST(DateTimeEntryTest, ADesignatorBeforeTheHourStartsTheTime)
{
    const TFormatSettings settings = TFormatSettings::Invariant();
    // The designator comes first in the time format, before an hour of one digit.
    const pal::DateTimeEntryFormat format{u"yyyy.mm.dd", u"ampm h:nn:ss"};
    const TDateTime shown = EncodeDateTime(2026, 11, 15, 8, 15, 27, 0);
    const struct
    {
        const char16_t* typed;
        // "2027.03 pm 21:05:09" types no day, so 15 comes from the shown value. 21 already lies in
        // the afternoon, so PM keeps it, while AM refuses it in the time.
        const char* stored; // null: refused in the time
    } cases[] = {
        {u"2027.03.10 PM 21:05", "2027-03-10 21:05:00"},
        {u"2027.03 pm 21:05:09", "2027-03-15 21:05:09"},
        {u"PM 21:05", "2026-11-15 21:05:00"},
        {u"2027.03.10 AM 9:05", "2027-03-10 09:05:00"},
        {u"2027.03.10 AM 21:05", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.typed).utf8());
        const pal::DateTimeEntry entry = pal::ReadDateTimeEntry(c.typed, format, 0, shown, settings);
        if (!c.stored)
        {
            EXPECT_EQ(entry.verdict, Verdict::NoTime);
            continue;
        }
        ASSERT_EQ(entry.verdict, Verdict::Value);
        EXPECT_EQ(Iso(entry.value), c.stored);
    }
}

TEST(DateTimeEntryTest, TwoDigitYearsFollowTheCenturyWindow)
{
    TFormatSettings settings = TFormatSettings::Invariant();
    unsigned short thisYear, month, day;
    // The year comes from the clock, so the expected ranges move with the date the test runs.
    DecodeDate(Date(), thisYear, month, day);
    // A window of 0 keeps the two digits in this year's century. Any other window places the year
    // in the hundred years starting that many years before this year: with 2026 and 50, 1976 to
    // 2075.
    for (const unsigned short window : {50, 0, 99})
    {
        settings.TwoDigitYearCenturyWindow = window;
        for (unsigned twoDigits = 0; twoDigits < 100; ++twoDigits)
        {
            const unsigned short year = pal::WindowedYear(twoDigits, settings);
            EXPECT_EQ(year % 100, twoDigits);
            if (window > 0)
            {
                EXPECT_GE(year, thisYear - window);
                EXPECT_LT(year, thisYear - window + 100);
            }
            else
                EXPECT_EQ(year / 100, thisYear / 100);
            // A windowed year shows as two digits, and the same year a century later does not.
            EXPECT_TRUE(pal::ShowsAsTwoDigits(year, settings));
            EXPECT_FALSE(pal::ShowsAsTwoDigits(year + 100, settings));
            TDateTime read;
            // The test expects the invariant settings to read the month first, since 15 is no
            // month. IntToStr writes 5 as "5", so one-digit years also go through the window.
            ASSERT_TRUE(TryStrToDate(u"06/15/" + IntToStr(static_cast<int>(twoDigits)), read, settings));
            EXPECT_EQ(pal::DecodeDateTimeFields(read).year, year) << "StrToDate reads the same window";
        }
    }
}

} // namespace date_time_entry_test

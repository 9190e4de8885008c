// The plan chart's calendar arithmetic and time-axis texts.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/rtl/date_time.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/tests/dc_fixture.h"
#include "zm/controls/zm_plan_calendar.h"
#include "zm/controls/zm_plan_clip_rect.h"

using namespace ZM;

namespace
{
// A zero date stands for a chart with no start date: IsDateSet answers false for it, and the
// calendar functions then count days from the chart's first day instead of a real calendar.
const TDateTime kNone(0.0);

// A text callback answering from a table (null for keys it lacks).
std::map<std::string, std::u16string>* g_texts = nullptr;
// Answers the text for a key from the table `g_texts` points at, or null when the key is absent;
// it is only valid while a ScopedTexts is alive, since `g_texts` is otherwise null.
const char16_t* FromTable(const char* key)
{
    auto it = g_texts->find(key);
    return it == g_texts->end() ? nullptr : it->second.c_str();
}

// Installs FromTable as the localization callback for its lifetime; the table pointer is set
// before the callback is installed and cleared only after it is removed, so the callback never
// runs against a null table.
class ScopedTexts
{
public:
    explicit ScopedTexts(std::map<std::string, std::u16string> texts) : m_texts(std::move(texts))
    {
        g_texts = &m_texts;
        SetLocalizationEvent(FromTable);
    }
    ~ScopedTexts()
    {
        SetLocalizationEvent(nullptr);
        g_texts = nullptr;
    }

private:
    // Owns the strings whose `c_str()` pointers FromTable hands out, so those pointers stay valid
    // until the destructor has removed the callback.
    std::map<std::string, std::u16string> m_texts;
};
// Always paints the same 20×20 square at the origin, so only what the clip currently selected lets
// through changes.
void FastFill(HDC dc, COLORREF color = RGB(255, 0, 0))
{
    HBRUSH b = CreateSolidBrush(color);
    RECT r{0, 0, 20, 20};
    FillRect(dc, &r, b);
    DeleteObject(b);
}
} // namespace

// A date counts as set only above day 10000: exactly 10000.0 and the zero date are both unset.
TEST(PlanCalendar, DateSetThreshold)
{
    EXPECT_FALSE(IsDateSet(TDateTime(10000.0)));
    EXPECT_TRUE(IsDateSet(TDateTime(10000.5)));
    EXPECT_FALSE(IsDateSet(kNone));
}

// Relative mode uses fixed lengths: a 7-day week (day 13 mod 7 gives 6), a 28-day month (day 27
// ends the first) and an 84-day quarter (day 83 ends the first).
TEST(PlanCalendar, RelativeCalendarWithoutStartDate)
{
    EXPECT_EQ(DayOfWeek(kNone, 0), 0);
    EXPECT_EQ(DayOfWeek(kNone, 13), 6);
    EXPECT_TRUE(IsLastDayOfWeek(kNone, 6));
    EXPECT_FALSE(IsLastDayOfWeek(kNone, 7));
    EXPECT_TRUE(IsLastDayOfMonth(kNone, 27));
    EXPECT_FALSE(IsLastDayOfMonth(kNone, 28));
    EXPECT_TRUE(IsLastDayOfQuarter(kNone, 83));
    EXPECT_FALSE(IsLastDayOfQuarter(kNone, 27));
    // DayName has no relative mode: day 0 is 30 December 1899, a Saturday.
    EXPECT_EQ(DayName(kNone, 0, dtfLong), UnicodeString(GetBuiltInText(TextId::day_sa)));
}

// With a start date the real calendar applies: 31 January plus 28 days is 28 February 2025, the
// last day of a non-leap February, and quarters end on 31 March and 30 September.
TEST(PlanCalendar, DatedCalendarBoundaries)
{
    const TDateTime mon(2025, 1, 6); // Monday
    EXPECT_EQ(DayOfWeek(mon, 0), 0);
    EXPECT_EQ(DayOfWeek(mon, 6), 6);
    EXPECT_TRUE(IsLastDayOfWeek(mon, 6));
    const TDateTime jan31(2025, 1, 31);
    EXPECT_TRUE(IsLastDayOfMonth(jan31, 0));
    EXPECT_TRUE(IsLastDayOfMonth(jan31, 28)); // 28 February 2025
    EXPECT_FALSE(IsLastDayOfMonth(jan31, 1));
    EXPECT_TRUE(IsLastDayOfQuarter(TDateTime(2025, 3, 31), 0));
    EXPECT_FALSE(IsLastDayOfQuarter(TDateTime(2025, 4, 30), 0));
    EXPECT_TRUE(IsLastDayOfQuarter(TDateTime(2025, 9, 30), 0));
}

// The medium format gives no day name, and the number format falls back to the short one; day 4
// from a Wednesday is Sunday.
TEST(PlanCalendar, DayNamesByFormat)
{
    const TDateTime wed(2025, 1, 8);
    EXPECT_EQ(DayName(wed, 0, dtfLong), u"Śr");
    EXPECT_EQ(DayName(wed, 0, dtfShort), u"Ś");
    EXPECT_EQ(DayName(wed, 0, dtfNumber), u"Ś");
    EXPECT_EQ(DayName(wed, 0, dtfMedium), u"");
    EXPECT_EQ(DayName(wed, 4, dtfLong), u"N");
}

// An empty translation must give an empty name in both short and long forms, even though the short
// form is taken from the text.
TEST(PlanCalendar, EmptyDayTextGivesEmptyNameInsteadOfRangeError)
{
    ScopedTexts texts({{"day.we", u""}});
    const TDateTime wed(2025, 1, 8);
    EXPECT_EQ(DayName(wed, 0, dtfShort), u"");
    EXPECT_EQ(DayName(wed, 0, dtfLong), u"");
    EXPECT_EQ(DayName(wed, 1, dtfShort), u""); // the callback answers null for Thursday
}

// Weeks are counted from 1 January, not by ISO rules: 7 January is day 7, so week 1; 8 January is
// week 2; 31 December 2024 is day 366, so week 53.
TEST(PlanCalendar, WeekOfYearStartsOnFirstJanuary)
{
    EXPECT_EQ(WeekOfYear(TDateTime(2025, 1, 7), 0), u"1");
    EXPECT_EQ(WeekOfYear(TDateTime(2025, 1, 7), 1), u"2");
    EXPECT_EQ(WeekOfYear(TDateTime(2024, 12, 31), 0), u"53");
}

// Numbered weeks break before each Monday: from a Sunday start, day 0 is week 1 and day 1 (Monday)
// already opens week 2.
TEST(PlanCalendar, NumberedWeeksRunMondayToSunday)
{
    const TDateTime mon(2025, 1, 6), sun(2025, 1, 5);
    EXPECT_EQ(WeekName(mon, 0, dtfNumber, true), u"1");
    EXPECT_EQ(WeekName(mon, 6, dtfNumber, true), u"1");
    EXPECT_EQ(WeekName(mon, 7, dtfNumber, true), u"2");
    EXPECT_EQ(WeekName(sun, 0, dtfNumber, true), u"1");
    EXPECT_EQ(WeekName(sun, 1, dtfNumber, true), u"2");
    EXPECT_EQ(WeekName(mon, 7, dtfShort, true), u"2. tyd.");
    EXPECT_EQ(WeekName(mon, 7, dtfMedium, true), u"2. tydzień");
    EXPECT_EQ(WeekName(mon, 7, dtfLong, true), u"2. tydzień");
}

TEST(PlanCalendar, DatedWeekNames)
{
    const TDateTime d(2025, 3, 4);
    // The number format is the date of the week's day written as D.MM.YY, so 4 March 2025 gives
    // "4.03.25"; a format value outside the enum gives an empty text.
    EXPECT_EQ(WeekName(d, 0, dtfNumber, false), FormatDateTime(u"D.MM.YY", d));
    EXPECT_EQ(WeekName(d, 0, dtfNumber, false), u"4.03.25");
    EXPECT_EQ(WeekName(d, 0, dtfLong, false), FormatDateTime(u"D MMMM YYYY", d));
    EXPECT_EQ(WeekName(d, 0, static_cast<TDateTextFormat>(9), false), u"");
}

TEST(PlanCalendar, MonthNames)
{
    struct Case
    {
        TDateTime start;
        int day;
        TDateTextFormat format;
        bool numbered;
        const char16_t* expected;
    } cases[] = {
        {TDateTime(2005, 3, 3), 0, dtfNumber, false, u"3.5"},
        {TDateTime(2024, 8, 15), 0, dtfLong, false, u"Sierpień 2024"},
        {TDateTime(2024, 8, 15), 0, dtfShort, false, u"Sie 2024"},
        {TDateTime(2024, 8, 15), 0, dtfMedium, false, u""},
        {TDateTime(2024, 1, 1), 0, dtfNumber, true, u"1"},
        {TDateTime(2024, 1, 1), 30, dtfNumber, true, u"1"}, // 30 days: less than 30.4375
        {TDateTime(2024, 1, 1), 31, dtfShort, true, u"2. m-c"},
        {TDateTime(2024, 1, 1), 61, dtfLong, true, u"3. miesiąc"},
        {TDateTime(2024, 1, 1), 61, dtfMedium, true, u""},
    };
    // Numbered months are 30.4375 days long: 30/30.4375 is below 1, so month 1; day 31 is month 2;
    // day 61 (2.004 months) is month 3.
    for (const Case& c : cases)
        EXPECT_EQ(MonthName(c.start, c.day, c.format, c.numbered), c.expected) << c.day << " " << c.format;
}

// Dated quarters are written with Roman numerals. Numbered quarters are 91.3125 days long: day 92
// falls in the second and day 183 in the third.
TEST(PlanCalendar, QuarterNames)
{
    const TDateTime aug(2024, 8, 15);
    EXPECT_EQ(QuarterName(aug, 0, dtfLong, false), u"III kw. 2024");
    EXPECT_EQ(QuarterName(aug, 0, dtfShort, false), u"III.2024");
    EXPECT_EQ(QuarterName(aug, 0, dtfNumber, false), u"III.24");
    EXPECT_EQ(QuarterName(aug, 0, dtfMedium, false), u"");
    EXPECT_EQ(QuarterName(kNone, 0, dtfNumber, true), u"1");
    EXPECT_EQ(QuarterName(kNone, 92, dtfShort, true), u"2. kw.");
    EXPECT_EQ(QuarterName(kNone, 183, dtfLong, true), u"3. kwartał");
}

// Days past 9999-12-31 (a chart starting near the end of the calendar) are shown as that last day:
// the texts of a paint never raise.
TEST(PlanCalendar, DaysPastTheEndOfTheCalendarShowItsLastDay)
{
    // Day 11 from 20 December 9999 is exactly the last day; the larger offsets lie past it and
    // must give the same texts without raising.
    const TDateTime start(9999, 12, 20);
    const TDateTime last(9999, 12, 31);
    for (int day : {11, 12, 40, 400, 1000000})
    {
        SCOPED_TRACE(day);
        for (TDateTextFormat f : {dtfNumber, dtfShort, dtfMedium, dtfLong})
        {
            EXPECT_EQ(DayName(start, day, f), DayName(last, 0, f));
            EXPECT_EQ(WeekName(start, day, f, false), WeekName(last, 0, f, false));
            EXPECT_EQ(MonthName(start, day, f, false), MonthName(last, 0, f, false));
            EXPECT_EQ(QuarterName(start, day, f, false), QuarterName(last, 0, f, false));
            EXPECT_NO_THROW(MonthName(start, day, f, true));
            EXPECT_NO_THROW(QuarterName(start, day, f, true));
        }
        EXPECT_EQ(WeekOfYear(start, day), WeekOfYear(last, 0));
        EXPECT_NO_THROW(DayOfWeek(start, day));
        EXPECT_FALSE(IsLastDayOfMonth(start, day));
        EXPECT_FALSE(IsLastDayOfQuarter(start, day));
    }
    // DateOfDay clamps at both ends: 3 January of year 1 minus 5 days gives 1 January of year 1.
    EXPECT_EQ(DateOfDay(start, 11).Val, last.Val);
    EXPECT_EQ(DateOfDay(start, 400).Val, last.Val);
    EXPECT_EQ(DateOfDay(TDateTime(1, 1, 3), -5).Val, TDateTime(1, 1, 1).Val);
    EXPECT_EQ(MonthName(start, 11, dtfLong, false), MonthName(last, 0, dtfLong, false));
}

// A translation whose conversion does not match its argument is ignored in favour of the built-in
// text. The ordinal key replaces the Roman numeral in the long quarter, and the short month is cut
// from the translated full name.
TEST(PlanCalendar, TranslatedTextsAndFaultyFormats)
{
    ScopedTexts texts({{"schedule.week_no_short", u"wk %d"},
                       {"schedule.week_no_long", u"week %s"}, // wrong conversion: built-in text used
                       {"schedule.quarter_year_short", u"Q%d %s"},
                       {"number.third", u"3rd"},
                       {"month.august", u"August"}});
    const TDateTime mon(2025, 1, 6);
    EXPECT_EQ(WeekName(mon, 7, dtfShort, true), u"wk 2");
    EXPECT_EQ(WeekName(mon, 7, dtfLong, true), u"2. tydzień");
    EXPECT_EQ(QuarterName(TDateTime(2024, 8, 15), 0, dtfLong, false), u"3rd kw. 2024");
    EXPECT_EQ(MonthName(TDateTime(2024, 8, 15), 0, dtfShort, false), u"Aug 2024");
}

TEST(PlanCalendar, StringPrintfUsesWideConventions)
{
    // `%s` takes a UTF-16 string here; a null format gives an empty result.
    EXPECT_EQ(StringPrintf(u"%s-%d", u"a", 7), u"a-7");
    EXPECT_EQ(StringPrintf(nullptr), u"");
}

TEST(PlanClipRect, ClipsUntilRemoved)
{
    // Pixels are read with no clip selected: GetPixel answers CLR_INVALID outside the clip.
    DcFixture f(20, 20);
    {
        // The rectangle is given as left, top, right, bottom with the right and bottom edges
        // exclusive, so pixel 6,6 turns red while 10,10 stays white.
        TClipRect clip(f.dc(), 5, 5, 10, 10);
        FastFill(f.dc());
        // Reset replaces the clip rather than narrowing it: pixel 2,2 lies outside the first
        // rectangle yet turns blue, while 4,4, outside both, stays white.
        clip.Reset(TRect(0, 0, 3, 3));
        FastFill(f.dc(), RGB(0, 0, 255));
    }
    EXPECT_EQ(f.At(6, 6), static_cast<COLORREF>(RGB(255, 0, 0)));
    EXPECT_EQ(f.At(2, 2), static_cast<COLORREF>(RGB(0, 0, 255)));
    EXPECT_EQ(f.At(4, 4), static_cast<COLORREF>(RGB(255, 255, 255)));
    EXPECT_EQ(f.At(10, 10), static_cast<COLORREF>(RGB(255, 255, 255)));
    TClipRect removed(f.dc(), 0, 0, 1, 1);
    // Once the clip is removed, the object no longer holds the device context, so the later Reset
    // clips nothing and the black fill reaches 15,15.
    removed.removeClipRect();
    removed.Reset(0, 0, 1, 1); // forgotten context: nothing
    FastFill(f.dc(), RGB(0, 0, 0));
    EXPECT_EQ(f.At(15, 15), static_cast<COLORREF>(RGB(0, 0, 0)));
}

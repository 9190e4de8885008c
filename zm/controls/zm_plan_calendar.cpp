/*
 * Turns a day index, counted from a start date, into calendar facts and the localized captions of
 * the chart's time axis. Each date is clamped to the range the calendar type can hold. When the
 * start is 0, period ends fall on fixed counts of days. Any table text used as a printf format is
 * checked against the conversions the caller passes before it is used.
 */
#include "zm/controls/zm_plan_calendar.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "platform/rtl/dateutils.h"
#include "platform/rtl/format.h"
#include "zm/base/zm_localization.h"

namespace ZM
{
namespace
{
UnicodeString Text(TextId id)
{
    return UnicodeString(GetLocalizationText(id));
}

// The conversions of a printf format in order ("d", "sd"); "" when it has none, "?" for one that
// is not a plain %d or %s.
std::string Conversions(const UnicodeString& format)
{
    std::string kinds;
    const std::u16string& s = format.u16();
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] != u'%') continue;
        // A doubled %% prints a percent sign and reads no argument, so both characters are
        // skipped: "100%%" gives "".
        if (i + 1 < s.size() && s[i + 1] == u'%')
        {
            ++i;
            continue;
        }
        // Only a d or s directly after the % counts. A width, a flag or a % at the very end gives
        // "?", which matches no expected string: "%5d" gives "?" and "%s %d" gives "sd".
        if (i + 1 < s.size() && (s[i + 1] == u'd' || s[i + 1] == u's'))
            kinds += static_cast<char>(s[++i]);
        else
            return "?";
    }
    return kinds;
}

// A numbered text from the table; a replaced text whose conversions do not match what is passed
// falls back to the built-in one, so a faulty translation cannot read arguments that are not there.
UnicodeString FormatText(TextId id, const char* expected)
{
    UnicodeString format = Text(id);
    // The caller's expected is "d" for NumberedText and "sd" for the quarter caption.
    if (Conversions(format) != expected) format = UnicodeString(GetBuiltInText(id));
    return format;
}

UnicodeString Numbered(TextId id, int n)
{
    return NumberedText(static_cast<int>(id), n);
}

UnicodeString IntText(int n)
{
    return StringPrintf(u"%d", n);
}

// A numbered week, month or quarter: the number, or the short or long text with it; the medium
// form is the long one where mediumIsLong, else empty.
UnicodeString NumberedName(int n, TDateTextFormat format, TextId shortText, TextId longText,
                           bool mediumIsLong)
{
    switch (format)
    {
    case dtfNumber:
        return IntText(n);
    case dtfShort:
        return Numbered(shortText, n);
    case dtfMedium:
        // Weeks pass true while months and quarters pass false, so only weeks have a medium form.
        return mediumIsLong ? Numbered(longText, n) : UnicodeString();
    case dtfLong:
        return Numbered(longText, n);
    default:
        return UnicodeString();
    }
}

int Weekday(const TDateTime& date)
{
    return DayOfTheWeek(date); // Monday 1 ... Sunday 7
}

} // namespace

TDateTime DateOfDay(const TDateTime& start, int day)
{
    // The bounds are computed once. Clamping the serial value keeps start plus day inside the
    // calendar, so a start near the first date with day -5 gives the first date itself.
    static const double first = TDateTime(1, 1, 1).Val;
    static const double last = TDateTime(9999, 12, 31).Val;
    return TDateTime(std::clamp(start.Val + day, first, last));
}

bool IsDateSet(const TDateTime& date)
{
    // Any value of 10000 or less, 0 included, counts as no date.
    return date.Val > 10000.0;
}

int DayOfWeek(const TDateTime& start, int day)
{
    // Weekday runs from 1 to 7, so subtracting 1 gives Monday 0 to Sunday 6; without a start, day
    // 9 gives 2.
    if (start.Val != 0) return Weekday(DateOfDay(start, day)) - 1;
    return day % 7;
}

bool IsLastDayOfWeek(const TDateTime& start, int day)
{
    if (start.Val != 0) return Weekday(DateOfDay(start, day)) == 7;
    return day % 7 == 6;
}

bool IsLastDayOfMonth(const TDateTime& start, int day)
{
    // A day is the last of its period when the next day begins one. With a date, that means the
    // next day is the 1st. Without one, day 27 ends the first 28-day month because 28 % 28 is 0.
    if (start.Val == 0) return (day + 1) % 28 == 0;
    return DayOf(DateOfDay(start, day + 1)) == 1;
}

bool IsLastDayOfQuarter(const TDateTime& start, int day)
{
    if (start.Val == 0) return (day + 1) % 84 == 0;
    unsigned short y, m, d;
    DateOfDay(start, day + 1).DecodeDate(&y, &m, &d);
    // A next day that is the 1st of month 1, 4, 7 or 10 starts a quarter; without a start, day 83
    // ends the first 84-day quarter.
    return d == 1 && (m - 1) % 3 == 0;
}

UnicodeString DayName(const TDateTime& start, int day, TDateTextFormat format)
{
    // The seven weekday texts are taken as consecutive ids from day_mo, with Monday adding 0. The
    // short and number forms keep only the first character, and the medium form is empty.
    UnicodeString name =
        Text(static_cast<TextId>(static_cast<int>(TextId::day_mo) + Weekday(DateOfDay(start, day)) - 1));
    switch (format)
    {
    case dtfLong:
        return name;
    case dtfNumber:
    case dtfShort:
        return name.SubString(1, 1);
    default:
        return UnicodeString();
    }
}

UnicodeString WeekOfYear(const TDateTime& start, int day)
{
    TDateTime d = DateOfDay(start, day);
    TDateTime jan1 = EncodeDate(YearOf(d), 1, 1);
    // Weeks are counted in blocks of 7 days from 1 January, whatever weekday it falls on: days 0
    // to 6 after it are week 1, and the 8th of January starts week 2.
    int n = static_cast<int>(d.Val - jan1.Val);
    return IntText(n / 7 + 1);
}

UnicodeString WeekName(const TDateTime& start, int day, TDateTextFormat format, bool numbered)
{
    if (numbered)
    {
        // Adding the start's weekday minus 1 makes the blocks begin on Mondays. With a Wednesday
        // start, day 0 gives (0+2)/7+1 = 1, and day 5, the next Monday, gives (5+2)/7+1 = 2.
        const int n = (day + Weekday(start) - 1) / 7 + 1;
        return NumberedName(n, format, TextId::schedule_week_no_short, TextId::schedule_week_no_long, true);
    }
    const char16_t* pattern = nullptr;
    switch (format)
    {
    case dtfNumber:
        pattern = u"D.MM.YY";
        break;
    case dtfShort:
        pattern = u"D MMM YY";
        break;
    case dtfMedium:
        pattern = u"D MMM YYYY";
        break;
    case dtfLong:
        pattern = u"D MMMM YYYY";
        break;
    default:
        return UnicodeString();
    }
    return FormatDateTime(pattern, DateOfDay(start, day));
}

UnicodeString MonthName(const TDateTime& start, int day, TDateTextFormat format, bool numbered)
{
    if (numbered)
    {
        const int n = MonthsBetween(DateOfDay(start, day), start) + 1;
        return NumberedName(n, format, TextId::schedule_month_no_short, TextId::schedule_month_no_long,
                            false);
    }
    unsigned short y, m, d;
    DateOfDay(start, day).DecodeDate(&y, &m, &d);
    UnicodeString name = Text(static_cast<TextId>(static_cast<int>(TextId::month_january) + m - 1));
    switch (format)
    {
    case dtfLong:
        return name + u" " + StringPrintf(u"%04d", y);
    case dtfShort:
        return name.SubString(1, 3) + u" " + StringPrintf(u"%04d", y);
    case dtfNumber:
        // Month and two-digit year, without padding: month 3 of a year ending in 07 gives "3.7".
        return StringPrintf(u"%d.%d", m, y % 100);
    default:
        return UnicodeString();
    }
}

UnicodeString QuarterName(const TDateTime& start, int day, TDateTextFormat format, bool numbered)
{
    if (numbered)
    {
        const int q = MonthsBetween(DateOfDay(start, day), start) / 3 + 1;
        return NumberedName(q, format, TextId::schedule_quarter_no_short, TextId::schedule_quarter_no_long,
                            false);
    }
    unsigned short y, m, d;
    DateOfDay(start, day).DecodeDate(&y, &m, &d);
    // Months 1 to 3 pick number_first, and months 10 to 12 pick the id three after it.
    UnicodeString numeral = Text(static_cast<TextId>(static_cast<int>(TextId::number_first) + (m - 1) / 3));
    switch (format)
    {
    case dtfLong:
        return StringPrintf(FormatText(TextId::schedule_quarter_year_short, "sd").c_str(), numeral.c_str(),
                            static_cast<int>(y));
    case dtfShort:
        return numeral + u"." + IntText(y);
    case dtfNumber:
        return numeral + u"." + IntText(y % 100);
    default:
        return UnicodeString();
    }
}

UnicodeString NumberedText(int textId, int n)
{
    return StringPrintf(FormatText(static_cast<TextId>(textId), "d").c_str(), n);
}

UnicodeString StringPrintf(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    UnicodeString result(pal::VFormatW(format ? format : u"", args));
    va_end(args);
    return result;
}

} // namespace ZM

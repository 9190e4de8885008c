#pragma once
// The plan chart's calendar arithmetic and the localized texts of its time axis. A day is counted
// from a start date; a start date of 0 means "no date": weeks of 7 days, months of 28 and quarters
// of 84 days counted from day 0.

#include "platform/rtl/date_time.h"
#include "platform/rtl/ustring.h"

namespace ZM
{

enum TDateTextFormat
{
    dtfNumber = 0,
    dtfShort = 1,
    dtfMedium = 2,
    dtfLong = 3
};

bool IsDateSet(const TDateTime& date);
// The date of a day counted from start, held within the calendar (0001-01-01 to 9999-12-31): the
// days beyond are shown as its first or last day, so painting near the ends never raises.
TDateTime DateOfDay(const TDateTime& start, int day);
// Monday 0 ... Sunday 6.
int DayOfWeek(const TDateTime& start, int day);
bool IsLastDayOfWeek(const TDateTime& start, int day);
bool IsLastDayOfMonth(const TDateTime& start, int day);
bool IsLastDayOfQuarter(const TDateTime& start, int day);
// A weekday text whose callback answers empty gives an empty name, never a range error.
UnicodeString DayName(const TDateTime& start, int day, TDateTextFormat format);
UnicodeString WeekOfYear(const TDateTime& start, int day);
UnicodeString WeekName(const TDateTime& start, int day, TDateTextFormat format, bool numbered);
UnicodeString MonthName(const TDateTime& start, int day, TDateTextFormat format, bool numbered);
UnicodeString QuarterName(const TDateTime& start, int day, TDateTextFormat format, bool numbered);
// A numbered text of the table ("%d. tyd.") filled in; a replaced text whose conversions are not
// one %d falls back to the built-in text.
UnicodeString NumberedText(int textId, int n);
// Microsoft-convention wide printf (%s wide).
UnicodeString StringPrintf(const char16_t* format, ...);

} // namespace ZM

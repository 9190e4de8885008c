#pragma once
// The class library's DateUtils: ISO 8601 text, UTC and local time by the system's zone rules
// (daylight saving included), and the small date arithmetic helpers.

#include <cstdint>

#include "platform/rtl/date_time.h"
#include "platform/rtl/ustring.h"

// Monday 1 ... Sunday 7 (ISO 8601).
int DayOfTheWeek(TDateTime value);
unsigned short DaysInMonth(TDateTime value);
TDateTime EncodeDateTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                         unsigned short minute, unsigned short second, unsigned short millisecond);
bool TryEncodeDateTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                       unsigned short minute, unsigned short second, unsigned short millisecond,
                       TDateTime& value);
void DecodeDateTime(TDateTime value, unsigned short& year, unsigned short& month, unsigned short& day,
                    unsigned short& hour, unsigned short& minute, unsigned short& second,
                    unsigned short& millisecond);
unsigned short YearOf(TDateTime value);
unsigned short MonthOf(TDateTime value);
unsigned short DayOf(TDateTime value);
unsigned short HourOf(TDateTime value);
unsigned short MinuteOf(TDateTime value);
unsigned short SecondOf(TDateTime value);
unsigned short MilliSecondOf(TDateTime value);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

TDateTime IncDay(TDateTime value, int numberOfDays = 1);
TDateTime IncHour(TDateTime value, int64_t numberOfHours = 1);
TDateTime IncMinute(TDateTime value, int64_t numberOfMinutes = 1);
TDateTime IncSecond(TDateTime value, int64_t numberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime value, int64_t numberOfMilliSeconds = 1);
// Same day in the month so many months on, cut to the month's last day.
TDateTime IncMonth(TDateTime value, int numberOfMonths = 1);
TDateTime IncYear(TDateTime value, int numberOfYears = 1);

// Whole units between two moments (never negative).
int64_t DaysBetween(TDateTime now, TDateTime then);
int64_t HoursBetween(TDateTime now, TDateTime then);
int64_t MinutesBetween(TDateTime now, TDateTime then);
int64_t SecondsBetween(TDateTime now, TDateTime then);
int64_t MilliSecondsBetween(TDateTime now, TDateTime then);
// The span in months of the average length ApproxDaysPerMonth, and its whole part.
constexpr double ApproxDaysPerMonth = 30.4375;
double MonthSpan(TDateTime now, TDateTime then);
int MonthsBetween(TDateTime now, TDateTime then);
// -1, 0, 1 at millisecond resolution.
int CompareDateTime(TDateTime a, TDateTime b);
bool SameDateTime(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);

// Seconds since 1970-01-01 00:00 and back.
int64_t DateTimeToUnix(TDateTime value, bool inputIsUTC = true);
TDateTime UnixToDateTime(int64_t value, bool returnUTC = true);

// Local time to UTC and back by the system's zone rules (TZ). A local time in the hour skipped
// when clocks go forward is read with the offset in force before the change (02:30 becomes
// 01:30 UTC in Warsaw, i.e. 03:30 local); an ambiguous one (clocks going back) is taken as
// standard time unless forceDaylight.
TDateTime ToUniversalTime(TDateTime localTime, bool forceDaylight = false);
TDateTime ToLocalTime(TDateTime universalTime);
// The local zone's offset from UTC in minutes (east positive) at a UTC moment.
int LocalUtcOffsetMinutes(TDateTime universalTime);

// "2024-03-15T10:20:30.000Z"; for a local input the local offset replaces the "Z"
// ("+01:00"), unless the offset is zero.
UnicodeString DateToISO8601(TDateTime value, bool inputIsUTC = true);
// Reads "YYYY-MM-DD" or "YYYYMMDD", optionally followed by 'T' and "hh:mm[:ss[.fff]]" (or
// "hhmm[ss]") and a zone: "Z", "+hh:mm", "+hhmm", "+hh" or '-'. A text without a zone is taken as
// UTC, as the class library does. The result is UTC, or local time when returnUTC is false.
// EConvertError "'<text>' is not a valid date and time" on failure.
TDateTime ISO8601ToDate(const UnicodeString& text, bool returnUTC = true);
bool TryISO8601ToDate(const UnicodeString& text, TDateTime& value, bool returnUTC = true);

namespace pal
{
// A TDateTime as milliseconds on a linear scale from 1899-12-30 (negative before) and back.
int64_t DateTimeToMilliseconds(TDateTime value);
TDateTime MillisecondsToDateTime(int64_t milliseconds);
} // namespace pal

#pragma once
// TDateTime: a double counting days since 1899-12-30, the fraction being the time of day (for
// dates before 1899-12-30 the fraction is still the time: -1.25 is 1899-12-29 06:00). With the
// SysUtils date and time functions: encoding, decoding, the clock, formatting and parsing under
// TFormatSettings.

#include "platform/rtl/format_settings.h"
#include "platform/rtl/ustring.h"

constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = 24 * 60;
constexpr double SecsPerDay = 24 * 60 * 60;
constexpr double MSecsPerDay = 24 * 60 * 60 * 1000.0;
// Days from 0001-01-01 to 1899-12-30, plus one (the class library's DateDelta).
constexpr int DateDelta = 693594;
// Days from 1899-12-30 to 1970-01-01.
constexpr double UnixDateDelta = 25569;

class TDateTime
{
public:
    double Val = 0;

    TDateTime() = default;
    TDateTime(double value) : Val(value) {}
    TDateTime(int value) : Val(value) {}
    // EncodeDate / EncodeTime; EConvertError on invalid parts.
    TDateTime(unsigned short year, unsigned short month, unsigned short day);
    TDateTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec);

    static TDateTime CurrentDate();
    static TDateTime CurrentTime();
    static TDateTime CurrentDateTime();

    operator double() const { return Val; }
    TDateTime& operator+=(double days)
    {
        Val += days;
        return *this;
    }
    TDateTime& operator-=(double days)
    {
        Val -= days;
        return *this;
    }
    TDateTime& operator++()
    {
        Val += 1;
        return *this;
    }
    TDateTime& operator--()
    {
        Val -= 1;
        return *this;
    }

    UnicodeString DateString() const;
    UnicodeString TimeString() const;
    UnicodeString DateTimeString() const;
    UnicodeString FormatString(const UnicodeString& format) const;
    void DecodeDate(unsigned short* year, unsigned short* month, unsigned short* day) const;
    void DecodeTime(unsigned short* hour, unsigned short* min, unsigned short* sec,
                    unsigned short* msec) const;
    // Sunday 1 ... Saturday 7.
    int DayOfWeek() const;
};

bool IsLeapYear(unsigned short year);
unsigned short DaysInAMonth(unsigned short year, unsigned short month);

// EConvertError "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day);
bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day, TDateTime& date);
TDateTime EncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec);
bool TryEncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec,
                   TDateTime& time);
void DecodeDate(TDateTime date, unsigned short& year, unsigned short& month, unsigned short& day);
void DecodeTime(TDateTime time, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec);
// A date plus a time of day, also for dates before 1899-12-30.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Local time from the system clock.
TDateTime Date();
TDateTime Time();
TDateTime Now();
// Sunday 1 ... Saturday 7.
int DayOfWeek(TDateTime date);

// Specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt
// am/pm a/p ampm, "quoted" and 'quoted' text, '/' and ':' for the settings' separators; an m
// right after an h means minutes; letters are case-insensitive.
UnicodeString FormatDateTime(const UnicodeString& format, TDateTime value);
UnicodeString FormatDateTime(const UnicodeString& format, TDateTime value, const TFormatSettings& settings);
UnicodeString DateToStr(TDateTime date);
UnicodeString DateToStr(TDateTime date, const TFormatSettings& settings);
UnicodeString TimeToStr(TDateTime time);
UnicodeString TimeToStr(TDateTime time, const TFormatSettings& settings);
UnicodeString DateTimeToStr(TDateTime value);
UnicodeString DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Dates are read as numbers in the order of ShortDateFormat, split by DateSeparator; a missing
// year is the current one, a two-digit year is placed by TwoDigitYearCenturyWindow. Times are
// h:n[:s[.z]] with an optional AM/PM. EConvertError "'<text>' is not a valid date" (time, date
// and time) on failure.
TDateTime StrToDate(const UnicodeString& s);
TDateTime StrToDate(const UnicodeString& s, const TFormatSettings& settings);
bool TryStrToDate(const UnicodeString& s, TDateTime& value);
bool TryStrToDate(const UnicodeString& s, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateDef(const UnicodeString& s, TDateTime defaultValue);
TDateTime StrToTime(const UnicodeString& s);
TDateTime StrToTime(const UnicodeString& s, const TFormatSettings& settings);
bool TryStrToTime(const UnicodeString& s, TDateTime& value);
bool TryStrToTime(const UnicodeString& s, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTime(const UnicodeString& s);
TDateTime StrToDateTime(const UnicodeString& s, const TFormatSettings& settings);
bool TryStrToDateTime(const UnicodeString& s, TDateTime& value);
bool TryStrToDateTime(const UnicodeString& s, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTimeDef(const UnicodeString& s, TDateTime defaultValue);

namespace pal
{
// Days since 1899-12-30 of a proleptic Gregorian date (no range check).
long long DaysFromCivil(long long year, unsigned month, unsigned day);
void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day);
// Whole milliseconds of a TDateTime split into day and time of day (the class library's
// time stamp): day counts from 1899-12-30, msOfDay is 0..86399999.
void SplitDateTime(double value, long long& day, long long& msOfDay);
// The year a one- or two-digit year stands for: the class library's century window of the
// settings (TwoDigitYearCenturyWindow years before this year start the hundred years it falls in;
// 0 keeps this century). The one rule for reading and for showing two-digit years.
unsigned short WindowedYear(unsigned twoDigits, const TFormatSettings& settings);
// Whether a year shown with two digits reads back as the same year.
bool ShowsAsTwoDigits(unsigned year, const TFormatSettings& settings);
// The letters a year of the format shows where the user may type the text back: all four digits
// where two would read back as another year.
int TypableYearLetters(int letters, unsigned year, const TFormatSettings& settings);
// FormatDateTime's text with such years: the text types back as the same value.
UnicodeString FormatTypableDateTime(const UnicodeString& format, TDateTime value,
                                    const TFormatSettings& settings);
} // namespace pal

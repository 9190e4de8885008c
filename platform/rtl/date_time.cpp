/*
 * Converts between TDateTime values (whole days counted from 1899-12-30, with the fraction as time
 * of day) and calendar and clock fields, reads the local clock, formats values through a format
 * reader, and parses date and time text. Encoding goes through DaysFromCivil and TryEncodeTime.
 * Every decoding function goes through Decode, which uses SplitDateTime and CivilFromDays, so all
 * of them round the same way. Parsing runs a DateScanner over the text, and ScanWhole and
 * TryStrToDateTime require it to consume all of it; the throwing and default variants wrap the Try
 * forms. Two-digit years are resolved by WindowedYear against the current year, and typable
 * formatting widens years that would not read back.
 */
#include "platform/rtl/date_time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/rtl/date_time_format.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

namespace pal
{

// Counts the days from 1899-12-30 to a proleptic Gregorian date. Years start in March so the leap
// day falls at their end, and 400-year eras of 146097 days keep years before 0 exact. Example:
// 1899-12-30 gives era 4, yoe 299, doy 304 and doe 109511, so 4*146097 + 109511 - 719468 + 25569 =
// 0; 1900-01-01 gives 2.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as months 10 and 11 of the previous year, so 1900-01-01 is taken
    // as year 1899.
    y -= m <= 2;
    // Floor division for negative years, so era is never one too high.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is 0, and (153*mp+2)/5 is the number of days before month mp in the shifted year, e.g.
    // 275 before December.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468: days from 0000-03-01 to 1970-01-01; 25569: 1899-12-30 to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468 + 25569;
}

// Inverse of DaysFromCivil: 0 gives 1899-12-30 and 2 gives 1900-01-01, and days before 0 work
// through the floor-divided era.
void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day)
{
    long long z = days - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the era's leap days, so dividing by 365 gives the year of era (0..399); for example,
    // doe 109511 gives 299.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    // Converts back from the March-based month: mp 9 gives December, and mp 10 gives January,
    // whose year the next line raises by one.
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<long long>(yoe) + era * 400 + (month <= 2);
}

// Splits a value into a signed whole-day count and milliseconds into that day. Non-finite values
// and magnitudes above 1e9 give day 0 at 0 ms, that is 1899-12-30 00:00.
void SplitDateTime(double value, long long& day, long long& msOfDay)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
    {
        day = 0;
        msOfDay = 0;
        return;
    }
    // Rounding to whole milliseconds comes before the split, so a value less than half a
    // millisecond before midnight gives the next day at 0 ms, never a time of 24:00.
    long long total = std::llround(value * MSecsPerDay);
    // Division truncates toward zero and the time comes from the magnitude, since a negative
    // value's fraction still counts forward in its day: -1.25 gives day -1 at 21600000 ms (06:00),
    // and -0.5 gives day 0 at 12:00, like 0.5.
    day = total / 86400000LL;
    msOfDay = (total < 0 ? -total : total) % 86400000LL;
}

// Gives the full year for a two-digit one: the century of the pivot (current year minus
// TwoDigitYearCenturyWindow), moved up 100 years when the result is below the pivot. A window of 0
// or less keeps the current century without moving, e.g. "99" in 2025 gives 2099.
unsigned short WindowedYear(unsigned twoDigits, const TFormatSettings& settings)
{
    unsigned short thisYear, month, day;
    DecodeDate(::Date(), thisYear, month, day);
    // With 50 in 2025, "75" is 1975 and "74" is 2074.
    const int pivot = thisYear - settings.TwoDigitYearCenturyWindow;
    // std::max keeps a window larger than the current year from making the century negative.
    int year = static_cast<int>(twoDigits % 100) + std::max(pivot, 0) / 100 * 100;
    if (settings.TwoDigitYearCenturyWindow > 0 && year < pivot) year += 100;
    return static_cast<unsigned short>(year);
}

// True when the last two digits of year window back to year itself. With window 50 in 2025, 1980
// does, and 1920 does not because "20" gives 2020.
bool ShowsAsTwoDigits(unsigned year, const TFormatSettings& settings)
{
    return WindowedYear(year % 100, settings) == year;
}

} // namespace pal

namespace
{

// Row 0 is for common years and row 1 for leap years; IsLeapYear's bool picks the row.
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

struct Parts
{
    unsigned short year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    int dayOfWeek = 1; // Sunday 1
};

// Takes a value apart into calendar and clock fields. Day 0 is a Saturday and gives dayOfWeek 7;
// adding 7 before the second modulo keeps negative days in range, so day -1 gives 6.
Parts Decode(double value)
{
    Parts p;
    long long day, ms;
    pal::SplitDateTime(value, day, ms);
    long long y;
    unsigned m, d;
    pal::CivilFromDays(day, y, m, d);
    // Years outside 0..65535 are clamped to fit unsigned short instead of wrapping.
    p.year = static_cast<unsigned short>(y < 0 ? 0 : (y > 65535 ? 65535 : y));
    p.month = static_cast<unsigned short>(m);
    p.day = static_cast<unsigned short>(d);
    p.hour = static_cast<unsigned short>(ms / 3600000);
    p.min = static_cast<unsigned short>(ms / 60000 % 60);
    p.sec = static_cast<unsigned short>(ms / 1000 % 60);
    p.msec = static_cast<unsigned short>(ms % 1000);
    // 1899-12-30 was a Saturday.
    p.dayOfWeek = static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
    return p;
}

// The local time of a second: readers that make thousands of records ask for the same second
// again and again. What tzset() last set is part of the key, so that a changed zone is seen.
const tm& LocalTimeOf(time_t second)
{
    // Holds the last converted second; tzname pointers, timezone and daylight are compared with
    // it, so a tzset() that changes any of them forces a new localtime_r.
    struct Cached
    {
        time_t second = -1;
        const char* names[2] = {nullptr, nullptr};
        long offset = 0;
        int daylight = 0;
        tm local{};
    };
    // thread_local gives each thread its own cache, so the returned reference is overwritten only
    // by a later call on the same thread.
    thread_local Cached last;
    Cached& cached = last;
    if (second != cached.second || tzname[0] != cached.names[0] || tzname[1] != cached.names[1] ||
        timezone != cached.offset || daylight != cached.daylight)
    {
        localtime_r(&second, &cached.local);
        cached.second = second;
        cached.names[0] = tzname[0];
        cached.names[1] = tzname[1];
        cached.offset = timezone;
        cached.daylight = daylight;
    }
    return cached.local;
}

// Local wall-clock time from the realtime clock, with milliseconds taken from the nanoseconds.
TDateTime LocalNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const tm& t = LocalTimeOf(ts.tv_sec);
    TDateTime date =
        EncodeDate(static_cast<unsigned short>(t.tm_year + 1900), static_cast<unsigned short>(t.tm_mon + 1),
                   static_cast<unsigned short>(t.tm_mday));
    // A leap second (tm_sec 60) is held at 59, since EncodeTime throws for seconds above 59.
    TDateTime time = EncodeTime(static_cast<unsigned short>(t.tm_hour), static_cast<unsigned short>(t.tm_min),
                                static_cast<unsigned short>(t.tm_sec > 59 ? 59 : t.tm_sec),
                                static_cast<unsigned short>(ts.tv_nsec / 1000000));
    return ComposeDateTime(date, time);
}

// ---- parsing ----

char16_t Upper(char16_t c)
{
    // Raises only ASCII a-z; every other character compares as it is.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Reads text from pos and skips spaces before each token; a failed read may leave pos moved. It
// keeps references to the text and settings, which must outlive it.
class DateScanner
{
public:
    DateScanner(const std::u16string& s, const TFormatSettings& fs) : m_s(s), m_fs(fs) {}

    size_t pos = 0;

    // Only the space character counts as a blank; tabs do not.
    void SkipBlanks()
    {
        while (pos < m_s.size() && m_s[pos] == u' ')
            ++pos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos >= m_s.size();
    }
    bool Char(char16_t c)
    {
        SkipBlanks();
        // A separator of 0 never matches.
        if (c && pos < m_s.size() && m_s[pos] == c)
        {
            ++pos;
            return true;
        }
        return false;
    }
    bool Number(unsigned& value, int& length)
    {
        SkipBlanks();
        value = 0;
        length = 0;
        while (pos < m_s.size() && m_s[pos] >= u'0' && m_s[pos] <= u'9')
        {
            // A tenth digit fails the read, which keeps value within 32-bit unsigned range (at
            // most 999999999).
            if (length >= 9) return false;
            value = value * 10 + (m_s[pos] - u'0');
            ++length;
            ++pos;
        }
        // Fails when there is no digit at the current position.
        return length > 0;
    }
    // Matches w at the current position without regard to ASCII letter case. An empty word never
    // matches, and the character after the word is not checked.
    bool Word(const UnicodeString& w)
    {
        SkipBlanks();
        if (w.IsEmpty() || pos + w.Length() > m_s.size()) return false;
        for (int i = 0; i < w.Length(); ++i)
            if (Upper(m_s[pos + i]) != Upper(w.u16()[i])) return false;
        pos += w.Length();
        return true;
    }

    // Takes the field order from the first Y, M or D in ShortDateFormat: "dd/mm/yyyy" gives DMY
    // and "yyyy-mm-dd" gives YMD, and with none of them the order stays MDY. Two numbers are
    // required, and a third is the year.
    bool Date(TDateTime& result)
    {
        enum Order
        {
            MDY,
            DMY,
            YMD
        } order = MDY;
        for (char16_t c : m_fs.ShortDateFormat.u16())
        {
            char16_t u = Upper(c);
            if (u == u'Y')
            {
                order = YMD;
                break;
            }
            if (u == u'M') break;
            if (u == u'D')
            {
                order = DMY;
                break;
            }
        }
        unsigned n1, n2, n3 = 0;
        int l1, l2, l3 = 0;
        if (!Number(n1, l1) || !Char(m_fs.DateSeparator) || !Number(n2, l2)) return false;
        unsigned y, m, d;
        int yearLength;
        const unsigned short currentYear = CurrentYear();
        // With only two numbers the year is the current one, and YMD reads them as month and day
        // like MDY: "3/7" in 2025 is 2025-03-07.
        if (Char(m_fs.DateSeparator))
        {
            if (!Number(n3, l3)) return false;
            switch (order)
            {
            case MDY:
                y = n3, yearLength = l3, m = n1, d = n2;
                break;
            case DMY:
                y = n3, yearLength = l3, m = n2, d = n1;
                break;
            default:
                y = n1, yearLength = l1, m = n2, d = n3;
                break;
            }
            // Only years written with one or two digits are windowed: "1/2/25" reads as 2025 under
            // window 50 in 2025, while "0025" stays 25 because its length is 4.
            if (yearLength <= 2) y = pal::WindowedYear(y, m_fs);
        }
        else
        {
            y = currentYear;
            if (order == DMY)
                d = n1, m = n2;
            else
                m = n1, d = n2;
        }
        // Checked before the casts below, so a nine-digit year cannot wrap into a valid unsigned
        // short. TryEncodeDate then rejects days past the month's end, such as 2/30.
        if (y > 9999 || m > 12 || d > 31) return false;
        return TryEncodeDate(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                             static_cast<unsigned short>(d), result);
    }

    // Reads hour[:min[:sec[.msec]]], with an AM/PM word before or after. Without AM/PM, minutes
    // are required, so a lone "14" is not a time, while "2 PM" alone is.
    bool Time(TDateTime& result)
    {
        int baseHour = -1;
        AmPm(baseHour); // AM/PM may come first too
        unsigned hour, min = 0, sec = 0, msec = 0;
        int len;
        if (!Number(hour, len)) return false;
        bool haveMinutes = false;
        if (Char(m_fs.TimeSeparator))
        {
            if (!Number(min, len)) return false;
            haveMinutes = true;
            if (Char(m_fs.TimeSeparator))
            {
                if (!Number(sec, len)) return false;
                // Milliseconds may follow the settings' decimal separator or '.', and are the
                // integer value of the digits, up to 999.
                if (Char(m_fs.DecimalSeparator) || Char(u'.'))
                    if (!Number(msec, len)) return false;
            }
        }
        if (baseHour < 0) AmPm(baseHour);
        if (baseHour < 0 && !haveMinutes) return false;
        if (baseHour >= 0)
        {
            // On a 12-hour clock only hours 1..12 are valid. 12 becomes 0 before the AM/PM base is
            // added, so "12 AM" is 0, "12 PM" is 12 and "3 PM" is 15.
            if (hour == 0 || hour > 12) return false;
            if (hour == 12) hour = 0;
            hour += baseHour;
        }
        if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
        return TryEncodeTime(static_cast<unsigned short>(hour), static_cast<unsigned short>(min),
                             static_cast<unsigned short>(sec), static_cast<unsigned short>(msec), result);
    }

private:
    // Tries the settings' strings before the English "AM" and "PM". On no match, pos goes back,
    // which also undoes the blanks that Word skipped.
    bool AmPm(int& baseHour)
    {
        size_t save = pos;
        if (Word(m_fs.TimeAMString) || Word(u"AM"))
        {
            baseHour = 0;
            return true;
        }
        if (Word(m_fs.TimePMString) || Word(u"PM"))
        {
            baseHour = 12;
            return true;
        }
        pos = save;
        return false;
    }

    static unsigned short CurrentYear()
    {
        unsigned short y, m, d;
        DecodeDate(::Date(), y, m, d);
        return y;
    }

    const std::u16string& m_s;
    const TFormatSettings& m_fs;
};

// One part (date or time) that must make up the whole text.
bool ScanWhole(const UnicodeString& s, const TFormatSettings& settings, bool (DateScanner::*part)(TDateTime&),
               TDateTime& value)
{
    DateScanner scan(s.u16(), settings);
    TDateTime v;
    // Anything after the part other than blanks fails it, and on failure value is left unchanged.
    if (!(scan.*part)(v) || !scan.AtEnd()) return false;
    value = v;
    return true;
}

using TryParse = bool (*)(const UnicodeString&, TDateTime&, const TFormatSettings&);

// Throws EConvertError with the text put into the %s of message.
template <TryParse parse>
TDateTime ParseOrThrow(const UnicodeString& s, const TFormatSettings& settings, const char16_t* message)
{
    TDateTime v;
    if (!parse(s, v, settings)) throw EConvertError(Exception::FormatMessage(message, s.c_str()));
    return v;
}

// Uses the global FormatSettings; any failure returns defaultValue instead of throwing.
template <TryParse parse>
TDateTime ParseOrDefault(const UnicodeString& s, TDateTime defaultValue)
{
    TDateTime v;
    return parse(s, v, FormatSettings) ? v : defaultValue;
}

} // namespace

// ---- TDateTime ----

TDateTime::TDateTime(unsigned short year, unsigned short month, unsigned short day)
    : Val(EncodeDate(year, month, day).Val)
{
}

// Throws EConvertError through EncodeTime when a field is out of range.
TDateTime::TDateTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec)
    : Val(EncodeTime(hour, min, sec, msec).Val)
{
}

TDateTime TDateTime::CurrentDate()
{
    return ::Date();
}

TDateTime TDateTime::CurrentTime()
{
    return ::Time();
}

TDateTime TDateTime::CurrentDateTime()
{
    return ::Now();
}

UnicodeString TDateTime::DateString() const
{
    return DateToStr(*this);
}

UnicodeString TDateTime::TimeString() const
{
    return TimeToStr(*this);
}

UnicodeString TDateTime::DateTimeString() const
{
    return DateTimeToStr(*this);
}

UnicodeString TDateTime::FormatString(const UnicodeString& format) const
{
    return FormatDateTime(format, *this);
}

// Any pointer may be null, which skips that field.
void TDateTime::DecodeDate(unsigned short* year, unsigned short* month, unsigned short* day) const
{
    Parts p = Decode(Val);
    if (year) *year = p.year;
    if (month) *month = p.month;
    if (day) *day = p.day;
}

void TDateTime::DecodeTime(unsigned short* hour, unsigned short* min, unsigned short* sec,
                           unsigned short* msec) const
{
    Parts p = Decode(Val);
    if (hour) *hour = p.hour;
    if (min) *min = p.min;
    if (sec) *sec = p.sec;
    if (msec) *msec = p.msec;
}

// Declared with the date utilities; here, so that the value is taken apart once for both halves.
void DecodeDateTime(TDateTime value, unsigned short& year, unsigned short& month, unsigned short& day,
                    unsigned short& hour, unsigned short& minute, unsigned short& second,
                    unsigned short& millisecond)
{
    const Parts p = Decode(value.Val);
    year = p.year;
    month = p.month;
    day = p.day;
    hour = p.hour;
    minute = p.min;
    second = p.sec;
    millisecond = p.msec;
}

// Adds the weekday, from 1 for Sunday to 7 for Saturday, to the fields.
pal::DateTimeFields pal::DecodeDateTimeFields(TDateTime value)
{
    const Parts p = Decode(value.Val);
    return {p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec, p.dayOfWeek};
}

int TDateTime::DayOfWeek() const
{
    return Decode(Val).dayOfWeek;
}

// ---- functions ----

bool IsLeapYear(unsigned short year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Returns 0 for a month outside 1..12, which makes TryEncodeDate's day check fail.
unsigned short DaysInAMonth(unsigned short year, unsigned short month)
{
    if (month < 1 || month > 12) return 0;
    return static_cast<unsigned short>(kMonthDays[IsLeapYear(year)][month - 1]);
}

bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day, TDateTime& date)
{
    // Accepts years 1..9999 only; 2023-02-29 fails because 2023 has 28 days in February.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    date = TDateTime(static_cast<double>(pal::DaysFromCivil(year, month, day)));
    return true;
}

TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day)
{
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError(u"Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec,
                   TDateTime& time)
{
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
    // Gives the time as a fraction of one day with no whole-day part, so 12:00 gives half a day.
    time = TDateTime((hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay);
    return true;
}

TDateTime EncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec)
{
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(u"Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime date, unsigned short& year, unsigned short& month, unsigned short& day)
{
    date.DecodeDate(&year, &month, &day);
}

void DecodeTime(TDateTime time, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec)
{
    time.DecodeTime(&hour, &min, &sec, &msec);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    double d = std::trunc(date.Val);
    double t = std::fabs(time.Val - std::trunc(time.Val));
    return d < 0 ? TDateTime(d - t) : TDateTime(d + t);
}

TDateTime Date()
{
    // Truncation keeps only the day, and Time below keeps only the fraction.
    return std::trunc(LocalNow().Val);
}

TDateTime Time()
{
    double v = LocalNow().Val;
    return v - std::trunc(v);
}

TDateTime Now()
{
    return LocalNow();
}

int DayOfWeek(TDateTime date)
{
    return date.DayOfWeek();
}

UnicodeString FormatDateTime(const UnicodeString& format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings);
}

namespace
{

// The text of a value under a format; `typable`: with the years that read back (TypableYearLetters).
UnicodeString FormatFields(const UnicodeString& format, TDateTime value, const TFormatSettings& settings,
                           bool typable)
{
    const pal::DateTimeFields fields = pal::DecodeDateTimeFields(value);
    // Parts marked onlyWithTime are skipped when the value is at midnight to the second;
    // milliseconds alone do not count as a time of day.
    const bool timeOfDay = fields.hour || fields.minute || fields.second;
    std::u16string out;
    // An empty format is read as "C".
    pal::ReadDateTimeFormat(
        format.IsEmpty() ? std::u16string_view(u"C") : std::u16string_view(format.u16()), settings,
        [&](pal::DateTimeFormatPart part)
        {
            if (part.onlyWithTime && !timeOfDay) return;
            // part is a fresh copy on each call, so widening its letters affects only this output.
            if (typable && part.kind == pal::DateTimePartKind::Year)
                part.letters = pal::TypableYearLetters(part.letters, fields.year, settings);
            pal::AppendDateTimePart(out, part, fields, settings);
        });
    return out;
}

} // namespace

UnicodeString FormatDateTime(const UnicodeString& format, TDateTime value, const TFormatSettings& settings)
{
    return FormatFields(format, value, settings, false);
}

namespace pal
{

// Widens a one- or two-letter year to four when two digits would not window back to the year. With
// window 50 in 2025, 1920 under "yy" prints four digits, while 1980 keeps two.
int TypableYearLetters(int letters, unsigned year, const TFormatSettings& settings)
{
    return letters <= 2 && !ShowsAsTwoDigits(year, settings) ? 4 : letters;
}

UnicodeString FormatTypableDateTime(const UnicodeString& format, TDateTime value,
                                    const TFormatSettings& settings)
{
    return FormatFields(format, value, settings, true);
}

} // namespace pal

UnicodeString DateToStr(TDateTime date)
{
    return DateToStr(date, FormatSettings);
}

UnicodeString DateToStr(TDateTime date, const TFormatSettings& settings)
{
    return FormatDateTime(u"ddddd", date, settings);
}

UnicodeString TimeToStr(TDateTime time)
{
    return TimeToStr(time, FormatSettings);
}

UnicodeString TimeToStr(TDateTime time, const TFormatSettings& settings)
{
    return FormatDateTime(u"tt", time, settings);
}

UnicodeString DateTimeToStr(TDateTime value)
{
    return DateTimeToStr(value, FormatSettings);
}

UnicodeString DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(u"c", value, settings);
}

bool TryStrToDate(const UnicodeString& s, TDateTime& value, const TFormatSettings& settings)
{
    return ScanWhole(s, settings, &DateScanner::Date, value);
}

bool TryStrToDate(const UnicodeString& s, TDateTime& value)
{
    return TryStrToDate(s, value, FormatSettings);
}

TDateTime StrToDate(const UnicodeString& s, const TFormatSettings& settings)
{
    return ParseOrThrow<TryStrToDate>(s, settings, u"'%s' is not a valid date");
}

TDateTime StrToDate(const UnicodeString& s)
{
    return StrToDate(s, FormatSettings);
}

TDateTime StrToDateDef(const UnicodeString& s, TDateTime defaultValue)
{
    return ParseOrDefault<TryStrToDate>(s, defaultValue);
}

bool TryStrToTime(const UnicodeString& s, TDateTime& value, const TFormatSettings& settings)
{
    return ScanWhole(s, settings, &DateScanner::Time, value);
}

bool TryStrToTime(const UnicodeString& s, TDateTime& value)
{
    return TryStrToTime(s, value, FormatSettings);
}

TDateTime StrToTime(const UnicodeString& s, const TFormatSettings& settings)
{
    return ParseOrThrow<TryStrToTime>(s, settings, u"'%s' is not a valid time");
}

TDateTime StrToTime(const UnicodeString& s)
{
    return StrToTime(s, FormatSettings);
}

bool TryStrToDateTime(const UnicodeString& s, TDateTime& value, const TFormatSettings& settings)
{
    DateScanner scan(s.u16(), settings);
    TDateTime d, t;
    // The date, optionally followed by a time, must use up all the text: "1/2/2025 10:00" works,
    // and so does "1/2 10:00" in the current year. With only a date, t keeps its
    // default-constructed value.
    if (scan.Date(d) && (scan.AtEnd() || (scan.Time(t) && scan.AtEnd())))
    {
        value = ComposeDateTime(d, t);
        return true;
    }
    // When that fails, the whole text is read again from the start as a time alone, so "10:00"
    // still parses.
    return TryStrToTime(s, value, settings);
}

bool TryStrToDateTime(const UnicodeString& s, TDateTime& value)
{
    return TryStrToDateTime(s, value, FormatSettings);
}

TDateTime StrToDateTime(const UnicodeString& s, const TFormatSettings& settings)
{
    return ParseOrThrow<TryStrToDateTime>(s, settings, u"'%s' is not a valid date and time");
}

TDateTime StrToDateTime(const UnicodeString& s)
{
    return StrToDateTime(s, FormatSettings);
}

TDateTime StrToDateTimeDef(const UnicodeString& s, TDateTime defaultValue)
{
    return ParseOrDefault<TryStrToDateTime>(s, defaultValue);
}

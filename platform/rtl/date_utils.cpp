/*
 * Date and time arithmetic, time zone conversion, and ISO 8601 reading and writing over TDateTime.
 * Most calculations first move a value to a signed count of milliseconds since day 0
 * (DateTimeToMilliseconds, MillisecondsToDateTime), do integer math there and convert back, so
 * negative dates and day boundaries come down to one floor division. Local time goes through the C
 * library: FollowZone reruns tzset only when TZ changed, and LocalAt asks localtime_r for the
 * offset at a Unix second. The ISO reader scans text with IsoScanner into UTC milliseconds, which
 * TryISO8601ToDate turns into a UTC or local TDateTime.
 */
#include "platform/rtl/dateutils.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/rtl/exceptions.h"

namespace
{

constexpr int64_t kMsPerDay = 86400000;
// Milliseconds from 1899-12-30 to 1970-01-01.
constexpr int64_t kUnixEpochMs = 25569LL * kMsPerDay;

// Division rounding toward negative infinity, where C++ truncates: FloorDiv(-1, 1000) is -1 while
// -1 / 1000 is 0, and FloorDiv(-1500, 1000) is -2, so a moment before an epoch lands in the
// earlier second or day.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

struct LocalInfo
{
    // Seconds east of UTC, as tm_gmtoff gives them; stays 0 with dst false when localtime_r fails.
    long offsetSeconds = 0;
    bool dst = false;
};

// Takes up a changed TZ. tzset() alone would also look at the zone file on every call, which
// costs a file status each time when TZ is unset: thousands when a large export writes its dates.
void FollowZone()
{
    // The static state is shared by every thread, hence the mutex; `known` makes the first call
    // run tzset even when TZ is unset and `now` matches the empty `last`.
    static std::mutex guard;
    static std::string last;
    static bool known = false;
    const char* tz = std::getenv("TZ");
    // Unset and empty differ: an empty TZ means UTC.
    std::string now = tz ? std::string("=") + tz : std::string();
    const std::lock_guard<std::mutex> lock(guard);
    if (known && now == last) return;
    tzset();
    last = std::move(now);
    known = true;
}

// The offset and daylight flag in force at a Unix second; every caller here runs FollowZone first
// so a changed TZ is seen.
LocalInfo LocalAt(int64_t unixSeconds)
{
    time_t t = static_cast<time_t>(unixSeconds);
    tm parts{};
    LocalInfo info;
    if (localtime_r(&t, &parts))
    {
        info.offsetSeconds = parts.tm_gmtoff;
        info.dst = parts.tm_isdst > 0;
    }
    return info;
}

// TDateTime to Unix milliseconds and back, by shifting the day-0 millisecond count by
// kUnixEpochMs.
int64_t UnixMs(TDateTime value)
{
    return pal::DateTimeToMilliseconds(value) - kUnixEpochMs;
}

TDateTime FromUnixMs(int64_t ms)
{
    return pal::MillisecondsToDateTime(ms + kUnixEpochMs);
}

// ---- ISO 8601 reading ----

class IsoScanner
{
public:
    // Keeps a reference to `s`, which must outlive the scanner; m_pos only moves forward.
    explicit IsoScanner(const std::u16string& s) : m_s(s) {}

    // Reads exactly `count` digits. On failure the digits already read stay consumed and `value`
    // holds a partial number, so every caller gives up on false.
    bool Digits(int count, int& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i)
        {
            if (m_pos >= m_s.size() || m_s[m_pos] < u'0' || m_s[m_pos] > u'9') return false;
            value = value * 10 + (m_s[m_pos++] - u'0');
        }
        return true;
    }
    bool Peek(char16_t c) const { return m_pos < m_s.size() && m_s[m_pos] == c; }
    bool Take(char16_t c)
    {
        if (!Peek(c)) return false;
        ++m_pos;
        return true;
    }
    bool PeekDigit() const { return m_pos < m_s.size() && m_s[m_pos] >= u'0' && m_s[m_pos] <= u'9'; }
    bool AtEnd() const { return m_pos >= m_s.size(); }

    // Milliseconds of a fraction of a second ("5" is 500 ms), rounded.
    bool Fraction(int64_t& ms)
    {
        if (!PeekDigit()) return false;
        int64_t value = 0;
        int64_t scale = 1;
        while (PeekDigit())
        {
            // Digits past the ninth are consumed but ignored, which keeps value * 2000 far inside
            // int64.
            if (scale < 1000000000)
            {
                value = value * 10 + (m_s[m_pos] - u'0');
                scale *= 10;
            }
            ++m_pos;
        }
        // Rounds half up: "1235" gives value 1235 and scale 10000, so (2470000 + 10000) / 20000 =
        // 124 ms. "9996" rounds to 1000 ms, which the caller adds as a whole second.
        ms = (value * 1000 * 2 + scale) / (2 * scale);
        return true;
    }

private:
    const std::u16string& m_s;
    size_t m_pos = 0;
};

// Reads a date with an optional time and zone into Unix milliseconds in UTC; a time with no Z or
// offset is also taken as UTC. The date is yyyy-mm-dd, yyyy-mm (day 1) or yyyymmdd. The time is
// hh:mm[:ss[.f]] or hhmm[ss[.f]], chosen apart from the date's form. The offset is Z, ±hh, ±hh:mm
// or ±hhmm. Any text left over fails.
bool ParseIso(const std::u16string& text, int64_t& utcMs)
{
    IsoScanner scan(text);
    int year, month, day = 1;
    if (!scan.Digits(4, year)) return false;
    // The dash after the year decides the date's form: with it the day is optional, and without it
    // the day's two digits are required.
    bool extended = scan.Take(u'-');
    if (!scan.Digits(2, month)) return false;
    if (extended)
    {
        if (scan.Take(u'-') && !scan.Digits(2, day)) return false;
    }
    else if (!scan.Digits(2, day))
        return false;
    // Checked before any arithmetic, so 2023-02-29 or month 13 fails rather than rolling over.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(static_cast<unsigned short>(year), static_cast<unsigned short>(month)))
        return false;
    int64_t ms =
        pal::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kMsPerDay;
    if (scan.AtEnd())
    {
        utcMs = ms - kUnixEpochMs;
        return true;
    }
    // After the date only T, t or a space may follow.
    if (!scan.Take(u'T') && !scan.Take(u't') && !scan.Take(u' ')) return false;
    int hour, minute = 0, second = 0;
    int64_t fraction = 0;
    if (!scan.Digits(2, hour)) return false;
    bool colon = scan.Take(u':');
    if (!scan.Digits(2, minute)) return false;
    // Seconds follow a second colon in the colon form, or simply a digit in the compact form; a
    // fraction is read only after seconds, after '.' or ','.
    if (colon ? scan.Take(u':') : scan.PeekDigit())
    {
        if (!scan.Digits(2, second)) return false;
        if ((scan.Take(u'.') || scan.Take(u',')) && !scan.Fraction(fraction)) return false;
    }
    // 24:00 is accepted only with zero minutes, seconds and fraction, and then counts as 00:00 of
    // the next day.
    if (hour == 24 && (minute || second || fraction)) return false;
    if (hour > 24 || minute > 59 || second > 59) return false;
    ms += hour * 3600000LL + minute * 60000LL + second * 1000LL + fraction;
    int64_t offsetMinutes = 0;
    if (scan.Take(u'Z') || scan.Take(u'z'))
    {
    }
    else if (scan.Peek(u'+') || scan.Peek(u'-'))
    {
        // `negative` consumes a '-'; otherwise the '+' is taken. Either sign allows up to 23:59.
        bool negative = scan.Take(u'-');
        if (!negative) scan.Take(u'+');
        int oh, om = 0;
        if (!scan.Digits(2, oh)) return false;
        if (scan.Take(u':'))
        {
            if (!scan.Digits(2, om)) return false;
        }
        else if (scan.PeekDigit() && !scan.Digits(2, om))
            return false;
        if (oh > 23 || om > 59) return false;
        // "-05:30" gives -330 minutes, and subtracting it below adds 5 h 30 min to reach UTC.
        offsetMinutes = (oh * 60 + om) * (negative ? -1 : 1);
    }
    if (!scan.AtEnd()) return false;
    utcMs = ms - offsetMinutes * 60000 - kUnixEpochMs;
    return true;
}

} // namespace

namespace pal
{

int64_t DateTimeToMilliseconds(TDateTime value)
{
    // Whole days and the milliseconds within the day, from SplitDateTime, joined into one count.
    long long day, ms;
    SplitDateTime(value.Val, day, ms);
    return day * kMsPerDay + ms;
}

TDateTime MillisecondsToDateTime(int64_t milliseconds)
{
    // Floor division keeps the time-of-day part in [0, kMsPerDay): -1 ms becomes day -1 plus
    // 86399999 ms, not day 0 minus 1 ms.
    int64_t day = FloorDiv(milliseconds, kMsPerDay);
    int64_t ms = milliseconds - day * kMsPerDay;
    return ComposeDateTime(static_cast<double>(day), static_cast<double>(ms) / MSecsPerDay);
}

} // namespace pal

int DayOfTheWeek(TDateTime value)
{
    // Turns Sunday 1 to Saturday 7 into Monday 1 to Sunday 7: Sunday becomes 7, and Monday (2)
    // becomes 1.
    int d = DayOfWeek(value); // Sunday 1
    return d == 1 ? 7 : d - 1;
}

unsigned short DaysInMonth(TDateTime value)
{
    return DaysInAMonth(YearOf(value), MonthOf(value));
}

bool TryEncodeDateTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                       unsigned short minute, unsigned short second, unsigned short millisecond,
                       TDateTime& value)
{
    // Both halves must encode; on failure `value` is left untouched.
    TDateTime date, time;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, millisecond, time))
        return false;
    value = ComposeDateTime(date, time);
    return true;
}

TDateTime EncodeDateTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                         unsigned short minute, unsigned short second, unsigned short millisecond)
{
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, millisecond));
}

unsigned short YearOf(TDateTime value)
{
    unsigned short y;
    value.DecodeDate(&y, nullptr, nullptr);
    return y;
}

unsigned short MonthOf(TDateTime value)
{
    unsigned short m;
    value.DecodeDate(nullptr, &m, nullptr);
    return m;
}

unsigned short DayOf(TDateTime value)
{
    unsigned short d;
    value.DecodeDate(nullptr, nullptr, &d);
    return d;
}

unsigned short HourOf(TDateTime value)
{
    unsigned short h;
    value.DecodeTime(&h, nullptr, nullptr, nullptr);
    return h;
}

unsigned short MinuteOf(TDateTime value)
{
    unsigned short n;
    value.DecodeTime(nullptr, &n, nullptr, nullptr);
    return n;
}

unsigned short SecondOf(TDateTime value)
{
    unsigned short s;
    value.DecodeTime(nullptr, nullptr, &s, nullptr);
    return s;
}

unsigned short MilliSecondOf(TDateTime value)
{
    unsigned short z;
    value.DecodeTime(nullptr, nullptr, nullptr, &z);
    return z;
}

TDateTime DateOf(TDateTime value)
{
    // trunc goes toward zero, so a negative value keeps its whole-number day.
    return std::trunc(value.Val);
}

TDateTime TimeOf(TDateTime value)
{
    // fabs gives a time in [0, 1) also for a negative value, whose fractional part has the sign of
    // the whole.
    return std::fabs(value.Val - std::trunc(value.Val));
}

TDateTime IncMilliSecond(TDateTime value, int64_t numberOfMilliSeconds)
{
    // Works on the millisecond scale, so crossing midnight or day 0 is plain integer addition; the
    // other Inc functions up to days scale their count to milliseconds in int64 first.
    return pal::MillisecondsToDateTime(pal::DateTimeToMilliseconds(value) + numberOfMilliSeconds);
}

TDateTime IncSecond(TDateTime value, int64_t numberOfSeconds)
{
    return IncMilliSecond(value, numberOfSeconds * 1000);
}

TDateTime IncMinute(TDateTime value, int64_t numberOfMinutes)
{
    return IncMilliSecond(value, numberOfMinutes * 60000);
}

TDateTime IncHour(TDateTime value, int64_t numberOfHours)
{
    return IncMilliSecond(value, numberOfHours * 3600000);
}

TDateTime IncDay(TDateTime value, int numberOfDays)
{
    return IncMilliSecond(value, static_cast<int64_t>(numberOfDays) * kMsPerDay);
}

TDateTime IncMonth(TDateTime value, int numberOfMonths)
{
    unsigned short y, m, d;
    value.DecodeDate(&y, &m, &d);
    // Counts months from year 0: 2024-01 plus 1 is 2024 * 12 + 0 + 1, giving year 2024, month 2.
    long long months = static_cast<long long>(y) * 12 + (m - 1) + numberOfMonths;
    long long year = months / 12;
    unsigned short month = static_cast<unsigned short>(months % 12 + 1);
    // The range check runs before year is narrowed to unsigned short, and any negative total is
    // rejected outright.
    if (months < 0 || year < 1 || year > 9999) throw EConvertError(u"Invalid argument to date encode");
    unsigned short last = DaysInAMonth(static_cast<unsigned short>(year), month);
    // The day is clamped to the target month's length, so January 31 plus one month is February 29
    // in 2024 and February 28 in 2023; the time of day is kept.
    return ComposeDateTime(EncodeDate(static_cast<unsigned short>(year), month, d > last ? last : d),
                           TimeOf(value));
}

TDateTime IncYear(TDateTime value, int numberOfYears)
{
    // Whole years as twelve months, so February 29 plus one year becomes February 28.
    return IncMonth(value, numberOfYears * 12);
}

namespace
{
// Absolute difference in milliseconds, so the order of the arguments does not matter to the
// Between functions.
int64_t Span(TDateTime a, TDateTime b)
{
    int64_t d = pal::DateTimeToMilliseconds(a) - pal::DateTimeToMilliseconds(b);
    return d < 0 ? -d : d;
}
} // namespace

int64_t DaysBetween(TDateTime now, TDateTime then)
{
    // Whole units only, truncated: 47 h 59 min is 1 day.
    return Span(now, then) / kMsPerDay;
}

double MonthSpan(TDateTime now, TDateTime then)
{
    // A fraction of months from days divided by ApproxDaysPerMonth, not from calendar months.
    return static_cast<double>(Span(now, then)) / kMsPerDay / ApproxDaysPerMonth;
}

int MonthsBetween(TDateTime now, TDateTime then)
{
    double months = std::trunc(MonthSpan(now, then));
    // The span can exceed an int, so it is capped at 2147483647.
    return months > 2147483647.0 ? 2147483647 : static_cast<int>(months);
}

int64_t HoursBetween(TDateTime now, TDateTime then)
{
    return Span(now, then) / 3600000;
}

int64_t MinutesBetween(TDateTime now, TDateTime then)
{
    return Span(now, then) / 60000;
}

int64_t SecondsBetween(TDateTime now, TDateTime then)
{
    return Span(now, then) / 1000;
}

int64_t MilliSecondsBetween(TDateTime now, TDateTime then)
{
    return Span(now, then);
}

int CompareDateTime(TDateTime a, TDateTime b)
{
    // Compared at millisecond resolution, so two values with the same millisecond count are equal.
    int64_t x = pal::DateTimeToMilliseconds(a);
    int64_t y = pal::DateTimeToMilliseconds(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool SameDateTime(TDateTime a, TDateTime b)
{
    return CompareDateTime(a, b) == 0;
}

bool SameDate(TDateTime a, TDateTime b)
{
    // Only the whole-number day parts are compared; the time of day is ignored.
    return std::trunc(a.Val) == std::trunc(b.Val);
}

int64_t DateTimeToUnix(TDateTime value, bool inputIsUTC)
{
    // A local value is shifted to UTC first. The division by 1000 truncates toward zero, so -1500
    // ms gives -1 second.
    if (!inputIsUTC) value = ToUniversalTime(value);
    return UnixMs(value) / 1000;
}

TDateTime UnixToDateTime(int64_t value, bool returnUTC)
{
    // Seconds outside this range throw before any conversion.
    if (value > 253402300799LL || value < -62135596800LL)
        throw EConvertError(u"Invalid argument to date encode");
    TDateTime utc = FromUnixMs(value * 1000);
    return returnUTC ? utc : ToLocalTime(utc);
}

int LocalUtcOffsetMinutes(TDateTime universalTime)
{
    FollowZone();
    // Floor division picks the Unix second that contains the instant; the offset in seconds is
    // then truncated to whole minutes.
    return static_cast<int>(LocalAt(FloorDiv(UnixMs(universalTime), 1000)).offsetSeconds / 60);
}

TDateTime ToLocalTime(TDateTime universalTime)
{
    FollowZone();
    int64_t ms = UnixMs(universalTime);
    // Adds the offset in force at the UTC instant itself, so there is exactly one answer, unlike
    // the local-to-UTC direction.
    return FromUnixMs(ms + LocalAt(FloorDiv(ms, 1000)).offsetSeconds * 1000LL);
}

TDateTime ToUniversalTime(TDateTime localTime, bool forceDaylight)
{
    FollowZone();
    // The local time is first read as if it were UTC to get a second count near the real instant;
    // the extra 14 hours on each side cover the widest offsets, so the two samples fall on either
    // side of any change near it.
    const int64_t localMs = UnixMs(localTime);
    const int64_t local = FloorDiv(localMs, 1000);
    // The offsets a day before and a day after: zones change at most once in between.
    const LocalInfo before = LocalAt(local - 86400 - 14 * 3600);
    const LocalInfo after = LocalAt(local + 86400 + 14 * 3600);
    // An offset c fits the local time when the UTC instant local - c really has offset c.
    auto valid = [&](const LocalInfo& c)
    { return LocalAt(local - c.offsetSeconds).offsetSeconds == c.offsetSeconds; };
    const bool beforeValid = valid(before);
    const bool afterValid = valid(after);
    long offset;
    // For a zone going from +2 to +1 at 03:00 local, 02:30 local is 00:30 UTC under +2 and 01:30
    // UTC under +1. Both fit, so standard +1 wins unless forceDaylight.
    if (beforeValid && afterValid && before.offsetSeconds != after.offsetSeconds)
    {
        // The repeated hour: daylight time only when asked for.
        const LocalInfo& daylight = before.dst ? before : after;
        const LocalInfo& standard = before.dst ? after : before;
        offset = (forceDaylight ? daylight : standard).offsetSeconds;
    }
    else if (beforeValid)
        offset = before.offsetSeconds;
    else if (afterValid)
        offset = after.offsetSeconds;
    else
        offset = before.offsetSeconds; // the skipped hour
    // In a skipped hour, with +1 going to +2 at 02:00 local, 02:30 local fits neither offset and
    // takes the earlier +1: 01:30 UTC, which reads back as 03:30 local.
    return FromUnixMs(localMs - offset * 1000LL);
}

UnicodeString DateToISO8601(TDateTime value, bool inputIsUTC)
{
    // The separators are quoted so they stay literal whatever separators the settings hold.
    std::u16string s = FormatDateTime(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", value).u16();
    int offset = 0;
    // The offset that ToUniversalTime applied, so that the text names the same moment (also for
    // a local time in the skipped hour).
    if (!inputIsUTC)
        offset = static_cast<int>(FloorDiv(
            pal::DateTimeToMilliseconds(value) - pal::DateTimeToMilliseconds(ToUniversalTime(value)), 60000));
    // A zero offset, which includes every UTC input, is written as Z.
    if (offset == 0)
        s += u'Z';
    else
    {
        // Writes ±hh:mm digit by digit. For -330 minutes, a = 330, and 330 / 600 = 0, 330 / 60 %
        // 10 = 5, 330 % 60 / 10 = 3, 330 % 10 = 0, giving "-05:30".
        int a = offset < 0 ? -offset : offset;
        s += offset < 0 ? u'-' : u'+';
        s += static_cast<char16_t>(u'0' + a / 600);
        s += static_cast<char16_t>(u'0' + a / 60 % 10);
        s += u':';
        s += static_cast<char16_t>(u'0' + a % 60 / 10);
        s += static_cast<char16_t>(u'0' + a % 10);
    }
    return s;
}

bool TryISO8601ToDate(const UnicodeString& text, TDateTime& value, bool returnUTC)
{
    int64_t utcMs;
    const std::u16string& s = text.u16();
    // Trim is called only when the first or last character is a space or a control character;
    // other text goes to ParseIso as it is.
    const bool padded = !s.empty() && (s.front() <= u' ' || s.back() <= u' ');
    // On failure `value` keeps what it held.
    if (!ParseIso(padded ? text.Trim().u16() : s, utcMs)) return false;
    TDateTime utc = FromUnixMs(utcMs);
    // The reader yields UTC; a local result adds the offset in force at that instant.
    value = returnUTC ? utc : ToLocalTime(utc);
    return true;
}

TDateTime ISO8601ToDate(const UnicodeString& text, bool returnUTC)
{
    TDateTime v;
    // The message quotes the text as given, before any trimming.
    if (!TryISO8601ToDate(text, v, returnUTC))
        throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid date and time", text.c_str()));
    return v;
}

/*
 * Splits a date/time format string into a stream of parts (fields, separators, literal text and
 * designators) and renders one part of a decoded value. FormatReader walks the format left to
 * right. It merges a run of one letter into a single part, expands the named formats (ddddd,
 * dddddd, t, tt, c) from the settings by recursion, and hands each part to the caller's callback
 * as soon as it is read. AppendDateTimePart then turns any one such part plus a DateTimeFields
 * into text, so a caller reads a format once and writes every part against the same list.
 */
#include "platform/rtl/date_time_format.h"

namespace pal
{

namespace
{

// ASCII only: any other character comes back unchanged, so only the ASCII letters a to z and A to
// Z can act as specifiers.
char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// `word` must be upper-case ASCII, since only the text side goes through Upper; a word running
// past the end of `s` does not match.
bool StartsNoCase(std::u16string_view s, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i)
        if (at + i >= s.size() || Upper(s[at + i]) != static_cast<unsigned char>(word[i])) return false;
    return true;
}

// Writes `value` in decimal, left-padded with zeros to `width` and never cut short: 7 at width 2
// gives "07", 2024 at width 2 gives "2024". Digits are collected lowest first and copied out in
// reverse; twelve slots cover the ten digits of a 32-bit value.
void AppendNumber(std::u16string& out, unsigned value, int width)
{
    char16_t digits[12];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = n; i < width; ++i)
        out += u'0';
    while (n)
        out += digits[--n];
}

// The fields of the letters Y M H N S Z.
const DateTimePartKind kFieldKinds[] = {DateTimePartKind::Year,   DateTimePartKind::Month,
                                        DateTimePartKind::Hour,   DateTimePartKind::Minute,
                                        DateTimePartKind::Second, DateTimePartKind::Millisecond};

// Holds the settings and the callback by reference for one pass; Read recurses into itself for the
// named formats, so both must outlive the whole ReadDateTimeFormat call.
class FormatReader
{
public:
    FormatReader(const TFormatSettings& settings, const std::function<void(const DateTimeFormatPart&)>& part)
        : m_fs(settings), m_part(part)
    {
    }

    // `level` counts nested expansions; `onlyWithTime` marks every part read under the time half
    // of a "c".
    void Read(std::u16string_view format, int level, bool onlyWithTime)
    {
        if (level > 2) return; // a format naming itself through ddddd/c must end
        // The last letter seen, for telling minutes from months: it is kept across non-letters, so
        // in "h:mm" and "hh mm" the m run still follows H, while "h d m" gives a month. Each
        // nested Read has its own.
        char16_t lastToken = u' ';
        size_t i = 0;
        while (i < format.size())
        {
            const char16_t starter = format[i];
            char16_t token = Upper(starter);
            if (token >= u'A' && token <= u'Z')
            {
                // Only the run's first letter is remapped, and lastToken then becomes N, so in
                // "h:m:m" the second m run is a month again.
                if (token == u'M' && lastToken == u'H') token = u'N';
                lastToken = token;
            }
            // Only the letters in IsRunLetter gather a run, compared case-insensitively, so "yYyy"
            // is one four-letter year; quotes and designators set count themselves, and other
            // characters are read one at a time.
            size_t count = 1;
            if (IsRunLetter(token))
                while (i + count < format.size() && Upper(format[i + count]) == Upper(starter))
                    ++count;
            DateTimeFormatPart p;
            p.onlyWithTime = onlyWithTime;
            p.letters = static_cast<int>(count);
            // The position in "YMHNSZ" indexes kFieldKinds, so the two must keep the same order.
            if (const size_t field = std::u16string_view(u"YMHNSZ").find(token);
                field != std::u16string_view::npos)
            {
                p.kind = kFieldKinds[field];
                // The 12-hour look-ahead starts after the whole run and sees only this format's
                // own text, not what a following t or c would expand to.
                p.twelveHour = token == u'H' && TwelveHourAhead(format, i + count);
            }
            else
                switch (token)
                {
                case u'D':
                    // Five d's expand the short date format, six or more the long one; fewer stay
                    // a day number (d, dd) or a weekday name (ddd, dddd).
                    if (count >= 5)
                    {
                        Read((count == 5 ? m_fs.ShortDateFormat : m_fs.LongDateFormat).u16(), level + 1,
                             onlyWithTime);
                        i += count;
                        continue;
                    }
                    p.kind = count <= 2 ? DateTimePartKind::Day : DateTimePartKind::WeekDay;
                    break;
                case u'T':
                    // One t is the short time format; tt or longer is the long one.
                    Read((count == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat).u16(), level + 1,
                         onlyWithTime);
                    i += count;
                    continue;
                // c is the short date, then a space and the long time, both flagged onlyWithTime
                // so a caller can leave them out for a value with no time of day.
                case u'C':
                    Read(m_fs.ShortDateFormat.u16(), level + 1, onlyWithTime);
                    p.text = u" ";
                    p.onlyWithTime = true;
                    m_part(p);
                    Read(m_fs.LongTimeFormat.u16(), level + 1, true);
                    i += count;
                    continue;
                case u'A':
                    count = ReadAmPm(format, i, p);
                    break;
                case u'/':
                    // A zero separator in the settings leaves the text empty, and the part is then
                    // dropped below.
                    if (m_fs.DateSeparator) p.text = std::u16string_view(&m_fs.DateSeparator, 1);
                    break;
                case u':':
                    if (m_fs.TimeSeparator) p.text = std::u16string_view(&m_fs.TimeSeparator, 1);
                    break;
                case u'\'':
                case u'"':
                {
                    // The text runs to the same quote character that opened it, or to the end when
                    // unclosed; count covers both quotes, so an unclosed quote moves i one past
                    // the end, which still ends the loop.
                    size_t end = format.find(starter, i + 1);
                    if (end == std::u16string_view::npos) end = format.size();
                    p.text = format.substr(i + 1, end - i - 1);
                    count = end - i + 1;
                    break;
                }
                default:
                    p.text = format.substr(i, 1);
                    break;
                }
            // Empty literals, such as '' or a zero separator, are not passed on.
            if (p.kind != DateTimePartKind::Literal || !p.text.empty()) m_part(p);
            i += count;
        }
    }

private:
    static bool IsRunLetter(char16_t token)
    {
        return std::u16string_view(u"YMDHNSZTC").find(token) != std::u16string_view::npos;
    }

    // am/pm, a/p and ampm (designators), aaa and aaaa (day names), else the letter itself; the
    // characters read.
    size_t ReadAmPm(std::u16string_view format, size_t i, DateTimeFormatPart& p) const
    {
        // aaaa is tried before aaa, so "aaaa" is one long day name and not aaa followed by a
        // literal a.
        p.kind = DateTimePartKind::AmPm;
        if (StartsNoCase(format, i, "AM/PM"))
        {
            // The designators keep the letters' case as written: "am/pm" shows am or pm, and
            // "AM/PM" shows AM or PM.
            p.am = format.substr(i, 2);
            p.pm = format.substr(i + 3, 2);
            return 5;
        }
        if (StartsNoCase(format, i, "A/P"))
        {
            p.am = format.substr(i, 1);
            p.pm = format.substr(i + 2, 1);
            return 3;
        }
        if (StartsNoCase(format, i, "AMPM"))
        {
            p.am = m_fs.TimeAMString.u16();
            p.pm = m_fs.TimePMString.u16();
            return 4;
        }
        for (int letters : {4, 3})
            if (StartsNoCase(format, i, letters == 4 ? "AAAA" : "AAA"))
            {
                p.kind = DateTimePartKind::WeekDay;
                p.letters = letters;
                return static_cast<size_t>(letters);
            }
        // A lone a, or one that starts none of these words, is literal text.
        p.kind = DateTimePartKind::Literal;
        p.text = format.substr(i, 1);
        return 1;
    }

    // Whether an AM/PM specifier follows before the next hour specifier.
    static bool TwelveHourAhead(std::u16string_view format, size_t from)
    {
        bool quoted = false;
        for (size_t p = from; p < format.size(); ++p)
        {
            const char16_t c = format[p];
            // Either quote character flips the quoted state. Outside quotes the first a decides,
            // giving true only for am/pm, a/p or ampm, so aaa gives false; an h reached first
            // gives false.
            if (c == u'\'' || c == u'"')
                quoted = !quoted;
            else if (!quoted && (c == u'A' || c == u'a'))
                return StartsNoCase(format, p, "AM/PM") || StartsNoCase(format, p, "A/P") ||
                       StartsNoCase(format, p, "AMPM");
            else if (!quoted && (c == u'H' || c == u'h'))
                return false;
        }
        // The format ended with no designator, so the hour is a 24-hour field.
        return false;
    }

    const TFormatSettings& m_fs;
    const std::function<void(const DateTimeFormatPart&)>& m_part;
};

} // namespace

void ReadDateTimeFormat(std::u16string_view format, const TFormatSettings& settings,
                        const std::function<void(const DateTimeFormatPart&)>& part)
{
    // Starts at nesting level 0, outside any time half of a c.
    FormatReader(settings, part).Read(format, 0, false);
}

void AppendDateTimePart(std::u16string& out, const DateTimeFormatPart& part, const DateTimeFields& value,
                        const TFormatSettings& settings)
{
    // One letter means no padding; two or more pad to two digits, so d gives "5" and dd gives
    // "05".
    const int width = part.letters == 1 ? 1 : 2;
    // onlyWithTime is not consulted here; leaving out the time half of c is up to the caller.
    switch (part.kind)
    {
    case DateTimePartKind::Literal:
        out += part.text;
        break;
    case DateTimePartKind::Year:
        // y and yy show the year modulo 100 in two digits (2024 gives "24", 2005 gives "05");
        // three or more letters pad to four, so year 5 gives "0005".
        if (part.letters <= 2)
            AppendNumber(out, value.year % 100, 2);
        else
            AppendNumber(out, value.year, 4);
        break;
    case DateTimePartKind::Month:
        // One or two letters give the number. Three give the short name and four or more the long
        // one, indexed by month - 1, so month must be 1 to 12.
        if (part.letters <= 2)
            AppendNumber(out, value.month, width);
        else
            out += (part.letters == 3 ? settings.ShortMonthNames : settings.LongMonthNames)[value.month - 1]
                       .u16();
        break;
    case DateTimePartKind::Day:
        AppendNumber(out, value.day, width);
        break;
    // dayOfWeek counts Sunday as 1; the names are indexed from 0 after subtracting one, three
    // letters short and four long.
    case DateTimePartKind::WeekDay:
        out +=
            (part.letters == 3 ? settings.ShortDayNames : settings.LongDayNames)[value.dayOfWeek - 1].u16();
        break;
    case DateTimePartKind::Hour:
    {
        unsigned hour = value.hour;
        if (part.twelveHour)
        {
            // Twelve-hour clock: 0 shows 12, 13 shows 1, and 12 stays 12.
            hour %= 12;
            if (hour == 0) hour = 12;
        }
        AppendNumber(out, hour, width);
        break;
    }
    case DateTimePartKind::Minute:
        AppendNumber(out, value.minute, width);
        break;
    case DateTimePartKind::Second:
        AppendNumber(out, value.second, width);
        break;
    case DateTimePartKind::Millisecond:
        // z and zz show the milliseconds unpadded (7 gives "7", 123 gives "123"); zzz and longer
        // pad to three ("007").
        AppendNumber(out, value.millisecond, part.letters < 3 ? 1 : 3);
        break;
    case DateTimePartKind::AmPm:
        // Hours 0 to 11 take the before-noon text.
        out += value.hour < 12 ? part.am : part.pm;
        break;
    }
}

} // namespace pal

// Fuzzes the reader of typed dates and times: any text under any format, from any field. Besides
// not crashing, an entry the reader stores keeps the invariant: each field typed holds the one
// number typed for it (the digits of the text, in order, are those of the typed fields and no
// more), the fields not typed keep the value shown, and a time of day typed is nothing finer.
//
// Input: byte 0 picks the field the entry starts at and where the formats come from; byte 1 the
// settings' separators and designators; bytes 2 to 5 the value shown; the rest is UTF-16LE text:
// the text typed, or the date format, a U+0001, the time format, a U+0001 and the text typed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/date_time_entry.h"
#include "platform/rtl/dateutils.h"

namespace
{

struct Formats
{
    const char16_t* date;
    const char16_t* time;
};

// The shapes of the locales' formats: orders, two- and four-digit years, names, literal text,
// 12-hour times with the designator after and before the hour, milliseconds.
constexpr Formats kFormats[] = {
    {u"dd.mm.yyyy", u"hh:nn:ss"},
    {u"m/d/yyyy", u"h:nn:ss AMPM"},
    {u"dd/mm/yy", u"hh:nn:ss"},
    {u"yyyy-mm-dd", u"hh:nn:ss"},
    {u"yyyy'\u5e74'mm'\u6708'dd'\u65e5'", u"hh'\u6642'nn'\u5206'ss'\u79d2'"},
    {u"dddd d mmmm yyyy", u"h:nn:ss"},
    {u"yyyy. mm. dd.", u"ampm h:nn:ss"},
    {u"d.m.yyyy", u"hh.nn.ss"},
    {u"mm/dd/yy", u"hh:nn:ss ampm"},
    {u"dd mmm yyyy", u"hh:nn:ss.zzz"},
    {u"dd.mm.yyyy", u""},
    {u"", u"hh:nn"},
    {u"d/m/yy", u"h:nn ampm"},
    {u"yy/mm/dd", u"ampm hh:nn:ss"},
    {u"dd.mm.", u"hh"},
    {u"mmmm yyyy", u"nn:ss"},
};

struct Designators
{
    const char16_t *am, *pm;
};
constexpr Designators kDesignators[] = {
    {u"AM", u"PM"},           {u"N.U.", u"N.H."}, {u"\u5348\u524d", u"\u5348\u5f8c"},
    {u"asubuhi", u"alasiri"}, {u"", u""},
};
constexpr char16_t kDateSeparators[] = {u'/', u'.', u'-', u' '};
constexpr char16_t kTimeSeparators[] = {u':', u'.', u' ', u'h'};

// The value of a digit of the scripts the reader takes, -1 for any other character.
int DigitOf(char16_t c)
{
    constexpr char16_t zeros[] = {u'0', u'\u0660', u'\u06F0', u'\u0966', u'\uFF10'};
    for (const char16_t zero : zeros)
        if (c >= zero && c < zero + 10) return c - zero;
    return -1;
}

void Expect(bool holds, const char* what)
{
    if (!holds)
    {
        std::fprintf(stderr, "the invariant fails: %s\n", what);
        std::abort();
    }
}

std::u16string Padded(int value, int digits)
{
    std::u16string text;
    for (int i = 0; i < digits; ++i, value /= 10)
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    return text;
}

// Whether a character separates a date's fields.
bool IsDateMark(char16_t c, const TFormatSettings& settings)
{
    return c == u'.' || c == u'/' || c == u'-' || c == u'\uFF0E' || c == u'\uFF0F' || c == u'\uFF0D' ||
           (c == settings.DateSeparator && c != u' ');
}

// The format's own text after the date's last field (what follows its last d, m or y).
std::u16string DateTail(const std::u16string& format)
{
    const size_t last = format.find_last_of(u"dDmMyY");
    return last == std::u16string::npos ? std::u16string() : format.substr(last + 1);
}

void CheckStored(const pal::DateTimeEntry& entry, const std::vector<pal::DateTimeEntryField>& fields,
                 std::u16string_view text, const pal::DateTimeEntryFormat& format, TDateTime shownValue,
                 const TFormatSettings& settings)
{
    using Kind = pal::DateTimePartKind;
    const pal::DateTimeFields shown = pal::DecodeDateTimeFields(shownValue);
    const pal::DateTimeFields stored = pal::DecodeDateTimeFields(entry.value);
    Expect(entry.typed.size() == fields.size() && entry.digits.size() == fields.size(), "one number a field");
    // The digits of the text are those of the fields typed, in order, and no more; a month of names
    // may have been typed as its name.
    std::u16string typedDigits, fieldDigits, withoutNames;
    for (const char16_t c : text)
        if (DigitOf(c) >= 0) typedDigits += static_cast<char16_t>(u'0' + DigitOf(c));
    for (size_t f = 0; f < fields.size(); ++f)
    {
        if (entry.typed[f] < 0 || fields[f].kind == Kind::AmPm) continue;
        const std::u16string number = Padded(entry.typed[f], entry.digits[f]);
        fieldDigits += number;
        if (!(fields[f].kind == Kind::Month && fields[f].letters >= 3)) withoutNames += number;
    }
    Expect(typedDigits == fieldDigits || typedDigits == withoutNames, "the digits typed are the fields'");
    // A separator of the date right after the date's last field typed ends the text: the time never
    // follows it.
    const bool namesTyped = typedDigits != fieldDigits;
    size_t at = 0, dateEnd = std::u16string::npos;
    bool timeTyped = false, dateLastTyped = false;
    for (size_t f = 0; f < fields.size(); ++f)
    {
        if (entry.typed[f] < 0 || fields[f].kind == Kind::AmPm) continue;
        const bool name = fields[f].kind == Kind::Month && fields[f].letters >= 3 && namesTyped;
        if (fields[f].inTime)
            timeTyped = true;
        else
            dateLastTyped = !name;
        for (int d = 0; !name && d < entry.digits[f]; ++d, ++at)
            while (DigitOf(text[at]) < 0)
                ++at;
        if (!fields[f].inTime) dateEnd = at;
    }
    if (timeTyped && dateLastTyped && dateEnd < text.size() && IsDateMark(text[dateEnd], settings))
    {
        const std::u16string tail = DateTail(format.date);
        Expect(tail.find(text[dateEnd]) != std::u16string::npos, "a separator of the date before the time");
    }
    // Each kind of field holds the one number typed for it.
    const auto typedOf = [&](Kind kind, int& digits)
    {
        int value = -1;
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f].kind == kind && entry.typed[f] >= 0)
            {
                Expect(value < 0 || value == entry.typed[f], "one number for a kind of field");
                value = entry.typed[f], digits = entry.digits[f];
            }
        return value;
    };
    int digits = 0;
    if (const int year = typedOf(Kind::Year, digits); year >= 0)
    {
        Expect(digits != 3, "three digits make no year");
        Expect(stored.year == (digits <= 2 ? pal::WindowedYear(static_cast<unsigned>(year), settings) : year),
               "the year typed");
    }
    else
        Expect(stored.year == shown.year, "the year shown");
    const int month = typedOf(Kind::Month, digits), day = typedOf(Kind::Day, digits);
    Expect(stored.month == (month >= 0 ? month : shown.month), "the month");
    Expect(stored.day == (day >= 0 ? day : shown.day), "the day");
    // The time: the fields typed, those before the first typed as shown, those after it zero.
    const int half = typedOf(Kind::AmPm, digits);
    bool twelveHour = false;
    for (const pal::DateTimeEntryField& field : fields)
        twelveHour = twelveHour || (field.kind == Kind::Hour && field.twelveHour);
    const Kind kinds[] = {Kind::Hour, Kind::Minute, Kind::Second, Kind::Millisecond};
    const int storedTime[] = {stored.hour, stored.minute, stored.second, stored.millisecond};
    const int shownTime[] = {shown.hour, shown.minute, shown.second, shown.millisecond};
    timeTyped = false;
    for (int i = 0; i < 4; ++i)
    {
        const int value = typedOf(kinds[i], digits);
        if (i == 0)
        {
            const int hour = value >= 0 ? value : shown.hour;
            if (value >= 0 && !(twelveHour && value >= 1 && value <= 12))
                Expect(stored.hour == value, "the hour of the day typed");
            else
                Expect(stored.hour % 12 == hour % 12, "the hour typed or shown");
            if (half >= 0) Expect((stored.hour >= 12) == (half == 1), "the half of the day typed");
        }
        else if (value >= 0)
            Expect(storedTime[i] == value, "a field of the time typed");
        else
            Expect(storedTime[i] == (timeTyped ? 0 : shownTime[i]), "a field of the time not typed");
        timeTyped = timeTyped || value >= 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6) return 0;
    const int fromField = data[0] & 7;
    const bool ownFormats = data[0] & 8;
    const Formats& given = kFormats[(data[0] >> 4) % std::size(kFormats)];
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.DateSeparator = kDateSeparators[data[1] & 3];
    settings.TimeSeparator = kTimeSeparators[(data[1] >> 2) & 3];
    const Designators& designators = kDesignators[(data[1] >> 4) % std::size(kDesignators)];
    settings.TimeAMString = designators.am;
    settings.TimePMString = designators.pm;
    settings.TwoDigitYearCenturyWindow = (data[1] & 0x80) ? 0 : 50;
    const TDateTime shown = EncodeDateTime(
        static_cast<unsigned short>(1 + (data[2] | (data[3] & 0x1F) << 8) % 9999),
        static_cast<unsigned short>(1 + data[3] % 12), static_cast<unsigned short>(1 + data[4] % 28),
        static_cast<unsigned short>(data[5] % 24), static_cast<unsigned short>(data[5] % 60),
        static_cast<unsigned short>(data[4] % 60), 0);
    std::u16string text;
    for (size_t i = 6; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    pal::DateTimeEntryFormat format{given.date, given.time};
    if (ownFormats)
    {
        const size_t date = text.find(u'\u0001');
        const size_t time = date == std::u16string::npos ? date : text.find(u'\u0001', date + 1);
        if (time == std::u16string::npos) return 0;
        format = {text.substr(0, date), text.substr(date + 1, time - date - 1)};
        text.erase(0, time + 1);
    }
    const pal::DateTimeEntry entry = pal::ReadDateTimeEntry(text, format, fromField, shown, settings);
    const pal::DateTimeEntry again = pal::ReadDateTimeEntry(text, format, fromField, shown, settings);
    Expect(entry.verdict == again.verdict && entry.typed == again.typed, "the same reading twice");
    const std::vector<pal::DateTimeEntryField> fields = pal::DateTimeEntryFields(format, settings);
    Expect(fields.empty() || (entry.current >= 0 && static_cast<size_t>(entry.current) < fields.size()),
           "the field the text ends in");
    if (entry.verdict == pal::DateTimeEntry::Verdict::Value)
        CheckStored(entry, fields, text, format, shown, settings);
    return 0;
}

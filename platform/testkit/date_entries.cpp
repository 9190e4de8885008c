#include "platform/testkit/date_entries.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace testkit
{
namespace
{

size_t Find(const std::u16string& text, const std::u16string& part)
{
    return part.empty() ? std::u16string::npos : text.find(part);
}

void AddNumber(DateKeys& keys, int value, int field, bool padded)
{
    std::u16string digits;
    for (const char c : std::to_string(value))
        digits += static_cast<char16_t>(c);
    if (padded && digits.size() < 2) digits.insert(0, 1, u'0');
    for (const char16_t c : digits)
        keys.push_back({c, field});
}

void AddText(DateKeys& keys, std::u16string_view text, int field = kSeparator)
{
    for (const char16_t c : text)
        keys.push_back({c, field});
}

std::string Utf8(const std::u16string& text)
{
    return UnicodeString(text).utf8();
}

} // namespace

DateShape DateShapeOf(const TFormatSettings& fs)
{
    DateShape shape;
    const TDateTime probe = EncodeDateTime(2033, 11, 22, 13, 44, 55, 0);
    const std::u16string date = FormatDateTime(fs.ShortDateFormat, probe, fs).u16();
    const std::u16string time = FormatDateTime(fs.LongTimeFormat, probe, fs).u16();
    shape.twoDigitYear = Find(date, u"2033") == std::u16string::npos;
    size_t month = Find(date, u"11"), monthLength = 2;
    for (const UnicodeString& name : {fs.LongMonthNames[10], fs.ShortMonthNames[10]})
        if (month == std::u16string::npos) month = Find(date, name.u16()), monthLength = name.Length();
    struct At
    {
        size_t position, length;
        DateEntryField field;
        bool operator<(const At& other) const { return position < other.position; }
    };
    std::vector<At> at = {
        {Find(date, shape.twoDigitYear ? u"33" : u"2033"), shape.twoDigitYear ? 2u : 4u, kYear},
        {month, monthLength, kMonth},
        {Find(date, u"22"), 2, kDay}};
    std::sort(at.begin(), at.end());
    for (const At& field : at)
        if (field.position != std::u16string::npos)
        {
            shape.date.push_back(field.field);
            shape.dateTail = date.substr(std::min(field.position + field.length, date.size()));
        }
    shape.twelveHour = Find(time, u"13") == std::u16string::npos;
    const size_t hour = Find(time, shape.twelveHour ? u"1" : u"13");
    std::vector<std::pair<size_t, DateEntryField>> times = {
        {hour, kHour}, {Find(time, u"44"), kMinute}, {Find(time, u"55"), kSecond}};
    std::sort(times.begin(), times.end());
    for (const auto& [position, field] : times)
        if (position != std::u16string::npos) shape.time.push_back(field);
    const size_t half = Find(time, fs.TimePMString.u16());
    shape.halfFirst = shape.twelveHour && half != std::u16string::npos && half < hour;
    return shape;
}

std::u16string TextOf(const DateKeys& keys)
{
    std::u16string text;
    for (const DateKey& key : keys)
        text += key.c;
    return text;
}

std::string FieldsOf(const DateKeys& keys)
{
    std::string fields;
    for (const DateKey& key : keys)
        fields += key.field == kSeparator ? '-'
                  : key.field == kNoField ? 'x'
                                          : static_cast<char>('0' + key.field);
    return fields;
}

void DateEntryCounts::Add(const std::string& kind, bool refused)
{
    auto& [typed, refusals] = byKind[kind];
    ++typed;
    refusals += refused;
}

std::string DateEntryCounts::Summary() const
{
    std::string summary;
    for (const auto& [kind, counts] : byKind)
        summary += (summary.empty() ? "" : ", ") + kind + " " + std::to_string(counts.first) + " (" +
                   std::to_string(counts.second) + " refused)";
    return summary;
}

DateEntryGenerator::DateEntryGenerator(const TFormatSettings& settings, bool withTime)
    : m_settings(settings), m_shape(DateShapeOf(settings)), m_withTime(withTime)
{
}

TDateTime DateEntryGenerator::RandomValue(std::mt19937& random)
{
    return EncodeDateTime(
        static_cast<unsigned short>(1901 + random() % 299), static_cast<unsigned short>(1 + random() % 12),
        static_cast<unsigned short>(1 + random() % 28), static_cast<unsigned short>(random() % 24),
        static_cast<unsigned short>(random() % 60), static_cast<unsigned short>(random() % 60), 0);
}

// Types the date of `v`: the first `fields` of its fields in the locale's order between
// `separator`s (0: none), the year with two digits where `shortYear`; the field at `twice` (-1:
// none) typed again after itself, as another number of the field or the same one.
void DateEntryGenerator::AddDate(DateKeys& e, const pal::DateTimeFields& v, char16_t separator, bool padded,
                                 bool shortYear, size_t fields, int twice, std::mt19937* random) const
{
    for (size_t i = 0; i < fields && i < m_shape.date.size(); ++i)
    {
        const DateEntryField f = m_shape.date[i];
        for (int again = 0; again <= (static_cast<int>(i) == twice); ++again)
        {
            if ((i > 0 || again) && separator) e.push_back({separator, kSeparator});
            const bool other = again && random && (*random)() % 2;
            if (f == kYear)
                AddNumber(e,
                          other       ? 1901 + static_cast<int>((*random)() % 299)
                          : shortYear ? v.year % 100
                                      : v.year,
                          kYear, true);
            else if (f == kMonth)
                AddNumber(e, other ? 1 + static_cast<int>((*random)() % 12) : v.month, f,
                          padded || !separator);
            else
                AddNumber(e, other ? 1 + static_cast<int>((*random)() % 28) : v.day, f, padded || !separator);
        }
    }
}

// Types the time of `v` between `separator`s (0: none), with its seconds or without; a 12-hour time
// with its designator where `withHalf`, else as the hour of the day; the field at `twice` as above.
void DateEntryGenerator::AddTime(DateKeys& e, const pal::DateTimeFields& v, char16_t separator, bool seconds,
                                 bool padded, bool withHalf, int twice) const
{
    const TFormatSettings& fs = m_settings;
    if (withHalf && m_shape.halfFirst)
    {
        AddText(e, (v.hour < 12 ? fs.TimeAMString : fs.TimePMString).u16(), kHalf);
        e.push_back({u' ', kSeparator});
    }
    bool first = true;
    for (size_t i = 0; i < m_shape.time.size(); ++i)
    {
        const DateEntryField f = m_shape.time[i];
        if (f == kSecond && !seconds) continue;
        for (int again = 0; again <= (static_cast<int>(i) == twice); ++again)
        {
            if (!first && separator) e.push_back({separator, kSeparator});
            first = false;
            const int hour = withHalf ? (v.hour + 11) % 12 + 1 : v.hour;
            AddNumber(e, f == kHour ? hour : f == kMinute ? v.minute : v.second, f, padded || !separator);
        }
    }
    if (withHalf && !m_shape.halfFirst)
    {
        e.push_back({u' ', kSeparator});
        AddText(e, (v.hour < 12 ? fs.TimeAMString : fs.TimePMString).u16(), kHalf);
    }
}

// The entries of one value: the date alone and with its time, with each separator, with blanks and
// without separators, the time alone; 12-hour times with their designator and as hours of the day.
std::vector<DateKeys> DateEntryGenerator::PlainEntriesOf(const pal::DateTimeFields& v,
                                                         std::mt19937& random) const
{
    const TFormatSettings& fs = m_settings;
    const DateShape& shape = m_shape;
    const bool inWindow = pal::ShowsAsTwoDigits(v.year, fs);
    const bool typedShort = inWindow && (shape.twoDigitYear || random() % 2);
    // Without separators the year has the digits the field shows.
    const auto date = [&](DateKeys& e, char16_t separator, bool padded)
    { AddDate(e, v, separator, padded, separator ? typedShort : shape.twoDigitYear, 3, -1, nullptr); };
    // A 12-hour time typed with its designator, or as the hour of the day.
    const bool withHalf = shape.twelveHour && random() % 3 != 0;
    const auto time = [&](DateKeys& e, char16_t separator, bool seconds, bool padded)
    { AddTime(e, v, separator, seconds, padded, withHalf, -1); };
    std::vector<DateKeys> entries;
    const char16_t dateSeparators[] = {fs.DateSeparator, u'.', u'/', u'-', u' '};
    const char16_t timeSeparators[] = {u':', fs.TimeSeparator, u' '};
    const char16_t ds = dateSeparators[random() % std::size(dateSeparators)];
    const char16_t ts = timeSeparators[random() % std::size(timeSeparators)];
    const bool padded = random() % 2;
    DateKeys e;
    date(e, ds, padded);
    entries.push_back(e);
    if (!m_withTime) return entries;
    e.push_back({u' ', kSeparator});
    time(e, ts, random() % 2, padded);
    entries.push_back(e);
    e.clear();
    date(e, 0, true);
    e.push_back({u' ', kSeparator});
    time(e, 0, false, true);
    if (!withHalf && (inWindow || !shape.twoDigitYear)) entries.push_back(e);
    e.clear();
    time(e, u':', false, padded);
    entries.push_back(e);
    return entries;
}

// One typo in an entry: a digit doubled, dropped or swapped with the digit after it, a separator
// dropped or doubled. The characters keep the fields of the places they are typed at. A field
// keeps one digit at least and a time alone keeps its separator: without them the entry is another
// one whose numbers stand for other fields.
std::vector<DateKeys> DateEntryGenerator::TyposOf(const DateKeys& entry, bool timeAlone,
                                                  std::mt19937& random) const
{
    std::vector<size_t> digits, separators;
    for (size_t i = 0; i < entry.size(); ++i)
        (entry[i].field == kSeparator ? separators : digits).push_back(i);
    digits.erase(
        std::remove_if(digits.begin(), digits.end(), [&](size_t i) { return entry[i].field == kHalf; }),
        digits.end());
    std::vector<DateKeys> typos;
    if (!digits.empty())
    {
        const size_t at = digits[random() % digits.size()];
        DateKeys doubled = entry;
        doubled.insert(doubled.begin() + static_cast<long>(at), entry[at]);
        typos.push_back(doubled);
        const auto sameField = [&](size_t i)
        { return i < entry.size() && entry[i].field == entry[at].field; };
        if (sameField(at + 1) || (at > 0 && sameField(at - 1)))
        {
            DateKeys dropped = entry;
            dropped.erase(dropped.begin() + static_cast<long>(at));
            typos.push_back(dropped);
        }
        if (at + 1 < entry.size() && entry[at + 1].field != kSeparator && entry[at + 1].field != kHalf)
        {
            DateKeys swapped = entry;
            std::swap(swapped[at].c, swapped[at + 1].c);
            typos.push_back(swapped);
        }
    }
    if (!separators.empty())
    {
        const size_t at = separators[random() % separators.size()];
        DateKeys doubled = entry;
        doubled.insert(doubled.begin() + static_cast<long>(at), entry[at]);
        typos.push_back(doubled);
        // Nor a separator after a year typed with other digits than the field shows, or after any
        // year of a field of two digits (which takes four as well): the digits after it would make
        // another year.
        size_t yearDigits = 0;
        while (yearDigits < at && entry[at - 1 - yearDigits].field == kYear)
            ++yearDigits;
        const bool afterOtherYear = yearDigits > 0 && (m_shape.twoDigitYear || yearDigits != 4);
        // Nor one between numbers shorter than their fields: joined, they fit the first.
        const auto digitsAround = [&](size_t from, int step)
        {
            size_t n = 0;
            for (size_t i = from; i < entry.size() && entry[i].field == entry[from].field; i += step)
                ++n;
            return n;
        };
        const bool full =
            at > 0 && at + 1 < entry.size() && digitsAround(at - 1, -1) >= 2 && digitsAround(at + 1, 1) >= 2;
        if (!timeAlone && !afterOtherYear && full)
        {
            DateKeys dropped = entry;
            dropped.erase(dropped.begin() + static_cast<long>(at));
            typos.push_back(dropped);
        }
    }
    return typos;
}

// Entries with one fault each, none of which makes a value: a field typed twice (the date's
// between separators of the date; the time's with all its fields), a number after the last field,
// a separator of the date between the date and its time. And entries that leave out the date's
// last fields before a time typed with its separator, which keep the fields shown.
std::vector<DateEntry> DateEntryGenerator::FaultyEntriesOf(const pal::DateTimeFields& v,
                                                           std::mt19937& random) const
{
    const TFormatSettings& fs = m_settings;
    const bool shortYear = m_shape.twoDigitYear || (pal::ShowsAsTwoDigits(v.year, fs) && random() % 2);
    // Separators of the date that are neither blanks nor the format's own text after the date.
    std::vector<char16_t> marks;
    for (const char16_t c : {static_cast<char16_t>(fs.DateSeparator), u'.', u'/', u'-'})
        if (c != u' ' && c != u'\u00A0' && m_shape.dateTail.find(c) == std::u16string::npos)
            marks.push_back(c);
    const char16_t anySeparators[] = {fs.DateSeparator, u'.', u'/', u'-', u' '};
    const char16_t timeSeparators[] = {u':', fs.TimeSeparator, u' '};
    const char16_t ds = anySeparators[random() % std::size(anySeparators)];
    const char16_t ts = timeSeparators[random() % std::size(timeSeparators)];
    const bool padded = random() % 2;
    const bool withHalf = m_shape.twelveHour && random() % 2;
    std::vector<DateEntry> entries;
    DateKeys e;
    if (!marks.empty())
    {
        AddDate(e, v, marks[random() % marks.size()], padded, shortYear, 3,
                static_cast<int>(random() % m_shape.date.size()), &random);
        if (m_withTime && random() % 2)
        {
            e.push_back({u' ', kSeparator});
            AddTime(e, v, u':', random() % 2, padded, withHalf, -1);
        }
        entries.push_back({e, "field typed twice", false});
    }
    if (m_withTime)
    {
        e.clear();
        AddDate(e, v, ds, padded, shortYear, 3, -1, nullptr);
        e.push_back({u' ', kSeparator});
        AddTime(e, v, u':', true, padded, withHalf, static_cast<int>(random() % m_shape.time.size()));
        entries.push_back({e, "field typed twice", false});
    }
    e.clear();
    AddDate(e, v, ds, padded, shortYear, 3, -1, nullptr);
    if (m_withTime)
    {
        e.push_back({u' ', kSeparator});
        AddTime(e, v, ts, true, padded, withHalf, -1);
    }
    const char16_t extraSeparators[] = {m_withTime ? ts : ds, u' ', ds};
    e.push_back({extraSeparators[random() % std::size(extraSeparators)], kSeparator});
    AddNumber(e, 1 + static_cast<int>(random() % 59), kNoField, padded);
    entries.push_back({e, "number too many", false});
    if (!m_withTime) return entries;
    e.clear();
    AddDate(e, v, ds, padded, shortYear, 1 + random() % (m_shape.date.size() - 1), -1, nullptr);
    e.push_back({u' ', kSeparator});
    AddTime(e, v, u':', random() % 2, padded, withHalf, -1);
    entries.push_back({e, "field left out", true});
    if (!marks.empty())
    {
        e.clear();
        AddDate(e, v, ds, padded, shortYear, 3, -1, nullptr);
        e.push_back({marks[random() % marks.size()], kNoField});
        if (random() % 2) e.push_back({u' ', kSeparator});
        AddTime(e, v, ts, random() % 2, padded, withHalf, -1);
        entries.push_back({e, "date separator before the time", false});
    }
    return entries;
}

std::vector<DateEntry> DateEntryGenerator::EntriesOf(TDateTime value, std::mt19937& random) const
{
    std::vector<DateEntry> entries;
    const std::vector<DateKeys> plain = PlainEntriesOf(pal::DecodeDateTimeFields(value), random);
    for (size_t i = 0; i < plain.size(); ++i)
    {
        entries.push_back({plain[i], "as shown", true});
        const bool timeAlone = m_withTime && i + 1 == plain.size();
        for (DateKeys& typo : TyposOf(plain[i], timeAlone, random))
            entries.push_back({std::move(typo), "one typo", false});
    }
    for (DateEntry& faulty : FaultyEntriesOf(pal::DecodeDateTimeFields(value), random))
        entries.push_back(std::move(faulty));
    return entries;
}

std::optional<DateEntryFields> DateEntryGenerator::Expected(const DateKeys& entry, TDateTime shownValue) const
{
    const pal::DateTimeFields shown = pal::DecodeDateTimeFields(shownValue);
    // A number for no field, or two numbers for one, make no value.
    bool numberFor[kDateFieldCount] = {};
    for (size_t i = 0; i < entry.size(); ++i)
    {
        const int f = entry[i].field;
        if (f == kNoField) return std::nullopt;
        if (f == kSeparator || (i > 0 && entry[i - 1].field == f)) continue;
        if (numberFor[f]) return std::nullopt;
        numberFor[f] = true;
    }
    // Digits typed without a separator fill their fields by the fields' widths: two digits, a year
    // two or four; only the time's first number may give its hour one ("930").
    for (size_t i = 0; i < entry.size();)
    {
        size_t end = i;
        std::vector<std::pair<int, size_t>> run; // field, digits
        while (end < entry.size() && entry[end].field >= kYear && entry[end].field <= kSecond)
        {
            if (run.empty() || run.back().first != entry[end].field) run.push_back({entry[end].field, 0});
            ++run.back().second;
            ++end;
        }
        for (size_t k = 0; run.size() > 1 && k < run.size(); ++k)
        {
            const auto [f, digits] = run[k];
            const bool fits = f == kYear ? digits == 2 || digits == 4
                                         : digits == 2 || (k == 0 && f == kHour && digits == 1);
            if (!fits) return std::nullopt;
        }
        i = std::max(end, i + 1);
    }
    std::u16string typed[kDateFieldCount];
    for (const DateKey& key : entry)
        if (key.field >= 0) typed[key.field] += key.c;
    const auto number = [&](int f) { return std::stoi(Utf8(typed[f])); };
    DateEntryFields fields = {shown.year, shown.month, shown.day, shown.hour, shown.minute, shown.second};
    for (int f = kYear; f <= kDay; ++f)
        if (!typed[f].empty()) fields[f] = number(f);
    if (!typed[kYear].empty())
    {
        if (typed[kYear].size() == 3 || typed[kYear].size() > 4) return std::nullopt;
        if (typed[kYear].size() <= 2)
            fields[kYear] = pal::WindowedYear(static_cast<unsigned>(number(kYear)), m_settings);
    }
    bool timeTyped = false;
    for (int f = kHour; f <= kSecond; ++f)
        if (!typed[f].empty())
            fields[f] = number(f), timeTyped = true;
        else if (timeTyped)
            fields[f] = 0;
    if (!typed[kHour].empty() && m_shape.twelveHour)
    {
        const int hour = number(kHour);
        const int half = typed[kHalf].empty() ? -1 : typed[kHalf] == m_settings.TimePMString.u16();
        if (hour >= 1 && hour <= 12)
            fields[kHour] = hour % 12 + 12 * (half >= 0                ? half
                                              : typed[kMinute].empty() ? shown.hour >= 12
                                                                       : hour == 12);
        else if (half >= 0 && (hour >= 12) != (half == 1))
            return std::nullopt;
    }
    return fields;
}

testing::AssertionResult DateEntryGenerator::Check(const DateEntry& entry, TDateTime shown,
                                                   const std::optional<TDateTime>& stored) const
{
    const auto failure = [&]
    {
        return testing::AssertionFailure()
               << entry.kind << " \"" << Utf8(TextOf(entry.keys)) << "\" (fields " << FieldsOf(entry.keys)
               << ") over "
               << FormatDateTime(u"yyyy-mm-dd hh:nn:ss", shown, TFormatSettings::Invariant()).utf8() << ": ";
    };
    if (!stored)
    {
        if (entry.mustStore) return failure() << "refused";
        return testing::AssertionSuccess();
    }
    const std::optional<DateEntryFields> expected = Expected(entry.keys, shown);
    if (!expected) return failure() << "not refused";
    const pal::DateTimeFields got = pal::DecodeDateTimeFields(*stored);
    const DateEntryFields gotFields = {got.year, got.month, got.day, got.hour, got.minute, got.second};
    if (gotFields == *expected) return testing::AssertionSuccess();
    const auto show = [](const DateEntryFields& f)
    {
        std::string text;
        for (const int n : f)
            text += (text.empty() ? "" : " ") + std::to_string(n);
        return text;
    };
    return failure() << "stored " << show(gotFields) << ", typed " << show(*expected);
}

void DateEntryGenerator::CheckAll(TDateTime value, TDateTime shown, std::mt19937& random,
                                  const DateEntryTyper& type, DateEntryCounts& counts) const
{
    for (const DateEntry& entry : EntriesOf(value, random))
    {
        const std::optional<TDateTime> stored = type(TextOf(entry.keys), shown);
        counts.Add(entry.kind, !stored);
        EXPECT_TRUE(Check(entry, shown, stored));
    }
}

} // namespace testkit

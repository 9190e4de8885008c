// Entries a user may type into a date with its time to follow, generated in every locale the tests
// make, each also with one typo: either the picker refuses the entry, or every field it stores
// equals the number typed for it and the fields not typed keep their value. What the picker shows
// always types back to itself. The expectations come from the characters typed for each field,
// never from the picker's reader: the order of a locale's fields is found by showing a probe value.

#include "platform/controls/date_picker.h"
#include "platform/controls/forms.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/test_locales.h"
#include "platform/testkit/ui_test.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace date_picker_entry_test
{

enum Field
{
    kYear,
    kMonth,
    kDay,
    kHour,
    kMinute,
    kSecond,
    kHalf,
    kFieldCount,
    kSeparator = -1
};

// A character typed and the field it was typed for (kSeparator between fields).
struct Key
{
    char16_t c;
    int field;
};
using Entry = std::vector<Key>;

// The order and the shape of a locale's fields, found in the texts of a probe value.
struct Shape
{
    std::vector<Field> date, time;
    bool twoDigitYear = false;
    bool twelveHour = false;
    bool halfFirst = false; // the designator before the hour
};

std::u16string Text(const Entry& entry)
{
    std::u16string text;
    for (const Key& key : entry)
        text += key.c;
    return text;
}

size_t Find(const std::u16string& text, const std::u16string& part)
{
    return part.empty() ? std::u16string::npos : text.find(part);
}

Shape ShapeOf(const TFormatSettings& fs)
{
    Shape shape;
    const TDateTime probe = EncodeDateTime(2033, 11, 22, 13, 44, 55, 0);
    const std::u16string date = FormatDateTime(fs.ShortDateFormat, probe, fs).u16();
    const std::u16string time = FormatDateTime(fs.LongTimeFormat, probe, fs).u16();
    shape.twoDigitYear = Find(date, u"2033") == std::u16string::npos;
    size_t month = Find(date, u"11");
    for (const UnicodeString& name : {fs.LongMonthNames[10], fs.ShortMonthNames[10]})
        if (month == std::u16string::npos) month = Find(date, name.u16());
    std::vector<std::pair<size_t, Field>> at = {{Find(date, shape.twoDigitYear ? u"33" : u"2033"), kYear},
                                                {month, kMonth},
                                                {Find(date, u"22"), kDay}};
    std::sort(at.begin(), at.end());
    for (const auto& [position, field] : at)
        if (position != std::u16string::npos) shape.date.push_back(field);
    shape.twelveHour = Find(time, u"13") == std::u16string::npos;
    const size_t hour = Find(time, shape.twelveHour ? u"1" : u"13");
    std::vector<std::pair<size_t, Field>> times = {
        {hour, kHour}, {Find(time, u"44"), kMinute}, {Find(time, u"55"), kSecond}};
    std::sort(times.begin(), times.end());
    for (const auto& [position, field] : times)
        if (position != std::u16string::npos) shape.time.push_back(field);
    const size_t half = Find(time, fs.TimePMString.u16());
    shape.halfFirst = shape.twelveHour && half != std::u16string::npos && half < hour;
    return shape;
}

void AddNumber(Entry& entry, int value, int field, bool padded)
{
    std::u16string digits;
    for (const char c : std::to_string(value))
        digits += static_cast<char16_t>(c);
    if (padded && digits.size() < 2) digits.insert(0, 1, u'0');
    for (const char16_t c : digits)
        entry.push_back({c, field});
}

void AddText(Entry& entry, std::u16string_view text, int field = kSeparator)
{
    for (const char16_t c : text)
        entry.push_back({c, field});
}

class DatePickerEntryTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_saved = FormatSettings;
        m_form = NewForm(400, 120);
        m_picker = Add<TDateTimePicker>(m_form, 10, 10, 300, 21);
        m_form->Show();
        m_picker->SetFocus();
        input.Pump();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FormatSettings = m_saved;
    }

    // The entries of one value: the date alone and with its time, with each separator, with
    // blanks and without separators, the time alone; 12-hour times with their designator and as
    // hours of the day.
    std::vector<Entry> EntriesOf(const pal::DateTimeFields& v, const Shape& shape, std::mt19937& random) const
    {
        const TFormatSettings& fs = FormatSettings;
        const bool inWindow = pal::ShowsAsTwoDigits(v.year, fs);
        const bool typedShort = inWindow && (shape.twoDigitYear || random() % 2);
        const auto date = [&](Entry& e, char16_t separator, bool padded)
        {
            // Without separators the year has the digits the field shows.
            const bool shortYear = separator ? typedShort : shape.twoDigitYear;
            for (size_t i = 0; i < shape.date.size(); ++i)
            {
                if (i > 0 && separator) e.push_back({separator, kSeparator});
                const Field f = shape.date[i];
                if (f == kYear)
                {
                    AddNumber(e, shortYear ? v.year % 100 : v.year, kYear, true);
                }
                else
                    AddNumber(e, f == kMonth ? v.month : v.day, f, padded || !separator);
            }
        };
        // A 12-hour time typed with its designator, or as the hour of the day.
        const bool withHalf = shape.twelveHour && random() % 3 != 0;
        const auto time = [&](Entry& e, char16_t separator, bool seconds, bool padded)
        {
            if (withHalf && shape.halfFirst)
            {
                AddText(e, (v.hour < 12 ? fs.TimeAMString : fs.TimePMString).u16(), kHalf);
                e.push_back({u' ', kSeparator});
            }
            bool first = true;
            for (const Field f : shape.time)
            {
                if (f == kSecond && !seconds) continue;
                if (!first && separator) e.push_back({separator, kSeparator});
                first = false;
                const int hour = withHalf ? (v.hour + 11) % 12 + 1 : v.hour;
                AddNumber(e, f == kHour ? hour : f == kMinute ? v.minute : v.second, f, padded || !separator);
            }
            if (withHalf && !shape.halfFirst)
            {
                e.push_back({u' ', kSeparator});
                AddText(e, (v.hour < 12 ? fs.TimeAMString : fs.TimePMString).u16(), kHalf);
            }
        };
        std::vector<Entry> entries;
        const char16_t dateSeparators[] = {fs.DateSeparator, u'.', u'/', u'-', u' '};
        const char16_t timeSeparators[] = {u':', fs.TimeSeparator, u' '};
        const char16_t ds = dateSeparators[random() % std::size(dateSeparators)];
        const char16_t ts = timeSeparators[random() % std::size(timeSeparators)];
        const bool padded = random() % 2;
        Entry e;
        date(e, ds, padded);
        entries.push_back(e);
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

    // One typo in an entry: a digit doubled, dropped or swapped with the digit after it, a
    // separator dropped or doubled. The characters keep the fields of the places they are typed
    // at. A field keeps one digit at least and a time alone keeps its separator: without them the
    // entry is another one whose numbers stand for other fields.
    static std::vector<Entry> TyposOf(const Entry& entry, const Shape& shape, bool timeAlone,
                                      std::mt19937& random)
    {
        std::vector<size_t> digits, separators;
        for (size_t i = 0; i < entry.size(); ++i)
            (entry[i].field == kSeparator ? separators : digits).push_back(i);
        digits.erase(
            std::remove_if(digits.begin(), digits.end(), [&](size_t i) { return entry[i].field == kHalf; }),
            digits.end());
        std::vector<Entry> typos;
        if (!digits.empty())
        {
            const size_t at = digits[random() % digits.size()];
            Entry doubled = entry;
            doubled.insert(doubled.begin() + static_cast<long>(at), entry[at]);
            typos.push_back(doubled);
            const auto sameField = [&](size_t i)
            { return i < entry.size() && entry[i].field == entry[at].field; };
            if (sameField(at + 1) || (at > 0 && sameField(at - 1)))
            {
                Entry dropped = entry;
                dropped.erase(dropped.begin() + static_cast<long>(at));
                typos.push_back(dropped);
            }
            if (at + 1 < entry.size() && entry[at + 1].field != kSeparator && entry[at + 1].field != kHalf)
            {
                Entry swapped = entry;
                std::swap(swapped[at].c, swapped[at + 1].c);
                typos.push_back(swapped);
            }
        }
        if (!separators.empty())
        {
            const size_t at = separators[random() % separators.size()];
            Entry doubled = entry;
            doubled.insert(doubled.begin() + static_cast<long>(at), entry[at]);
            typos.push_back(doubled);
            // Nor a separator after a year typed with other digits than the field shows, or after
            // any year of a field of two digits (which takes four as well): the digits after it
            // would make another year.
            size_t yearDigits = 0;
            while (yearDigits < at && entry[at - 1 - yearDigits].field == kYear)
                ++yearDigits;
            const bool afterOtherYear = yearDigits > 0 && (shape.twoDigitYear || yearDigits != 4);
            // Nor one between numbers shorter than their fields: joined, they fit the first.
            const auto digitsAround = [&](size_t from, int step)
            {
                size_t n = 0;
                for (size_t i = from; i < entry.size() && entry[i].field == entry[from].field; i += step)
                    ++n;
                return n;
            };
            const bool full = at > 0 && at + 1 < entry.size() && digitsAround(at - 1, -1) >= 2 &&
                              digitsAround(at + 1, 1) >= 2;
            if (!timeAlone && !afterOtherYear && full)
            {
                Entry dropped = entry;
                dropped.erase(dropped.begin() + static_cast<long>(at));
                typos.push_back(dropped);
            }
        }
        return typos;
    }

    // The fields stored where the entry is not refused: each typed number, read as the field
    // reads it, else the value shown (a time of day is nothing finer than its typed fields).
    // False where the entry can make no value at all.
    static bool Expected(const Entry& entry, const pal::DateTimeFields& shown, const Shape& shape,
                         int (&fields)[kHalf])
    {
        std::u16string typed[kFieldCount];
        for (const Key& key : entry)
            if (key.field != kSeparator) typed[key.field] += key.c;
        const auto number = [&](int f) { return std::stoi(UnicodeString(typed[f]).utf8()); };
        const int values[kHalf] = {shown.year, shown.month,  shown.day,
                                   shown.hour, shown.minute, shown.second};
        std::copy(std::begin(values), std::end(values), fields);
        for (int f = kYear; f <= kDay; ++f)
            if (!typed[f].empty()) fields[f] = number(f);
        if (!typed[kYear].empty())
        {
            if (typed[kYear].size() == 3 || typed[kYear].size() > 4) return false;
            if (typed[kYear].size() <= 2)
                fields[kYear] = pal::WindowedYear(static_cast<unsigned>(number(kYear)), FormatSettings);
        }
        bool timeTyped = false;
        for (int f = kHour; f <= kSecond; ++f)
            if (!typed[f].empty())
                fields[f] = number(f), timeTyped = true;
            else if (timeTyped)
                fields[f] = 0;
        if (!typed[kHour].empty() && shape.twelveHour)
        {
            const int hour = number(kHour);
            const int half = typed[kHalf].empty() ? -1 : typed[kHalf] == FormatSettings.TimePMString.u16();
            if (hour >= 1 && hour <= 12)
                fields[kHour] = hour % 12 + 12 * (half >= 0                ? half
                                                  : typed[kMinute].empty() ? shown.hour >= 12
                                                                           : hour == 12);
            else if (half >= 0 && (hour >= 12) != (half == 1))
                return false;
        }
        return true;
    }

    // Types an entry over a value shown; refused, or stored as `Expected` has it.
    void Check(const Entry& entry, TDateTime shown, const Shape& shape)
    {
        const std::u16string text = Text(entry);
        std::string fieldsTyped;
        for (const Key& key : entry)
            fieldsTyped += key.field == kSeparator ? '-' : static_cast<char>('0' + key.field);
        SCOPED_TRACE("\"" + UnicodeString(text).utf8() + "\" (fields " + fieldsTyped + ") over " +
                     FormatDateTime(u"yyyy-mm-dd hh:nn:ss", shown, TFormatSettings::Invariant()).utf8());
        m_picker->SetKind(dtkDate);
        m_picker->SetDateTime(shown);
        input.Type(text);
        ++m_entries;
        if (m_picker->TypedValueInvalid())
        {
            ++m_refused;
            return;
        }
        int fields[kHalf];
        const pal::DateTimeFields stored = pal::DecodeDateTimeFields(m_picker->DateTime());
        ASSERT_TRUE(Expected(entry, pal::DecodeDateTimeFields(shown), shape, fields)) << "not refused";
        const int got[kHalf] = {stored.year, stored.month,  stored.day,
                                stored.hour, stored.minute, stored.second};
        for (int f = 0; f < kHalf; ++f)
            EXPECT_EQ(got[f], fields[f]) << "field " << f;
    }

    TFormatSettings m_saved;
    TForm* m_form = nullptr;
    TDateTimePicker* m_picker = nullptr;
    int m_entries = 0, m_refused = 0;
};

TEST_F(DatePickerEntryTest, AnEntryIsStoredAsTypedOrRefusedInEveryLocale)
{
    m_picker->SetTimeAfterDate(true);
    std::mt19937 random(20261217);
    for (const std::string& locale : testkit::MadeTestLocales())
    {
        SCOPED_TRACE(locale);
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(locale.c_str()));
        m_picker->SetKind(dtkTime);
        m_picker->SetKind(dtkDate);
        const Shape shape = ShapeOf(FormatSettings);
        ASSERT_EQ(shape.date.size(), 3u) << FormatSettings.ShortDateFormat.utf8();
        ASSERT_GE(shape.time.size(), 2u) << FormatSettings.LongTimeFormat.utf8();
        for (int round = 0; round < 12; ++round)
        {
            const TDateTime value = EncodeDateTime(
                static_cast<unsigned short>(1901 + random() % 299),
                static_cast<unsigned short>(1 + random() % 12),
                static_cast<unsigned short>(1 + random() % 28), static_cast<unsigned short>(random() % 24),
                static_cast<unsigned short>(random() % 60), static_cast<unsigned short>(random() % 60), 0);
            const TDateTime shown = EncodeDateTime(2026, 11, 15, 20, 15, 27, 0);
            // What the picker shows of a value, date then time, types back to it.
            m_picker->SetKind(dtkDate);
            m_picker->SetDateTime(value);
            std::u16string whole = m_picker->DisplayText().u16();
            m_picker->SetKind(dtkTime);
            whole += u" " + m_picker->DisplayText().u16();
            m_picker->SetKind(dtkDate);
            m_picker->SetDateTime(shown);
            input.Type(whole);
            EXPECT_FALSE(m_picker->TypedValueInvalid()) << UnicodeString(whole).utf8();
            EXPECT_EQ(m_picker->DateTime().Val, value.Val) << UnicodeString(whole).utf8();
            const std::vector<Entry> entries = EntriesOf(pal::DecodeDateTimeFields(value), shape, random);
            for (size_t i = 0; i < entries.size(); ++i)
            {
                Check(entries[i], shown, shape);
                EXPECT_FALSE(m_picker->TypedValueInvalid())
                    << "an entry without a typo is stored: " << UnicodeString(Text(entries[i])).utf8();
                for (const Entry& typo : TyposOf(entries[i], shape, i + 1 == entries.size(), random))
                    Check(typo, shown, shape);
            }
        }
    }
    RecordProperty("entries", m_entries);
    RecordProperty("refused", m_refused);
}

} // namespace date_picker_entry_test

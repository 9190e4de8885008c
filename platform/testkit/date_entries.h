#pragma once
// Entries a user may type into a date with its time to follow, made for a locale's formats, and
// the check of what an editor did with one: either it refused the entry, or every field it stored
// equals the number typed for it and the fields not typed keep the value shown. The expectations
// come from the characters typed for each field, never from an editor's reader: the order of a
// locale's fields is found by showing a probe value. Any date editor runs the same invariant by
// handing `CheckDateEntries` a function that types an entry and tells what it stored:
//     const testkit::DateEntryGenerator entries(FormatSettings);
//     entries.CheckAll(value, shown, random, [&](const std::u16string& text, TDateTime shown)
//         -> std::optional<TDateTime> { ...type `text` over `shown`... }, counts);

#include "platform/rtl/date_time.h"
#include "platform/rtl/date_time_format.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace testkit
{

enum DateEntryField
{
    kYear,
    kMonth,
    kDay,
    kHour,
    kMinute,
    kSecond,
    kHalf,
    kDateFieldCount,
    kSeparator = -1,
    kNoField = -2
};

// A character typed and the field it was typed for: kSeparator between fields, kNoField for what
// no field takes (a number after the last field, a separator of the date before the time).
struct DateKey
{
    char16_t c;
    int field;
};
using DateKeys = std::vector<DateKey>;

// An entry, what kind of entry it is (for the counts) and whether it must be stored.
struct DateEntry
{
    DateKeys keys;
    std::string kind;
    bool mustStore = false;
};

// The order and the shape of a locale's fields, found in the texts of a probe value.
struct DateShape
{
    std::vector<DateEntryField> date, time;
    bool twoDigitYear = false;
    bool twelveHour = false;
    bool halfFirst = false;  // the designator before the hour
    std::u16string dateTail; // the format's own text after the date's last field
};
DateShape DateShapeOf(const TFormatSettings& settings);

// The text of an entry, and the fields its characters were typed for ("-" a separator), for traces.
std::u16string TextOf(const DateKeys& keys);
std::string FieldsOf(const DateKeys& keys);

// Stored fields year to second (what `Expected` has an entry store).
using DateEntryFields = std::array<int, kHalf>;

// What an editor did with an entry: the value stored, or none when it refused the entry.
using DateEntryTyper = std::function<std::optional<TDateTime>(const std::u16string& text, TDateTime shown)>;

// Entries typed and refused by kind.
struct DateEntryCounts
{
    std::map<std::string, std::pair<int, int>> byKind;
    void Add(const std::string& kind, bool refused);
    std::string Summary() const;
};

class DateEntryGenerator
{
public:
    // The entries of the settings' short date format and long time format; `withTime` false makes
    // entries of the date alone.
    explicit DateEntryGenerator(const TFormatSettings& settings, bool withTime = true);

    const DateShape& Shape() const { return m_shape; }

    // A value to make entries of: a random date of 1901 to 2199 and a random time of day.
    static TDateTime RandomValue(std::mt19937& random);

    // The entries of one value: as the locale shows it, each also with one typo, and with faults
    // that make no value (see FaultyEntriesOf).
    std::vector<DateEntry> EntriesOf(TDateTime value, std::mt19937& random) const;

    // The fields stored where the entry is not refused: each typed number, read as the field reads
    // it, else the value shown (a time of day is nothing finer than its typed fields). None where
    // the entry can make no value at all: a number typed for no field or two for one, digits typed
    // without separators that do not fill their fields by the fields' widths.
    std::optional<DateEntryFields> Expected(const DateKeys& keys, TDateTime shown) const;

    // Whether what an editor did with an entry typed over `shown` keeps the invariant.
    testing::AssertionResult Check(const DateEntry& entry, TDateTime shown,
                                   const std::optional<TDateTime>& stored) const;

    // Types every entry of `value` over `shown` and checks each outcome, counting them.
    void CheckAll(TDateTime value, TDateTime shown, std::mt19937& random, const DateEntryTyper& type,
                  DateEntryCounts& counts) const;

private:
    std::vector<DateKeys> PlainEntriesOf(const pal::DateTimeFields& v, std::mt19937& random) const;
    std::vector<DateKeys> TyposOf(const DateKeys& keys, bool timeAlone, std::mt19937& random) const;
    std::vector<DateEntry> FaultyEntriesOf(const pal::DateTimeFields& v, std::mt19937& random) const;
    void AddDate(DateKeys& e, const pal::DateTimeFields& v, char16_t separator, bool padded, bool shortYear,
                 size_t fields, int twice, std::mt19937* random) const;
    void AddTime(DateKeys& e, const pal::DateTimeFields& v, char16_t separator, bool seconds, bool padded,
                 bool withHalf, int twice) const;

    TFormatSettings m_settings;
    DateShape m_shape;
    bool m_withTime;
};

} // namespace testkit

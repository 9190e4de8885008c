#pragma once
// What a user typed into a date or a time, read whole under the format that shows the value: the
// numbers in the order of the format's fields, each whole, with the format's own text, the
// locale's separators, ". / -" or blanks between them (between a date and its time blanks, a "T"
// or the format's own text: a separator after the date's last field only ends the text); month names where
// the format has one, weekday names skipped, the AM/PM designator where the format puts it; full-width forms
// read as the ASCII ones. A number that does not fit its field refuses the entry: no digit ever moves on into
// another field.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/date_time.h"
#include "platform/rtl/date_time_format.h"

namespace pal
{

// The formats of an entry: a date, a time, or a date with its time of day to follow (a time
// typed alone then keeps the date).
struct DateTimeEntryFormat
{
    std::u16string date, time;
};

// A field of an entry's format, in the order typed: the date's fields, then the time's.
struct DateTimeEntryField
{
    DateTimePartKind kind = DateTimePartKind::Year;
    int letters = 0;
    bool twelveHour = false;
    bool inTime = false;
};

std::vector<DateTimeEntryField> DateTimeEntryFields(const DateTimeEntryFormat& format,
                                                    const TFormatSettings& settings);

struct DateTimeEntry
{
    enum class Verdict : unsigned char
    {
        Value,
        NoDate,
        NoTime
    };
    Verdict verdict = Verdict::Value;
    // The value the entry makes with the fields not typed (verdict Value).
    TDateTime value;
    // By field of the format: the number typed (-1 none; a designator 0 before noon, 1 after)
    // and its digits.
    std::vector<int> typed, digits;
    // The field the text ends in, or the one it goes on with.
    int current = 0;
};

// Reads `text` typed from the field `fromField` on (the fields before it keep `shown`). Fields
// not typed keep the value shown, except that a time of day means nothing finer than its typed
// fields (10:30 is 10:30:00). Hours of a 12-hour field: 0 and 13 to 23 are hours of the day; 1 to
// 12 take the designator typed, else the half of the day shown when the hour is all that was
// typed of the time, else the class library's reading (12 noon, 1 to 11 before it). The time's
// first number with an odd count of digits gives its hour one digit ("930") where no other field
// of one digit makes a time too. Years of one or two digits follow the century window, three
// digits make none. A kind of field the format shows twice takes one number.
DateTimeEntry ReadDateTimeEntry(std::u16string_view text, const DateTimeEntryFormat& format, int fromField,
                                TDateTime shown, const TFormatSettings& settings);

} // namespace pal

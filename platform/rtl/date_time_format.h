#pragma once
// The one reader of the class library's date and time formats: a format split into its fields and
// its literal text as FormatDateTime reads it, so that what a value shows under a format and what
// is typed under it are read alike (the date picker types into the fields it shows).

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

class TDateTime;

namespace pal
{

enum class DateTimePartKind : unsigned char
{
    Literal,
    Year,
    Month,
    Day,
    WeekDay,
    Hour,
    Minute,
    Second,
    Millisecond,
    AmPm
};

struct DateTimeFormatPart
{
    DateTimePartKind kind = DateTimePartKind::Literal;
    // Letters of the specifier: y/yy (two digits) or more (four); m/d/h/n/s one digit or two,
    // mmm/ddd short names, mmmm/dddd long ones; z one digit or more, zzz three.
    int letters = 0;
    // An hour of 1 to 12: an am/pm specifier follows before the next hour.
    bool twelveHour = false;
    // The time of "c", shown only when the value has a time of day.
    bool onlyWithTime = false;
    // A literal's text; a designator's texts before and after noon. Views into the format and the
    // settings, valid as long as both are.
    std::u16string_view text, am, pm;
};

// A value taken apart once for all its parts.
struct DateTimeFields
{
    unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 1; // Sunday 1
};
DateTimeFields DecodeDateTimeFields(TDateTime value);

// Calls `part` for each part of the format in order, case-insensitively: d dd ddd dddd, m mm mmm
// mmmm (an m right after an h is minutes), y yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p (the
// letters' case shown), ampm (the settings' texts), aaa aaaa (day names), "quoted" and 'quoted'
// text; '/' and ':' give the settings' separators; ddddd, dddddd, c, t and tt are read in place.
// Any other character is literal.
void ReadDateTimeFormat(std::u16string_view format, const TFormatSettings& settings,
                        const std::function<void(const DateTimeFormatPart&)>& part);

// A part's text for a value: its digits, name, designator or literal text.
void AppendDateTimePart(std::u16string& out, const DateTimeFormatPart& part, const DateTimeFields& value,
                        const TFormatSettings& settings);

} // namespace pal

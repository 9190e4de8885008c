#include "model/comment_file.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

CommentFile::CommentFile() = default;

CommentFile::~CommentFile() = default;

namespace
{

// The first and the last moment of the four-digit years (the class library's MinDateTime and
// MaxDateTime): what a document holds is kept within them.
constexpr double kFirstMoment = -693593.0;
constexpr double kLastMoment = 2958465.0 + 86399999.0 / 86400000.0;

// A date beyond the four-digit years (to the millisecond) is the nearest moment within them.
TDateTime WithinYears(TDateTime value)
{
    if (value.Val >= kFirstMoment && value.Val <= kLastMoment) return value; // nearly always
    unsigned short year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    if (year > 9999 || (year == 9999 && value.Val > kLastMoment)) return TDateTime(kLastMoment);
    if (year < 1) return TDateTime(kFirstMoment);
    return value;
}

TDateTime Converted(const UnicodeString& text, const DocumentDialect& dialect)
{
    if (dialect.iso8601Dates)
    {
        TDateTime value;
        if (TryISO8601ToDate(text, value, true)) return value;
        const int dot = text.Pos(u".");
        if (dot == 0) return Now();
        // Fractions (and a zone after them) the parser refused are dropped.
        return ISO8601ToDate(text.SubString(1, dot - 1) + u"Z", true);
    }
    TDateTime value;
    if (TryStrToDateTime(text, value)) return value;
    return Now();
}

} // namespace

TDateTime CommentFile::ConvertToTDateTime(const UnicodeString& text, const DocumentDialect& dialect)
{
    return WithinYears(Converted(text, dialect));
}

UnicodeString CommentFile::ConvertFromTDateTime(TDateTime value)
{
    // The fields of "yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'" filled directly: every date of a
    // document goes through here.
    unsigned short year, month, day, hour, minute, second, msec;
    DecodeDateTime(WithinYears(value), year, month, day, hour, minute, second, msec);
    const struct
    {
        unsigned value;
        int digits;
        char16_t after;
    } fields[] = {{year, 4, u'-'},   {month, 2, u'-'},  {day, 2, u'T'}, {hour, 2, u':'},
                  {minute, 2, u':'}, {second, 2, u'.'}, {msec, 3, u'Z'}};
    std::u16string text(24, u'0');
    size_t at = 0;
    for (const auto& field : fields)
    {
        unsigned value = field.value;
        for (int i = field.digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
        at += field.digits;
        text[at++] = field.after;
    }
    return UnicodeString(std::move(text));
}

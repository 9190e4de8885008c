#include "model/comment_file.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

bool CommentFile::LoadISO8601 = false;
bool CommentFile::LoadDotFloat = false;

CommentFile::CommentFile()
{
    LoadISO8601 = false;
    LoadDotFloat = false;
}

CommentFile::~CommentFile() = default;

TDateTime CommentFile::ConvertToTDateTime(const UnicodeString& text)
{
    if (LoadISO8601)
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

UnicodeString CommentFile::ConvertFromTDateTime(TDateTime value)
{
    // The fields of "yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'" filled directly: every date of a
    // document goes through here.
    unsigned short year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    char16_t text[24];
    auto put = [&text](int at, unsigned value, int digits)
    {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, day, 2);
    text[10] = u'T';
    put(11, hour, 2);
    text[13] = u':';
    put(14, minute, 2);
    text[16] = u':';
    put(17, second, 2);
    text[19] = u'.';
    put(20, msec, 3);
    text[23] = u'Z';
    return UnicodeString(text, 24);
}

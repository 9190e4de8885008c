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
    return FormatDateTime(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'", value);
}

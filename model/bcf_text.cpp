/*
 * Converts between the store's local date-times and BCF date texts, and reads BCF booleans.
 * BcfDateTime converts from UTC only when HasZone finds a zone marker.
 */
#include "model/bcf_text.h"

#include "model/comment_file.h"
#include "platform/rtl/dateutils.h"

namespace
{

// Whether an ISO 8601 text names its zone: "Z" or a sign after the time of day.
bool HasZone(const std::u16string& text)
{
    // The zone is searched only from the time separator on, so the date's '-' separators are not
    // read as an offset.
    const size_t time = text.find_first_of(u"Tt ", 8);
    if (time == std::u16string::npos) return false;
    return text.find_first_of(u"Zz+-", time) != std::u16string::npos;
}

} // namespace

UnicodeString BcfDateText(const LocalDateTime& localTime)
{
    return CommentFile::ConvertFromTDateTime(localTime.ToUniversal());
}

LocalDateTime BcfDateTime(const UnicodeString& text)
{
    const UnicodeString trimmed = text.Trim();
    TDateTime value;
    if (TryISO8601ToDate(trimmed, value, true))
        return HasZone(trimmed.u16()) ? LocalDateTime::FromUniversal(value) : LocalDateTime(value);
    // Falls back on the untrimmed text.
    return CommentFile::ConvertToTDateTime(text, DocumentDialect{});
}

bool BcfBool(const UnicodeString& text)
{
    const UnicodeString value = text.Trim().LowerCase();
    return value == u"true" || value == u"1";
}

#pragma once
// Values as BCF documents hold them: dates are UTC with "Z" on writing, and any offset a reader
// meets is turned into local time; the topic store itself keeps local date-times.

#include "model/local_date_time.h"
#include "platform/rtl/ustring.h"

// "yyyy-mm-ddThh:nn:ss.zzzZ" of the moment the local date-time names.
UnicodeString BcfDateText(const LocalDateTime& localTime);
// A date text of a BCF document as local time: a text with "Z" or an offset is converted from
// that zone, one without a zone keeps its clock time. A text the ISO 8601 reader refuses goes to
// CommentFile::ConvertToTDateTime (current time, or EConvertError when its retry fails too).
LocalDateTime BcfDateTime(const UnicodeString& text);
// xs:boolean: "true" and "1" (surrounding blanks and case aside) are true, anything else false.
bool BcfBool(const UnicodeString& text);

/*
 * Formats exception messages through pal::VFormatW and raises the list index error.
 */
#include "platform/rtl/exceptions.h"

UnicodeString Exception::FormatMessage(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    UnicodeString s(pal::VFormatW(fmt, args));
    va_end(args);
    return s;
}

void pal::ListIndexError(int index)
{
    throw EListError(Exception::FormatMessage(u"List index out of bounds (%d)", index));
}

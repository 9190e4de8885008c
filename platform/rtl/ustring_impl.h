/*
 * Out-of-line members of AnsiStringT. operator[] gives checked 1-based byte access and raises
 * through pal::ThrowRangeError. The printf family formats with pal::VFormatA directly into the
 * stored bytes, with no code-page conversion.
 */
#pragma once
// Out-of-line template members of AnsiStringT (included from ustring.h).

#include "platform/rtl/format.h"

namespace pal
{
// Declared [[noreturn]] so that the operator[] bodies need no return on the failing path; it is
// defined in ustring.cpp.
[[noreturn]] void ThrowRangeError(int index, int length);
}

template <unsigned short CP>
char& AnsiStringT<CP>::operator[](int index)
{
    // Indexes count bytes, not characters, so a multi-byte UTF-8 character spans several indexes.
    if (index < 1 || index > Length()) pal::ThrowRangeError(index, Length());
    return m_s[index - 1];
}

template <unsigned short CP>
char AnsiStringT<CP>::operator[](int index) const
{
    if (index < 1 || index > Length()) pal::ThrowRangeError(index, Length());
    return m_s[index - 1];
}

template <unsigned short CP>
AnsiStringT<CP>& AnsiStringT<CP>::printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    m_s = pal::VFormatA(fmt, args);
    va_end(args);
    return *this;
}

template <unsigned short CP>
AnsiStringT<CP>& AnsiStringT<CP>::sprintf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // The same as printf; cat_sprintf below appends instead of replacing.
    m_s = pal::VFormatA(fmt, args);
    va_end(args);
    return *this;
}

template <unsigned short CP>
AnsiStringT<CP>& AnsiStringT<CP>::cat_sprintf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    m_s += pal::VFormatA(fmt, args);
    va_end(args);
    return *this;
}

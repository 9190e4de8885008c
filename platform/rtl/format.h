#pragma once
// The one printf of the platform, following the Microsoft conventions for narrow and wide output:
// in a wide format %s is a wide text and %hs a narrow one; in a narrow format %s is narrow and
// %ls/%ws wide; %S swaps; %ls is always wide (UTF-16, never wchar_t). Narrow texts are in the
// system code page (Windows-1250). Supported: %d %i %u %o %x %X %c %C %s %S %f %F %e %E %g %G %a %p
// %n is refused (written as nothing). Flags - + space # 0, width, precision, '*', length
// modifiers h hh l ll L I64 I32 z j t.

#include <cstdarg>
#include <cstddef>
#include <string>

namespace pal
{

std::u16string VFormatW(const char16_t* fmt, va_list args);
std::string VFormatA(const char* fmt, va_list args);
std::u16string FormatW(const char16_t* fmt, ...);
std::string FormatA(const char* fmt, ...);

// Bounded forms: write at most size units including the terminator, always terminated when size
// is not 0. Return the length written, or -1 when the output was cut.
int VFormatToW(char16_t* buffer, size_t size, const char16_t* fmt, va_list args);
int VFormatToA(char* buffer, size_t size, const char* fmt, va_list args);

} // namespace pal

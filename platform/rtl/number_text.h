#pragma once
// Reals as text the way the C library's printf and strtod make and read them in the "C" locale,
// whatever locale the process runs in (desktop programs start with setlocale(LC_ALL, "")): the
// one formatter and parser of numbers in files, documents, archives and scripts.

#include <cstddef>
#include <string>
#include <string_view>

namespace pal
{

// The body of printf's conversion conv (f F e E g G a A) of the value: precision < 0 takes the
// conversion's default, alt is the '#' flag. No sign flag and no padding.
std::string RealText(double value, char conv, int precision = -1, bool alt = false);
std::string RealText(long double value, char conv, int precision = -1, bool alt = false);

struct RealPrefix
{
    double value = 0;
    // Characters taken; 0 when the text does not start with a number.
    size_t length = 0;
    // The number is beyond a double: value is +-HUGE_VAL, or 0 when it is too small.
    bool outOfRange = false;
};

// The longest number at the start of the text, as strtod reads it: white space, a sign, decimal
// or hexadecimal ("0x") digits with '.' and an exponent, "inf", "infinity" or "nan".
RealPrefix ParseReal(std::string_view text);

} // namespace pal

#pragma once
// Number to text and back, as the class library's SysUtils does it: IntToStr, IntToHex,
// FloatToStr (15 significant digits, general format), FloatToStrF, FormatFloat and the
// StrToInt/StrToFloat families. Conversions without a settings argument use FormatSettings.

#include <concepts>
#include <cstdint>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/ustring.h"

namespace pal
{
UnicodeString SignedToStr(long long value);
UnicodeString UnsignedToStr(unsigned long long value);
UnicodeString UnsignedToHex(unsigned long long value, int digits);
} // namespace pal

template <std::integral T>
UnicodeString IntToStr(T value)
{
    if constexpr (std::is_signed_v<T>)
        return pal::SignedToStr(value);
    else
        return pal::UnsignedToStr(value);
}

// Enumerations and other types that convert to int.
inline UnicodeString IntToStr(int value)
{
    return pal::SignedToStr(value);
}

template <std::integral T>
UnicodeString UIntToStr(T value)
{
    return pal::UnsignedToStr(static_cast<std::make_unsigned_t<T>>(value));
}

// Upper-case hex of the value's two's complement at the width of its type, padded with zeros to
// at least digits characters.
template <std::integral T>
UnicodeString IntToHex(T value, int digits = static_cast<int>(sizeof(T) * 2))
{
    using U = std::make_unsigned_t<T>;
    return pal::UnsignedToHex(static_cast<U>(value), digits);
}

// Leading blanks, a sign, decimal digits or hex after '$', 'x' or "0x"; nothing may follow.
// EConvertError "'<text>' is not a valid integer value" on failure or overflow.
int StrToInt(const UnicodeString& s);
int StrToIntDef(const UnicodeString& s, int defaultValue);
bool TryStrToInt(const UnicodeString& s, int& value);
int64_t StrToInt64(const UnicodeString& s);
int64_t StrToInt64Def(const UnicodeString& s, int64_t defaultValue);
bool TryStrToInt64(const UnicodeString& s, int64_t& value);

enum TFloatFormat
{
    ffGeneral,
    ffExponent,
    ffFixed,
    ffNumber,
};

// General format with 15 significant digits: "0.1", "1E20", "1E-5", "1.23456789012346E17";
// "NAN", "INF", "-INF"; negative zero gives "0".
UnicodeString FloatToStr(double value);
UnicodeString FloatToStr(double value, const TFormatSettings& settings);
UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                          const TFormatSettings& settings);

// Format strings with '0' '#' '.' ',' "E+0" "E-0", quoted literals and up to three sections
// (positive;negative;zero) separated by ';'.
UnicodeString FormatFloat(const UnicodeString& format, double value);
UnicodeString FormatFloat(const UnicodeString& format, double value, const TFormatSettings& settings);

// Decimal separator of the settings, optional exponent, blanks around; "NAN", "INF", "-INF".
// EConvertError "'<text>' is not a valid floating point value" on failure or overflow.
double StrToFloat(const UnicodeString& s);
double StrToFloat(const UnicodeString& s, const TFormatSettings& settings);
bool TryStrToFloat(const UnicodeString& s, double& value);
bool TryStrToFloat(const UnicodeString& s, double& value, const TFormatSettings& settings);
double StrToFloatDef(const UnicodeString& s, double defaultValue);
double StrToFloatDef(const UnicodeString& s, double defaultValue, const TFormatSettings& settings);

// A number (0 is false, any other true) or "True"/"False" in any letter case.
// EConvertError "'<text>' is not a valid boolean value" otherwise.
bool StrToBool(const UnicodeString& s);
bool TryStrToBool(const UnicodeString& s, bool& value);
// "-1"/"0", or "True"/"False" with useBoolStrs.
UnicodeString BoolToStr(bool value, bool useBoolStrs = false);

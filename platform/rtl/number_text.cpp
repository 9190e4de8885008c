/*
 * Formats reals with std::to_chars and reads them with std::from_chars, which ignore the locale,
 * and adds what printf and strtod do beyond them. Text writes infinities and NaN itself, picks the
 * conversion and upper-cases for F, E, G and A; General builds %g from a scientific text and its
 * exponent. ParseReal skips blanks and a sign, tries hexadecimal after "0x" before decimal, and
 * asks Magnitude whether an out-of-range number overflowed or underflowed.
 */
#include "platform/rtl/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pal
{
namespace
{

// std::to_chars into a string sized for the precision: fixed texts of large values run to 309
// digits before the point (4,933 for a long double).
template <typename T>
std::string Chars(T value, std::chars_format format, int precision)
{
    char small[512];
    // Example: a double at precision 6 needs 336 bytes and uses the stack buffer; precision 200
    // needs 530 and takes a heap string.
    const size_t size = static_cast<size_t>(precision > 0 ? precision : 0) + (sizeof(T) > 8 ? 5000 : 330);
    if (size <= sizeof small)
    {
        auto result = precision < 0 ? std::to_chars(small, small + sizeof small, value, format)
                                    : std::to_chars(small, small + sizeof small, value, format, precision);
        return std::string(small, result.ptr);
    }
    std::string text(size, '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

// Where the exponent of a scientific or hexadecimal text starts ('e' or 'p'), else its end.
size_t ExponentAt(const std::string& text)
{
    size_t at = text.find_first_of("ep");
    return at == std::string::npos ? text.size() : at;
}

// The '#' flag: a decimal point even without digits after it.
void KeepPoint(std::string& text)
{
    const size_t at = ExponentAt(text);
    // "1e+05" becomes "1.e+05", and "12" becomes "12.".
    if (text.find('.') >= at) text.insert(at, 1, '.');
}

int DecimalExponent(const std::string& scientific)
{
    const size_t at = scientific.find('e');
    int exponent = 0;
    if (at == std::string::npos) return 0;
    const char* first = scientific.data() + at + 1;
    // from_chars takes no '+', so it is skipped; a text without 'e' answers 0.
    if (*first == '+') ++first;
    std::from_chars(first, scientific.data() + scientific.size(), exponent);
    return exponent;
}

// %g: the shorter of %e and %f by the C rule, trailing zeros dropped unless alt.
template <typename T>
std::string General(T value, int precision, bool alt)
{
    const int p = precision < 0 ? 6 : precision == 0 ? 1 : precision;
    std::string text = Chars(value, std::chars_format::scientific, p - 1);
    const int x = DecimalExponent(text);
    // Example with p 6: 0.0001 gives "1.00000e-04", exponent -4, so fixed with 9 decimals,
    // "0.000100000", trimmed below to "0.0001"; 1234567 has exponent 6, not below p, so it stays
    // scientific.
    if (p > x && x >= -4) text = Chars(value, std::chars_format::fixed, p - 1 - x);
    if (alt)
    {
        KeepPoint(text);
        return text;
    }
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    const size_t at = ExponentAt(text);
    size_t keep = at;
    while (keep > point + 1 && text[keep - 1] == '0')
        --keep;
    // A point left with no digits goes too: "100.000" trims to "100." and then to "100".
    if (keep == point + 1) keep = point;
    text.erase(keep, at - keep);
    return text;
}

template <typename T>
std::string Text(T value, char conv, int precision, bool alt)
{
    const bool upper = conv >= 'A' && conv <= 'Z';
    const char lower = upper ? static_cast<char>(conv - 'A' + 'a') : conv;
    std::string text;
    // Handled before any conversion, so the "0x" prefix and the '#' point are never added to inf
    // or nan.
    if (!std::isfinite(value))
    {
        text = std::signbit(value) ? "-" : "";
        text += std::isnan(value) ? "nan" : "inf";
    }
    else
    {
        switch (lower)
        {
        case 'e':
            text = Chars(value, std::chars_format::scientific, precision < 0 ? 6 : precision);
            if (alt) KeepPoint(text);
            break;
        case 'g':
            text = General(value, precision, alt);
            break;
        case 'a':
            text = Chars(value, std::chars_format::hex, precision);
            // std::to_chars writes no "0x", so it goes in after any minus sign: "-1.8p+1" becomes
            // "-0x1.8p+1".
            text.insert(std::signbit(value) ? 1 : 0, "0x");
            if (alt) KeepPoint(text);
            break;
        default:
            text = Chars(value, std::chars_format::fixed, precision < 0 ? 6 : precision);
            if (alt && text.find('.') == std::string::npos) text += '.';
            break;
        }
    }
    // Covers the exponent letter, "0x" and inf or nan alike, as in "0X1.8P+1" and "INF".
    if (upper)
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsBlank(char c)
{
    // Space and '\t' through '\r' (tab, newline, vertical tab, form feed, carriage return).
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Where the first significant digit of a number stands, with its exponent: above 0 for a number
// too large for a double, else one too small.
long Magnitude(std::string_view number)
{
    const bool hex = number.size() > 1 && (number[1] | 0x20) == 'x';
    if (hex) number.remove_prefix(2);
    const size_t e = number.find_first_of(hex ? "pP" : "eE");
    long exponent = 0;
    if (e != std::string_view::npos)
    {
        const char* first = number.data() + e + 1;
        if (*first == '+') ++first;
        std::from_chars(first, number.data() + number.size(), exponent);
        number = number.substr(0, e);
    }
    const size_t point = std::min(number.find('.'), number.size());
    const size_t digit = number.find_first_not_of("0.");
    if (digit == std::string_view::npos) return -1;
    // The place is one more than the power of ten of the first significant digit: "1e400" gives 1
    // + 400 = 401, so HUGE_VAL; "0.001e-400" gives -2 - 400, so 0. A hexadecimal digit counts as 4
    // binary places to match the 'p' exponent.
    const long place =
        digit < point ? static_cast<long>(point - digit) : -static_cast<long>(digit - point) + 1;
    return (hex ? place * 4 : place) + exponent;
}

} // namespace

std::string RealText(double value, char conv, int precision, bool alt)
{
    return Text(value, conv, precision, alt);
}

std::string RealText(long double value, char conv, int precision, bool alt)
{
    return Text(value, conv, precision, alt);
}

RealPrefix ParseReal(std::string_view text)
{
    RealPrefix out;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p != end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // from_chars takes neither a sign of ours nor the "0x" of a hexadecimal number.
    if (p == end || *p == '-' || *p == '+') return out;
    double value = 0;
    std::from_chars_result result{p, std::errc::invalid_argument};
    // The third character must be a hex digit or '.', else "0x" is no prefix and the decimal read
    // below takes just the "0".
    if (end - p > 2 && p[0] == '0' && (p[1] | 0x20) == 'x' && (IsHexDigit(p[2]) || p[2] == '.'))
        result = std::from_chars(p + 2, end, value, std::chars_format::hex);
    if (result.ec == std::errc::invalid_argument) result = std::from_chars(p, end, value);
    if (result.ec == std::errc::invalid_argument) return out;
    if (result.ec == std::errc::result_out_of_range)
    {
        out.outOfRange = true;
        value = Magnitude(std::string_view(p, static_cast<size_t>(result.ptr - p))) > 0 ? HUGE_VAL : 0.0;
    }
    out.value = negative ? -value : value;
    // Counted from the start of the text, leading blanks and sign included.
    out.length = static_cast<size_t>(result.ptr - begin);
    return out;
}

} // namespace pal

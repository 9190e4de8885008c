/*
 * Converts numbers to and from text, using the separators of a TFormatSettings. Parsing reads
 * integers in decimal or hex within the target type's range, floats through an ASCII copy handed
 * to ParseReal, and booleans by name or by number. Formatting goes through Decimal: ToDecimal
 * takes 17 significant digits from the C library, RoundToDecimals and RoundToSignificant round
 * half away from zero on the digit string, and GeneralText, FixedText and ApplySection (the
 * FormatFloat picture strings) read missing positions as zeros through DigitAt. Non-finite values
 * become NAN, INF or -INF before any of this.
 */
#include "platform/rtl/conversion.h"
#include "platform/rtl/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/number_text.h"

namespace
{

// A decimal number 0.d1d2d3... x 10^exponent; no trailing zeros in digits, empty for zero.
struct Decimal
{
    // Taken from signbit, so -0.0 counts as negative; the text builders leave out the minus for
    // zero.
    bool negative = false;
    std::string digits;
    // The value is 0.digits x 10^exponent: 123.45 is digits "12345" with exponent 3, and 0.05 is
    // "5" with -1.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero always gets exponent 0, so all zero Decimals are alike.
    if (d.digits.empty()) d.exponent = 0;
}

void RoundToSignificant(Decimal& d, int count);

// The value rounded to precision significant digits (1..17), half away from zero: the C
// library's 17 digits (enough to tell every double apart), rounded again here, so that exact
// ties such as 1234.5 go up as in the class library rather than to even.
Decimal ToDecimal(double value, int precision)
{
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    Decimal d;
    d.negative = std::signbit(value);
    // Sixteen digits after the point plus one before it give the 17 significant digits, e.g.
    // 1.2345000000000000e+02 for 123.45.
    const std::string text = pal::RealText(std::fabs(value), 'e', 16);
    const char* p = text.c_str();
    // The point is skipped, and the digits stop at the 'e'.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    // The text has the form d.ddd x 10^e, so the exponent grows by one for the 0.ddd form: e+02
    // becomes 3.
    d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    StripTrailingZeros(d);
    RoundToSignificant(d, precision);
    return d;
}

// Rounds half away from zero so that at most decimals digits follow the decimal point
// (a negative count rounds to tens, hundreds...).
void RoundToDecimals(Decimal& d, int decimals)
{
    if (d.IsZero()) return;
    // keep counts the digits that stay: "12345" at exponent 3 with 1 decimal keeps 4, looks at the
    // '5', and rounds up to "1235", which is 123.5.
    long long keep = static_cast<long long>(d.exponent) + decimals;
    if (keep >= static_cast<long long>(d.digits.size())) return;
    // Even the first digit lies past the cut: 0.0004 (digits "4", exponent -3) at 2 decimals has
    // keep -1 and becomes zero.
    if (keep < 0)
    {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // keep 0 still rounds: 0.006 at 2 decimals clears every digit, then the carry below inserts
    // '1' at exponent -1, giving 0.01.
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up)
    {
        long long i = keep - 1;
        // The carry runs through nines: 9.99 at 1 decimal keeps "99", both digits turn to '0', and
        // the inserted '1' makes "100" at exponent 2, which is stripped to "1" and means 10.
        while (i >= 0 && d.digits[i] == '9')
        {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0)
            ++d.digits[i];
        else
        {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

// Rounds to count significant digits.
void RoundToSignificant(Decimal& d, int count)
{
    // 123.45 at 2 significant digits rounds at -1 decimals and keeps "12" at exponent 3, which is
    // 120.
    RoundToDecimals(d, count - d.exponent);
}

char16_t DigitAt(const Decimal& d, long long index)
{
    // Positions outside the digits read as '0', so 1200 (digits "12", exponent 4) still yields
    // four integer digits.
    return index >= 0 && index < static_cast<long long>(d.digits.size())
               ? static_cast<char16_t>(d.digits[index])
               : u'0';
}

std::u16string ExponentText(int exponent, bool plusSign, int minDigits)
{
    std::u16string s;
    if (exponent < 0)
        s += u'-';
    else if (plusSign)
        s += u'+';
    std::string n = std::to_string(exponent < 0 ? -exponent : exponent);
    // Zeros pad the magnitude to minDigits: -5 with 2 gives "-05".
    for (int i = static_cast<int>(n.size()); i < minDigits; ++i)
        s += u'0';
    for (char c : n)
        s += static_cast<char16_t>(c);
    return s;
}

// Integer digits of d (at least "0") and, when thousands is set, grouped by three.
std::u16string IntegerPart(const Decimal& d, const TFormatSettings& fs, bool thousands)
{
    std::u16string s;
    if (d.exponent <= 0) return u"0";
    for (int i = 0; i < d.exponent; ++i)
    {
        s += DigitAt(d, i);
        int left = d.exponent - 1 - i;
        // A separator follows each digit that leaves a multiple of three digits after it: 1234567
        // becomes 1,234,567 with ',' as the separator.
        if (thousands && left > 0 && left % 3 == 0) s += fs.ThousandSeparator;
    }
    return s;
}

std::u16string FixedText(const Decimal& d, int decimals, const TFormatSettings& fs, bool thousands)
{
    std::u16string s;
    // Callers round before this point, so -0.001 at 2 decimals prints 0.00 with no minus.
    if (d.negative && !d.IsZero()) s += u'-';
    s += IntegerPart(d, fs, thousands);
    if (decimals > 0)
    {
        s += fs.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            s += DigitAt(d, static_cast<long long>(d.exponent) + i);
    }
    return s;
}

std::u16string GeneralText(double value, int precision, int expDigits, const TFormatSettings& fs)
{
    if (precision > 15) precision = 15;
    Decimal d = ToDecimal(value, precision);
    if (d.IsZero()) return u"0";
    std::u16string s;
    if (d.negative) s += u'-';
    // Scientific form when the integer part needs more digits than precision, or when the value is
    // below 0.0001: 1e-5 (exponent -4) prints 1E-5, while 0.0001 (exponent -3) stays plain.
    if (d.exponent > precision || d.exponent < -3)
    {
        s += static_cast<char16_t>(d.digits[0]);
        if (d.digits.size() > 1)
        {
            s += fs.DecimalSeparator;
            for (size_t i = 1; i < d.digits.size(); ++i)
                s += static_cast<char16_t>(d.digits[i]);
        }
        s += u'E';
        // Subtracting one returns from the 0.ddd form to the d.ddd form.
        s += ExponentText(d.exponent - 1, false, expDigits);
        return s;
    }
    s += IntegerPart(d, fs, false);
    // Negative exponents read leading zeros through DigitAt: 0.0001 has 1 - (-3) = 4 fraction
    // digits, "0001".
    long long fracDigits = static_cast<long long>(d.digits.size()) - d.exponent;
    if (fracDigits > 0)
    {
        s += fs.DecimalSeparator;
        for (long long i = 0; i < fracDigits; ++i)
            s += DigitAt(d, d.exponent + i);
    }
    return s;
}

std::u16string SpecialText(double value)
{
    if (std::isnan(value)) return u"NAN";
    return value > 0 ? u"INF" : u"-INF";
}

// ---- integer parsing ----

bool ParseInteger(const std::u16string& s, long long minValue, long long maxValue, unsigned long long hexMax,
                  long long& out)
{
    size_t i = 0;
    // Only leading spaces are skipped; a trailing space fails in the digit loop.
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    unsigned base = 10;
    // A hex marker is '$', 'x' or 'X' alone, or "0x"/"0X". It comes after the sign, so "-$10"
    // reads as -16.
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X'))
        base = 16, ++i;
    else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X'))
        base = 16, i += 2;
    // Nothing left after the sign or marker fails, so "", "-" and "$" are rejected.
    if (i >= s.size()) return false;
    unsigned long long v = 0;
    // The negative bound is computed as -(min+1)+1 so that min itself is never negated: for int,
    // 2147483647 + 1 = 2147483648.
    unsigned long long limit = base == 16 ? hexMax
                                          : (negative ? static_cast<unsigned long long>(-(minValue + 1)) + 1
                                                      : static_cast<unsigned long long>(maxValue));
    for (; i < s.size(); ++i)
    {
        char16_t c = s[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // v*base + digit <= limit holds exactly when v <= (limit - digit)/base, and this is tested
        // before multiplying, so nothing overflows: for int, "2147483648" fails while
        // "-2147483648" passes.
        if (v > (limit - digit) / base) return false;
        v = v * base + digit;
    }
    if (base == 16)
    {
        // Hex is the two's complement bit pattern at the target width.
        long long r = hexMax == 0xFFFFFFFFull
                          ? static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(v)))
                          : static_cast<long long>(v);
        out = negative ? -r : r;
        return true;
    }
    // Unsigned negation and then the cast give the two's complement value, so v = 2^63 with a
    // minus becomes the 64-bit minimum.
    out = negative ? static_cast<long long>(0 - v) : static_cast<long long>(v);
    return true;
}

[[noreturn]] void ThrowInvalidInteger(const UnicodeString& s)
{
    throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid integer value", s.c_str()));
}

// An integer of T's range; hex texts may fill all of T's bits.
template <typename T>
bool TryInteger(const UnicodeString& s, T& value)
{
    long long v;
    // The unsigned maximum has all bits set at T's width; for int it is 0xFFFFFFFF, which selects
    // the 32-bit reading of hex.
    if (!ParseInteger(s.u16(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                      std::numeric_limits<std::make_unsigned_t<T>>::max(), v))
        return false;
    value = static_cast<T>(v);
    return true;
}

template <typename T>
T IntegerOrThrow(const UnicodeString& s)
{
    T v;
    if (!TryInteger(s, v)) ThrowInvalidInteger(s);
    return v;
}

template <typename T>
T IntegerOrDefault(const UnicodeString& s, T defaultValue)
{
    T v;
    return TryInteger(s, v) ? v : defaultValue;
}

// ---- float parsing ----

bool EqualsNoCase(const std::u16string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        char16_t c = a[i];
        // Only a is folded from ASCII lowercase to uppercase, so b must be written in uppercase.
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (c != static_cast<unsigned char>(b[i])) return false;
    }
    return i == a.size() && !b[i];
}

bool ParseFloat(const UnicodeString& text, double& value, const TFormatSettings& fs)
{
    // Surrounding spaces are trimmed here, unlike in the integer parser.
    std::u16string s = text.Trim().u16();
    if (EqualsNoCase(s, "NAN"))
    {
        value = std::nan("");
        return true;
    }
    if (EqualsNoCase(s, "INF") || EqualsNoCase(s, "+INF"))
    {
        value = HUGE_VAL;
        return true;
    }
    if (EqualsNoCase(s, "-INF"))
    {
        value = -HUGE_VAL;
        return true;
    }
    // The ASCII copy puts '.' where the settings' separator was, so ParseReal always receives the
    // same form whatever the locale.
    std::string ascii;
    size_t i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ascii += static_cast<char>(s[i++]);
    int mantissaDigits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ascii += static_cast<char>(s[i++]), ++mantissaDigits;
    if (i < s.size() && s[i] == fs.DecimalSeparator)
    {
        ascii += '.';
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ascii += static_cast<char>(s[i++]), ++mantissaDigits;
    }
    // At least one mantissa digit is required: "5." and ".5" pass, while "." and "e5" fail.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E'))
    {
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ascii += static_cast<char>(s[i++]);
        int expDigits = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ascii += static_cast<char>(s[i++]), ++expDigits;
        // An 'e' needs exponent digits: "1e" and "1e+" fail.
        if (expDigits == 0) return false;
    }
    // Anything left over, such as a thousands separator or a second point, fails.
    if (i != s.size()) return false;
    double v = pal::ParseReal(ascii).value;
    // An infinite result fails; only the names above produce infinity.
    if (std::isinf(v)) return false;
    value = v;
    return true;
}

[[noreturn]] void ThrowInvalidFloat(const UnicodeString& s)
{
    throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid floating point value", s.c_str()));
}

// ---- FormatFloat ----

// The sections of a format string, split at ';' outside quotes.
std::vector<std::u16string> SplitSections(const std::u16string& format)
{
    // Starts with one empty section, so a format without ';' is a single section.
    std::vector<std::u16string> sections(1);
    char16_t quote = 0;
    for (char16_t c : format)
    {
        if (quote)
        {
            if (c == quote) quote = 0;
        }
        else if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u';')
        {
            sections.emplace_back();
            continue;
        }
        // Quote characters stay in the section text, and ApplySection drops them when it copies
        // literals; "0.00;(0.00);'zero'" gives three sections.
        sections.back() += c;
    }
    return sections;
}

struct SectionLayout
{
    int intPlaceholders = 0; // '0' and '#' before the decimal point
    int minInt = 0;          // from the first '0' before the point up to the point
    int maxDec = 0;          // placeholders after the point
    int minDec = 0;          // up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
};

SectionLayout ScanSection(const std::u16string& section)
{
    SectionLayout l;
    bool afterPoint = false;
    int firstZero = -1;
    char16_t quote = 0;
    for (size_t i = 0; i < section.size(); ++i)
    {
        char16_t c = section[i];
        if (quote)
        {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c)
        {
        case u'\'':
        case u'"':
            quote = c;
            break;
        case u'0':
        case u'#':
            if (afterPoint)
            {
                ++l.maxDec;
                // minDec follows the last '0': "0.0#" gives maxDec 2 and minDec 1.
                if (c == u'0') l.minDec = l.maxDec;
            }
            else
            {
                if (c == u'0' && firstZero < 0) firstZero = l.intPlaceholders;
                ++l.intPlaceholders;
            }
            break;
        case u'.':
            afterPoint = true;
            break;
        case u',':
            l.thousands = true;
            break;
        case u'E':
        case u'e':
            // Only an 'E' or 'e' followed by a sign starts the exponent. The zeros after it are
            // skipped so they are not counted as placeholders. An 'E' without a sign, or a second
            // one, is plain text.
            if (!l.scientific && i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-'))
            {
                l.scientific = true;
                i += 1;
                while (i + 1 < section.size() && section[i + 1] == u'0')
                    ++i;
            }
            break;
        default:
            break;
        }
    }
    // "#,##0" has 4 integer placeholders with its first '0' at 3, so minInt is 1.
    if (firstZero >= 0) l.minInt = l.intPlaceholders - firstZero;
    return l;
}

std::u16string ApplySection(const std::u16string& section, const SectionLayout& l, Decimal d, bool withMinus,
                            const TFormatSettings& fs)
{
    int exponent = 0;
    if (l.scientific)
    {
        // 1234.5 under "0.00E+00": one integer digit plus two decimals give 3 significant digits,
        // "123" at exponent 4; exponent becomes 3 and d reads 1.23, which prints 1.23E+03.
        int intDigits = l.intPlaceholders > 0 ? l.intPlaceholders : 1;
        int significant = intDigits + l.maxDec;
        if (significant > 15) significant = 15;
        RoundToSignificant(d, significant);
        if (!d.IsZero())
        {
            exponent = d.exponent - intDigits;
            d.exponent = intDigits;
        }
    }
    else
        RoundToDecimals(d, l.maxDec);

    // Integer digits, padded with zeros to the '0' placeholders.
    std::u16string intDigits;
    // A value below 1 gives no integer digits, and only minInt pads: 0.5 prints ".5" under "#.##"
    // and "0.5" under "0.##".
    for (int i = 0; i < d.exponent; ++i)
        intDigits += DigitAt(d, i);
    while (static_cast<int>(intDigits.size()) < l.minInt)
        intDigits.insert(intDigits.begin(), u'0');
    // Fraction digits, cut after the last non-zero one but kept up to the '0' placeholders.
    std::u16string fracDigits;
    for (int i = 0; i < l.maxDec; ++i)
        fracDigits += DigitAt(d, static_cast<long long>(d.exponent) + i);
    // 1.5 under "0.0#" gives the fraction "50", which is trimmed to "5".
    while (static_cast<int>(fracDigits.size()) > l.minDec && fracDigits.back() == u'0')
        fracDigits.pop_back();

    std::u16string out;
    if (withMinus) out += u'-';
    const int intLen = static_cast<int>(intDigits.size());
    int intIndex = 0; // placeholders before the point seen so far
    int fracIndex = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    auto emitInt = [&](int digitIndex)
    {
        out += intDigits[digitIndex];
        int left = intLen - 1 - digitIndex;
        // Separators depend on position in the whole integer digit string, not on where the
        // placeholders stand.
        if (l.thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    };
    for (size_t i = 0; i < section.size(); ++i)
    {
        char16_t c = section[i];
        if (c == u'\'' || c == u'"')
        {
            size_t end = section.find(c, i + 1);
            if (end == std::u16string::npos) end = section.size();
            // Text between quotes goes out unchanged; an unclosed quote runs to the end of the
            // section.
            out.append(section, i + 1, end - i - 1);
            i = end;
            continue;
        }
        if (c == u'0' || c == u'#')
        {
            if (!afterPoint)
            {
                // 12345 under "#0" has offset 3: the first placeholder prints 1, 2, 3 and then 4,
                // the second prints 5. With 5 under "##0" the offset is -2, and only the last
                // placeholder prints.
                int offset = intLen - l.intPlaceholders; // digits without a placeholder of their own
                if (intIndex == 0)
                    for (int k = 0; k < offset; ++k)
                        emitInt(k);
                int digitIndex = intIndex + offset;
                if (digitIndex >= 0 && digitIndex < intLen) emitInt(digitIndex);
                ++intIndex;
            }
            else
            {
                if (fracIndex < static_cast<int>(fracDigits.size())) out += fracDigits[fracIndex];
                ++fracIndex;
            }
            continue;
        }
        if (c == u'.')
        {
            if (!afterPoint)
            {
                // Digits with no placeholder before the point still come out.
                if (l.intPlaceholders == 0)
                    for (int k = 0; k < intLen; ++k)
                        emitInt(k);
                afterPoint = true;
                // The separator appears only while fraction digits remain: 2 under "0.##" prints
                // "2".
                if (!fracDigits.empty()) out += fs.DecimalSeparator;
            }
            continue;
        }
        // ',' only turns grouping on and prints nothing itself.
        if (c == u',') continue;
        if ((c == u'E' || c == u'e') && l.scientific && !exponentDone && i + 1 < section.size() &&
            (section[i + 1] == u'+' || section[i + 1] == u'-'))
        {
            bool plus = section[i + 1] == u'+';
            i += 1;
            int zeros = 0;
            while (i + 1 < section.size() && section[i + 1] == u'0')
                ++i, ++zeros;
            // More than four exponent zeros count as four.
            if (zeros > 4) zeros = 4;
            out += c;
            out += ExponentText(exponent, plus, zeros);
            exponentDone = true;
            continue;
        }
        // Any other character is copied literally.
        out += c;
    }
    return out;
}

} // namespace

namespace pal
{

UnicodeString SignedToStr(long long value)
{
    return UnicodeString(std::to_string(value).c_str());
}

UnicodeString UnsignedToStr(unsigned long long value)
{
    return UnicodeString(std::to_string(value).c_str());
}

UnicodeString UnsignedToHex(unsigned long long value, int digits)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    std::u16string s;
    do
    {
        // The do-while gives "0" for zero.
        s.insert(s.begin(), hex[value & 15]);
        value >>= 4;
    } while (value);
    if (digits > 64) digits = 64;
    // 255 with 4 digits gives "00FF"; requests above 64 digits are capped.
    while (static_cast<int>(s.size()) < digits)
        s.insert(s.begin(), u'0');
    return s;
}

} // namespace pal

int StrToInt(const UnicodeString& s)
{
    // "$FF" gives 255 and " 12" gives 12, while "12 " throws EConvertError.
    return IntegerOrThrow<int>(s);
}

int StrToIntDef(const UnicodeString& s, int defaultValue)
{
    return IntegerOrDefault(s, defaultValue);
}

bool TryStrToInt(const UnicodeString& s, int& value)
{
    return TryInteger(s, value);
}

int64_t StrToInt64(const UnicodeString& s)
{
    return IntegerOrThrow<int64_t>(s);
}

int64_t StrToInt64Def(const UnicodeString& s, int64_t defaultValue)
{
    return IntegerOrDefault(s, defaultValue);
}

bool TryStrToInt64(const UnicodeString& s, int64_t& value)
{
    return TryInteger(s, value);
}

UnicodeString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings);
}

UnicodeString FloatToStr(double value, const TFormatSettings& settings)
{
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                          const TFormatSettings& settings)
{
    // Non-finite values ignore format, precision and digits.
    if (!std::isfinite(value)) return SpecialText(value);
    if (precision < 1) precision = 1;
    if (precision > 15) precision = 15;
    switch (format)
    {
    case ffExponent:
    {
        if (digits < 0) digits = 0;
        if (digits > 4) digits = 4;
        // Missing digits read as zeros: 1.5 at precision 4 and 2 exponent digits gives 1.500E+00;
        // zero gets exponent 0.
        Decimal d = ToDecimal(value, precision);
        std::u16string s;
        if (d.negative && !d.IsZero()) s += u'-';
        s += DigitAt(d, 0);
        if (precision > 1)
        {
            s += settings.DecimalSeparator;
            for (int i = 1; i < precision; ++i)
                s += DigitAt(d, i);
        }
        s += u'E';
        s += ExponentText(d.IsZero() ? 0 : d.exponent - 1, true, digits);
        return s;
    }
    case ffFixed:
    case ffNumber:
    {
        if (digits < 0) digits = 0;
        if (digits > 18) digits = 18;
        Decimal d = ToDecimal(value, precision);
        // More integer digits than precision fall back to the general form: 1e20 at precision 15
        // prints 1E20.
        if (d.exponent > precision) return GeneralText(value, precision, 0, settings);
        // The value is rounded twice, first to precision significant digits and then to digits
        // decimals: 1234.5678 at precision 15 and 2 digits prints 1234.57.
        RoundToDecimals(d, digits);
        return FixedText(d, digits, settings, format == ffNumber);
    }
    case ffGeneral:
    default:
        if (digits < 0) digits = 0;
        if (digits > 4) digits = 4;
        return GeneralText(value, precision, digits, settings);
    }
}

UnicodeString FormatFloat(const UnicodeString& format, double value)
{
    return FormatFloat(format, value, FormatSettings);
}

UnicodeString FormatFloat(const UnicodeString& format, double value, const TFormatSettings& settings)
{
    if (!std::isfinite(value)) return SpecialText(value);
    if (format.IsEmpty()) return GeneralText(value, 15, 0, settings);
    std::vector<std::u16string> sections = SplitSections(format.u16());
    auto sectionAt = [&](size_t index) -> const std::u16string*
    { return index < sections.size() && !sections[index].empty() ? &sections[index] : nullptr; };
    const std::u16string* section = &sections[0];
    bool negative = value < 0;
    // Negative values take the second section when it has text; an empty one, as in "0;;0", keeps
    // the first.
    if (negative && sectionAt(1)) section = sectionAt(1);
    SectionLayout layout = ScanSection(*section);
    // Out of the range of plain digits: the general format.
    if (!layout.scientific && std::fabs(value) >= 1e18) return GeneralText(value, 15, 0, settings);

    Decimal d = ToDecimal(value, 15);
    // The sign is carried by withMinus or by the negative section's own text.
    d.negative = false;
    auto roundsToZero = [&](const SectionLayout& l)
    {
        Decimal r = d;
        if (l.scientific)
            RoundToSignificant(r, std::min(15, std::max(1, l.intPlaceholders) + l.maxDec));
        else
            RoundToDecimals(r, l.maxDec);
        return r.IsZero();
    };
    // Rounding is tested under the chosen section's layout: -0.001 with "0.00;(0.00);zero" rounds
    // to zero under "(0.00)" and prints "zero".
    if (roundsToZero(layout))
    {
        // What rounds to zero takes the zero section, else the positive one.
        const std::u16string* zero = sectionAt(2) ? sectionAt(2) : &sections[0];
        if (zero != section)
        {
            section = zero;
            layout = ScanSection(*section);
        }
    }
    // A minus only where no negative section speaks for itself and digits remain.
    bool withMinus = negative && section == &sections[0] && !roundsToZero(layout);
    // With "0.0" alone, -0.01 rounds to zero, so withMinus is false and the output is "0.0".
    return ApplySection(*section, layout, d, withMinus, settings);
}

double StrToFloat(const UnicodeString& s)
{
    return StrToFloat(s, FormatSettings);
}

double StrToFloat(const UnicodeString& s, const TFormatSettings& settings)
{
    double v;
    if (!ParseFloat(s, v, settings)) ThrowInvalidFloat(s);
    return v;
}

bool TryStrToFloat(const UnicodeString& s, double& value)
{
    return ParseFloat(s, value, FormatSettings);
}

bool TryStrToFloat(const UnicodeString& s, double& value, const TFormatSettings& settings)
{
    return ParseFloat(s, value, settings);
}

double StrToFloatDef(const UnicodeString& s, double defaultValue)
{
    return StrToFloatDef(s, defaultValue, FormatSettings);
}

double StrToFloatDef(const UnicodeString& s, double defaultValue, const TFormatSettings& settings)
{
    double v;
    return ParseFloat(s, v, settings) ? v : defaultValue;
}

bool TryStrToBool(const UnicodeString& s, bool& value)
{
    // The names first: no number is one, and they are what documents hold.
    if (SameText(s, u"True") || SameText(s, u"False"))
    {
        // SameText ignores case, so "TRUE" is accepted.
        value = SameText(s, u"True");
        return true;
    }
    double number;
    if (TryStrToFloat(s, number))
    {
        // Any non-zero number is true: "-1" and "0.5" are true and "0.0" is false, parsed with the
        // global FormatSettings.
        value = number != 0;
        return true;
    }
    return false;
}

bool StrToBool(const UnicodeString& s)
{
    bool value;
    if (TryStrToBool(s, value)) return value;
    throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid boolean value", s.c_str()));
}

UnicodeString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs) return value ? u"True" : u"False";
    // In the numeric form, true is "-1".
    return value ? u"-1" : u"0";
}

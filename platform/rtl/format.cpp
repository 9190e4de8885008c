/*
 * Implements printf-style formatting into std::string and std::u16string with one template engine.
 * Run walks the format and parses each conversion into a Spec (flags, width, precision, length).
 * Convert then fetches the argument and appends its text: integers through a rebuilt snprintf
 * conversion, reals through RealText, and texts and characters here, crossing widths through the
 * system ANSI code page. Width, precision and total output are capped, and the To variants copy
 * the result into a caller's buffer, cutting it when it does not fit.
 */
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/rtl/codepage.h"
#include "platform/rtl/number_text.h"

namespace pal
{
namespace
{

// One engine for both widths. Integers are formatted by the C library and reals by the locale-free
// formatter (both ASCII in either width, reals with '.' as in the "C" locale, whatever locale the
// process runs in); texts and padding are handled here, because the conventions for %s differ.
template <typename Ch>
class Formatter
{
public:
    using Str = std::basic_string<Ch>;

    Str Run(const Ch* fmt, va_list args)
    {
        Str out;
        if (!fmt) return out;
        va_list ap;
        // Works on a copy so the caller's va_list is left as passed.
        va_copy(ap, args);
        for (const Ch* p = fmt; *p;)
        {
            if (*p != '%')
            {
                out += *p++;
                continue;
            }
            // start is kept so an unfinished spec at the very end can be copied as written.
            const Ch* start = p++;
            if (*p == '%')
            {
                out += Ch('%');
                ++p;
                continue;
            }
            Spec s;
            // Flags may repeat and come in any order.
            for (;; ++p)
            {
                if (*p == '-')
                    s.left = true;
                else if (*p == '+')
                    s.plus = true;
                else if (*p == ' ')
                    s.space = true;
                else if (*p == '#')
                    s.alt = true;
                else if (*p == '0')
                    s.zero = true;
                else
                    break;
            }
            if (*p == '*')
            {
                s.width = va_arg(ap, int);
                // A negative '*' width means left alignment, as in C. INT32_MIN is turned into 0
                // because its negation would overflow.
                if (s.width < 0)
                {
                    s.left = true;
                    s.width = s.width == INT32_MIN ? 0 : -s.width;
                }
                ++p;
            }
            else
                s.width = ReadNumber(p);
            if (*p == '.')
            {
                ++p;
                if (*p == '*')
                {
                    // A negative '*' precision stays negative and counts as no precision.
                    s.precision = va_arg(ap, int);
                    ++p;
                }
                else
                    s.precision = ReadNumber(p);
            }
            // Padding of millions of characters is never meant; it would only cost memory.
            s.width = std::min(s.width, kMaxPadding);
            ReadLength(p, s);
            Ch conv = *p;
            if (!conv)
            {
                // A lone '%' at the end is written as it stands.
                out.append(start, p);
                break;
            }
            ++p;
            Convert(out, conv, s, ap);
            // Once the output passes kMaxOutput, the rest of the format is dropped and the text
            // built so far is returned.
            if (out.size() > kMaxOutput) break;
        }
        va_end(ap);
        return out;
    }

private:
    // No single formatted text may run away with memory.
    static constexpr size_t kMaxOutput = 64u << 20;
    // The largest width, and the largest precision of a number.
    static constexpr int kMaxPadding = 1 << 20;

    enum class Len
    {
        None,
        Short,
        Char,
        Long,
        LongLong,
        LongDouble,
        Size,
        IntMax,
        PtrDiff,
        Wide
    };

    // precision -1 means none was given; width 0 means no padding.
    struct Spec
    {
        bool left = false, plus = false, space = false, alt = false, zero = false;
        int width = 0;
        int precision = -1;
        Len len = Len::None;
    };

    static int ReadNumber(const Ch*& p)
    {
        long v = 0;
        while (*p >= '0' && *p <= '9')
        {
            // Digits stop accumulating once the value reaches 100000000 but are still consumed.
            // For example, "9999999999" reads as 999999999, which Run's clamp then cuts to
            // 1048576.
            if (v < 100000000) v = v * 10 + (*p - '0');
            ++p;
        }
        return static_cast<int>(v);
    }

    static void ReadLength(const Ch*& p, Spec& s)
    {
        switch (*p)
        {
        case 'h':
            ++p;
            if (*p == 'h')
            {
                ++p;
                s.len = Len::Char;
            }
            else
                s.len = Len::Short;
            break;
        case 'l':
            ++p;
            if (*p == 'l')
            {
                ++p;
                s.len = Len::LongLong;
            }
            else
                s.len = Len::Long;
            break;
        case 'L':
            ++p;
            s.len = Len::LongDouble;
            break;
        case 'w':
            ++p;
            s.len = Len::Wide;
            break;
        case 'z':
            ++p;
            s.len = Len::Size;
            break;
        case 'j':
            ++p;
            s.len = Len::IntMax;
            break;
        case 't':
            ++p;
            s.len = Len::PtrDiff;
            break;
        // Microsoft length forms: "I64" is long long, "I32" plain int, and a bare "I" size_t.
        case 'I':
            if (p[1] == '6' && p[2] == '4')
            {
                p += 3;
                s.len = Len::LongLong;
            }
            else if (p[1] == '3' && p[2] == '2')
            {
                p += 3;
                s.len = Len::None;
            }
            else
            {
                ++p;
                s.len = Len::Size;
            }
            break;
        default:
            break;
        }
    }

    static void AppendAscii(Str& out, const char* s, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            out += static_cast<Ch>(static_cast<unsigned char>(s[i]));
    }

    static void Pad(Str& out, const Str& body, const Spec& s, bool zeroAllowed)
    {
        // zeroAllowed lets the '0' flag pad texts and characters with zeros too, e.g. "%05s" of
        // "ab" gives "000ab". Reals pass false because Real has already placed its zeros.
        size_t w = s.width > 0 ? static_cast<size_t>(s.width) : 0;
        if (body.size() >= w)
        {
            out += body;
            return;
        }
        size_t fill = w - body.size();
        if (s.left)
        {
            out += body;
            out.append(fill, Ch(' '));
        }
        else
        {
            // A left-aligned field always pads with spaces after the body.
            out.append(fill, zeroAllowed && s.zero ? Ch('0') : Ch(' '));
            out += body;
        }
    }

    // Numbers: rebuild the conversion for the C library with the argument already fetched.
    std::string CFormat(char conv, const Spec& s, const char* lengthMod)
    {
        std::string f = "%";
        if (s.left) f += '-';
        if (s.plus) f += '+';
        if (s.space) f += ' ';
        if (s.alt) f += '#';
        if (s.zero) f += '0';
        // Width was clamped in Run and precision is clamped here, so the rebuilt format cannot ask
        // snprintf for runaway padding.
        if (s.width > 0) f += std::to_string(s.width);
        if (s.precision >= 0) f += "." + std::to_string(std::min(s.precision, kMaxPadding));
        f += lengthMod;
        f += conv;
        return f;
    }

    template <typename T>
    void Number(Str& out, char conv, const Spec& s, const char* lengthMod, T value)
    {
        std::string f = CFormat(conv, s, lengthMod);
        char small[128];
        // Most numbers fit the stack buffer; otherwise the length snprintf returns (terminator
        // excluded) sizes a second, exact call. A negative return appends nothing.
        int n = std::snprintf(small, sizeof small, f.c_str(), value);
        if (n < 0) return;
        if (static_cast<size_t>(n) < sizeof small)
        {
            AppendAscii(out, small, n);
            return;
        }
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), f.c_str(), value);
        AppendAscii(out, big.data(), n);
    }

    // A real: the body, then the sign flags, zeros after the sign (and "0x"), and the padding.
    template <typename T>
    void Real(Str& out, char conv, const Spec& s, T value)
    {
        std::string body =
            RealText(value, conv, s.precision < 0 ? -1 : std::min(s.precision, kMaxPadding), s.alt);
        // Signs are added here because RealText gets only the conversion, the precision and the
        // '#' flag.
        if (body[0] != '-' && (s.plus || s.space)) body.insert(0, 1, s.plus ? '+' : ' ');
        const size_t width = static_cast<size_t>(s.width > 0 ? s.width : 0);
        if (s.zero && !s.left && std::isfinite(value) && body.size() < width)
        {
            // Zeros go after the sign, and for %a after two more characters, e.g. body "+3.14" at
            // width 8 becomes "+0003.14". Infinities and NaN are padded with spaces instead.
            size_t at = body[0] == '-' || body[0] == '+' || body[0] == ' ' ? 1 : 0;
            if (conv == 'a' || conv == 'A') at += 2;
            body.insert(at, width - body.size(), '0');
        }
        Str text;
        AppendAscii(text, body.data(), body.size());
        Pad(out, text, s, false);
    }

    template <typename S>
    static size_t Bounded(const S* text, int precision)
    {
        size_t n = 0;
        // Precision limits how many units are read, so a text need not be terminated when a
        // precision covers it.
        while ((precision < 0 || n < static_cast<size_t>(precision)) && text[n])
            ++n;
        return n;
    }

    void WideText(Str& out, const char16_t* text, const Spec& s)
    {
        // A null pointer prints "(null)", still cut by the precision.
        if (!text) text = u"(null)";
        size_t n = Bounded(text, s.precision);
        Str body;
        // Narrow output encodes the UTF-16 text to the system ANSI page, so the body's length can
        // differ from n.
        if constexpr (sizeof(Ch) == 2)
            body.assign(reinterpret_cast<const Ch*>(text), n);
        else
            body = EncodeCodePage(CP_SYSTEM_ANSI, std::u16string_view(text, n));
        Pad(out, body, s, true);
    }

    void NarrowText(Str& out, const char* text, const Spec& s)
    {
        if (!text) text = "(null)";
        size_t n = Bounded(text, s.precision);
        Str body;
        if constexpr (sizeof(Ch) == 1)
            body.assign(text, n);
        else
        {
            // Narrow text in the wide engine is decoded from the system ANSI page.
            std::u16string w = DecodeCodePage(CP_SYSTEM_ANSI, std::string_view(text, n));
            body.assign(reinterpret_cast<const Ch*>(w.data()), w.size());
        }
        Pad(out, body, s, true);
    }

    // Which width a %s / %c of this spec takes: h is narrow, l and w are wide, none is the
    // format's own width, and %S / %C swap it.
    static bool IsWideArg(Ch conv, Len len)
    {
        // For example, in the wide engine %s takes a char16_t* and %S a char*, the reverse of the
        // narrow engine. %hs is always narrow, and %ls or %ws always wide.
        if (len == Len::Short || len == Len::Char) return false;
        if (len == Len::Long || len == Len::Wide) return true;
        bool upper = conv == 'S' || conv == 'C';
        bool ownWide = sizeof(Ch) == 2;
        return upper ? !ownWide : ownWide;
    }

    void Convert(Str& out, Ch conv, const Spec& s, va_list& ap)
    {
        switch (conv)
        {
        case 'd':
        case 'i':
            switch (s.len)
            {
            case Len::Long:
                Number(out, 'd', s, "l", va_arg(ap, long));
                break;
            case Len::LongLong:
            case Len::IntMax:
                Number(out, 'd', s, "ll", va_arg(ap, long long));
                break;
            case Len::Size:
            case Len::PtrDiff:
                // %zd and %td read a ptrdiff_t and print it as long long.
                Number(out, 'd', s, "ll", static_cast<long long>(va_arg(ap, ptrdiff_t)));
                break;
            case Len::Short:
                // Arguments smaller than int arrive promoted, so they are read as int and cut
                // back: %hd of 70000 gives 4464, and %hhd of 300 gives 44.
                Number(out, 'd', s, "", static_cast<int>(static_cast<short>(va_arg(ap, int))));
                break;
            case Len::Char:
                Number(out, 'd', s, "", static_cast<int>(static_cast<signed char>(va_arg(ap, int))));
                break;
            default:
                Number(out, 'd', s, "", va_arg(ap, int));
                break;
            }
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        {
            char c = static_cast<char>(conv);
            switch (s.len)
            {
            case Len::Long:
                Number(out, c, s, "l", va_arg(ap, unsigned long));
                break;
            case Len::LongLong:
            case Len::IntMax:
                Number(out, c, s, "ll", va_arg(ap, unsigned long long));
                break;
            case Len::Size:
            case Len::PtrDiff:
                // %zu and %tu both read a size_t.
                Number(out, c, s, "ll", static_cast<unsigned long long>(va_arg(ap, size_t)));
                break;
            case Len::Short:
                Number(out, c, s, "",
                       static_cast<unsigned>(static_cast<unsigned short>(va_arg(ap, unsigned))));
                break;
            case Len::Char:
                Number(out, c, s, "",
                       static_cast<unsigned>(static_cast<unsigned char>(va_arg(ap, unsigned))));
                break;
            default:
                Number(out, c, s, "", va_arg(ap, unsigned));
                break;
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // Only L selects long double; l and no modifier both read a double, since float
            // arguments arrive promoted.
            if (s.len == Len::LongDouble)
                Real(out, static_cast<char>(conv), s, va_arg(ap, long double));
            else
                Real(out, static_cast<char>(conv), s, va_arg(ap, double));
            break;
        case 'p':
        {
            // The original prints pointers as 16 upper-case hex digits.
            Spec ps = s;
            // Precision 16 makes snprintf pad with zeros to 16 digits, e.g. address 0x1234 prints
            // "0000000000001234"; a width can still add spaces.
            ps.precision = 16;
            Number(out, 'X', ps, "ll",
                   static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(ap, void*))));
            break;
        }
        case 'c':
        case 'C':
        {
            int v = va_arg(ap, int);
            Str body;
            if (IsWideArg(conv, s.len))
            {
                // A wide character argument is cut to one UTF-16 unit.
                char16_t wc = static_cast<char16_t>(v);
                if constexpr (sizeof(Ch) == 2)
                    body.assign(1, static_cast<Ch>(wc));
                else
                    body = EncodeCodePage(CP_SYSTEM_ANSI, std::u16string_view(&wc, 1));
            }
            else
            {
                char nc = static_cast<char>(v);
                if constexpr (sizeof(Ch) == 1)
                    body.assign(1, nc);
                else
                {
                    std::u16string w = DecodeCodePage(CP_SYSTEM_ANSI, std::string_view(&nc, 1));
                    body.assign(reinterpret_cast<const Ch*>(w.data()), w.size());
                }
            }
            Pad(out, body, s, true);
            break;
        }
        case 's':
        case 'S':
            if (IsWideArg(conv, s.len))
                WideText(out, va_arg(ap, const char16_t*), s);
            else
                NarrowText(out, va_arg(ap, const char*), s);
            break;
        case 'n':
            // Writing through an argument pointer is refused: the argument is consumed, nothing is stored.
            (void)va_arg(ap, void*);
            break;
        default:
            // Unknown conversion: written as it stands, consuming nothing.
            out += Ch('%');
            // Flags, width and length of the unknown spec are dropped, e.g. "%5y" is written as
            // "%y".
            out += conv;
            break;
        }
    }
};

template <typename Ch>
int CopyBounded(Ch* buffer, size_t size, const std::basic_string<Ch>& text)
{
    // Returns the length written, or -1 when there is no buffer or the text was cut. A cut text
    // still ends with a terminator, e.g. size 4 and "hello" leave "hel" and return -1.
    if (!buffer || size == 0) return -1;
    if (text.size() < size)
    {
        std::memcpy(buffer, text.data(), text.size() * sizeof(Ch));
        buffer[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    std::memcpy(buffer, text.data(), (size - 1) * sizeof(Ch));
    buffer[size - 1] = 0;
    return -1;
}

} // namespace

std::u16string VFormatW(const char16_t* fmt, va_list args)
{
    // Formatter has no data members, so a temporary per call shares nothing between calls.
    return Formatter<char16_t>().Run(fmt, args);
}

std::string VFormatA(const char* fmt, va_list args)
{
    return Formatter<char>().Run(fmt, args);
}

std::u16string FormatW(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::u16string s = VFormatW(fmt, args);
    va_end(args);
    return s;
}

std::string FormatA(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = VFormatA(fmt, args);
    va_end(args);
    return s;
}

int VFormatToW(char16_t* buffer, size_t size, const char16_t* fmt, va_list args)
{
    // The whole text is formatted before copying, so a too-small buffer still costs the full
    // formatting.
    return CopyBounded(buffer, size, VFormatW(fmt, args));
}

int VFormatToA(char* buffer, size_t size, const char* fmt, va_list args)
{
    return CopyBounded(buffer, size, VFormatA(fmt, args));
}

} // namespace pal

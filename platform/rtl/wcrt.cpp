/*
 * Supplies the Microsoft-style wide C runtime over char16_t: string copying, comparison and
 * search, number parsing, character classes, case mapping and printf-family forwarders. Class
 * tests and non-ASCII case mapping go to the C library's _l functions with one process-wide
 * LC_CTYPE locale that is built on first use. The number parsers narrow the leading ASCII run of
 * the text, hand it to strtol-family functions or ParseReal, and map the end pointer back into the
 * wide text. The formatting entry points all forward to pal::VFormatToW or pal::VFormatToA.
 */
#include "platform/rtl/wcrt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>

#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"

namespace
{

// Character classes and case mapping come from the C library's Unicode tables.
locale_t UnicodeLocale()
{
    // Built once, on the first call, by the language's rule for function-local statics, and then
    // shared by every class test and case mapping; it is never freed.
    static locale_t loc = []
    {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

bool IsSurrogate(char16_t c)
{
    // A lone surrogate half is not a character, so class tests and case mapping leave it out.
    return c >= 0xD800 && c <= 0xDFFF;
}

template <typename F>
bool Class(char16_t c, F f)
{
    return !IsSurrogate(c) && f(static_cast<wint_t>(c), UnicodeLocale()) != 0;
}

// Numbers are ASCII: narrow the text for the C library's parsers.
std::string AsciiPrefix(const char16_t* s, size_t& length)
{
    std::string out;
    length = 0;
    // Stops at the terminator or at the first non-ASCII unit; for u"12ä5" it gives "12" and sets
    // length to 2.
    if (!s) return out;
    while (s[length] && s[length] < 0x80)
        out += static_cast<char>(s[length++]);
    return out;
}

template <typename T, typename Parse>
T ParseNumber(const char16_t* s, char16_t** end, Parse parse)
{
    size_t length;
    std::string ascii = AsciiPrefix(s, length);
    char* e = nullptr;
    T v = parse(ascii.c_str(), &e);
    // Each ASCII unit became one byte, so the byte offset of e equals the wide offset; for
    // "42abc", strtol stops at 2, so *end is s + 2. A null s sets *end to null and parses an empty
    // text, which gives 0.
    if (end) *end = const_cast<char16_t*>(s ? s + (e - ascii.c_str()) : s);
    return v;
}

} // namespace

size_t wcslen(const char16_t* s)
{
    size_t n = 0;
    // s must not be null: it is read without a check.
    while (s[n])
        ++n;
    return n;
}

size_t wcsnlen(const char16_t* s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n])
        ++n;
    return n;
}

char16_t* wcscpy(char16_t* dst, const char16_t* src)
{
    size_t n = wcslen(src);
    // Copies n + 1 units so that the terminator comes along; memmove allows the ranges to overlap.
    std::memmove(dst, src, (n + 1) * sizeof(char16_t));
    return dst;
}

char16_t* wcsncpy(char16_t* dst, const char16_t* src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = src[i];
    // Pads with zeros up to n, as strncpy does; when src has n units or more, no terminator is
    // written.
    for (; i < n; ++i)
        dst[i] = 0;
    return dst;
}

char16_t* wcscat(char16_t* dst, const char16_t* src)
{
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

char16_t* wcsncat(char16_t* dst, const char16_t* src, size_t n)
{
    char16_t* d = dst + wcslen(dst);
    size_t i = 0;
    for (; i < n && src[i]; ++i)
        d[i] = src[i];
    // Unlike wcsncpy, this always terminates, so dst needs room for n + 1 more units.
    d[i] = 0;
    return dst;
}

int wcscpy_s(char16_t* dst, size_t size, const char16_t* src)
{
    // A count of the largest size_t means the whole source.
    return wcsncpy_s(dst, size, src, static_cast<size_t>(-1));
}

int wcsncpy_s(char16_t* dst, size_t size, const char16_t* src, size_t count)
{
    if (!dst || size == 0) return EINVAL;
    if (!src)
    {
        dst[0] = 0;
        return EINVAL;
    }
    size_t n = wcsnlen(src, count);
    // The source must fit together with its terminator; with a size of 4, "abc" fits, while "abcd"
    // empties dst and gives ERANGE.
    if (n >= size)
    {
        dst[0] = 0;
        return ERANGE;
    }
    std::memmove(dst, src, n * sizeof(char16_t));
    dst[n] = 0;
    return 0;
}

int wcscat_s(char16_t* dst, size_t size, const char16_t* src)
{
    if (!dst || size == 0) return EINVAL;
    size_t used = wcsnlen(dst, size);
    // used == size means dst had no terminator within size.
    if (used == size || !src)
    {
        dst[0] = 0;
        return EINVAL;
    }
    int r = wcscpy_s(dst + used, size - used, src);
    // On failure the whole of dst is emptied, not only the appended tail.
    if (r) dst[0] = 0;
    return r;
}

int wcscmp(const char16_t* a, const char16_t* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    // Compares unsigned code units and reduces the result to -1, 0 or 1.
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int wcsncmp(const char16_t* a, const char16_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        // The mismatch is checked before the terminator, so a shorter string compares lower.
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) break;
    }
    return 0;
}

int _wcsnicmp(const char16_t* a, const char16_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        // Both sides are lowered first, so '_' is ordered against 'a' rather than 'A'.
        char16_t x = towlower(a[i]), y = towlower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) break;
    }
    return 0;
}

int _wcsicmp(const char16_t* a, const char16_t* b)
{
    return _wcsnicmp(a, b, static_cast<size_t>(-1));
}

const char16_t* wcschr(const char16_t* s, char16_t c)
{
    for (;; ++s)
    {
        // c is tested before the terminator, so a search for 0 returns the terminator's address.
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}

char16_t* wcschr(char16_t* s, char16_t c)
{
    return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(s), c));
}

const char16_t* wcsrchr(const char16_t* s, char16_t c)
{
    const char16_t* found = nullptr;
    for (;; ++s)
    {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}

char16_t* wcsrchr(char16_t* s, char16_t c)
{
    return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(s), c));
}

const char16_t* wcsstr(const char16_t* s, const char16_t* needle)
{
    size_t n = wcslen(needle);
    // An empty needle matches at the start.
    if (n == 0) return s;
    for (; *s; ++s)
        if (wcsncmp(s, needle, n) == 0) return s;
    return nullptr;
}

char16_t* wcsstr(char16_t* s, const char16_t* needle)
{
    return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(s), needle));
}

size_t wcsspn(const char16_t* s, const char16_t* accept)
{
    size_t n = 0;
    // The s[n] check comes first because wcschr would also match the terminator.
    while (s[n] && wcschr(accept, s[n]))
        ++n;
    return n;
}

size_t wcscspn(const char16_t* s, const char16_t* reject)
{
    size_t n = 0;
    while (s[n] && !wcschr(reject, s[n]))
        ++n;
    return n;
}

const char16_t* wcspbrk(const char16_t* s, const char16_t* accept)
{
    for (; *s; ++s)
        if (wcschr(accept, *s)) return s;
    return nullptr;
}

char16_t* _wcsdup(const char16_t* s)
{
    if (!s) return nullptr;
    size_t bytes = (wcslen(s) + 1) * sizeof(char16_t);
    // The copy is malloc'd, so it is released with free; an allocation failure gives null.
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, s, bytes);
    return copy;
}

char16_t* _wcslwr(char16_t* s)
{
    for (char16_t* p = s; *p; ++p)
        *p = towlower(*p);
    return s;
}

char16_t* _wcsupr(char16_t* s)
{
    for (char16_t* p = s; *p; ++p)
        *p = towupper(*p);
    return s;
}

namespace pal
{

long wcstol(const char16_t* s, char16_t** end, int base)
{
    // The base goes to strtol unchanged, and strtol sets errno on overflow.
    return ParseNumber<long>(s, end, [base](const char* a, char** e) { return std::strtol(a, e, base); });
}

unsigned long wcstoul(const char16_t* s, char16_t** end, int base)
{
    return ParseNumber<unsigned long>(s, end,
                                      [base](const char* a, char** e) { return std::strtoul(a, e, base); });
}

long long wcstoll(const char16_t* s, char16_t** end, int base)
{
    return ParseNumber<long long>(s, end,
                                  [base](const char* a, char** e) { return std::strtoll(a, e, base); });
}

double wcstod(const char16_t* s, char16_t** end)
{
    // The runtime in the "C" locale: '.' whatever the process's locale.
    return ParseNumber<double>(s, end,
                               [](const char* a, char** e)
                               {
                                   // ParseReal reads '.' as the decimal point; its length is the
                                   // number of characters used, which becomes the end offset.
                                   const RealPrefix number = ParseReal(a);
                                   *e = const_cast<char*>(a) + number.length;
                                   if (number.outOfRange) errno = ERANGE;
                                   return number.value;
                               });
}

} // namespace pal

long long _wcstoi64(const char16_t* s, char16_t** end, int base)
{
    return pal::wcstoll(s, end, base);
}

unsigned long long _wcstoui64(const char16_t* s, char16_t** end, int base)
{
    return ParseNumber<unsigned long long>(
        s, end, [base](const char* a, char** e) { return std::strtoull(a, e, base); });
}

int _wtoi(const char16_t* s)
{
    // Base 10 with no end pointer; the long result is narrowed to int by the cast.
    return static_cast<int>(pal::wcstol(s, nullptr, 10));
}

long long _wtoi64(const char16_t* s)
{
    return pal::wcstoll(s, nullptr, 10);
}

double _wtof(const char16_t* s)
{
    return pal::wcstod(s, nullptr);
}

char16_t towlower(char16_t c)
{
    // ASCII is mapped without the locale: 'A'..'Z' move by 32.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (IsSurrogate(c)) return c;
    wint_t r = towlower_l(static_cast<wint_t>(c), UnicodeLocale());
    // A result beyond the BMP does not fit in one unit, so c is returned unchanged.
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

char16_t towupper(char16_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (IsSurrogate(c)) return c;
    wint_t r = towupper_l(static_cast<wint_t>(c), UnicodeLocale());
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

bool iswalpha(char16_t c)
{
    return Class(c, iswalpha_l);
}
bool iswdigit(char16_t c)
{
    // Only the ASCII digits count here, without asking the locale.
    return c >= '0' && c <= '9';
}
bool iswxdigit(char16_t c)
{
    return Class(c, iswxdigit_l);
}
bool iswspace(char16_t c)
{
    return Class(c, iswspace_l);
}
bool iswupper(char16_t c)
{
    return Class(c, iswupper_l);
}
bool iswlower(char16_t c)
{
    return Class(c, iswlower_l);
}
bool iswalnum(char16_t c)
{
    return Class(c, iswalnum_l);
}
bool iswpunct(char16_t c)
{
    return Class(c, iswpunct_l);
}
bool iswcntrl(char16_t c)
{
    return Class(c, iswcntrl_l);
}
bool iswprint(char16_t c)
{
    return Class(c, iswprint_l);
}

int vswprintf(char16_t* buffer, size_t size, const char16_t* fmt, va_list args)
{
    // All four entry points share one implementation, so their return values follow VFormatToW and
    // VFormatToA.
    return pal::VFormatToW(buffer, size, fmt, args);
}

int _vsnwprintf(char16_t* buffer, size_t size, const char16_t* fmt, va_list args)
{
    return pal::VFormatToW(buffer, size, fmt, args);
}

int _vsnprintf(char* buffer, size_t size, const char* fmt, va_list args)
{
    return pal::VFormatToA(buffer, size, fmt, args);
}

int vsprintf_s(char* buffer, size_t size, const char* fmt, va_list args)
{
    return pal::VFormatToA(buffer, size, fmt, args);
}

// Builds a variadic forwarder that opens the va_list, calls Impl and closes the list before
// returning Impl's result.
#define PAL_FORWARD_VARIADIC(Name, Ch, Impl)                                                                 \
    int Name(Ch* buffer, size_t size, const Ch* fmt, ...)                                                    \
    {                                                                                                        \
        va_list args;                                                                                        \
        va_start(args, fmt);                                                                                 \
        int r = Impl(buffer, size, fmt, args);                                                               \
        va_end(args);                                                                                        \
        return r;                                                                                            \
    }

PAL_FORWARD_VARIADIC(swprintf, char16_t, pal::VFormatToW)
PAL_FORWARD_VARIADIC(_snwprintf, char16_t, pal::VFormatToW)
PAL_FORWARD_VARIADIC(swprintf_s, char16_t, pal::VFormatToW)
PAL_FORWARD_VARIADIC(_snprintf, char, pal::VFormatToA)
PAL_FORWARD_VARIADIC(sprintf_s, char, pal::VFormatToA)

#undef PAL_FORWARD_VARIADIC

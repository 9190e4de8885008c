/*
 * Works on caller-owned null-terminated char (Windows-1250) and char16_t buffers: in-place edits,
 * bounded copying and joining, word movement, comparisons, thousands grouping, and hex and Roman
 * numerals. Character classes come from the w1250_* tables, and case folding comes from
 * polish_to_upper_seq, a 256-entry table computed at compile time by MakePolishUpper. Functions
 * that lengthen text in place, such as insert_char, put_commas and center_string, get no buffer
 * size, so the caller supplies the room; the _n_ variants take a size that counts the terminator.
 * Templates give the char and char16_t forms one body.
 */
#include "zm/base/zm_strutil.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/rtl/wcrt.h"

namespace
{

// Bytes 0x80 and up must index the tables as 128 to 255, not as negative values.
inline unsigned char U(char c)
{
    return static_cast<unsigned char>(c);
}
inline bool IsSpace(char c)
{
    return w1250_is_space(U(c));
}
inline bool IsDigit(char c)
{
    return w1250_is_digit(U(c));
}
// This is the thousands separator that put_commas and edit_commas insert and that clear_all_commas
// removes.
constexpr char kNbsp = '\xA0';

template <typename C>
size_t Len(const C* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// The table starts as an identity map, then maps a–z to A–Z and applies the nine listed byte
// pairs; all other bytes map to themselves.
constexpr std::array<unsigned char, 256> MakePolishUpper()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 32);
    constexpr unsigned char maz[][2] = {{0x86, 0x8F}, {0x8D, 0x95}, {0x91, 0x90}, {0x92, 0x9C}, {0x9E, 0x98},
                                        {0xA2, 0xA3}, {0xA4, 0xA5}, {0xA6, 0xA0}, {0xA7, 0xA1}};
    for (const auto& p : maz)
        t[p[0]] = p[1];
    return t;
}
constexpr auto kPolishUpper = MakePolishUpper();

} // namespace

// The array is spelled out from kPolishUpper, sixteen entries per use of R16.
const unsigned char polish_to_upper_seq[256] = {
#define R16(b)                                                                                               \
    kPolishUpper[b + 0], kPolishUpper[b + 1], kPolishUpper[b + 2], kPolishUpper[b + 3], kPolishUpper[b + 4], \
        kPolishUpper[b + 5], kPolishUpper[b + 6], kPolishUpper[b + 7], kPolishUpper[b + 8],                  \
        kPolishUpper[b + 9], kPolishUpper[b + 10], kPolishUpper[b + 11], kPolishUpper[b + 12],               \
        kPolishUpper[b + 13], kPolishUpper[b + 14], kPolishUpper[b + 15]
    R16(0x00), R16(0x10), R16(0x20), R16(0x30), R16(0x40), R16(0x50), R16(0x60), R16(0x70),
    R16(0x80), R16(0x90), R16(0xA0), R16(0xB0), R16(0xC0), R16(0xD0), R16(0xE0), R16(0xF0),
#undef R16
};

// ---- Editing in place ----

char* delete_char(char* s, int i)
{
    size_t n = std::strlen(s);
    // An index outside 0..n-1 leaves s unchanged; otherwise n - i bytes move, the terminator among
    // them.
    if (i >= 0 && static_cast<size_t>(i) < n) std::memmove(s + i, s + i + 1, n - i);
    return s;
}

namespace
{
template <typename C>
C* InsertChar(C* s, unsigned c, int i)
{
    size_t n = Len(s);
    // i may equal n, which appends; the buffer needs one more slot, and n - i + 1 characters move,
    // terminator included.
    if (i < 0 || static_cast<size_t>(i) > n) return s;
    std::memmove(s + i + 1, s + i, (n - i + 1) * sizeof(C));
    s[i] = static_cast<C>(c);
    return s;
}
} // namespace

char* insert_char(char* s, unsigned c, int i)
{
    return InsertChar(s, c, i);
}
char16_t* insert_char(char16_t* s, unsigned c, int i)
{
    return InsertChar(s, c, i);
}

char* del_chr(char* s, char c)
{
    if (!s) return nullptr;
    char* p = std::strchr(s, c);
    // The result points where the removed character stood. c = 0 finds the terminator and returns
    // null, changing nothing.
    if (!p || !c) return nullptr;
    std::memmove(p, p + 1, std::strlen(p));
    return p;
}

char* remove_chars(char* s, char a, char b)
{
    if (!s) return nullptr;
    char* d = s;
    // The write index never passes the read index, so the filter can work in place.
    for (const char* p = s; *p; ++p)
        if (*p != a && *p != b) *d++ = *p;
    *d = 0;
    return s;
}

void remove_chars(UnicodeString& s, char16_t a, char16_t b)
{
    std::u16string& t = s.u16();
    std::u16string r;
    r.reserve(t.size());
    for (char16_t c : t)
        if (c != a && c != b) r += c;
    t.swap(r);
}

char* replace_chars(char* s, char from, char to)
{
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        if (*p == from) *p = to;
    return s;
}

char* str_chr_from_to(char* s, char from, char to)
{
    return replace_chars(s, from, to);
}

char* remove_all_spaces(char* s)
{
    if (!s) return nullptr;
    char* d = s;
    for (const char* p = s; *p; ++p)
        if (!IsSpace(*p)) *d++ = *p;
    *d = 0;
    return s;
}

char* remove_duplicate_spaces(char* s)
{
    if (!s) return nullptr;
    char* d = s;
    // A blank is dropped when another blank follows it, so each run keeps its last blank: "a   b"
    // becomes "a b".
    for (const char* p = s; *p; ++p)
        if (!(IsSpace(p[0]) && p[1] && IsSpace(p[1]))) *d++ = *p;
    *d = 0;
    return s;
}

void remove_multiple_spaces(UnicodeString& s, int from, int to)
{
    std::u16string& t = s.u16();
    int len = static_cast<int>(t.size());
    // from and to are 1-based, with to exclusive; to < 0 or past the end means the end. A blank is
    // dropped only when it follows another blank inside the range, so "a   b" becomes "a b".
    int first = from < 1 ? 0 : from - 1;
    int end = to < 0 || to - 1 > len ? len : to - 1; // exclusive, 0-based
    if (first >= end) return;
    std::u16string r = t.substr(0, first);
    for (int i = first; i < end; ++i)
        if (!(t[i] == u' ' && i > first && t[i - 1] == u' ')) r += t[i];
    r += t.substr(end);
    t.swap(r);
}

char* change_end_line_to_space(char* s)
{
    if (!s) return nullptr;
    char* d = s;
    for (const char* p = s; *p; ++p)
    {
        // Each CR is dropped and each LF becomes a blank, so CR LF yields one blank.
        if (*p == '\r') continue;
        *d++ = *p == '\n' ? ' ' : *p;
    }
    *d = 0;
    return s;
}

char* change_comma_into_period(char* s)
{
    return replace_chars(s, ',', '.');
}

char* clear_all_commas(char* dst, char* src)
{
    char* d = dst;
    // Only no-break spaces are dropped; dst may equal src.
    for (const char* p = src; *p; ++p)
        if (*p != kNbsp) *d++ = *p;
    *d = 0;
    return dst;
}

namespace
{
template <typename C>
C* TrimRight(C* s)
{
    if (!s) return nullptr;
    size_t n = Len(s);
    // The value with bit 7 cleared is a space: 0x20 and the no-break space 0xA0.
    while (n > 0 && (static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(s[n - 1])) & ~0x80u) == 0x20)
        --n;
    s[n] = 0;
    return s;
}

template <typename C>
C* Trim(C* s)
{
    if (!s) return nullptr;
    TrimRight(s);
    size_t lead = 0;
    // Only 0x20 counts as a leading blank here, though TrimRight also drops 0xA0 at the end.
    while (s[lead] == C(' '))
        ++lead;
    if (lead) std::memmove(s, s + lead, (Len(s + lead) + 1) * sizeof(C));
    return s;
}
} // namespace

char* trim_right(char* s)
{
    return TrimRight(s);
}
char16_t* wtrim_right(char16_t* s)
{
    return TrimRight(s);
}
char* trim(char* s)
{
    return Trim(s);
}
char16_t* wtrim(char16_t* s)
{
    return Trim(s);
}

char* center_string(char* s, int width)
{
    int len = static_cast<int>(std::strlen(s));
    if (len >= width) return s;
    // "abc" at width 8 gets three blanks before it and two after; s needs room for width + 1
    // characters.
    int before = (width - len + 1) / 2;
    std::memmove(s + before, s, len);
    std::memset(s, ' ', before);
    std::memset(s + before + len, ' ', width - len - before);
    s[width] = 0;
    return s;
}

int insert_spaces_at_end(char* s, int size)
{
    // The text is padded with blanks, or cut, to size - 1 characters, and that count is returned;
    // size <= 0 writes nothing.
    if (size <= 0) return size - 1;
    int len = static_cast<int>(std::strlen(s));
    for (int i = len; i < size - 1; ++i)
        s[i] = ' ';
    s[size - 1] = 0;
    return size - 1;
}

char* str_set_empty(char* s)
{
    if (s) *s = 0;
    return s;
}

char16_t* str_set_empty(char16_t* s)
{
    if (s) *s = 0;
    return s;
}

// ---- Copying and joining ----

namespace
{
template <typename C>
C* NCopy(C* dst, const C* src, int size)
{
    if (size <= 0) return dst;
    int i = 0;
    if (src)
        for (; i < size - 1 && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
    // For size > 0 the result ends within size, and a null src gives "".
    dst[size - 1] = 0;
    return dst;
}

template <typename C>
C* VCopyCat(C* buf, int size, va_list args)
{
    if (size <= 0) return buf;
    int n = 0;
    // Parts are read until a null pointer; text past size - 1 is dropped without notice.
    while (const C* part = va_arg(args, const C*))
        for (; *part && n < size - 1; ++part)
            buf[n++] = *part;
    buf[n] = 0;
    buf[size - 1] = 0;
    return buf;
}

// a then b into dst; a may already stand at dst.
template <typename C>
C* CopyCat(C* dst, const C* a, const C* b)
{
    size_t la = a ? Len(a) : 0;
    // With a == dst nothing is copied, so strcpycat(buf, buf, x) appends x; memmove also allows b
    // to overlap dst.
    if (a && a != dst) std::memmove(dst, a, la * sizeof(C));
    dst[la] = 0;
    if (b) std::memmove(dst + la, b, (Len(b) + 1) * sizeof(C));
    return dst;
}
} // namespace

char* str_n_cpy(char* dst, const char* src, int size)
{
    return NCopy(dst, src, size);
}
char16_t* wcs_n_cpy(char16_t* dst, const char16_t* src, int size)
{
    return NCopy(dst, src, size);
}

char* strcpy_and_norm(char* dst, const char* src, unsigned long long n)
{
    unsigned long long i = 0;
    if (src)
        for (; i < n && src[i]; ++i)
            dst[i] = src[i];
    // At most n characters are copied, so dst needs room for n + 1, before trim removes the outer
    // blanks.
    dst[i] = 0;
    return trim(dst);
}

char* str_n_cat(char* dst, const char* src, int size)
{
    if (!src) return dst;
    int len = static_cast<int>(std::strlen(dst));
    int room = size - len - 1;
    int i = 0;
    for (; i < room && src[i]; ++i)
        dst[len + i] = src[i];
    // size counts dst's whole buffer: "abc" with size 6 leaves room for two more characters, and
    // no room means nothing is written.
    if (room > 0) dst[len + i] = 0;
    return dst;
}

char* strcpycat(char* dst, const char* a, const char* b)
{
    return CopyCat(dst, a, b);
}

char16_t* wcscpycat(char16_t* dst, const char16_t* a, const char16_t* b)
{
    return CopyCat(dst, a, b);
}

char* str_n_cpycat(char* buf, int size, ...)
{
    va_list args;
    va_start(args, size);
    VCopyCat(buf, size, args);
    va_end(args);
    return buf;
}

char16_t* wcs_n_cpycat(char16_t* buf, int size, ...)
{
    va_list args;
    va_start(args, size);
    VCopyCat(buf, size, args);
    va_end(args);
    return buf;
}

char* strdup_n_cpycat(const char* first, ...)
{
    std::string all = first ? first : "";
    va_list args;
    va_start(args, first);
    while (const char* part = va_arg(args, const char*))
        all += part;
    va_end(args);
    // The copy comes from strdup, so the caller releases it with free.
    return str_dup(all.c_str());
}

char* strdup_n_cat(char* s, ...)
{
    std::string tail;
    va_list args;
    va_start(args, s);
    while (const char* part = va_arg(args, const char*))
        tail += part;
    va_end(args);
    size_t len = s ? std::strlen(s) : 0;
    char* r =
        static_cast<char*>(s ? std::realloc(s, len + tail.size() + 1) : std::calloc(1, tail.size() + 1));
    if (!r) return s; // the old text stays valid and owned by the caller
    std::memcpy(r + len, tail.c_str(), tail.size() + 1);
    return r;
}

char* str_copy_expand(char* dst, char* src, int width)
{
    int i = 0;
    if (src)
        for (; i < width && src[i]; ++i)
            dst[i] = src[i];
    for (; i < width; ++i)
        dst[i] = ' ';
    dst[width > 0 ? width : 0] = 0;
    return dst;
}

char* str_dup(const char* s)
{
    return s ? strdup(s) : nullptr;
}
char16_t* wcs_dup(const char16_t* s)
{
    return _wcsdup(s);
}

void* memdup(const void* p, unsigned n)
{
    if (!p) return nullptr;
    // A zero count still allocates one byte, so a copy of nothing is non-null unless malloc fails.
    void* r = std::malloc(n ? n : 1);
    if (r && n) std::memcpy(r, p, n);
    return r;
}

void* malloc_max(unsigned long long min, unsigned long long start, unsigned long long* got)
{
    unsigned long long size = start;
    for (;;)
    {
        void* p = std::malloc(size ? size : 1);
        if (got) *got = size;
        // The size halves until malloc succeeds or the tried size is at most min. With start 1000
        // and min 100, failures give tries of 1000, 500, 250, 125 and 62, and *got reports the
        // last try even when it failed.
        if (p || size <= min) return p;
        size /= 2;
    }
}

// ---- Positions and words ----

char* skip_space(char* s)
{
    while (*s == ' ')
        ++s;
    // Only 0x20 is skipped, and the end of the string gives null, where skip_spaces returns the
    // terminator.
    return *s ? s : nullptr;
}

const char* skip_spaces(const char* s)
{
    while (*s && IsSpace(*s))
        ++s;
    return s;
}

char* skip_spaces(char* s)
{
    return const_cast<char*>(skip_spaces(static_cast<const char*>(s)));
}

char* skip_till_space(char* s)
{
    while (*s && !IsSpace(*s))
        ++s;
    return s;
}

char* backskip_spaces(char* s, int i)
{
    // Index 0 is never tested: when nothing qualifies down to index 1, s itself is returned.
    for (int k = i; k > 0; --k)
        if (!IsSpace(s[k])) return s + k;
    return s;
}

char* backskip_till_space(char* s, int i)
{
    for (int k = i; k > 0; --k)
        if (IsSpace(s[k])) return s + k;
    return s;
}

int len_without_spaces(const char* s)
{
    int n = 0;
    // Every character but 0x20 is counted, so tabs and other IsSpace blanks count.
    for (; *s; ++s)
        if (*s != ' ') ++n;
    return n;
}

int find_next_word(char* s, int i)
{
    int n = static_cast<int>(std::strlen(s));
    if (i < 0) i = 0;
    if (i > n) i = n;
    // The scan moves past the rest of the current word, then past blanks, giving the next word's
    // start or the length.
    while (s[i] && !IsSpace(s[i]))
        ++i;
    while (s[i] && IsSpace(s[i]))
        ++i;
    return i;
}

int find_prev_word(char* s, int i)
{
    int n = static_cast<int>(std::strlen(s));
    if (i > n) i = n;
    while (i > 0 && IsSpace(s[i - 1]))
        --i;
    while (i > 0 && !IsSpace(s[i - 1]))
        --i;
    return i < 0 ? 0 : i;
}

char* del_next_word(char* s, int i)
{
    int n = static_cast<int>(std::strlen(s));
    if (i < 0 || i > n) return s;
    int j = find_next_word(s, i);
    // The text from i up to the next word's start is removed, trailing blanks included; the move
    // carries the terminator.
    std::memmove(s + i, s + j, n - j + 1);
    return s;
}

int del_prev_word(char* s, int i)
{
    int n = static_cast<int>(std::strlen(s));
    if (i > n) i = n;
    if (i < 0) i = 0;
    int j = find_prev_word(s, i);
    // The returned index is where the caret belongs after the deletion.
    std::memmove(s + j, s + i, n - i + 1);
    return j;
}

bool str_start_with(const char* s, const char* prefix)
{
    // A null or empty prefix matches anything, even a null s.
    if (!prefix || !*prefix) return true;
    if (!s) return false;
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool stri_start_with(const char* s, const char* prefix)
{
    if (!prefix || !*prefix) return true;
    if (!s) return false;
    for (; *prefix; ++s, ++prefix)
        if (!*s || polish_to_upper_seq[U(*s)] != polish_to_upper_seq[U(*prefix)]) return false;
    return true;
}

// ---- Comparing ----

namespace
{
template <typename C>
int NullOrder(const C* a, const C* b)
{
    // Null sorts before any text, and two nulls are equal.
    if (!a) return b ? -1 : 0;
    return 1; // b is null
}
} // namespace

int str_cmp(const char* a, const char* b)
{
    return a && b ? std::strcmp(a, b) : NullOrder(a, b);
}
int wcs_cmp(const char16_t* a, const char16_t* b)
{
    return a && b ? wcscmp(a, b) : NullOrder(a, b);
}
int str_icmp(const char* a, const char* b)
{
    return a && b ? strcasecmp(a, b) : NullOrder(a, b);
}
int wcs_icmp(const char16_t* a, const char16_t* b)
{
    return a && b ? _wcsicmp(a, b) : NullOrder(a, b);
}

int str_ptr_cmp(const void* a, const void* b)
{
    // Compares for qsort over an array of char pointers.
    return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

int to_upper_pl(int c)
{
    return polish_to_upper_seq[static_cast<unsigned char>(c)];
}

char* str_pl_to_upper(char* dst, const char* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        dst[i] = static_cast<char>(polish_to_upper_seq[U(src[i])]);
        // The terminator is copied and ends the loop, but dst is terminated only if the terminator
        // occurs within n.
        if (!src[i]) break;
    }
    return dst;
}

namespace
{
// A number at p: digits with at most one ',' or '.' as the decimal point. Compared by value
// without a scratch buffer, so digit runs of any length are fine.
struct NumberText
{
    const char* intBegin;
    const char* intEnd;
    const char* fracBegin;
    const char* fracEnd;
    const char* end;
};

NumberText ReadNumber(const char* p)
{
    NumberText n{};
    n.intBegin = p;
    while (IsDigit(*p))
        ++p;
    n.intEnd = p;
    n.fracBegin = n.fracEnd = p;
    if (*p == ',' || *p == '.')
    {
        ++p;
        n.fracBegin = p;
        while (IsDigit(*p))
            ++p;
        n.fracEnd = p;
    }
    n.end = p;
    return n;
}

int CompareNumbers(const NumberText& a, const NumberText& b)
{
    const char* ia = a.intBegin;
    const char* ib = b.intBegin;
    while (ia < a.intEnd && *ia == '0')
        ++ia;
    while (ib < b.intEnd && *ib == '0')
        ++ib;
    // Leading zeros are skipped, then the integer part with more significant digits wins: "010"
    // against "9" gives 1.
    if (a.intEnd - ia != b.intEnd - ib) return a.intEnd - ia < b.intEnd - ib ? -1 : 1;
    for (; ia < a.intEnd; ++ia, ++ib)
        if (*ia != *ib) return *ia < *ib ? -1 : 1;
    const char* fa = a.fracBegin;
    const char* fb = b.fracBegin;
    // The shorter fraction is padded with zeros, so "1.5" equals "1.50".
    while (fa < a.fracEnd || fb < b.fracEnd)
    {
        char da = fa < a.fracEnd ? *fa++ : '0';
        char db = fb < b.fracEnd ? *fb++ : '0';
        if (da != db) return da < db ? -1 : 1;
    }
    return 0;
}
} // namespace

int strcmp_pl_i_dig(const char* a, const char* b)
{
    if (!a || !b) return NullOrder(a, b);
    while (*a && *a == *b && !IsDigit(*a))
    {
        ++a;
        ++b;
    }
    for (;;)
    {
        int wa = w1250_collation[U(*a)];
        int wb = w1250_collation[U(*b)];
        // Collation weights decide unless both sides are digits, and at the end of a the weight
        // difference is the answer. Digit runs compare by value, so "file9" sorts before "file10".
        if ((wa != wb && (!IsDigit(*a) || !IsDigit(*b))) || !*a) return wa - wb;
        if (IsDigit(*a))
        {
            NumberText na = ReadNumber(a);
            NumberText nb = ReadNumber(b);
            if (int c = CompareNumbers(na, nb)) return c;
            a = na.end;
            b = nb.end;
            continue;
        }
        ++a;
        ++b;
    }
}

// ---- Numbers and numerals ----

namespace
{
template <typename C>
bool DigitOf(C c)
{
    if constexpr (sizeof(C) == 1)
        return IsDigit(c);
    else
        return iswdigit(c);
}

// Inserts a no-break space in front of each group of three digits left of index i.
template <typename C>
void GroupThousands(C* s, int i, C nbsp)
{
    if (i < 4) return;
    // Inserting from right to left keeps earlier indices valid: "1234567" with i = 7 gets
    // separators at 4, then at 1, giving "1 234 567"; the walk stops at a non-digit or at the
    // start.
    for (int k = i - 4; k >= 0 && DigitOf(s[k]); k -= 3)
        InsertChar(s, static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(nbsp)), k + 1);
}

template <typename C>
C* PutCommas(C* s, int width, C nbsp)
{
    int n = static_cast<int>(Len(s));
    int dot = n;
    for (int i = 0; i < n; ++i)
        if (s[i] == C(','))
        {
            // Only the first comma becomes the decimal point, and that change stays even when
            // grouping is skipped.
            s[i] = C('.');
            break;
        }
    for (int i = 0; i < n; ++i)
        if (s[i] == C('.'))
        {
            dot = i;
            break;
        }
    if (width > 0)
    {
        int left = width - (n - dot);
        int d = 0;
        for (int i = 0; i < dot; ++i)
            if (DigitOf(s[i])) ++d;
        // With width 8, "1234567.5" leaves 6 places for the integer part, but grouped it needs 9,
        // so no separator is inserted.
        if (d + (d - 1) / 3 > left) return s;
    }
    GroupThousands(s, dot, nbsp);
    return s;
}
} // namespace

char* put_commas(char* s, int width)
{
    return PutCommas(s, width, kNbsp);
}
char16_t* put_commas(char16_t* s, int width)
{
    return PutCommas(s, width, u'\u00A0');
}

int edit_commas(char* s, int* caret)
{
    int oldLen = static_cast<int>(std::strlen(s));
    // Deleting a no-break space steps over the character behind it, so of a run of two one stays.
    for (char* p = s; *p; ++p)
        if (*p == kNbsp)
        {
            std::memmove(p, p + 1, std::strlen(p));
            if (!*p) break;
        }
    char* dot = std::strchr(s, '.');
    int i = dot ? static_cast<int>(dot - s) : static_cast<int>(std::strlen(s));
    GroupThousands(s, i, kNbsp);
    int newLen = static_cast<int>(std::strlen(s));
    // The caret moves by the change in length: "1234" with caret 4 becomes "1 234" with caret 5. A
    // null or zero caret returns the new length instead.
    if (caret && *caret)
    {
        *caret += newLen - oldLen;
        if (*caret < 0) *caret = 0;
        return *caret;
    }
    return newLen;
}

char* str_to_hex(char* dst, const char* src, int n)
{
    static const char digits[] = "0123456789ABCDEF";
    int i = 0;
    for (; i < n; ++i)
    {
        dst[2 * i] = digits[U(src[i]) >> 4];
        dst[2 * i + 1] = digits[U(src[i]) & 0x0F];
    }
    // dst needs room for 2n + 1 characters, since each byte becomes two uppercase hex digits.
    dst[2 * (n > 0 ? n : 0)] = 0;
    return dst;
}

char* hex_to_str(char* dst, const char* src)
{
    auto nibble = [](char c) -> int
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    // A lone last digit has no partner: the pair ends at the terminator.
    for (int i = 0; src[2 * i] && src[2 * i + 1]; ++i)
        dst[i] = static_cast<char>(nibble(src[2 * i]) * 16 + nibble(src[2 * i + 1]));
    // Only uppercase hex digits are read, any other character counts as 0, and dst gets no
    // terminator here.
    return dst;
}

int roman2arabic(const char* s)
{
    static const char letters[] = "MDCLXVI";
    static const int values[] = {1000, 500, 100, 50, 10, 5, 1};
    auto valueOf = [](char c) -> int
    {
        for (int k = 0; k < 7; ++k)
            if (letters[k] == c) return values[k];
        return 0;
    };
    auto subtractive = [](char small, char large)
    {
        return (small == 'C' && (large == 'M' || large == 'D')) ||
               (small == 'X' && (large == 'C' || large == 'L')) ||
               (small == 'I' && (large == 'X' || large == 'V'));
    };
    if (!s) return 0;
    int total = 0;
    int pos = 0;
    for (size_t i = 0; s[i];)
    {
        // Letters must come in descending order, and each may repeat, so "IIII" gives 4. A
        // subtractive pair moves past its larger letter, so "MCMXC" gives 1000 + 900 + 90 = 1990.
        // A character left over once all seven letters are passed, as in "IM", gives -1.
        if (pos >= 7) return -1;
        if (s[i] == letters[pos])
        {
            total += values[pos];
            ++i;
            continue;
        }
        if (s[i + 1] == letters[pos] && subtractive(s[i], letters[pos]))
        {
            total += values[pos] - valueOf(s[i]);
            i += 2;
            ++pos;
            continue;
        }
        ++pos;
    }
    return total;
}

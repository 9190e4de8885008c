/*
 * Builds the conversion and classification tables from one list of Polish letter codes in four
 * code pages, so that case mapping, ISO-8859-2, Mazovia, code page 852 and collation agree with
 * each other. The tables are global arrays filled by constexpr builders when globals are
 * initialized. The public functions then translate byte by byte through them, either in place or
 * into a caller's buffer. UTF-8 is rewritten in place into Windows-1250. convert_polish and
 * cmp_uascii_uascii turn texts into collation weights for sorting.
 */
#include "zm/base/zm_codepage.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/rtl/codepage.h"

namespace
{

using Table = std::array<unsigned char, 256>;

// The eighteen Polish letters, capitals first in each pair: Windows-1250, ISO-8859-2, Mazovia, 852.
struct PolishLetter
{
    unsigned char w1250, iso2, maz, cp852;
};
constexpr PolishLetter kLetters[18] = {
    {0xA5, 0xA1, 0x8F, 0xA4}, {0xB9, 0xB1, 0x86, 0xA5}, // Ą ą
    {0xC6, 0xC6, 0x95, 0x8F}, {0xE6, 0xE6, 0x8D, 0x86}, // Ć ć
    {0xCA, 0xCA, 0x90, 0xA8}, {0xEA, 0xEA, 0x91, 0xA9}, // Ę ę
    {0xA3, 0xA3, 0x9C, 0x9D}, {0xB3, 0xB3, 0x92, 0x88}, // Ł ł
    {0xD1, 0xD1, 0xA5, 0xE3}, {0xF1, 0xF1, 0xA4, 0xE4}, // Ń ń
    {0xD3, 0xD3, 0xA3, 0xE0}, {0xF3, 0xF3, 0xA2, 0xA2}, // Ó ó
    {0x8C, 0xA6, 0x98, 0x97}, {0x9C, 0xB6, 0x9E, 0x98}, // Ś ś
    {0x8F, 0xAC, 0xA0, 0x8D}, {0x9F, 0xBC, 0xA6, 0xAB}, // Ź ź
    {0xAF, 0xAF, 0xA1, 0xBD}, {0xBF, 0xBF, 0xA7, 0xBE}, // Ż ż
};
// Alphabet weight of each entry of kLetters.
constexpr unsigned char kLetterWeight[18] = {0x42, 0x42, 0x45, 0x45, 0x48, 0x48, 0x50, 0x50, 0x53,
                                             0x53, 0x55, 0x55, 0x5A, 0x5A, 0x63, 0x63, 0x62, 0x62};

constexpr Table Identity()
{
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    return t;
}

constexpr Table MakeCtype()
{
    Table t{};
    for (int c = 0; c < 256; ++c)
    {
        unsigned char v = 0;
        if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0xB7) v |= W1250_SPACE;
        if (c >= '0' && c <= '9') v |= W1250_DIGIT | W1250_XDIGIT;
        if (c >= 'A' && c <= 'Z') v |= W1250_UPPER;
        if (c >= 'a' && c <= 'z') v |= W1250_LOWER;
        // Every byte from 0x80 up, except the two also classed as space, counts as both upper and
        // lower case.
        if (c >= 0x80 && c != 0xA0 && c != 0xB7) v |= W1250_UPPER | W1250_LOWER;
        if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) v |= W1250_XDIGIT;
        if (c <= 0x1F || c == 0x7F) v |= W1250_CNTRL;
        if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
            (c >= 0x7B && c <= 0x7E))
            v |= W1250_PUNCT;
        if (c == 0x20 || c == 0xB7) v |= W1250_BLANK;
        t[c] = v;
    }
    return t;
}

constexpr Table MakeCase(bool upper)
{
    // Starting from identity leaves every byte outside the ASCII letters and kLetters mapped to
    // itself.
    Table t = Identity();
    for (int c = 'a'; c <= 'z'; ++c)
    {
        if (upper)
            t[c] = static_cast<unsigned char>(c - 32);
        else
            t[c - 32] = static_cast<unsigned char>(c);
    }
    // kLetters holds the capital at the even index and the small letter at the next one, so
    // stepping by two visits each case pair once.
    for (int i = 0; i < 18; i += 2)
    {
        if (upper)
            t[kLetters[i + 1].w1250] = kLetters[i].w1250;
        else
            t[kLetters[i].w1250] = kLetters[i + 1].w1250;
    }
    return t;
}

constexpr Table MakeIso(bool toIso)
{
    Table t = Identity();
    // Letters whose two codes are equal give identity entries. The reverse table is indexed by the
    // ISO-8859-2 code instead.
    for (const auto& l : kLetters)
    {
        if (toIso)
            t[l.w1250] = l.iso2;
        else
            t[l.iso2] = l.w1250;
    }
    return t;
}

// Collation: rules 1-5 of the Polish order, for letters found in one code page.
constexpr Table MakeCollation(bool mazovia)
{
    // Bytes 0 to 0x40 weigh themselves. The set array marks bytes that already have a weight, so
    // that the last loop fills only the rest.
    Table t{};
    bool set[256] = {};
    for (int c = 0; c <= 0x40; ++c)
    {
        t[c] = static_cast<unsigned char>(c);
        set[c] = true;
    }
    // Latin letters: A 41 ... Z 61 around the Polish ones.
    constexpr unsigned char latin[26] = {0x41, 0x43, 0x44, 0x46, 0x47, 0x49, 0x4A, 0x4B, 0x4C,
                                         0x4D, 0x4E, 0x4F, 0x51, 0x52, 0x54, 0x56, 0x57, 0x58,
                                         0x59, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61};
    for (int i = 0; i < 26; ++i)
    {
        // A capital and its small letter share one weight, which makes the order ignore case. Gaps
        // in latin are the weights kLetterWeight uses: A 0x41, then entry 0 of kLetterWeight at
        // 0x42, then B 0x43.
        t['A' + i] = t['a' + i] = latin[i];
        set['A' + i] = set['a' + i] = true;
    }
    for (int i = 0; i < 18; ++i)
    {
        unsigned char code = mazovia ? kLetters[i].maz : kLetters[i].w1250;
        t[code] = kLetterWeight[i];
        set[code] = true;
    }
    for (int c = 0x5B; c <= 0x60; ++c)
    {
        // Bytes 0x5B-0x60 move to 0x64-0x69, after every letter weight.
        t[c] = static_cast<unsigned char>(0x64 + (c - 0x5B));
        set[c] = true;
    }
    const int exception = mazovia ? 0x9D : 0xB7;
    // Every remaining byte from 0x7B up gets the next weight in code order. In both pages 115 such
    // bytes remain, so the weights run from 0x8D to exactly 0xFF.
    int weight = 0x8D;
    for (int c = 0x7B; c < 256; ++c)
    {
        if (set[c]) continue;
        // The exception takes a fixed weight instead. In Windows-1250 it sorts equal to byte 0x20;
        // in Mazovia it sorts equal to the kLetters pair weighted 0x5A.
        t[c] = static_cast<unsigned char>(c == exception ? (mazovia ? 0x5A : 0x20) : weight);
        ++weight; // the exception's own weight stays unused
    }
    return t;
}

constexpr std::array<unsigned char, 128> MakeMazToW1250()
{
    std::array<unsigned char, 128> t{};
    // Indexed by byte minus 0x80. Bytes not set below stay unchanged; the six fixed entries after
    // the letter loop are set last and override the letter entries.
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<unsigned char>(0x80 + i);
    for (const auto& l : kLetters)
        t[l.maz - 0x80] = l.w1250;
    t[0xB3 - 0x80] = 0xEE;
    t[0xBD - 0x80] = 0xA7;
    t[0xBF - 0x80] = 0xE9;
    t[0xF2 - 0x80] = 0xA0;
    t[0xF8 - 0x80] = 0xB0;
    t[0xFA - 0x80] = 0xB7;
    return t;
}

constexpr std::array<unsigned char, 0x5F> MakeDosToMaz()
{
    std::array<unsigned char, 0x5F> t{};
    // Indexed by byte minus 0x86. The 852 codes run from 0x86 to 0xE4, which needs 0x5F entries.
    // Only letters whose codes differ get an entry; zero means keep the byte.
    for (const auto& l : kLetters)
        if (l.cp852 != l.maz) t[l.cp852 - 0x86] = l.maz;
    return t;
}

constexpr std::array<unsigned char, 128> MakeAscii()
{
    std::array<unsigned char, 128> t{};
    // Bytes not listed below stay as they are, and a few listed targets are themselves at or above
    // 0x80.
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<unsigned char>(0x80 + i);
    constexpr unsigned char pairs[][2] = {
        {0x86, 'a'},  {0x8C, 'S'}, {0x8D, 'c'}, {0x8F, 'Z'},  {0x90, 'E'},  {0x91, 'e'}, {0x92, 'l'},
        {0x95, 'C'},  {0xC6, 'C'}, {0x98, 'S'}, {0x9A, 's'},  {0x9C, 's'},  {0x9E, 's'}, {0x9F, 'z'},
        {0xA0, 'Z'},  {0xA1, 'Z'}, {0xA2, 'o'}, {0xA3, 'L'},  {0xA4, 0xF1}, {0xA5, 'A'}, {0xA6, 'z'},
        {0xA7, 'z'},  {0xAF, 'Z'}, {0xB3, 'l'}, {0xB4, 0x27}, {0xB9, 'a'},  {0xBF, 'z'}, {0xCA, 'E'},
        {0xD1, 'N'},  {0xD3, 'O'}, {0xE6, 'c'}, {0xEA, 'e'},  {0xF1, 'n'},  {0xF3, 'o'}, {0xF6, 'o'},
        {0xF8, 0xB0}, {0xFA, 0xB7}};
    for (const auto& p : pairs)
        t[p[0] - 0x80] = p[1];
    return t;
}

inline unsigned char U(char c)
{
    return static_cast<unsigned char>(c);
}

// One Unicode code point as a Windows-1250 byte, 0xFF when the page lacks it.
char W1250FromCodePoint(char32_t cp)
{
    // ASCII passes through unchanged. A code point above 0xFFFF cannot be one UTF-16 unit, so it
    // is rejected before the encoder is called.
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp > 0xFFFF) return static_cast<char>(0xFF);
    bool usedDefault = false;
    std::u16string one(1, static_cast<char16_t>(cp));
    std::string bytes = pal::EncodeCodePage(1250, one, '\xFF', &usedDefault);
    // Both the encoder's default flag and a result longer than one byte give 0xFF.
    return usedDefault || bytes.size() != 1 ? static_cast<char>(0xFF) : bytes[0];
}

bool IsContinuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

} // namespace

std::array<unsigned char, 256> w1250_ctype = MakeCtype();
const std::array<unsigned char, 256> w1250_upper_tbl = MakeCase(true);
const std::array<unsigned char, 256> w1250_lower_tbl = MakeCase(false);
const std::array<unsigned char, 256> w1250_to_iso2_tbl = MakeIso(true);
const std::array<unsigned char, 256> iso2_to_w1250_tbl = MakeIso(false);
const std::array<unsigned char, 128> maz_to_w1250_tbl = MakeMazToW1250();
const std::array<unsigned char, 0x5F> dos852_to_maz_tbl = MakeDosToMaz();
const std::array<unsigned char, 128> w1250_ascii_tbl = MakeAscii();
const std::array<unsigned char, 256> w1250_collation = MakeCollation(false);
const std::array<unsigned char, 256> maz_collation = MakeCollation(true);

char* w1250_to_upper(char* s)
{
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(w1250_upper_tbl[U(*p)]);
    return s;
}

char* w1250_to_lower(char* s)
{
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(w1250_lower_tbl[U(*p)]);
    return s;
}

char w1250_to_u(char c)
{
    return static_cast<char>(w1250_upper_tbl[U(c)]);
}
char w1250_to_l(char c)
{
    return static_cast<char>(w1250_lower_tbl[U(c)]);
}

void cvtn_w1250_u(void* dst, void* src, unsigned long long n)
{
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    // Exactly n bytes are converted with no terminator check, and dst may equal src.
    for (unsigned long long i = 0; i < n; ++i)
        d[i] = w1250_upper_tbl[s[i]];
}

// Case-insensitive substring search through the upper table. An empty text gives null even when
// sub is empty; an empty sub returns text.
const char* str_1250_upr_str(const char* text, const char* sub)
{
    if (!text || !*text) return nullptr;
    if (!sub || !*sub) return text;
    for (const char* p = text; *p; ++p)
    {
        const char* a = p;
        const char* b = sub;
        while (*a && *b && w1250_upper_tbl[U(*a)] == w1250_upper_tbl[U(*b)])
        {
            ++a;
            ++b;
        }
        if (!*b) return p;
        // Once text ends inside a partial match, no later start can be long enough, so the search
        // stops. Example: text "ab" with sub "abc".
        if (!*a) break;
    }
    return nullptr;
}

char* w1250_ascii(char* s)
{
    for (char* p = s; *p; ++p)
        if (U(*p) >= 0x80) *p = static_cast<char>(w1250_ascii_tbl[U(*p) - 0x80]);
    return s;
}

char* maz_ibm(char* s)
{
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        if (U(*p) >= 0x80) *p = static_cast<char>(maz_to_w1250_tbl[U(*p) - 0x80]);
    return s;
}

char* dos_maz(char* s)
{
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
    {
        unsigned char c = U(*p);
        // Bytes outside 86-E4, or with a zero entry, keep their value.
        if (c >= 0x86 && c <= 0xE4 && dos852_to_maz_tbl[c - 0x86])
            *p = static_cast<char>(dos852_to_maz_tbl[c - 0x86]);
    }
    return s;
}

namespace
{

char* MapInPlace(const std::array<unsigned char, 256>& t, char* s)
{
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(t[U(*p)]);
    return s;
}

char* MapCopy(const std::array<unsigned char, 256>& t, char* dst, const char* src)
{
    char* d = dst;
    // The terminator is copied too, since every table maps 0 to 0.
    while ((*d++ = static_cast<char>(t[U(*src)])) != 0)
        ++src;
    return dst;
}

char* MapCopyN(const std::array<unsigned char, 256>& t, char* dst, const char* src, int n)
{
    // Exactly n bytes are written and no terminator is added.
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<char>(t[U(src[i])]);
    return dst;
}

} // namespace

char* w1250_iso2(char* s)
{
    return MapInPlace(w1250_to_iso2_tbl, s);
}
char* w1250_iso2_ds(char* dst, char* src)
{
    return MapCopy(w1250_to_iso2_tbl, dst, src);
}
char* w1250_iso2_dsl(char* dst, char* src, int n)
{
    return MapCopyN(w1250_to_iso2_tbl, dst, src, n);
}
char* iso2_w1250(char* s)
{
    return MapInPlace(iso2_to_w1250_tbl, s);
}
char* iso2_w1250_ds(char* dst, char* src)
{
    return MapCopy(iso2_to_w1250_tbl, dst, src);
}
char* iso2_w1250_dsl(char* dst, char* src, int n)
{
    return MapCopyN(iso2_to_w1250_tbl, dst, src, n);
}

// UTF-8 to Windows-1250 in place. The listed Polish sequences use the letter table; other
// complete two-byte sequences (and E2 80 xx) become their Windows-1250 character, or FF when the
// page lacks it. A lead byte that is not followed by a continuation byte (a cut-off sequence
// included) stays as it is and the next byte is read as a new step, so nothing past the
// terminator is ever read.
char* utf8_w1250_str(char* s)
{
    if (!s) return nullptr;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(s);
    char* out = s;
    const char ff = static_cast<char>(0xFF);
    for (;;)
    {
        unsigned char c = *in;
        if (c == 0) break;
        // c is non-zero, so in[1] exists. in[2] is read only after in[1] proves to be 0x80, so no
        // read goes past the terminator.
        unsigned char c1 = in[1]; // the terminator at worst
        if (c == 0xE2)
        {
            if (c1 == 0x80 && IsContinuation(in[2]))
            {
                unsigned char c2 = in[2];
                if (c2 == 0x93)
                    *out++ = '-';
                else if (c2 == 0x9D)
                    *out++ = '"';
                else
                    *out++ = W1250FromCodePoint(0x2000 + (c2 & 0x3F));
                in += 3;
            }
            else
            {
                *out++ = static_cast<char>(c);
                ++in;
            }
            continue;
        }
        bool twoByteLead = c == 0xC0 || c == 0xC1 || c == 0xC2 || c == 0xC3 || c == 0xC4 || c == 0xC5 ||
                           c == 0xC7 || c == 0xCB;
        // Only these lead bytes are decoded, and CB only when followed by 99. Anything else is
        // copied as one byte.
        if (!twoByteLead || !IsContinuation(c1) || (c == 0xCB && c1 != 0x99))
        {
            *out++ = static_cast<char>(c);
            ++in;
            continue;
        }
        char r;
        // Example: C3 A9 gives (0x03<<6) | 0x29 = 0xE9.
        char32_t cp = static_cast<char32_t>(((c & 0x1F) << 6) | (c1 & 0x3F));
        if (c == 0xC4 && c1 >= 0x84 && c1 <= 0x99)
        {
            switch (c1)
            {
            case 0x84:
                r = '\xA5';
                break;
            case 0x85:
                r = '\xB9';
                break;
            case 0x86:
                r = '\xC6';
                break;
            case 0x87:
                r = '\xE6';
                break;
            case 0x98:
                r = '\xCA';
                break;
            case 0x99:
                r = '\xEA';
                break;
            default:
                r = ff;
            }
        }
        else if (c == 0xC5 && c1 >= 0x81 && c1 <= 0x9B)
        {
            switch (c1)
            {
            case 0x81:
                r = '\xA3';
                break;
            case 0x82:
                r = '\xB3';
                break;
            case 0x83:
                r = '\xD1';
                break;
            case 0x84:
                r = '\xF1';
                break;
            case 0x9A:
                r = '\x8C';
                break;
            case 0x9B:
                r = '\x9C';
                break;
            default:
                r = ff;
            }
        }
        else if (c == 0xC5 && c1 >= 0xB9 && c1 <= 0xBC)
        {
            static const char zz[4] = {'\x8F', '\x9F', '\xAF', '\xBF'};
            // c1 - 0xB9 is 0-3 because the branch accepts only B9-BC.
            r = zz[c1 - 0xB9];
        }
        else if (c == 0xC2 && c1 == 0xA0)
            r = ' ';
        else if (c == 0xCB || c == 0xC0 || c == 0xC1)
            r = ff; // dot above; overlong forms are never decoded
        else
            r = W1250FromCodePoint(cp);
        *out++ = r;
        in += 2;
    }
    *out = 0;
    return s;
}

void convert_polish(char* dst, const char* src, int n)
{
    // A zero or negative n writes only the terminator.
    if (n <= 0)
    {
        *dst = 0;
        return;
    }
    int written = 0;
    // A null src is treated as an empty text.
    const char* p = src ? src : "";
    for (;;)
    {
        unsigned char c = U(*p);
        if (c && w1250_is_space(c))
        {
            ++p;
            continue;
        }
        // Whitespace is dropped and every other byte becomes its Windows-1250 collation weight. At
        // most n weights and then a terminator are written, so dst needs n+1 bytes. Example: n=2
        // with "a b c" writes the weights of a and b, then 0 at dst[2].
        dst[written++] = static_cast<char>(w1250_collation[c]);
        if (c == 0) return;
        ++p;
        if (written == n)
        {
            dst[written] = 0;
            return;
        }
    }
}

int cmp_uascii_uascii(const void* a, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (;; ++x, ++y)
    {
        // Uses the Mazovia collation. Only byte 0 weighs 0, so equal weights and a terminator in x
        // mean both texts end together.
        int d = maz_collation[*x] - maz_collation[*y];
        if (d) return d;
        if (!*x) return 0;
    }
}

/*
 * Rounds and formats numbers, dates and ids for display. Most formatters build a std::string,
 * optionally group thousands with put_commas and swap '.' for the locale decimal separator. The
 * result is then copied into one of 20 static 101-byte ring buffers and a pointer to it is
 * returned. A returned text therefore stays valid only until 20 further ring results have been
 * made. The ring index and the prepare_date buffer are shared global state with no locking.
 */
#include "zm/base/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/win32/guid.h"
#include "zm/base/zm_strutil.h"

const double round_steps[7] = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
const char* const round_formats[7] = {"%.0lf", "%.1lf", "%.2lf", "%.3lf", "%.4lf", "%.5lf", "%.6lf"};
const char16_t* const round_wformats[7] = {u"%.0lf", u"%.1lf", u"%.2lf", u"%.3lf",
                                           u"%.4lf", u"%.5lf", u"%.6lf"};

bool show_zero_cena = false;
bool show_zero_ilosc = false;
bool show_zero_norma = false;

namespace
{

constexpr int kRingSize = 20;
constexpr size_t kBufferBytes = 101;
constexpr size_t kMaxChars = kBufferBytes - 1;
// A wide text uses the same 101 bytes, so it holds 49 characters plus the terminator.
constexpr size_t kMaxWideChars = kBufferBytes / 2 - 1;

struct RingBuffer
{
    alignas(char16_t) char bytes[kBufferBytes];
};

RingBuffer g_ring[kRingSize];
// Starting at kRingSize makes the first call use buffer 19; the index then counts down and wraps
// from 0 back to 19.
int g_ringIndex = kRingSize;
char g_prepareDate[16];

char* NextBuffer()
{
    if (--g_ringIndex < 0) g_ringIndex = kRingSize - 1;
    return g_ring[g_ringIndex].bytes;
}

int ClampPrecision(int precision)
{
    return precision < 0 ? 0 : (precision > 6 ? 6 : precision);
}

void DotToDS(std::string& s)
{
    char ds = decimal_separator();
    if (ds == '.') return;
    for (char& c : s)
        if (c == '.') c = ds;
}

// Groups the integer part with no-break spaces, as put_commas does in a buffer with room for it.
void Group(std::string& s, int width)
{
    // The extra third plus 8 zeroed bytes give put_commas room to widen the text in place and keep
    // it terminated.
    std::vector<char> room(s.size() + s.size() / 3 + 8, 0);
    std::memcpy(room.data(), s.data(), s.size());
    put_commas(room.data(), width);
    s = room.data();
}

// Puts a finished text into the next ring buffer, cut to the buffer when longer.
const char* ToRing(const std::string& s)
{
    char* buf = NextBuffer();
    // Longer text is cut to 100 characters, keeping the start.
    size_t n = s.size() < kMaxChars ? s.size() : kMaxChars;
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
    return buf;
}

const char16_t* ToWideRing(const std::u16string& s)
{
    auto* buf = reinterpret_cast<char16_t*>(NextBuffer());
    size_t n = s.size() < kMaxWideChars ? s.size() : kMaxWideChars;
    std::memcpy(buf, s.data(), n * sizeof(char16_t));
    buf[n] = 0;
    return buf;
}

std::string Finish(std::string s, bool commas, bool ds)
{
    // Grouping runs while '.' is still in the text; the locale separator is put in afterwards.
    if (commas) Group(s, static_cast<int>(kMaxChars));
    if (ds) DotToDS(s);
    return s;
}

// Removes at most maxRemove trailing zeros after the separator sep, then a bare separator.
template <typename S, typename C>
void TrimDecimals(S& s, C sep, int maxRemove)
{
    auto dot = s.rfind(sep);
    if (dot == S::npos) return;
    // "12.500" with maxRemove 2 becomes "12.5". "12.000" with 3 loses its zeros and then the bare
    // dot, leaving "12".
    while (maxRemove-- > 0 && s.size() > dot + 1 && s.back() == C('0'))
        s.pop_back();
    if (s.size() == dot + 1) s.pop_back();
}

} // namespace

// Rounding.

double round_double(double x, double step)
{
    if (step == 0) return x;
    // Rounds half away from zero on the magnitude, with 0.0000001 of a step added. For 2.675,
    // stored slightly below, 2.675/0.01 is about 267.49999; adding 0.5000001 and flooring gives
    // 268, so the result is 2.68.
    double r = std::floor(std::fabs(x) / step + 0.5000001) * step;
    return x < 0 ? -r : r;
}

double round_double(double* x, double step)
{
    return *x = round_double(*x, step);
}
double round_double(double x, int precision)
{
    // Precision outside 0..6 is clamped, so -1 rounds to whole numbers and 9 to millionths.
    return round_double(x, round_steps[ClampPrecision(precision)]);
}
double round_double(double* x, int precision)
{
    return *x = round_double(*x, precision);
}
double round_cena(double x)
{
    return round_double(x, 0.01);
}
double round_cena(double* x)
{
    return *x = round_cena(*x);
}

int round_up_to_int(double x)
{
    // Rounds away from zero: 2.1 gives 3 and -2.1 gives -3. 2.00000000001 stays 2 because the
    // amount added is just under 1.
    return static_cast<int>(x >= 0 ? x + 0.9999999999 : x - 0.9999999999);
}

// Formatting into the ring.

char* get_format_buffer()
{
    return NextBuffer();
}

const char* format_wartosc(double x, int precision)
{
    // Zero prints as an empty text. The value is rounded first and then printed with the same
    // number of decimals, in exponent form beyond 1e18.
    if (x == 0) return ToRing("");
    int p = ClampPrecision(precision);
    double r = round_double(x, round_steps[p]);
    std::string s = std::fabs(r) > 1e18 ? pal::FormatA("%.18e", r) : pal::FormatA(round_formats[p], r);
    return ToRing(Finish(s, true, true));
}

const char* format_percent(double x)
{
    return format_wartosc(x, 2);
}

const char* format_cena(double x)
{
    // Prices under 0.001 in magnitude count as zero: they print empty, or as grouped 0.00 when
    // show_zero_cena is set.
    if (std::fabs(x) < 0.001) return show_zero_cena ? format_wartosc_zero(0, 2, true, true) : ToRing("");
    std::string s = std::fabs(x) > 1e18 ? pal::FormatA("%.18e", x) : pal::FormatA("%.2lf", x);
    return ToRing(Finish(s, true, true));
}

const char* format_wartosc_zero(double x, int precision, bool commas, bool ds)
{
    return ToRing(Finish(pal::FormatA(round_formats[ClampPrecision(precision)], x), commas, ds));
}

const char* format_wartosc_ex(double x, int max_dec, int min_dec)
{
    int maxDec = ClampPrecision(max_dec);
    std::string s = Finish(pal::FormatA(round_formats[maxDec], x), true, true);
    // Trailing zeros are trimmed down to min_dec decimals. The search is for the locale separator
    // because Finish has already put it in.
    if (maxDec > 0) TrimDecimals(s, decimal_separator(), maxDec - min_dec);
    return ToRing(s);
}

const char16_t* format_wartosc_exw(double x, int max_dec, int min_dec)
{
    int maxDec = ClampPrecision(max_dec);
    std::u16string s = pal::FormatW(round_wformats[maxDec], x);
    std::vector<char16_t> room(s.size() + s.size() / 3 + 8, 0);
    std::memcpy(room.data(), s.data(), s.size() * sizeof(char16_t));
    // The same steps as format_wartosc_ex in wide characters, with grouping sized to the
    // 49-character wide buffer.
    put_commas(room.data(), static_cast<int>(kMaxWideChars));
    s = room.data();
    char16_t ds = FormatSettings.DecimalSeparator;
    if (ds != u'.')
        for (char16_t& c : s)
            if (c == u'.') c = ds;
    if (maxDec > 0) TrimDecimals(s, ds, maxDec - min_dec);
    return ToWideRing(s);
}

const char* format_krotnosc(double x, int precision)
{
    // A multiplier of exactly 1 is shown empty.
    if (x == 1) return ToRing("");
    return format_wartosc_zero(x, precision, true, true);
}

const char* format_ilosc(double x)
{
    double r = round_double(x, 0.000001);
    if (r == 0) return ToRing("");
    std::string s = pal::FormatA("%.6lf", r);
    // All six decimals are printed and then trailing zeros and a bare dot are dropped, so 1234.5
    // becomes "1234.5" before grouping.
    TrimDecimals(s, '.', 6);
    Group(s, static_cast<int>(kMaxChars));
    // If grouping made the text longer than a buffer, the leading characters are removed so the
    // decimals survive.
    if (s.size() > kMaxChars) s.erase(0, s.size() - kMaxChars);
    DotToDS(s);
    return ToRing(s);
}

const char* format_ilosc(double x, int precision)
{
    // show_zero_ilosc decides whether zero prints with the given decimals or as an empty text.
    return show_zero_ilosc ? format_wartosc_zero(x, precision, true, true) : format_wartosc(x, precision);
}

const char* format_int_not_zero(int v)
{
    return ToRing(v ? pal::FormatA("%d", v) : std::string());
}

const char* format_int_with_delimiter(unsigned v)
{
    if (!v) return ToRing("");
    return ToRing(Finish(pal::FormatA("%u", v), true, false));
}

const char* int_to_str(int v)
{
    return ToRing(pal::FormatA("%d", v));
}
const char16_t* int_to_wstr(int v)
{
    return ToWideRing(pal::FormatW(u"%d", v));
}
const char* cena_to_str(double x)
{
    return ToRing(pal::FormatA("%.2lf", x));
}
const char* value_to_str(double x)
{
    return ToRing(Finish(pal::FormatA("%lf", x), false, true));
}
const char* double_to_str(double x, bool ds)
{
    return ToRing(Finish(pal::FormatA("%.15lg", x), false, ds));
}

const char* double_to_str_dokl(double x, int decimals, bool ds)
{
    return ToRing(Finish(pal::FormatA("%.*lf", decimals, x), false, ds));
}

const char* int64_to_hex_str(const unsigned long long* v)
{
    return ToRing(pal::FormatA("%llX", v ? *v : 0ULL));
}

const char* format_date(int y, int m, int d)
{
    return ToRing(pal::FormatA("%4d-%02d-%02d", y, m, d));
}

const char* format_date(TDateTime t)
{
    unsigned short y, m, d;
    t.DecodeDate(&y, &m, &d);
    return format_date(y, m, d);
}

const char* format_date(Zm_Short_Date d)
{
    int y, m, day;
    d.get(&y, &m, &day);
    if (day == 0) return nullptr;
    return format_date(y, m, day);
}

const char* format_to_yyyy_mm_dd(const char* s)
{
    if (!s) return nullptr;
    // Only the text's own characters are read: a shorter text gives blank parts.
    char yymmdd[7] = {};
    // Expects YYMMDD with a fixed century: "AABBCC" gives "20AA-BB-CC".
    std::memcpy(yymmdd, s, strnlen(s, 6));
    return ToRing(pal::FormatA("20%2.2s-%2.2s-%2.2s", yymmdd, yymmdd + 2, yymmdd + 4));
}

// Other operations.

unsigned long long hex_str_to_int64(const char* s)
{
    unsigned long long v = 0;
    if (!s || std::sscanf(s, "%llX", &v) != 1) return 0;
    return v;
}

// Only the two low bits are replaced: v of 6 sets them to 2 and keeps every other flag bit.
long set_text_left_right_flags(long* flags, unsigned v)
{
    *flags = (*flags & ~3L) | static_cast<long>(v & 3);
    return *flags;
}

char decimal_separator()
{
    char16_t ds = FormatSettings.DecimalSeparator;
    // An ASCII separator is used as is. Others are converted to the system ANSI code page, and '.'
    // is used when that yields nothing.
    if (ds < 0x80) return static_cast<char>(ds);
    std::string narrow = pal::EncodeCodePage(pal::CP_SYSTEM_ANSI, std::u16string(1, ds));
    return narrow.empty() ? '.' : narrow[0];
}

char* change_dot_to_DS(char* s)
{
    char ds = decimal_separator();
    if (!s || ds == '.') return s;
    for (char* p = s; *p; ++p)
        if (*p == '.') *p = ds;
    return s;
}

char16_t* change_dot_to_DS(char16_t* s)
{
    char16_t ds = FormatSettings.DecimalSeparator;
    if (!s || ds == u'.') return s;
    for (char16_t* p = s; *p; ++p)
        if (*p == u'.') *p = ds;
    return s;
}

char* change_DS_to_dot(char* s)
{
    char ds = decimal_separator();
    if (!s || ds == '.') return s;
    for (char* p = s; *p; ++p)
        if (*p == ds) *p = '.';
    return s;
}

AnsiString& change_dot_to_DS(AnsiString& out, const char* s)
{
    out = AnsiString(s);
    change_dot_to_DS(out.data());
    return out;
}

AnsiString& change_DS_to_dot(AnsiString& out, const char* s)
{
    out = AnsiString(s);
    change_DS_to_dot(out.data());
    return out;
}

void change_ds_separator_to_DS(UnicodeString* s)
{
    std::u16string& t = s->u16();
    auto at = t.find(u'.');
    // Only the first '.' is replaced, or failing that the first ','; a text holding both keeps its
    // comma.
    if (at == std::u16string::npos) at = t.find(u',');
    if (at != std::u16string::npos) t[at] = FormatSettings.DecimalSeparator;
}

namespace
{

template <typename C>
int CountDecimals(const C* s, C ds)
{
    if (!s) return 0;
    const C* p = s;
    // Looks for the locale separator, then for '.', and counts at most 6 digits right after it.
    // With ',', "3,14159265" gives 6 and "12" gives 0.
    while (*p && *p != ds)
        ++p;
    if (!*p)
    {
        p = s;
        while (*p && *p != C('.'))
            ++p;
        if (!*p) return 0;
    }
    int n = 0;
    for (++p; *p >= C('0') && *p <= C('9') && n < 6; ++p)
        ++n;
    return n;
}

} // namespace

int find_value_round(const char* s)
{
    return CountDecimals(s, decimal_separator());
}
int find_value_round(const char16_t* s)
{
    return CountDecimals(s, FormatSettings.DecimalSeparator);
}

unsigned create_id32()
{
    UUID uuid;
    if (UuidCreate(&uuid) != RPC_S_OK) return 0;
    uint32_t words[4];
    std::memcpy(words, &uuid, sizeof words);
    // The 128-bit UUID is folded to 32 bits by adding its four words with wraparound; 0 is
    // returned when UuidCreate fails.
    return words[0] + words[1] + words[2] + words[3];
}

bool create_id64(unsigned long long* out)
{
    UUID uuid;
    if (UuidCreate(&uuid) != RPC_S_OK)
    {
        *out = 0;
        return false;
    }
    // The first 8 bytes of the UUID become the id.
    std::memcpy(out, &uuid, sizeof *out);
    return true;
}

char* prepare_date(TDateTime t)
{
    std::memset(g_prepareDate, 0, sizeof g_prepareDate);
    try
    {
        std::string s = pal::EncodeCodePage(pal::CP_SYSTEM_ANSI, FormatDateTime(u"yymmdd", t).u16());
        // At most 10 bytes are copied, so the 16-byte buffer stays terminated. A formatting
        // exception leaves it empty. Every call reuses the same buffer.
        std::memcpy(g_prepareDate, s.data(), s.size() < 10 ? s.size() : 10);
    }
    catch (const Exception&)
    {
        std::memset(g_prepareDate, 0, sizeof g_prepareDate);
    }
    return g_prepareDate;
}

char* prepare_date(int y, int m, int d)
{
    // A zero part means no date and gives null, unlike an impossible date, which gives the empty
    // buffer.
    if (!y || !m || !d) return nullptr;
    TDateTime t;
    if (y < 0 || m < 0 || d < 0 ||
        !TryEncodeDate(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                       static_cast<unsigned short>(d), t))
    {
        // Not a date: the cleared buffer, as for a date that cannot be formatted.
        std::memset(g_prepareDate, 0, sizeof g_prepareDate);
        return g_prepareDate;
    }
    return prepare_date(t);
}

UnicodeString get_excel_number_format(SRV_RND_type p)
{
    // Any value not listed gets three decimals.
    switch (p)
    {
    case SRV_RND_0:
        return u"# ### ### ##0";
    case SRV_RND_1:
        return u"# ### ### ##0.0";
    case SRV_RND_2:
        return u"# ### ### ##0.00";
    case SRV_RND_4:
        return u"# ### ### ##0.0000";
    case SRV_RND_5:
        return u"# ### ### ##0.00000";
    case SRV_RND_6:
        return u"# ### ### ##0.000000";
    default:
        return u"# ### ### ##0.000";
    }
}

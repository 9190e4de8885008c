/*
 * Keeps each string in one realloc'ed block holding capacity, length and text, and set_length
 * writes the terminator after every change. Growth goes through zmstr_realloc, which calls
 * dispaly_out_of_memory_and_exit when realloc fails; requests past kMaxCapacity reach the same
 * call, so callers get no error return. Routines that set the text funnel into assign, and
 * routines that append funnel into append. Both check whether the source lies inside this string's
 * own block before a realloc could move it. Text from char16_t sources is first narrowed to the
 * system ANSI code page.
 */
#include "zm/base/zm_str.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "platform/win32/text_api.h"
#include "zm/base/zm_error.h"

ZmStr zmstr_none;

namespace
{

// The block is two ints (capacity, length) followed by the text.
constexpr size_t kHeader = 2 * sizeof(int);
// Largest capacity an int can record, with room for the doubled block.
constexpr size_t kMaxCapacity = (INT32_MAX - kHeader) / 2 - 1;

[[noreturn]] void TooLarge()
{
    dispaly_out_of_memory_and_exit();
}

size_t SafeLength(const char* s)
{
    return s ? std::strlen(s) : 0;
}

} // namespace

int* zmstr_realloc(int* block, int size)
{
    // At least one byte is always requested, so a null result can only mean failure.
    void* p = std::realloc(block, size > 0 ? static_cast<size_t>(size) : 1);
    if (!p) dispaly_out_of_memory_and_exit();
    return static_cast<int*>(p);
}

void ZmStr::make_room(size_t n)
{
    if (n > kMaxCapacity) TooLarge();
    // The block is kept while its capacity exceeds n + 1. Otherwise the capacity becomes n + 1 and
    // the block 2 * (n + 1) + 8 bytes: n = 10 gives capacity 11 and 30 bytes.
    if (text && static_cast<size_t>(capacity()) > n + 1) return;
    bool fresh = text == nullptr;
    int cap = static_cast<int>(n + 1);
    int* b = zmstr_realloc(block(), 2 * cap + static_cast<int>(kHeader));
    b[0] = cap;
    // Only a new block gets length 0 and an empty text; a grown block keeps both through realloc.
    if (fresh) b[1] = 0;
    text = reinterpret_cast<char*>(b + 2);
    if (fresh) text[0] = 0;
}

void ZmStr::make_room_more(size_t n)
{
    size_t len = static_cast<size_t>(length());
    size_t cap = static_cast<size_t>(capacity());
    if (n > kMaxCapacity || len + n > kMaxCapacity) TooLarge();
    // The capacity grows to twice the old capacity plus n, plus one: capacity 10, length 8 and n =
    // 5 give 31. The block here is capacity + 8 bytes, not doubled as in make_room.
    if (text && len + n < cap) return;
    size_t newCap = 2 * (cap + n) + 1;
    if (newCap > kMaxCapacity) newCap = kMaxCapacity;
    bool fresh = text == nullptr;
    int* b = zmstr_realloc(block(), static_cast<int>(newCap + kHeader));
    b[0] = static_cast<int>(newCap);
    if (fresh) b[1] = 0;
    text = reinterpret_cast<char*>(b + 2);
    if (fresh) text[0] = 0;
}

void ZmStr::assign(const char* s, size_t n)
{
    // s may lie inside our own block: make_room can move it.
    if (text && s >= text && s < text + capacity())
    {
        // No growth happens here, because the source already lies inside the buffer; memmove
        // allows the overlap.
        std::memmove(text, s, n);
        set_length(static_cast<int>(n));
        return;
    }
    make_room(n);
    if (n) std::memcpy(text, s, n);
    set_length(static_cast<int>(n));
}

void ZmStr::append(const char* s, size_t n)
{
    if (!n) return;
    size_t len = static_cast<size_t>(length());
    if (text && s >= text && s < text + capacity())
    {
        // The copy survives make_room's realloc, which could free the block that s points into;
        // the recursive call then takes the ordinary path.
        ZmStr copy;
        copy.assign(s, n);
        append(copy.text, n);
        return;
    }
    make_room(len + n);
    std::memcpy(text + len, s, n);
    set_length(static_cast<int>(len + n));
}

void ZmStr::destroy()
{
    // The allocation starts at the header, two ints before text.
    if (text) std::free(header());
    text = nullptr;
}

void ZmStr::reset()
{
    if (text) set_length(0);
}

void ZmStr::reset(unsigned n)
{
    make_room(n);
    set_length(0);
}

int* ZmStr::alloc_buff_size(int n)
{
    // n <= 0 changes nothing and returns the current block, which is null for a null string. The
    // capacity here becomes exactly n, not n + 1.
    if (n <= 0) return block();
    if (static_cast<size_t>(n) > kMaxCapacity) TooLarge();
    if (text && capacity() > n) return block();
    bool fresh = text == nullptr;
    int* b = zmstr_realloc(block(), 2 * n + static_cast<int>(kHeader));
    b[0] = n;
    if (fresh) b[1] = 0;
    text = reinterpret_cast<char*>(b + 2);
    if (fresh) text[0] = 0;
    return b;
}

// Bytes between the old length and n are not cleared here; make_room only provides room for the
// terminator at text[n].
void ZmStr::set_buff_len(int n)
{
    if (n < 0) n = 0;
    make_room(static_cast<size_t>(n));
    set_length(n);
}

int* ZmStr::check_space(int n)
{
    make_room_more(n > 0 ? static_cast<size_t>(n) : 0);
    return block();
}

void ZmStr::move_into(ZmStr& src)
{
    // Without this check, destroy would free the very block that is about to be taken over.
    if (&src == this) return;
    destroy();
    text = src.text;
    src.text = nullptr;
}

void ZmStr::set(const char* s)
{
    size_t n = SafeLength(s);
    if (!n)
    {
        reset();
        return;
    }
    assign(s, n);
}

ZmStr& ZmStr::operator=(const ZmStr& s)
{
    if (this == &s) return *this;
    // Copying a null string empties this one without freeing its block, so the free operator==
    // then reports the two as unequal.
    if (!s.text)
        reset();
    else
        assign(s.text, static_cast<size_t>(s.length()));
    return *this;
}

void ZmStr::set(const AnsiString& s)
{
    if (s.IsEmpty())
        reset();
    else
        assign(s.c_str(), static_cast<size_t>(s.Length()));
}

ZmStr& ZmStr::operator=(const char16_t* s)
{
    std::string narrow = pal::EncodeCodePage(pal::CP_SYSTEM_ANSI, s ? s : u"");
    if (narrow.empty())
        reset();
    else
        assign(narrow.data(), narrow.size());
    return *this;
}

void ZmStr::set_size(const char* s, int n)
{
    if (n < 1 || !s)
    {
        reset();
        return;
    }
    // n counts a terminator, so n - 1 bytes are copied, and n = 1 leaves a non-null empty string.
    assign(s, static_cast<size_t>(n - 1));
}

void ZmStr::set_substr(const char* s, int n)
{
    // Null, non-positive or empty input leaves the string as it was rather than emptying it;
    // strnlen stops at the first zero within n.
    if (!s || n <= 0) return;
    size_t len = strnlen(s, static_cast<size_t>(n));
    if (!len) return;
    assign(s, len);
}

void ZmStr::set_utf8(const char* s, bool br)
{
    if (!s) s = "";
    bool valid = true;
    std::u16string wide = pal::DecodeCodePage(65001, s, true, &valid);
    // Invalid UTF-8 leaves the string unchanged. With br set, each '\n' becomes "<br>" as the
    // reset block is rebuilt one character at a time.
    if (!valid || (wide.empty() && *s)) return;
    std::string narrow = pal::EncodeCodePage(pal::CP_SYSTEM_ANSI, wide);
    if (!br)
    {
        if (narrow.empty())
            reset();
        else
            assign(narrow.data(), narrow.size());
        return;
    }
    reset();
    for (char c : narrow)
    {
        if (c == '\n')
            add("<br>");
        else
            add(c);
    }
}

void ZmStr::set(double x)
{
    // "%lf" of a huge number is longer than the 127 characters kept; the text is cut there.
    std::string t = pal::FormatA("%lf", x);
    if (t.size() > 127) t.resize(127);
    assign(t.data(), t.size());
}

void ZmStr::as_int(int v)
{
    std::string t = pal::FormatA("%d", v);
    assign(t.data(), t.size());
}

void ZmStr::vsprintf(const char* fmt, va_list args)
{
    std::string t = pal::VFormatA(fmt ? fmt : "", args);
    // Formatting into a temporary first lets arguments point into this string, since make_room may
    // move the string.
    make_room(t.size());
    std::memcpy(text, t.data(), t.size());
    set_length(static_cast<int>(t.size()));
}

void ZmStr::sprintf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vsprintf(fmt, args);
    va_end(args);
}

void ZmStr::vcat(const char* first, va_list args, bool replace)
{
    // Collect first: the arguments may point into this string.
    std::string joined = first ? first : "";
    for (const char* p = va_arg(args, const char*); p; p = va_arg(args, const char*))
        joined += p;
    // An empty result leaves the string untouched, so cpyncat of only empty texts does not clear
    // it.
    if (joined.empty()) return;
    if (replace)
        assign(joined.data(), joined.size());
    else
        append(joined.data(), joined.size());
}

void ZmStr::cpyncat(const char* first, ...)
{
    va_list args;
    va_start(args, first);
    vcat(first, args, true);
    va_end(args);
}

void ZmStr::add(const char* s)
{
    if (!s) return;
    if (!text)
    {
        set(s);
        return;
    }
    append(s, std::strlen(s));
}

void ZmStr::add(const ZmStr& s)
{
    if (!text)
    {
        *this = s;
        return;
    }
    append(s.c_str(), static_cast<size_t>(s.length()));
}

void ZmStr::add(const char16_t* s)
{
    if (!s) return;
    std::string narrow = pal::EncodeCodePage(pal::CP_SYSTEM_ANSI, s);
    add(narrow.c_str());
}

void ZmStr::add(char c)
{
    if (!c) return;
    int len = length();
    // The string grows to 2 * capacity + 3 when the character and its terminator would not fit, so
    // a null string's capacity goes 3, then 9, then 21.
    if (!text || len + 1 >= capacity())
    {
        size_t newCap = 2 * static_cast<size_t>(capacity()) + 3;
        if (newCap > kMaxCapacity) TooLarge();
        bool fresh = text == nullptr;
        int* b = zmstr_realloc(block(), static_cast<int>(newCap + kHeader));
        b[0] = static_cast<int>(newCap);
        if (fresh) b[1] = 0;
        text = reinterpret_cast<char*>(b + 2);
    }
    text[len] = c;
    set_length(len + 1);
}

void ZmStr::add(const void* p, int n)
{
    if (!p || n <= 0) return;
    const char* src = static_cast<const char*>(p);
    if (text && src >= text && src < text + capacity())
    {
        ZmStr copy;
        copy.assign(src, static_cast<size_t>(n));
        add(copy.text, n);
        return;
    }
    make_room_more(static_cast<size_t>(n));
    int len = length();
    std::memcpy(text + len, src, static_cast<size_t>(n));
    set_length(len + n);
}

void ZmStr::add_sprintf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string t = pal::VFormatA(fmt ? fmt : "", args);
    va_end(args);
    append(t.data(), t.size());
}

void ZmStr::ncat(const char* first, ...)
{
    va_list args;
    va_start(args, first);
    vcat(first, args, false);
    va_end(args);
}

void ZmStr::trim_right()
{
    if (!text) return;
    int len = length();
    // Only 0x20 counts here, unlike trim_right in zm_strutil, which also drops 0xA0.
    while (len > 0 && text[len - 1] == ' ')
        --len;
    set_length(len);
}

void ZmStr::trim()
{
    if (!text) return;
    trim_right();
    int len = length();
    int start = 0;
    while (start < len && text[start] == ' ')
        ++start;
    if (start)
    {
        std::memmove(text, text + start, static_cast<size_t>(len - start));
        set_length(len - start);
    }
}

void ZmStr::delete_last_n_char(int n)
{
    if (!text || n <= 0) return;
    int len = length();
    set_length(n >= len ? 0 : len - n);
}

void ZmStr::delete_all_r_n_char(ZmStr& out) const
{
    std::string t;
    for (const char* p = c_str(); *p; ++p)
        if (*p != '\r' && *p != '\n') t += *p;
    if (t.empty())
        out.reset();
    else
        out.assign(t.data(), t.size());
}

int ZmStr::compare(const char* s) const
{
    // Ordering comes from lstrcmpA and lstrcmpiA, while the == operators compare bytes with
    // strcmp.
    return lstrcmpA(c_str(), s ? s : "");
}
int ZmStr::compare(const ZmStr& s) const
{
    return lstrcmpA(c_str(), s.c_str());
}
int ZmStr::compare(const AnsiString& s) const
{
    return lstrcmpA(c_str(), s.c_str());
}
int ZmStr::compare_i(const char* s) const
{
    return lstrcmpiA(c_str(), s ? s : "");
}
int ZmStr::compare_i(const ZmStr& s) const
{
    return lstrcmpiA(c_str(), s.c_str());
}
int ZmStr::compare_i(const AnsiString& s) const
{
    return lstrcmpiA(c_str(), s.c_str());
}

int ZmStr::compare_i(const UnicodeString& s) const
{
    std::string narrow = pal::EncodeCodePage(pal::CP_SYSTEM_ANSI, s.u16());
    return lstrcmpiA(c_str(), narrow.c_str());
}

bool ZmStr::equals(const char* s) const
{
    return compare(s) == 0;
}
bool ZmStr::equals_i(const char* s) const
{
    return compare_i(s) == 0;
}

bool ZmStr::operator==(const ZmStr& s)
{
    return std::strcmp(c_str(), s.c_str()) == 0;
}

bool ZmStr::operator==(const char* s)
{
    // A null s gives false here even for a null text, whereas the free operator== gives true for
    // that pair.
    return s && std::strcmp(c_str(), s) == 0;
}

bool ZmStr::ends_with(const char* s) const
{
    if (!text || !s) return false;
    size_t n = std::strlen(s);
    size_t len = static_cast<size_t>(length());
    // The match ignores case through strcasecmp, so "report.TXT" ends with ".txt"; the n <= len
    // test keeps the pointer inside the text.
    return n <= len && strcasecmp(text + len - n, s) == 0;
}

const char* ZmStr::contains(const char* s) const
{
    if (!text || !s) return nullptr;
    // strstr stops at the first zero byte, so text after a zero written by add(const void*, int)
    // is not searched.
    return std::strstr(text, s);
}

const char* ZmStr::contains(const ZmStr& s) const
{
    return contains(s.text);
}

bool operator==(const ZmStr& a, const char* s)
{
    if (!s) return a.text == nullptr;
    return std::strcmp(a.c_str(), s) == 0;
}

bool operator==(const ZmStr& a, const ZmStr& b)
{
    // Only a null b is special: a null a compares equal to a b holding "", while an a holding ""
    // does not equal a null b.
    if (!b.text) return a.text == nullptr;
    return std::strcmp(a.c_str(), b.text) == 0;
}

bool operator!=(const ZmStr& a, const char* s)
{
    return !(a == s);
}
bool operator!=(const ZmStr& a, const ZmStr& b)
{
    return !(a == b);
}

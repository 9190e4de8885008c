/*
 * Implements a growable byte buffer that either owns a malloc'd block or borrows a caller's block
 * for reading only. Appenders copy values in native byte order to the end at data_len, growing the
 * block through grow_by or add_byte and resize_block. Readers consume from the read position via
 * peek, read_start and advance. Records are fixed-width values, 0-terminated texts, texts with a
 * u16 prefix that counts their terminator, and u32-counted sub-buffers that set_sub_buff exposes
 * as borrowed views. Readers without a default throw ZmReadException on short data, while the
 * default forms and several text readers return the default or null instead.
 */
#include "zm/base/zm_buff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/wcrt.h"
#include "zm/base/zm_error.h"
#include "zm/base/zm_str.h"
#include "zm/base/zm_strutil.h"

namespace
{

// The largest text a u16-prefixed record can hold: the prefix counts the terminator and must stay
// below 65,535. Longer texts are cut so that the record stays readable.
constexpr size_t kMaxLenCstr = 65534 - 1;
// For example, 65533 narrow bytes plus the terminator give a prefix of 65534, and 32766 units plus
// the 0 unit give 2 × 32767 = 65534 bytes.
constexpr size_t kMaxLenWstr = (65534 - 2) / 2;

size_t WideLength(const char16_t* s)
{
    return s ? wcslen(s) : 0;
}

// Units up to the first 0 unit within n bytes at p, or -1 when there is none (reads unaligned).
long FindWideTerminator(const char* p, size_t n)
{
    // The test i + 1 < n ignores a trailing odd byte: n = 5 checks only the units at bytes 0 and
    // 2.
    for (size_t i = 0; i + 1 < n; i += 2)
    {
        char16_t u;
        std::memcpy(&u, p + i, 2);
        if (!u) return static_cast<long>(i / 2);
    }
    return -1;
}

uint16_t LoadU16(const char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

} // namespace

ZmBuff::ZmBuff(int size)
{
    if (size > 0) resize_block(static_cast<uint64_t>(size));
}

ZmBuff::~ZmBuff()
{
    if (owns_data) std::free(data);
    data_len = capacity = 0;
    data = read_pos = nullptr;
}

void ZmBuff::remove()
{
    if (!owns_data) return;
    std::free(data);
    data_len = capacity = 0;
    data = read_pos = nullptr;
}

void ZmBuff::check_owned() const
{
    if (!owns_data) throw ZmReadException();
}

void ZmBuff::resize_block(uint64_t newCapacity)
{
    // Capacity is a uint32_t, so larger requests end the program instead of wrapping.
    if (newCapacity > UINT32_MAX) dispaly_out_of_memory_and_exit();
    // The read position is a pointer into the block: carry it over when the block moves.
    bool hadPos = read_pos != nullptr;
    size_t offset = hadPos ? static_cast<size_t>(read_pos - data) : 0;
    // A request for 0 still allocates one byte, so data is never null after a resize, while
    // capacity records 0.
    char* p = static_cast<char*>(std::realloc(data, newCapacity ? newCapacity : 1));
    if (!p) dispaly_out_of_memory_and_exit();
    data = p;
    capacity = static_cast<uint32_t>(newCapacity);
    if (hadPos) read_pos = data + offset;
}

void ZmBuff::grow_by(uint64_t n)
{
    // Growth is by n only, not by a factor, and the >= keeps at least one spare byte: capacity 10,
    // data_len 8 and n 2 give a capacity of 12.
    if (static_cast<uint64_t>(data_len) + n >= capacity) resize_block(static_cast<uint64_t>(capacity) + n);
}

void ZmBuff::append_raw(const void* p, uint32_t n)
{
    check_owned();
    if (!n) return;
    grow_by(n);
    // A null source appends n zero bytes, which add_mem relies on to reserve space.
    if (p)
        std::memcpy(data + data_len, p, n);
    else
        std::memset(data + data_len, 0, n);
    data_len += n;
}

void ZmBuff::add_byte(char v)
{
    check_owned();
    // Capacity doubles plus two, so single-byte appends grow it through 0, 2, 6, 14 and so on.
    if (data_len >= capacity) resize_block(2 * static_cast<uint64_t>(capacity) + 2);
    data[data_len++] = v;
}

uint32_t ZmBuff::remaining() const
{
    const char* start = read_start();
    if (!start || !data) return 0;
    auto pos = reinterpret_cast<uintptr_t>(start);
    auto begin = reinterpret_cast<uintptr_t>(data);
    // A read position outside data through data + data_len counts as nothing left, for instance
    // after data_len was lowered below it.
    if (pos < begin || pos - begin > data_len) return 0;
    return data_len - static_cast<uint32_t>(pos - begin);
}

const char* ZmBuff::peek(uint64_t n) const
{
    return n <= remaining() ? read_start() : nullptr;
}

void ZmBuff::cpy(const void* p, unsigned n)
{
    // A borrowed block is never written or reallocated.
    check_owned();
    data_len = 0;
    // The capacity grows only when n does not fit, and the read position is reset to the start of
    // the new content.
    if (n >= capacity) resize_block(static_cast<uint64_t>(capacity) + n);
    if (n && p) std::memcpy(data, p, n);
    data_len = n;
    read_pos = data;
}

char* ZmBuff::set_buff_len(int n)
{
    check_owned();
    // Makes room for n more bytes after data_len without changing data_len. The caller gets the
    // start of the block, which changes whenever the block moves.
    if (n > 0) grow_by(static_cast<uint64_t>(n));
    return data;
}

void ZmBuff::set_ext_buffer(char* p, unsigned n)
{
    if (owns_data) std::free(data);
    owns_data = false;
    // The borrowed bytes all count as content and are read from their start. The destructor never
    // frees them, so they must outlive this buffer, and any append throws.
    data = read_pos = p;
    data_len = capacity = n;
}

void ZmBuff::set_int_buffer()
{
    // Drops the borrowed pointers without freeing them and starts over, empty and owned.
    owns_data = true;
    data_len = capacity = 0;
    data = read_pos = nullptr;
}

// Appenders.

void ZmBuff::add(const void* p, int n)
{
    check_owned();
    if (n <= 0) return;
    append_raw(p, static_cast<uint32_t>(n));
}

char* ZmBuff::add_mem(int n, const void* p)
{
    check_owned();
    uint32_t at = data_len;
    if (n > 0) append_raw(p, static_cast<uint32_t>(n));
    // Points at the start of the appended bytes; the next growth can invalidate it, since
    // resize_block may move the block.
    return data ? data + at : nullptr;
}

void ZmBuff::add_bool(bool v)
{
    add_byte(v ? 1 : 0);
}
void ZmBuff::add_uchar(unsigned char v)
{
    add_byte(static_cast<char>(v));
}
void ZmBuff::add_char(char v)
{
    add_byte(v);
}
void ZmBuff::add_ushort(unsigned short v)
{
    append_raw(&v, 2);
}
void ZmBuff::add_short(short v)
{
    append_raw(&v, 2);
}
void ZmBuff::add_int(int v)
{
    append_raw(&v, 4);
}
void ZmBuff::add_uint32(unsigned v)
{
    append_raw(&v, 4);
}
void ZmBuff::add_uint64(unsigned long long v)
{
    append_raw(&v, 8);
}
void ZmBuff::add_float(float v)
{
    append_raw(&v, 4);
}
void ZmBuff::add_double(double v)
{
    append_raw(&v, 8);
}

void ZmBuff::add_cstr(const char* s)
{
    check_owned();
    // A null text is stored as an empty one, so get_cstr reads both back as null.
    if (!s) s = "";
    append_raw(s, static_cast<uint32_t>(std::strlen(s) + 1));
}

void ZmBuff::add_ansi_str(const AnsiString* s)
{
    add_cstr(s ? s->c_str() : nullptr);
}

void ZmBuff::add_wstr(const char16_t* s)
{
    check_owned();
    if (!s) s = u"";
    append_raw(s, static_cast<uint32_t>(2 * (WideLength(s) + 1)));
}

void ZmBuff::add_wide_str(const UnicodeString& s)
{
    add_wstr(s.c_str());
}

void ZmBuff::add_len_cstr(const char* s)
{
    check_owned();
    uint16_t prefix = 0;
    // A null text is a bare 0 prefix, and an empty one is a prefix of 1 with a single 0 byte;
    // "abc" is a prefix of 4, then 'a', 'b', 'c', 0.
    if (!s)
    {
        append_raw(&prefix, 2);
        return;
    }
    size_t len = std::min(std::strlen(s), kMaxLenCstr);
    prefix = static_cast<uint16_t>(len + 1);
    append_raw(&prefix, 2);
    append_raw(s, static_cast<uint32_t>(len));
    add_byte(0);
}

void ZmBuff::add_len_wstr(const char16_t* s)
{
    check_owned();
    uint16_t prefix = 0;
    if (!s)
    {
        append_raw(&prefix, 2);
        return;
    }
    size_t len = std::min(WideLength(s), kMaxLenWstr);
    // The prefix counts bytes, not units: "ab" gives 6, followed by four text bytes and the 0
    // unit.
    prefix = static_cast<uint16_t>(2 * len + 2);
    append_raw(&prefix, 2);
    append_raw(s, static_cast<uint32_t>(2 * len));
    char16_t zero = 0;
    append_raw(&zero, 2);
}

void ZmBuff::add_zm_str(const ZmStr* s)
{
    check_owned();
    uint16_t prefix = 0;
    if (!s || !s->text)
    {
        append_raw(&prefix, 2);
        return;
    }
    size_t len = std::min(static_cast<size_t>(s->length()), kMaxLenCstr);
    prefix = static_cast<uint16_t>(len + 1);
    append_raw(&prefix, 2);
    append_raw(s->text, static_cast<uint32_t>(len));
    add_byte(0);
}

void ZmBuff::add_zm_buff(const ZmBuff* b)
{
    check_owned();
    uint32_t n = b ? b->data_len : 0;
    append_raw(&n, 4);
    // The record is a u32 count in native order followed by the bytes, and set_sub_buff reads it
    // back.
    if (n) append_raw(b->data, n);
}

void ZmBuff::add_zm_date(const Zm_Short_Date* d)
{
    uint16_t v = d ? d->date : 0;
    append_raw(&v, 2);
}

void ZmBuff::add_guid(const zm::Guid& g)
{
    append_raw(&g, 16);
}

// Fixed-width readers.

template <typename T>
T ZmBuff::read_fixed()
{
    // peek checks that the whole value remains, and memcpy reads it even when the position is
    // unaligned.
    const char* p = peek(sizeof(T));
    if (!p) throw ZmReadException();
    T v;
    std::memcpy(&v, p, sizeof(T));
    advance(sizeof(T));
    return v;
}

template <typename T>
T ZmBuff::read_fixed(T def)
{
    const char* p = peek(sizeof(T));
    if (!p) return def;
    T v;
    std::memcpy(&v, p, sizeof(T));
    advance(sizeof(T));
    return v;
}

bool ZmBuff::get_bool()
{
    return read_fixed<unsigned char>() != 0;
}
bool ZmBuff::get_bool(bool def)
{
    // An empty remainder yields def instead of the throw that get_bool() gives.
    if (!peek(1)) return def;
    return read_fixed<unsigned char>() != 0;
}
char ZmBuff::get_char()
{
    return read_fixed<char>();
}
char ZmBuff::get_char(char def)
{
    return read_fixed<char>(def);
}
unsigned char ZmBuff::get_uchar()
{
    return read_fixed<unsigned char>();
}
unsigned char ZmBuff::get_uchar(unsigned char def)
{
    return read_fixed<unsigned char>(def);
}
unsigned short ZmBuff::get_ushort()
{
    return read_fixed<unsigned short>();
}
unsigned short ZmBuff::get_ushort(unsigned short def)
{
    return read_fixed<unsigned short>(def);
}
int ZmBuff::get_int()
{
    return read_fixed<int>();
}
int ZmBuff::get_int(int def)
{
    return read_fixed<int>(def);
}
unsigned ZmBuff::get_uint32()
{
    return read_fixed<unsigned>();
}
unsigned ZmBuff::get_uint32(unsigned def)
{
    return read_fixed<unsigned>(def);
}
unsigned long long ZmBuff::get_uint64()
{
    return read_fixed<unsigned long long>();
}
unsigned long long ZmBuff::get_uint64(unsigned long long def)
{
    return read_fixed<unsigned long long>(def);
}
float ZmBuff::get_float()
{
    return read_fixed<float>();
}
float ZmBuff::get_float(float def)
{
    return read_fixed<float>(def);
}
double ZmBuff::get_double()
{
    return read_fixed<double>();
}
double ZmBuff::get_double(double def)
{
    return read_fixed<double>(def);
}

zm::Guid ZmBuff::get_guid(const zm::Guid& def)
{
    return read_fixed<zm::Guid>(def);
}

void ZmBuff::set_zm_date(Zm_Short_Date* d)
{
    d->date = read_fixed<uint16_t>(0);
}

// Texts.

const char* ZmBuff::get_cstr()
{
    uint32_t r = remaining();
    const char* p = read_start();
    // With no terminator within the remaining bytes, the read throws. An empty text is consumed
    // together with its terminator but read as null, and the returned pointer points into the
    // block.
    const void* end = r ? std::memchr(p, 0, r) : nullptr;
    if (!end) throw ZmReadException();
    uint32_t len = static_cast<uint32_t>(static_cast<const char*>(end) - p);
    advance(len + 1);
    return len ? p : nullptr;
}

char* ZmBuff::dup_cstr()
{
    return str_dup(get_cstr());
}

void ZmBuff::set_ansi_str(AnsiString* s)
{
    const char* t = get_cstr();
    *s = AnsiString(t ? t : "");
}

const char16_t* ZmBuff::get_wstr()
{
    uint32_t r = remaining();
    const char* p = read_start();
    // Unlike get_cstr, this never throws. A missing terminator returns null and consumes nothing,
    // while an empty text also returns null but is consumed.
    long len = r >= 2 ? FindWideTerminator(p, r) : -1;
    if (len < 0) return nullptr;
    advance(static_cast<uint32_t>(2 * len + 2));
    return len ? reinterpret_cast<const char16_t*>(p) : nullptr;
}

void ZmBuff::set_wide_str(UnicodeString* s)
{
    uint32_t r = remaining();
    const char* p = read_start();
    long len = r >= 2 ? FindWideTerminator(p, r) : -1;
    // Without a terminator the target keeps its value, which is how get_wide_str returns def.
    if (len < 0) return;
    std::u16string text(static_cast<size_t>(len), u'\0');
    if (len) std::memcpy(text.data(), p, static_cast<size_t>(2 * len));
    *s = UnicodeString(std::move(text));
    advance(static_cast<uint32_t>(2 * len + 2));
}

UnicodeString ZmBuff::get_wide_str(const UnicodeString& def)
{
    UnicodeString s = def;
    set_wide_str(&s);
    return s;
}

int ZmBuff::peek_prefix() const
{
    const char* p = peek(2);
    return p ? LoadU16(p) : -1;
}

const char* ZmBuff::get_len_cstr()
{
    int n = peek_prefix();
    if (n < 0) throw ZmReadException();
    const char* p = read_start() + 2;
    if (n == 0)
    {
        advance(2);
        return nullptr;
    }
    // A successful peek_prefix means at least 2 bytes remain, so remaining() - 2 cannot wrap. The
    // n bytes must fit and contain a 0, or the read throws.
    if (static_cast<uint32_t>(n) > remaining() - 2 || !std::memchr(p, 0, static_cast<size_t>(n)))
        throw ZmReadException();
    advance(2 + static_cast<uint32_t>(n));
    // A prefix of 1 is the empty text, and it reads as null just like a prefix of 0.
    return *p ? p : nullptr;
}

char* ZmBuff::dup_len_cstr()
{
    return str_dup(get_len_cstr());
}

void ZmBuff::set_len_cstr(char* out)
{
    // out must hold n bytes, up to 65535. Short data leaves out empty and the position unchanged,
    // and the last of the n bytes is forced to 0.
    out[0] = 0;
    int n = peek_prefix();
    if (n < 0) return;
    if (n > 0 && static_cast<uint32_t>(n) > remaining() - 2) return;
    if (n > 0)
    {
        std::memcpy(out, read_start() + 2, static_cast<size_t>(n));
        out[n - 1] = 0;
    }
    advance(2 + static_cast<uint32_t>(n));
}

const char16_t* ZmBuff::get_len_wstr()
{
    int n = peek_prefix();
    if (n < 0) return nullptr;
    if (n == 0)
    {
        advance(2);
        return nullptr;
    }
    const char* p = read_start() + 2;
    // An odd byte count or a missing 0 unit returns null and leaves the position where it was.
    if (static_cast<uint32_t>(n) > remaining() - 2 || n % 2 ||
        FindWideTerminator(p, static_cast<size_t>(n)) < 0)
        return nullptr;
    advance(2 + static_cast<uint32_t>(n));
    // An empty text reads as null, like a null one.
    return p[0] || p[1] ? reinterpret_cast<const char16_t*>(p) : nullptr;
}

char16_t* ZmBuff::dup_len_wstr()
{
    const char* p = reinterpret_cast<const char*>(get_len_wstr());
    if (!p) return nullptr;
    // The text may be unaligned: copy its bytes (the record ends with its 0 unit).
    size_t n = static_cast<size_t>(LoadU16(p - 2));
    auto* copy = static_cast<char16_t*>(std::malloc(n));
    if (!copy) return nullptr;
    std::memcpy(copy, p, n);
    return copy;
}

void ZmBuff::set_len_wstr(char16_t* out)
{
    // out must hold n / 2 units, and the last one is forced to 0.
    out[0] = 0;
    int n = peek_prefix();
    if (n < 0) return;
    if (n > 0 && (static_cast<uint32_t>(n) > remaining() - 2 || n % 2)) return;
    if (n > 0)
    {
        std::memcpy(out, read_start() + 2, static_cast<size_t>(n));
        out[n / 2 - 1] = 0;
    }
    advance(2 + static_cast<uint32_t>(n));
}

void ZmBuff::set_zm_str(ZmStr* s)
{
    int n = peek_prefix();
    if (n < 0)
    {
        s->set_size(nullptr, 0);
        return;
    }
    // The prefix is consumed before the length check, so a damaged record still moves the position
    // by 2.
    advance(2);
    if (static_cast<uint32_t>(n) > remaining())
    {
        // A damaged record: the text is not there.
        s->set_size(nullptr, 0);
        return;
    }
    s->set_size(read_start(), n);
    advance(static_cast<uint32_t>(n));
}

void ZmBuff::set_zm_str(ZmStr* s, const char* def)
{
    int n = peek_prefix();
    if (n < 0)
    {
        s->set(def);
        return;
    }
    advance(2);
    // A prefix of 0 also gives def, unlike set_zm_str without a default.
    if (n == 0 || static_cast<uint32_t>(n) > remaining())
    {
        s->set(def);
        return;
    }
    s->set_size(read_start(), n);
    advance(static_cast<uint32_t>(n));
}

char* ZmBuff::get_mem(int n)
{
    // The returned pointer points into the block, and n = 0 returns the current position.
    if (n < 0 || !peek(static_cast<uint64_t>(n))) throw ZmReadException();
    char* p = const_cast<char*>(read_start());
    advance(static_cast<uint32_t>(n));
    return p;
}

void ZmBuff::set_mem(void* out, int n)
{
    const char* p = get_mem(n);
    if (out && n) std::memcpy(out, p, static_cast<size_t>(n));
}

bool ZmBuff::set_sub_buff(ZmBuff* sub)
{
    uint32_t n = 0;
    const char* p = peek(4);
    // With fewer than 4 bytes left, the count stays 0 and sub becomes an empty view.
    if (p)
    {
        std::memcpy(&n, p, 4);
        if (static_cast<uint64_t>(n) > remaining() - 4) throw ZmReadException();
        advance(4);
    }
    char* start = const_cast<char*>(read_start());
    // sub frees its own block first and then borrows these bytes, so it must not be used after
    // this block is freed or moved. When sub is this, the record is only skipped.
    if (sub != this) sub->set_ext_buffer(start, n);
    advance(n);
    return n != 0;
}

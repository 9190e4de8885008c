/*
 * Implements the std_ and mmsm_ readers and writers over mmsm_read, mmsm_write and mmsm_lseek on
 * an mmsm handle. Fixed-width values are copied as their raw bytes at the current position, and
 * ReadExact and WriteExact turn a short transfer into false. Every prefixed-string writer goes
 * through WritePrefixed, which writes a u16 prefix, the text and zero to two zero bytes. Most
 * string readers check the prefix against the caller's capacity, or against BytesLeft, before they
 * read the body with its terminator. The sticky-flag readers use ReadSticky and Fail, which only
 * ever clear the caller's flag.
 */
#include "zm/base/binary_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/wcrt.h"
#include "zm/base/mmsm.h"
#include "zm/base/zm_str.h"

namespace
{

// Longest texts whose u16 prefix stays below 65,535.
constexpr size_t kMaxNarrow = 65533;  // prefix = length + 1
// Here the prefix is the length alone, so 65,534 characters is the most that keeps it below
// 65,535.
constexpr size_t kMaxZmStr = 65534;   // prefix = length
// 2 x 32,766 + 2 = 65,534 bytes.
constexpr size_t kMaxWide = 32766;    // prefix = 2 x length + 2
// 2 x 32,767 = 65,534 bytes.
constexpr size_t kMaxWideTbl = 32767; // prefix = 2 x length
// The default buffer size for the table readers. Any u16 prefix n up to 65,535 leaves room for its
// n + 1 bytes.
constexpr int kLongestRecord = 65536;

// mmsm_read can copy fewer bytes than asked for, and any shortfall counts as failure here.
bool ReadExact(int h, void* p, unsigned n)
{
    return mmsm_read(h, p, n) == static_cast<int>(n);
}
bool WriteExact(int h, const void* p, unsigned n)
{
    return mmsm_write(h, p, n) == static_cast<int>(n);
}

// Bytes between the position and the end of the file.
uint64_t BytesLeft(int h)
{
    uint64_t length = mmsm_filelength(h);
    // Seeking 0 from origin 1, the current position, reports where the handle stands. A position
    // past the recorded length gives 0 instead of a wrapped value.
    uint64_t pos = mmsm_lseek(h, 0, 1);
    return pos <= length ? length - pos : 0;
}

// Lets every sticky reader take a null flag. It only clears the flag, so a flag stays false once
// any read in a record fails.
void Fail(bool* ok)
{
    if (ok) *ok = false;
}

size_t WideLength(const char16_t* s)
{
    return s ? wcslen(s) : 0;
}

bool ReadPrefix(int h, uint16_t* n)
{
    return ReadExact(h, n, 2);
}

// zeros is the count of terminator bytes after the text, for example 1 for narrow and 2 for wide
// length texts. With n = 0 the pointer is never used, so a null text costs only the prefix and its
// zeros.
bool WritePrefixed(int h, uint16_t prefix, const void* p, size_t n, size_t zeros)
{
    static const char kZeros[2] = {0, 0};
    if (!WriteExact(h, &prefix, 2)) return false;
    if (n && !WriteExact(h, p, static_cast<unsigned>(n))) return false;
    return !zeros || WriteExact(h, kZeros, static_cast<unsigned>(zeros));
}

} // namespace

// Status style.

bool std_read_bool(int h, bool* v)
{
    *v = false;
    // *v is set to false first, so a failed read leaves it false.
    unsigned char b = 0;
    if (!ReadExact(h, &b, 1)) return false;
    *v = b != 0;
    return true;
}

bool std_write_bool(int h, bool v)
{
    return mmsm_write_bool(h, v);
}

bool std_read_short(int h, short* v)
{
    return mmsm_read_short(h, v);
}
bool std_write_short(int h, short v)
{
    return mmsm_write_short(h, v);
}

bool std_read_int(int h, int* v)
{
    *v = 0;
    return ReadExact(h, v, 4);
}

bool std_write_int(int h, int v)
{
    return mmsm_write_int(h, v);
}
bool std_read_long(int h, LONG* v)
{
    return mmsm_read_int(h, v);
}
bool std_write_long(int h, LONG v)
{
    return mmsm_write_int(h, v);
}
bool std_read_double(int h, double* v)
{
    return mmsm_read_double(h, v);
}
bool std_write_double(int h, const double* v)
{
    return mmsm_write_double(h, *v);
}
bool std_write_uchar(int h, unsigned char v)
{
    return mmsm_write_byte(h, v);
}
bool std_write_uint32(int h, unsigned v)
{
    return mmsm_write_uint32(h, v);
}

// Sticky-flag style.

namespace
{

template <typename T>
T ReadSticky(int h, bool* ok)
{
    // A failed read returns T{} rather than the partly filled value.
    T v{};
    if (!ReadExact(h, &v, sizeof(T)))
    {
        Fail(ok);
        return T{};
    }
    return v;
}

} // namespace

unsigned char std_read_uchar(int h, bool* ok)
{
    return ReadSticky<unsigned char>(h, ok);
}
short std_read_short(int h, bool* ok)
{
    return ReadSticky<short>(h, ok);
}
int std_read_int(int h, bool* ok)
{
    return ReadSticky<int>(h, ok);
}
unsigned std_read_uint32(int h, bool* ok)
{
    return ReadSticky<unsigned>(h, ok);
}

// A peek: the byte is read and the position goes back over it. If the flag was already cleared,
// the position stays after the byte.
unsigned char std_check_uchar(int h, bool* ok)
{
    unsigned char b = 0;
    if (!ReadExact(h, &b, 1))
    {
        Fail(ok);
        return 0;
    }
    if (*ok) std_seek_back(h, 1);
    return b;
}

// Raw blocks.

bool std_read_buffer(int h, void* buffer, unsigned count)
{
    return buffer && ReadExact(h, buffer, count);
}
bool std_write_buffer(int h, const void* buffer, unsigned count)
{
    return buffer && WriteExact(h, buffer, count);
}

// Returns true whatever the seek does.
bool std_skip_buffer(int h, unsigned count)
{
    mmsm_lseek(h, count, 1);
    return true;
}

// Returns mmsm_lseek's result. For count 3 the offset passed is 4,294,967,293, the 32-bit pattern
// of -3.
uint64_t std_seek_back(int h, unsigned count)
{
    // The current-position origin takes the offset as a signed 32-bit distance.
    return mmsm_lseek(h, static_cast<uint32_t>(-static_cast<int64_t>(count)), 1);
}

// u16-prefixed texts.

namespace
{

// A u16-prefixed text whose prefix counts the closing zero; a null text is a zero prefix alone.
template <typename Char>
bool WriteLenText(int h, const Char* s, size_t len, bool* ok)
{
    constexpr size_t c = sizeof(Char);
    // Example: narrow "abc" is the prefix 4, then three bytes and one zero byte. Wide "ab" is the
    // prefix 6, then four bytes and two zero bytes.
    bool done = s ? WritePrefixed(h, static_cast<uint16_t>(c * (len + 1)), s, c * len, c)
                  : WritePrefixed(h, 0, nullptr, 0, 0);
    if (!done) Fail(ok);
    return done;
}

// Reads such a text into a buffer of capacity characters, closing it with a zero.
template <typename Char>
bool ReadLenText(int h, Char* buffer, int capacity, bool* ok)
{
    uint16_t n = 0;
    // The prefix must stay below the buffer size in bytes. For a narrow buffer of 10 it can be at
    // most 9, which is eight characters plus the file's zero.
    if (!ReadPrefix(h, &n) ||
        (n && (capacity <= 0 || n >= static_cast<long>(sizeof(Char)) * static_cast<long>(capacity))))
    {
        Fail(ok);
        return false;
    }
    // The zero prefix is the null form. The buffer is left exactly as it was, not even terminated.
    if (!n) return true;
    if (!ReadExact(h, buffer, n))
    {
        buffer[0] = 0;
        Fail(ok);
        return false;
    }
    // The file's own terminator is already inside the n bytes. This adds another zero at index n /
    // sizeof(Char), which the capacity check keeps within the buffer.
    buffer[n / sizeof(Char)] = 0;
    return true;
}

} // namespace

bool std_write_len_str(int h, const char* s, bool* ok)
{
    return WriteLenText(h, s, s ? std::min(std::strlen(s), kMaxNarrow) : 0, ok);
}

bool std_read_len_str(int h, char* buffer, int capacity, bool* ok)
{
    return ReadLenText(h, buffer, capacity, ok);
}

bool std_write_len_wstr(int h, const char16_t* s, bool* ok)
{
    return WriteLenText(h, s, std::min(WideLength(s), kMaxWide), ok);
}

bool std_read_len_wstr(int h, char16_t* buffer, int capacity, bool* ok)
{
    return ReadLenText(h, buffer, capacity, ok);
}

bool std_write_zmstr(int h, const ZmStr& s)
{
    // The prefix counts characters only, and one NUL byte follows the text.
    if (!s.length()) return WritePrefixed(h, 0, nullptr, 0, 0);
    size_t len = std::min(static_cast<size_t>(s.length()), kMaxZmStr);
    return WritePrefixed(h, static_cast<uint16_t>(len), s.text, len, 1);
}

bool std_read_zmstr(int h, ZmStr* s)
{
    uint16_t n = 0;
    if (!ReadPrefix(h, &n)) return false;
    if (!n)
    {
        if (s->text) s->reset();
        return true;
    }
    // The n text bytes plus the NUL must remain in the file before set_buff_len sizes any storage
    // from the prefix.
    if (BytesLeft(h) < static_cast<uint64_t>(n) + 1) return false;
    s->set_buff_len(n);
    bool done = ReadExact(h, s->text, static_cast<unsigned>(n) + 1);
    // The terminator is written again here, so the text ends even after a short read.
    s->text[n] = 0;
    return done;
}

bool std_write_string(int h, const AnsiString& s)
{
    if (s.IsEmpty()) return WritePrefixed(h, 0, nullptr, 0, 0);
    size_t len = std::min(static_cast<size_t>(s.Length()), kMaxZmStr);
    return WritePrefixed(h, static_cast<uint16_t>(len), s.c_str(), len, 1);
}

bool std_read_string(int h, AnsiString* s)
{
    uint16_t n = 0;
    if (!ReadPrefix(h, &n)) return false;
    if (!n) return true;
    if (BytesLeft(h) < static_cast<uint64_t>(n) + 1) return false;
    // The body goes into a temporary first and only n characters are assigned. The file's NUL is
    // dropped and *s changes only on success.
    std::vector<char> text(static_cast<size_t>(n) + 1);
    if (!ReadExact(h, text.data(), static_cast<unsigned>(n) + 1)) return false;
    s->str().assign(text.data(), n);
    return true;
}

bool std_write_wstring(int h, const UnicodeString& s)
{
    // The count is in UTF-16 units, two bytes each, with no terminator written.
    uint32_t n = static_cast<uint32_t>(s.Length());
    if (!WriteExact(h, &n, 4)) return false;
    return !n || WriteExact(h, s.c_str(), 2 * n);
}

bool std_read_wstring(int h, UnicodeString* s)
{
    uint32_t n = 0;
    if (!ReadExact(h, &n, 4)) return false;
    if (!n) return true;
    // 2 * n is worked out in 64 bits so that a count near 2^32 cannot wrap.
    if (BytesLeft(h) < 2 * static_cast<uint64_t>(n)) return false;
    std::u16string text(n, u'\0');
    if (!ReadExact(h, text.data(), 2 * n)) return false;
    *s = UnicodeString(std::move(text));
    return true;
}

// mmsm_ family.

bool mmsm_read_byte(int h, unsigned char* v)
{
    return ReadExact(h, v, 1);
}
bool mmsm_write_byte(int h, unsigned char v)
{
    return WriteExact(h, &v, 1);
}
bool mmsm_read_short(int h, short* v)
{
    return ReadExact(h, v, 2);
}
bool mmsm_write_short(int h, short v)
{
    return WriteExact(h, &v, 2);
}
bool mmsm_read_int(int h, int* v)
{
    return ReadExact(h, v, 4);
}
bool mmsm_write_int(int h, int v)
{
    return WriteExact(h, &v, 4);
}
bool mmsm_read_uint32(int h, uint32_t* v)
{
    return ReadExact(h, v, 4);
}
bool mmsm_write_uint32(int h, uint32_t v)
{
    return WriteExact(h, &v, 4);
}
bool mmsm_read_uint64(int h, uint64_t* v)
{
    return ReadExact(h, v, 8);
}
bool mmsm_write_uint64(int h, uint64_t v)
{
    return WriteExact(h, &v, 8);
}

bool mmsm_read_bool(int h, bool* v)
{
    unsigned char b = 0;
    bool done = ReadExact(h, &b, 1);
    *v = done && b != 0;
    return done;
}

bool mmsm_write_bool(int h, bool v)
{
    return mmsm_write_byte(h, v ? 1 : 0);
}
bool mmsm_read_double(int h, double* v)
{
    return ReadExact(h, v, 8);
}
bool mmsm_write_double(int h, double v)
{
    return WriteExact(h, &v, 8);
}
bool mmsm_read_buffer(int h, void* buffer, unsigned count)
{
    // A zero count succeeds even with a null buffer.
    return !count || (buffer && ReadExact(h, buffer, count));
}
bool mmsm_write_buffer(int h, const void* buffer, unsigned count)
{
    return !count || (buffer && WriteExact(h, buffer, count));
}

bool mmsm_write_char_tbl(int h, const char* s)
{
    // A null or empty text still writes the prefix 0 and one zero byte, unlike
    // mmsm_write_char_str.
    size_t len = s ? std::min(std::strlen(s), kMaxZmStr) : 0;
    return WritePrefixed(h, static_cast<uint16_t>(len), s, len, 1);
}

bool mmsm_read_char_tbl(int h, char* buffer)
{
    return mmsm_read_char_tbl(h, buffer, kLongestRecord);
}

bool mmsm_read_char_tbl(int h, char* buffer, int capacity)
{
    uint16_t n = 0;
    // The capacity must exceed n because n + 1 bytes are read. The default 65,536 admits every u16
    // prefix.
    if (!ReadPrefix(h, &n) || capacity <= n || BytesLeft(h) < static_cast<uint64_t>(n) + 1) return false;
    bool done = ReadExact(h, buffer, static_cast<unsigned>(n) + 1);
    buffer[n] = 0;
    return done;
}

bool mmsm_write_wchar_tbl(int h, const char16_t* s)
{
    size_t len = std::min(WideLength(s), kMaxWideTbl);
    return WritePrefixed(h, static_cast<uint16_t>(2 * len), s, 2 * len, 1);
}

bool mmsm_read_wchar_tbl(int h, char16_t* buffer)
{
    return mmsm_read_wchar_tbl(h, buffer, kLongestRecord / 2);
}

bool mmsm_read_wchar_tbl(int h, char16_t* buffer, int capacity)
{
    uint16_t n = 0;
    // n is a byte count of whole UTF-16 units, so an odd n is refused. n + 2 bytes must fit
    // because a full zero character is written at n / 2. The default capacity of 32,768 gives
    // 65,536 bytes, enough for the largest even prefix, 65,534.
    if (!ReadPrefix(h, &n) || n % 2 || static_cast<long>(n) + 2 > 2 * static_cast<long>(capacity) ||
        BytesLeft(h) < static_cast<uint64_t>(n) + 1)
        return false;
    // The single zero byte from the writer lands in the low half of buffer[n / 2], which the next
    // line then overwrites whole.
    bool done = ReadExact(h, buffer, static_cast<unsigned>(n) + 1);
    buffer[n / 2] = 0;
    return done;
}

bool mmsm_write_string(int h, const UnicodeString& s)
{
    size_t len = std::min(static_cast<size_t>(s.Length()), kMaxWideTbl);
    return WritePrefixed(h, static_cast<uint16_t>(2 * len), s.c_str(), 2 * len, 1);
}

bool mmsm_read_string(int h, UnicodeString* s)
{
    uint16_t n = 0;
    if (!ReadPrefix(h, &n) || n % 2 || BytesLeft(h) < static_cast<uint64_t>(n) + 1) return false;
    // n / 2 + 1 characters is n + 2 bytes, room for the n + 1 bytes read.
    std::vector<char16_t> text(n / 2 + 1, u'\0');
    bool done = ReadExact(h, text.data(), static_cast<unsigned>(n) + 1);
    text[n / 2] = 0;
    // The string is resized and filled even after a short read; only the result reports the
    // failure.
    s->SetLength(n / 2);
    if (n) std::memcpy(s->data(), text.data(), n);
    return done;
}

bool mmsm_write_char_str(int h, const char* s)
{
    size_t len = s ? std::min(std::strlen(s), kMaxZmStr) : 0;
    // An empty or null text is the prefix 0 alone, with no zero byte, which the reader's n = 0
    // branch matches.
    return WritePrefixed(h, static_cast<uint16_t>(len), s, len, len ? 1 : 0);
}

bool mmsm_read_char_str(int h, char** s)
{
    // *s must be null or come from malloc. It stays null on every early return, and after a short
    // read it holds the terminated partial text while the call returns false.
    std::free(*s);
    *s = nullptr;
    uint16_t n = 0;
    if (!ReadPrefix(h, &n)) return false;
    if (!n) return true;
    if (BytesLeft(h) < static_cast<uint64_t>(n) + 1) return false;
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!text) return false;
    bool done = ReadExact(h, text, static_cast<unsigned>(n) + 1);
    text[n] = 0;
    *s = text;
    return done;
}

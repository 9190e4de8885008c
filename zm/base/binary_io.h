#pragma once
// Single values and length-prefixed strings read and written at the current position of a
// memory-buffered file (mmsm handle): little-endian, no padding.
//
// std_ family, three styles:
// - status: bool result, true when the full width was transferred;
// - sticky flag: the value is returned and *ok is cleared on a short read (a cleared flag stays
//   cleared, so a whole record can be read and the flag tested once); a failed read gives 0;
// - strings: u16-prefixed texts (the prefix counts the terminator), ZmStr, AnsiString and
//   UnicodeString (u32 character count, no terminator).
// mmsm_ family: typed accessors with string layouts of their own; every writer marks the file
// dirty; a short read copies what is left and answers false.
//
// A length read from the file is checked against the bytes that are left before anything is
// allocated or read for it.

#include <cstdint>

#include "platform/rtl/ustring.h"
#include "platform/win32/win_types.h"

class ZmStr;

// Status style.
bool std_read_bool(int h, bool* v);
bool std_write_bool(int h, bool v);
bool std_read_short(int h, short* v);
bool std_write_short(int h, short v);
// Sets *v to 0 before reading.
bool std_read_int(int h, int* v);
bool std_write_int(int h, int v);
bool std_read_long(int h, LONG* v);
bool std_write_long(int h, LONG v);
bool std_read_double(int h, double* v);
bool std_write_double(int h, const double* v);
bool std_write_uchar(int h, unsigned char v);
bool std_write_uint32(int h, unsigned v);

// Sticky-flag style (std_read_int and std_read_uint32 accept a null flag).
unsigned char std_read_uchar(int h, bool* ok);
short std_read_short(int h, bool* ok);
int std_read_int(int h, bool* ok);
unsigned std_read_uint32(int h, bool* ok);
// Reads one byte and, when the flag is still set, moves back over it.
unsigned char std_check_uchar(int h, bool* ok);

// Raw blocks.
bool std_read_buffer(int h, void* buffer, unsigned count);
bool std_write_buffer(int h, const void* buffer, unsigned count);
bool std_skip_buffer(int h, unsigned count);
uint64_t std_seek_back(int h, unsigned count);

// u16 prefix N = length + 1 (narrow) or 2 x length + 2 (wide, in bytes), then N bytes; null is the
// prefix 0 alone. Longer texts are cut so that N stays below 65,535. The readers take N only when
// it is below the buffer's capacity in bytes; the text is always terminated.
bool std_write_len_str(int h, const char* s, bool* ok = nullptr);
bool std_read_len_str(int h, char* buffer, int capacity, bool* ok);
bool std_write_len_wstr(int h, const char16_t* s, bool* ok = nullptr);
bool std_read_len_wstr(int h, char16_t* buffer, int capacity, bool* ok);

// u16 N = characters, then N + 1 bytes (the text and its NUL); empty is the prefix 0 alone.
bool std_write_zmstr(int h, const ZmStr& s);
bool std_read_zmstr(int h, ZmStr* s);
bool std_write_string(int h, const AnsiString& s);
// N = 0 leaves the string unchanged.
bool std_read_string(int h, AnsiString* s);
// u32 N = characters, then 2N bytes of UTF-16; N = 0 leaves the string unchanged on reading.
bool std_write_wstring(int h, const UnicodeString& s);
bool std_read_wstring(int h, UnicodeString* s);

// mmsm_ family.
bool mmsm_read_byte(int h, unsigned char* v);
bool mmsm_write_byte(int h, unsigned char v);
bool mmsm_read_short(int h, short* v);
bool mmsm_write_short(int h, short v);
bool mmsm_read_int(int h, int* v);
bool mmsm_write_int(int h, int v);
bool mmsm_read_uint32(int h, uint32_t* v);
bool mmsm_write_uint32(int h, uint32_t v);
bool mmsm_read_uint64(int h, uint64_t* v);
bool mmsm_write_uint64(int h, uint64_t v);
// Stores false when nothing could be read.
bool mmsm_read_bool(int h, bool* v);
bool mmsm_write_bool(int h, bool v);
bool mmsm_read_double(int h, double* v);
bool mmsm_write_double(int h, double v);
bool mmsm_read_buffer(int h, void* buffer, unsigned count);
bool mmsm_write_buffer(int h, const void* buffer, unsigned count);

// u16 N = characters, then the N characters and a NUL. Without a capacity the buffer must hold the
// longest record (65,536 bytes); with one, a longer record fails before anything is stored.
bool mmsm_write_char_tbl(int h, const char* s);
bool mmsm_read_char_tbl(int h, char* buffer);
bool mmsm_read_char_tbl(int h, char* buffer, int capacity);
// u16 N = 2 x characters, then the N bytes of UTF-16 and one zero byte; the reader stores a whole
// zero character behind them (the buffer holds N + 2 bytes: 65,536 without a capacity).
bool mmsm_write_wchar_tbl(int h, const char16_t* s);
bool mmsm_read_wchar_tbl(int h, char16_t* buffer);
bool mmsm_read_wchar_tbl(int h, char16_t* buffer, int capacity);
// The wide layout above for a UnicodeString (empty: N = 0 and the zero byte).
bool mmsm_write_string(int h, const UnicodeString& s);
bool mmsm_read_string(int h, UnicodeString* s);
// u16 N = characters (0 for null or empty), then N + 1 bytes when N > 0. The reader frees *s and
// allocates N + 1 bytes for N > 0, else leaves it null.
bool mmsm_write_char_str(int h, const char* s);
bool mmsm_read_char_str(int h, char** s);

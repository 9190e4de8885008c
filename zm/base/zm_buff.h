#pragma once
// ZmBuff: a growable byte buffer with a read position. Values are stored little-endian and
// unaligned, one after the other; the readers take them back in the same order. A buffer either
// owns its block (runtime heap) or borrows one that belongs to someone else.
//
// A read that the data cannot satisfy throws ZmReadException (readers with a default return the
// default instead). Pointers into the block (get_cstr, get_wstr, add_mem ...) stay valid only
// until the next append; wide texts inside the block may be unaligned.

#include <cstdint>

#include "platform/rtl/ustring.h"
#include "zm/base/zm_guid.h"
#include "zm/base/zm_read_exception.h"
#include "zm/base/zm_short_date.h"

class ZmStr;

class ZmBuff
{
public:
    uint32_t data_len = 0; // bytes of data, also the write position
    uint32_t capacity = 0; // bytes allocated
    char* data = nullptr;
    char* read_pos = nullptr;
    bool owns_data = true;

    ZmBuff() = default;
    explicit ZmBuff(int size);
    ZmBuff(const ZmBuff&) = delete;
    ZmBuff& operator=(const ZmBuff&) = delete;
    virtual ~ZmBuff();

    // Block management.
    void remove();
    void cpy(const void* p, unsigned n);
    char* set_buff_len(int n);
    void set_ext_buffer(char* p, unsigned n);
    void set_int_buffer();
    // Bytes left between the read position and the end of the data.
    uint32_t remaining() const;

    // Appenders; each throws ZmReadException on a borrowed block.
    void add(const void* p, int n);
    char* add_mem(int n, const void* p);
    void add_bool(bool v);
    void add_uchar(unsigned char v);
    void add_char(char v);
    void add_ushort(unsigned short v);
    void add_short(short v);
    void add_int(int v);
    void add_uint32(unsigned v);
    void add_uint64(unsigned long long v);
    void add_float(float v);
    void add_double(double v);
    void add_cstr(const char* s);
    void add_ansi_str(const AnsiString* s);
    void add_wstr(const char16_t* s);
    void add_wide_str(const UnicodeString& s);
    void add_len_cstr(const char* s);
    void add_len_wstr(const char16_t* s);
    void add_zm_str(const ZmStr* s);
    void add_zm_buff(const ZmBuff* b);
    void add_zm_date(const Zm_Short_Date* d);
    void add_guid(const zm::Guid& g);
    void add_file_name(const UnicodeString& path);

    // Writers to a handle; each returns the result of its last call.
    bool std_write_len_buff(int h);
    int zmfl_write_len_buff(int h);
    void get_file_name(const UnicodeString& path);

    // Fixed-width readers: without an argument they throw when too few bytes remain; with a
    // default they return it and leave the position.
    bool get_bool();
    bool get_bool(bool def);
    char get_char();
    char get_char(char def);
    unsigned char get_uchar();
    unsigned char get_uchar(unsigned char def);
    unsigned short get_ushort();
    unsigned short get_ushort(unsigned short def);
    int get_int();
    int get_int(int def);
    unsigned get_uint32();
    unsigned get_uint32(unsigned def);
    unsigned long long get_uint64();
    unsigned long long get_uint64(unsigned long long def);
    float get_float();
    float get_float(float def);
    double get_double();
    double get_double(double def);
    zm::Guid get_guid(const zm::Guid& def);
    void set_zm_date(Zm_Short_Date* d);

    // Texts. A 0-terminated text without its terminator inside the data, and a length-prefixed
    // record longer than the data, are damaged: the throwing readers throw, the others answer as
    // for a missing text.
    const char* get_cstr();
    char* dup_cstr();
    void set_ansi_str(AnsiString* s);
    const char16_t* get_wstr();
    void set_wide_str(UnicodeString* s);
    UnicodeString get_wide_str(const UnicodeString& def);
    const char* get_len_cstr();
    char* dup_len_cstr();
    // out must hold the longest record accepted (at most 65,535 bytes).
    void set_len_cstr(char* out);
    const char16_t* get_len_wstr();
    char16_t* dup_len_wstr();
    void set_len_wstr(char16_t* out);
    void set_zm_str(ZmStr* s);
    void set_zm_str(ZmStr* s, const char* def);

    // Blocks: both throw when fewer than n bytes remain.
    char* get_mem(int n);
    void set_mem(void* out, int n);
    bool set_sub_buff(ZmBuff* sub);

    // Length-prefixed blocks from a handle.
    bool std_read_len_buff(int h);
    bool zmfl_read_len_buff(int h);
    bool std_read_mem_len_buff(int h);

private:
    void check_owned() const;
    // Room for n more bytes: the block grows by n when data_len + n >= capacity.
    void grow_by(uint64_t n);
    void resize_block(uint64_t newCapacity);
    void append_raw(const void* p, uint32_t n);
    void add_byte(char v);
    const char* read_start() const { return read_pos ? read_pos : data; }
    // The next n bytes, or null when fewer remain; the position moves on only with advance.
    const char* peek(uint64_t n) const;
    void advance(uint32_t n) { read_pos = const_cast<char*>(read_start()) + n; }
    template <typename T>
    T read_fixed();
    template <typename T>
    T read_fixed(T def);
    // The prefix of a u16-prefixed record, or -1 when fewer than 2 bytes remain.
    int peek_prefix() const;
};

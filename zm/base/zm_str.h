#pragma once
// ZmStr: the library's narrow (Windows-1250) heap string. One pointer, null for the empty string;
// the heap block holds the capacity and the length (two 32-bit ints) in front of the text.

#include <cstdarg>

#include "platform/rtl/ustring.h"

class TCustomEdit;
class TMemo;

// The runtime heap's realloc; an allocation that fails ends the program (out-of-memory stop).
int* zmstr_realloc(int* block, int size);

class ZmStr
{
public:
    char* text = nullptr;

    ZmStr() = default;
    ZmStr(const ZmStr& s) { *this = s; }
    ZmStr(ZmStr&& s) noexcept : text(s.text) { s.text = nullptr; }
    explicit ZmStr(const char* s) { set(s); }
    ~ZmStr() { destroy(); }

    // The text, "" for a null string.
    const char* c_str() const { return text ? text : ""; }
    int length() const { return text ? header()[1] : 0; }
    int capacity() const { return text ? header()[0] : 0; }
    bool is_empty() const { return length() == 0; }
    // The block's start (the capacity field), null for a null string.
    int* block() const { return text ? header() : nullptr; }

    // Life and storage.
    void destroy();
    void reset();
    void reset(unsigned n);
    int* alloc_buff_size(int n);
    void set_buff_len(int n);
    int* check_space(int n);
    void move_into(ZmStr& src);

    // Assigning.
    void set(const char* s);
    ZmStr& operator=(const ZmStr& s);
    ZmStr& operator=(ZmStr&& s) noexcept
    {
        if (this != &s) move_into(s);
        return *this;
    }
    ZmStr& operator=(const char* s)
    {
        set(s);
        return *this;
    }
    void set(const AnsiString& s);
    ZmStr& operator=(const char16_t* s);
    // The text of an edit, or the whole text of a memo (lines joined by CR LF), in the ANSI
    // code page; a null control empties the string.
    void set(TCustomEdit* e);
    void set(TMemo* m);
    void set_size(const char* s, int n);
    void set_substr(const char* s, int n);
    void set_utf8(const char* s, bool br);
    void set(double x);
    void as_double(double x) { set(x); }
    void as_int(int v);
    void sprintf(const char* fmt, ...);
    void vsprintf(const char* fmt, va_list args);
    // The texts after first end with a null pointer.
    void cpyncat(const char* first, ...);

    // Appending.
    void add(const char* s);
    void add(const ZmStr& s);
    void add(const char16_t* s);
    void add(char c);
    void add(const void* p, int n);
    void add_sprintf(const char* fmt, ...);
    // The texts after first end with a null pointer.
    void ncat(const char* first, ...);

    // Trimming and editing.
    void trim();
    void trim_right();
    void delete_last_n_char(int n);
    void delete_all_r_n_char(ZmStr& out) const;

    // Comparing and searching; a null text counts as "".
    int compare(const char* s) const;
    int compare(const ZmStr& s) const;
    int compare(const AnsiString& s) const;
    int compare_i(const char* s) const;
    int compare_i(const ZmStr& s) const;
    int compare_i(const AnsiString& s) const;
    int compare_i(const UnicodeString& s) const;
    bool equals(const char* s) const;
    bool equals_i(const char* s) const;
    // The member forms serve non-const strings: byte comparison with null as "", and false
    // against a null text. Const strings reach the free forms below.
    bool operator==(const ZmStr& s);
    bool operator==(const char* s);
    bool ends_with(const char* s) const;
    const char* contains(const char* s) const;
    const char* contains(const ZmStr& s) const;

private:
    int* header() const { return reinterpret_cast<int*>(text) - 2; }
    void set_length(int n)
    {
        header()[1] = n;
        text[n] = 0;
    }
    // Room for a text of n characters (the setting and joining rule).
    void make_room(size_t n);
    // Room for n more characters (the raw-append rule).
    void make_room_more(size_t n);
    void assign(const char* s, size_t n);
    void append(const char* s, size_t n);
    void vcat(const char* first, va_list args, bool replace);
};

// Equality where a null right side matches only a null string (a non-null empty one differs).
bool operator==(const ZmStr& a, const char* s);
bool operator==(const ZmStr& a, const ZmStr& b);
bool operator!=(const ZmStr& a, const char* s);
bool operator!=(const ZmStr& a, const ZmStr& b);

// A null string shared by callers that need an empty ZmStr.
extern ZmStr zmstr_none;

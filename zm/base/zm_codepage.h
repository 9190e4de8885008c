#pragma once
// Polish code pages: Windows-1250 (the library's narrow texts), ISO-8859-2, UTF-8, Mazovia and
// IBM code page 852. Byte tables, in-place converters, the Polish case mapping of Windows-1250, a
// character-class table and the Polish collation. Nothing here allocates.

#include <array>

// Character classes of w1250_ctype.
enum : unsigned char
{
    W1250_SPACE = 0x01,
    W1250_DIGIT = 0x02,
    W1250_UPPER = 0x04,
    W1250_LOWER = 0x08,
    W1250_XDIGIT = 0x10,
    W1250_CNTRL = 0x20,
    W1250_PUNCT = 0x40,
    W1250_BLANK = 0x80,
};

// One set of class bits per Windows-1250 byte (writable, so that a program may adjust it).
extern std::array<unsigned char, 256> w1250_ctype;

// Read-only tables, indexed by the unsigned byte value.
extern const std::array<unsigned char, 256> w1250_upper_tbl;
extern const std::array<unsigned char, 256> w1250_lower_tbl;
extern const std::array<unsigned char, 256> w1250_to_iso2_tbl;
extern const std::array<unsigned char, 256> iso2_to_w1250_tbl;
extern const std::array<unsigned char, 128> maz_to_w1250_tbl;   // bytes 80-FF
extern const std::array<unsigned char, 0x5F> dos852_to_maz_tbl; // bytes 86-E4; 0 keeps the byte
extern const std::array<unsigned char, 128> w1250_ascii_tbl;    // bytes 80-FF
extern const std::array<unsigned char, 256> w1250_collation;    // Polish order of Windows-1250
extern const std::array<unsigned char, 256> maz_collation;      // Polish order of Mazovia

inline bool w1250_is_space(unsigned char c)
{
    return (w1250_ctype[c] & W1250_SPACE) != 0;
}
inline bool w1250_is_digit(unsigned char c)
{
    return (w1250_ctype[c] & W1250_DIGIT) != 0;
}

char* w1250_to_upper(char* s);
char* w1250_to_lower(char* s);
char w1250_to_u(char c);
char w1250_to_l(char c);
void cvtn_w1250_u(void* dst, void* src, unsigned long long n);
const char* str_1250_upr_str(const char* text, const char* sub);

char* w1250_ascii(char* s);
char* maz_ibm(char* s);
char* dos_maz(char* s);

char* w1250_iso2(char* s);
char* w1250_iso2_ds(char* dst, char* src);
char* w1250_iso2_dsl(char* dst, char* src, int n);
char* iso2_w1250(char* s);
char* iso2_w1250_ds(char* dst, char* src);
char* iso2_w1250_dsl(char* dst, char* src, int n);

char* utf8_w1250_str(char* s);

void convert_polish(char* dst, const char* src, int n);
int cmp_uascii_uascii(const void* a, const void* b);

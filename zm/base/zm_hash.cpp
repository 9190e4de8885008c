/*
 * Hashes texts in FNV-1 style: each counted character first multiplies the running value by the
 * prime, then is XORed in. The plain and i forms count only characters above the space and also
 * skip U+00B7. The calc_add forms count every unit. The i and _lower forms lower-case each
 * character first.
 */
#include "zm/base/zm_hash.h"

#include <cstring>

#include "platform/rtl/wcrt.h"
#include "zm/base/zm_codepage.h"

// A modifiable variable: calc_hash and calc_ihash start from whatever it holds at the call.
unsigned empty_hash = 0x811C9DC5u;

namespace
{

constexpr unsigned kPrime = 16777619u;
// The 32-bit basis, zero-extended, so calc_hash64 of an empty or null text returns 0x811C9DC5.
constexpr uint64_t kBasis64 = 0x811C9DC5u;

inline unsigned Step(unsigned h, unsigned v)
{
    return (h * kPrime) ^ v;
}
inline uint64_t Step64(uint64_t h, uint64_t v)
{
    // kPrime widens to 64 bits, so the product wraps modulo 2^64 rather than 2^32.
    return (h * kPrime) ^ v;
}

// The byte as a signed 8-bit value widened with its sign.
inline unsigned Signed32(char c)
{
    // Byte 0xE9 enters as 0xFFFFFFE9, so it flips the high 24 bits of h as well.
    return static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c)));
}
inline uint64_t Signed64(char c)
{
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
}
inline unsigned Lowered(char c)
{
    return static_cast<unsigned char>(w1250_to_l(c));
}
inline bool TakenNarrow(char c)
{
    // Bytes 0x80 to 0xFF are negative as signed char, so the skipping narrow hashes ignore every
    // non-ASCII byte, and "a b" and "ab" hash alike.
    return static_cast<signed char>(c) >= 33;
}
inline bool TakenWide(char16_t c)
{
    return c > 32 && c != 0x00B7;
}

} // namespace

unsigned calc_hash__(unsigned h, const char* s)
{
    if (s)
        for (; *s; ++s)
            if (TakenNarrow(*s)) h = Step(h, Signed32(*s));
    return h;
}

unsigned calc_hash__(unsigned h, const char16_t* s)
{
    if (s)
        for (; *s; ++s)
            if (TakenWide(*s)) h = Step(h, *s);
    return h;
}

unsigned calc_hash(const char* s)
{
    return calc_hash__(empty_hash, s);
}
unsigned calc_hash(const char16_t* s)
{
    return calc_hash__(empty_hash, s);
}
unsigned calc_hash_hash(const char* a, const char* b)
{
    // Equals calc_hash of a and b joined, since the second pass continues from the first pass's
    // value.
    return calc_hash__(calc_hash__(empty_hash, a), b);
}

unsigned calc_ihash__(unsigned h, const char* s)
{
    if (s)
        for (; *s; ++s)
            if (TakenNarrow(*s)) h = Step(h, Lowered(*s));
    return h;
}

unsigned calc_ihash__(unsigned h, const char16_t* s)
{
    if (s)
        for (; *s; ++s)
            if (TakenWide(*s)) h = Step(h, towlower(*s));
    return h;
}

unsigned calc_ihash(const char* s)
{
    return calc_ihash__(empty_hash, s);
}
unsigned calc_ihash(const char16_t* s)
{
    return calc_ihash__(empty_hash, s);
}

unsigned calc_add_hash(unsigned h, const char* s)
{
    if (s)
        for (; *s; ++s)
            h = Step(h, Signed32(*s));
    return h;
}

unsigned calc_add_hash(unsigned h, const char16_t* s)
{
    if (s)
        for (; *s; ++s)
            h = Step(h, *s);
    return h;
}

unsigned calc_add_ihash(unsigned h, const char* s)
{
    if (s)
        for (; *s; ++s)
            h = Step(h, Lowered(*s));
    return h;
}

unsigned calc_add_ihash(unsigned h, const char16_t* s)
{
    if (s)
        for (; *s; ++s)
            h = Step(h, towlower(*s));
    return h;
}

unsigned calc_add_hash(unsigned h, unsigned v)
{
    return Step(h, v);
}

uint64_t calc_add_hash64(uint64_t h, const char* s)
{
    if (s)
        for (; *s; ++s)
            h = Step64(h, Signed64(*s));
    return h;
}

uint64_t calc_add_hash64(uint64_t h, const char16_t* s)
{
    if (s)
        for (; *s; ++s)
            h = Step64(h, *s);
    return h;
}

uint64_t calc_hash64(const char* s)
{
    return calc_add_hash64(kBasis64, s);
}
uint64_t calc_hash64(const char16_t* s)
{
    return calc_add_hash64(kBasis64, s);
}

uint64_t calc_hash64_lower(const char* s)
{
    uint64_t h = kBasis64;
    if (s)
        for (; *s; ++s)
            h = Step64(h, Lowered(*s));
    return h;
}

uint64_t calc_hash64_lower(const char16_t* s)
{
    uint64_t h = kBasis64;
    if (s)
        for (; *s; ++s)
            h = Step64(h, towlower(*s));
    return h;
}

uint64_t calc_hash_hash64(const char* a, const char* b)
{
    return calc_add_hash64(calc_add_hash64(kBasis64, a), b);
}

uint64_t calc_hash_hash64(const char16_t* a, const char16_t* b)
{
    return calc_add_hash64(calc_add_hash64(kBasis64, a), b);
}

uint64_t calc_add_hash64(uint64_t h, double x)
{
    uint64_t bits;
    // Tested by value, so -0.0, whose bits differ from +0.0, takes the same fixed word. Every
    // other value, NaNs included, is hashed by its bits.
    if (x == 0.0)
        bits = 0x58FB2A48B1F65400ull; // +0 and -0 hash alike
    else
        std::memcpy(&bits, &x, sizeof bits);
    return Step64(h, bits);
}

uint64_t calc_add_hash64(uint64_t h, bool b)
{
    return Step64(h, b ? 0x4D26D3A99A4DA800ull : 0x762F4E5DEC5E9C00ull);
}

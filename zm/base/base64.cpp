/*
 * Turns bytes into Base64 text and back, each call returning a new ZmBuff that the caller owns.
 * The encoder works out the full output size first and writes each three-byte group as four
 * characters. The decoder first finds the run of alphabet characters at the start of the input. It
 * then shifts six bits at a time into an accumulator and emits a byte whenever eight or more are
 * waiting.
 */
#include "zm/base/base64.h"

#include <cstdint>
#include <memory>

#include "zm/base/zm_error.h"

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' and for anything outside the alphabet, which is how the decoder finds where to
// stop.
int DecodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

ZmBuff* base64_encode(const unsigned char* data, unsigned n)
{
    auto out = std::make_unique<ZmBuff>();
    if (!data || !n) return out.release();
    // Four characters per started group of three: n = 4 gives (4 + 2) / 3 * 4 = 8. The sum is done
    // in 64 bits so that n near UINT_MAX cannot wrap.
    uint64_t size = (static_cast<uint64_t>(n) + 2) / 3 * 4;
    if (size > INT32_MAX) dispaly_out_of_memory_and_exit();
    char* p = out->add_mem(static_cast<int>(size), nullptr);
    unsigned i = 0;
    for (; i + 3 <= n; i += 3)
    {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = kAlphabet[v & 63];
    }
    if (unsigned rest = n - i)
    {
        // One leftover byte gives 12 useful bits, so two characters and "=="; two leftover bytes
        // give 18 bits, so three characters and one '='.
        uint32_t v = uint32_t(data[i]) << 16;
        if (rest == 2) v |= uint32_t(data[i + 1]) << 8;
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *p++ = '=';
    }
    return out.release();
}

ZmBuff* base64_decode(const unsigned char* text, unsigned n)
{
    auto out = std::make_unique<ZmBuff>();
    if (!text) return out.release();
    unsigned valid = 0;
    while (valid < n && DecodeChar(text[valid]) >= 0)
        ++valid;
    if (!valid) return out.release();
    // A partial final group is covered by the extra 3: 6 characters hold 36 bits, which is 4
    // bytes, and the size given is 6 / 4 * 3 + 3 = 6.
    out->set_buff_len(static_cast<int>(static_cast<uint64_t>(valid) / 4 * 3 + 3));
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned i = 0; i < valid; ++i)
    {
        acc = (acc << 6) | static_cast<uint32_t>(DecodeChar(text[i]));
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            // Bits older than the pending ones fall off the top of acc, and bits stays below 8
            // after each byte. Two characters give 12 bits, so one byte with 4 bits dropped.
            out->add_uchar(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    return out.release();
}

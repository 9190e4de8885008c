/*
 * Converts between byte text and UTF-16 for UTF-8 (65001) and three single-byte pages. UTF-8 is
 * decoded and encoded by hand. Each single-byte page is a pair of lookup tables that BuildPage
 * fills from iconv; PageFor builds each one on its first request. Unmapped input becomes U+FFFD
 * when decoding and the caller's default byte when encoding, and the optional flag pointer reports
 * that this happened. In strict mode, invalid input gives an empty result instead.
 */
#include "platform/rtl/codepage.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace pal
{
namespace
{

constexpr char16_t kReplacement = 0xFFFD;
// Zero doubles as the unmapped marker, so byte 0 and U+0000 are special-cased wherever the tables
// are read.
constexpr char16_t kUnmapped = 0; // marks a byte the page does not define

struct SingleBytePage
{
    std::array<char16_t, 256> toUnicode{};
    // Indexed by UTF-16 code unit, so any unit, surrogates included, is a valid index; each entry
    // holds the byte that maps to that unit.
    std::vector<unsigned char> fromUnicode = std::vector<unsigned char>(0x10000, 0); // 0: unmapped
};

// The single-byte tables are taken from the C library's converters once, so no table is typed in
// by hand. A byte the page leaves undefined maps to the C1 control of the same number, which is
// what the original platform does for Windows-1250's five holes.
std::unique_ptr<SingleBytePage> BuildPage(const char* iconvName, bool c1ForHoles)
{
    auto page = std::make_unique<SingleBytePage>();
    // If iconv_open fails it returns (iconv_t)-1; the page is then built from ASCII alone, plus
    // the C1 holes when requested.
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    for (int b = 0; b < 256; ++b)
    {
        char16_t u = kUnmapped;
        if (b < 0x80)
            u = static_cast<char16_t>(b);
        else if (cd != reinterpret_cast<iconv_t>(-1))
        {
            char in = static_cast<char>(b);
            unsigned char out[8];
            char* inPtr = &in;
            size_t inLeft = 1;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof(out);
            // Resets the converter's shift state, so each byte converts on its own.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A conversion is accepted only when it writes exactly one UTF-16 unit (2 of the 8
            // bytes, leaving 6); the unit is read little-endian.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == 6)
                u = static_cast<char16_t>(out[0] | (out[1] << 8));
        }
        // With c1ForHoles, a high byte iconv leaves unmapped, say 0x81, becomes U+0081.
        if (u == kUnmapped && b >= 0x80 && c1ForHoles) u = static_cast<char16_t>(b);
        // Byte 0 is stored as U+0000; other unmapped bytes keep the marker.
        if (b == 0 || u != kUnmapped)
        {
            page->toUnicode[b] = u;
            // The first byte found for a code unit wins, so a later byte with the same mapping
            // does not overwrite it. Byte 0 is never stored, because 0 means unmapped.
            if (b != 0 && page->fromUnicode[u] == 0) page->fromUnicode[u] = static_cast<unsigned char>(b);
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return page;
}

const SingleBytePage* PageFor(unsigned cp)
{
    // Each table is built at most once, thread-safely. Pages 0 and 0xFFFF share the 1250 table.
    static std::once_flag once1250, once28592, onceAscii;
    static std::unique_ptr<SingleBytePage> p1250, p28592, pAscii;
    switch (cp)
    {
    case 0:
    case 1250:
    case 0xFFFF:
        std::call_once(once1250, [] { p1250 = BuildPage("CP1250", true); });
        return p1250.get();
    case 28592:
        std::call_once(once28592, [] { p28592 = BuildPage("ISO-8859-2", false); });
        return p28592.get();
    case 20127:
        std::call_once(onceAscii, [] { pAscii = BuildPage("ASCII", false); });
        return pAscii.get();
    default:
        // 65001 lands here too; the callers test for it before asking for a page.
        return nullptr;
    }
}

// The lead byte sets the length: 110xxxxx, 1110xxxx and 11110xxx take 1, 2 and 3 continuation
// bytes. Any other lead, such as a stray continuation byte or 0xF8, is invalid.
std::u16string DecodeUtf8(std::string_view in, bool strict, bool* valid)
{
    // A leading run of ASCII (most names and texts are nothing else) is copied straight across.
    const size_t n = in.size();
    size_t i = 0;
    while (i < n && static_cast<unsigned char>(in[i]) < 0x80)
        ++i;
    std::u16string out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(i));
    if (i == n)
    {
        if (valid) *valid = true;
        return out;
    }
    // Each input byte yields at most one UTF-16 unit (4 bytes give 2), so n units always suffice.
    out.reserve(n);
    bool ok = true;
    while (i < n)
    {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80)
        {
            out += static_cast<char16_t>(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        }
        else
            extra = -1;
        bool good = extra > 0;
        if (good)
        {
            for (int k = 1; k <= extra; ++k)
            {
                // A sequence cut off by the end of the input is invalid.
                if (i + k >= n)
                {
                    good = false;
                    break;
                }
                unsigned char cc = static_cast<unsigned char>(in[i + k]);
                if ((cc & 0xC0) != 0x80)
                {
                    good = false;
                    break;
                }
                // E2 82 AC: 0x2, then (0x2<<6)|0x2 = 0x82, then (0x82<<6)|0x2C = 0x20AC.
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        // Rejects overlong forms (C0 80 yields 0, below the minimum of 0x80), values past U+10FFFF
        // and encoded surrogates.
        if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
        if (!good)
        {
            ok = false;
            if (strict)
            {
                if (valid) *valid = false;
                return {};
            }
            // In lenient mode a bad sequence, however long, yields a single U+FFFD.
            out += kReplacement;
            // Skip the lead byte and any continuation bytes that follow it.
            ++i;
            while (i < n && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80)
                ++i;
            continue;
        }
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            // U+1F600: 0x1F600 - 0x10000 = 0xF600; 0xF600>>10 = 0x3D gives 0xD83D, and
            // 0xF600&0x3FF = 0x200 gives 0xDE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            out += static_cast<char16_t>(cp);
        i += extra + 1;
    }
    if (valid) *valid = ok;
    return out;
}

// A high surrogate followed by a low one becomes one code point; any other surrogate becomes
// U+FFFD. Each code point is then written as 1 to 4 bytes according to its range.
std::string EncodeUtf8(std::u16string_view in, bool* usedDefault)
{
    // A leading run of ASCII is copied straight across.
    size_t ascii = 0;
    while (ascii < in.size() && in[ascii] < 0x80)
        ++ascii;
    std::string out(ascii, '\0');
    for (size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(in[i]);
    if (ascii == in.size())
    {
        if (usedDefault) *usedDefault = false;
        return out;
    }
    out.reserve(in.size() + in.size() / 2);
    bool replaced = false;
    for (size_t i = ascii; i < in.size(); ++i)
    {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            // D83D DE00: 0x10000 + (0x3D<<10) + 0x200 = 0x1F600; the low half is consumed here.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = kReplacement;
            replaced = true;
        }
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
        {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    if (usedDefault) *usedDefault = replaced;
    return out;
}

} // namespace

bool IsCodePageSupported(unsigned cp)
{
    return cp == 65001 || PageFor(cp) != nullptr;
}

std::u16string DecodeCodePage(unsigned cp, std::string_view bytes, bool strict, bool* valid)
{
    // UTF-8 bypasses the tables entirely.
    if (cp == 65001) return DecodeUtf8(bytes, strict, valid);
    const SingleBytePage* page = PageFor(cp);
    if (!page)
    {
        if (valid) *valid = false;
        return {};
    }
    std::u16string out;
    // A single-byte page yields exactly one code unit per byte.
    out.resize(bytes.size());
    bool ok = true;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        char16_t u = page->toUnicode[b];
        // Byte 0 decodes to U+0000 and never counts as invalid.
        if (u == kUnmapped && b != 0)
        {
            ok = false;
            if (strict)
            {
                if (valid) *valid = false;
                return {};
            }
            u = kReplacement;
        }
        out[i] = u;
    }
    if (valid) *valid = ok;
    return out;
}

std::string EncodeCodePage(unsigned cp, std::u16string_view text, char defaultChar, bool* usedDefault)
{
    if (cp == 65001) return EncodeUtf8(text, usedDefault);
    const SingleBytePage* page = PageFor(cp);
    bool used = false;
    std::string out;
    if (page)
    {
        // Output is at most one byte per code unit. A surrogate pair collapses to one default
        // byte, so the string is trimmed to o afterwards.
        out.resize(text.size());
        size_t o = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            char16_t u = text[i];
            // U+0000 maps to byte 0. Any unit the page lacks, including every surrogate, finds 0
            // and takes the default byte.
            unsigned char b = u == 0 ? 0 : page->fromUnicode[u];
            if (u != 0 && b == 0)
            {
                used = true;
                b = static_cast<unsigned char>(defaultChar);
                // A surrogate pair is one character: one default character for both halves.
                if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF)
                    ++i;
            }
            out[o++] = static_cast<char>(b);
        }
        out.resize(o);
    }
    if (usedDefault) *usedDefault = used;
    return out;
}

} // namespace pal

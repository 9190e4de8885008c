/*
 * Maps code pages to TEncoding instances and converts between UnicodeString and bytes. The five
 * standard encodings are function-local statics, and any other supported page gets one heap
 * instance kept in a static map. Every pointer handed out therefore stays valid for the whole
 * process and can be compared by identity. UTF-16 in either byte order is converted here byte by
 * byte; every other page goes through the pal code-page routines. GetPreamble's byte-order mark is
 * what GetBufferEncoding matches a buffer against.
 */
#include "platform/rtl/encoding.h"

#include <map>
#include <memory>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"

namespace
{

constexpr int kUtf16LE = 1200;
constexpr int kUtf16BE = 1201;
constexpr int kUtf8 = 65001;

// An empty prefix never matches, so an encoding without a preamble is never picked by byte-order
// mark.
bool StartsWith(std::string_view buffer, std::string_view prefix)
{
    return !prefix.empty() && buffer.substr(0, prefix.size()) == prefix;
}

} // namespace

TEncoding* TEncoding::Default()
{
    static TEncoding e(static_cast<int>(pal::CP_SYSTEM_ANSI));
    return &e;
}

TEncoding* TEncoding::ANSI()
{
    return Default();
}

TEncoding* TEncoding::ASCII()
{
    static TEncoding e(20127);
    return &e;
}

TEncoding* TEncoding::UTF8()
{
    static TEncoding e(kUtf8);
    return &e;
}

TEncoding* TEncoding::Unicode()
{
    static TEncoding e(kUtf16LE);
    return &e;
}

TEncoding* TEncoding::BigEndianUnicode()
{
    static TEncoding e(kUtf16BE);
    return &e;
}

TEncoding* TEncoding::GetEncoding(int codePage)
{
    switch (codePage)
    {
    case 0:
    case static_cast<int>(pal::CP_SYSTEM_ANSI):
        return Default();
    case 20127:
        return ASCII();
    case kUtf8:
        return UTF8();
    case kUtf16LE:
        return Unicode();
    case kUtf16BE:
        return BigEndianUnicode();
    default:
        break;
    }
    // Negative pages and pages pal does not support raise EArgumentException before anything is
    // cached. A supported page is created on its first request, and later calls return the same
    // pointer.
    if (codePage < 0 || !pal::IsCodePageSupported(static_cast<unsigned>(codePage)))
        throw EArgumentException(u"Invalid code page");
    static std::map<int, std::unique_ptr<TEncoding>> others;
    auto& e = others[codePage];
    if (!e) e = std::make_unique<TEncoding>(codePage);
    return e.get();
}

bool TEncoding::IsStandardEncoding(TEncoding* encoding)
{
    // Compares pointers, so an instance built with the public constructor is not standard even for
    // a standard page.
    return encoding == Default() || encoding == ASCII() || encoding == UTF8() || encoding == Unicode() ||
           encoding == BigEndianUnicode();
}

int TEncoding::GetBufferEncoding(std::string_view buffer, TEncoding*& encoding, TEncoding* defaultEncoding)
{
    // A caller-chosen encoding is never replaced; only the length of its own mark is returned. For
    // example, UTF8 on a buffer starting EF BB BF gives 3, and gives 0 otherwise.
    if (encoding)
        return StartsWith(buffer, encoding->GetPreamble()) ? static_cast<int>(encoding->GetPreamble().size())
                                                           : 0;
    for (TEncoding* candidate : {UTF8(), Unicode(), BigEndianUnicode()})
    {
        if (StartsWith(buffer, candidate->GetPreamble()))
        {
            encoding = candidate;
            return static_cast<int>(candidate->GetPreamble().size());
        }
    }
    encoding = defaultEncoding ? defaultEncoding : Default();
    return 0;
}

UnicodeString TEncoding::EncodingName() const
{
    switch (m_codePage)
    {
    case kUtf8:
        return u"Unicode (UTF-8)";
    case kUtf16LE:
        return u"Unicode";
    case kUtf16BE:
        return u"Unicode (Big-Endian)";
    default:
        // ASCII and the system page land here too, e.g. page 1250 gives "Code page 1250".
        return Exception::FormatMessage(u"Code page %d", m_codePage);
    }
}

std::string TEncoding::GetPreamble() const
{
    switch (m_codePage)
    {
    case kUtf8:
        return "\xEF\xBB\xBF";
    case kUtf16LE:
        return "\xFF\xFE";
    case kUtf16BE:
        return "\xFE\xFF";
    default:
        return std::string();
    }
}

std::string TEncoding::GetBytes(const UnicodeString& text) const
{
    if (m_codePage == kUtf16LE || m_codePage == kUtf16BE)
    {
        std::string out;
        out.reserve(text.u16().size() * 2);
        for (char16_t c : text.u16())
        {
            // Each code unit is split into two bytes, e.g. U+00E9 gives E9 00 little-endian and 00
            // E9 big-endian.
            char lo = static_cast<char>(c & 0xFF);
            char hi = static_cast<char>(c >> 8);
            if (m_codePage == kUtf16LE)
                out += lo, out += hi;
            else
                out += hi, out += lo;
        }
        return out;
    }
    return pal::EncodeCodePage(static_cast<unsigned>(m_codePage), text.u16());
}

UnicodeString TEncoding::GetString(std::string_view bytes) const
{
    if (m_codePage == kUtf16LE || m_codePage == kUtf16BE)
    {
        std::u16string out;
        out.reserve(bytes.size() / 2 + 1);
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            unsigned char a = static_cast<unsigned char>(bytes[i]);
            unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
            out += m_codePage == kUtf16LE ? static_cast<char16_t>(a | b << 8)
                                          : static_cast<char16_t>(b | a << 8);
        }
        // A lone trailing byte cannot form a unit and becomes U+FFFD. For example, the three bytes
        // 41 00 42 read little-endian give "A" then U+FFFD; the reserve's +1 leaves room for it.
        if (bytes.size() % 2) out += u'\uFFFD';
        return out;
    }
    return pal::DecodeCodePage(static_cast<unsigned>(m_codePage), bytes);
}

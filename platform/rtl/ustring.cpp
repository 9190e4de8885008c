#include "platform/rtl/ustring.h"

#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/wcrt.h"

namespace pal
{

void ThrowRangeError(int index, int length)
{
    throw ERangeError(Exception::FormatMessage(u"Index %d out of range 1..%d", index, length));
}

} // namespace pal

UnicodeString::UnicodeString(const char* s) : m_s(s ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, s) : std::u16string())
{
}

UnicodeString::UnicodeString(const char* s, int len)
    : m_s(s && len > 0 ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, std::string_view(s, len)) : std::u16string())
{
}

UnicodeString& UnicodeString::SetLength(int n)
{
    m_s.resize(n > 0 ? n : 0);
    return *this;
}

UnicodeString UnicodeString::SubString(int start, int count) const
{
    if (start < 1)
    {
        count += start - 1;
        start = 1;
    }
    if (count <= 0 || start > Length()) return UnicodeString();
    return UnicodeString(m_s.substr(start - 1, count));
}

int UnicodeString::Pos(const UnicodeString& needle) const
{
    if (needle.m_s.empty()) return 0;
    auto p = m_s.find(needle.m_s);
    return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}

int UnicodeString::LastDelimiter(const UnicodeString& delimiters) const
{
    auto p = m_s.find_last_of(delimiters.m_s);
    return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}

bool UnicodeString::IsDelimiter(const UnicodeString& delimiters, int index) const
{
    if (index < 1 || index > Length()) return false;
    return delimiters.m_s.find(m_s[index - 1]) != std::u16string::npos;
}

UnicodeString& UnicodeString::Delete(int index, int count)
{
    if (index >= 1 && index <= Length() && count > 0) m_s.erase(index - 1, count);
    return *this;
}

UnicodeString& UnicodeString::Insert(const UnicodeString& s, int index)
{
    if (index < 1) index = 1;
    if (index > Length() + 1) index = Length() + 1;
    m_s.insert(index - 1, s.m_s);
    return *this;
}

char16_t& UnicodeString::operator[](int index)
{
    if (index < 1 || index > Length()) pal::ThrowRangeError(index, Length());
    return m_s[index - 1];
}

char16_t UnicodeString::operator[](int index) const
{
    if (index < 1 || index > Length()) pal::ThrowRangeError(index, Length());
    return m_s[index - 1];
}

UnicodeString UnicodeString::UpperCase() const
{
    std::u16string r = m_s;
    for (auto& c : r) c = towupper(c);
    return r;
}

UnicodeString UnicodeString::LowerCase() const
{
    std::u16string r = m_s;
    for (auto& c : r) c = towlower(c);
    return r;
}

UnicodeString UnicodeString::Trim() const
{
    return TrimLeft().TrimRight();
}

UnicodeString UnicodeString::TrimLeft() const
{
    size_t i = 0;
    while (i < m_s.size() && m_s[i] <= u' ') ++i;
    return UnicodeString(m_s.substr(i));
}

UnicodeString UnicodeString::TrimRight() const
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] <= u' ') --n;
    return UnicodeString(m_s.substr(0, n));
}

namespace
{

// Decimal or $-hex integer with optional sign and surrounding blanks, as the class library reads it.
bool ParseInt(const std::u16string& s, int& out)
{
    UnicodeString t = UnicodeString(s).Trim();
    const char16_t* p = t.c_str();
    bool neg = false;
    if (*p == u'-' || *p == u'+') neg = *p++ == u'-';
    int base = 10;
    if (*p == u'$')
        base = 16, ++p;
    else if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X'))
        base = 16, p += 2;
    if (!*p) return false;
    long long v = 0;
    for (; *p; ++p)
    {
        int d;
        if (*p >= u'0' && *p <= u'9')
            d = *p - u'0';
        else if (base == 16 && *p >= u'a' && *p <= u'f')
            d = *p - u'a' + 10;
        else if (base == 16 && *p >= u'A' && *p <= u'F')
            d = *p - u'A' + 10;
        else
            return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (neg) v = -v;
    if (base == 10 && (v < INT32_MIN || v > INT32_MAX)) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int UnicodeString::ToInt() const
{
    int v;
    if (!ParseInt(m_s, v))
        throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid integer value", c_str()));
    return v;
}

int UnicodeString::ToIntDef(int def) const
{
    int v;
    return ParseInt(m_s, v) ? v : def;
}

double UnicodeString::ToDouble() const
{
    UnicodeString t = Trim();
    char16_t* end = nullptr;
    double v = pal::wcstod(t.c_str(), &end);
    if (t.IsEmpty() || *end)
        throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid floating point value", c_str()));
    return v;
}

int UnicodeString::Compare(const UnicodeString& o) const
{
    int r = m_s.compare(o.m_s);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int UnicodeString::CompareIC(const UnicodeString& o) const
{
    return _wcsicmp(c_str(), o.c_str());
}

UnicodeString& UnicodeString::vprintf(const char16_t* fmt, va_list args)
{
    m_s = pal::VFormatW(fmt, args);
    return *this;
}

UnicodeString& UnicodeString::cat_vprintf(const char16_t* fmt, va_list args)
{
    m_s += pal::VFormatW(fmt, args);
    return *this;
}

UnicodeString& UnicodeString::printf(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vprintf(fmt, args);
    va_end(args);
    return *this;
}

UnicodeString& UnicodeString::sprintf(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vprintf(fmt, args);
    va_end(args);
    return *this;
}

UnicodeString& UnicodeString::cat_sprintf(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    cat_vprintf(fmt, args);
    va_end(args);
    return *this;
}

UnicodeString UnicodeString::Format(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    UnicodeString s(pal::VFormatW(fmt, args));
    va_end(args);
    return s;
}

std::string UnicodeString::utf8() const
{
    return pal::ToUtf8(m_s);
}

/*
 * Implements the out-of-line members of UnicodeString over a std::u16string, turning the class
 * library's 1-based positions into 0-based indexes. Narrow text is decoded in the system ANSI code
 * page. Case mapping and case-insensitive comparison go through wcrt's towupper, towlower and
 * _wcsicmp. Formatting goes through pal::VFormatW. ThrowRangeError is defined here and is also
 * used by AnsiStringT's checked operator[].
 */
#include "platform/rtl/ustring.h"

#include "platform/rtl/conversion.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/wcrt.h"

namespace pal
{

void ThrowRangeError(int index, int length)
{
    // The message gives the valid range as 1..length, so for an empty string it reads "1..0".
    throw ERangeError(Exception::FormatMessage(u"Index %d out of range 1..%d", index, length));
}

} // namespace pal

UnicodeString::UnicodeString(const char* s)
    : m_s(s ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, s) : std::u16string())
{
}

// len counts bytes before decoding; a null pointer or a len of 0 or less gives an empty string.
UnicodeString::UnicodeString(const char* s, int len)
    : m_s(s && len > 0 ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, std::string_view(s, len))
                       : std::u16string())
{
}

UnicodeString& UnicodeString::SetLength(int n)
{
    // A negative size counts as 0; growing pads the string with zero code units.
    m_s.resize(n > 0 ? n : 0);
    return *this;
}

UnicodeString UnicodeString::SubString(int start, int count) const
{
    size_t from = 0;
    // Example: for a length of 5, SubString(0, 3) moves the start to 1 and keeps the count, so
    // from is 0 and n is min(3, 5) = 3, which gives the first three characters.
    size_t n = pal::SubStringRange(Length(), start, count, &from);
    return n ? UnicodeString(m_s.substr(from, n)) : UnicodeString();
}

int UnicodeString::Pos(const UnicodeString& needle) const
{
    if (needle.m_s.empty()) return 0;
    auto p = m_s.find(needle.m_s);
    // 0 can stand for "absent" because a found position is always at least 1.
    return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}

int UnicodeString::LastDelimiter(const UnicodeString& delimiters) const
{
    // Finds the last character that appears anywhere in delimiters; for "a/b.c" with "/." the
    // answer is 4. An empty delimiter set gives 0.
    auto p = m_s.find_last_of(delimiters.m_s);
    return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}

bool UnicodeString::IsDelimiter(const UnicodeString& delimiters, int index) const
{
    // An index out of range answers false instead of raising.
    if (index < 1 || index > Length()) return false;
    return delimiters.m_s.find(m_s[index - 1]) != std::u16string::npos;
}

UnicodeString& UnicodeString::Delete(int index, int count)
{
    // An invalid index or a count below 1 leaves the string as it is; erase stops at the end, so
    // Delete(3, 100) on "abcdef" leaves "ab".
    if (index >= 1 && index <= Length() && count > 0) m_s.erase(index - 1, count);
    return *this;
}

UnicodeString& UnicodeString::Insert(const UnicodeString& s, int index)
{
    // The index is clamped, so Insert("x", 10) on "abc" appends and gives "abcx".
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
    // Maps each code unit on its own, so the length never changes; surrogates and mappings outside
    // the BMP are left unchanged by towupper.
    std::u16string r = m_s;
    for (auto& c : r)
        c = towupper(c);
    return r;
}

UnicodeString UnicodeString::LowerCase() const
{
    std::u16string r = m_s;
    for (auto& c : r)
        c = towlower(c);
    return r;
}

UnicodeString UnicodeString::Trim() const
{
    return TrimLeft().TrimRight();
}

UnicodeString UnicodeString::TrimLeft() const
{
    size_t i = 0;
    // Every code unit up to and including the space is trimmed, which covers the control
    // characters.
    while (i < m_s.size() && m_s[i] <= u' ')
        ++i;
    return UnicodeString(m_s.substr(i));
}

UnicodeString UnicodeString::TrimRight() const
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] <= u' ')
        --n;
    return UnicodeString(m_s.substr(0, n));
}

int UnicodeString::ToInt() const
{
    return StrToInt(*this);
}

int UnicodeString::ToIntDef(int def) const
{
    return StrToIntDef(*this, def);
}

double UnicodeString::ToDouble() const
{
    return StrToFloat(*this);
}

int UnicodeString::Compare(const UnicodeString& o) const
{
    // Ordinal comparison by code unit, with the result reduced to -1, 0 or 1.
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
    // printf and sprintf both go through vprintf and replace the contents; the cat_ forms append
    // instead.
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

#pragma once
// The class library's string types: UnicodeString (UTF-16), AnsiStringT<CP> (bytes in a code
// page: AnsiString is Windows-1250, UTF8String is UTF-8), WideString (same as UnicodeString here).
// Positions are 1-based where the class library's are.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/codepage.h"

class UnicodeString;

namespace pal
{
// The class library's one rule for SubString(start, count) on 1-based strings: a start before the
// first character counts as the first (the count is kept), a start past the end or a count below
// 1 gives nothing, a count past the end stops there. Answers the count and the 0-based start.
inline size_t SubStringRange(int length, int start, int count, size_t* from)
{
    if (start < 1) start = 1;
    if (count <= 0 || start > length) return 0;
    *from = static_cast<size_t>(start - 1);
    return static_cast<size_t>(count < length - start + 1 ? count : length - start + 1);
}
} // namespace pal

template <unsigned short CP>
class AnsiStringT;

using AnsiString = AnsiStringT<1250>;
using UTF8String = AnsiStringT<65001>;
using RawByteString = AnsiStringT<0xFFFF>;

class UnicodeString
{
public:
    UnicodeString() = default;
    UnicodeString(const char16_t* s) : m_s(s ? s : u"") {}
    UnicodeString(const char16_t* s, int len) : m_s(s && len > 0 ? std::u16string(s, len) : std::u16string())
    {
    }
    UnicodeString(const std::u16string& s) : m_s(s) {}
    UnicodeString(std::u16string&& s) : m_s(std::move(s)) {}
    UnicodeString(std::u16string_view s) : m_s(s) {}
    UnicodeString(char16_t c) : m_s(1, c) {}
    UnicodeString(char16_t c, int count) : m_s(count > 0 ? count : 0, c) {}
    // Narrow texts are taken in the system code page (Windows-1250).
    UnicodeString(const char* s);
    UnicodeString(const char* s, int len);
    template <unsigned short CP>
    UnicodeString(const AnsiStringT<CP>& s);

    int Length() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    // Never null: an empty string gives an empty text.
    const char16_t* c_str() const { return m_s.c_str(); }
    const char16_t* w_str() const { return m_s.c_str(); }
    char16_t* data() { return m_s.data(); }
    UnicodeString& SetLength(int n);
    UnicodeString& Unique() { return *this; }

    // 1-based; a start before 1 counts from 1, a count past the end is cut.
    UnicodeString SubString(int start, int count) const;
    // 1-based position of the first occurrence, 0 when absent (an empty needle gives 0).
    int Pos(const UnicodeString& needle) const;
    int LastDelimiter(const UnicodeString& delimiters) const;
    bool IsDelimiter(const UnicodeString& delimiters, int index) const;
    UnicodeString& Delete(int index, int count);
    UnicodeString& Insert(const UnicodeString& s, int index);

    // 1-based element access; out of range raises ERangeError.
    char16_t& operator[](int index);
    char16_t operator[](int index) const;

    UnicodeString UpperCase() const;
    UnicodeString LowerCase() const;
    UnicodeString Trim() const;
    UnicodeString TrimLeft() const;
    UnicodeString TrimRight() const;
    int ToInt() const;
    int ToIntDef(int def) const;
    double ToDouble() const;
    int Compare(const UnicodeString& o) const;
    int CompareIC(const UnicodeString& o) const;

    // Microsoft-convention wide formats (%s wide, %hs narrow); see format.h.
    UnicodeString& printf(const char16_t* fmt, ...);
    UnicodeString& sprintf(const char16_t* fmt, ...);
    UnicodeString& vprintf(const char16_t* fmt, va_list args);
    UnicodeString& cat_sprintf(const char16_t* fmt, ...);
    UnicodeString& cat_vprintf(const char16_t* fmt, va_list args);
    static UnicodeString Format(const char16_t* fmt, ...);

    UnicodeString& operator+=(const UnicodeString& o)
    {
        m_s += o.m_s;
        return *this;
    }
    UnicodeString& operator+=(const char16_t* o)
    {
        if (o) m_s += o;
        return *this;
    }
    UnicodeString& operator+=(char16_t c)
    {
        m_s += c;
        return *this;
    }

    friend UnicodeString operator+(const UnicodeString& a, const UnicodeString& b)
    {
        return UnicodeString(a.m_s + b.m_s);
    }
    friend UnicodeString operator+(const UnicodeString& a, const char16_t* b)
    {
        return UnicodeString(a.m_s + (b ? b : u""));
    }
    friend UnicodeString operator+(const char16_t* a, const UnicodeString& b)
    {
        return UnicodeString((a ? a : u"") + b.m_s);
    }
    friend UnicodeString operator+(const UnicodeString& a, char16_t b) { return UnicodeString(a.m_s + b); }

    friend bool operator==(const UnicodeString& a, const UnicodeString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const UnicodeString& a, const char16_t* b) { return a.m_s == (b ? b : u""); }
    friend auto operator<=>(const UnicodeString& a, const UnicodeString& b) { return a.m_s <=> b.m_s; }

    const std::u16string& u16() const { return m_s; }
    std::u16string& u16() { return m_s; }
    operator std::u16string_view() const { return m_s; }
    // UTF-8 copy, for Linux libraries and test output.
    std::string utf8() const;

private:
    std::u16string m_s;
};

using WideString = UnicodeString;
using String = UnicodeString;

// Bytes in code page CP (0xFFFF: raw bytes, no conversion). Converting from and to UnicodeString
// goes through the code page; characters the page lacks become '?'.
template <unsigned short CP>
class AnsiStringT
{
public:
    AnsiStringT() = default;
    AnsiStringT(const char* s) : m_s(s ? s : "") {}
    AnsiStringT(const char* s, int len) : m_s(s && len > 0 ? std::string(s, len) : std::string()) {}
    AnsiStringT(const std::string& s) : m_s(s) {}
    AnsiStringT(std::string&& s) : m_s(std::move(s)) {}
    AnsiStringT(char c) : m_s(1, c) {}
    AnsiStringT(const UnicodeString& s) : m_s(pal::EncodeCodePage(CP, s.u16())) {}
    AnsiStringT(const char16_t* s) : AnsiStringT(UnicodeString(s)) {}
    template <unsigned short CP2>
    explicit AnsiStringT(const AnsiStringT<CP2>& s) : AnsiStringT(UnicodeString(s))
    {
    }

    int Length() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    const char* c_str() const { return m_s.c_str(); }
    char* data() { return m_s.data(); }
    AnsiStringT& SetLength(int n)
    {
        m_s.resize(n > 0 ? n : 0);
        return *this;
    }
    AnsiStringT SubString(int start, int count) const
    {
        size_t from = 0;
        size_t n = pal::SubStringRange(Length(), start, count, &from);
        return n ? AnsiStringT(m_s.substr(from, n)) : AnsiStringT();
    }
    int Pos(const AnsiStringT& needle) const
    {
        if (needle.m_s.empty()) return 0;
        auto p = m_s.find(needle.m_s);
        return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
    }
    char& operator[](int index);
    char operator[](int index) const;

    AnsiStringT& printf(const char* fmt, ...);
    AnsiStringT& sprintf(const char* fmt, ...);
    AnsiStringT& cat_sprintf(const char* fmt, ...);

    AnsiStringT& operator+=(const AnsiStringT& o)
    {
        m_s += o.m_s;
        return *this;
    }
    AnsiStringT& operator+=(const char* o)
    {
        if (o) m_s += o;
        return *this;
    }
    AnsiStringT& operator+=(char c)
    {
        m_s += c;
        return *this;
    }
    friend AnsiStringT operator+(const AnsiStringT& a, const AnsiStringT& b)
    {
        return AnsiStringT(a.m_s + b.m_s);
    }
    friend AnsiStringT operator+(const AnsiStringT& a, const char* b)
    {
        return AnsiStringT(a.m_s + (b ? b : ""));
    }
    friend AnsiStringT operator+(const char* a, const AnsiStringT& b)
    {
        return AnsiStringT((a ? a : "") + b.m_s);
    }
    friend bool operator==(const AnsiStringT& a, const AnsiStringT& b) { return a.m_s == b.m_s; }
    friend bool operator==(const AnsiStringT& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend auto operator<=>(const AnsiStringT& a, const AnsiStringT& b) { return a.m_s <=> b.m_s; }

    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

private:
    std::string m_s;
};

template <unsigned short CP>
UnicodeString::UnicodeString(const AnsiStringT<CP>& s) : m_s(pal::DecodeCodePage(CP, s.str()))
{
}

template <>
struct std::hash<UnicodeString>
{
    size_t operator()(const UnicodeString& s) const noexcept { return std::hash<std::u16string>()(s.u16()); }
};

template <unsigned short CP>
struct std::hash<AnsiStringT<CP>>
{
    size_t operator()(const AnsiStringT<CP>& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

#include "platform/rtl/ustring_impl.h"

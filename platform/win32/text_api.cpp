#include "platform/win32/text_api.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <unicode/uchar.h>
#include <unicode/uloc.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/kernel.h"
#include "platform/win32/registry.h"

namespace
{

UINT ResolveCodePage(UINT codePage)
{
    return (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP) ? pal::CP_SYSTEM_ANSI
                                                                                     : codePage;
}

bool HasUnpairedSurrogate(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                ++i;
                continue;
            }
            return true;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) return true;
    }
    return false;
}

// Copies a result by the size protocol: destSize 0 asks for the size.
template <class Unit>
int Deliver(const std::basic_string<Unit>& result, Unit* dest, int destSize)
{
    if (destSize == 0) return static_cast<int>(result.size());
    if (static_cast<size_t>(destSize) < result.size())
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, result.data(), result.size() * sizeof(Unit));
    return static_cast<int>(result.size());
}

char16_t Fold(char16_t c)
{
    return towlower(towupper(c));
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Compares two texts by code units; foldCase folds case, numbers compares runs of ASCII digits by value.
int CompareTexts(std::u16string_view a, std::u16string_view b, bool foldCase, bool numbers)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size())
    {
        if (numbers && IsDigit(a[i]) && IsDigit(b[j]))
        {
            size_t endA = i;
            while (endA < a.size() && IsDigit(a[endA]))
                ++endA;
            size_t endB = j;
            while (endB < b.size() && IsDigit(b[endB]))
                ++endB;
            size_t startA = i;
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            size_t startB = j;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            // No overflow for long runs: the longer significant run is the larger number.
            const size_t lengthA = endA - startA;
            const size_t lengthB = endB - startB;
            if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
            for (size_t k = 0; k < lengthA; ++k)
                if (a[startA + k] != b[startB + k]) return a[startA + k] < b[startB + k] ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const char16_t ca = foldCase ? Fold(a[i]) : a[i];
        const char16_t cb = foldCase ? Fold(b[j]) : b[j];
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// The user's locale as Windows keeps it among the regional settings; Polish when none is set.
std::u16string UserLocaleName()
{
    std::u16string name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_QUERY_VALUE, &key) ==
        ERROR_SUCCESS)
    {
        char16_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
        DWORD type = 0;
        DWORD size = sizeof buffer - sizeof(char16_t);
        if (RegQueryValueExW(key, u"LocaleName", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            name = buffer;
        RegCloseKey(key);
    }
    return name.empty() ? u"pl-PL" : name;
}

std::atomic<unsigned> g_localeGeneration{0};

// The collations of the user's locale that compare runs of digits by value, one pair per thread
// (ICU collators are not shared between threads), made again after the locale changed.
class NaturalCollation
{
public:
    static std::optional<int> Compare(std::u16string_view a, std::u16string_view b, bool foldCase)
    {
        thread_local std::unique_ptr<NaturalCollation> collation;
        const unsigned generation = g_localeGeneration.load();
        if (!collation || collation->m_generation != generation)
            collation = std::make_unique<NaturalCollation>(generation);
        return (foldCase ? collation->m_caseless : collation->m_cased).Compare(a, b);
    }

    explicit NaturalCollation(unsigned generation)
        : m_generation(generation), m_caseless(Locale().c_str(), UCOL_SECONDARY, true),
          m_cased(Locale().c_str(), UCOL_TERTIARY, true)
    {
    }

private:
    // The ICU locale id of the user's locale.
    static std::string Locale()
    {
        char locale[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_forLanguageTag(pal::ToUtf8(UserLocaleName()).c_str(), locale, sizeof locale, nullptr, &status);
        return U_FAILURE(status) || !locale[0] ? std::string("pl_PL") : std::string(locale);
    }

    unsigned m_generation;
    // Secondary strength tells accents apart but not case.
    pal::Collation m_caseless;
    pal::Collation m_cased;
};

// Natural order in the user's locale; without a collator, by code units with digits by value.
int CompareNatural(std::u16string_view a, std::u16string_view b, bool foldCase)
{
    if (std::optional<int> order = NaturalCollation::Compare(a, b, foldCase)) return *order;
    return CompareTexts(a, b, foldCase, true);
}

std::u16string_view View(LPCWSTR s)
{
    return s ? std::u16string_view(s) : std::u16string_view();
}

std::u16string Wide1250(LPCSTR s)
{
    return s ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, s) : std::u16string();
}

using CaseMap = char16_t (*)(char16_t);

LPWSTR MapCase(LPWSTR text, CaseMap map)
{
    // A pointer whose upper bits are zero carries one character.
    const auto value = reinterpret_cast<uintptr_t>(text);
    if ((value >> 16) == 0)
        return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(map(static_cast<char16_t>(value))));
    for (char16_t* p = text; *p; ++p)
        *p = map(*p);
    return text;
}

DWORD MapCase(LPWSTR text, DWORD length, CaseMap map)
{
    if (!text) return 0;
    for (DWORD i = 0; i < length; ++i)
        text[i] = map(text[i]);
    return length;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceSize, LPWSTR dest, int destSize)
{
    codePage = ResolveCodePage(codePage);
    if (!source || sourceSize == 0 || destSize < 0 || (destSize > 0 && !dest) ||
        !pal::IsCodePageSupported(codePage))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = sourceSize < 0 ? std::strlen(source) + 1 : static_cast<size_t>(sourceSize);
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    bool valid = true;
    std::u16string result = pal::DecodeCodePage(codePage, std::string_view(source, length), strict, &valid);
    if (strict && !valid)
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(result, dest, destSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceSize, LPSTR dest, int destSize,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    codePage = ResolveCodePage(codePage);
    const bool utf8 = codePage == CP_UTF8;
    if (!source || sourceSize == 0 || destSize < 0 || (destSize > 0 && !dest) ||
        !pal::IsCodePageSupported(codePage) || (utf8 && (defaultChar || usedDefaultChar)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = sourceSize < 0 ? wcslen(source) + 1 : static_cast<size_t>(sourceSize);
    const std::u16string_view text(source, length);
    if (utf8 && (flags & WC_ERR_INVALID_CHARS) && HasUnpairedSurrogate(text))
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    bool usedDefault = false;
    std::string result = pal::EncodeCodePage(codePage, text, defaultChar ? *defaultChar : '?', &usedDefault);
    if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return Deliver(result, dest, destSize);
}

int lstrcmpW(LPCWSTR a, LPCWSTR b)
{
    return CompareTexts(View(a), View(b), false, false);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b)
{
    return CompareTexts(View(a), View(b), true, false);
}

int lstrcmpA(LPCSTR a, LPCSTR b)
{
    return CompareTexts(Wide1250(a), Wide1250(b), false, false);
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    return CompareTexts(Wide1250(a), Wide1250(b), true, false);
}

int lstrlenW(LPCWSTR s)
{
    return s ? static_cast<int>(wcslen(s)) : 0;
}

int lstrlenA(LPCSTR s)
{
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

int CompareStringW(LCID, DWORD flags, LPCWSTR a, int aLength, LPCWSTR b, int bLength)
{
    if (!a || !b)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view viewA(a, aLength < 0 ? wcslen(a) : static_cast<size_t>(aLength));
    const std::u16string_view viewB(b, bLength < 0 ? wcslen(b) : static_cast<size_t>(bLength));
    const bool foldCase = (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) != 0;
    if (flags & SORT_DIGITSASNUMBERS) return CSTR_EQUAL + CompareNatural(viewA, viewB, foldCase);
    return CSTR_EQUAL + Sign(CompareTexts(viewA, viewB, foldCase, false));
}

int StrCmpLogicalW(LPCWSTR a, LPCWSTR b)
{
    return CompareNatural(View(a), View(b), true);
}

int GetUserDefaultLocaleName(LPWSTR name, int capacity)
{
    const std::u16string locale = UserLocaleName();
    if (!name || capacity <= static_cast<int>(locale.size()))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(name, locale.c_str(), (locale.size() + 1) * sizeof(char16_t));
    return static_cast<int>(locale.size() + 1);
}

namespace pal
{

void UserLocaleChanged()
{
    ++g_localeGeneration;
}

} // namespace pal

LPWSTR CharUpperW(LPWSTR text)
{
    return MapCase(text, towupper);
}

LPWSTR CharLowerW(LPWSTR text)
{
    return MapCase(text, towlower);
}

DWORD CharUpperBuffW(LPWSTR text, DWORD length)
{
    return MapCase(text, length, towupper);
}

DWORD CharLowerBuffW(LPWSTR text, DWORD length)
{
    return MapCase(text, length, towlower);
}

BOOL IsCharAlphaW(WCHAR ch)
{
    return u_isalpha(static_cast<UChar32>(ch)) ? TRUE : FALSE;
}

#pragma once
// GUIDs and reals as text.

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/rtl/ustring.h"

// A new GUID: 36 upper-case characters in the registry form, without braces.
UnicodeString CreateGuidString();
// Whether the text has the shape of such a GUID: 8-4-4-4-12 hexadecimal digits of either case.
bool IsGuidShape(const UnicodeString& text);
// GUIDs are compared without regard to letter case: the text with its letters in upper case, as a
// key; whether two are the same GUID; and an order for maps of GUIDs, neither of which copies the
// text. Inline: the maps of the records are reached from outside the plugin too.
inline char16_t FoldGuidLetter(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}
std::u16string GuidKey(const UnicodeString& guid);
inline bool SameGuid(const UnicodeString& a, const UnicodeString& b)
{
    const std::u16string_view x = a.u16(), y = b.u16();
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(),
                      [](char16_t p, char16_t q) { return FoldGuidLetter(p) == FoldGuidLetter(q); });
}
struct GuidLess
{
    bool operator()(const UnicodeString& a, const UnicodeString& b) const
    {
        const std::u16string_view x = a.u16(), y = b.u16();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char16_t p, char16_t q)
                                            { return FoldGuidLetter(p) < FoldGuidLetter(q); });
    }
};
// Whether the text has the shape of an IFC GUID: 22 characters of IFC's base 64 (digits, letters,
// '_' and '$').
bool IsIfcGuidShape(const UnicodeString& text);
// "%.6lf" with '.' whatever the locale (1.5 gives "1.500000").
UnicodeString ToStr(double value);
// "%d".
UnicodeString ToStr(int value);
// The number at the start of the text ("%lf", '.' as separator); 0 when there is none.
double FromStr(const UnicodeString& text);

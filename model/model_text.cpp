/*
 * Makes, checks and keys GUID texts, and turns reals into text and back. New GUIDs come from the
 * system in registry form. Keys and comparisons fold only the letters a to z, so hexadecimal
 * digits of either case count as the same GUID.
 */
#include "model/model_text.h"

#include <algorithm>
#include <string>

#include "platform/rtl/number_text.h"
#include "platform/win32/guid.h"

UnicodeString CreateGuidString()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return UnicodeString(pal::GuidToRegistryText(guid));
}

bool IsGuidShape(const UnicodeString& text)
{
    // The registry text without braces: the parser also takes braced text, the shape does not.
    return text.u16().size() == 36 && pal::GuidFromText(text.u16(), nullptr);
}

std::u16string GuidKey(const UnicodeString& guid)
{
    std::u16string key = guid.u16();
    // Only a to z change. The key of "ab12..." is therefore "AB12...", the same text that SameGuid
    // and GuidLess treat as equal.
    for (char16_t& c : key)
        c = FoldGuidLetter(c);
    return key;
}

bool IsIfcGuidShape(const UnicodeString& text)
{
    const std::u16string& units = text.u16();
    // The length is counted in UTF-16 units. Any unit outside ASCII fails the character test, so
    // such a text is never taken as an IFC GUID.
    return units.size() == 22 && std::all_of(units.begin(), units.end(),
                                             [](char16_t c)
                                             {
                                                 return (c >= u'0' && c <= u'9') ||
                                                        (c >= u'A' && c <= u'Z') ||
                                                        (c >= u'a' && c <= u'z') || c == u'_' || c == u'$';
                                             });
}

UnicodeString ToStr(double value)
{
    return UnicodeString().sprintf(u"%.6lf", value);
}

UnicodeString ToStr(int value)
{
    return UnicodeString().sprintf(u"%d", value);
}

double FromStr(const UnicodeString& text)
{
    // Scanned like "%lf": leading white space and a sign, then the longest number.
    std::string narrow;
    for (char16_t c : text.u16())
    {
        // The scan stops at the first unit outside ASCII, since no digit, sign or separator lies
        // beyond ASCII. "1.5€" therefore scans as "1.5".
        if (c > 0x7F) break;
        narrow += static_cast<char>(c);
    }
    return pal::ParseReal(narrow).value;
}

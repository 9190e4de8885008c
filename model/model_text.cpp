#include "model/model_text.h"

#include <charconv>
#include <string>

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
        if (c > 0x7F) break;
        narrow += static_cast<char>(c);
    }
    size_t i = narrow.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (narrow[i] == '+' || narrow[i] == '-')
    {
        negative = narrow[i] == '-';
        ++i;
    }
    double value = 0;
    const char* first = narrow.data() + i;
    const auto result = std::from_chars(first, narrow.data() + narrow.size(), value);
    if (result.ec != std::errc() || result.ptr == first) return 0;
    return negative ? -value : value;
}

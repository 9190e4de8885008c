/*
 * Maps the class library's GUID calls onto the platform GUID functions and adds or checks the
 * surrounding braces of the text form.
 */
#include "platform/rtl/guid.h"

#include "platform/rtl/exceptions.h"

HRESULT CreateGUID(TGUID& guid)
{
    return CoCreateGuid(&guid);
}

UnicodeString GUIDToString(const TGUID& guid)
{
    return u"{" + UnicodeString(pal::GuidToRegistryText(guid)) + u"}";
}

bool TryStringToGUID(const UnicodeString& s, TGUID& guid)
{
    const std::u16string& t = s.u16();
    // Only the braced form, as the class library reads it.
    if (t.size() != 38 || t.front() != u'{' || t.back() != u'}') return false;
    return pal::GuidFromText(t, &guid);
}

TGUID StringToGUID(const UnicodeString& s)
{
    TGUID g{};
    if (!TryStringToGUID(s, g))
        throw EConvertError(Exception::FormatMessage(u"'%s' is not a valid GUID value", s.c_str()));
    return g;
}

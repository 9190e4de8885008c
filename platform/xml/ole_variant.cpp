/*
 * Every conversion switches on the variant index: 0 is null, 1 a text, 2 a 64-bit integer, 3 a
 * real and 4 a boolean. Converting a null raises EXMLDocError. A text is trimmed and then parsed
 * by the library's StrTo functions. A numeric result that does not fit its target raises
 * EConvertError.
 */
#include "platform/xml/ole_variant.h"

#include <cmath>

#include "platform/rtl/conversion.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/xml/xml_intf.h"

namespace
{

// Case-insensitive, so "TRUE" and "False" both match.
bool SameText(const UnicodeString& a, const char16_t* b)
{
    return a.CompareIC(b) == 0;
}

} // namespace

UnicodeString OleVariant::ToText() const
{
    switch (m_value.index())
    {
    case 1:
        return std::get<1>(m_value);
    case 2:
        return IntToStr(std::get<2>(m_value));
    case 3:
    {
        return UnicodeString(pal::RealText(std::get<3>(m_value), 'g', 15).c_str());
    }
    case 4:
        return std::get<4>(m_value) ? u"true" : u"false";
    default:
        return UnicodeString();
    }
}

// A null raises here, although ToText would give it the empty text.
OleVariant::operator UnicodeString() const&
{
    if (IsNull()) throw EXMLDocError(u"Could not convert variant of type (Null) into type (String)");
    return ToText();
}

OleVariant::operator UnicodeString() &&
{
    // Only a held text is moved out. Any other kind goes through the const& conversion, so a null
    // still raises.
    if (IsText()) return std::move(std::get<1>(m_value));
    return static_cast<const OleVariant&>(*this);
}

OleVariant::operator int64_t() const
{
    switch (m_value.index())
    {
    case 0:
        throw EXMLDocError(u"Could not convert variant of type (Null) into type (Int64)");
    case 1:
        // Blanks are trimmed first, so " 42 " reads as 42.
        return StrToInt64(std::get<1>(m_value).Trim());
    case 2:
        return std::get<2>(m_value);
    case 3:
    {
        const double v = std::get<3>(m_value);
        // The negated test also rejects NaN, and 9.2e18 stays just below the int64 maximum of
        // about 9.22e18. llround rounds halves away from zero, so 2.5 gives 3.
        if (!(std::fabs(v) < 9.2e18)) throw EConvertError(u"Invalid variant operation");
        return static_cast<int64_t>(std::llround(v));
    }
    default:
        return std::get<4>(m_value) ? -1 : 0; // the class library's True is -1
    }
}

OleVariant::operator int() const
{
    // A text is parsed straight as an int. Other kinds go through the int64 conversion and a range
    // check, so a real of 3e9 raises.
    if (m_value.index() == 1) return StrToInt(std::get<1>(m_value).Trim());
    const int64_t v = static_cast<int64_t>(*this);
    if (v < INT32_MIN || v > INT32_MAX) throw EConvertError(u"Invalid variant operation");
    return static_cast<int>(v);
}

OleVariant::operator double() const
{
    switch (m_value.index())
    {
    case 0:
        throw EXMLDocError(u"Could not convert variant of type (Null) into type (Double)");
    case 1:
        // Invariant settings make '.' the decimal separator whatever the locale.
        return StrToFloat(std::get<1>(m_value).Trim(), TFormatSettings::Invariant());
    case 2:
        return static_cast<double>(std::get<2>(m_value));
    case 3:
        return std::get<3>(m_value);
    default:
        return std::get<4>(m_value) ? -1.0 : 0.0;
    }
}

OleVariant::operator bool() const
{
    switch (m_value.index())
    {
    case 0:
        throw EXMLDocError(u"Could not convert variant of type (Null) into type (Boolean)");
    case 1:
    {
        const UnicodeString text = std::get<1>(m_value).Trim();
        if (SameText(text, u"true")) return true;
        if (SameText(text, u"false")) return false;
        int64_t number = 0;
        // Any integer text counts: "0" is false, and "2" or "-1" is true. Any other text raises.
        if (TryStrToInt64(text, number)) return number != 0;
        throw EConvertError(u"Could not convert variant of type (String) into type (Boolean)");
    }
    case 2:
        return std::get<2>(m_value) != 0;
    case 3:
        return std::get<3>(m_value) != 0;
    default:
        return std::get<4>(m_value);
    }
}

#pragma once
// OleVariant as the XML interfaces hand out node and attribute values: null (an absent value), a
// text, an integer, a real or a boolean. Values convert the way the XML layer writes them:
// booleans are "true" and "false", reals use '.' whatever the locale. Converting a null value
// raises EXMLDocError (the value that was asked for is missing); a text that is no number raises
// EConvertError.

#include <cstdint>
#include <utility>
#include <variant>

#include "platform/rtl/ustring.h"

class OleVariant
{
public:
    OleVariant() = default; // null
    OleVariant(const UnicodeString& value) : m_value(value) {}
    OleVariant(UnicodeString&& value) : m_value(std::move(value)) {}
    OleVariant(const char16_t* value) : m_value(UnicodeString(value)) {}
    OleVariant(int value) : m_value(static_cast<int64_t>(value)) {}
    OleVariant(unsigned value) : m_value(static_cast<int64_t>(value)) {}
    OleVariant(long value) : m_value(static_cast<int64_t>(value)) {}
    OleVariant(long long value) : m_value(static_cast<int64_t>(value)) {}
    // Unsigned 64-bit values keep their bits (ids above 2^63 read back as negative numbers).
    OleVariant(unsigned long value) : m_value(static_cast<int64_t>(value)) {}
    OleVariant(unsigned long long value) : m_value(static_cast<int64_t>(value)) {}
    OleVariant(double value) : m_value(value) {}
    OleVariant(bool value) : m_value(value) {}

    static OleVariant Null() { return OleVariant(); }
    bool IsNull() const { return m_value.index() == 0; }
    bool IsText() const { return m_value.index() == 1; }
    // The text held, or null when the value is no text (ToText converts it).
    const UnicodeString* AsText() const { return std::get_if<1>(&m_value); }

    // The text written for the value; a null value gives the empty text.
    UnicodeString ToText() const;

    operator UnicodeString() const&;
    // A text held by a value about to go is handed over rather than copied.
    operator UnicodeString() &&;
    operator int() const;
    operator int64_t() const;
    operator double() const;
    operator bool() const;

private:
    std::variant<std::monostate, UnicodeString, int64_t, double, bool> m_value;
};

#pragma once
// GUIDs and reals as text.

#include "platform/rtl/ustring.h"

// A new GUID: 36 upper-case characters in the registry form, without braces.
UnicodeString CreateGuidString();
// Whether the text has the shape of such a GUID: 8-4-4-4-12 hexadecimal digits of either case.
bool IsGuidShape(const UnicodeString& text);
// Whether the text has the shape of an IFC GUID: 22 characters of IFC's base 64 (digits, letters,
// '_' and '$').
bool IsIfcGuidShape(const UnicodeString& text);
// "%.6lf" with '.' whatever the locale (1.5 gives "1.500000").
UnicodeString ToStr(double value);
// "%d".
UnicodeString ToStr(int value);
// The number at the start of the text ("%lf", '.' as separator); 0 when there is none.
double FromStr(const UnicodeString& text);

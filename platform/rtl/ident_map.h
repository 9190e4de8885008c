#pragma once
// Identifier maps of integer types (the class library's integer constants: colour names such as
// "clBlack" for TColor). The component streaming writes an integer property of a registered type
// as its identifier when it has one and reads identifiers back through the map.
//
//   static const TIdentMapEntry colors[] = {{clBlack, u"clBlack"}, {clWhite, u"clWhite"}};
//   bool ColorToIdent(int c, UnicodeString& s) { return IntToIdent(c, s, colors, 2); }
//   bool IdentToColor(const UnicodeString& s, int& c) { return IdentToInt(s, c, colors, 2); }
//   RegisterIntegerConsts(u"TColor", IdentToColor, ColorToIdent);
// and the property:  .Idents(u"TColor")  (see published.h).

#include <cstddef>

#include "platform/rtl/ustring.h"

struct TIdentMapEntry
{
    int Value;
    const char16_t* Name;
};

using TIdentToInt = bool (*)(const UnicodeString& ident, int& value);
using TIntToIdent = bool (*)(int value, UnicodeString& ident);

// Identifiers compare ignoring case; the first entry that matches wins.
bool IdentToInt(const UnicodeString& ident, int& value, const TIdentMapEntry* map, size_t count);
bool IntToIdent(int value, UnicodeString& ident, const TIdentMapEntry* map, size_t count);

// Registers the maps of an integer type, named as the properties name it. A later registration
// of the same type replaces the earlier one.
void RegisterIntegerConsts(const UnicodeString& intType, TIdentToInt identToInt, TIntToIdent intToIdent);
TIdentToInt FindIdentToInt(const UnicodeString& intType);
TIntToIdent FindIntToIdent(const UnicodeString& intType);

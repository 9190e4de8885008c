/*
 * Declares shared separators, brackets and punctuation as UnicodeString constants, each defined
 * once elsewhere. TMP_PREFIX is a plain char16_t array that needs no construction.
 */
#pragma once
// Shared UnicodeString constants, and the prefix of temporary file names.

#include "platform/rtl/ustring.h"

namespace consts
{

extern const UnicodeString Space;
extern const UnicodeString Colon;
extern const UnicodeString ColonSpace;
extern const UnicodeString SemiColonSpace;
extern const UnicodeString LeftParen;
extern const UnicodeString RightParen;
extern const UnicodeString NewLine;
extern const UnicodeString Percent;
extern const UnicodeString Tab;
extern const UnicodeString Pipe;
extern const UnicodeString SpaceDashSpace;
extern const UnicodeString Quote;
extern const UnicodeString Equal;
extern const UnicodeString Comma;

} // namespace consts

// Declared without a bound, so its length, three units plus the terminator, is known only where it
// is defined.
extern const char16_t TMP_PREFIX[];

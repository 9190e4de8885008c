#pragma once
// Texts of the tests written in UTF-8: U8 gives a text's UTF-8 bytes (for messages and
// comparisons), W and U the text that UTF-8 spells.

#include <string>

#include "platform/rtl/codepage.h"
#include "platform/rtl/ustring.h"

inline std::string U8(const UnicodeString& text)
{
    return text.utf8();
}

inline UnicodeString U(const std::string& utf8)
{
    return UnicodeString(pal::FromUtf8(utf8));
}

inline UnicodeString W(const char* utf8)
{
    return U(utf8);
}

#pragma once
// Texts of the language files with numbers or a text in them. A text is never used as a printf
// format: each "%d" (also "%i" and "%u") takes the next number in turn, the first "%s" (or "%S")
// the text, "%%" is one percent sign, and every other character, a stray '%' or a second "%s"
// included, is kept as it is. Missing numbers leave their "%d".

#include <cstdint>
#include <initializer_list>

#include "platform/rtl/ustring.h"

UnicodeString SubstituteNumbers(const UnicodeString& text, std::initializer_list<int64_t> numbers);
UnicodeString SubstituteText(const UnicodeString& text, const UnicodeString& argument);

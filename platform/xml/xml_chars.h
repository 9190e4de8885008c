#pragma once
// The characters XML 1.0 allows in a document: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and U+10000 and above. Whatever writes markup drops the others (the other
// control characters, U+FFFE, U+FFFF and unpaired surrogates), so that what it writes reads back.

#include <string>
#include <string_view>

namespace pal
{

constexpr bool IsXmlChar(char32_t c)
{
    return c >= 0x20 ? (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF))
                     : (c == 0x09 || c == 0x0A || c == 0x0D);
}

// The text with the characters XML does not allow dropped.
std::u16string XmlAllowedText(std::u16string_view text);

} // namespace pal

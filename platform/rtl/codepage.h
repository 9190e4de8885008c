#pragma once
// Code-page conversion between byte texts and UTF-16: the work behind MultiByteToWideChar,
// WideCharToMultiByte and the class library's string conversions.

#include <string>
#include <string_view>

namespace pal
{

constexpr unsigned CP_SYSTEM_ANSI = 1250;

// Code pages served: 0 (the system ANSI page, 1250), 1250, 28592 (ISO-8859-2), 20127 (US-ASCII),
// 65001 (UTF-8) and 0xFFFF (raw bytes, taken as the system page).
bool IsCodePageSupported(unsigned cp);

// Bytes to UTF-16. For UTF-8 an invalid sequence becomes U+FFFD and clears *valid; with strict
// set the result is empty on the first invalid sequence (MB_ERR_INVALID_CHARS). Single-byte
// pages map every byte; undefined bytes clear *valid and become U+FFFD.
std::u16string DecodeCodePage(unsigned cp, std::string_view bytes, bool strict = false,
                              bool* valid = nullptr);

// UTF-16 to bytes. A character the page lacks becomes defaultChar and sets *usedDefault. For UTF-8
// an unpaired surrogate becomes U+FFFD.
std::string EncodeCodePage(unsigned cp, std::u16string_view text, char defaultChar = '?',
                           bool* usedDefault = nullptr);

inline std::string ToUtf8(std::u16string_view text)
{
    return EncodeCodePage(65001, text);
}
inline std::u16string FromUtf8(std::string_view bytes)
{
    return DecodeCodePage(65001, bytes);
}

} // namespace pal

/*
 * TStringStream converts between text and the bytes of its memory stream through one encoding. The
 * constructors write their content and rewind to 0, WriteString encodes at the position, and
 * ReadString and DataString decode.
 */
#include "platform/rtl/string_stream.h"

#include <algorithm>
#include <string>

TStringStream::TStringStream(const UnicodeString& text, TEncoding* encoding)
    : m_encoding(encoding ? encoding : TEncoding::Default())
{
    WriteString(text);
    SetPosition(0);
}

TStringStream::TStringStream(const RawByteString& bytes) : m_encoding(TEncoding::Default())
{
    WriteBuffer(bytes.c_str(), bytes.Length());
    SetPosition(0);
}

UnicodeString TStringStream::DataString() const
{
    const char* p = static_cast<const char*>(Memory());
    // A null Memory() is read as an empty text.
    return m_encoding->GetString(std::string_view(p ? p : "", static_cast<size_t>(DataSize())));
}

UnicodeString TStringStream::ReadString(int count)
{
    int64_t left = Size() - Position();
    if (count <= 0 || left <= 0) return UnicodeString();
    // The count is cut to what is left: asking for 10 bytes with 4 left decodes those 4.
    std::string bytes(static_cast<size_t>(std::min<int64_t>(count, left)), '\0');
    ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return m_encoding->GetString(bytes);
}

void TStringStream::WriteString(const UnicodeString& text)
{
    std::string bytes = m_encoding->GetBytes(text);
    WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

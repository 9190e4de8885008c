#pragma once
// TStringStream: a memory stream whose bytes are a text in an encoding (the system code page
// unless another one is given).

#include "platform/rtl/encoding.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"

class TStringStream : public TMemoryStream
{
public:
    TStringStream() : TStringStream(UnicodeString()) {}
    explicit TStringStream(const UnicodeString& text, TEncoding* encoding = nullptr);
    explicit TStringStream(const char16_t* text, TEncoding* encoding = nullptr)
        : TStringStream(UnicodeString(text), encoding)
    {
    }
    // The bytes as they are, without conversion.
    explicit TStringStream(const RawByteString& bytes);

    // The whole content decoded.
    UnicodeString DataString() const;
    // Decodes count bytes (at most what is left) from the position.
    UnicodeString ReadString(int count);
    // Encodes text at the position.
    void WriteString(const UnicodeString& text);
    TEncoding* Encoding() const { return m_encoding; }

private:
    TEncoding* m_encoding;
};

#pragma once
// TEncoding: text encodings for reading and writing files and streams. The process-wide instances
// are never freed: ANSI/Default is the system code page (Windows-1250), UTF8 writes a BOM as its
// preamble, Unicode is UTF-16 little-endian and BigEndianUnicode UTF-16 big-endian.

#include <string>
#include <string_view>

#include "platform/rtl/ustring.h"

class TEncoding
{
public:
    virtual ~TEncoding() = default;

    static TEncoding* Default();
    static TEncoding* ANSI();
    static TEncoding* ASCII();
    static TEncoding* UTF8();
    static TEncoding* Unicode();
    static TEncoding* BigEndianUnicode();
    static TEncoding* GetEncoding(int codePage);

    // The encoding a buffer's byte-order mark names (the mark's length is returned), or, without
    // a mark, defaultEncoding (Default when null) and 0. When encoding is already set it is kept
    // and its own preamble, if the buffer starts with it, is measured.
    static int GetBufferEncoding(std::string_view buffer, TEncoding*& encoding,
                                 TEncoding* defaultEncoding = nullptr);
    static bool IsStandardEncoding(TEncoding* encoding);

    int CodePage() const { return m_codePage; }
    UnicodeString EncodingName() const;
    // The byte-order mark written before the text ("" for single-byte pages).
    std::string GetPreamble() const;
    std::string GetBytes(const UnicodeString& text) const;
    // Invalid sequences become U+FFFD.
    UnicodeString GetString(std::string_view bytes) const;

    explicit TEncoding(int codePage) : m_codePage(codePage) {}

private:
    int m_codePage;
};

#pragma once
// Entries read and written whole through the named-entry interfaces, as the storage code does, for
// the tests of the archive and of the layers above it.

#include <string>
#include <vector>

#include "archive/tlf_reader.h"
#include "archive/tlf_writer.h"
#include "platform/rtl/ustring.h"
#include "platform/testkit/utf8_texts.h"

// Reads an entry the way the storage code does: begin, size, one read of that size.
inline std::string ReadWhole(TLFReader& reader, const char16_t* name)
{
    if (!reader.begin_read_tlf(name)) return "<missing>";
    std::string data(reader.get_tlf_size(), '\0');
    if (data.empty()) return "";
    int32_t got = reader.read_tlf(data.data(), static_cast<uint32_t>(data.size()));
    return got == static_cast<int32_t>(data.size()) ? data : "<read failed>";
}

inline bool WriteWhole(TLFWriter& writer, const char16_t* name, std::string data)
{
    return writer.begin_write_tlf(name) && writer.write_tlf(data.data(), static_cast<uint32_t>(data.size()));
}

inline std::vector<std::string> Utf8(const std::vector<UnicodeString>& names)
{
    std::vector<std::string> out;
    for (const UnicodeString& name : names)
        out.push_back(pal::ToUtf8(name.c_str()));
    return out;
}

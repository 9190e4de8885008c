/*
 * Reads every entry of an archive into a map from UTF-8 name to bytes. It can also record the
 * names in the reader's listing order, so tests can check both contents and order.
 */
#pragma once
// The entries of an archive as our reader gives them: name to bytes, and their order.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "platform/rtl/codepage.h"

inline std::map<std::string, std::string> ArchiveEntries(const std::string& path,
                                                         std::vector<std::string>* order = nullptr)
{
    std::map<std::string, std::string> entries;
    FileTLFReader reader(pal::FromUtf8(path), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    for (const UnicodeString& name : names)
    {
        EXPECT_TRUE(reader.begin_read_tlf(name.c_str()));
        // The buffer is sized to the entry before reading. An empty entry stays an empty string
        // and is never passed to read_tlf.
        std::string bytes(reader.get_tlf_size(), '\0');
        if (!bytes.empty()) reader.read_tlf(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // If a name is listed twice, the map keeps the bytes read last, but order records the name
        // twice.
        entries[pal::ToUtf8(name.u16())] = bytes;
        if (order) order->push_back(pal::ToUtf8(name.u16()));
    }
    return entries;
}

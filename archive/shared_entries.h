#pragma once
// Entries that several records name, read once: a later read of an entry already read gives the
// same outcome and shares the bytes of the first (a picture that many viewpoints show, a document
// that many references name), so that what a reading holds stays in proportion to what the
// archive holds. One object serves one reading of one archive, on the caller's thread.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "archive/tlf_entry.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/uninitialized.h"

class SharedEntries
{
public:
    explicit SharedEntries(TLFReader& reader) : m_reader(reader) {}
    SharedEntries(const SharedEntries&) = delete;
    SharedEntries& operator=(const SharedEntries&) = delete;

    // As ReadTlfEntry, the first time an entry is asked for: the bytes (null unless Read) or the
    // stream's content, positioned at 0.
    TlfEntry Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes);
    TlfEntry Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream);

private:
    struct Outcome
    {
        TlfEntry read = TlfEntry::Missing;
        pal::SharedBytes bytes;
    };

    TLFReader& m_reader;
    // By the entry's name as stored (the one the reader finds) and limit.
    std::map<std::pair<std::u16string, uint32_t>, Outcome> m_read;
};

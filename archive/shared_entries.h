#pragma once
// Entries that several records name, read once: a later read of an entry already read gives the
// same outcome and shares the bytes of the first (a picture that many viewpoints show, a document
// that many references name), so that what a reading holds stays in proportion to what the
// archive holds. Also the names that SharedEntryWriter kept in its index in place of entries of
// their own: each reads the entry that holds its bytes. One object serves one reading of one
// archive, on the caller's thread.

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
    // The index of names whose bytes another entry holds: UTF-8 lines of the name, a tab, and the
    // holder's name (both without the prefix).
    static constexpr const char16_t* kIndexEntry = u"shared_entries.txt";

    explicit SharedEntries(TLFReader& reader) : m_reader(reader) {}
    SharedEntries(const SharedEntries&) = delete;
    SharedEntries& operator=(const SharedEntries&) = delete;

    // Takes the index, when there is one; Damaged when it cannot be read or is no index.
    TlfEntry ReadIndex();

    // As ReadTlfEntry, the first time an entry is asked for: the bytes (null unless Read) or the
    // stream's content, positioned at 0. A name the archive lacks that the index lists reads its
    // holder (an entry of its own wins).
    TlfEntry Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes);
    TlfEntry Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream);

private:
    struct Outcome
    {
        TlfEntry read = TlfEntry::Missing;
        pal::SharedBytes bytes;
    };
    const Outcome& ReadOnce(const UnicodeString& name, uint32_t limit);

    TLFReader& m_reader;
    // By the entry's name as stored (the one the reader finds) and limit.
    std::map<std::pair<std::u16string, uint32_t>, Outcome> m_read;
    // Names of the index (ASCII letters without case) and their holders.
    std::map<std::u16string, UnicodeString> m_holders;
};

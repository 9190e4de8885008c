#pragma once
// Entries written once: bytes equal to those of an entry of the same kind (EntryKind: the name's
// ending) already written are not written again; their name goes into the index entry
// (SharedEntries::kIndexEntry), written by Finish, as naming the entry that holds them. A picture
// that many viewpoints show, or a document that many references name, is then one entry, whatever
// the number of its names. Entries of a layout that other readers follow are written under their
// own names always (WriteOwn), and hold the bytes of later names as any entry does. The index stays
// within what every reader reads (SharedEntries::kMaxIndexSize): a name whose line would pass it is
// written under its own name, and so is a name the index would not give back as written
// (SharedEntries::Listable). SharedEntries reads both layouts. One object serves one save, on the
// caller's thread.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/shared_entries.h"
#include "archive/tlf_entry.h"
#include "archive/tlf_writer.h"
#include "platform/rtl/ustring.h"

class SharedEntryWriter
{
public:
    // `indexLimit`: the largest index written.
    explicit SharedEntryWriter(TLFWriter& writer, uint64_t indexLimit = SharedEntries::kMaxIndexSize)
        : m_writer(writer), m_indexLimit(indexLimit)
    {
    }
    SharedEntryWriter(const SharedEntryWriter&) = delete;
    SharedEntryWriter& operator=(const SharedEntryWriter&) = delete;

    // As WriteTlfEntry, unless the bytes equal those of an entry of the same kind written before
    // (through this object) and the index has room for the name: then the name only joins the
    // index. The bytes stay unchanged until Finish.
    bool Write(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty);
    // As WriteTlfEntry always, streamed from the caller's bytes as any entry: an entry that
    // readers of the layout find by its name. Later names of equal bytes may name it.
    bool WriteOwn(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty);
    // Writes the index when some name shares another's entry; false when the writer refuses it.
    bool Finish();

private:
    struct Held
    {
        const uint8_t* data;
        uint64_t size;
        UnicodeString name;
        std::string kind;
        // The checksum of the whole bytes, taken when first needed.
        uint32_t fullSum = 0;
        bool summed = false;
        uint32_t FullSum();
    };

    bool Put(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty, bool own);
    // The entry held that has these bytes and this kind (`key`: their sample key).
    std::optional<size_t> Equal(const uint8_t* bytes, uint64_t size, const std::string& kind, uint64_t key);

    TLFWriter& m_writer;
    std::vector<Held> m_held;
    // Entries by where their bytes are (the same bytes shared by many records), and by their size,
    // kind and a sample of their bytes.
    std::unordered_multimap<const void*, size_t> m_byAddress;
    std::unordered_multimap<uint64_t, size_t> m_bySample;
    // The index's lines: a name, a tab, the name of the entry that holds its bytes.
    std::string m_index;
    uint64_t m_indexLimit;
};

#pragma once
// Reading one named entry whole, with a size limit per kind of entry: a size above the limit, an
// entry the reader holds back, or fewer bytes than the reader announced, make the entry damaged
// rather than a huge allocation, a block of zeros or a missing entry. Writing one entry whole.

#include <cstdint>
#include <vector>

#include "archive/tlf_reader.h"
#include "archive/tlf_writer.h"
#include "archive/zip_file.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"

// The largest entries read, per kind; pictures and view states as in the zip containers.
constexpr uint32_t kMaxDocumentEntry = 512u << 20;
constexpr uint32_t kMaxPictureEntry = Zip_File::MaxPictureSize;
constexpr uint32_t kMaxViewStateEntry = Zip_File::MaxViewStateSize;

enum class TlfEntry
{
    Missing,
    Damaged,
    Read
};

// The entry's bytes replace the vector's (or the stream's, positioned at 0); on Missing and
// Damaged the target is left empty.
TlfEntry ReadTlfEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit,
                      std::vector<uint8_t>& bytes);
// Which of entries whose names differ only in letter case is read (TLFReader::begin_read_last_tlf).
enum class SameName
{
    First,
    Last
};
TlfEntry ReadTlfEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit, TMemoryStream& stream,
                      SameName which = SameName::First);

// How an entry without bytes is written.
enum class EmptyEntry
{
    Written, // an entry of no bytes
    Left     // no entry at all
};

// Entries larger than this are written in pieces of this size.
constexpr uint32_t kEntryPiece = 4u << 20;

// Writes one entry whole: begun, then its bytes in one write_tlf, or in pieces of kEntryPiece when
// larger, so that no write is beyond a 32-bit count and the writer's memory stays bounded. False
// at the first step the writer refuses; an entry left out answers true.
bool WriteTlfEntry(TLFWriter& writer, const UnicodeString& name, const void* data, uint64_t size,
                   EmptyEntry empty);

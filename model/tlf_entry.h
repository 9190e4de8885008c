#pragma once
// Reading and writing one named entry whole. Reading has a size limit per kind of entry: a size
// above the limit, an entry the reader holds back, or fewer bytes than the reader announced, make
// the entry damaged rather than a huge allocation, a block of zeros or a missing entry.

#include <cstdint>
#include <vector>

#include "model/tlf_reader.h"
#include "model/tlf_writer.h"
#include "model/zip_file.h"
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
TlfEntry ReadTlfEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit, TMemoryStream& stream);

// Writes the entry whole (an empty one too); false when the writer refuses it or the size does not
// fit an entry.
bool WriteTlfEntry(TLFWriter& writer, const UnicodeString& name, const void* data, int64_t size);

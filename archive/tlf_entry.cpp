/*
 * Reads one named entry whole from a TLFReader into a byte vector or a memory stream, and writes
 * one entry whole through a TLFWriter. Both read overloads go through ReadInto, which takes one
 * lambda to size the target and one to expose its storage. The begin, size, limit, read-ahead and
 * single-read steps therefore live in one place for both targets.
 */
#include "archive/tlf_entry.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace
{

// Sizes the target for the announced size and fills it with one read.
template <class Target, class Resize, class Data>
TlfEntry ReadInto(TLFReader& reader, const UnicodeString& name, uint32_t limit, Target& target, Resize resize,
                  Data data, SameName which = SameName::First)
{
    // Emptying first means every early return below leaves the target empty, which is what callers
    // get on Missing and Damaged.
    resize(target, 0);
    const bool begun = which == SameName::Last ? reader.begin_read_last_tlf(name.c_str())
                                               : reader.begin_read_tlf(name.c_str());
    // A reader that found the entry but refused it answers held_back_tlf, so the result is Damaged
    // rather than Missing.
    if (!begun) return reader.held_back_tlf() ? TlfEntry::Damaged : TlfEntry::Missing;
    const uint32_t size = reader.get_tlf_size();
    // The limit is checked before anything is allocated, so an announced size of, say, 3 GiB
    // against a 512 MiB limit costs nothing.
    if (size > limit) return TlfEntry::Damaged;
    // A zero-size entry is Read with the target still empty, and read_tlf is never called.
    if (size == 0) return TlfEntry::Read;
    if constexpr (std::is_same_v<Target, TMemoryStream>)
    {
        // Bytes read ahead become the stream's own.
        pal::ByteBuffer bytes;
        // When take_tlf answers false, control falls through to the ordinary sized read below.
        if (reader.take_tlf(bytes))
        {
            target.Adopt(std::move(bytes));
            return TlfEntry::Read;
        }
    }
    resize(target, size);
    const int32_t got = reader.read_tlf(data(target), size);
    // A negative count is a read error. A short count, such as 10 of 100 announced bytes, is also
    // Damaged instead of a tail of zeros.
    if (got < 0 || static_cast<uint32_t>(got) != size)
    {
        resize(target, 0);
        return TlfEntry::Damaged;
    }
    return TlfEntry::Read;
}

} // namespace

TlfEntry ReadTlfEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit,
                      std::vector<uint8_t>& bytes)
{
    return ReadInto(
        reader, name, limit, bytes, [](std::vector<uint8_t>& v, uint32_t size) { v.assign(size, 0); },
        [](std::vector<uint8_t>& v) { return static_cast<void*>(v.data()); });
}

TlfEntry ReadTlfEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit, TMemoryStream& stream,
                      SameName which)
{
    TlfEntry result = ReadInto(
        reader, name, limit, stream, [](TMemoryStream& s, uint32_t size) { s.Allocate(size); },
        [](TMemoryStream& s) { return s.Memory(); }, which);
    // The position is reset on every result, including Missing and Damaged.
    stream.SetPosition(0);
    return result;
}

bool WriteTlfEntry(TLFWriter& writer, const UnicodeString& name, const void* data, uint64_t size,
                   EmptyEntry empty)
{
    // With Left and no bytes, the writer is never asked to begin an entry.
    if (size == 0 && empty == EmptyEntry::Left) return true;
    if (!writer.begin_write_tlf(name.c_str())) return false;
    // An empty entry still gets its one write, as any other.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    do
    {
        // For example, 10 MiB with 4 MiB pieces is written as 4, 4 and 2 MiB, and a size of 0
        // makes one write of 0 bytes.
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(size, kEntryPiece));
        // write_tlf takes a non-const pointer, hence the cast.
        if (!writer.write_tlf(const_cast<uint8_t*>(bytes), piece)) return false;
        bytes += piece;
        size -= piece;
    } while (size > 0);
    return true;
}

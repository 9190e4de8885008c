/*
 * Both ReadTlfEntry overloads go through one template that empties the target, opens the named
 * entry, checks the announced size against the caller's limit and fills the target in one read;
 * the stream overload then rewinds. WriteTlfEntry refuses sizes that do not fit 32 bits before
 * opening an entry.
 */
#include "model/tlf_entry.h"

#include <type_traits>
#include <utility>

namespace
{

// Sizes the target for the announced size and fills it with one read.
template <class Target, class Resize, class Data>
TlfEntry ReadInto(TLFReader& reader, const UnicodeString& name, uint32_t limit, Target& target, Resize resize,
                  Data data)
{
    // Emptied first, so every failing return leaves the target empty.
    resize(target, 0);
    if (!reader.begin_read_tlf(name.c_str()))
        return reader.held_back_tlf() ? TlfEntry::Damaged : TlfEntry::Missing;
    const uint32_t size = reader.get_tlf_size();
    if (size > limit) return TlfEntry::Damaged;
    // A zero-size entry is read, with the target left empty.
    if (size == 0) return TlfEntry::Read;
    if constexpr (std::is_same_v<Target, TMemoryStream>)
    {
        // Bytes read ahead become the stream's own.
        pal::ByteBuffer bytes;
        // When the reader hands over bytes already read, the stream takes them without allocating
        // or copying; otherwise the plain read below runs.
        if (reader.take_tlf(bytes))
        {
            target.Adopt(std::move(bytes));
            return TlfEntry::Read;
        }
    }
    resize(target, size);
    const int32_t got = reader.read_tlf(data(target), size);
    // A negative or short count empties the target again.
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

TlfEntry ReadTlfEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit, TMemoryStream& stream)
{
    TlfEntry result = ReadInto(
        reader, name, limit, stream, [](TMemoryStream& s, uint32_t size) { s.Allocate(size); },
        [](TMemoryStream& s) { return s.Memory(); });
    // Rewound on every outcome, failure included.
    stream.SetPosition(0);
    return result;
}

bool WriteTlfEntry(TLFWriter& writer, const UnicodeString& name, const void* data, int64_t size)
{
    // A size of 2^32 is refused, since the uint32_t cast would make it 0.
    if (size < 0 || size > UINT32_MAX) return false;
    return writer.begin_write_tlf(name.c_str()) &&
           writer.write_tlf(const_cast<void*>(data), static_cast<uint32_t>(size));
}

#include "archive/shared_entry_writer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include <zlib.h>

#include "platform/rtl/codepage.h"

namespace
{

uint32_t Sum(uint32_t sum, const uint8_t* data, uint64_t size)
{
    for (uint64_t done = 0; done < size;)
    {
        const uInt piece = static_cast<uInt>(std::min<uint64_t>(size - done, 1u << 30));
        sum = static_cast<uint32_t>(crc32(sum, data + done, piece));
        done += piece;
    }
    return sum;
}

// The size and a checksum of three short windows (start, middle, end): equal bytes give equal
// keys, and bytes of one size seldom share a key unless they are equal.
uint64_t SampleKey(const uint8_t* data, uint64_t size)
{
    constexpr uint64_t kWindow = 256;
    uint32_t sum = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
    if (size <= 3 * kWindow) return (size * 0x9E3779B97F4A7C15ull) ^ Sum(sum, data, size);
    for (const uint64_t at : {uint64_t{0}, (size - kWindow) / 2, size - kWindow})
        sum = Sum(sum, data + at, kWindow);
    return (size * 0x9E3779B97F4A7C15ull) ^ sum;
}

} // namespace

uint32_t SharedEntryWriter::Held::FullSum()
{
    if (!summed) fullSum = Sum(static_cast<uint32_t>(crc32(0L, Z_NULL, 0)), data, size);
    summed = true;
    return fullSum;
}

bool SharedEntryWriter::Write(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty)
{
    return Put(name, data, size, empty, false);
}

bool SharedEntryWriter::WriteOwn(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty)
{
    return Put(name, data, size, empty, true);
}

bool SharedEntryWriter::Put(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty,
                            bool own)
{
    const std::string listed = pal::ToUtf8(name.u16());
    std::string kind = EntryKind(listed);
    // Bytes are shared only between entries of one kind, as every reader since the index has
    // followed: a name without a kind is written as it is, and so is a name the index would not
    // give back (its line would read as another name, or none).
    if (size == 0 || !data || kind.empty() || !SharedEntries::Listable(listed))
        return WriteTlfEntry(m_writer, name, data, size, empty);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint64_t key = SampleKey(bytes, size) ^ std::hash<std::string>()(kind);
    const std::optional<size_t> equal = Equal(bytes, size, kind, key);
    if (equal && !own)
    {
        const std::string line = listed + '\t' + pal::ToUtf8(m_held[*equal].name.u16()) + '\n';
        if (m_index.size() + line.size() <= m_indexLimit)
        {
            m_index += line;
            return true;
        }
    }
    if (!WriteTlfEntry(m_writer, name, data, size, empty)) return false;
    // The first entry of these bytes holds them for later names.
    if (equal) return true;
    m_held.push_back(Held{bytes, size, name, std::move(kind)});
    m_byAddress.emplace(bytes, m_held.size() - 1);
    m_bySample.emplace(key, m_held.size() - 1);
    return true;
}

std::optional<size_t> SharedEntryWriter::Equal(const uint8_t* bytes, uint64_t size, const std::string& kind,
                                               uint64_t key)
{
    const auto [sameFrom, sameTo] = m_byAddress.equal_range(bytes);
    for (auto known = sameFrom; known != sameTo; ++known)
        if (m_held[known->second].size == size && m_held[known->second].kind == kind) return known->second;
    // Whole checksums only where the samples meet, then the bytes themselves.
    Held candidate{bytes, size, UnicodeString(), kind};
    const auto [from, to] = m_bySample.equal_range(key);
    for (auto other = from; other != to; ++other)
    {
        Held& held = m_held[other->second];
        if (held.size == size && held.kind == kind && held.FullSum() == candidate.FullSum() &&
            std::memcmp(held.data, bytes, size) == 0)
            return other->second;
    }
    return std::nullopt;
}

bool SharedEntryWriter::Finish()
{
    if (m_index.empty()) return true;
    return WriteTlfEntry(m_writer, SharedEntries::kIndexEntry, m_index.data(), m_index.size(),
                         EmptyEntry::Written);
}

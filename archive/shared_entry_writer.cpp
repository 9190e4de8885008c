#include "archive/shared_entry_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <zlib.h>

#include "archive/shared_entries.h"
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
    if (size == 0 || !data) return WriteTlfEntry(m_writer, name, data, size, empty);
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto named = [&](const Held& holder)
    {
        m_named.emplace_back(name, holder.name);
        return true;
    };
    if (auto known = m_byAddress.find(bytes);
        known != m_byAddress.end() && m_held[known->second].size == size)
        return named(m_held[known->second]);
    // Whole checksums only where the samples meet, then the bytes themselves.
    const uint64_t key = SampleKey(bytes, size);
    Held candidate{bytes, size, name};
    const auto [from, to] = m_bySample.equal_range(key);
    for (auto other = from; other != to; ++other)
    {
        Held& held = m_held[other->second];
        if (held.size == size && held.FullSum() == candidate.FullSum() &&
            std::memcmp(held.data, bytes, size) == 0)
            return named(held);
    }
    if (!WriteTlfEntry(m_writer, name, data, size, empty)) return false;
    m_held.push_back(std::move(candidate));
    m_byAddress.emplace(bytes, m_held.size() - 1);
    m_bySample.emplace(key, m_held.size() - 1);
    return true;
}

bool SharedEntryWriter::Finish()
{
    if (m_named.empty()) return true;
    std::string index;
    for (const auto& [name, holder] : m_named)
        index += pal::ToUtf8(name.u16()) + '\t' + pal::ToUtf8(holder.u16()) + '\n';
    return WriteTlfEntry(m_writer, SharedEntries::kIndexEntry, index.data(), index.size(),
                         EmptyEntry::Written);
}

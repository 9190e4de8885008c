#include "archive/shared_entry_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <zlib.h>

#include "archive/shared_entries.h"
#include "platform/rtl/codepage.h"

namespace
{

uint64_t SumKey(const uint8_t* data, uint64_t size)
{
    uLong sum = crc32(0L, Z_NULL, 0);
    for (uint64_t done = 0; done < size;)
    {
        const uInt piece = static_cast<uInt>(std::min<uint64_t>(size - done, 1u << 30));
        sum = crc32(sum, data + done, piece);
        done += piece;
    }
    return (size * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(sum);
}

} // namespace

bool SharedEntryWriter::Write(const UnicodeString& name, const void* data, uint64_t size, EmptyEntry empty)
{
    if (size == 0 || !data) return WriteTlfEntry(m_writer, name, data, size, empty);
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto name_ = [&](const Held& holder)
    {
        m_named.emplace_back(name, holder.name);
        return true;
    };
    if (auto known = m_byAddress.find(bytes);
        known != m_byAddress.end() && m_held[known->second].size == size)
        return name_(m_held[known->second]);
    // Checksums are taken only of entries that share their size with another.
    std::optional<uint64_t> key;
    if (auto sized = m_sizes.find(size); sized != m_sizes.end())
    {
        if (sized->second != kSummed)
        {
            const Held& first = m_held[sized->second];
            m_bySum.emplace(SumKey(first.data, first.size), sized->second);
            sized->second = kSummed;
        }
        key = SumKey(bytes, size);
        const auto [from, to] = m_bySum.equal_range(*key);
        for (auto candidate = from; candidate != to; ++candidate)
        {
            const Held& held = m_held[candidate->second];
            if (held.size == size && std::memcmp(held.data, bytes, size) == 0) return name_(held);
        }
    }
    if (!WriteTlfEntry(m_writer, name, data, size, empty)) return false;
    const size_t index = m_held.size();
    m_held.push_back({bytes, size, name});
    m_byAddress.emplace(bytes, index);
    if (key)
        m_bySum.emplace(*key, index);
    else
        m_sizes.emplace(size, index);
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

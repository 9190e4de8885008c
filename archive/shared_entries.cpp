#include "archive/shared_entries.h"

#include <memory>
#include <string_view>

#include "platform/rtl/codepage.h"

namespace
{

std::u16string Key(const UnicodeString& name)
{
    std::u16string key = name.u16();
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

} // namespace

TlfEntry SharedEntries::ReadIndex()
{
    std::vector<uint8_t> bytes;
    const TlfEntry read = ReadTlfEntry(m_reader, kIndexEntry, kMaxDocumentEntry, bytes);
    if (read != TlfEntry::Read) return read;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string_view::npos || tab + 1 == line.size()) return TlfEntry::Damaged;
        const std::u16string name = pal::FromUtf8(line.substr(0, tab));
        const std::u16string holder = pal::FromUtf8(line.substr(tab + 1));
        if (name.empty() || holder.empty()) return TlfEntry::Damaged;
        m_holders[Key(name)] = holder;
        start = end + 1;
    }
    return TlfEntry::Read;
}

const SharedEntries::Outcome& SharedEntries::ReadOnce(const UnicodeString& name, uint32_t limit)
{
    // Names that find one entry share it; one missing is known by the name asked for.
    std::u16string key = m_reader.found_tlf_name(name.c_str());
    if (key.empty()) key = name.u16();
    auto [known, added] = m_read.try_emplace({std::move(key), limit});
    if (added)
    {
        try
        {
            TMemoryStream stream;
            known->second.read = ReadTlfEntry(m_reader, name, limit, stream);
            if (known->second.read == TlfEntry::Read)
            {
                known->second.bytes = stream.Shared();
                if (!known->second.bytes) known->second.bytes = std::make_shared<const pal::ByteBuffer>();
            }
        }
        catch (...)
        {
            // Not read: a later read tries again.
            m_read.erase(known);
            throw;
        }
    }
    return known->second;
}

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes)
{
    const Outcome* outcome = &ReadOnce(name, limit);
    // A holder is an entry of its own: names of the index do not lead on to further names.
    if (outcome->read == TlfEntry::Missing && !m_holders.empty())
        if (auto holder = m_holders.find(Key(name)); holder != m_holders.end())
            outcome = &ReadOnce(holder->second, limit);
    bytes = outcome->bytes;
    return outcome->read;
}

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream)
{
    pal::SharedBytes bytes;
    const TlfEntry read = Read(name, limit, bytes);
    stream.Share(std::move(bytes));
    return read;
}

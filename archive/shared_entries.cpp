#include "archive/shared_entries.h"

#include <memory>

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes)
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
    bytes = known->second.bytes;
    return known->second.read;
}

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream)
{
    pal::SharedBytes bytes;
    const TlfEntry read = Read(name, limit, bytes);
    stream.Share(std::move(bytes));
    return read;
}

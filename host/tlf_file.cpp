/*
 * Reads and writes the project file laid out in tlf_file.h. Read loads the whole file, checks the
 * header and hands the rest to Reader, which takes little-endian fields in order and throws
 * TlfError as soon as a field would run past the end. Counts and name lengths are held to the
 * TlfFile limits, each entry's CRC-32 is checked, and a repeated entry name or bytes after the
 * last entry reject the file. Write sizes its output exactly, always writes version 2 and hands
 * the whole buffer to the platform's file replacement.
 */
#include "host/tlf_file.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/codepage.h"
#include "platform/win32/safe_replace.h"

namespace talmora
{

namespace
{

// sizeof counts the terminating NUL, so kMagicLength is the 12 characters up to and including the
// newline; the NUL is never compared or written.
const char kMagic[] = "TALMORA-TLF\n";
const size_t kMagicLength = sizeof kMagic - 1;

class Reader
{
public:
    explicit Reader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    uint32_t U32()
    {
        // Bytes are taken from the highest down, so the first byte ends lowest: 01 02 00 00 gives
        // 0x00000201, which is 513.
        Need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | m_bytes[m_pos + static_cast<size_t>(i)];
        m_pos += 4;
        return v;
    }
    std::string Text(uint32_t limit)
    {
        uint32_t length = U32();
        // The limit is checked before Need, so an absurd length fails with its own message rather
        // than as a truncation.
        if (length > limit) throw TlfError("damaged project file: text too long");
        Need(length);
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
        m_pos += length;
        return s;
    }
    std::vector<uint8_t> Bytes(uint32_t count)
    {
        Need(count);
        std::vector<uint8_t> out(m_bytes.begin() + static_cast<long>(m_pos),
                                 m_bytes.begin() + static_cast<long>(m_pos + count));
        m_pos += count;
        return out;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    // Sizes are checked against the bytes really there before anything is allocated.
    void Need(size_t count)
    {
        // Written as a subtraction because m_pos never passes the size, so size - m_pos cannot
        // wrap, where m_pos + count could.
        if (m_bytes.size() - m_pos < count) throw TlfError("truncated project file");
    }

    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t Crc(const std::vector<uint8_t>& data)
{
    // zlib's standard CRC-32, started from the value crc32 gives for no data.
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

} // namespace

TlfFile TlfFile::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TlfError("cannot open project file '" + path + "'");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kMagicLength || std::memcmp(bytes.data(), kMagic, kMagicLength) != 0)
        throw TlfError("not a project file '" + path + "'");
    // With the header gone, Reader starts at the version field.
    bytes.erase(bytes.begin(), bytes.begin() + kMagicLength);
    Reader reader(std::move(bytes));
    uint32_t version = reader.U32();
    if (version != 1 && version != 2) throw TlfError("unknown project file version in '" + path + "'");
    TlfFile file;
    // A version 1 file has exactly one path and no count before it.
    uint32_t models = version == 1 ? 1 : reader.U32();
    if (models > kMaxModels) throw TlfError("damaged project file: too many models");
    for (uint32_t i = 0; i < models; ++i)
        file.modelPaths.push_back(reader.Text(kMaxNameLength));
    uint32_t count = reader.U32();
    if (count > kMaxEntries) throw TlfError("damaged project file: too many entries");
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name = reader.Text(kMaxNameLength);
        uint32_t size = reader.U32();
        std::vector<uint8_t> data = reader.Bytes(size);
        if (reader.U32() != Crc(data))
            throw TlfError("damaged project file: checksum of entry '" + name + "'");
        // emplace leaves the map unchanged for a name already there, so its false answer catches a
        // repeated entry.
        if (!file.entries.emplace(std::move(name), std::move(data)).second)
            throw TlfError("damaged project file: entry stored twice");
    }
    if (!reader.AtEnd()) throw TlfError("damaged project file: data after the last entry");
    return file;
}

void TlfFile::Write(const std::string& path) const
{
    // Sized once: a growing buffer would hold up to twice the project while it grows.
    size_t size = kMagicLength + 12;
    // The 12 fixed bytes counted above are the version and the two counts; each model adds its
    // 4-byte length, and each entry adds 12 for its name length, size and CRC.
    for (const std::string& modelPath : modelPaths)
        size += 4 + modelPath.size();
    for (const auto& [name, data] : entries)
        size += 12 + name.size() + data.size();
    std::string out;
    out.reserve(size);
    out.append(kMagic, kMagicLength);
    // Always version 2, so a version 1 file that is read and saved again comes back in the counted
    // layout.
    PutU32(out, 2);
    PutU32(out, static_cast<uint32_t>(modelPaths.size()));
    for (const std::string& modelPath : modelPaths)
    {
        PutU32(out, static_cast<uint32_t>(modelPath.size()));
        out += modelPath;
    }
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& [name, data] : entries)
    {
        PutU32(out, static_cast<uint32_t>(name.size()));
        out += name;
        PutU32(out, static_cast<uint32_t>(data.size()));
        out.append(reinterpret_cast<const char*>(data.data()), data.size());
        PutU32(out, Crc(data));
    }
    // Replaced whole or not at all: a failed save keeps the project that was there.
    if (!pal::ReplaceFileContents(pal::FromUtf8(path), out.data(), out.size()))
        throw TlfError("cannot write project file '" + path + "'");
}

} // namespace talmora

#pragma once
// Builds zip archives byte by byte from the format's tables, so that tests can make archives that
// no well-behaved writer makes: lying sizes, wrong CRCs, hostile names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

// Where a zip64 writer puts an entry's sizes: the central directory has them only in its zip64
// extra field, its fields say 0xFFFFFFFF.
enum class Zip64Layout
{
    None,
    // As streaming writers do: the local header without CRC and sizes; they follow the data in a
    // zip64 descriptor.
    Streaming,
    // The local header with its CRC and 32-bit sizes, no descriptor.
    CentralOnly,
    // The local header's sizes in a zip64 extra field of its own too.
    Everywhere,
    // As CentralOnly, and the local header's offset in the zip64 field as well.
    WithOffset,
};

struct RawZipEntry
{
    std::string name;
    std::string data;
    bool deflate = true;
    // Values written instead of the true ones.
    std::optional<uint32_t> crc;
    std::optional<uint32_t> compressedSize;
    std::optional<uint32_t> uncompressedSize;
    // An earlier entry whose local header and data this one's directory record points at; the
    // entry then has no data of its own.
    std::optional<size_t> dataOf;
    Zip64Layout zip64 = Zip64Layout::None;
};

inline RawZipEntry Entry(std::string name, std::string data, bool deflate = true,
                         std::optional<uint32_t> crc = {}, std::optional<uint32_t> compressedSize = {},
                         std::optional<uint32_t> uncompressedSize = {})
{
    return {std::move(name), std::move(data),  deflate,      crc,
            compressedSize,  uncompressedSize, std::nullopt, Zip64Layout::None};
}

inline std::string DeflateRaw(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string BuildRawZip(const std::vector<RawZipEntry>& entries)
{
    std::string out, central;
    auto put16 = [](std::string& s, uint32_t v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& s, uint32_t v)
    {
        put16(s, v & 0xFFFF);
        put16(s, v >> 16);
    };
    auto put64 = [&](std::string& s, uint64_t v)
    {
        put32(s, static_cast<uint32_t>(v));
        put32(s, static_cast<uint32_t>(v >> 32));
    };
    const uint32_t dosTime = (10u << 11) | (20u << 5) | 15u; // 10:20:30
    const uint32_t dosDate = (44u << 9) | (3u << 5) | 4u;    // 2024-03-04
    std::vector<uint32_t> offsets;
    for (const RawZipEntry& own : entries)
    {
        const RawZipEntry& e = own.dataOf ? entries[*own.dataOf] : own;
        std::string body = e.deflate ? DeflateRaw(e.data) : e.data;
        uint32_t crc = e.crc.value_or(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
        uint32_t csize = e.compressedSize.value_or(static_cast<uint32_t>(body.size()));
        uint32_t usize = e.uncompressedSize.value_or(static_cast<uint32_t>(e.data.size()));
        uint32_t offset = own.dataOf ? offsets[*own.dataOf] : static_cast<uint32_t>(out.size());
        offsets.push_back(offset);
        uint32_t method = e.deflate ? 8 : 0;
        const bool zip64 = e.zip64 != Zip64Layout::None;
        const bool streaming = e.zip64 == Zip64Layout::Streaming;
        const bool localZip64 = e.zip64 == Zip64Layout::Everywhere;
        const bool offsetZip64 = e.zip64 == Zip64Layout::WithOffset;
        const uint32_t flags = streaming ? 8 : 0;
        const uint32_t version = zip64 ? 45 : 20;
        if (!own.dataOf)
        {
            put32(out, 0x04034b50);
            put16(out, version);
            put16(out, flags);
            put16(out, method);
            put16(out, dosTime);
            put16(out, dosDate);
            put32(out, streaming ? 0 : crc);
            put32(out, streaming ? 0 : localZip64 ? 0xFFFFFFFFu : csize);
            put32(out, streaming ? 0 : localZip64 ? 0xFFFFFFFFu : usize);
            put16(out, static_cast<uint32_t>(e.name.size()));
            put16(out, localZip64 ? 20 : 0);
            out += e.name;
            if (localZip64)
            {
                put16(out, 0x0001);
                put16(out, 16);
                put64(out, usize);
                put64(out, csize);
            }
            out += body;
            if (streaming)
            {
                put32(out, 0x08074b50);
                put32(out, crc);
                put64(out, csize);
                put64(out, usize);
            }
        }
        put32(central, 0x02014b50);
        put16(central, version);
        put16(central, version);
        put16(central, flags);
        put16(central, method);
        put16(central, dosTime);
        put16(central, dosDate);
        put32(central, crc);
        put32(central, zip64 ? 0xFFFFFFFFu : csize);
        put32(central, zip64 ? 0xFFFFFFFFu : usize);
        put16(central, static_cast<uint32_t>(own.name.size()));
        put16(central, zip64 ? (offsetZip64 ? 28 : 20) : 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offsetZip64 ? 0xFFFFFFFFu : offset);
        central += own.name;
        if (zip64)
        {
            put16(central, 0x0001);
            put16(central, offsetZip64 ? 24 : 16);
            put64(central, usize);
            put64(central, csize);
            if (offsetZip64) put64(central, offset);
        }
    }
    uint32_t centralAt = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

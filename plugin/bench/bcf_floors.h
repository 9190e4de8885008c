#pragma once
// The floors the BCF exchange is measured against: what zlib and libxml2 alone need for the same
// entries of an archive, with nothing of the plugin.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <minizip/unzip.h>
#include <zlib.h>

namespace bench
{

inline bool IsXml(const std::string& name)
{
    for (const char* ending : {".bcf", ".bcfv", ".bcfp", ".version", ".xsd"})
        if (name.size() >= std::strlen(ending) &&
            name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
            return true;
    return false;
}

// Calls visit(name, bytes) for every entry, read whole with its CRC checked; answers the
// entries read.
template <class Visit>
size_t ForEachEntry(const std::string& path, Visit visit)
{
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return 0;
    size_t entries = 0;
    std::vector<char> bytes;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip))
    {
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        bytes.resize(info.uncompressed_size);
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        const int read =
            bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (unzCloseCurrentFile(zip) != UNZ_OK || read != static_cast<int>(bytes.size())) break;
        if (!visit(std::string(name), bytes)) break;
        ++entries;
    }
    unzClose(zip);
    return entries;
}

// The import's floor: every entry inflated and CRC-checked, the XML ones parsed.
inline size_t ImportFloor(const std::string& path)
{
    return ForEachEntry(path,
                        [](const std::string& name, const std::vector<char>& bytes)
                        {
                            if (!IsXml(name)) return true;
                            xmlDocPtr document =
                                xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                              XML_PARSE_NONET | XML_PARSE_NOBLANKS);
                            if (!document) return false;
                            xmlFreeDoc(document);
                            return true;
                        });
}

struct Entry
{
    std::string name;
    std::vector<char> bytes;
};

// The export's floor: the same bytes, each entry with its CRC, deflated on its own at zlib's
// default level (pictures only copied: they do not shrink), and written to a file.
inline bool ExportFloor(const std::vector<Entry>& entries, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::vector<unsigned char> buffer;
    bool ok = true;
    for (const Entry& entry : entries)
    {
        const std::vector<char>& data = entry.bytes;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        ok = std::fwrite(&crc, sizeof crc, 1, out) == 1 && ok;
        const bool picture =
            entry.name.size() > 4 && entry.name.compare(entry.name.size() - 4, 4, ".png") == 0;
        if (picture)
        {
            ok = std::fwrite(data.data(), 1, data.size(), out) == data.size() && ok;
            continue;
        }
        z_stream stream{};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        buffer.resize(deflateBound(&stream, data.size()));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        ok = deflate(&stream, Z_FINISH) == Z_STREAM_END && ok;
        ok = std::fwrite(buffer.data(), 1, stream.total_out, out) == stream.total_out && ok;
        deflateEnd(&stream);
    }
    return std::fclose(out) == 0 && ok;
}

} // namespace bench

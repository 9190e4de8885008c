#pragma once
// The floors the BCF exchange is measured against: what zlib and libxml2 alone need for the same
// entries of an archive, with nothing of the plugin.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include "platform/rtl/codepage.h"
#include "platform/win32/safe_replace.h"

namespace bench
{

inline bool EndsWith(const std::string& name, const char* ending)
{
    const size_t length = std::strlen(ending);
    return name.size() >= length && name.compare(name.size() - length, std::string::npos, ending) == 0;
}

inline bool IsXml(const std::string& name)
{
    for (const char* ending : {".bcf", ".bcfv", ".bcfp", ".version", ".xsd"})
        if (EndsWith(name, ending)) return true;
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
// default level (pictures only copied: they do not shrink), written to a file that replaces the
// previous one as safely as a save does (flushed to disk, then renamed over it). `replace` gets
// the milliseconds of that last step.
inline bool ExportFloor(const std::vector<Entry>& entries, const std::string& path, double& replace)
{
    pal::SafeReplace file(pal::FromUtf8(path));
    if (!file.Ok()) return false;
    std::vector<unsigned char> out, packed;
    auto put = [&](const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        out.insert(out.end(), bytes, bytes + size);
        if (out.size() < (1u << 20)) return true;
        const bool written = file.Write(out.data(), out.size());
        out.clear();
        return written;
    };
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    for (const Entry& entry : entries)
    {
        const std::vector<char>& data = entry.bytes;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        ok = put(&crc, sizeof crc) && ok;
        if (EndsWith(entry.name, ".png"))
        {
            ok = put(data.data(), data.size()) && ok;
            continue;
        }
        deflateReset(&stream);
        packed.resize(deflateBound(&stream, data.size()));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        ok = deflate(&stream, Z_FINISH) == Z_STREAM_END && ok;
        ok = put(packed.data(), stream.total_out) && ok;
    }
    deflateEnd(&stream);
    ok = (out.empty() || file.Write(out.data(), out.size())) && ok;
    const auto start = std::chrono::steady_clock::now();
    ok = file.Commit() && ok;
    replace = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

} // namespace bench

// The BCF import of a large archive against its floor: the same entries inflated, CRC-checked
// (minizip) and, where they are XML, parsed (libxml2), with nothing else. The viewer is absent,
// so its work is not counted (its functions answer neutrally). Prints milliseconds and the ratio,
// best of a few rounds each, and the time of reading the entries through the plugin's reader alone.
//   bench_bcf_import ARCHIVE [rounds]      (an archive of ../shared/tools/gen_bcf.py)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <minizip/unzip.h>

#include "model/file_tlf_reader.h"
#include "model/tlf_entry.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"

namespace
{

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

bool IsXml(const std::string& name)
{
    for (const char* ending : {".bcf", ".bcfv", ".bcfp", ".version", ".xsd"})
        if (name.size() >= std::strlen(ending) &&
            name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
            return true;
    return false;
}

// Every entry read whole with its CRC checked; the XML ones parsed. Answers the entries read.
size_t Floor(const std::string& path)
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
        if (IsXml(name))
        {
            xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                               XML_PARSE_NONET | XML_PARSE_NOBLANKS);
            if (!document) break;
            xmlFreeDoc(document);
        }
        ++entries;
    }
    unzClose(zip);
    return entries;
}

// The entries read whole through the plugin's reader, as the import reads them, and nothing else.
size_t ReaderAlone(const std::string& path)
{
    FileTLFReader reader(pal::FromUtf8(path), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    std::vector<uint8_t> bytes;
    size_t entries = 0;
    for (const UnicodeString& name : names)
        entries += ReadTlfEntry(reader, name, kMaxDocumentEntry, bytes) == TlfEntry::Read;
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_bcf_import ARCHIVE [rounds]\n");
        return 2;
    }
    const std::string archive = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ambrelon-bcf-import-bench";
    std::filesystem::create_directories(folder);
    setenv("AMBRELON_LOCAL_APPDATA", (folder / "local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder / "common").c_str(), 1);
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();

    double import = 1e300, floor = 1e300, reader = 1e300;
    size_t entries = 0;
    for (int round = 0; round < rounds; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        {
            FileTLFReader reader(pal::FromUtf8(archive), u"");
            plugin.LoadBCF(&reader);
        }
        import = std::min(import, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        entries = Floor(archive);
        floor = std::min(floor, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        if (ReaderAlone(archive) != entries) return 1;
        reader = std::min(reader, Milliseconds(start));
    }
    const unsigned topics = plugin.comment_file ? plugin.comment_file->GetTopicCount() : 0;
    std::printf("topics %u, entries %zu\nimport %.1f ms, floor %.1f ms, ratio %.2f\n"
                "(the entries read through the plugin's reader alone: %.1f ms)\n",
                topics, entries, import, floor, import / floor, reader);
    return topics ? 0 : 1;
}

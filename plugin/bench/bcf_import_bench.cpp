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

#include "model/file_tlf_reader.h"
#include "model/tlf_entry.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/module.h"
#include "plugin/bench/bcf_floors.h"
#include "plugin/plugin.h"

namespace
{

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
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
        entries = bench::ImportFloor(archive);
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

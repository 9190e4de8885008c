// The BCF exchange against its floors, at 100 and 1,000 topics of the synthetic BCF 2.1 archive
// (../shared/tools/gen_bcf.py: 3 comments and 4 viewpoints per topic, 50 KB snapshots):
//   import: reading the archive into the store, against inflating, CRC-checking and parsing the
//           same entries with zlib and libxml2 alone; "reader" is the entries read through the
//           plugin's archive reader alone;
//   export: writing the imported topics as BCF 2.1, against deflating the same entries' bytes
//           (pictures copied: they do not shrink) into a file that replaces the previous one as
//           safely as a save does; "replace" is that last step (flush to disk, rename), which both
//           pay and which costs the same whatever writes the bytes.
// The viewer is absent (its functions answer neutrally), so its work is not counted. Best of a
// few rounds each; a Release build gives the figures.
//   bench_bcf_exchange SHARED_DIR [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/file_tlf_reader.h"
#include "model/tlf_entry.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "plugin/bench/bcf_floors.h"
#include "plugin/bench/bench_topics.h"
#include "plugin/plugin.h"

namespace
{

using bench::Milliseconds;
using Clock = std::chrono::steady_clock;

struct Figures
{
    unsigned topics = 0;
    size_t entries = 0;
    double import = 1e300, importFloor = 1e300, reader = 1e300;
    double exportTime = 1e300, exportFloor = 1e300, replace = 1e300;
};

// The entries read whole through the plugin's reader, as the import reads them, and nothing else.
size_t ReaderAlone(const std::string& path)
{
    FileTLFReader reader(pal::FromUtf8(path), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    TMemoryStream bytes;
    size_t entries = 0;
    for (const UnicodeString& name : names)
        entries += ReadTlfEntry(reader, name, kMaxDocumentEntry, bytes) == TlfEntry::Read;
    return entries;
}

bool Measure(Plugin& plugin, const std::filesystem::path& folder, const std::string& archive, int rounds,
             Figures& figures)
{
    const std::string exported = (folder / "exported.bcf").string();
    const std::string floorFile = (folder / "floor.bin").string();
    for (int round = 0; round < rounds; ++round)
    {
        auto start = Clock::now();
        {
            FileTLFReader reader(pal::FromUtf8(archive), u"");
            plugin.LoadBCF(&reader);
        }
        figures.import = std::min(figures.import, Milliseconds(start));
        start = Clock::now();
        figures.entries = bench::ImportFloor(archive);
        figures.importFloor = std::min(figures.importFloor, Milliseconds(start));
        start = Clock::now();
        if (ReaderAlone(archive) != figures.entries) return false;
        figures.reader = std::min(figures.reader, Milliseconds(start));

        // No model files are packed into the archive.
        pal::PushMessageBoxAnswer(IDNO);
        start = Clock::now();
        if (!plugin.ExportBCF(pal::FromUtf8(exported), FileFormat::Bcf_2_1)) return false;
        figures.exportTime = std::min(figures.exportTime, Milliseconds(start));
        std::vector<bench::Entry> entries;
        bench::ForEachEntry(exported,
                            [&](const std::string& name, const std::vector<char>& bytes)
                            {
                                entries.push_back({name, bytes});
                                return true;
                            });
        start = Clock::now();
        double replace = 0;
        if (!bench::ExportFloor(entries, floorFile, replace)) return false;
        figures.exportFloor = std::min(figures.exportFloor, Milliseconds(start));
        figures.replace = std::min(figures.replace, replace);
    }
    figures.topics = plugin.comment_file ? plugin.comment_file->GetTopicCount() : 0;
    return figures.topics > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_bcf_exchange SHARED_DIR [rounds]\n");
        return 2;
    }
    const std::filesystem::path generator = std::filesystem::path(argv[1]) / "tools" / "gen_bcf.py";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::filesystem::path folder = bench::ScratchFolder("ambrelon-bcf-exchange-bench");
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();

    std::printf("%6s %7s | %9s %9s %6s %9s | %9s %9s %6s %9s | %12s %12s\n", "topics", "entries", "import ms",
                "floor ms", "ratio", "reader ms", "export ms", "floor ms", "ratio", "replace ms",
                "import/topic", "export/topic");
    for (int topics : {100, 1000})
    {
        const std::string archive = (folder / ("synthetic-" + std::to_string(topics) + ".bcf")).string();
        const std::string command = "python3 '" + generator.string() + "' --topics " +
                                    std::to_string(topics) + " --out '" + archive + "' > /dev/null";
        if (std::system(command.c_str()) != 0)
        {
            std::fprintf(stderr, "could not generate %s\n", archive.c_str());
            return 1;
        }
        Figures figures;
        if (!Measure(plugin, folder, archive, rounds, figures))
        {
            std::fprintf(stderr, "the exchange of %s failed\n", archive.c_str());
            return 1;
        }
        std::printf("%6u %7zu | %9.1f %9.1f %6.2f %9.1f | %9.1f %9.1f %6.2f %9.1f | %9.3f ms %9.3f ms\n",
                    figures.topics, figures.entries, figures.import, figures.importFloor,
                    figures.import / figures.importFloor, figures.reader, figures.exportTime,
                    figures.exportFloor, figures.exportTime / figures.exportFloor, figures.replace,
                    figures.import / figures.topics, figures.exportTime / figures.topics);
    }
    return 0;
}

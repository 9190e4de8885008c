// bench_bcf_exchange: the BCF import and export against their floors. What it measures: kHelp (--help).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tlf_entry.h"
#include "archive/zip_write_file.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/no_new_threads.h"
#include "platform/testkit/resident_peak.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "plugin/bench/bcf_floors.h"
#include "plugin/bench/bench_topics.h"
#include "plugin/plugin.h"
#include "plugin/tests/shared_picture_bcf.h"

namespace
{

using bench::Milliseconds;
using Clock = std::chrono::steady_clock;

// Best time of the rounds for each stage, in milliseconds. Each time field starts at 1e300, so the
// first round's std::min always replaces it. entries is the count ImportFloor answered, and topics
// is read from the store once all rounds are done.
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
    // The reader gets an empty subdirectory, as the import's reader does in Measure, so
    // get_file_list yields the archive's own entry names.
    FileTLFReader reader(pal::FromUtf8(path), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    TMemoryStream bytes;
    size_t entries = 0;
    // Comparing with TlfEntry::Read gives a bool, which adds 1 for each entry read whole and 0 for
    // any other outcome. The count therefore equals ImportFloor's only when every entry reads. The
    // one bytes stream is reused for all entries.
    for (const UnicodeString& name : names)
        entries += ReadTlfEntry(reader, name, kMaxDocumentEntry, bytes) == TlfEntry::Read;
    return entries;
}

// Each round times five stages in turn: the import, its floor, the reader alone, the export and
// its floor. The best of each is kept. Measure answers false when the reader's count differs from
// the floor's, when an export or the export floor fails, or when the store holds no topics
// afterwards.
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
        // The count is rewritten each round from the same archive. ImportFloor answers 0 when a
        // picture does not decode, so for an archive with entries the check on the next line then
        // fails.
        figures.entries = bench::ImportFloor(archive);
        figures.importFloor = std::min(figures.importFloor, Milliseconds(start));
        start = Clock::now();
        // A mismatch means the plugin's reader and minizip did not read the same entries, so the
        // two figures would not compare the same work. The whole measure is then abandoned.
        if (ReaderAlone(archive) != figures.entries) return false;
        figures.reader = std::min(figures.reader, Milliseconds(start));

        // No model files are packed into the archive.
        pal::PushMessageBoxAnswer(IDNO);
        start = Clock::now();
        if (!plugin.ExportBCF(pal::FromUtf8(exported), FileFormat::Bcf_2_1)) return false;
        figures.exportTime = std::min(figures.exportTime, Milliseconds(start));
        // The exported archive is read back with minizip outside any timed span. The export floor
        // therefore deflates exactly the bytes the plugin just wrote, not those of the source
        // archive.
        std::vector<bench::Entry> entries;
        bench::ForEachEntry(exported,
                            [&](const std::string& name, const std::vector<char>& bytes)
                            {
                                entries.push_back({name, bytes});
                                return true;
                            });
        start = Clock::now();
        // ExportFloor sets replace to the milliseconds of its commit step alone. That time is kept
        // as its own best of the rounds, apart from exportFloor, which also includes it.
        double replace = 0;
        if (!bench::ExportFloor(entries, floorFile, replace)) return false;
        figures.exportFloor = std::min(figures.exportFloor, Milliseconds(start));
        figures.replace = std::min(figures.replace, replace);
    }
    // The topic count is taken once, after the last round's import. A missing store or zero topics
    // makes Measure fail, which also keeps main's per-topic division from dividing by zero.
    figures.topics = plugin.Store() ? plugin.Store()->GetTopicCount() : 0;
    return figures.topics > 0;
}

// Result of one child-process measurement. The callers print ms and mib only next to the ok or
// failed word, and LargeEntries drops the row when ok is false.
struct Peak
{
    bool ok = false;
    double ms = 0;
    double mib = 0; // peak resident size above the base
};

// Runs the work in a child process (the measurement starts from the child's resident size then)
// and gives its time and peak.
Peak MeasurePeak(const std::function<bool()>& prepare, const std::function<bool()>& work)
{
    // prepare runs before the resident peak is reset. Whatever it allocates, such as the model
    // piece or an earlier import, counts in the base and not in the figure. A false from prepare
    // ends the child before any measuring.
    return testkit::InChildProcessFigures<Peak>(
        [&](Peak& peak)
        {
            if (!prepare()) return false;
            // The peak so far is forgotten: the highest resident size starts again from now.
            const testkit::ResidentPeak resident;
            const auto start = Clock::now();
            const bool ok = work();
            peak.ms = Milliseconds(start);
            peak.mib = resident.MiBAbove();
            return ok;
        });
}

// An entry of a model's size written through the archive writer in pieces, as the export packs a
// model file.
void LargeEntries(const std::filesystem::path& folder)
{
    // 4u << 20 is 4,194,304 bytes, so kPiece >> 20 is 4: the MiB each write_tlf call adds.
    constexpr uint32_t kPiece = 4u << 20;
    std::printf("\n%9s | %9s %9s | %14s %6s\n", "entry MiB", "write ms", "MB/s", "peak above MiB", "pieces");
    for (const unsigned mib : {64u, 256u})
    {
        const std::string path = (folder / "large.bcf").string();
        std::vector<char> piece;
        const Peak peak = MeasurePeak(
            [&]
            {
                // Model text: lines of the same shape with changing numbers.
                std::string text;
                // The text grows until it reaches at least kPiece bytes and is then cut to exactly
                // kPiece. It is built in prepare, so its own allocation is freed before the peak
                // is reset; only piece outlives the lambda.
                for (unsigned i = 0; text.size() < kPiece; ++i)
                    text += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((" + std::to_string(i % 977) +
                            ".5," + std::to_string(i % 313) + ".25,0.));\n";
                piece.assign(text.begin(), text.begin() + kPiece);
                return true;
            },
            [&]
            {
                // The same piece is written again and again into one entry. The writer is opened
                // as BCF 2.1 with no subdirectory.
                FileTLFWriter writer(pal::FromUtf8(path), FileFormat::Bcf_2_1, u"", true);
                if (!writer.begin_write_tlf(u"model.ifc")) return false;
                // written counts MiB in steps of 4, so 64 MiB takes 16 writes and 256 MiB takes
                // 64.
                for (unsigned written = 0; written < mib; written += kPiece >> 20)
                    if (!writer.write_tlf(piece.data(), kPiece)) return false;
                return writer.finish();
            });
        if (!peak.ok)
        {
            std::printf("%9u | failed\n", mib);
            continue;
        }
        // mib * 1.048576 turns MiB into MB, and dividing by seconds gives MB/s. For example, 64
        // MiB in 500 ms prints 134.2. The last column is the peak expressed in pieces: peak.mib /
        // 4.
        std::printf("%9u | %9.1f %9.1f | %14.1f %6.2f\n", mib, peak.ms, mib * 1.048576 / (peak.ms / 1000),
                    peak.mib, peak.mib / (kPiece >> 20));
        // Reached only after a successful write. A failed row keeps the file, and the next size
        // writes over the same path.
        std::filesystem::remove(path);
    }
}

// An own container of 1,100 topics whose snapshots are 1 MiB of zeros each, deflated: 1.7 MB on
// disk. Loading it and saving the topics again.
void SnapshotBomb(Plugin& plugin, const std::filesystem::path& folder)
{
    const std::string bomb = (folder / "snapshots.comments2").string();
    const std::string saved = (folder / "saved.comments2").string();
    {
        // A fresh store, so the container holds exactly these 1,100 topics.
        plugin.RecreateCommentFile();
        for (int i = 0; i < 1100; ++i)
            plugin.Store()->CreateTopic();
        TMemoryStream document;
        // The topics' document is saved to memory and packed as the one comments.xml entry. Every
        // topic then gets its own snapshot entry, named from its Guid.
        plugin.SaveCommentsFile(&document);
        // One 1 MiB buffer of zeros is written for every topic: 1,100 MiB once inflated.
        const std::vector<char> zeros(1u << 20, '\0');
        Zip_Write_File zip(pal::FromUtf8(bomb), true, nullptr);
        zip.begin_write_file("ambrelon/comments.xml");
        zip.write_file(document.Memory(), static_cast<unsigned>(document.Size()));
        for (Topic* topic : plugin.Store()->Topics)
        {
            zip.begin_write_file(pal::ToUtf8((u"ambrelon/" + topic->Guid + u".png").u16()).c_str());
            zip.write_file(const_cast<char*>(zeros.data()), static_cast<unsigned>(zeros.size()));
        }
        // If the zip cannot be finished, the case ends without printing. Otherwise the store is
        // emptied, so the loads below start without these topics.
        if (!zip.finish()) return;
        plugin.RecreateCommentFile();
    }
    // Nothing is prepared: the whole load, store building included, is inside the measured span.
    const Peak load = MeasurePeak([] { return true; },
                                  [&]
                                  {
                                      FileTLFReader reader(pal::FromUtf8(bomb), Plugin::TlfSubDirectory);
                                      return plugin.LoadCommentsFromTLF(&reader);
                                  });
    // The load runs in prepare, so its peak is part of the base and only the save's extra memory
    // is counted.
    const Peak save = MeasurePeak(
        [&]
        {
            FileTLFReader reader(pal::FromUtf8(bomb), Plugin::TlfSubDirectory);
            return plugin.LoadCommentsFromTLF(&reader);
        },
        [&]
        {
            FileTLFWriter writer(pal::FromUtf8(saved), Plugin::TlfSubDirectory, true);
            return plugin.SaveCommentsToTLF(&writer) && writer.finish();
        });
    std::printf("\n1,100 snapshots of 1 MiB of zeros, %.1f MB on disk: load %s %.1f ms, peak above %.1f MiB; "
                "save %s %.1f ms, peak above %.1f MiB\n",
                std::filesystem::file_size(bomb) / 1e6, load.ok ? "ok" : "failed", load.ms, load.mib,
                save.ok ? "ok" : "failed", save.ms, save.mib);
    std::filesystem::remove(bomb);
    std::filesystem::remove(saved);
}

// The entries of a project as the viewer keeps them while it saves: in memory, whole.
struct ProjectEntries : TLFWriter
{
    // Entries keyed by name. Because begin_write_tlf clears the vector, writing a name again
    // replaces its earlier bytes rather than adding to them.
    std::map<std::u16string, std::vector<uint8_t>> entries;
    // Points into the map. std::map nodes do not move when other entries are inserted, so the
    // pointer stays valid. write_tlf needs a begin_write_tlf call first, or it writes through
    // null.
    std::vector<uint8_t>* current = nullptr;
    bool begin_write_tlf(const char16_t* name) override
    {
        current = &entries[name];
        current->clear();
        return true;
    }
    bool write_tlf(void* buffer, uint32_t size) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        current->insert(current->end(), bytes, bytes + size);
        return true;
    }
    // Sum of the bytes held by all entries, which the child prints as the project's size.
    size_t Bytes() const
    {
        size_t total = 0;
        for (const auto& entry : entries)
            total += entry.second.size();
        return total;
    }
};

// One topic whose viewpoints all show one picture of zeros: the picture is read once and shared,
// and written once by the export, the project save and the own container's save.
void SharedPicture(Plugin& plugin, const std::filesystem::path& folder, int viewpoints, unsigned mib)
{
    const std::string archive = (folder / "shared.bcf").string();
    const std::string exported = (folder / "exported.bcf").string();
    const std::string container = (folder / "shared.comments2").string();
    // The temporary ofstream is destroyed at the end of the statement, which closes the file
    // before any import reads it. mib is widened to size_t before the shift.
    std::ofstream(archive, std::ios::binary)
        << SharedPictureBcf(viewpoints, 0, std::string(static_cast<size_t>(mib) << 20, '\0'), "", true);
    // Recreates the store, then loads the archive. It succeeds only with exactly one topic holding
    // as many loose viewpoints as were asked for. It serves as the load's work and as the
    // preparation of the three saves.
    auto import = [&]
    {
        plugin.RecreateCommentFile();
        FileTLFReader reader(pal::FromUtf8(archive), u"");
        plugin.LoadBCF(&reader);
        return plugin.Store()->GetTopicCount() == 1 &&
               plugin.Store()->GetTopic(0)->LooseViewpoints.size() == static_cast<size_t>(viewpoints);
    };
    const Peak load = MeasurePeak([] { return true; }, import);
    // The import runs as prepare, so the export's peak is counted above a base that already holds
    // the imported picture.
    const Peak save = MeasurePeak(import,
                                  [&]
                                  {
                                      pal::PushMessageBoxAnswer(IDNO);
                                      return plugin.ExportBCF(pal::FromUtf8(exported), FileFormat::Bcf_2_1);
                                  });
    std::printf(
        "\none picture of %u MiB of zeros named by %d viewpoints, %.1f KB on disk: import %s %.1f ms, "
        "peak above %.1f MiB; export %s %.1f ms, peak above %.1f MiB, %.1f KB\n",
        mib, viewpoints, std::filesystem::file_size(archive) / 1e3, load.ok ? "ok" : "failed", load.ms,
        load.mib, save.ok ? "ok" : "failed", save.ms, save.mib,
        std::filesystem::exists(exported) ? std::filesystem::file_size(exported) / 1e3 : 0.0);
    std::fflush(stdout);
    // The project's entries live in the child: it prints their size.
    const Peak project = MeasurePeak(import,
                                     [&]
                                     {
                                         ProjectEntries entries;
                                         if (!plugin.SaveCommentsToTLF(&entries)) return false;
                                         std::printf("  project entries %.1f MB\n", entries.Bytes() / 1e6);
                                         std::fflush(stdout);
                                         return true;
                                     });
    const Peak own =
        MeasurePeak(import,
                    [&]
                    {
                        // Saved under Plugin::TlfSubDirectory, the layout the own container is
                        // loaded from in SnapshotBomb.
                        FileTLFWriter writer(pal::FromUtf8(container), Plugin::TlfSubDirectory, true);
                        return plugin.SaveCommentsToTLF(&writer) && writer.finish();
                    });
    std::printf("  project save %s %.1f ms, peak above %.1f MiB; own container save %s %.1f ms, peak above "
                "%.1f MiB, %.1f KB\n",
                project.ok ? "ok" : "failed", project.ms, project.mib, own.ok ? "ok" : "failed", own.ms,
                own.mib,
                std::filesystem::exists(container) ? std::filesystem::file_size(container) / 1e3 : 0.0);
    // All three files are removed whether or not the cases succeeded.
    std::filesystem::remove(archive);
    std::filesystem::remove(exported);
    std::filesystem::remove(container);
}

} // namespace

const char kHelp[] = R"(Usage: bench_bcf_exchange SHARED_DIR [rounds]   (default 3 rounds)

The BCF exchange against its floors, at 100 and 1,000 topics of the synthetic
BCF 2.1 archive (SHARED_DIR/tools/gen_bcf.py: 3 comments and 4 viewpoints per
topic, 50 KB snapshots):
  import: reading the archive into the store, against inflating, CRC-checking
          and parsing the same entries with zlib and libxml2 alone, then
          decoding each distinct picture (equal bytes once) with libpng or
          libjpeg alone, on as many threads as the import's picture check may
          use: one per 8 pictures, at most 4 beside the caller and no more
          than the usable processors, fewer than 2 on the caller alone (limit
          1.5); "reader" is the entries read through the plugin's archive
          reader alone;
  export: writing the imported topics as BCF 2.1, against deflating the same
          entries' bytes (pictures copied: they do not shrink) into a file that
          replaces the previous one as safely as a save does (limit 1.15);
          "replace" is that last step (flush to disk, rename), which both pay
          and which costs the same whatever writes the bytes.
Best of the rounds each, and the time per topic for each size (flat when growth
is linear). The viewer is absent (its functions answer neutrally), so its work
is not counted.
Then peak memory, each case in a process of its own, as the peak resident size
above the process's base: one large entry (a packed model of 64 and 256 MiB
written in 4 MiB pieces, as the export packs it: at most about 4 pieces), an
own container of 1,100 snapshots of 1 MiB of zeros (1.7 MB on disk) loaded and
saved again, and BCF archives whose markup names one picture of zeros from many
viewpoints (30 MiB from 60, 32 KB on disk; 6 MiB from 300) imported, then
exported, saved in the project (its entries kept in memory, as the viewer keeps
them) and saved as an own container: about one picture, as it is read once and
shared. Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_bcf_exchange SHARED_DIR [rounds]\n");
        return 2;
    }
    const std::filesystem::path generator = std::filesystem::path(argv[1]) / "tools" / "gen_bcf.py";
    // At least one round: a non-numeric argument makes atoi answer 0, which becomes 1.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::filesystem::path folder = bench::ScratchFolder("ambrelon-bcf-exchange-bench");
    // The static's address lies inside this program's module, so ModuleFromAddress answers the
    // module the plugin is linked into.
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();

    std::printf("%6s %7s | %9s %9s %6s %9s | %9s %9s %6s %9s | %12s %12s\n", "topics", "entries", "import ms",
                "floor ms", "ratio", "reader ms", "export ms", "floor ms", "ratio", "replace ms",
                "import/topic", "export/topic");
    for (int topics : {100, 1000})
    {
        const std::string archive = (folder / ("synthetic-" + std::to_string(topics) + ".bcf")).string();
        // The generator runs through the shell with both paths in single quotes and its output
        // discarded. Any nonzero exit stops the bench with status 1.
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
        // Ratios are the import and export times over their floors. The per-topic columns divide
        // the best times by the topic count; for example, 2,000 ms over 1,000 topics prints 2.000
        // ms.
        std::printf("%6u %7zu | %9.1f %9.1f %6.2f %9.1f | %9.1f %9.1f %6.2f %9.1f | %9.3f ms %9.3f ms\n",
                    figures.topics, figures.entries, figures.import, figures.importFloor,
                    figures.import / figures.importFloor, figures.reader, figures.exportTime,
                    figures.exportFloor, figures.exportTime / figures.exportFloor, figures.replace,
                    figures.import / figures.topics, figures.exportTime / figures.topics);
    }
    // Flushed before each case, so the lines printed so far reach the output ahead of anything the
    // next case's child processes print.
    std::fflush(stdout);
    LargeEntries(folder);
    std::fflush(stdout);
    SnapshotBomb(plugin, folder);
    std::fflush(stdout);
    // 60 viewpoints naming one 30 MiB picture, then 300 naming one of 6 MiB.
    SharedPicture(plugin, folder, 60, 30);
    std::fflush(stdout);
    SharedPicture(plugin, folder, 300, 6);
    return 0;
}

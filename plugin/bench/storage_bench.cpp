// bench_plugin_storage: the plugin's entries of a large project. What it measures: kHelp (--help).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sched.h>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tlf_entry.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/bench_help.h"
#include "platform/win32/module.h"
#include "plugin/bench/bench_topics.h"
#include "plugin/plugin.h"

namespace
{

using bench::Bytes;
using bench::Milliseconds;
using bench::Text;

// Entries as the plugin wrote them, in order, to be written again by the streams alone.
struct CapturedEntries : TLFWriter
{
    // Holds one name and its bytes per begin_write_tlf call, in the order the plugin opened them.
    std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries;
    // Opens a new entry with no bytes. write_tlf fills whichever entry was opened last, so it
    // needs a begin_write_tlf first.
    bool begin_write_tlf(const char16_t* name) override
    {
        entries.emplace_back(name, std::vector<uint8_t>());
        return true;
    }
    bool write_tlf(void* buffer, uint32_t size) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        // assign replaces the entry's bytes, so an entry holds the buffer of the last write_tlf
        // made for it.
        entries.back().second.assign(p, p + size);
        return true;
    }
};

// The fixed seed 11 makes every run fill the same bytes. Topic i gets components 0x100000000 + i
// and 0x100000100 + i; for i = 5 these are 0x100000005 and 0x100000105. Each of its three comments
// selects and colours the first of them.
void Fill(Plugin& plugin, unsigned count)
{
    std::mt19937 random(11);
    TLCommentFile& store = *plugin.Store();
    for (unsigned i = 0; i < count; ++i)
    {
        Topic* topic = bench::AddTopic(store, random, i);
        topic->Components = {0x100000000ull + i, 0x100000100ull + i};
        for (int c = 0; c < 3; ++c)
        {
            Comment* comment = plugin.CreateCommentForTopic(topic);
            comment->CommentText = Text(u"Comment number ", c);
            comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
            comment->SetViewpointState(std::make_unique<std::vector<uint8_t>>(Bytes(random, 512)));
            comment->Viewpoint->Selection = {0x100000000ull + i};
            comment->Viewpoint->Coloring[0xFF0000FFu] = {0x100000000ull + i};
        }
    }
}

// The best times of a few rounds of saving and loading by the plugin and by the streams alone.
struct Times
{
    // Each field starts at 1e300 so the first round's std::min takes that round's time.
    double pluginSave = 1e300, pluginLoad = 1e300, streamsSave = 1e300, streamsLoad = 1e300;
    // Plugin total over streams total: with 130 + 70 ms against 100 + 60 ms, the ratio is 200 /
    // 160 = 1.25, within the 1.3 bound for free threads.
    double Ratio() const { return (pluginSave + pluginLoad) / (streamsSave + streamsLoad); }
};

// False when a save or load failed.
bool Measure(Plugin& plugin, unsigned count, CapturedEntries& captured, const std::filesystem::path& folder,
             int rounds, Times& best)
{
    // Two separate files keep the streams' container from overwriting the one the plugin loads.
    const UnicodeString byPlugin = pal::FromUtf8((folder / "plugin.comments2").string());
    const UnicodeString byStreams = pal::FromUtf8((folder / "streams.comments2").string());
    for (int round = 0; round < rounds; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        {
            FileTLFWriter writer(byPlugin, Plugin::TlfSubDirectory, true);
            // finish is called inside the timed scope, so completing the container is part of the
            // plugin's save time.
            if (!plugin.SaveCommentsToTLF(&writer) || !writer.finish()) return false;
        }
        best.pluginSave = std::min(best.pluginSave, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        {
            FileTLFReader reader(byPlugin, Plugin::TlfSubDirectory);
            if (!plugin.LoadCommentsFromTLF(&reader)) return false;
        }
        best.pluginLoad = std::min(best.pluginLoad, Milliseconds(start));
        // The load replaces the store, so a changed topic count shows entries lost on the round
        // trip.
        if (plugin.Store()->GetTopicCount() != count) return false;

        start = std::chrono::steady_clock::now();
        {
            FileTLFWriter writer(byStreams, Plugin::TlfSubDirectory, true);
            // The same names and bytes, in the captured order, go through the writer alone, with
            // no building of the plugin's document.
            for (auto& [name, data] : captured.entries)
                if (!writer.begin_write_tlf(name.c_str()) ||
                    !writer.write_tlf(data.data(), static_cast<uint32_t>(data.size())))
                    return false;
            if (!writer.finish()) return false;
        }
        best.streamsSave = std::min(best.streamsSave, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        {
            FileTLFReader reader(byStreams, Plugin::TlfSubDirectory);
            std::vector<uint8_t> read;
            // Every captured entry must read back in full under kMaxDocumentEntry, or the round
            // fails.
            for (const auto& entry : captured.entries)
                if (ReadTlfEntry(reader, entry.first, kMaxDocumentEntry, read) != TlfEntry::Read)
                    return false;
        }
        best.streamsLoad = std::min(best.streamsLoad, Milliseconds(start));
    }
    return true;
}

// Every thread of the process, and those it starts, on the first processor it may run on; false
// when that cannot be done.
bool OnOneProcessor()
{
    // The process may be limited to some processors, so the first one in its allowed set is the
    // one chosen.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed))
        ++cpu;
    // Reaching CPU_SETSIZE means the allowed set held no processor.
    if (cpu == CPU_SETSIZE) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (sched_setaffinity(std::atoi(task.path().filename().c_str()), sizeof one, &one) != 0) return false;
    return true;
}

void Print(const char* how, const Times& times, double limit)
{
    std::printf("%s\n", how);
    std::printf("  plugin:  save %8.1f ms  load %8.1f ms  total %8.1f ms\n", times.pluginSave,
                times.pluginLoad, times.pluginSave + times.pluginLoad);
    std::printf("  streams: save %8.1f ms  load %8.1f ms  total %8.1f ms\n", times.streamsSave,
                times.streamsLoad, times.streamsSave + times.streamsLoad);
    std::printf("  ratio %.2f (at most %.2f)\n", times.Ratio(), limit);
}

} // namespace

const char kHelp[] = R"(Usage: bench_plugin_storage [topics] [rounds]   (default 1000 8)

The plugin's entries of a large project: 1,000 topics, each with a 50 KB
snapshot, a view state and 3 comments with viewpoints, saved into an own
container and loaded back by the plugin object, against the named-entry streams
writing and reading the same entries (names and bytes) alone. Prints
milliseconds and the ratio (best of the rounds each), first with the threads
free, then with every thread of the process on one processor. The ratio must
stay at or below 1.3 with the threads free and at or below 1.5 on one processor
(exit code 2 above). On one processor the plugin's load varies most from round
to round on a busy machine: more rounds give steadier figures. Built with the
tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 8;
    const std::filesystem::path folder = bench::ScratchFolder("ambrelon-storage-bench");
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();
    // The store is filled and saved once into the capture before any timing. The streams then
    // replay exactly what the plugin writes.
    Fill(plugin, count);
    CapturedEntries captured;
    plugin.SaveCommentsToTLF(&captured);
    // The total size is only for the report line, printed in MB.
    size_t bytes = 0;
    for (const auto& entry : captured.entries)
        bytes += entry.second.size();

    // With a processor free for each thread the document is built and read beside the entries;
    // on one processor nothing hides its cost.
    const double limitFree = 1.3, limitOne = 1.5;
    // The free measurement must come first, because OnOneProcessor's pinning lasts for the rest of
    // the process.
    Times free, one;
    if (!Measure(plugin, count, captured, folder, rounds, free)) return 1;
    if (!OnOneProcessor() || !Measure(plugin, count, captured, folder, rounds, one)) return 1;
    std::printf("%u topics, %zu entries, %.1f MB; best of %d rounds\n", count, captured.entries.size(),
                bytes / 1048576.0, rounds);
    Print("threads free:", free, limitFree);
    Print("all on one processor:", one, limitOne);
    plugin.on_plugin_unload();
    std::filesystem::remove_all(folder);
    // Exit code 2 when either ratio passes its bound, and 1 earlier when any save, load or pinning
    // failed.
    return free.Ratio() <= limitFree && one.Ratio() <= limitOne ? 0 : 2;
}

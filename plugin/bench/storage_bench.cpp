// The plugin's entries of a large project: 1,000 topics, each with a 50 KB snapshot, a view state
// and 3 comments with viewpoints, saved into an own container and loaded back by the plugin
// object, against the named-entry streams writing and reading the same entries (names and bytes)
// alone. Prints milliseconds and the ratio (best of a few rounds each).
//   bench_plugin_storage [topics] [rounds]   (default 1000 3)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tlf_entry.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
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
    std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries;
    bool begin_write_tlf(const char16_t* name) override
    {
        entries.emplace_back(name, std::vector<uint8_t>());
        return true;
    }
    bool write_tlf(void* buffer, uint32_t size) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        entries.back().second.assign(p, p + size);
        return true;
    }
};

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

} // namespace

int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path folder = bench::ScratchFolder("ambrelon-storage-bench");
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();
    Fill(plugin, count);
    CapturedEntries captured;
    plugin.SaveCommentsToTLF(&captured);
    size_t bytes = 0;
    for (const auto& entry : captured.entries)
        bytes += entry.second.size();

    const UnicodeString byPlugin = pal::FromUtf8((folder / "plugin.comments2").string());
    const UnicodeString byStreams = pal::FromUtf8((folder / "streams.comments2").string());
    double pluginSave = 1e300, pluginLoad = 1e300, streamsSave = 1e300, streamsLoad = 1e300;
    for (int round = 0; round < rounds; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        {
            FileTLFWriter writer(byPlugin, Plugin::TlfSubDirectory, true);
            if (!plugin.SaveCommentsToTLF(&writer) || !writer.finish()) return 1;
        }
        pluginSave = std::min(pluginSave, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        {
            FileTLFReader reader(byPlugin, Plugin::TlfSubDirectory);
            if (!plugin.LoadCommentsFromTLF(&reader)) return 1;
        }
        pluginLoad = std::min(pluginLoad, Milliseconds(start));
        if (plugin.Store()->GetTopicCount() != count) return 1;

        start = std::chrono::steady_clock::now();
        {
            FileTLFWriter writer(byStreams, Plugin::TlfSubDirectory, true);
            for (auto& [name, data] : captured.entries)
                if (!writer.begin_write_tlf(name.c_str()) ||
                    !writer.write_tlf(data.data(), static_cast<uint32_t>(data.size())))
                    return 1;
            if (!writer.finish()) return 1;
        }
        streamsSave = std::min(streamsSave, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        {
            FileTLFReader reader(byStreams, Plugin::TlfSubDirectory);
            std::vector<uint8_t> read;
            for (const auto& entry : captured.entries)
                if (ReadTlfEntry(reader, entry.first, kMaxDocumentEntry, read) != TlfEntry::Read) return 1;
        }
        streamsLoad = std::min(streamsLoad, Milliseconds(start));
    }
    const double pluginTotal = pluginSave + pluginLoad;
    const double streamsTotal = streamsSave + streamsLoad;
    std::printf("%u topics, %zu entries, %.1f MB\n", count, captured.entries.size(), bytes / 1048576.0);
    std::printf("plugin:  save %8.1f ms  load %8.1f ms  total %8.1f ms\n", pluginSave, pluginLoad,
                pluginTotal);
    std::printf("streams: save %8.1f ms  load %8.1f ms  total %8.1f ms\n", streamsSave, streamsLoad,
                streamsTotal);
    std::printf("ratio %.2f (at most 1.30)\n", pluginTotal / streamsTotal);
    plugin.on_plugin_unload();
    std::filesystem::remove_all(folder);
    return pluginTotal <= 1.3 * streamsTotal ? 0 : 2;
}

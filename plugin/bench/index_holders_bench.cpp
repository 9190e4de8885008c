// The load of an own container whose index gives a topic's missing picture through many lines,
// each naming a holder of another kind that holds a large PNG one row short (8192 x 8192 pixels
// announced, 8191 rows of data): every line is refused, and the load's time per line shows what
// deciding each holder's kind costs. The holders keep equal bytes, as one shared picture copied.
// Prints the best load of the rounds in milliseconds, and per line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/shared_entries.h"
#include "archive/tlf_entry.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/module.h"
#include "plugin/bench/bench_topics.h"
#include "plugin/plugin.h"

namespace
{

constexpr uint32_t kSide = 8192;

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body)
{
    Put32(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A PNG made from the format's tables: an RGBA image of kSide x kSide pixels whose compressed data
// holds one row fewer (black, unfiltered).
std::vector<uint8_t> PngOneRowShort()
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Put32(header, kSide);
    Put32(header, kSide);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    const std::vector<uint8_t> rows(static_cast<size_t>(kSide - 1) * (1 + 4 * kSide), 0);
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> data(size);
    if (compress2(data.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK) std::abort();
    data.resize(size);
    PutChunk(png, "IDAT", data);
    PutChunk(png, "IEND", {});
    return png;
}

void Usage()
{
    std::printf("usage: bench_index_holders [lines] [rounds]   (default 32 3)\n"
                "Loads an own container whose index gives one topic's missing picture through [lines]\n"
                "lines, each naming a holder of another kind with an 8192 x 8192 PNG one row short,\n"
                "and prints the best load of [rounds] in milliseconds, and per line.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        Usage();
        return 0;
    }
    const int lines = argc > 1 ? std::atoi(argv[1]) : 32;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (lines < 1 || rounds < 1)
    {
        Usage();
        return 1;
    }
    const std::filesystem::path folder = bench::ScratchFolder("ambrelon-index-holders-bench");
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();
    Topic* topic = plugin.Store()->CreateTopic();
    topic->Title = u"A picture given only by the index";
    const std::string guid = pal::ToUtf8(topic->Guid.u16());

    // The document as the plugin writes it; the topic's picture only in the index.
    const UnicodeString path = pal::FromUtf8((folder / "holders.comments2").string());
    {
        FileTLFWriter writer(path, Plugin::TlfSubDirectory, true);
        if (!plugin.SaveCommentsToTLF(&writer) || !writer.finish()) return 1;
    }
    std::vector<uint8_t> document;
    {
        FileTLFReader reader(path, Plugin::TlfSubDirectory);
        if (ReadTlfEntry(reader, u"comments.xml", kMaxDocumentEntry, document) != TlfEntry::Read) return 1;
    }
    const std::vector<uint8_t> png = PngOneRowShort();
    std::string index;
    {
        FileTLFWriter writer(path, Plugin::TlfSubDirectory, true);
        if (!WriteTlfEntry(writer, u"comments.xml", document.data(), document.size(), EmptyEntry::Written))
            return 1;
        for (int i = 0; i < lines; ++i)
        {
            const std::string holder = "held" + std::to_string(i) + ".vs";
            if (!WriteTlfEntry(writer, pal::FromUtf8(holder), png.data(), png.size(), EmptyEntry::Written))
                return 1;
            index += guid + ".png\t" + holder + "\n";
        }
        if (!WriteTlfEntry(writer, SharedEntries::kIndexEntry, index.data(), index.size(),
                           EmptyEntry::Written) ||
            !writer.finish())
            return 1;
    }

    double best = 1e300;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            FileTLFReader reader(path, Plugin::TlfSubDirectory);
            if (!plugin.LoadCommentsFromTLF(&reader)) return 1;
        }
        best = std::min(best, bench::Milliseconds(start));
        // Every line is refused: the picture stays missing.
        if (plugin.Store()->GetTopicCount() != 1 ||
            plugin.Store()->GetImageForTopic(plugin.Store()->GetTopic(0)))
            return 2;
    }
    std::printf("%d index lines, each holder a %u x %u PNG one row short (%zu bytes), container %ju bytes\n",
                lines, kSide, kSide, png.size(),
                static_cast<uintmax_t>(std::filesystem::file_size(pal::ToUtf8(path.u16()))));
    std::printf("load: %.1f ms (best of %d), %.2f ms per line\n", best, rounds, best / lines);
    plugin.on_plugin_unload();
    std::filesystem::remove_all(folder);
    return 0;
}

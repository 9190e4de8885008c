// The BCF 2.1 export of a large store: topics with a 50 KB snapshot, a view state and 3 comments
// with viewpoints (selection, exceptions, colours), exported by the plugin object against the
// floor of deflating the same entries' bytes with zlib alone. The viewer's camera and clipping
// planes come from small stand-in functions. Prints milliseconds and the ratio (best of a few
// rounds each) for 100 topics and for the given count.
//   bench_bcf_export [topics] [rounds]   (default 1000 3)

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/file_tlf_reader.h"
#include "model/file_tlf_writer.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "plugin/bench/bench_topics.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"

namespace
{

using bench::Bytes;
using bench::Milliseconds;
using bench::Text;

// Replaces three viewer function pointers with fixed answers, so the export gets a camera,
// clipping planes and object GUIDs with no viewer present. main calls it right after
// load_viewer_functions.
void PlantViewer()
{
    viewer::p_get_direction_camera = [](void*, viewer::DirectionCamera* camera)
    {
        *camera = {};
        camera->view_point = {12.5, -3.25, 1.75};
        camera->direction = {0, 1, 0};
        camera->up = {0, 0, 1};
        camera->zoom = 1;
        camera->fov = 60;
    };
    viewer::p_get_cutting_planes = [](void*, viewer::CuttingPlane* planes, uint32_t count) -> uint32_t
    {
        // With null planes the function answers how many exist: 2. Otherwise it fills min(count,
        // 2) planes and answers that number. Plane 0 has normal (0,0,-1) through the origin; plane
        // 1 has normal (0,0,1) through z = 2.5.
        if (!planes) return 2;
        for (uint32_t i = 0; i < count && i < 2; ++i)
            planes[i] = {{0, 0, i ? 1.0 : -1.0}, {0, 0, 2.5 * i}};
        return std::min<uint32_t>(count, 2);
    };
    viewer::p_get_object_info2 = [](void*, const uint64_t* ids, viewer::ObjectInfo2* infos, uint32_t count)
    {
        // Every object answers the same GUID. The static pointer keeps the string valid after the
        // lambda returns.
        static const char16_t* const guid = u"3woirKUVTF1wlWXy6aBfQJ";
        for (uint32_t i = 0; i < count; ++i)
        {
            infos[i] = {};
            infos[i].id = ids[i];
            infos[i].guid = guid;
        }
    };
}

void Fill(Plugin& plugin, unsigned count)
{
    // The fixed seed makes each run, and each Measure, build the same store with the same bytes.
    std::mt19937 random(11);
    TLCommentFile& store = *plugin.comment_file;
    for (unsigned i = 0; i < count; ++i)
    {
        Topic* topic = bench::AddTopic(store, random, i);
        for (int c = 0; c < 3; ++c)
        {
            Comment* comment = store.CreateComment(topic);
            comment->Author = Text(u"user", c);
            comment->CommentText = Text(u"Comment number ", c);
            comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
            // 512 random bytes of view state for each comment.
            comment->SetViewpointState(new std::vector<uint8_t>(Bytes(random, 512)));
            Viewpoint& viewpoint = *comment->Viewpoint;
            viewpoint.DefaultVisibility = 1;
            // 10 selected and 10 excepted ids per viewpoint, in separate ranges. One colour maps
            // two ids that shift with the topic index.
            for (uint64_t k = 0; k < 10; ++k)
            {
                viewpoint.Selection.push_back(0x100000000ull + k);
                viewpoint.Exceptions.push_back(0x100000100ull + k);
            }
            viewpoint.Coloring[0xFF0000FFu] = {0x100000000ull + i, 0x100000001ull + i};
        }
    }
}

// Best times in milliseconds. bytes is the total inflated size of the exported entries.
struct Result
{
    size_t entries = 0;
    size_t bytes = 0;
    double plugin = 1e300;
    double floor = 1e300;
    double writer = 1e300;
};

// The export, best of the rounds, and the floor: the same entries' bytes through zlib's deflate
// (the zip writer's settings: default level, raw, window 2^15) with nothing else.
bool Measure(unsigned count, int rounds, const std::filesystem::path& folder, Result& result)
{
    // The static's address lies in this module, so the plugin is given this program's module.
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();
    Fill(plugin, count);
    const UnicodeString path = pal::FromUtf8((folder / "bench.bcf").string());
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!plugin.ExportBCF(path, FileFormat::Bcf_2_1)) return false;
        result.plugin = std::min(result.plugin, Milliseconds(start));
    }

    // The export is read back, untimed, so the floor and the writer handle exactly the bytes the
    // plugin wrote.
    std::vector<std::vector<uint8_t>> entries;
    std::vector<UnicodeString> names;
    {
        FileTLFReader reader(path, u"");
        reader.get_file_list(names);
        for (const UnicodeString& name : names)
        {
            if (!reader.begin_read_tlf(name.c_str())) return false;
            std::vector<uint8_t> bytes(reader.get_tlf_size());
            // Empty entries skip read_tlf. Any short read makes Measure fail.
            if (!bytes.empty() && reader.read_tlf(bytes.data(), static_cast<uint32_t>(bytes.size())) !=
                                      static_cast<int32_t>(bytes.size()))
                return false;
            result.bytes += bytes.size();
            entries.push_back(std::move(bytes));
        }
    }
    result.entries = entries.size();
    // One 64 KiB buffer reused for all output and discarded. The floor therefore counts
    // compression only, with no file writing.
    std::vector<uint8_t> out(1 << 16);
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        z_stream stream{};
        // -MAX_WBITS selects raw deflate with a 2^15 window and no zlib header or trailer; memory
        // level 8.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        for (std::vector<uint8_t>& entry : entries)
        {
            deflateReset(&stream);
            stream.next_in = entry.data();
            stream.avail_in = static_cast<uInt>(entry.size());
            int status;
            do
            {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                status = deflate(&stream, Z_FINISH);
            } while (status == Z_OK);
        }
        deflateEnd(&stream);
        result.floor = std::min(result.floor, Milliseconds(start));
    }
    // The same entries through the archive writer alone.
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        // The timed span includes finish, and each round rewrites the archive that was read back
        // above.
        FileTLFWriter writer(path, FileFormat::Bcf_2_1, u"", true);
        for (size_t i = 0; i < entries.size(); ++i)
            if (!writer.begin_write_tlf(names[i].c_str()) ||
                !writer.write_tlf(entries[i].data(), static_cast<uint32_t>(entries[i].size())))
                return false;
        if (!writer.finish()) return false;
        result.writer = std::min(result.writer, Milliseconds(start));
    }
    // The plugin is unloaded before it is destroyed at the end of the scope.
    plugin.on_plugin_unload();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ambrelon-bcf-export-bench";
    std::filesystem::create_directories(folder);
    // Points the application data folders into the scratch folder, which is removed at the end.
    setenv("AMBRELON_LOCAL_APPDATA", (folder / "local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder / "common").c_str(), 1);
    // The question about packing the model is answered No.
    pal::SetMessageBoxProvider([](HWND, const std::u16string&, const std::u16string&, UINT) { return IDNO; });
    load_viewer_functions();
    PlantViewer();

    bool within = true;
    // 100 topics first, or count when that is smaller, then count. With count at or below 100, one
    // size is measured twice.
    for (unsigned topics : {std::min(100u, count), count})
    {
        Result result;
        if (!Measure(topics, rounds, folder, result))
        {
            std::fprintf(stderr, "the export of %u topics failed\n", topics);
            return 1;
        }
        const double ratio = result.plugin / result.floor;
        std::printf(
            "%5u topics, %zu entries, %.1f MB: export %8.1f ms, archive writer alone %8.1f ms, deflate "
            "alone %8.1f ms, ratio %.2f (at most 1.15)\n",
            topics, result.entries, result.bytes / 1048576.0, result.plugin, result.writer, result.floor,
            ratio);
        // Any ratio above 1.15 makes main exit with 2 after cleaning up, while a failed export
        // exits with 1 and leaves the folder.
        within = within && ratio <= 1.15;
    }
    std::filesystem::remove_all(folder);
    return within ? 0 : 2;
}

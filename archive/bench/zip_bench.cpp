// bench_zip_write: the archive writer against deflating the same bytes alone. What it measures: kHelp
// (--help).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "archive/zip_write_file.h"
#include "platform/testkit/bench_help.h"

namespace
{

using Clock = std::chrono::steady_clock;

// Markup-like texts and picture-like bytes, as a BCF archive of 2,000 topics holds them.
std::vector<std::string> MakeEntries(size_t count)
{
    // Every third entry (i % 3 == 2: entries 2, 5, 8, …) is 24,000 bytes of picture-like data; the
    // others are 20 markup lines whose Guid numbers (i * 31 + k) differ by entry. A count of 6,000
    // gives 2,000 binary and 4,000 text entries.
    std::vector<std::string> entries;
    // A fixed seed makes every run, and both timed writers, see the same bytes.
    uint32_t seed = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        std::string data;
        if (i % 3 == 2)
        {
            data.resize(24000);
            for (size_t k = 0; k < data.size(); ++k)
            {
                seed = seed * 1103515245u + 12345u;
                // In each 64-byte stretch the first 40 bytes repeat k / 97, which compresses well,
                // and the last 24 take the seed's top byte, which barely does; for k = 100, 100 %
                // 64 = 36 < 40, so the byte is 100 / 97 = 1.
                data[k] = static_cast<char>((k % 64 < 40) ? (k / 97) & 0xFF : (seed >> 24));
            }
        }
        else
        {
            for (int k = 0; k < 20; ++k)
                data += "<Comment Guid=\"" + std::to_string(i * 31 + k) +
                        "\"><Date>2021-03-04T05:06:07.089Z</Date><Author>someone@example.com</Author>"
                        "<Comment>Text of the comment number " +
                        std::to_string(k) + "</Comment></Comment>\n";
        }
        entries.push_back(std::move(data));
    }
    return entries;
}

double DeflateToFile(const std::vector<std::string>& entries, const std::string& path)
{
    auto start = Clock::now();
    FILE* out = std::fopen(path.c_str(), "wb");
    std::vector<unsigned char> buffer;
    for (const std::string& data : entries)
    {
        z_stream stream{};
        // Negative window bits give raw deflate without a zlib header or checksum, one stream per
        // entry.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives room for the whole entry, so the single Z_FINISH call ends the stream
        // and total_out is all there is to write.
        buffer.resize(deflateBound(&stream, data.size()));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        deflate(&stream, Z_FINISH);
        std::fwrite(buffer.data(), 1, stream.total_out, out);
        deflateEnd(&stream);
    }
    std::fclose(out);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double WriteZip(const std::vector<std::string>& entries, const std::string& path)
{
    auto start = Clock::now();
    {
        Zip_Write_File zip(UnicodeString(pal::FromUtf8(path)), true, nullptr);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // Three entries per topic folder: entry 5 is named "Topic 1/entry5.bin".
            std::string name = "Topic " + std::to_string(i / 3) + "/entry" + std::to_string(i) + ".bin";
            zip.begin_write_file(name.c_str());
            zip.write_file(const_cast<char*>(entries[i].data()), static_cast<unsigned>(entries[i].size()));
        }
        zip.finish();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

const char kHelp[] = R"(Usage: bench_zip_write [entries]   (default 6000)

Writing a zip archive of 6,000 entries (markup-like texts and picture-like
bytes, as a BCF archive of 2,000 topics holds them) through the archive writer,
against zlib's deflate of the same bytes (each entry deflated on its own and
written to a file, as the archive does). Prints both times, best of 5 rounds,
and the ratio (target: at most 1.15). Built with the tests; build Release to
measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    size_t count = argc > 1 ? std::stoul(argv[1]) : 6000;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ambrelon-zip-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> entries = MakeEntries(count);
    size_t bytes = 0;
    for (const std::string& e : entries)
        bytes += e.size();
    double best = 1e9, bestZip = 1e9;
    // Both ways are timed in each round and only the fastest of five counts for each.
    for (int round = 0; round < 5; ++round)
    {
        best = std::min(best, DeflateToFile(entries, (dir / "raw.bin").string()));
        bestZip = std::min(bestZip, WriteZip(entries, (dir / "archive.zip").string()));
    }
    std::printf(
        "entries %zu, %.1f MB: zlib deflate %.3f s, zip archive %.3f s, ratio %.3f (target <= 1.15)\n", count,
        bytes / 1e6, best, bestZip, bestZip / best);
    std::filesystem::remove_all(dir);
    return 0;
}

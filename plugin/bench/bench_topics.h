#pragma once
// What the plugin's benchmarks share: their clock and the large stores they fill.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/tl_comment_file.h"
#include "model/topic.h"

namespace bench
{

inline double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A benchmark's scratch folder, made if need be, where the plugin keeps its settings too.
inline std::filesystem::path ScratchFolder(const char* name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    setenv("AMBRELON_LOCAL_APPDATA", (folder / "local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder / "common").c_str(), 1);
    return folder;
}

inline UnicodeString Text(const char16_t* stem, unsigned n)
{
    return UnicodeString(stem) + UnicodeString(std::to_string(n).c_str());
}

inline std::vector<uint8_t> Bytes(std::mt19937& random, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// Topic number i of a large store: texts, a 50 KB snapshot of noise and a view state.
inline Topic* AddTopic(TLCommentFile& store, std::mt19937& random, unsigned i)
{
    Topic* topic = store.CreateTopic();
    topic->Title = Text(u"Clash at grid line ", i);
    topic->Description = Text(u"The duct crosses the beam on level ", i % 12);
    topic->CreationAuthor = Text(u"user", i % 7);
    auto picture = std::make_unique<TMemoryStream>();
    const std::vector<uint8_t> png = Bytes(random, 50 * 1024);
    picture->Write(png.data(), static_cast<int>(png.size()));
    store.SetImageForTopic(topic, std::move(picture));
    store.SetViewerStateForTopic(topic, std::make_unique<std::vector<uint8_t>>(Bytes(random, 512)));
    return topic;
}

} // namespace bench

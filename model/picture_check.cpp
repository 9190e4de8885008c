#include "model/picture_check.h"

#include <algorithm>
#include <functional>
#include <future>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <zlib.h>

#include "model/comment.h"
#include "model/entry_bytes.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/gfx/jpeg_io.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/memory_stream.h"
#include "platform/win32/kernel.h"

namespace
{

// Threads that decode pictures beside the caller, at most, and the fewest pictures worth one.
constexpr size_t kMaxWorkers = 4;
constexpr size_t kPicturesPerWorker = 8;

// What does not even begin as a PNG or a JPEG is no picture, and costs nothing to keep apart.
bool BeginsAsPicture(const void* data, size_t size)
{
    return data && (IsJpegPicture(data, size) || pal::BeginsAsPng(data, size));
}

// Each picture a topic holds, its own and its viewpoints', in one order (null where a slot has none).
template <typename Visit>
void ForEachPicture(TLCommentFile& store, Topic* topic, Visit&& visit)
{
    visit(store.GetImageForTopic(topic));
    if (topic->OwnViewpoint) visit(topic->OwnViewpoint->Image.get());
    for (const auto& comment : topic->Comments)
        if (comment->Viewpoint) visit(comment->Viewpoint->Image.get());
    for (const auto& loose : topic->LooseViewpoints)
        visit(loose->Image.get());
}

} // namespace

PictureKind PictureCheck::KindOf(const void* data, size_t size)
{
    if (IsJpegPicture(data, size))
        return pal::JpegDecodes(data, size) ? PictureKind::Jpeg : PictureKind::None;
    return pal::PngDecodes(data, size) ? PictureKind::Png : PictureKind::None;
}

PictureCheck::Fingerprint PictureCheck::FingerprintOf(const void* data, size_t size)
{
    return {std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size)),
            static_cast<uint32_t>(crc32_z(0L, static_cast<const Bytef*>(data), size)), size};
}

PictureKind PictureCheck::Kind(const void* data, size_t size)
{
    if (!BeginsAsPicture(data, size)) return PictureKind::None;
    return KnownOrDecoded(data, size, FingerprintOf(data, size));
}

PictureKind PictureCheck::KnownOrDecoded(const void* data, size_t size, const Fingerprint& key)
{
    const auto known = m_known.find(key);
    if (known != m_known.end()) return known->second;
    const PictureKind kind = KindOf(data, size);
    m_known.emplace(key, kind);
    return kind;
}

void PictureCheck::CheckAhead(const std::vector<std::pair<const void*, size_t>>& pictures)
{
    CheckAheadKeys(pictures);
}

std::vector<std::optional<PictureCheck::Fingerprint>>
PictureCheck::CheckAheadKeys(const std::vector<std::pair<const void*, size_t>>& pictures)
{
    struct Ask
    {
        const void* data;
        size_t size;
        Fingerprint key;
        PictureKind kind;
        bool found;
    };
    std::vector<Ask> asks;
    std::vector<std::optional<Fingerprint>> keys;
    keys.reserve(pictures.size());
    std::unordered_set<Fingerprint, FingerprintHash> asked;
    for (const auto& [data, size] : pictures)
    {
        if (!BeginsAsPicture(data, size))
        {
            keys.emplace_back();
            continue;
        }
        const Fingerprint key = FingerprintOf(data, size);
        keys.emplace_back(key);
        if (!m_known.count(key) && asked.insert(key).second)
            asks.push_back({data, size, key, PictureKind::None, false});
    }
    const size_t workers = std::min(
        {size_t{kMaxWorkers}, size_t{pal::UsableProcessorCount()}, asks.size() / kPicturesPerWorker});
    // With one worker the asks decode them as they come.
    if (workers < 2) return keys;
    std::vector<std::future<void>> running;
    for (size_t worker = 0; worker < workers; ++worker)
    {
        try
        {
            // Each worker decodes every workers-th picture into its own slots; nothing escapes it.
            running.push_back(std::async(std::launch::async,
                                         [&asks, worker, workers]
                                         {
                                             for (size_t i = worker; i < asks.size(); i += workers)
                                             {
                                                 try
                                                 {
                                                     asks[i].kind = KindOf(asks[i].data, asks[i].size);
                                                     asks[i].found = true;
                                                 }
                                                 catch (...)
                                                 {
                                                 }
                                             }
                                         }));
        }
        catch (const std::system_error&)
        {
            // No thread to be had: what was not found is decoded when asked.
            break;
        }
    }
    for (std::future<void>& done : running)
        done.get();
    for (const Ask& ask : asks)
        if (ask.found) m_known.emplace(ask.key, ask.kind);
    return keys;
}

PictureKind PictureCheck::Kind(TMemoryStream& picture)
{
    return Kind(std::as_const(picture).Memory(), static_cast<size_t>(std::max<int64_t>(picture.Size(), 0)));
}

std::vector<Topic*> PictureCheck::TopicsWithDamagedPictures(TLCommentFile& store)
{
    // Every picture the topics hold, decoded ahead together, then asked about one by one.
    std::vector<std::pair<const void*, size_t>> pictures;
    auto add = [&](TMemoryStream* picture)
    {
        if (picture)
            pictures.emplace_back(std::as_const(*picture).Memory(),
                                  static_cast<size_t>(std::max<int64_t>(picture->Size(), 0)));
    };
    for (Topic* topic : store.Topics)
        ForEachPicture(store, topic, add);
    // The fingerprints taken ahead serve the asks: the pictures come again in the same order, every
    // one asked, even of a topic already found damaged.
    const std::vector<std::optional<Fingerprint>> keys = CheckAheadKeys(pictures);
    size_t next = 0;
    auto decodes = [&](TMemoryStream* picture)
    {
        if (!picture) return true;
        const size_t at = next++;
        return keys[at] &&
               KnownOrDecoded(pictures[at].first, pictures[at].second, *keys[at]) != PictureKind::None;
    };
    std::vector<Topic*> damaged;
    for (Topic* topic : store.Topics)
    {
        bool whole = true;
        ForEachPicture(store, topic, [&](TMemoryStream* picture) { whole = decodes(picture) && whole; });
        if (!whole) damaged.push_back(topic);
    }
    return damaged;
}

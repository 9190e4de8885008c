#include "model/picture_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "model/comment.h"
#include "model/entry_bytes.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/gfx/jpeg_io.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/memory_stream.h"

PictureKind PictureCheck::KindOf(const void* data, size_t size)
{
    if (IsJpegPicture(data, size))
        return pal::JpegDecodes(data, size) ? PictureKind::Jpeg : PictureKind::None;
    return pal::PngDecodes(data, size) ? PictureKind::Png : PictureKind::None;
}

PictureKind PictureCheck::Kind(const void* data, size_t size)
{
    // What does not even begin as a picture costs nothing to keep apart.
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data ||
        !(IsJpegPicture(data, size) ||
          (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)))
        return PictureKind::None;
    // The same bytes asked again (a picture that many records share) need no hash.
    if (const auto same = m_byAddress.find({data, size}); same != m_byAddress.end()) return same->second;
    const uint64_t key =
        std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size));
    const auto [from, to] = m_known.equal_range(key);
    const auto equal = std::find_if(
        from, to,
        [&](const auto& known)
        {
            const Known& other = known.second;
            return other.size == size && (other.data == data || std::memcmp(other.data, data, size) == 0);
        });
    const PictureKind kind = equal != to ? equal->second.kind : KindOf(data, size);
    if (equal == to) m_known.emplace(key, Known{data, size, kind});
    m_byAddress.emplace(std::pair{data, size}, kind);
    return kind;
}

PictureKind PictureCheck::Kind(TMemoryStream& picture)
{
    return Kind(std::as_const(picture).Memory(), static_cast<size_t>(std::max<int64_t>(picture.Size(), 0)));
}

std::vector<Topic*> PictureCheck::TopicsWithDamagedPictures(TLCommentFile& store)
{
    std::vector<Topic*> damaged;
    auto decodes = [this](TMemoryStream* picture) { return !picture || Kind(*picture) != PictureKind::None; };
    for (Topic* topic : store.Topics)
    {
        bool whole = decodes(store.GetImageForTopic(topic));
        if (topic->OwnViewpoint) whole = whole && decodes(topic->OwnViewpoint->Image.get());
        for (const auto& comment : topic->Comments)
            if (comment->Viewpoint) whole = whole && decodes(comment->Viewpoint->Image.get());
        for (const auto& loose : topic->LooseViewpoints)
            whole = whole && decodes(loose->Image.get());
        if (!whole) damaged.push_back(topic);
    }
    return damaged;
}

#include "model/picture_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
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
    Fingerprint key{std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size)),
                    static_cast<uint32_t>(crc32(0L, Z_NULL, 0)), size};
    const auto* bytes = static_cast<const Bytef*>(data);
    for (size_t done = 0; done < size;)
    {
        const uInt piece = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
        key.crc = static_cast<uint32_t>(crc32(key.crc, bytes + done, piece));
        done += piece;
    }
    const auto known = m_known.find(key);
    if (known != m_known.end()) return known->second;
    const PictureKind kind = KindOf(data, size);
    m_known.emplace(key, kind);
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

#include "model/comment_viewpoint_entries.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "archive/shared_entries.h"
#include "archive/tlf_entry.h"
#include "model/comment.h"
#include "model/topic.h"

namespace
{

// Comment viewpoints, then the viewpoints no comment took, topic by topic.
void ForEachViewpoint(TLCommentFile& store, const std::function<bool(Viewpoint&)>& action)
{
    for (Topic* topic : store.Topics)
    {
        for (const auto& comment : topic->Comments)
            if (comment->Viewpoint && !action(*comment->Viewpoint)) return;
        for (const auto& loose : topic->LooseViewpoints)
            if (!action(*loose)) return;
    }
}

// The whole entry, or nothing when it is missing, empty, too large or comes back short.
std::vector<uint8_t> ReadEntry(TLFReader& reader, const UnicodeString& name, uint32_t limit)
{
    std::vector<uint8_t> bytes;
    ReadTlfEntry(reader, name, limit, bytes);
    return bytes;
}

} // namespace

bool SaveCommentViewpointEntries(TLCommentFile& store, TLFWriter& writer)
{
    bool ok = true;
    ForEachViewpoint(store,
                     [&](Viewpoint& viewpoint)
                     {
                         // An empty picture or view state is no entry: it reads back as none.
                         if (viewpoint.Image)
                             ok = WriteTlfEntry(
                                 writer, viewpoint.Guid + u".png", std::as_const(*viewpoint.Image).Memory(),
                                 static_cast<uint64_t>(std::max<int64_t>(viewpoint.Image->Size(), 0)),
                                 EmptyEntry::Left);
                         if (ok && viewpoint.State)
                             ok = WriteTlfEntry(writer, viewpoint.Guid + u".vs", viewpoint.State->data(),
                                                viewpoint.State->size(), EmptyEntry::Left);
                         return ok;
                     });
    return ok;
}

void LoadCommentViewpointEntries(TLCommentFile& store, TLFReader& reader, void* pid)
{
    for (Topic* topic : store.Topics)
        if (topic->OwnViewpoint) topic->OwnViewpoint->pid = pid;
    // Viewpoints that name one picture share it.
    SharedEntries pictures(reader);
    ForEachViewpoint(
        store,
        [&](Viewpoint& viewpoint)
        {
            viewpoint.pid = pid;
            auto picture = std::make_unique<TMemoryStream>();
            if (pictures.Read(viewpoint.Guid + u".png", kMaxPictureEntry, *picture) == TlfEntry::Read &&
                picture->Size() > 0)
                viewpoint.Image = std::move(picture);
            std::vector<uint8_t> state = ReadEntry(reader, viewpoint.Guid + u".vs", kMaxViewStateEntry);
            if (!state.empty()) viewpoint.State = std::make_unique<std::vector<uint8_t>>(std::move(state));
            return true;
        });
}

/*
 * Walks every viewpoint a topic store holds, comment viewpoints first and then the loose ones, to
 * write or read their picture and view-state entries, which are named by viewpoint GUID. Saving
 * stops at the first failed write; loading gives each viewpoint the viewer handle and fills in
 * what the entries hold.
 */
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
    // Any false answer from the action ends the whole walk, not just the current topic.
    for (Topic* topic : store.Topics)
    {
        for (const auto& comment : topic->Comments)
            if (comment->Viewpoint && !action(*comment->Viewpoint)) return;
        for (const auto& loose : topic->LooseViewpoints)
            if (!action(*loose)) return;
    }
}

} // namespace

std::unique_ptr<std::vector<uint8_t>> ReadViewStateEntry(SharedEntries& entries, const UnicodeString& name)
{
    pal::SharedBytes bytes;
    // A failed read and a zero-length entry both give null, so an empty view state never comes
    // back as an empty vector.
    if (entries.Read(name, kMaxViewStateEntry, bytes) != TlfEntry::Read || bytes->empty()) return nullptr;
    return std::make_unique<std::vector<uint8_t>>(bytes->begin(), bytes->end());
}

bool SaveCommentViewpointEntries(TLCommentFile& store, SharedEntryWriter& writer)
{
    bool ok = true;
    ForEachViewpoint(store,
                     [&](Viewpoint& viewpoint)
                     {
                         // An empty picture or view state is no entry: it reads back as none.
                         if (viewpoint.Image)
                             ok = writer.Write(
                                 viewpoint.Guid + u".png", std::as_const(*viewpoint.Image).Memory(),
                                 static_cast<uint64_t>(std::max<int64_t>(viewpoint.Image->Size(), 0)),
                                 EmptyEntry::Left);
                         // A failed picture write skips the view state, and returning ok then
                         // stops the walk.
                         if (ok && viewpoint.State)
                             ok = writer.Write(viewpoint.Guid + u".vs", viewpoint.State->data(),
                                               viewpoint.State->size(), EmptyEntry::Left);
                         return ok;
                     });
    return ok;
}

void LoadCommentViewpointEntries(TLCommentFile& store, SharedEntries& entries, void* pid)
{
    // Topics' own viewpoints get the handle here because the walk below does not visit them.
    for (Topic* topic : store.Topics)
        if (topic->OwnViewpoint) topic->OwnViewpoint->pid = pid;
    // Viewpoints that name one picture share it.
    ForEachViewpoint(store,
                     [&](Viewpoint& viewpoint)
                     {
                         viewpoint.pid = pid;
                         auto picture = std::make_unique<TMemoryStream>();
                         if (entries.Read(viewpoint.Guid + u".png", kMaxPictureEntry, *picture) ==
                                 TlfEntry::Read &&
                             picture->Size() > 0)
                             viewpoint.Image = std::move(picture);
                         // The picture keeps its previous value when its entry does not read, but
                         // the view state is always replaced, by null when no entry reads.
                         viewpoint.State = ReadViewStateEntry(entries, viewpoint.Guid + u".vs");
                         return true;
                     });
}

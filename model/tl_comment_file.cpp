/*
 * The store owns its topics in Topics and keeps snapshot streams and view-state bytes in two maps
 * keyed by GUID; removing a topic or changing its GUID drops, moves or copies those entries. User
 * edits go through operations that end in Changed, which stamps the edited topic and calls the
 * owner's hook once. The plain overrides (CreateTopic, DeleteTopic, CreateComment, DeleteComment)
 * do not call the hook. Thumbnails are made on first request from the snapshot and cached on the
 * topic, with a failure flag so that a bad snapshot is not decoded again; setting or deleting a
 * snapshot resets both.
 */
#include "model/tl_comment_file.h"

#include <cstring>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/related_topic.h"
#include "model/topic.h"
#include "platform/dx/cx_alpha_bitmap.h"
#include "platform/win32/text_api.h"

TLCommentFile::TLCommentFile() = default;

TLCommentFile::~TLCommentFile() = default;

Topic* TLCommentFile::CreateTopic()
{
    auto topic = std::make_unique<Topic>();
    topic->Guid = CreateGuidString();
    topic->CreationDate = LocalDateTime::Now();
    // The four stamped fields take the current defaults of their lists; ReplaceList changes only
    // what later topics get.
    topic->TopicStatus = DefaultValues[TopicList::TopicStatus];
    topic->TopicType = DefaultValues[TopicList::TopicType];
    topic->Priority = DefaultValues[TopicList::Priority];
    topic->Stage = DefaultValues[TopicList::Stage];
    // The pointer is taken before the move, because `topic` is empty afterwards.
    Topic* created = topic.get();
    Topics.push_back(std::move(topic));
    return created;
}

void TLCommentFile::Remove(TopicVector::const_iterator where)
{
    // From here the store no longer lists the topic; it is destroyed when `topic` goes out of
    // scope at the end of Remove, after its map entries are gone.
    std::unique_ptr<Topic> topic = Topics.extract(where);
    DeleteImage(topic->Guid);
    // No operation reaches the view state of a deleted topic any more.
    ViewerStates.erase(topic->Guid);
}

void TLCommentFile::DeleteTopic(Topic* topic)
{
    // A pointer the list does not hold is ignored.
    auto it = std::find(Topics.begin(), Topics.end(), topic);
    if (it != Topics.end()) Remove(it);
}

void TLCommentFile::DeleteTopicsWithPluginTag(int64_t tag)
{
    // The size is checked on every pass because Remove shrinks Topics: with tags [5, 5, 7] and tag
    // 5, i stays 0 for two removals, then the 7 is kept.
    for (size_t i = 0; i < Topics.size();)
    {
        if (Topics[i]->PluginTag == tag)
            Remove(Topics.begin() + static_cast<std::ptrdiff_t>(i)); // the next topic moves into place i
        else
            ++i;
    }
}

void TLCommentFile::Changed(Topic* edited)
{
    // Null means a change to the store itself, such as a removal or a list; only the hook is
    // called.
    if (edited)
    {
        edited->ModifiedDate = LocalDateTime::Now();
        edited->ModifiedAuthor = m_author;
    }
    if (m_onChanged) m_onChanged();
}

void TLCommentFile::RenameTopic(Topic* topic, const UnicodeString& title)
{
    topic->Title = title;
    // Built after the title is set, so every rewritten reference carries the new title.
    const UnicodeString reference = RelatedTopicReference(*topic);
    for (Topic* any : Topics)
        for (UnicodeString& related : any->RelatedTopics)
            if (RefersToTopic(related, topic->Guid)) related = reference;
    Changed(topic);
}

void TLCommentFile::EditTopic(Topic* topic, const std::function<void(Topic&)>& edit)
{
    edit(*topic);
    Changed(topic);
}

bool TLCommentFile::EditComment(Topic* topic, Comment* comment, const UnicodeString& text,
                                const UnicodeString& author)
{
    // An unchanged text leaves the comment unstamped and the owner untold.
    if (text == comment->CommentText) return false;
    comment->CommentText = text;
    comment->ModifiedDate = LocalDateTime::Now();
    comment->ModifiedAuthor = author;
    Changed(topic);
    return true;
}

void TLCommentFile::RemoveComment(Topic* topic, Comment* comment)
{
    DeleteComment(topic, comment);
    Changed(topic);
}

void TLCommentFile::RemoveTopic(Topic* topic)
{
    // The topic may already be destroyed, so nothing is stamped; the hook is called even when the
    // pointer was not in the list.
    DeleteTopic(topic);
    Changed(nullptr);
}

void TLCommentFile::ReplaceList(TopicList::Enum kind, std::vector<UnicodeString> values,
                                const UnicodeString& defaultValue)
{
    DefaultValues[kind] = defaultValue;
    Lists[kind] = std::move(values);
    Changed(nullptr);
}

void TLCommentFile::TopicChanged(Topic* topic)
{
    Changed(topic);
}

std::vector<UnicodeString> TLCommentFile::RelatedTopicChoices(Topic* topic)
{
    std::vector<UnicodeString> choices;
    // One pass both collects every other topic's reference and rewrites the topic's own references
    // to each topic's current title.
    for (Topic* other : Topics)
    {
        const UnicodeString reference = RelatedTopicReference(*other);
        if (!SameGuid(other->Guid, topic->Guid)) choices.push_back(reference);
        for (UnicodeString& related : topic->RelatedTopics)
            if (RefersToTopic(related, other->Guid)) related = reference;
    }
    return choices;
}

Topic* TLCommentFile::GetTopic(uint32_t position)
{
    // Positions count from 0; past the end gives null.
    return position < Topics.size() ? Topics[position] : nullptr;
}

Topic* TLCommentFile::FindTopic(UnicodeString guid)
{
    return Topics.Find(guid);
}

Comment* TLCommentFile::CreateComment(Topic* topic)
{
    auto comment = std::make_unique<Comment>();
    comment->Guid = CreateGuidString();
    comment->Date = LocalDateTime::Now();
    Comment* result = comment.get();
    topic->Comments.push_back(std::move(comment));
    return result;
}

void TLCommentFile::DeleteComment(Topic* topic, Comment* comment)
{
    // A null topic is ignored.
    if (!topic) return;
    // Cleared before the search, so the active comment is reset even when `comment` is not found.
    topic->ActiveComment = nullptr;
    auto it = std::find_if(topic->Comments.begin(), topic->Comments.end(),
                           [comment](const std::unique_ptr<Comment>& c) { return c.get() == comment; });
    if (it == topic->Comments.end()) return;
    // The look-up maps must not keep pointers to what goes now.
    for (auto m = topic->CommentsByGuid.begin(); m != topic->CommentsByGuid.end();)
        m = m->second == comment ? topic->CommentsByGuid.erase(m) : std::next(m);
    // Only the comment's own viewpoint is unmapped; LooseViewpoints are not touched.
    if (Viewpoint* viewpoint = comment->GetViewpoint())
        for (auto m = topic->ViewpointsByGuid.begin(); m != topic->ViewpointsByGuid.end();)
            m = m->second == viewpoint ? topic->ViewpointsByGuid.erase(m) : std::next(m);
    // The comment is destroyed here, which is why it is used only in the steps above.
    topic->Comments.erase(it);
}

TMemoryStream* TLCommentFile::GetImageForTopic(Topic* topic)
{
    if (!topic) return nullptr;
    // Topic and comment snapshots share the Images map, each under its own GUID.
    auto it = Images.find(topic->Guid);
    return it == Images.end() ? nullptr : it->second.get();
}

TMemoryStream* TLCommentFile::GetImageForComment(Comment* comment)
{
    if (!comment) return nullptr;
    auto it = Images.find(comment->Guid);
    return it == Images.end() ? nullptr : it->second.get();
}

std::vector<uint8_t>* TLCommentFile::GetViewerStateForTopic(Topic* topic)
{
    if (!topic) return nullptr;
    auto it = ViewerStates.find(topic->Guid);
    return it == ViewerStates.end() ? nullptr : it->second.get();
}

namespace
{

// Stores the object under the key, erasing the entry for null.
template <class T>
void Put(std::map<UnicodeString, std::unique_ptr<T>>& map, const UnicodeString& key, std::unique_ptr<T> value)
{
    // insert_or_assign destroys any object held under the key before.
    if (value)
        map.insert_or_assign(key, std::move(value));
    else
        map.erase(key);
}

} // namespace

void TLCommentFile::SetImageForTopic(Topic* topic, std::unique_ptr<TMemoryStream> stream)
{
    if (!topic) return;
    // A new snapshot makes the cached thumbnail stale.
    topic->Thumbnail.reset();
    // Cleared so that the new snapshot gets its own attempt; a null stream resets the cache too.
    topic->ThumbnailFailed = false;
    Put(Images, topic->Guid, std::move(stream));
}

void TLCommentFile::SetViewerStateForTopic(Topic* topic, std::unique_ptr<std::vector<uint8_t>> state)
{
    if (!topic) return;
    Put(ViewerStates, topic->Guid, std::move(state));
}

void TLCommentFile::ChangeTopicGuid(Topic* topic, const UnicodeString& guid)
{
    // Copied before the assignment, which changes topic->Guid and tells the list.
    const UnicodeString from = topic->Guid;
    // The same GUID changes nothing, the maps included.
    if (from == guid) return;
    topic->Guid = guid;
    // Found after the reassignment, so this is another topic with the old GUID: two topics under
    // A, one renamed to B, leaves A's entries to the other and gives B copies.
    const bool stillHeld = Topics.Find(from) != nullptr;
    std::unique_ptr<TMemoryStream> image;
    if (auto it = Images.find(from); it != Images.end())
    {
        if (stillHeld)
        {
            image = std::make_unique<TMemoryStream>();
            image->LoadFromStream(it->second.get());
        }
        else
        {
            image = std::move(it->second);
            Images.erase(it);
        }
    }
    std::unique_ptr<std::vector<uint8_t>> state;
    if (auto it = ViewerStates.find(from); it != ViewerStates.end())
    {
        if (stillHeld)
            state = std::make_unique<std::vector<uint8_t>>(*it->second);
        else
        {
            state = std::move(it->second);
            ViewerStates.erase(it);
        }
    }
    // Whatever was kept under the new GUID is not the topic's.
    SetImageForTopic(topic, std::move(image));
    SetViewerStateForTopic(topic, std::move(state));
}

void TLCommentFile::DeleteImage(const UnicodeString& guid)
{
    // Without an image under the GUID, any thumbnail is left as it is.
    if (Images.erase(guid) == 0) return;
    // The GUID may be a comment's; only a topic holding it loses its cached thumbnail.
    if (Topic* topic = Topics.Find(guid))
    {
        topic->Thumbnail.reset();
        topic->ThumbnailFailed = false;
    }
}

TdxPNGImage* TLCommentFile::GetThumbnailForTopic(Topic* topic, int32_t height)
{
    if (!topic) return nullptr;
    // A cached thumbnail is returned whatever height is asked.
    if (topic->Thumbnail) return topic->Thumbnail.get();
    TMemoryStream* stream = GetImageForTopic(topic);
    if (!stream || height <= 0 || topic->ThumbnailFailed) return nullptr;
    // A snapshot that cannot be read, or whose thumbnail would be absurd, leaves the topic without
    // one until it gets another snapshot: the list asks at every paint and must not decode again.
    topic->ThumbnailFailed = true;
    try
    {
        stream->SetPosition(0);
        TdxPNGImage image;
        image.LoadFromStream(stream);
        if (image.Width() <= 0 || image.Height() <= 0) return nullptr;
        // In 64 bits: a 32-bit product overflows for wide pictures.
        const long long width = static_cast<long long>(height) * image.Width() / image.Height();
        // The limit is 2^26 pixels: at height 100, a width of 671089 or more is refused.
        if (width <= 0 || width * height > MaxSnapshotPixels) return nullptr;
        TcxAlphaBitmap bitmap(static_cast<int>(width), height);
        image.StretchDraw(bitmap.Canvas(), TRect(0, 0, static_cast<int>(width), height), 255);
        // The unique_ptr takes ownership of the created image.
        topic->Thumbnail.reset(TdxPNGImage::CreateFromBitmap(&bitmap));
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    topic->ThumbnailFailed = false;
    return topic->Thumbnail.get();
}

namespace
{

const UnicodeString& TextKey(const Topic* topic, SortColumn column)
{
    switch (column)
    {
    case SortColumn::Title:
        return topic->Title;
    case SortColumn::Description:
        return topic->Description;
    case SortColumn::Author:
        return topic->CreationAuthor;
    case SortColumn::Status:
        return topic->TopicStatus;
    case SortColumn::Type:
        return topic->TopicType;
    case SortColumn::Priority:
        return topic->Priority;
    // Stage, and any column not named above.
    default:
        return topic->Stage;
    }
}

} // namespace

void TLCommentFile::SortTopics(SortColumn column, SortType direction)
{
    // Any direction other than Ascending sorts descending.
    const bool descending = direction != SortType::Ascending;
    if (column == SortColumn::Date)
    {
        // Dates compare by their raw value; equal dates keep no defined order.
        if (descending)
            Topics.Sort([](const Topic* a, const Topic* b)
                        { return a->CreationDate.Val > b->CreationDate.Val; });
        else
            Topics.Sort([](const Topic* a, const Topic* b)
                        { return a->CreationDate.Val < b->CreationDate.Val; });
        return;
    }
    if (static_cast<int>(column) < 1 || static_cast<int>(column) > 8) return; // not a key: order kept
    // The shell's natural order (StrCmpLogicalW): the collation of the user's locale without regard
    // to case, runs of digits by value.
    Topics.Sort(
        [column, descending](const Topic* a, const Topic* b)
        {
            const std::u16string& x = TextKey(a, column).u16();
            const std::u16string& y = TextKey(b, column).u16();
            // CompareStringW answers 1, 2 or 3 for less, equal or greater, so subtracting
            // CSTR_EQUAL gives -1, 0 or 1; its failure value 0 gives -2, read as less.
            const int order =
                CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_DIGITSASNUMBERS, x.data(),
                               static_cast<int>(x.size()), y.data(), static_cast<int>(y.size())) -
                CSTR_EQUAL;
            // Both directions use a strict comparison, so equal keys are never ordered before each
            // other.
            return descending ? order > 0 : order < 0;
        });
}

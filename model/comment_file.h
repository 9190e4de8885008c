#pragma once
// The topic store's abstract side: the seven value lists with their default values, the
// operations every store offers, the sort keys, and the date conversions of the documents.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/document_dialect.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"

class Comment;
class TdxPNGImage;
class Topic;

namespace TopicList
{
// The value lists, in the order of the store, the default lists and the documents.
enum Enum : int32_t
{
    TopicStatus = 0,
    TopicType = 1,
    Stage = 2,
    Priority = 3,
    Label = 4,
    SnippetType = 5,
    UserIdType = 6
};
constexpr int Count = 7;
} // namespace TopicList

enum class SortColumn : int32_t
{
    Title = 1,
    Description = 2,
    Author = 3,
    Date = 4,
    Status = 5,
    Type = 6,
    Priority = 7,
    Stage = 8
};

// Every value other than 0 sorts descending.
enum class SortType : int32_t
{
    Ascending = 0,
    Descending = 1
};

class CommentFile
{
public:
    CommentFile();
    virtual ~CommentFile();

    CommentFile(const CommentFile&) = delete;
    CommentFile& operator=(const CommentFile&) = delete;

    virtual Topic* CreateTopic() = 0;
    virtual void DeleteTopic(Topic* topic) = 0;
    virtual unsigned GetTopicCount() = 0;
    virtual Topic* GetTopic(uint32_t position) = 0;
    virtual Topic* FindTopic(UnicodeString guid) = 0;
    virtual Comment* CreateComment(Topic* topic) = 0;
    virtual void DeleteComment(Topic* topic, Comment* comment) = 0;
    virtual TMemoryStream* GetImageForTopic(Topic* topic) = 0;
    virtual TdxPNGImage* GetThumbnailForTopic(Topic* topic, int32_t height) = 0;
    // The store keeps the snapshot (none: the topic's goes); a null topic takes nothing.
    virtual void SetImageForTopic(Topic* topic, std::unique_ptr<TMemoryStream> stream) = 0;
    virtual void DeleteImage(const UnicodeString& guid) = 0;
    virtual std::vector<uint8_t>* GetViewerStateForTopic(Topic* topic) = 0;
    // The same for the view state.
    virtual void SetViewerStateForTopic(Topic* topic, std::unique_ptr<std::vector<uint8_t>> state) = 0;
    virtual void SortTopics(SortColumn column, SortType direction) = 0;

    // A date text of a document of that dialect (ISO 8601, or else the user's locale).
    // Unreadable texts give the current time, except an ISO text with a '.' whose part before the
    // first '.' is no date either: that raises EConvertError.
    static TDateTime ConvertToTDateTime(const UnicodeString& text, const DocumentDialect& dialect);
    // "yyyy-mm-ddThh:nn:ss.zzzZ" from the value's own fields (no zone conversion).
    static UnicodeString ConvertFromTDateTime(TDateTime value);

    // Indexed by TopicList::Enum.
    std::array<std::vector<UnicodeString>, TopicList::Count> Lists;
    std::array<UnicodeString, TopicList::Count> DefaultValues;
};

#pragma once
// One comment of a topic; it owns its viewpoint.

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/file_format.h"
#include "model/document_dialect.h"
#include "model/local_date_time.h"
#include "model/viewpoint.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

class Topic;

class Comment
{
public:
    // Empty; ModifiedDate is the time of construction.
    Comment();
    // Read from a Comment element; not committed. Without stored modification data it counts as
    // modified at the time of reading, by nobody.
    Comment(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect = {});
    // The same from the own topics document; `readAt` is the time of reading.
    Comment(const pal::XmlElementReader& element, const DocumentDialect& dialect,
            const LocalDateTime& readAt);
    ~Comment();

    Comment(const Comment&) = delete;
    Comment& operator=(const Comment&) = delete;

    // Format 0 is the own topics document; 1 to 3 the Comment element of a BCF markup.
    // The dialect is the own document's; BCF markups have their own.
    void LoadFromXMLNode(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect = {});
    // `topic` is the topic the comment belongs to.
    void SaveToXMLNode(_di_IXMLNode node, Topic* topic, const FileFormat& format);
    // The Comment element of the own topics document; reading it in the document's dialect.
    void SaveToOwnElement(const pal::XmlElementBuilder& node) const;
    void LoadFromOwnElement(const pal::XmlElementReader& node, const DocumentDialect& dialect);

    ::Viewpoint* GetViewpoint() const { return Viewpoint.get(); }
    // The viewpoint's snapshot; null without viewpoint or snapshot.
    TMemoryStream* GetViewpointImage() const;
    // Replaces the viewpoint's snapshot. Callers make the viewpoint first; without one the stream
    // is freed and nothing else changes.
    void SetViewpointImage(std::unique_ptr<TMemoryStream> image);
    // Replaces the viewpoint's view state; without a viewpoint the blob is freed.
    void SetViewpointState(std::unique_ptr<std::vector<uint8_t>> state);

    bool Committed = false;
    UnicodeString Guid;
    LocalDateTime Date;
    UnicodeString Author;
    UnicodeString CommentText;
    LocalDateTime ModifiedDate;
    // Empty: never modified.
    UnicodeString ModifiedAuthor;
    UnicodeString VerbalStatus;
    UnicodeString Status;
    UnicodeString TopicGuid;
    UnicodeString ReplyToComment;
    std::unique_ptr<::Viewpoint> Viewpoint;
    UnicodeString ViewpointGuid;

private:
    void SaveToBcfNode(const _di_IXMLNode& node, const Topic* topic, const FileFormat& format);
    void LoadFromBcfNode(const _di_IXMLNode& node, const FileFormat& format);
};

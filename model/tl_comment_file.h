#pragma once
// The topic store: every topic of the open model, with snapshot pictures and view states keyed by
// topic GUID, the value lists and the project texts of an imported archive.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "model/comment_file.h"
#include "model/picture_check.h"
#include "model/topic_vector.h"
#include "platform/xml/xml_body_writer.h"
#include "platform/xml/xml_intf.h"

class TStream;

class TLCommentFile : public CommentFile
{
public:
    // Snapshots above this many pixels get no thumbnail.
    static constexpr long long MaxSnapshotPixels = 1LL << 26;

    TLCommentFile();
    ~TLCommentFile() override;

    Topic* CreateTopic() override;
    void DeleteTopic(Topic* topic) override;
    unsigned GetTopicCount() override { return static_cast<unsigned>(Topics.size()); }
    Topic* GetTopic(uint32_t position) override;
    Topic* FindTopic(UnicodeString guid) override;
    Comment* CreateComment(Topic* topic) override;
    void DeleteComment(Topic* topic, Comment* comment) override;
    TMemoryStream* GetImageForTopic(Topic* topic) override;
    TdxPNGImage* GetThumbnailForTopic(Topic* topic, int32_t height) override;
    void SetImageForTopic(Topic* topic, std::unique_ptr<TMemoryStream> stream) override;
    void DeleteImage(const UnicodeString& guid) override;
    std::vector<uint8_t>* GetViewerStateForTopic(Topic* topic) override;
    void SetViewerStateForTopic(Topic* topic, std::unique_ptr<std::vector<uint8_t>> state) override;
    void SortTopics(SortColumn column, SortType direction) override;

    // The owner's hook, told after every edit made through the operations below. Loading, imports
    // and captures go round it.
    void SetOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }
    // The name the edits below are stamped with.
    void SetAuthor(const UnicodeString& author) { m_author = author; }
    const UnicodeString& Author() const { return m_author; }
    // What the store's pictures were found to be, by content: a load fills it, exports ask it.
    PictureCheck& Pictures() { return m_pictures; }
    // The edits of the user. An edit of a topic stamps it with the time and the author. Each tells
    // the owner once.
    // A new title; every related-topic text naming the topic takes it.
    void RenameTopic(Topic* topic, const UnicodeString& title);
    // Any other change of the topic, made by `edit`.
    void EditTopic(Topic* topic, const std::function<void(Topic&)>& edit);
    // A new comment text, with the comment's own stamp; false when the text is the same.
    bool EditComment(Topic* topic, Comment* comment, const UnicodeString& text, const UnicodeString& author);
    void RemoveComment(Topic* topic, Comment* comment);
    void RemoveTopic(Topic* topic);
    // A value list and its default replaced; no topic is edited.
    void ReplaceList(TopicList::Enum kind, std::vector<UnicodeString> values,
                     const UnicodeString& defaultValue);
    // An edit the owner made on the topic itself (its view, its label).
    void TopicChanged(Topic* topic);
    // The references the topic can choose from (every other topic's); its own references are
    // renewed to the titles of now first.
    std::vector<UnicodeString> RelatedTopicChoices(Topic* topic);

    // The topic takes that GUID, and its snapshot and view state go with it: copied while another
    // topic still holds the GUID it had, which they were kept under.
    void ChangeTopicGuid(Topic* topic, const UnicodeString& guid);

    bool HasTopic(Topic* topic) const { return Topics.Contains(topic); }
    void DeleteTopicsWithPluginTag(int64_t tag);
    TMemoryStream* GetImageForComment(Comment* comment);

    // The body of the own topics document: the seven value lists, then one Topic per topic.
    // Writing appends it to the document element, or hands it to a writer child by child (what
    // the storage does, so that the document is never held whole); reading appends the topics
    // after those held, read in the dialect of the document's version.
    void SaveToXml(_di_IXMLDocument document);
    void SaveToXml(pal::XmlBodyWriter& body);
    void LoadFromXml(_di_IXMLDocument document, const DocumentDialect& dialect);
    // The dialect of a document whose element it is, or nothing for a document refused.
    using AcceptRoot = std::function<std::optional<DocumentDialect>(const _di_IXMLNode& root)>;
    // Reads the document from its markup while it is parsed, each Topic as soon as its element is
    // complete, so that a large document is read while it is in the processor's cache and never
    // held whole. `acceptRoot` sees the document element (with its attributes) before its body and
    // tells its dialect; when it answers nothing, the body is not read, though the markup is still
    // checked to its end. Answers whether the body was read. Malformed markup throws
    // EXMLDocError, possibly after topics were added, as a failure of the body does.
    bool LoadFromXml(TStream* stream, const AcceptRoot& acceptRoot);

    // In screen and document order; owned.
    TopicVector Topics;
    std::map<UnicodeString, std::unique_ptr<TMemoryStream>> Images;
    std::map<UnicodeString, std::unique_ptr<std::vector<uint8_t>>> ViewerStates;
    UnicodeString ProjectId;
    UnicodeString ProjectName;
    UnicodeString ExtensionSchema;

private:
    // Takes the topic out of the list, drops its snapshot and view state, deletes it.
    void Remove(TopicVector::const_iterator where);
    // Stamps the topic (if any) and tells the owner.
    void Changed(Topic* edited);

    std::function<void()> m_onChanged;
    UnicodeString m_author;
    PictureCheck m_pictures;
};

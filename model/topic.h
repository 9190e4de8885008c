#pragma once
// One topic: its fields, its comments (owned, one of them active), its 3D label, BimSnippet and
// document references (owned), the objects attached to it and a cached thumbnail of its snapshot.
// The store creates, holds and deletes topics; everyone else edits them in place.
//
// The element readers and writers (SaveToXMLNode, LoadFromXMLNode) and the reading constructors
// are defined with the documents they read and write.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "archive/file_format.h"
#include "model/bim_snippet.h"
#include "model/comment.h"
#include "model/document_reference.h"
#include "model/local_date_time.h"
#include "model/model_text.h"
#include "model/tooltip.h"
#include "model/topic_guid.h"
#include "model/viewpoint.h"
#include "model/xml_element.h"
#include "platform/dx/dx_png_image.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

class Topic
{
public:
    // Empty: texts, lists and maps empty, dates 0, Index -1, flags false, PluginTag 0.
    Topic();
    // Read from a Topic element; then not committed and PluginTag 0.
    Topic(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect = {});
    virtual ~Topic();

    Topic(const Topic&) = delete;
    Topic& operator=(const Topic&) = delete;

    // Format 0 is the own topics document; 1 to 3 the BCF markup's Topic element.
    virtual void SaveToXMLNode(_di_IXMLNode node, const FileFormat& format);
    // The dialect is the own document's; BCF markups have their own.
    virtual void LoadFromXMLNode(_di_IXMLNode node, const FileFormat& format,
                                 const DocumentDialect& dialect = {});
    // The BCF 2.1 and 2.0 Topic element (formats 2 and 3).
    void SaveToXMLNode_2(_di_IXMLNode node, const FileFormat& format);
    // The Topic element of the own topics document.
    void SaveToOwnElement(const pal::XmlElementBuilder& node) const;
    // The Components element and its Component children.
    void saveComponentsToXml(const pal::XmlElementBuilder& node) const;
    void loadComponentsFromXml(const pal::XmlElementReader& node);

    // The comment at that position (from 0), null past the end.
    virtual Comment* GetComment(uint32_t position) const;
    // Gives the comment a new GUID: CommentsByGuid follows, and so do the answers to its old one
    // when that named this comment alone.
    void RenewCommentGuid(Comment& comment);

    // The labels as one display text: "• A  • B".
    UnicodeString GetLabelsString() const;
    Comment* GetActiveComment() const { return ActiveComment; }
    // The active comment's snapshot; null without active comment, viewpoint or snapshot.
    TMemoryStream* GetActiveCommentImage() const;

    bool Committed = false;
    std::unique_ptr<::Tooltip> Tooltip;
    TopicGuid Guid;
    UnicodeString TopicStatus;
    UnicodeString Title;
    UnicodeString TopicType;
    UnicodeString Stage;
    UnicodeString Priority;
    int32_t Index = -1;
    std::vector<UnicodeString> Labels;
    UnicodeString ReferenceLink;
    LocalDateTime CreationDate;
    UnicodeString CreationAuthor;
    // 0: unset.
    LocalDateTime ModifiedDate;
    UnicodeString ModifiedAuthor;
    // 0: unset.
    LocalDateTime DueDate;
    UnicodeString AssignedTo;
    UnicodeString Description;
    std::unique_ptr<::BimSnippet> BimSnippet;
    std::vector<std::unique_ptr<DocumentReference>> DocumentReferences;
    // "title (GUID)", or a bare lower-case GUID no topic matched.
    std::vector<UnicodeString> RelatedTopics;
    // 0 for the user's topics; the hash of the name of the plugin that made it otherwise.
    int64_t PluginTag = 0;
    std::unique_ptr<TdxPNGImage> Thumbnail;
    // The snapshot held could not be made into a thumbnail; it is not tried again.
    bool ThumbnailFailed = false;
    std::vector<std::unique_ptr<Comment>> Comments;
    std::vector<uint64_t> Components;
    Comment* ActiveComment = nullptr;
    // Not owning; GUIDs compared without case.
    std::map<UnicodeString, Viewpoint*, GuidLess> ViewpointsByGuid;
    std::map<UnicodeString, Comment*, GuidLess> CommentsByGuid;
    // Viewpoints a BCF import read that no comment took (ViewpointsByGuid points to them too).
    std::vector<std::unique_ptr<::Viewpoint>> LooseViewpoints;
    // The topic's own view: its GUID and components; its picture and view state are the store's,
    // under the topic's GUID. When the GUID is a comment viewpoint's, that viewpoint is the view.
    // Null until the view is captured, read or exported.
    std::unique_ptr<::Viewpoint> OwnViewpoint;

private:
    void SaveToBcf10Node(const _di_IXMLNode& node);
    void LoadFromBcfNode(const _di_IXMLNode& node, const FileFormat& format);
    // The attributes and fields both documents keep alike, each only when present (the creation
    // date always); dates through the document's reader, reals of the label in its dialect.
    void LoadFields(const pal::XmlElementReader& node, const xml_element::ElementChildren& children,
                    xml_element::DateReader readDate, const DocumentDialect& dialect);
};

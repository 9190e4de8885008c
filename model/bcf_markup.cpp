// The Topic and Comment elements of a BCF markup document ("markup.bcf"), versions 1.0, 2.0 and 2.1.
#include <string_view>

#include "model/bcf_text.h"
#include "model/comment.h"
#include "model/guid_owners.h"
#include "model/model_text.h"
#include "model/own_document.h"
#include "model/related_topic.h"
#include "model/topic.h"
#include "model/xml_element.h"
#include "platform/rtl/conversion.h"

using namespace std::literals;
using namespace xml_element;

namespace
{

void RequireBcf(const FileFormat& format)
{
    if (format != FileFormat::Bcf_1_0 && format != FileFormat::Bcf_2_1 && format != FileFormat::Bcf_2_0)
        throw EXMLDocError(u"Unknown BCF format");
}

// Writers of BCF need every required part of a BimSnippet: the schema wants both children and a
// type. A snippet the topics window attached without filling it says nothing and is left out.
void SaveBimSnippet(const _di_IXMLNode& topicNode, const BimSnippet& snippet)
{
    if (snippet.SnippetType.IsEmpty() && snippet.Reference.IsEmpty() && snippet.ReferenceSchema.IsEmpty())
        return;
    _di_IXMLNode node = topicNode->AddChild(Tag(u"BimSnippet"));
    node->Attributes(u"SnippetType") =
        snippet.SnippetType.IsEmpty() ? UnicodeString(u"Unknown") : snippet.SnippetType;
    node->Attributes(u"isExternal") = BoolText(snippet.isExternal);
    AddText(node, u"Reference", snippet.Reference);
    AddText(node, u"ReferenceSchema", snippet.ReferenceSchema);
}

// BCF 2.0 names the reference elements in the plural.
void SaveDocumentReference(const _di_IXMLNode& topicNode, const DocumentReference& reference,
                           const FileFormat& format)
{
    _di_IXMLNode node = topicNode->AddChild(
        Tag(format == FileFormat::Bcf_2_0 ? u"DocumentReferences" : u"DocumentReference"));
    if (IsGuidShape(reference.Guid)) node->Attributes(u"Guid") = reference.Guid;
    node->Attributes(u"isExternal") = BoolText(reference.isExternal);
    AddTextIfAny(node, u"ReferencedDocument", reference.ReferencedDocument);
    AddTextIfAny(node, u"Description", reference.Description);
}

} // namespace

// ---- Topic ----

void Topic::SaveToBcf10Node(const _di_IXMLNode& node)
{
    node->Attributes(u"Guid") = static_cast<const UnicodeString&>(Guid);
    AddText(node, u"Title", Title);
}

void Topic::SaveToXMLNode_2(_di_IXMLNode node, const FileFormat& format)
{
    const bool v20 = format == FileFormat::Bcf_2_0;
    node->Attributes(u"Guid") = static_cast<const UnicodeString&>(Guid);
    if (!TopicStatus.IsEmpty()) node->Attributes(u"TopicStatus") = TopicStatus;
    if (!TopicType.IsEmpty()) node->Attributes(u"TopicType") = TopicType;
    AddTextIfAny(node, u"ReferenceLink", ReferenceLink);
    AddText(node, u"Title", Title);
    AddTextIfAny(node, u"Priority", Priority);
    if (Index != -1) AddText(node, u"Index", Decimal(Index));
    for (const UnicodeString& label : Labels)
        AddText(node, u"Labels", label);
    AddText(node, u"CreationDate", BcfDateText(CreationDate));
    AddText(node, u"CreationAuthor", CreationAuthor);
    if (ModifiedDate != 0)
    {
        AddText(node, u"ModifiedDate", BcfDateText(ModifiedDate));
        AddText(node, u"ModifiedAuthor", ModifiedAuthor);
    }
    if (!v20 && DueDate != 0) AddText(node, u"DueDate", BcfDateText(DueDate));
    AddTextIfAny(node, u"AssignedTo", AssignedTo);
    if (!v20) AddTextIfAny(node, u"Stage", Stage);
    AddTextIfAny(node, u"Description", Description);
    if (BimSnippet) SaveBimSnippet(node, *BimSnippet);
    for (const auto& reference : DocumentReferences)
        SaveDocumentReference(node, *reference, format);
    // Entries that give no GUID (nothing a reader could match) are left out.
    for (const UnicodeString& related : RelatedTopics)
    {
        if (related.IsEmpty()) continue;
        const UnicodeString guid = RelatedTopicGuid(related);
        if (IsGuidShape(guid)) AddGuidChild(node, v20 ? u"RelatedTopics" : u"RelatedTopic", guid);
    }
}

void Topic::LoadFromBcfNode(const _di_IXMLNode& node, const FileFormat& format)
{
    RequireBcf(format);
    Children children = node->ChildNodes();
    Guid = RequiredAttribute(node, u"Guid"sv);
    Title = UnicodeString();
    ChildText(children, u"Title"sv, Title);
    if (format == FileFormat::Bcf_1_0) return;

    // Without its element the creation author is empty.
    CreationAuthor = UnicodeString();
    // A label element (no BCF one) holds its reals as every writer of labels writes them, with a
    // '.'.
    const pal::XmlElementReader element = pal::XmlElementReader::Of(node);
    LoadFields(element, ElementChildren(element), BcfDateTime, DocumentDialect{});
    if (_di_IXMLNode snippet = FindChild(children, u"BimSnippet"sv))
    {
        BimSnippet = std::make_unique<::BimSnippet>();
        BimSnippet->LoadFromXmlNode(pal::XmlElementReader::Of(snippet));
    }
    // Both versions' spellings of references and related topics are taken: tools mix them up.
    for (const auto& [name, child] : children.Elements())
    {
        if (name == u"Labels"sv)
            Labels.push_back(child->Text());
        else if (name == u"DocumentReference"sv || name == u"DocumentReferences"sv)
        {
            auto reference = std::make_unique<DocumentReference>();
            reference->LoadFromXmlNode(pal::XmlElementReader::Of(child));
            DocumentReferences.push_back(std::move(reference));
        }
        else if (name == u"RelatedTopic"sv || name == u"RelatedTopics"sv)
        {
            // A braced or spaced GUID names the topic of the GUID it spells, as a topic's own does.
            const UnicodeString guid = RequiredAttribute(child, u"Guid"sv);
            const UnicodeString spelled = SpelledGuid(guid);
            RelatedTopics.push_back((spelled.IsEmpty() ? guid : spelled).LowerCase());
        }
    }
}

// ---- Comment ----

void Comment::SaveToBcfNode(const _di_IXMLNode& node, const Topic* topic, const FileFormat& format)
{
    const bool v10 = format == FileFormat::Bcf_1_0;
    const bool v20 = format == FileFormat::Bcf_2_0;
    node->Attributes(u"Guid") = Guid;
    // An empty verbal status is left out: the archive's extension schema restricts the values.
    if (v20 && !VerbalStatus.IsEmpty()) AddText(node, u"VerbalStatus", VerbalStatus);
    if (v10 || v20) AddText(node, u"Status", Status);
    AddText(node, u"Date", BcfDateText(Date));
    AddText(node, u"Author", Author);
    AddText(node, u"Comment", CommentText);
    if (v10 || v20)
        AddGuidChild(node, u"Topic", topic ? static_cast<const UnicodeString&>(topic->Guid) : TopicGuid);
    if (v10) return;
    if (Viewpoint && !Viewpoint->Guid.IsEmpty()) AddGuidChild(node, u"Viewpoint", Viewpoint->Guid);
    // An answer to something that is no GUID names nothing a reader could find.
    if (v20 && IsGuidShape(ReplyToComment)) AddGuidChild(node, u"ReplyToComment", ReplyToComment);
    if (!ModifiedAuthor.IsEmpty())
    {
        AddText(node, u"ModifiedDate", BcfDateText(ModifiedDate));
        AddText(node, u"ModifiedAuthor", ModifiedAuthor);
    }
}

void Comment::LoadFromBcfNode(const _di_IXMLNode& node, const FileFormat& format)
{
    RequireBcf(format);
    Children children = node->ChildNodes();
    Guid = RequiredAttribute(node, u"Guid"sv);
    if (format != FileFormat::Bcf_2_1)
    {
        ChildText(children, u"VerbalStatus"sv, VerbalStatus);
        if (!ChildText(children, u"Status"sv, Status)) Status = u"Unknown";
    }
    Date = RequiredDate(children, u"Date"sv, BcfDateTime);
    // Archives of other tools leave them out; such a comment is read with an empty one.
    Author = UnicodeString();
    CommentText = UnicodeString();
    ChildText(children, u"Author"sv, Author);
    ChildText(children, u"Comment"sv, CommentText);
    if (format == FileFormat::Bcf_1_0) return;
    if (format == FileFormat::Bcf_2_0)
    {
        if (_di_IXMLNode topic = FindChild(children, u"Topic"sv))
            TopicGuid = RequiredAttribute(topic, u"Guid"sv);
        if (_di_IXMLNode reply = FindChild(children, u"ReplyToComment"sv))
            ReplyToComment = RequiredAttribute(reply, u"Guid"sv);
    }
    // Tools write an empty Viewpoint element for a comment without one.
    if (_di_IXMLNode viewpoint = FindChild(children, u"Viewpoint"sv))
        OptionalAttribute(viewpoint, u"Guid"sv, ViewpointGuid);
    OptionalDate(children, u"ModifiedDate"sv, ModifiedDate, BcfDateTime);
    ChildText(children, u"ModifiedAuthor"sv, ModifiedAuthor);
}

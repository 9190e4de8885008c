/*
 * Reads and writes the store's own XML document: the value lists, then every topic with its
 * fields, comments, components, references, related topics and viewpoints. Saving builds elements
 * through SaveBody, either on a loaded DOM or through a streaming body writer. Loading goes
 * through DocumentBody, either directly over a DOM's children or child by child from a stream,
 * where lists and topics are held back until Finish commits them together. Dates are written as
 * local clock times; a daylight one also carries a Utc attribute, which ReadMoment turns back into
 * the same moment.
 */
#include "model/own_document.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/related_topic.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/xml_element.h"
#include "platform/rtl/conversion.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/string_utils.h"
#include "platform/xml/xml_body_writer.h"
#include "platform/xml/xml_document.h"

using namespace std::literals;
using namespace xml_element;

namespace
{

// Element names of the value lists, in the order of TopicList::Enum.
const char16_t* const ListElements[TopicList::Count] = {
    u"TopicStatus", u"TopicType", u"Stage", u"Priority", u"Label", u"SnippetType", u"UserIdType"};

// A text of blanks only would read back as nothing (white space between elements is dropped):
// its element says that its spaces are kept.
void AddUserText(const pal::XmlElementBuilder& parent, std::u16string_view name, const UnicodeString& text)
{
    const pal::XmlElementBuilder element = parent.AddChild(name);
    element.SetText(text);
    const std::u16string& units = text.u16();
    // Empty text and text with any character other than a blank return here. Only a text of
    // blanks, such as "  ", gets xml:space="preserve".
    if (units.empty() || units.find_first_not_of(u" \t\r\n") != std::u16string::npos) return;
    element.SetAttribute(u"xml:space", u"preserve");
}

void AddUserTextIfAny(const pal::XmlElementBuilder& parent, std::u16string_view name,
                      const UnicodeString& text)
{
    if (!text.IsEmpty()) AddUserText(parent, name, text);
}

// The local clock time, as the document always held it; a clock time of the repeated hour that
// is read with the daylight offset also names its moment, so that it reads back as that moment.
void AddDate(const pal::XmlElementBuilder& parent, std::u16string_view name, const LocalDateTime& value)
{
    const pal::XmlElementBuilder element = parent.AddChild(name);
    element.SetText(CommentFile::ConvertFromTDateTime(value));
    // Only a clock time flagged as daylight gets the Utc attribute. Any other value is read back
    // from its clock text alone.
    if (value.Daylight())
        element.SetAttribute(u"Utc", CommentFile::ConvertFromTDateTime(value.ToUniversal()));
}

// The moment a date element names beside its clock time, while that is still the clock time of
// the moment here (a document read in another time zone keeps its clock times).
void ReadMoment(const ElementChildren& children, std::u16string_view name, LocalDateTime& value)
{
    UnicodeString text;
    TDateTime universal;
    const pal::XmlElementReader element = FindChild(children, name);
    // A missing element, a missing Utc attribute or an unparsable one leaves the value as the
    // clock text gave it.
    if (!element || !OptionalAttribute(element, u"Utc"sv, text) || !TryISO8601ToDate(text, universal, true))
        return;
    const LocalDateTime moment = LocalDateTime::FromUniversal(universal);
    // The Utc moment is taken only while its local clock time equals the text's. The assignment
    // then also brings in the daylight flag that FromUniversal set, so a later save writes Utc
    // again.
    if (SameDateTime(moment, value)) value = moment;
}

LocalDateTime IsoDate(const UnicodeString& text)
{
    return CommentFile::ConvertToTDateTime(text, OwnDocumentDialect(2));
}

LocalDateTime LocaleDate(const UnicodeString& text)
{
    return CommentFile::ConvertToTDateTime(text, OwnDocumentDialect(1));
}

DateReader DateReaderOf(const DocumentDialect& dialect)
{
    // The iso8601Dates flag alone chooses between the two readers, and each reader parses with a
    // fixed dialect of its own.
    return dialect.iso8601Dates ? IsoDate : LocaleDate;
}

UnicodeString Hex8(uint32_t value)
{
    // Eight upper-case hexadecimal digits, most significant first and padded with zeros: 0xFF0000
    // gives "00FF0000".
    std::u16string text(8, u'0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[i] = u"0123456789ABCDEF"[value & 15];
    return UnicodeString(std::move(text));
}

// A signed 64-bit decimal integer; nothing for anything else.
std::optional<int64_t> ComponentId(std::u16string_view text)
{
    // Short texts are narrowed into the stack buffer; a longer one goes into a string sized to the
    // text.
    char digits[32];
    std::string longer;
    char* narrow = digits;
    if (text.size() > sizeof digits)
    {
        longer.resize(text.size());
        narrow = longer.data();
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A unit outside ASCII can be no digit or minus sign, so it rejects the id at once.
        if (text[i] > 0x7F) return std::nullopt;
        narrow[i] = static_cast<char>(text[i]);
    }
    int64_t value = 0;
    const char* end = narrow + text.size();
    // std::from_chars accepts a leading minus but no plus sign or blank, so " 12" and "+12" give
    // nothing.
    auto result = std::from_chars(narrow, end, value);
    // An empty text, a value outside int64_t, or trailing characters such as "12a" all give
    // nothing.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

void SaveIds(const pal::XmlElementBuilder& parent, const std::vector<uint64_t>& ids)
{
    // Ids are written as signed decimals, so an id above INT64_MAX appears negative; LoadIds casts
    // it back to the same uint64_t.
    for (uint64_t id : ids)
        AddText(parent, u"Component", Decimal(static_cast<int64_t>(id)));
}

// The Component children: ids that are no integer are skipped. An id 0 (an object the viewer
// did not know) is kept, as it was written.
std::vector<uint64_t> LoadIds(const pal::XmlElementReader& parent)
{
    std::vector<uint64_t> ids;
    for (pal::XmlElementReader child = parent.FirstChild(); child; child = child.NextSibling())
    {
        if (child.Name() != u"Component"sv) continue;
        // The cast restores the unsigned id: "-1" gives 0xFFFFFFFFFFFFFFFF, the id that SaveIds
        // wrote as -1.
        if (const std::optional<int64_t> id = ComponentId(child.Text().u16()))
            ids.push_back(static_cast<uint64_t>(*id));
    }
    return ids;
}

// IFC GUIDs of objects the model could not resolve, beside the ids.
void SaveGuids(const pal::XmlElementBuilder& parent, const std::vector<UnicodeString>& guids)
{
    for (const UnicodeString& guid : guids)
        AddText(parent, u"IfcGuid", guid);
}

std::vector<UnicodeString> LoadGuids(const pal::XmlElementReader& parent)
{
    std::vector<UnicodeString> guids;
    for (pal::XmlElementReader child = parent.FirstChild(); child; child = child.NextSibling())
    {
        if (child.Name() != u"IfcGuid"sv) continue;
        UnicodeString guid = child.Text();
        // Empty IfcGuid elements are dropped.
        if (!guid.IsEmpty()) guids.push_back(std::move(guid));
    }
    return guids;
}

void SavePoint(const pal::XmlElementBuilder& node, double x, double y, double z)
{
    // ToStr keeps six decimals, so coordinates are rounded to 0.000001 when saved.
    node.SetAttribute(u"X", ToStr(x));
    node.SetAttribute(u"Y", ToStr(y));
    node.SetAttribute(u"Z", ToStr(z));
}

void LoadPoint(const pal::XmlElementReader& node, double& x, double& y, double& z)
{
    // FromStr gives 0 for an attribute that holds no number.
    x = FromStr(RequiredAttribute(node, u"X"sv));
    y = FromStr(RequiredAttribute(node, u"Y"sv));
    z = FromStr(RequiredAttribute(node, u"Z"sv));
}

uint32_t HexWord(const UnicodeString& text)
{
    // The text is narrowed to UTF-8 so that from_chars can read it in base 16, where no "0x"
    // prefix is taken.
    std::string narrow = pal::ToUtf8(text.u16());
    uint32_t value = 0;
    const char* end = narrow.data() + narrow.size();
    auto result = std::from_chars(narrow.data(), end, value, 16);
    // An empty text, a value above 32 bits, a prefix such as "0x" or trailing characters all
    // throw. "00FF0000" gives 0xFF0000.
    if (narrow.empty() || result.ec != std::errc() || result.ptr != end)
        throw EXMLDocError(u"'" + text + u"' is not a colour");
    return value;
}

} // namespace

// ---- Value lists and the body ----

void SaveListToXml(const pal::XmlElementBuilder& element, const std::vector<UnicodeString>& list,
                   const UnicodeString& defaultValue)
{
    // The default is left out only when it is empty, and LoadListElement resets a missing default
    // to empty, so the value survives a save and a load.
    if (!defaultValue.IsEmpty()) element.SetAttribute(u"Default", defaultValue);
    for (const UnicodeString& entry : list)
        AddUserText(element, u"Value", entry);
}

namespace
{

void LoadListElement(const pal::XmlElementReader& element, std::vector<UnicodeString>& list,
                     UnicodeString& defaultValue)
{
    // The list is cleared first, so the element replaces the list rather than adding to it.
    list.clear();
    // The writer leaves out only an empty default.
    if (!OptionalAttribute(element, u"Default", defaultValue)) defaultValue = UnicodeString();
    for (pal::XmlElementReader child = element.FirstChild(); child; child = child.NextSibling())
    {
        if (child.Name() != u"Value"sv) continue;
        UnicodeString text = child.Text();
        // Empty Value elements are dropped, so an empty entry written by AddUserText does not come
        // back on loading.
        if (!text.IsEmpty()) list.push_back(std::move(text));
    }
}

} // namespace

void LoadListFromXml(_di_IXMLDocument document, const UnicodeString& name, std::vector<UnicodeString>& list,
                     UnicodeString& defaultValue)
{
    // Without the named child, both the list and its default are left as they were.
    if (_di_IXMLNode element = document->DocumentElement()->ChildNodes()->FindNode(name))
        LoadListElement(pal::XmlElementReader::Of(element), list, defaultValue);
}

namespace
{

// The body, each child of the document element made by `add` from its name.
template <class AddChild>
void SaveBody(TLCommentFile& store, AddChild add)
{
    // Value lists are written first, in TopicList order, and then the topics in store order.
    for (int kind = 0; kind < TopicList::Count; ++kind)
        SaveListToXml(add(ListElements[kind]), store.Lists[kind], store.DefaultValues[kind]);
    for (Topic* topic : store.Topics)
        topic->SaveToOwnElement(add(u"Topic"));
}

} // namespace

void TLCommentFile::SaveToXml(_di_IXMLDocument document)
{
    const pal::XmlElementBuilder root = pal::XmlElementBuilder::Of(document->DocumentElement());
    // Children are added to the loaded DOM's document element; the stream overload differs only in
    // how each child is made.
    SaveBody(*this, [&root](std::u16string_view name) { return root.AddChild(name); });
}

void TLCommentFile::SaveToXml(pal::XmlBodyWriter& body)
{
    SaveBody(*this, [&body](std::u16string_view name) { return body.AddChild(name); });
}

namespace
{

// Reads the children of the document element, in document order: the first element of each value
// list and every Topic. What is read goes into the store at once, or, for a reader that commits,
// all together at the end, so that a failure leaves the store as it was.
class DocumentBody
{
public:
    // m_first is the store's topic count before reading. Finish hands it to RestoreRelatedTopics.
    DocumentBody(TLCommentFile& store, bool commits, const DocumentDialect& dialect)
        : m_store(store), m_commits(commits), m_dialect(dialect), m_first(store.Topics.size())
    {
    }

    void Read(const _di_IXMLNode& child)
    {
        // Text, comments and other nodes that are not elements are skipped.
        if (child->NodeType() != ntElement) return;
        const std::u16string_view name = child->NodeNameView();
        if (name == u"Topic"sv)
        {
            // The topic reads its whole subtree in its constructor, so if that throws, nothing is
            // pushed for it.
            auto topic = std::make_unique<Topic>(child, FileFormat::OwnDocument, m_dialect);
            // A committing reader holds topics aside until Finish. Otherwise each topic enters the
            // store at once, so topics read before a failure stay in it.
            if (m_commits)
                m_topics.push_back(std::move(topic));
            else
                m_store.Topics.push_back(std::move(topic));
            return;
        }
        for (int kind = 0; kind < TopicList::Count; ++kind)
            if (name == ListElements[kind])
            {
                List& list = m_lists[kind];
                // Only the first element of each list is read; a repeated one is ignored.
                if (list.read) return;
                list.read = true;
                const pal::XmlElementReader element = pal::XmlElementReader::Of(child);
                if (!m_commits)
                {
                    LoadListElement(element, m_store.Lists[kind], m_store.DefaultValues[kind]);
                    return;
                }
                list.defaultValue = m_store.DefaultValues[kind];
                // The element is read into the pending list, and the store's list stays unchanged
                // until Finish.
                LoadListElement(element, list.values, list.defaultValue);
                return;
            }
    }
    // Once every child was read.
    void Finish()
    {
        if (m_commits)
        {
            // Only lists whose element appeared replace the store's; every other list keeps its
            // values.
            for (int kind = 0; kind < TopicList::Count; ++kind)
                if (m_lists[kind].read)
                {
                    m_store.Lists[kind] = std::move(m_lists[kind].values);
                    m_store.DefaultValues[kind] = std::move(m_lists[kind].defaultValue);
                }
            // Committed topics are appended after those the store already held, in document order.
            m_store.Topics.reserve(m_store.Topics.size() + m_topics.size());
            for (auto& topic : m_topics)
                m_store.Topics.push_back(std::move(topic));
            m_topics.clear();
        }
        // Runs for both kinds of reader, once every new topic is in the store.
        RestoreRelatedTopics(m_store, m_first);
    }

private:
    // A value list held until commit; read records that its element was met, which also makes a
    // repeated element ignored.
    struct List
    {
        bool read = false;
        std::vector<UnicodeString> values;
        UnicodeString defaultValue;
    };
    TLCommentFile& m_store;
    const bool m_commits;
    DocumentDialect m_dialect;
    const size_t m_first;
    List m_lists[TopicList::Count];
    std::vector<std::unique_ptr<Topic>> m_topics;
};

} // namespace

void TLCommentFile::LoadFromXml(_di_IXMLDocument document, const DocumentDialect& dialect)
{
    // One walk through the document element's children (of a large document, far apart in memory).
    DocumentBody reader(*this, false, dialect);
    _di_IXMLNodeList children = document->DocumentElement()->ChildNodes();
    const int count = children->Count();
    // Room is reserved as though every child were a Topic; list elements and nodes that are not
    // elements just leave it unused.
    Topics.reserve(Topics.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        reader.Read(children->Get(i));
    // Reached only when no Read threw.
    reader.Finish();
}

bool TLCommentFile::LoadFromXml(TStream* stream, const AcceptRoot& acceptRoot)
{
    std::optional<DocumentBody> body;
    TXMLDocument::BodyReader reader;
    // Called for the root. acceptRoot chooses the dialect or refuses the root with an empty
    // optional; without acceptRoot the default dialect is used.
    reader.root = [&](const _di_IXMLNode& root)
    {
        const std::optional<DocumentDialect> dialect = acceptRoot ? acceptRoot(root) : DocumentDialect{};
        // A refused root leaves body empty, so every child is skipped and the call returns false.
        if (dialect) body.emplace(*this, true, *dialect);
    };
    reader.child = [&](const _di_IXMLNode& child)
    {
        if (body) body->Read(child);
        return true;
    };
    auto* document = new TXMLDocument(nullptr);
    // The interface pointer keeps a reference to the document until the call ends, including when
    // loading throws.
    _di_IXMLDocument keep(document);
    document->LoadFromStream(stream, reader);
    // Finish runs only after the whole stream was read without throwing; then the pending lists
    // and topics enter the store together.
    if (body) body->Finish();
    return body.has_value();
}

// ---- Topic ----

Topic::Topic(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect) : Topic()
{
    LoadFromXMLNode(node, format, dialect);
    // Committed and PluginTag are reset after loading, whatever LoadFromXMLNode set.
    Committed = false;
    PluginTag = 0;
}

void Topic::SaveToXMLNode(_di_IXMLNode node, const FileFormat& format)
{
    // BCF 1.0 and the later BCF formats have writers of their own; only the own document goes on
    // to SaveToOwnElement.
    if (format == FileFormat::Bcf_1_0) return SaveToBcf10Node(node);
    if (format != FileFormat::OwnDocument) return SaveToXMLNode_2(node, format);
    SaveToOwnElement(pal::XmlElementBuilder::Of(node));
}

void Topic::SaveToOwnElement(const pal::XmlElementBuilder& node) const
{
    node.SetAttribute(u"Guid", static_cast<const UnicodeString&>(Guid));
    // Status and type become attributes only when set; LoadFields reads them as optional.
    if (!TopicStatus.IsEmpty()) node.SetAttribute(u"TopicStatus", TopicStatus);
    if (!TopicType.IsEmpty()) node.SetAttribute(u"TopicType", TopicType);
    AddUserText(node, u"Title", Title);
    AddTextIfAny(node, u"Priority", Priority);
    // The creation date is always written, since LoadFields reads it with RequiredDate.
    AddDate(node, u"CreationDate", CreationDate);
    AddUserText(node, u"CreationAuthor", CreationAuthor);
    AddTextIfAny(node, u"Stage", Stage);
    AddUserTextIfAny(node, u"Description", Description);
    if (Tooltip) Tooltip->SaveToXMLNode(node.AddChild(u"Tooltip"));
    for (const auto& comment : Comments)
        comment->SaveToOwnElement(node.AddChild(u"Comment"));
    saveComponentsToXml(node);
    AddTextIfAny(node, u"ReferenceLink", ReferenceLink);
    // -1 marks no index, and then the element is left out; LoadFields reads a present one back
    // with StrToInt after trimming.
    if (Index != -1) AddText(node, u"Index", ToStr(static_cast<int>(Index)));
    for (const UnicodeString& label : Labels)
        AddUserText(node, u"Labels", label);
    // A zero ModifiedDate writes neither the date nor its author.
    if (ModifiedDate != 0)
    {
        AddDate(node, u"ModifiedDate", ModifiedDate);
        AddUserText(node, u"ModifiedAuthor", ModifiedAuthor);
    }
    if (DueDate != 0) AddDate(node, u"DueDate", DueDate);
    AddUserTextIfAny(node, u"AssignedTo", AssignedTo);
    if (BimSnippet) BimSnippet->SaveToTopicNode(node);
    for (const auto& reference : DocumentReferences)
        reference->SaveToTopicNode(node);
    // Kept in the form readers of this document always accepted.
    for (const UnicodeString& related : RelatedTopics)
        node.AddChild(u"RelatedTopic").SetAttribute(u"Guid", RelatedTopicGuid(related));
    // The topic's own view is written as Viewpoint and the others as LooseViewpoint; loading tells
    // them apart by these names.
    if (OwnViewpoint) SaveViewpointToXml(node, *OwnViewpoint, u"Viewpoint");
    for (const auto& loose : LooseViewpoints)
        SaveViewpointToXml(node, *loose, u"LooseViewpoint");
}

void Topic::LoadFromXMLNode(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect)
{
    // Any BCF format goes to LoadFromBcfNode; only the own document is read here.
    if (format != FileFormat::OwnDocument) return LoadFromBcfNode(node, format);
    // The elements are read directly: a large document holds thousands of them.
    const pal::XmlElementReader element = pal::XmlElementReader::Of(node);
    ElementChildren children(element);
    Guid = RequiredAttribute(element, u"Guid"sv);
    ChildText(children, u"Title"sv, Title);
    LoadFields(element, children, DateReaderOf(dialect), dialect);
    // LoadFields first reads each date from its clock text; a date that also has a Utc attribute
    // may then become the daylight moment it names.
    for (auto [name, date] : {std::pair{u"CreationDate"sv, &CreationDate},
                              std::pair{u"ModifiedDate"sv, &ModifiedDate}, std::pair{u"DueDate"sv, &DueDate}})
        ReadMoment(children, name, *date);

    // Comments and labels are counted first, so that each vector grows once.
    size_t comments = 0, labels = 0;
    for (const auto& element : children.Elements())
    {
        comments += element.first == u"Comment"sv;
        labels += element.first == u"Labels"sv;
    }
    Comments.reserve(Comments.size() + comments);
    Labels.reserve(Labels.size() + labels);
    // The time of reading, for the topic's comments that were never modified.
    const LocalDateTime readAt = comments ? LocalDateTime::Now() : LocalDateTime();
    for (const auto& [name, child] : children.Elements())
    {
        if (name == u"Comment"sv)
            Comments.push_back(std::make_unique<Comment>(child, dialect, readAt));
        else if (name == u"Labels"sv)
            Labels.push_back(child.Text());
    }
    loadComponentsFromXml(element);
    if (const pal::XmlElementReader snippet = FindChild(children, u"BimSnippet"sv))
    {
        BimSnippet = std::make_unique<::BimSnippet>();
        BimSnippet->LoadFromXmlNode(snippet);
    }
    for (const auto& [name, child] : children.Elements())
    {
        if (name == u"DocumentReference"sv)
        {
            auto reference = std::make_unique<DocumentReference>();
            reference->LoadFromXmlNode(child);
            DocumentReferences.push_back(std::move(reference));
        }
        else if (name == u"RelatedTopic"sv)
            RelatedTopics.push_back(RequiredAttribute(child, u"Guid"sv).LowerCase());
    }
    // Only the first Viewpoint child becomes the topic's own view.
    if (const pal::XmlElementReader own = FindChild(children, u"Viewpoint"sv))
        OwnViewpoint = LoadViewpointFromXml(own);
    for (const auto& [name, child] : children.Elements())
        if (name == u"LooseViewpoint"sv) LooseViewpoints.push_back(LoadViewpointFromXml(child));
    // Comment viewpoints are found by GUID, as those of other comments added in the window.
    for (const auto& comment : Comments)
        if (comment->Viewpoint) ViewpointsByGuid[comment->Viewpoint->Guid] = comment->Viewpoint.get();
    for (const auto& loose : LooseViewpoints)
        ViewpointsByGuid.emplace(loose->Guid, loose.get());
}

void Topic::LoadFields(const pal::XmlElementReader& node, const ElementChildren& children,
                       DateReader readDate, const DocumentDialect& dialect)
{
    OptionalAttribute(node, u"TopicStatus"sv, TopicStatus);
    OptionalAttribute(node, u"TopicType"sv, TopicType);
    CreationDate = RequiredDate(children, u"CreationDate"sv, readDate);
    ChildText(children, u"CreationAuthor"sv, CreationAuthor);
    ChildText(children, u"Description"sv, Description);
    ChildText(children, u"ReferenceLink"sv, ReferenceLink);
    ChildText(children, u"Priority"sv, Priority);
    ChildText(children, u"ModifiedAuthor"sv, ModifiedAuthor);
    ChildText(children, u"AssignedTo"sv, AssignedTo);
    ChildText(children, u"Stage"sv, Stage);
    UnicodeString index;
    // Without an Index element, Index keeps the value it had.
    if (ChildText(children, u"Index"sv, index)) Index = StrToInt(index.Trim());
    OptionalDate(children, u"ModifiedDate"sv, ModifiedDate, readDate);
    OptionalDate(children, u"DueDate"sv, DueDate, readDate);
    if (const pal::XmlElementReader label = FindChild(children, u"Tooltip"sv))
        Tooltip = std::make_unique<::Tooltip>(label, dialect);
}

void Topic::saveComponentsToXml(const pal::XmlElementBuilder& node) const
{
    // An empty list writes no Components element, and loading then adds nothing.
    if (Components.empty()) return;
    SaveIds(node.AddChild(u"Components"), Components);
}

void Topic::loadComponentsFromXml(const pal::XmlElementReader& node)
{
    if (const pal::XmlElementReader components = FindChild(ElementChildren(node), u"Components"sv))
    {
        const std::vector<uint64_t> ids = LoadIds(components);
        // The ids are appended to the components the topic already holds rather than replacing
        // them.
        Components.insert(Components.end(), ids.begin(), ids.end());
    }
}

// ---- Comment ----

Comment::Comment(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect) : Comment()
{
    LoadFromXMLNode(node, format, dialect);
    Committed = false;
}

Comment::Comment(const pal::XmlElementReader& element, const DocumentDialect& dialect,
                 const LocalDateTime& readAt)
    : ModifiedDate(readAt)
{
    LoadFromOwnElement(element, dialect);
    Committed = false;
}

void Comment::SaveToXMLNode(_di_IXMLNode node, Topic* topic, const FileFormat& format)
{
    if (format != FileFormat::OwnDocument) return SaveToBcfNode(node, topic, format);
    SaveToOwnElement(pal::XmlElementBuilder::Of(node));
}

void Comment::SaveToOwnElement(const pal::XmlElementBuilder& node) const
{
    node.SetAttribute(u"Guid", Guid);
    AddDate(node, u"Date", Date);
    AddUserText(node, u"Author", Author);
    AddUserText(node, u"Comment", CommentText);
    // Added to the document's first form; readers that do not know them skip them. An unedited
    // comment (no modification author) is written as it always was.
    if (!ModifiedAuthor.IsEmpty())
    {
        AddDate(node, u"ModifiedDate", ModifiedDate);
        AddUserText(node, u"ModifiedAuthor", ModifiedAuthor);
    }
    AddUserTextIfAny(node, u"VerbalStatus", VerbalStatus);
    AddUserTextIfAny(node, u"Status", Status);
    // Written only when the comment answers another one.
    if (!ReplyToComment.IsEmpty()) node.AddChild(u"ReplyToComment").SetAttribute(u"Guid", ReplyToComment);
    if (Viewpoint) SaveViewpointToXml(node, *Viewpoint, u"Viewpoint");
}

void Comment::LoadFromXMLNode(_di_IXMLNode node, const FileFormat& format, const DocumentDialect& dialect)
{
    if (format != FileFormat::OwnDocument) return LoadFromBcfNode(node, format);
    LoadFromOwnElement(pal::XmlElementReader::Of(node), dialect);
}

void Comment::LoadFromOwnElement(const pal::XmlElementReader& node, const DocumentDialect& dialect)
{
    ElementChildren children(node);
    Guid = RequiredAttribute(node, u"Guid"sv);
    const DateReader readDate = DateReaderOf(dialect);
    Date = RequiredDate(children, u"Date"sv, readDate);
    // The clock text is read first, so ReadMoment can compare the Utc moment against it.
    ReadMoment(children, u"Date"sv, Date);
    Author = RequiredChildText(children, u"Author"sv);
    CommentText = RequiredChildText(children, u"Comment"sv);
    // Without them the comment keeps the time it was made (for the reading constructor: now).
    ModifiedAuthor = UnicodeString();
    if (OptionalDate(children, u"ModifiedDate"sv, ModifiedDate, readDate))
    {
        ReadMoment(children, u"ModifiedDate"sv, ModifiedDate);
        ChildText(children, u"ModifiedAuthor"sv, ModifiedAuthor);
    }
    ChildText(children, u"VerbalStatus"sv, VerbalStatus);
    ChildText(children, u"Status"sv, Status);
    if (const pal::XmlElementReader reply = FindChild(children, u"ReplyToComment"sv))
        ReplyToComment = RequiredAttribute(reply, u"Guid"sv);
    if (const pal::XmlElementReader viewpoint = FindChild(children, u"Viewpoint"sv))
    {
        Viewpoint = LoadViewpointFromXml(viewpoint);
        // ViewpointGuid is set to the loaded viewpoint's GUID.
        ViewpointGuid = Viewpoint->Guid;
    }
}

// ---- Tooltip, BimSnippet, DocumentReference ----

Tooltip::Tooltip(const pal::XmlElementReader& node, const DocumentDialect& dialect)
{
    LoadFromXMLNode(node, dialect);
}

void Tooltip::SaveToXMLNode(const pal::XmlElementBuilder& node) const
{
    node.SetAttribute(u"IfcGuid", IfcGuid);
    SavePoint(node, X, Y, Z);
    node.SetAttribute(u"Bottom", BoolText(Bottom));
    AddTextIfAny(node, u"Text", Text);
}

void Tooltip::LoadFromXMLNode(const pal::XmlElementReader& node, const DocumentDialect& dialect)
{
    ElementChildren children(node);
    IfcGuid = RequiredAttribute(node, u"IfcGuid"sv);
    // With dotFloats the coordinates go through FromStr with '.' as separator; otherwise each is
    // parsed with TryStrToFloat.
    if (dialect.dotFloats)
        LoadPoint(node, X, Y, Z);
    else
    {
        // Version 1 wrote the user's number format; one unreadable coordinate drops all three.
        UnicodeString x, y, z;
        double vx, vy, vz;
        bool ok = OptionalAttribute(node, u"X"sv, x) && OptionalAttribute(node, u"Y"sv, y) &&
                  OptionalAttribute(node, u"Z"sv, z) && TryStrToFloat(x, vx) && TryStrToFloat(y, vy) &&
                  TryStrToFloat(z, vz);
        // If X="1,5" parses but Y is missing, all three are set to 0.
        X = ok ? vx : 0;
        Y = ok ? vy : 0;
        Z = ok ? vz : 0;
    }
    Bottom = BoolAttribute(node, u"Bottom"sv);
    ChildText(children, u"Text"sv, Text);
}

void BimSnippet::SaveToTopicNode(const pal::XmlElementBuilder& topicNode) const
{
    const pal::XmlElementBuilder node = topicNode.AddChild(u"BimSnippet");
    // SnippetType is always written, even when empty; loading reads it as optional.
    node.SetAttribute(u"SnippetType", SnippetType);
    node.SetAttribute(u"isExternal", BoolText(isExternal));
    AddTextIfAny(node, u"Reference", Reference);
    AddTextIfAny(node, u"ReferenceSchema", ReferenceSchema);
}

void BimSnippet::LoadFromXmlNode(const pal::XmlElementReader& node)
{
    ElementChildren children(node);
    isExternal = BoolAttribute(node, u"isExternal"sv);
    OptionalAttribute(node, u"SnippetType"sv, SnippetType);
    ChildText(children, u"Reference"sv, Reference);
    ChildText(children, u"ReferenceSchema"sv, ReferenceSchema);
}

void DocumentReference::SaveToTopicNode(const pal::XmlElementBuilder& topicNode) const
{
    const pal::XmlElementBuilder node = topicNode.AddChild(u"DocumentReference");
    // The Guid attribute is written only when set, and loading reads it as optional.
    if (!Guid.IsEmpty()) node.SetAttribute(u"Guid", Guid);
    node.SetAttribute(u"isExternal", BoolText(isExternal));
    AddTextIfAny(node, u"ReferencedDocument", ReferencedDocument);
    AddTextIfAny(node, u"Description", Description);
}

void DocumentReference::LoadFromXmlNode(const pal::XmlElementReader& node)
{
    ElementChildren children(node);
    isExternal = BoolAttribute(node, u"isExternal"sv);
    OptionalAttribute(node, u"Guid"sv, Guid);
    ChildText(children, u"ReferencedDocument"sv, ReferencedDocument);
    ChildText(children, u"Description"sv, Description);
}

// ---- Comment viewpoints ----

void SaveViewpointToXml(const pal::XmlElementBuilder& parentNode, const Viewpoint& viewpoint,
                        std::u16string_view element)
{
    const pal::XmlElementBuilder node = parentNode.AddChild(element);
    node.SetAttribute(u"Guid", viewpoint.Guid);
    // Index is written only when it has a value; loading reads it only when present.
    if (viewpoint.Index) node.SetAttribute(u"Index", Decimal(*viewpoint.Index));
    // Also without exceptions: hidden then means everything hidden.
    const pal::XmlElementBuilder visibility = node.AddChild(u"Visibility");
    // Any nonzero DefaultVisibility is written as true.
    visibility.SetAttribute(u"Default", BoolText(viewpoint.DefaultVisibility != 0));
    SaveIds(visibility, viewpoint.Exceptions);
    // Unresolved IFC GUIDs follow the ids in the same element; LoadIds and LoadGuids each pick out
    // only their own element name.
    SaveGuids(visibility, *viewpoint.UnresolvedExceptions);
    if (!viewpoint.Coloring.empty() || !viewpoint.UnresolvedColoring->empty())
    {
        const pal::XmlElementBuilder coloring = node.AddChild(u"Coloring");
        coloring.SetAttribute(u"WithAlpha", BoolText(viewpoint.ColorsWithAlpha));
        // Every colour of the resolved and the unresolved colouring is gathered once, in ascending
        // order, so each colour gets a single Color group with its ids first and then its GUIDs.
        std::map<uint32_t, int> colors;
        for (const auto& [color, ids] : viewpoint.Coloring)
            colors[color];
        for (const auto& [color, guids] : *viewpoint.UnresolvedColoring)
            colors[color];
        for (const auto& [color, unused] : colors)
        {
            const pal::XmlElementBuilder group = coloring.AddChild(u"Color");
            group.SetAttribute(u"Value", Hex8(color));
            if (auto ids = viewpoint.Coloring.find(color); ids != viewpoint.Coloring.end())
                SaveIds(group, ids->second);
            if (auto guids = viewpoint.UnresolvedColoring->find(color);
                guids != viewpoint.UnresolvedColoring->end())
                SaveGuids(group, guids->second);
        }
    }
    if (!viewpoint.Selection.empty() || !viewpoint.UnresolvedSelection->empty())
    {
        const pal::XmlElementBuilder selection = node.AddChild(u"Selection");
        SaveIds(selection, viewpoint.Selection);
        SaveGuids(selection, *viewpoint.UnresolvedSelection);
    }
    if (!viewpoint.ClippingPlanes.empty())
    {
        const pal::XmlElementBuilder planes = node.AddChild(u"ClippingPlanes");
        for (const viewer::CuttingPlane& plane : viewpoint.ClippingPlanes)
        {
            const pal::XmlElementBuilder element = planes.AddChild(u"ClippingPlane");
            SavePoint(element.AddChild(u"Location"), plane.location.x, plane.location.y, plane.location.z);
            SavePoint(element.AddChild(u"Direction"), plane.direction.x, plane.direction.y,
                      plane.direction.z);
        }
    }
    if (!viewpoint.Lines.empty())
    {
        const pal::XmlElementBuilder lines = node.AddChild(u"Lines");
        for (const viewer::Line& line : viewpoint.Lines)
        {
            const pal::XmlElementBuilder element = lines.AddChild(u"Line");
            element.SetAttribute(u"Color", Hex8(line.color));
            element.SetAttribute(u"Flag1", Decimal(line.flag1));
            element.SetAttribute(u"Flag2", Decimal(line.flag2));
            element.SetAttribute(u"Flag3", Decimal(line.flag3));
            // Start and End are written alike: X, Y and Z, plus Reserved as a signed decimal.
            for (auto [name, point] : {std::pair{u"Start", &line.start}, std::pair{u"End", &line.end}})
            {
                const pal::XmlElementBuilder end = element.AddChild(name);
                SavePoint(end, point->x, point->y, point->z);
                end.SetAttribute(u"Reserved", Decimal(static_cast<int64_t>(point->reserved)));
            }
        }
    }
    if (viewpoint.ViewSetupHints)
    {
        const Viewpoint::SetupHints& hints = *viewpoint.ViewSetupHints;
        const pal::XmlElementBuilder element = node.AddChild(u"ViewSetupHints");
        // InFile holds the Element flag of the hints.
        element.SetAttribute(u"InFile", BoolText(hints.Element));
        for (const auto& [name, field] : Viewpoint::SetupHintAttributes)
            if (hints.*field) element.SetAttribute(name, BoolText(*(hints.*field)));
    }
}

std::unique_ptr<Viewpoint> LoadViewpointFromXml(const pal::XmlElementReader& node)
{
    ElementChildren children(node);
    auto viewpoint = std::make_unique<Viewpoint>(RequiredAttribute(node, u"Guid"sv), nullptr);
    UnicodeString index;
    if (OptionalAttribute(node, u"Index"sv, index)) viewpoint->Index = StrToInt(index.Trim());
    // Entry names as a viewpoint made in the topics window has them, for the BCF export.
    viewpoint->ViewpointFile = u"viewpoint_" + viewpoint->Guid + u".bcfv";
    viewpoint->SnapshotFile = u"snapshot_" + viewpoint->Guid + u".png";
    // Without the element (documents that kept only exceptions) everything is shown.
    viewpoint->DefaultVisibility = 1;
    if (const pal::XmlElementReader visibility = FindChild(children, u"Visibility"sv))
    {
        // A present Visibility element without its Default attribute takes BoolAttribute's result
        // for the missing attribute.
        viewpoint->DefaultVisibility = BoolAttribute(visibility, u"Default") ? 1 : 0;
        viewpoint->Exceptions = LoadIds(visibility);
        viewpoint->UnresolvedExceptions = LoadGuids(visibility);
    }
    if (const pal::XmlElementReader coloring = FindChild(children, u"Coloring"sv))
    {
        viewpoint->ColorsWithAlpha = BoolAttribute(coloring, u"WithAlpha");
        for (pal::XmlElementReader group = coloring.FirstChild(); group; group = group.NextSibling())
        {
            if (group.Name() != u"Color"sv) continue;
            // HexWord throws on a colour value it cannot read, which ends the viewpoint's load.
            const uint32_t color = HexWord(RequiredAttribute(group, u"Value"));
            std::vector<uint64_t> ids = LoadIds(group);
            std::vector<UnicodeString> guids = LoadGuids(group);
            // Ids go into Coloring unless the group holds only GUIDs. A group with neither still
            // creates an empty Coloring entry, so the colour survives another save.
            if (!ids.empty() || guids.empty())
                viewpoint->Coloring[color].insert(viewpoint->Coloring[color].end(), ids.begin(), ids.end());
            if (!guids.empty())
            {
                std::vector<UnicodeString>& held = viewpoint->UnresolvedColoring.Edit()[color];
                held.insert(held.end(), guids.begin(), guids.end());
            }
        }
    }
    if (const pal::XmlElementReader selection = FindChild(children, u"Selection"sv))
    {
        viewpoint->Selection = LoadIds(selection);
        viewpoint->UnresolvedSelection = LoadGuids(selection);
    }
    if (const pal::XmlElementReader planes = FindChild(children, u"ClippingPlanes"sv))
    {
        for (pal::XmlElementReader element = planes.FirstChild(); element; element = element.NextSibling())
        {
            if (element.Name() != u"ClippingPlane"sv) continue;
            viewer::CuttingPlane plane{};
            const ElementChildren points(element);
            const pal::XmlElementReader location = FindChild(points, u"Location"sv);
            const pal::XmlElementReader direction = FindChild(points, u"Direction"sv);
            // A plane missing either point ends the whole load with EXMLDocError.
            if (!location || !direction) throw EXMLDocError(u"ClippingPlane without Location or Direction");
            LoadPoint(location, plane.location.x, plane.location.y, plane.location.z);
            LoadPoint(direction, plane.direction.x, plane.direction.y, plane.direction.z);
            viewpoint->ClippingPlanes.push_back(plane);
        }
    }
    if (const pal::XmlElementReader lines = FindChild(children, u"Lines"sv))
    {
        for (pal::XmlElementReader element = lines.FirstChild(); element; element = element.NextSibling())
        {
            if (element.Name() != u"Line"sv) continue;
            viewer::Line line{};
            line.color = HexWord(RequiredAttribute(element, u"Color"));
            line.flag1 = StrToInt(RequiredAttribute(element, u"Flag1"));
            line.flag2 = StrToInt(RequiredAttribute(element, u"Flag2"));
            line.flag3 = StrToInt(RequiredAttribute(element, u"Flag3"));
            const ElementChildren ends(element);
            for (auto [name, point] : {std::pair{u"Start"sv, &line.start}, std::pair{u"End"sv, &line.end}})
            {
                const pal::XmlElementReader end = FindChild(ends, name);
                if (!end) throw EXMLDocError(u"Line without Start or End");
                LoadPoint(end, point->x, point->y, point->z);
                // Read as signed 64-bit and cast back, to match the signed decimal that the save
                // wrote.
                point->reserved = static_cast<uint64_t>(StrToInt64(RequiredAttribute(end, u"Reserved")));
            }
            viewpoint->Lines.push_back(line);
        }
    }
    if (const pal::XmlElementReader element = FindChild(children, u"ViewSetupHints"sv))
    {
        Viewpoint::SetupHints hints;
        hints.Element = BoolAttribute(element, u"InFile"sv);
        for (const auto& [name, field] : Viewpoint::SetupHintAttributes)
            if (element.HasAttribute(name)) hints.*field = BoolAttribute(element, name);
        viewpoint->ViewSetupHints = hints;
    }
    return viewpoint;
}

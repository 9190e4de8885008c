// BCF import: an archive of BCF 1.0, 2.0 or 2.1 becomes the plugin's topics. Every topic folder
// gives one topic; its viewpoint files are applied to the view and captured back into the topic.
// Archives come from anywhere: names are data, entries are read within caps and checked, XML is
// read without DTDs, and an archive refused as a whole leaves the topics as they were.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "archive/file_tlf_reader.h"
#include "archive/tlf_entry.h"
#include "model/bcf_entry_path.h"
#include "model/model_text.h"
#include "model/related_topic.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "platform/win32/message_box.h"
#include "platform/xml/xml_document.h"
#include "plugin/log_file.h"
#include "plugin/plugin.h"
#include "plugin/topics_window.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

namespace
{

// The largest XML document an archive may hand us; markup and viewpoints are a few KB.
constexpr uint32_t kMaxBcfDocument = 64u << 20;

// An archive, or an entry of it, that is not read at all: the import stops and the topics that
// were there stay. `key` names the text shown.
struct BcfRefused
{
    const char* key;
};

std::vector<UnicodeString> SplitEntry(const UnicodeString& entry)
{
    std::vector<UnicodeString> parts;
    const std::u16string& s = entry.u16();
    size_t start = 0;
    for (;;)
    {
        const size_t slash = s.find(u'/', start);
        parts.emplace_back(
            s.substr(start, slash == std::u16string::npos ? std::u16string::npos : slash - start));
        if (slash == std::u16string::npos) return parts;
        start = slash + 1;
    }
}

bool IsTopLevel(const UnicodeString& entry, const char16_t* lowerName)
{
    return entry.u16().find(u'/') == std::u16string::npos && entry.LowerCase() == lowerName;
}

// Outside text in a log line or message: control characters shown as '?'.
UnicodeString Printable(const UnicodeString& text)
{
    std::u16string out = text.u16().substr(0, 120);
    for (char16_t& c : out)
        if (c < 0x20 || c == 0x7F) c = u'?';
    return UnicodeString(out);
}

// A name compared with an element's qualified name or its local name (a prefix does not hinder).
bool Named(const _di_IXMLNode& node, std::u16string_view name)
{
    const std::u16string_view qualified = node->NodeNameView();
    if (qualified == name) return true;
    const size_t colon = qualified.find(u':');
    return colon != std::u16string_view::npos && qualified.substr(colon + 1) == name;
}

// The first child element of that qualified or local name, or null.
_di_IXMLNode Child(const _di_IXMLNode& node, std::u16string_view name)
{
    if (!node) return nullptr;
    _di_IXMLNodeList children = node->ChildNodes();
    for (int i = 0, n = children->Count(); i < n; ++i)
    {
        _di_IXMLNode child = children->Get(i);
        if (child->NodeType() == ntElement && Named(child, name)) return child;
    }
    return nullptr;
}

// The child elements, in document order: comments and processing instructions are not elements.
std::vector<_di_IXMLNode> Elements(const _di_IXMLNode& node)
{
    std::vector<_di_IXMLNode> elements;
    if (!node) return elements;
    _di_IXMLNodeList children = node->ChildNodes();
    for (int i = 0, n = children->Count(); i < n; ++i)
    {
        _di_IXMLNode child = children->Get(i);
        if (child->NodeType() == ntElement) elements.push_back(child);
    }
    return elements;
}

// The attribute of that qualified or local name.
bool Attribute(const _di_IXMLNode& node, std::u16string_view name, UnicodeString& value)
{
    for (int i = 0, n = node->AttributeCount(); i < n; ++i)
    {
        const UnicodeString attribute = node->AttributeName(i);
        const std::u16string& a = attribute.u16();
        const size_t colon = a.find(u':');
        if (a == name || (colon != std::u16string::npos && std::u16string_view(a).substr(colon + 1) == name))
        {
            value = UnicodeString(node->GetAttribute(attribute));
            return true;
        }
    }
    return false;
}

UnicodeString RequiredAttribute(const _di_IXMLNode& node, std::u16string_view name)
{
    UnicodeString value;
    if (!Attribute(node, name, value))
        throw EXMLDocError(u"Attribute \"" + UnicodeString(std::u16string(name)) + u"\" not found");
    return value;
}

// The text of an element that must be there and not be empty.
UnicodeString RequiredText(const _di_IXMLNode& element, std::u16string_view name)
{
    UnicodeString text = element ? element->Text() : UnicodeString();
    if (text.IsEmpty())
        throw EXMLDocError(u"Element \"" + UnicodeString(std::u16string(name)) + u"\" is empty");
    return text;
}

UnicodeString RequiredChildText(const _di_IXMLNode& node, std::u16string_view name)
{
    return RequiredText(Child(node, name), name);
}

// A number of a viewpoint file; what is no finite number reads as 0.
double Number(const UnicodeString& text)
{
    const double value = FromStr(text);
    return std::isfinite(value) ? value : 0.0;
}

// X, Y and Z of a point or vector element, each required.
viewer::Vector3d Vector(const _di_IXMLNode& node, std::u16string_view name)
{
    _di_IXMLNode element = Child(node, name);
    if (!element) throw EXMLDocError(u"Element \"" + UnicodeString(std::u16string(name)) + u"\" not found");
    return {Number(RequiredChildText(element, u"X")), Number(RequiredChildText(element, u"Y")),
            Number(RequiredChildText(element, u"Z"))};
}

viewer::Vector3d Scaled(viewer::Vector3d v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

// The prolog of a document written `width` bytes a character, the ASCII byte at `offset` within
// each (UTF-8: 1/0; UTF-16: 2/0 or 2/1; UTF-32: 4/0 or 4/3). A declaration stands only there,
// before the document element; the same letters later (in a CDATA section, a text) are data.
bool PrologDeclaresDocumentType(std::string_view bytes, size_t width, size_t offset)
{
    const size_t count = bytes.size() / width;
    const auto at = [&](size_t i)
    {
        const size_t base = i * width;
        for (size_t b = 0; b < width; ++b)
            if (b != offset && bytes[base + b] != 0) return '\x80';
        return bytes[base + offset];
    };
    const auto startsWith = [&](size_t i, std::string_view s)
    {
        if (i + s.size() > count) return false;
        for (size_t k = 0; k < s.size(); ++k)
            if (at(i + k) != s[k]) return false;
        return true;
    };
    const auto find = [&](size_t i, std::string_view s)
    {
        for (; i + s.size() <= count; ++i)
            if (startsWith(i, s)) return i;
        return std::string_view::npos;
    };
    for (size_t i = 0;;)
    {
        i = find(i, "<");
        if (i == std::string_view::npos) return false;
        if (startsWith(i, "<!DOCTYPE")) return true;
        const char* end = startsWith(i, "<?") ? "?>" : startsWith(i, "<!--") ? "-->" : nullptr;
        // The document element: the prolog is over.
        if (!end) return false;
        i = find(i + 2, end);
        if (i == std::string_view::npos) return false;
    }
}

// A document type declaration is refused before the parser sees it: no DTD, no entity. It is
// looked for in each encoding a document may come in: UTF-8 and the like, UTF-16 and UTF-32 of
// either byte order. The parse refuses one too, but only where it can read the encoding (not
// UTF-32) and with a failure that a version file's reader would pass over.
bool DeclaresDocumentType(const TMemoryStream& bytes)
{
    const char* data = static_cast<const char*>(const_cast<TMemoryStream&>(bytes).Memory());
    const std::string_view text(data, static_cast<size_t>(const_cast<TMemoryStream&>(bytes).Size()));
    static constexpr std::pair<size_t, size_t> kLayouts[] = {{1, 0}, {2, 0}, {2, 1}, {4, 0}, {4, 3}};
    for (const auto& [width, offset] : kLayouts)
        if (PrologDeclaresDocumentType(text, width, offset)) return true;
    return false;
}

// Reads the entry whole and parses it. False when there is no such entry. A damaged entry (short,
// oversized, failing its CRC) or a document type declaration refuses the archive; malformed
// markup throws EXMLDocError.
bool ReadDocument(FileTLFReader& reader, const UnicodeString& entry, _di_IXMLDocument& document,
                  SameName which = SameName::First)
{
    TMemoryStream bytes;
    switch (ReadTlfEntry(reader, entry, kMaxBcfDocument, bytes, which))
    {
    case TlfEntry::Missing:
        return false;
    case TlfEntry::Damaged:
        throw BcfRefused{"bcf_damaged_archive"};
    case TlfEntry::Read:
        break;
    }
    if (DeclaresDocumentType(bytes)) throw BcfRefused{"bcf_damaged_archive"};
    document = new TXMLDocument(nullptr);
    try
    {
        document->LoadFromStream(&bytes);
    }
    catch (const EXMLDocTypeError&)
    {
        throw BcfRefused{"bcf_damaged_archive"};
    }
    if (!document->DocumentElement()) throw EXMLDocError(u"No document element");
    return true;
}

// The VersionId of the last top-level "bcf.version" in archive order; false without a readable one.
bool ReadVersionText(FileTLFReader& reader, const std::vector<UnicodeString>& entries, UnicodeString& version)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        if (!IsTopLevel(*it, u"bcf.version")) continue;
        try
        {
            _di_IXMLDocument document;
            // Of names differing only in letter case, the later decides.
            if (!ReadDocument(reader, *it, document, SameName::Last)) return false;
            version = RequiredAttribute(document->DocumentElement(), u"VersionId");
            return true;
        }
        catch (const BcfRefused&)
        {
            throw;
        }
        catch (...)
        {
            return false;
        }
    }
    return false;
}

// A version this import cannot read: a major number of 3 or more.
bool IsLaterVersion(const UnicodeString& version)
{
    int major = 0;
    const std::u16string& s = version.u16();
    size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    if (i == s.size() || s[i] < u'0' || s[i] > u'9') return false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && major < 1000; ++i)
        major = major * 10 + (s[i] - u'0');
    return major >= 3;
}

// The entries of topic folders that the import reads (others, such as a packed model, are never
// read), in the order given.
std::vector<UnicodeString> TopicEntries(const std::vector<UnicodeString>& entries)
{
    std::vector<UnicodeString> read;
    for (const UnicodeString& entry : entries)
    {
        const std::vector<UnicodeString> parts = SplitEntry(entry);
        if (parts.size() != 2 || !IsGuidShape(parts[0])) continue;
        const std::u16string name = parts[1].LowerCase().u16();
        if (name == u"markup.bcf" || name.ends_with(u".bcfv") || name.ends_with(u".png") ||
            name.ends_with(u".jpg") || name.ends_with(u".jpeg"))
            read.push_back(entry);
    }
    return read;
}

// Topics kept one folder deeper than BCF puts them: "<wrapper>/bcf.version" or
// "<wrapper>/<topic>/markup.bcf", and no topic folder at the top.
bool IsWrapped(const std::vector<UnicodeString>& entries)
{
    bool deeper = false;
    for (const UnicodeString& entry : entries)
    {
        const std::vector<UnicodeString> parts = SplitEntry(entry);
        const UnicodeString last = parts.back().LowerCase();
        if (parts.size() == 2 && last == u"markup.bcf") return false;
        if (parts.size() == 1 && last == u"bcf.version") return false;
        deeper = deeper || (parts.size() == 2 && last == u"bcf.version") ||
                 (parts.size() == 3 && last == u"markup.bcf");
    }
    return deeper;
}

TopicList::Enum ListOfSimpleType(const UnicodeString& name, bool& known)
{
    static const std::pair<const char16_t*, TopicList::Enum> kinds[] = {
        {u"TopicStatus", TopicList::TopicStatus},
        {u"TopicType", TopicList::TopicType},
        {u"Stage", TopicList::Stage},
        {u"Priority", TopicList::Priority},
        {u"TopicLabel", TopicList::Label},
        {u"SnippetType", TopicList::SnippetType},
        {u"UserIdType", TopicList::UserIdType}};
    for (const auto& [text, kind] : kinds)
        if (name == text)
        {
            known = true;
            return kind;
        }
    known = false;
    return TopicList::TopicStatus;
}

// A field of view the viewer can take, in whole degrees: BCF allows reals beyond any int.
int32_t FieldOfView(double degrees)
{
    if (!std::isfinite(degrees)) return 60;
    return static_cast<int32_t>(std::clamp(degrees, 1.0, 179.0));
}

// An object the viewer did not know by its GUID.
bool HasUnknown(const std::vector<uint64_t>& ids)
{
    return std::find(ids.begin(), ids.end(), 0u) != ids.end();
}

// GUIDs from archives are compared without regard to letter case.
bool SameGuid(const UnicodeString& a, const UnicodeString& b)
{
    return a.Length() == b.Length() && a.LowerCase() == b.LowerCase();
}

// The topic's viewpoint of that GUID, whatever its letter case; null when it has none.
Viewpoint* FindViewpoint(const Topic& topic, const UnicodeString& guid)
{
    auto found = topic.ViewpointsByGuid.find(guid);
    if (found != topic.ViewpointsByGuid.end()) return found->second;
    for (const auto& [key, viewpoint] : topic.ViewpointsByGuid)
        if (SameGuid(key, guid)) return viewpoint;
    return nullptr;
}

// The files of the topic's internal document references and BIM snippet, read from the archive
// (their names are relative to the topic's folder), noted in `named`. A name that would leave the
// archive is not read; `refused` begins its log line.
void ReadTopicFiles(FileTLFReader& reader, Topic& topic, const UnicodeString& folder, LogFile& log,
                    const UnicodeString& refused, std::set<UnicodeString>& named)
{
    auto read = [&](const UnicodeString& reference, std::optional<std::vector<uint8_t>>& content)
    {
        content.reset();
        if (reference.IsEmpty()) return;
        const std::optional<UnicodeString> entry = BcfEntryPath(folder, reference);
        if (!entry)
        {
            log << (refused + u" \"" + Printable(reference) + u"\"").u16();
            return;
        }
        std::vector<uint8_t> bytes;
        switch (ReadTlfEntry(reader, *entry, kMaxDocumentEntry, bytes))
        {
        case TlfEntry::Missing:
            break;
        case TlfEntry::Damaged:
            throw BcfRefused{"bcf_damaged_archive"};
        case TlfEntry::Read:
            content = std::move(bytes);
            named.insert(entry->LowerCase());
            break;
        }
    };
    for (const auto& reference : topic.DocumentReferences)
        if (!reference->isExternal) read(reference->ReferencedDocument, reference->Content);
    if (topic.BimSnippet && !topic.BimSnippet->isExternal)
        read(topic.BimSnippet->Reference, topic.BimSnippet->Content);
}

} // namespace

Viewpoint* Plugin::ImportedViewpoint(Topic* topic, const UnicodeString& guid)
{
    if (Viewpoint* found = FindViewpoint(*topic, guid)) return found;
    topic->LooseViewpoints.push_back(std::make_unique<Viewpoint>(guid, pid));
    Viewpoint* viewpoint = topic->LooseViewpoints.back().get();
    // A BCF viewpoint without visibility shows everything.
    viewpoint->DefaultVisibility = 1;
    topic->ViewpointsByGuid[guid] = viewpoint;
    return viewpoint;
}

const Viewpoint* Plugin::AdoptTopicView(Topic& topic)
{
    // The topic's view, by the first rule any viewpoint meets: the viewpoint of the topic's own
    // file as the markup names it, the file no markup named, the one showing the topic's own
    // snapshot; one no comment took before one a comment took.
    auto isTopicView = [](const Viewpoint& viewpoint, int rule)
    {
        if (rule == 0) return viewpoint.ViewpointFile.LowerCase() == u"viewpoint.bcfv";
        if (rule == 1) return viewpoint.Guid == u"0";
        return viewpoint.SnapshotFile.LowerCase() == u"snapshot.png";
    };
    Viewpoint* loose = nullptr;
    Viewpoint* taken = nullptr;
    for (int rule = 0; rule < 3 && !loose && !taken; ++rule)
    {
        for (const auto& held : topic.LooseViewpoints)
            if (!loose && isTopicView(*held, rule)) loose = held.get();
        for (const auto& comment : topic.Comments)
            if (!loose && !taken && comment->Viewpoint && isTopicView(*comment->Viewpoint, rule))
                taken = comment->Viewpoint.get();
    }
    if (taken)
    {
        // A comment's viewpoint is the topic's view: the topic keeps only its GUID.
        topic.OwnViewpoint = std::make_unique<Viewpoint>(taken->Guid, pid);
        topic.OwnViewpoint->DefaultVisibility = 1;
        if (taken->State)
            comment_file->SetViewerStateForTopic(&topic, new std::vector<uint8_t>(*taken->State));
        return nullptr;
    }
    if (!loose) return nullptr;
    auto held = std::find_if(topic.LooseViewpoints.begin(), topic.LooseViewpoints.end(),
                             [&](const auto& viewpoint) { return viewpoint.get() == loose; });
    topic.OwnViewpoint = std::move(*held);
    topic.LooseViewpoints.erase(held);
    for (auto m = topic.ViewpointsByGuid.begin(); m != topic.ViewpointsByGuid.end();)
        m = m->second == loose ? topic.ViewpointsByGuid.erase(m) : std::next(m);
    // The topic-level file that no markup named gets a GUID to keep.
    if (!IsGuidShape(loose->Guid)) loose->Guid = CreateGuidString();
    if (loose->State) comment_file->SetViewerStateForTopic(&topic, loose->State.release());
    if (loose->Image && !comment_file->GetImageForTopic(&topic))
        comment_file->SetImageForTopic(&topic, loose->Image.release());
    loose->Image.reset();
    return loose;
}

int32_t Plugin::GetBcfVersion(FileTLFReader* reader, const std::vector<UnicodeString>& entries)
{
    UnicodeString version;
    if (!reader || !ReadVersionText(*reader, entries, version)) return FileFormat::Bcf_1_0;
    if (version == u"2.1") return FileFormat::Bcf_2_1;
    if (version == u"2.0") return FileFormat::Bcf_2_0;
    return FileFormat::Bcf_1_0;
}

bool Plugin::CheckBCFVersion(FileTLFReader* reader, const std::vector<UnicodeString>& entries)
{
    const int32_t version = GetBcfVersion(reader, entries) == FileFormat::Bcf_2_1 ? 2 : 1;
    return reader && reader->format == version;
}

bool Plugin::LoadProjectData(FileTLFReader* reader, const std::vector<UnicodeString>& entries)
{
    auto project =
        std::find_if(entries.rbegin(), entries.rend(),
                     [](const UnicodeString& entry) { return IsTopLevel(entry, u"project.bcfp"); });
    if (!reader || project == entries.rend()) return false;
    TLCommentFile& store = *comment_file;
    try
    {
        _di_IXMLDocument document;
        if (ReadDocument(*reader, *project, document))
        {
            _di_IXMLNode root = document->DocumentElement();
            _di_IXMLNode schema = Child(root, u"ExtensionSchema");
            store.ExtensionSchema = schema ? schema->Text() : UnicodeString();
            _di_IXMLNode node = Child(root, u"Project");
            if (!node)
            {
                store.ProjectId = store.ProjectName = UnicodeString();
            }
            else
            {
                // Kept whole: the id and name travel back out in UTF-8.
                store.ProjectId = RequiredAttribute(node, u"ProjectId");
                if (_di_IXMLNode name = Child(node, u"Name")) store.ProjectName = name->Text();
            }
        }
    }
    catch (const BcfRefused&)
    {
        throw;
    }
    catch (...)
    {
        return false;
    }
    if (store.ExtensionSchema.IsEmpty()) return true;
    try
    {
        _di_IXMLDocument document;
        if (!ReadDocument(*reader, store.ExtensionSchema, document)) return true;
        // Lists of the markup schema's types sit in its redefinition, the others (snippet types,
        // stages of BCF 2.0) beside it as types of their own.
        _di_IXMLNode schema = document->DocumentElement();
        for (const _di_IXMLNode& type : Elements(Child(schema, u"redefine")))
            if (Named(type, u"simpleType")) LoadFromXmlSimpleTypeWithEnumeration(type);
        for (const _di_IXMLNode& type : Elements(schema))
            if (Named(type, u"simpleType")) LoadFromXmlSimpleTypeWithEnumeration(type);
    }
    catch (const BcfRefused&)
    {
        throw;
    }
    catch (...)
    {
        return false;
    }
    return true;
}

void Plugin::LoadFromXmlSimpleTypeWithEnumeration(const _di_IXMLNode& node)
{
    _di_IXMLNode restriction = Child(node, u"restriction");
    if (!restriction) throw EXMLDocError(u"Element \"restriction\" not found");
    const UnicodeString name = RequiredAttribute(node, u"name");
    std::vector<UnicodeString> values;
    for (const _di_IXMLNode& value : Elements(restriction))
        values.push_back(RequiredAttribute(value, u"value"));
    bool known = false;
    const TopicList::Enum kind = ListOfSimpleType(name, known);
    if (known) SetListInCommentFile(kind, values);
}

void Plugin::SetListInCommentFile(TopicList::Enum kind, const std::vector<UnicodeString>& values)
{
    if (values.empty()) return;
    comment_file->Lists[kind] = values;
    // The user's default stays while the archive's list still offers it.
    UnicodeString& fallback = comment_file->DefaultValues[kind];
    if (std::find(values.begin(), values.end(), fallback) == values.end()) fallback = UnicodeString();
}

bool Plugin::LoadBCF_SnapshotFile(FileTLFReader* reader, Topic* topic, const UnicodeString& entry)
{
    auto picture = std::make_unique<TMemoryStream>();
    switch (ReadTlfEntry(*reader, entry, kMaxPictureEntry, *picture))
    {
    case TlfEntry::Missing:
        return true;
    case TlfEntry::Damaged:
        throw BcfRefused{"bcf_damaged_archive"};
    case TlfEntry::Read:
        break;
    }
    comment_file->SetImageForTopic(topic, picture.release());
    return true;
}

void Plugin::UpdateRealatedTopics()
{
    RestoreRelatedTopics(*comment_file, 0);
}

void Plugin::LoadVisibilityNode(const _di_IXMLNode& components, Topic* topic, const UnicodeString& guid)
{
    if (!components) return;
    _di_IXMLNode visibility = Child(components, u"Visibility");
    if (!visibility) return;
    Viewpoint* viewpoint = ImportedViewpoint(topic, guid);
    _di_IXMLNode exceptions = Child(visibility, u"Exceptions");
    viewpoint->UnresolvedExceptions.clear();
    viewpoint->Exceptions = exceptions
                                ? viewpoint->LoadComponentIds(exceptions, &viewpoint->UnresolvedExceptions)
                                : std::vector<uint64_t>();
    // Without the attribute the schema's default holds: hidden.
    UnicodeString shown;
    bool value = false;
    viewpoint->DefaultVisibility =
        Attribute(visibility, u"DefaultVisibility", shown) && TryStrToBool(shown.Trim(), value) && value ? 1
                                                                                                         : 0;
}

void Plugin::LoadSelectionNode(const _di_IXMLNode& components, Topic* topic, const UnicodeString& guid)
{
    if (!components) return;
    Viewpoint* viewpoint = ImportedViewpoint(topic, guid);
    _di_IXMLNode selection = Child(components, u"Selection");
    if (!selection) return;
    const std::vector<uint64_t> ids = viewpoint->LoadComponentIds(selection, &viewpoint->UnresolvedSelection);
    viewpoint->Selection.insert(viewpoint->Selection.end(), ids.begin(), ids.end());
}

bool Plugin::LoadViewpoints_2(const _di_IXMLNode& node, const UnicodeString& folder, Topic* topic,
                              FileTLFReader* reader, LogFile& log)
{
    const UnicodeString guid = RequiredAttribute(node, u"Guid");
    Viewpoint* viewpoint = ImportedViewpoint(topic, guid);
    bool failed = false;
    for (const _di_IXMLNode& child : Elements(node))
    {
        const std::u16string_view name = child->NodeNameView();
        if (name == u"Viewpoint")
        {
            const UnicodeString file = RequiredText(child, name);
            failed = !LoadBCF_ViewpointFile(reader, topic, folder + u"/" + file, log, guid);
            std::vector<uint8_t> state;
            GetViewState(state);
            viewpoint->State =
                state.empty() ? nullptr : std::make_unique<std::vector<uint8_t>>(std::move(state));
            viewpoint->ViewpointFile = file;
        }
        else if (name == u"Snapshot")
        {
            // Earlier exports named no picture by an empty element: the viewpoint has none.
            if (child->Text().IsEmpty()) continue;
            const UnicodeString file = child->Text();
            if (file.LowerCase() == u"snapshot.png")
                m_topicSnapshotUses.push_back({viewpoint, folder + u"/" + file, file});
            else
                LoadViewpointSnapshot(reader, viewpoint, folder + u"/" + file, file);
        }
        else if (name == u"Index")
        {
            viewpoint->Index = StrToInt(child->Text().Trim());
        }
    }
    return failed;
}

void Plugin::LoadViewpointSnapshot(FileTLFReader* reader, Viewpoint* viewpoint, const UnicodeString& entry,
                                   const UnicodeString& file)
{
    auto picture = std::make_unique<TMemoryStream>();
    switch (ReadTlfEntry(*reader, entry, kMaxPictureEntry, *picture))
    {
    case TlfEntry::Missing:
        break;
    case TlfEntry::Damaged:
        throw BcfRefused{"bcf_damaged_archive"};
    case TlfEntry::Read:
        viewpoint->Image = std::move(picture);
        viewpoint->SnapshotFile = file;
        break;
    }
}

bool Plugin::LoadBCF_ViewpointFile(FileTLFReader* reader, Topic* topic, const UnicodeString& entry,
                                   LogFile& log, const UnicodeString& guid)
{
    try
    {
        _di_IXMLDocument document;
        if (!ReadDocument(*reader, entry, document)) return true;
        m_appliedViewpoints[topic].insert(entry.LowerCase());
        _di_IXMLNode root = document->DocumentElement();
        _di_IXMLNode components = Child(root, u"Components");
        const FileFormat format = reader->format;
        if (format != FileFormat::Bcf_2_1 && format != FileFormat::Bcf_2_0 && components)
        {
            const std::vector<uint64_t> ids = Viewpoint(pid).LoadComponentIds(components);
            topic->Components.insert(topic->Components.end(), ids.begin(), ids.end());
        }
        SetViewState(default_view_state);
        viewer::select(pid, selected_id, false);
        const UnicodeString line = UnicodeString(get_text("project")) + u" \"" +
                                   UnicodeString(log.model_name) + u"\" " + get_text("not_contain_guids") +
                                   u": \"" + Printable(guid == u"0" ? entry : guid) + u"\"\r\n";
        if (!topic->Components.empty())
            select_many(pid, topic->Components.data(), static_cast<uint32_t>(topic->Components.size()), 2);
        // Whether this viewpoint names objects the model lacks; each viewpoint answers for itself.
        bool missing = !ShowObjects(pid, topic->Components, 1) || HasUnknown(topic->Components);

        if (format == FileFormat::Bcf_2_1 || format == FileFormat::Bcf_2_0)
        {
            Viewpoint* viewpoint = ImportedViewpoint(topic, guid);
            bool visibility = false;
            const size_t lines = viewpoint->Lines.size();
            if (format == FileFormat::Bcf_2_1)
            {
                visibility = components && Child(components, u"Visibility");
                LoadVisibilityNode(components, topic, guid);
                LoadSelectionNode(components, topic, guid);
                viewpoint->LoadViewSetupHintsNode(components);
                viewpoint->LoadLinesNode(document);
                if (components) viewpoint->LoadColoringNode(components);
            }
            else
            {
                if (components) viewpoint->LoadComponentsNode_2_0(components);
                visibility = !viewpoint->Exceptions.empty() || !viewpoint->UnresolvedExceptions.empty();
                viewpoint->LoadLinesNode(document);
            }
            // Lines are metres in BCF, the model's unit in the viewer, like the camera.
            const double unit = m_viewerPort.UnitFactor();
            for (size_t i = lines; i < viewpoint->Lines.size(); ++i)
                for (viewer::LinePoint* point : {&viewpoint->Lines[i].start, &viewpoint->Lines[i].end})
                {
                    point->x /= unit;
                    point->y /= unit;
                    point->z /= unit;
                }
            // The visibility is shown now, so that the view captured below holds it (also a default
            // without exceptions, which the stored lists alone would not restore).
            if (visibility)
            {
                set_object_active(pid, all_objects_id, true, true);
                set_visible(pid, all_objects_id, viewpoint->DefaultVisibility);
                if (!viewpoint->Exceptions.empty())
                    missing =
                        !ShowObjects(pid, viewpoint->Exceptions, viewpoint->DefaultVisibility ? 0 : 1) ||
                        missing;
            }
            missing = missing || viewpoint->HasUnresolved() || HasUnknown(viewpoint->Exceptions) ||
                      HasUnknown(viewpoint->Selection);
            for (const auto& [color, ids] : viewpoint->Coloring)
                missing = missing || HasUnknown(ids);
        }
        if (missing)
        {
            missing_guids = true;
            log << line.u16();
        }

        const double metres = m_viewerPort.UnitFactor();
        _di_IXMLNode camera = Child(root, u"OrthogonalCamera");
        if (!camera) camera = Child(root, u"PerspectiveCamera");
        if (camera)
        {
            viewer::DirectionCamera record{};
            record.view_point = Scaled(Vector(camera, u"CameraViewPoint"), 1.0 / metres);
            record.direction = Vector(camera, u"CameraDirection");
            record.up = Vector(camera, u"CameraUpVector");
            if (Named(camera, u"OrthogonalCamera"))
            {
                // The view's height in metres; an empty scale (as a zoom of 0 is written) reads 0.
                _di_IXMLNode scale = Child(camera, u"ViewToWorldScale");
                const double height = (scale ? Number(scale->Text()) : 0.0) / metres;
                record.fov = 0;
                record.zoom = height != 0 && std::isfinite(1.0 / height) ? 1.0 / height : 0.0;
            }
            else
            {
                record.fov = FieldOfView(FromStr(RequiredChildText(camera, u"FieldOfView")));
                record.zoom = 1.0;
            }
            set_direction_camera(pid, &record);
        }
        std::vector<viewer::CuttingPlane> planes;
        for (const _di_IXMLNode& plane : Elements(Child(root, u"ClippingPlanes")))
        {
            if (plane->NodeNameView() != u"ClippingPlane") continue;
            viewer::CuttingPlane cut{};
            cut.location = Scaled(Vector(plane, u"Location"), 1.0 / metres);
            cut.direction = Scaled(Vector(plane, u"Direction"), -1.0);
            planes.push_back(cut);
        }
        if (!planes.empty()) set_cutting_planes(pid, planes.data(), static_cast<uint32_t>(planes.size()));
        // An imported topic is new, not edited: it gets no modification stamp. Only the view state
        // is taken: the viewpoints keep the components as read, also those the model lacks.
        comment_file->SetViewerStateForTopic(topic, GetViewerState());
        DataWasChanged(true, nullptr);
        return true;
    }
    catch (const BcfRefused&)
    {
        throw;
    }
    catch (...)
    {
        return false;
    }
}

bool Plugin::LoadBCF_Markup(FileTLFReader* reader, Topic* topic, const UnicodeString& folder,
                            const UnicodeString& entry, LogFile& log)
{
    const FileFormat format = reader->format;
    const bool bcf2 = format == FileFormat::Bcf_2_1 || format == FileFormat::Bcf_2_0;
    bool ok = true;
    try
    {
        _di_IXMLDocument document;
        if (!ReadDocument(*reader, entry, document)) return true;
        _di_IXMLNode root = document->DocumentElement();
        if (_di_IXMLNode node = Child(root, u"Topic"))
        {
            topic->LoadFromXMLNode(node, format);
            ReadTopicFiles(*reader, *topic, folder, log, get_text("bcf_file_refused"), m_namedFiles);
        }
        for (const _di_IXMLNode& child : Elements(root))
        {
            const std::u16string_view name = child->NodeNameView();
            if (name == u"Comment")
            {
                Comment* comment = comment_file->CreateComment(topic);
                try
                {
                    comment->LoadFromXMLNode(child, format);
                }
                catch (...)
                {
                    // A comment that could not be read leaves nothing behind.
                    comment_file->DeleteComment(topic, comment);
                    throw;
                }
                topic->CommentsByGuid[comment->Guid] = comment;
                if (!Child(child, u"Comment") || !Child(child, u"Author"))
                    log << (UnicodeString(get_text("bcf_comment_incomplete")) + u" \"" +
                            Printable(comment->Guid) + u"\"")
                               .u16();
            }
            else if (name == u"Viewpoints" && bcf2)
            {
                const UnicodeString guid = RequiredAttribute(child, u"Guid");
                // Viewpoint GUIDs name entries of later archives: only GUIDs are taken.
                if (!IsGuidShape(guid))
                    log << (UnicodeString(get_text("bcf_viewpoint_refused")) + u" \"" + Printable(guid) +
                            u"\"")
                               .u16();
                else if (LoadViewpoints_2(child, folder, topic, reader, log))
                    ok = false;
            }
        }
        if (format == FileFormat::Bcf_1_0 && !topic->Comments.empty())
        {
            Comment* first = topic->Comments.front().get();
            topic->CreationAuthor = first->Author;
            topic->CreationDate = first->Date;
            topic->Description = first->CommentText;
            auto named = topic->CommentsByGuid.find(first->Guid);
            if (named != topic->CommentsByGuid.end() && named->second == first)
                topic->CommentsByGuid.erase(named);
            comment_file->DeleteComment(topic, first);
        }
        if (bcf2)
            for (const auto& comment : topic->Comments)
            {
                if (comment->Viewpoint) continue;
                Viewpoint* named = FindViewpoint(*topic, comment->ViewpointGuid);
                if (!named) continue;
                // A viewpoint has one owner: a second comment naming it gets none.
                auto loose = std::find_if(topic->LooseViewpoints.begin(), topic->LooseViewpoints.end(),
                                          [&](const auto& held) { return held.get() == named; });
                if (loose == topic->LooseViewpoints.end()) continue;
                comment->Viewpoint = std::move(*loose);
                topic->LooseViewpoints.erase(loose);
            }
    }
    catch (const BcfRefused&)
    {
        throw;
    }
    catch (...)
    {
        return false;
    }
    return ok;
}

void Plugin::LoadBCF(FileTLFReader* reader)
{
    if (!reader) return;
    std::vector<UnicodeString> entries;
    // Refusals of the whole archive come before anything changes.
    try
    {
        reader->get_file_list(entries);
        // Entries the zip reader would not offer (unsafe names, overlapping data) make the archive
        // untrustworthy. Entries beyond its limits are offered but refused when read.
        if (reader->get_entry_count() != static_cast<int32_t>(entries.size()))
            throw BcfRefused{"bcf_damaged_archive"};
        if (entries.empty()) throw BcfRefused{"load_error"};
        UnicodeString version;
        if (ReadVersionText(*reader, entries, version) && IsLaterVersion(version))
            throw BcfRefused{"bcf_unsupported_version"};
        if (IsWrapped(entries)) throw BcfRefused{"bcf_wrapped_archive"};
    }
    catch (const BcfRefused& refused)
    {
        ShowError(refused.key);
        return;
    }

    // What was read ahead and not taken goes with the import.
    struct EndReadAhead
    {
        FileTLFReader* reader;
        ~EndReadAhead() { reader->read_ahead({}); }
    } endReadAhead{reader};
    DisableKorvane();
    missing_guids = false;
    bool failed = false;
    bool refusedParts = false;
    const int32_t version = GetBcfVersion(reader, entries);
    reader->format = static_cast<FileFormat>(version);
    const bool bcf2 = version == FileFormat::Bcf_2_1 || version == FileFormat::Bcf_2_0;

    // The topics that were there come back if the archive is refused on the way.
    std::unique_ptr<TLCommentFile> previous = std::move(comment_file);
    Topic* previousActive = active_topic;
    const bool previousChanged = data_changed;
    RecreateCommentFile();
    m_appliedViewpoints.clear();
    m_topicSnapshotUses.clear();
    m_namedFiles.clear();
    const char16_t* modelPath = get_loaded_ifc_path(pid);
    LogFile log(modelPath ? modelPath : u"");
    try
    {
        // The user's defaults stay unless the archive's lists leave them out.
        if (bcf2) LoadProjectData(reader, entries);
        std::sort(entries.begin(), entries.end());
        // Topic folders are read in this order: their entries are inflated and checked ahead.
        reader->read_ahead(TopicEntries(entries));

        Topic* current = nullptr;
        // Entries outside topic folders: refused, unless a topic names them as its files.
        std::vector<std::pair<UnicodeString, UnicodeString>> outside;
        std::vector<std::pair<Topic*, UnicodeString>> topicViewpoints;
        for (const UnicodeString& entry : entries)
        {
            const std::vector<UnicodeString> parts = SplitEntry(entry);
            if (parts.size() != 2) continue;
            const UnicodeString& folder = parts[0];
            // The extension schema may sit in a folder of its own; it was read with the project.
            if (!comment_file->ExtensionSchema.IsEmpty() &&
                entry.LowerCase() == comment_file->ExtensionSchema.LowerCase())
                continue;
            // A folder name becomes a topic GUID, and GUIDs become entry names again.
            if (!IsGuidShape(folder))
            {
                outside.emplace_back(folder, entry);
                continue;
            }
            // Folders are sorted: one that differs from the last only in letter case is the same topic.
            Topic* topic =
                current && SameGuid(current->Guid, folder) ? current : comment_file->FindTopic(folder);
            if (!topic)
            {
                topic = comment_file->CreateTopic();
                topic->Guid = folder;
                topic->CreationAuthor = get_text("unknown");
                // A BCF 2 topic has the fields its markup gives, not the user's defaults.
                if (bcf2)
                    topic->TopicStatus = topic->TopicType = topic->Priority = topic->Stage = UnicodeString();
            }
            current = topic;
            const UnicodeString name = parts[1].LowerCase();
            if (name == u"markup.bcf")
                failed = !LoadBCF_Markup(reader, topic, folder, entry, log) || failed;
            else if (name == u"viewpoint.bcfv")
                topicViewpoints.emplace_back(topic, entry);
            else if (name == u"snapshot.png")
                failed = !LoadBCF_SnapshotFile(reader, topic, entry) || failed;
        }
        std::set<UnicodeString> refusedFolders;
        for (const auto& [folder, entry] : outside)
        {
            if (m_namedFiles.count(entry.LowerCase())) continue;
            if (refusedFolders.insert(folder).second)
                log << (UnicodeString(get_text("bcf_folder_refused")) + u" \"" + Printable(folder) + u"\"")
                           .u16();
            refusedParts = true;
        }
        // A topic's own viewpoint file comes after its markup, and is not applied a second time
        // when the markup named it.
        for (const auto& [topic, entry] : topicViewpoints)
        {
            if (!comment_file->HasTopic(topic) || m_appliedViewpoints[topic].count(entry.LowerCase()))
                continue;
            failed = !LoadBCF_ViewpointFile(reader, topic, entry, log, u"0") || failed;
        }
        // Each topic's own view (its viewpoint file or snapshot) becomes the topic's viewpoint; its
        // picture is the topic's snapshot, read once.
        std::set<const Viewpoint*> gone;
        for (Topic* topic : comment_file->Topics)
            if (const Viewpoint* adopted = AdoptTopicView(*topic)) gone.insert(adopted);
        for (const TopicSnapshotUse& use : m_topicSnapshotUses)
            if (!gone.count(use.viewpoint)) LoadViewpointSnapshot(reader, use.viewpoint, use.entry, use.file);
        // A markup may name its topic by anything: only GUIDs are kept.
        std::vector<Topic*> misnamed;
        for (Topic* topic : comment_file->Topics)
            if (!IsGuidShape(topic->Guid)) misnamed.push_back(topic);
        for (Topic* topic : misnamed)
        {
            log << (UnicodeString(get_text("bcf_folder_refused")) + u" \"" + Printable(topic->Guid) + u"\"")
                       .u16();
            comment_file->DeleteTopic(topic);
            refusedParts = true;
        }
        log.Close();
        UpdateRealatedTopics();
    }
    catch (const BcfRefused& refused)
    {
        m_appliedViewpoints.clear();
        m_topicSnapshotUses.clear();
        ReplaceCommentFile(std::move(previous));
        active_topic = previousActive;
        DataWasChanged(previousChanged, nullptr);
        ShowError(refused.key);
        SetViewState(default_view_state);
        invalidate(pid);
        return;
    }
    catch (...)
    {
        m_appliedViewpoints.clear();
        m_topicSnapshotUses.clear();
        ReplaceCommentFile(std::move(previous));
        active_topic = previousActive;
        DataWasChanged(previousChanged, nullptr);
        ShowError("load_error");
        SetViewState(default_view_state);
        invalidate(pid);
        return;
    }
    m_appliedViewpoints.clear();
    m_topicSnapshotUses.clear();
    m_namedFiles.clear();
    // The window shows the new topics before the old ones go: a message box below lets it paint.
    if (frm_topics) frm_topics->UpdateView();
    previous.reset();

    auto withLog = [&](const char* key)
    {
        const UnicodeString text =
            UnicodeString(get_text(key)) + u" \"" + UnicodeString(log.log_path) + u"\"";
        MessageBoxW(host_window, text.c_str(), u"Ambrelon", MB_OK | MB_ICONERROR);
    };
    if (failed)
        ShowError("load_error");
    else if (missing_guids)
        withLog("load_missing_elements");
    else if (refusedParts)
        withLog("bcf_parts_refused");
    SetViewState(default_view_state);
    invalidate(pid);
}

// The BCF import's run. Archives come from anywhere: names are data, entries are read within caps
// and checked, XML is read without DTDs, and an archive refused as a whole leaves the store to be
// dropped.

#include "plugin/bcf_importer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "archive/file_tlf_reader.h"
#include "archive/tlf_entry.h"
#include "model/attribute_values.h"
#include "model/bcf_entry_path.h"
#include "model/guid_owners.h"
#include "model/model_text.h"
#include "model/related_topic.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "platform/xml/xml_document.h"
#include "plugin/log_file.h"
#include "plugin/viewer_port.h"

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

// Whether an entry was read; a damaged one (short, oversized, failing its CRC) refuses the archive.
bool Present(TlfEntry read)
{
    if (read == TlfEntry::Damaged) throw BcfRefused{"bcf_damaged_archive"};
    return read == TlfEntry::Read;
}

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
                  SameName which = SameName::First, int64_t* size = nullptr)
{
    TMemoryStream bytes;
    if (!Present(ReadTlfEntry(reader, entry, kMaxBcfDocument, bytes, which))) return false;
    if (size) *size = bytes.Size();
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

// Whether the entry that the name finds is stored in the folder the name gives, named exactly:
// another folder's entry whose name differs only in letter case is not this folder's.
bool InItsFolder(TLFReader& reader, const UnicodeString& entry)
{
    const std::u16string found = reader.found_tlf_name(entry.c_str());
    if (found.empty()) return true;
    const std::u16string& asked = entry.u16();
    const size_t slash = asked.rfind(u'/');
    const size_t foundSlash = found.rfind(u'/');
    if (slash == std::u16string::npos || foundSlash == std::u16string::npos) return slash == foundSlash;
    return std::u16string_view(asked).substr(0, slash) == std::u16string_view(found).substr(0, foundSlash);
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

// The files of the topic's internal document references and BIM snippet, read from the archive
// (their names are relative to the topic's folder), noted in `named`. A name that would leave the
// archive is not read; `refused` begins its log line.
void ReadTopicFiles(TLFReader& reader, SharedEntries& entries, Topic& topic, const UnicodeString& folder,
                    LogFile& log, const UnicodeString& refused, std::set<UnicodeString>& named)
{
    auto read = [&](const UnicodeString& reference, pal::SharedBytes& content)
    {
        content.reset();
        if (reference.IsEmpty()) return;
        const std::optional<UnicodeString> entry = BcfEntryPath(folder, reference);
        if (entry && !InItsFolder(reader, *entry)) return;
        if (!entry)
        {
            log << (refused + u" \"" + Printable(reference) + u"\"").u16();
            return;
        }
        if (!Present(entries.Read(*entry, kMaxDocumentEntry, content))) return;
        named.insert(entry->LowerCase());
    };
    for (const auto& reference : topic.DocumentReferences)
        if (!reference->isExternal) read(reference->ReferencedDocument, reference->Content);
    if (topic.BimSnippet && !topic.BimSnippet->isExternal)
        read(topic.BimSnippet->Reference, topic.BimSnippet->Content);
}

} // namespace

BcfImporter::BcfImporter(TLCommentFile& store, FileTLFReader& reader, ViewerPort& viewer,
                         const std::vector<uint8_t>& defaultView)
    : m_store(store), m_reader(reader), m_viewer(viewer), m_defaultView(defaultView), m_entries(reader)
{
}

BcfImporter::~BcfImporter() = default;

const char* BcfImporter::Refusal(FileTLFReader& reader, std::vector<UnicodeString>& entries)
{
    try
    {
        reader.get_file_list(entries);
        // Entries the zip reader would not offer (unsafe names, overlapping data) make the archive
        // untrustworthy. Entries beyond its limits are offered but refused when read.
        if (reader.get_entry_count() != static_cast<int32_t>(entries.size())) return "bcf_damaged_archive";
        // An archive without entries (a BCF 1.0 export of no topics) holds no topics.
        if (!reader.is_open()) return "load_error";
        UnicodeString version;
        if (ReadVersionText(reader, entries, version) && IsLaterVersion(version))
            return "bcf_unsupported_version";
        if (IsWrapped(entries)) return "bcf_wrapped_archive";
    }
    catch (const BcfRefused& refused)
    {
        return refused.key;
    }
    return nullptr;
}

BcfImporter::Result BcfImporter::Run(std::vector<UnicodeString> entries)
{
    // What was read ahead and not taken goes with the import.
    struct EndReadAhead
    {
        FileTLFReader& reader;
        ~EndReadAhead() { reader.read_ahead({}); }
    } endReadAhead{m_reader};
    m_result = Result();
    m_log = std::make_unique<LogFile>(m_viewer.ModelPath().u16());
    try
    {
        ReadArchive(entries);
    }
    catch (const BcfRefused& refused)
    {
        m_result.refused = refused.key;
    }
    catch (...)
    {
        m_result.refused = "load_error";
    }
    return m_result;
}

std::u16string BcfImporter::LogPath() const
{
    return m_log ? m_log->log_path : std::u16string();
}

void BcfImporter::ReadArchive(std::vector<UnicodeString>& entries)
{
    const int32_t version = GetBcfVersion(&m_reader, entries);
    m_reader.format = static_cast<FileFormat>(version);
    // The user's defaults stay unless the archive's lists leave them out.
    if (IsBcf2(m_reader.format)) LoadProjectData(entries);
    std::sort(entries.begin(), entries.end());
    // Topic folders are read in this order: their entries are inflated and checked ahead.
    m_reader.read_ahead(TopicEntries(entries));
    const Folders folders = ReadTopicFolders(entries);
    DecideTopicGuids();
    RefuseOutsideEntries(folders);
    // A topic's own viewpoint file comes after its markup, and is not applied a second time when
    // the markup named it.
    for (const auto& [topic, entry] : folders.topicViewpoints)
    {
        if (m_appliedViewpoints[topic].count(entry)) continue;
        m_result.failed = !LoadBCF_ViewpointFile(topic, entry, nullptr) || m_result.failed;
    }
    AdoptTopicViews();
    // Viewpoints and comments may share a GUID in BCF; what we keep and write may not.
    std::vector<GuidRenewal> owned = OwnGuids(m_store);
    m_renewals.insert(m_renewals.end(), std::make_move_iterator(owned.begin()),
                      std::make_move_iterator(owned.end()));
    LogRenewals();
    // A picture that does not decode is kept as it came; the user hears which topics have one.
    for (const Topic* topic : m_store.Pictures().TopicsWithDamagedPictures(m_store))
        m_result.damagedPictures.emplace_back(topic->Title, topic->Guid);
    KeepValuesToAttributeLimit();
    m_log->Close();
    RestoreRelatedTopics(m_store, 0);
}

BcfImporter::Folders BcfImporter::ReadTopicFolders(const std::vector<UnicodeString>& entries)
{
    Folders folders;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const UnicodeString& entry = entries[i];
        // A name stored twice finds its first entry only: it is read once.
        if (i > 0 && entry == entries[i - 1]) continue;
        const std::vector<UnicodeString> parts = SplitEntry(entry);
        if (parts.size() != 2) continue;
        const UnicodeString& folder = parts[0];
        // The extension schema may sit in a folder of its own; it was read with the project.
        if (!m_store.ExtensionSchema.IsEmpty() && entry.LowerCase() == m_store.ExtensionSchema.LowerCase())
            continue;
        // A folder name becomes a topic GUID, and GUIDs become entry names again.
        if (!IsGuidShape(folder))
        {
            folders.outside.emplace_back(folder, entry);
            continue;
        }
        Topic* topic = FolderTopic(folder).topic;
        const UnicodeString name = parts[1].LowerCase();
        if (name == u"markup.bcf")
            m_result.failed = !LoadBCF_Markup(topic, folder, entry) || m_result.failed;
        else if (name == u"viewpoint.bcfv")
            folders.topicViewpoints.emplace_back(topic, entry);
        else if (name == u"snapshot.png")
            m_result.failed = !LoadBCF_SnapshotFile(topic, entry) || m_result.failed;
    }
    return folders;
}

BcfImporter::FolderClaim& BcfImporter::FolderTopic(const UnicodeString& folder)
{
    // Every entry of a folder is its topic's, whatever GUID the markup gives it; folders are
    // named exactly, so names that differ only in letter case are folders of their own.
    auto [at, added] = m_folderTopics.try_emplace(folder.u16(), m_claims.size());
    if (!added) return m_claims[at->second];
    // The topic is kept under a GUID of the run until every folder is read.
    Topic* topic = m_store.CreateTopic();
    topic->CreationAuthor = m_viewer.Text("unknown");
    // A BCF 2 topic has the fields its markup gives, not the user's defaults.
    const FileFormat format = m_reader.format;
    if (IsBcf2(format))
        topic->TopicStatus = topic->TopicType = topic->Priority = topic->Stage = UnicodeString();
    m_claims.push_back({topic, folder, false, UnicodeString()});
    return m_claims.back();
}

void BcfImporter::DecideTopicGuids()
{
    // The markup's GUID, as a GUID (empty when it gives none).
    std::vector<UnicodeString> wanted;
    wanted.reserve(m_claims.size());
    for (const FolderClaim& claim : m_claims)
        wanted.push_back(!claim.markupNamed          ? UnicodeString()
                         : IsGuidShape(claim.markup) ? claim.markup
                                                     : SpelledGuid(claim.markup));
    std::unordered_set<std::u16string> taken;
    std::vector<UnicodeString> decided(m_claims.size());
    auto claim = [&](size_t i, const UnicodeString& guid)
    {
        if (decided[i].IsEmpty() && !guid.IsEmpty() && taken.insert(GuidKey(guid)).second) decided[i] = guid;
    };
    // Claims go in the order of the folders' names, each round before the next.
    // A markup that agrees with its folder only in another spelling keeps the folder's.
    for (size_t i = 0; i < m_claims.size(); ++i)
        if (!wanted[i].IsEmpty() && SameGuid(wanted[i], m_claims[i].folder))
            claim(i, IsGuidShape(m_claims[i].markup) ? m_claims[i].markup : m_claims[i].folder);
    for (size_t i = 0; i < m_claims.size(); ++i)
        claim(i, wanted[i]);
    for (size_t i = 0; i < m_claims.size(); ++i)
        claim(i, m_claims[i].folder);
    for (size_t i = 0; i < m_claims.size(); ++i)
    {
        while (decided[i].IsEmpty())
            claim(i, CreateGuidString());
        const FolderClaim& folder = m_claims[i];
        const UnicodeString& guid = decided[i];
        using Why = GuidRenewal::Why;
        if (folder.markupNamed && guid != folder.markup)
        {
            const Why why = !wanted[i].IsEmpty() && SameGuid(guid, wanted[i])    ? Why::Spelled
                            : IsGuidShape(folder.markup) || !wanted[i].IsEmpty() ? Why::Repeated
                                                                                 : Why::NotAGuid;
            m_renewals.push_back({GuidRenewal::Of::Topic, why, folder.markup, guid});
        }
        else if (!folder.markupNamed && !SameGuid(guid, folder.folder))
            m_renewals.push_back({GuidRenewal::Of::Topic, Why::Repeated, folder.folder, guid});
        m_store.ChangeTopicGuid(folder.topic, guid);
    }
}

void BcfImporter::RefuseOutsideEntries(const Folders& folders)
{
    std::set<UnicodeString> refusedFolders;
    for (const auto& [folder, entry] : folders.outside)
    {
        if (m_namedFiles.count(entry.LowerCase())) continue;
        if (refusedFolders.insert(folder).second) LogRefused("bcf_folder_refused", folder);
        m_result.refusedParts = true;
    }
}

void BcfImporter::AdoptTopicViews()
{
    // Each topic's own view (its viewpoint file or snapshot) becomes the topic's viewpoint; its
    // picture is the topic's snapshot, read once.
    std::set<const Viewpoint*> gone;
    for (Topic* topic : m_store.Topics)
        if (const Viewpoint* adopted = AdoptTopicView(*topic)) gone.insert(adopted);
    for (const TopicSnapshotUse& use : m_topicSnapshotUses)
        if (!gone.count(use.viewpoint)) LoadViewpointSnapshot(use.viewpoint, use.entry, use.file);
}

void BcfImporter::LogRenewals()
{
    const UnicodeString of[] = {m_viewer.Text("guid_of_topic"), m_viewer.Text("guid_of_viewpoint"),
                                m_viewer.Text("guid_of_comment")};
    const UnicodeString why[] = {m_viewer.Text("guid_repeated"), m_viewer.Text("guid_not_a_guid"),
                                 m_viewer.Text("guid_spelled")};
    for (const GuidRenewal& renewal : m_renewals)
    {
        std::u16string line = of[static_cast<int>(renewal.of)].u16();
        line += u" \"";
        line += Printable(renewal.from).u16();
        line += u"\" -> \"";
        line += renewal.to.u16();
        line += u"\": ";
        line += why[static_cast<int>(renewal.why)].u16();
        *m_log << line;
    }
    m_result.renewedGuids = !m_renewals.empty();
}

void BcfImporter::LogRefused(const char* key, const UnicodeString& name)
{
    *m_log << (m_viewer.Text(key) + u" \"" + Printable(name) + u"\"").u16();
}

bool BcfImporter::LoadBCF_Markup(Topic* topic, const UnicodeString& folder, const UnicodeString& entry)
{
    bool ok = true;
    try
    {
        _di_IXMLDocument document;
        if (!ReadDocument(m_reader, entry, document)) return true;
        _di_IXMLNode root = document->DocumentElement();
        if (_di_IXMLNode node = Child(root, u"Topic"))
        {
            // The GUID the markup gives is the folder's claim; the topic gets its GUID once every
            // folder is read.
            FolderClaim& claim = FolderTopic(folder);
            claim.markupNamed = Attribute(node, u"Guid", claim.markup);
            const UnicodeString held = topic->Guid;
            try
            {
                topic->LoadFromXMLNode(node, m_reader.format);
            }
            catch (...)
            {
                topic->Guid = held;
                throw;
            }
            topic->Guid = held;
            ReadTopicFiles(m_reader, m_entries, *topic, folder, *m_log, m_viewer.Text("bcf_file_refused"),
                           m_namedFiles);
        }
        ok = LoadMarkupElements(root, topic, folder);
        if (m_reader.format == FileFormat::Bcf_1_0) TakeFirstComment(topic);
        if (IsBcf2(m_reader.format)) GiveCommentsViewpoints(topic);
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

bool BcfImporter::LoadMarkupElements(const _di_IXMLNode& root, Topic* topic, const UnicodeString& folder)
{
    const FileFormat format = m_reader.format;
    const bool bcf2 = IsBcf2(format);
    bool ok = true;
    for (const _di_IXMLNode& child : Elements(root))
    {
        const std::u16string_view name = child->NodeNameView();
        if (name == u"Comment")
        {
            Comment* comment = m_store.CreateComment(topic);
            try
            {
                comment->LoadFromXMLNode(child, format);
            }
            catch (...)
            {
                // A comment that could not be read leaves nothing behind.
                m_store.DeleteComment(topic, comment);
                throw;
            }
            if (!Child(child, u"Comment") || !Child(child, u"Author"))
                LogRefused("bcf_comment_incomplete", comment->Guid);
            // The first comment of a GUID is the one answers name; GUIDs that are no GUIDs or
            // repeat one are renewed with the others at the end.
            topic->CommentsByGuid.emplace(comment->Guid, comment);
        }
        else if (name == u"Viewpoints" && bcf2)
        {
            const UnicodeString guid = RequiredAttribute(child, u"Guid");
            // Viewpoint GUIDs name entries of later archives: only GUIDs are taken.
            if (!IsGuidShape(guid))
            {
                LogRefused("bcf_viewpoint_refused", guid);
                m_result.refusedParts = true;
            }
            else if (LoadViewpoints_2(child, folder, topic))
                ok = false;
        }
    }
    return ok;
}

void BcfImporter::TakeFirstComment(Topic* topic)
{
    if (topic->Comments.empty()) return;
    Comment* first = topic->Comments.front().get();
    topic->CreationAuthor = first->Author;
    topic->CreationDate = first->Date;
    topic->Description = first->CommentText;
    auto named = topic->CommentsByGuid.find(first->Guid);
    if (named != topic->CommentsByGuid.end() && named->second == first) topic->CommentsByGuid.erase(named);
    m_store.DeleteComment(topic, first);
}

void BcfImporter::GiveCommentsViewpoints(Topic* topic)
{
    // A viewpoint has one owner: the first comment naming it takes it, a later one gets none.
    std::unordered_map<const Viewpoint*, size_t> loose;
    for (size_t i = 0; i < topic->LooseViewpoints.size(); ++i)
        loose.emplace(topic->LooseViewpoints[i].get(), i);
    bool taken = false;
    for (const auto& comment : topic->Comments)
    {
        if (comment->Viewpoint) continue;
        auto named = topic->ViewpointsByGuid.find(comment->ViewpointGuid);
        if (named == topic->ViewpointsByGuid.end()) continue;
        auto held = loose.find(named->second);
        if (held == loose.end()) continue;
        comment->Viewpoint = std::move(topic->LooseViewpoints[held->second]);
        loose.erase(held);
        taken = true;
    }
    if (taken) std::erase_if(topic->LooseViewpoints, [](const auto& viewpoint) { return !viewpoint; });
}

Viewpoint* BcfImporter::ImportedViewpoint(Topic* topic, const UnicodeString& guid)
{
    if (auto found = topic->ViewpointsByGuid.find(guid); found != topic->ViewpointsByGuid.end())
        return found->second;
    topic->LooseViewpoints.push_back(m_viewer.NewViewpoint(guid));
    Viewpoint* viewpoint = topic->LooseViewpoints.back().get();
    // A BCF viewpoint without visibility shows everything.
    viewpoint->DefaultVisibility = 1;
    topic->ViewpointsByGuid[guid] = viewpoint;
    return viewpoint;
}

Viewpoint* BcfImporter::RepeatedViewpoint(Topic* topic, const UnicodeString& guid)
{
    topic->LooseViewpoints.push_back(m_viewer.NewViewpoint(guid));
    Viewpoint* viewpoint = topic->LooseViewpoints.back().get();
    viewpoint->DefaultVisibility = 1;
    return viewpoint;
}

const Viewpoint* BcfImporter::AdoptTopicView(Topic& topic)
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
        topic.OwnViewpoint = m_viewer.NewViewpoint(taken->Guid);
        topic.OwnViewpoint->DefaultVisibility = 1;
        if (taken->State)
            m_store.SetViewerStateForTopic(&topic, std::make_unique<std::vector<uint8_t>>(*taken->State));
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
    if (loose->State) m_store.SetViewerStateForTopic(&topic, std::move(loose->State));
    if (loose->Image && !m_store.GetImageForTopic(&topic))
        m_store.SetImageForTopic(&topic, std::move(loose->Image));
    loose->Image.reset();
    return loose;
}

int32_t BcfImporter::GetBcfVersion(FileTLFReader* reader, const std::vector<UnicodeString>& entries)
{
    UnicodeString version;
    if (!reader || !ReadVersionText(*reader, entries, version)) return FileFormat::Bcf_1_0;
    if (version == u"2.1") return FileFormat::Bcf_2_1;
    if (version == u"2.0") return FileFormat::Bcf_2_0;
    return FileFormat::Bcf_1_0;
}

bool BcfImporter::LoadProjectData(const std::vector<UnicodeString>& entries)
{
    auto project =
        std::find_if(entries.rbegin(), entries.rend(),
                     [](const UnicodeString& entry) { return IsTopLevel(entry, u"project.bcfp"); });
    if (project == entries.rend()) return false;
    TLCommentFile& store = m_store;
    try
    {
        _di_IXMLDocument document;
        if (ReadDocument(m_reader, *project, document))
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
        if (!ReadDocument(m_reader, store.ExtensionSchema, document)) return true;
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

void BcfImporter::LoadFromXmlSimpleTypeWithEnumeration(const _di_IXMLNode& node)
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

void BcfImporter::SetListInCommentFile(TopicList::Enum kind, const std::vector<UnicodeString>& values)
{
    if (values.empty()) return;
    m_store.Lists[kind] = values;
    // The user's default stays while the archive's list still offers it.
    UnicodeString& fallback = m_store.DefaultValues[kind];
    if (std::find(values.begin(), values.end(), fallback) == values.end()) fallback = UnicodeString();
}

bool BcfImporter::LoadBCF_SnapshotFile(Topic* topic, const UnicodeString& entry)
{
    auto picture = std::make_unique<TMemoryStream>();
    if (!ReadPicture(entry, *picture)) return true;
    m_store.SetImageForTopic(topic, std::move(picture));
    return true;
}

bool BcfImporter::ReadPicture(const UnicodeString& entry, TMemoryStream& picture)
{
    if (!InItsFolder(m_reader, entry)) return false;
    const TlfEntry read = m_entries.Read(entry, kMaxPictureEntry, picture);
    if (read == TlfEntry::Damaged)
    {
        LogRefused("bcf_picture_damaged", entry);
        m_result.refusedParts = true;
    }
    return read == TlfEntry::Read;
}

void BcfImporter::KeepValuesToAttributeLimit()
{
    const UnicodeString shortened = m_viewer.Text("bcf_value_shortened");
    ForEachAttributeValue(m_store,
                          [&](const char16_t* what, const UnicodeString& owner, UnicodeString& value)
                          {
                              if (!KeepToAttributeLimit(value)) return;
                              *m_log << (shortened + u" " + what + u" \"" + Printable(owner) + u"\"").u16();
                              m_result.refusedParts = true;
                          });
}

void BcfImporter::LoadVisibilityNode(const _di_IXMLNode& components, Viewpoint* viewpoint,
                                     std::vector<UnicodeString>* refused)
{
    if (!components) return;
    _di_IXMLNode visibility = Child(components, u"Visibility");
    if (!visibility) return;
    _di_IXMLNode exceptions = Child(visibility, u"Exceptions");
    viewpoint->UnresolvedExceptions.Clear();
    viewpoint->Exceptions =
        exceptions ? viewpoint->LoadComponentIds(exceptions, &viewpoint->UnresolvedExceptions.Edit(), refused)
                   : std::vector<uint64_t>();
    // Without the attribute the schema's default holds: hidden.
    UnicodeString shown;
    bool value = false;
    viewpoint->DefaultVisibility =
        Attribute(visibility, u"DefaultVisibility", shown) && TryStrToBool(shown.Trim(), value) && value ? 1
                                                                                                         : 0;
}

void BcfImporter::LoadSelectionNode(const _di_IXMLNode& components, Viewpoint* viewpoint,
                                    std::vector<UnicodeString>* refused)
{
    if (!components) return;
    _di_IXMLNode selection = Child(components, u"Selection");
    if (!selection) return;
    const std::vector<uint64_t> ids =
        viewpoint->LoadComponentIds(selection, &viewpoint->UnresolvedSelection.Edit(), refused);
    viewpoint->Selection.insert(viewpoint->Selection.end(), ids.begin(), ids.end());
}

bool BcfImporter::LoadViewpoints_2(const _di_IXMLNode& node, const UnicodeString& folder, Topic* topic)
{
    const UnicodeString guid = RequiredAttribute(node, u"Guid");
    const _di_IXMLNode file = Child(node, u"Viewpoint"), snapshot = Child(node, u"Snapshot");
    std::pair<UnicodeString, UnicodeString> files{file ? file->Text() : UnicodeString(),
                                                  snapshot ? snapshot->Text() : UnicodeString()};
    auto [first, added] = m_viewpointElements.try_emplace({topic, GuidKey(guid)}, files);
    // The same viewpoint named twice is read once.
    if (!added && first->second == files) return false;
    Viewpoint* viewpoint = added ? ImportedViewpoint(topic, guid) : RepeatedViewpoint(topic, guid);
    bool failed = false;
    for (const _di_IXMLNode& child : Elements(node))
    {
        const std::u16string_view name = child->NodeNameView();
        if (name == u"Viewpoint")
        {
            const UnicodeString file = RequiredText(child, name);
            failed = !LoadBCF_ViewpointFile(topic, folder + u"/" + file, viewpoint);
            std::vector<uint8_t> state = m_viewer.ViewState();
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
                LoadViewpointSnapshot(viewpoint, folder + u"/" + file, file);
        }
        else if (name == u"Index")
        {
            viewpoint->Index = StrToInt(child->Text().Trim());
        }
    }
    return failed;
}

void BcfImporter::LoadViewpointSnapshot(Viewpoint* viewpoint, const UnicodeString& entry,
                                        const UnicodeString& file)
{
    auto picture = std::make_unique<TMemoryStream>();
    if (!ReadPicture(entry, *picture)) return;
    viewpoint->Image = std::move(picture);
    viewpoint->SnapshotFile = file;
}

bool BcfImporter::LoadBCF_ViewpointFile(Topic* topic, const UnicodeString& entry, Viewpoint* viewpoint)
{
    try
    {
        _di_IXMLDocument document;
        int64_t size = 0;
        if (!InItsFolder(m_reader, entry) || !ReadDocument(m_reader, entry, document, SameName::First, &size))
            return true;
        // Each further viewpoint made of one document holds what it names once more.
        if (!m_viewpointDocuments.insert(entry.LowerCase()).second &&
            !m_reader.charge_copy(static_cast<uint64_t>(size)))
            throw BcfRefused{"bcf_damaged_archive"};
        m_appliedViewpoints[topic].insert(UnicodeString(m_reader.found_tlf_name(entry.c_str())));
        _di_IXMLNode root = document->DocumentElement();
        _di_IXMLNode components = Child(root, u"Components");
        const FileFormat format = m_reader.format;
        if (!IsBcf2(format) && components)
        {
            const std::vector<uint64_t> ids =
                m_viewer.NewViewpoint(UnicodeString())->LoadComponentIds(components);
            topic->Components.insert(topic->Components.end(), ids.begin(), ids.end());
        }
        m_viewer.SetViewState(m_defaultView);
        m_viewer.ClearSelection();
        // The topic's own file is named by its entry.
        const UnicodeString named = viewpoint ? UnicodeString(viewpoint->Guid) : entry;
        if (!viewpoint) viewpoint = ImportedViewpoint(topic, u"0");
        const UnicodeString line = m_viewer.Text("project") + u" \"" + UnicodeString(m_log->model_name) +
                                   u"\" " + m_viewer.Text("not_contain_guids") + u": \"" + Printable(named) +
                                   u"\"\r\n";
        m_viewer.Select(topic->Components);
        // Whether this viewpoint names objects the model lacks; each viewpoint answers for itself.
        bool missing = !m_viewer.ShowObjects(topic->Components, 1) || HasUnknown(topic->Components);
        missing = LoadViewpointComponents(document, components, viewpoint, named) || missing;
        if (missing)
        {
            m_result.missingGuids = true;
            *m_log << line.u16();
        }
        const double metres = m_viewer.UnitFactor();
        ApplyCamera(root, metres);
        ApplyClippingPlanes(root, metres);
        // An imported topic is new, not edited: it gets no modification stamp. Only the view state
        // is taken: the viewpoints keep the components as read, also those the model lacks.
        std::vector<uint8_t> state = m_viewer.ViewState();
        m_store.SetViewerStateForTopic(
            topic, state.empty() ? nullptr : std::make_unique<std::vector<uint8_t>>(std::move(state)));
        m_result.viewsCaptured = true;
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

bool BcfImporter::LoadViewpointComponents(const _di_IXMLDocument& document, const _di_IXMLNode& components,
                                          Viewpoint* viewpoint, const UnicodeString& named)
{
    // What a viewpoint shows is what its file says, also when the markup names it twice.
    viewpoint->ClearComponents();
    viewpoint->Lines.clear();
    std::vector<UnicodeString> refused;
    bool visibility = false;
    if (m_reader.format == FileFormat::Bcf_2_1)
    {
        visibility = components && Child(components, u"Visibility");
        LoadVisibilityNode(components, viewpoint, &refused);
        LoadSelectionNode(components, viewpoint, &refused);
        viewpoint->LoadViewSetupHintsNode(components);
        viewpoint->LoadLinesNode(document);
        if (components) viewpoint->LoadColoringNode(components, &refused);
    }
    else
    {
        // BCF 1.0 and 2.0: one list of components with their flags.
        if (components) viewpoint->LoadComponentsNode_2_0(components, &refused);
        visibility = !viewpoint->Exceptions.empty() || !viewpoint->UnresolvedExceptions->empty();
        viewpoint->LoadLinesNode(document);
    }
    // What we write must read: objects not named by an IFC GUID are left out.
    for (const UnicodeString& name : refused)
        LogRefused("bcf_component_refused", name);
    m_result.refusedParts = m_result.refusedParts || !refused.empty();
    // Lines are metres in BCF, the model's unit in the viewer, like the camera; one that is no
    // finite line there (1e308 m in millimetres) is left out, as cameras and planes are.
    const double unit = m_viewer.UnitFactor();
    std::vector<viewer::Line>& lines = viewpoint->Lines;
    for (viewer::Line& line : lines)
        for (viewer::LinePoint* point : {&line.start, &line.end})
        {
            point->x /= unit;
            point->y /= unit;
            point->z /= unit;
        }
    const auto kept = std::remove_if(lines.begin(), lines.end(),
                                     [](const viewer::Line& line) { return !FiniteLine(line); });
    if (kept != lines.end())
    {
        LogRefused("bcf_line_refused", named);
        m_result.refusedParts = true;
    }
    lines.erase(kept, lines.end());
    bool missing = false;
    // The visibility is shown now, so that the view captured after holds it (also a default
    // without exceptions, which the stored lists alone would not restore).
    if (visibility)
    {
        m_viewer.ShowAll(viewpoint->DefaultVisibility);
        if (!viewpoint->Exceptions.empty())
            missing = !m_viewer.ShowObjects(viewpoint->Exceptions, viewpoint->DefaultVisibility ? 0 : 1);
    }
    missing = missing || viewpoint->HasUnresolved() || HasUnknown(viewpoint->Exceptions) ||
              HasUnknown(viewpoint->Selection);
    for (const auto& [color, ids] : viewpoint->Coloring)
        missing = missing || HasUnknown(ids);
    return missing;
}

void BcfImporter::ApplyCamera(const _di_IXMLNode& root, double metres)
{
    _di_IXMLNode camera = Child(root, u"OrthogonalCamera");
    if (!camera) camera = Child(root, u"PerspectiveCamera");
    if (!camera) return;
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
    m_viewer.SetCamera(record);
}

void BcfImporter::ApplyClippingPlanes(const _di_IXMLNode& root, double metres)
{
    std::vector<viewer::CuttingPlane> planes;
    for (const _di_IXMLNode& plane : Elements(Child(root, u"ClippingPlanes")))
    {
        if (plane->NodeNameView() != u"ClippingPlane") continue;
        viewer::CuttingPlane cut{};
        cut.location = Scaled(Vector(plane, u"Location"), 1.0 / metres);
        cut.direction = Scaled(Vector(plane, u"Direction"), -1.0);
        planes.push_back(cut);
    }
    m_viewer.SetClippingPlanes(planes);
}

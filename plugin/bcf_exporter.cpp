// The BCF export: the root documents, each topic's markup, pictures and viewpoint documents, the
// files its references name and the packed model file.

#include "plugin/bcf_exporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "archive/file_tlf_writer.h"
#include "archive/tlf_entry.h"
#include "model/bcf_entry_path.h"
#include "model/comment.h"
#include "model/guid_owners.h"
#include "model/model_text.h"
#include "model/picture_check.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "model/visinfo_document.h"
#include "model/xml_element.h"
#include "platform/gfx/jpeg_io.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/codepage.h"
#include "platform/xml/xml_document.h"
#include "plugin/bcf_write_error.h"
#include "plugin/viewer_port.h"

using xml_element::AddText;

namespace
{

// Type names of the value lists in "extensions.xsd", in the order of TopicList::Enum.
const char16_t* const kListTypes[TopicList::Count] = {
    u"TopicStatus", u"TopicType", u"Stage", u"Priority", u"TopicLabel", u"SnippetType", u"UserIdType"};

void SetAttr(const _di_IXMLNode& node, const char16_t* name, const UnicodeString& value)
{
    node->Attributes(UnicodeString(name)) = value;
}

// One entry written whole (in pieces when large); a refusal of the writer throws BcfWriteError.
void WriteEntry(FileTLFWriter& writer, const UnicodeString& name, const void* data, uint64_t size)
{
    if (!WriteTlfEntry(writer, name, data, size, EmptyEntry::Written))
        throw BcfWriteError("entry not written");
}

void WriteStream(FileTLFWriter& writer, const UnicodeString& name, TMemoryStream& stream)
{
    WriteEntry(writer, name, std::as_const(stream).Memory(),
               static_cast<uint64_t>(std::max<int64_t>(stream.Size(), 0)));
}

// A picture that the store keeps unchanged until the export has finished its archive: handed
// over without a copy.
void WritePicture(FileTLFWriter& writer, const UnicodeString& name, TMemoryStream& picture)
{
    if (!writer.begin_write_tlf(name.c_str()) ||
        !writer.write_tlf_lasting(std::as_const(picture).Memory(),
                                  static_cast<uint32_t>(std::max<int64_t>(picture.Size(), 0))))
        throw BcfWriteError("picture not written");
}

void WriteDocument(FileTLFWriter& writer, const UnicodeString& name, const _di_IXMLDocument& document)
{
    TMemoryStream stream;
    document->SaveToStream(&stream);
    WriteStream(writer, name, stream);
}

// The last piece of a path; both separators count.
UnicodeString FileNameOf(const UnicodeString& path)
{
    if (path.IsEmpty()) throw BcfWriteError("no model file name");
    const std::u16string& text = path.u16();
    const size_t slash = text.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : UnicodeString(text.substr(slash + 1));
}

std::string PrintableAscii(const UnicodeString& text)
{
    std::string out;
    for (char16_t c : text.u16())
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

// The files of the topic's internal document references and BIM snippet, at the names their
// references give from the topic's folder. A name that would leave the archive, or that the
// archive holds already, is not written.
void WriteTopicFiles(FileTLFWriter& writer, const Topic& topic)
{
    auto write = [&](const UnicodeString& reference, const pal::SharedBytes& content)
    {
        if (!content) return;
        const std::optional<UnicodeString> entry = BcfEntryPath(topic.Guid, reference);
        if (!entry || writer.holds(*entry)) return;
        WriteEntry(writer, *entry, content->data(), content->size());
    };
    for (const auto& reference : topic.DocumentReferences)
        if (!reference->isExternal) write(reference->ReferencedDocument, reference->Content);
    if (topic.BimSnippet && !topic.BimSnippet->isExternal)
        write(topic.BimSnippet->Reference, topic.BimSnippet->Content);
}

// A viewpoint's document: the topic's view by the topic's name, the others by their GUIDs.
UnicodeString ViewpointEntry(const Viewpoint* viewpoint, bool topicView)
{
    return topicView ? UnicodeString(u"viewpoint.bcfv") : u"viewpoint_" + viewpoint->Guid + u".bcfv";
}

// A viewpoint's picture, named like its document and by the picture's kind: a JPEG (as other
// tools write them) keeps its own.
UnicodeString SnapshotEntry(const Viewpoint* viewpoint, bool topicView, PictureKind kind)
{
    return (topicView ? UnicodeString(u"snapshot") : u"snapshot_" + viewpoint->Guid) +
           (kind == PictureKind::Jpeg ? u".jpg" : u".png");
}

// A JPEG as a PNG of its pixels; empty when the JPEG library refuses it.
std::vector<uint8_t> PngOfJpeg(TMemoryStream& jpeg)
{
    std::vector<uint8_t> png;
    const pal::CairoSurfacePtr pixels = pal::LoadJpegSurface(
        std::as_const(jpeg).Memory(), static_cast<size_t>(std::max<int64_t>(jpeg.Size(), 0)));
    if (!pixels || !pal::SavePngSurface(pixels.get(), png)) png.clear();
    return png;
}

// The first comment of a BCF 1.0 topic, which carries its description, is named after the topic
// (each hexadecimal digit inverted): the same topic gives the same archive each time.
UnicodeString DescriptionGuid(const UnicodeString& topicGuid)
{
    std::u16string guid = topicGuid.UpperCase().u16();
    for (char16_t& c : guid)
    {
        const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        if (digit >= 0) c = u"0123456789ABCDEF"[15 - digit];
    }
    return UnicodeString(std::move(guid));
}

// One value list as a simple type restricting `base` (empty: the type itself, redefined).
void SaveToXmlSimpleTypeWithEnumeration(_di_IXMLNode& parent, const UnicodeString& type,
                                        const std::vector<UnicodeString>& values,
                                        const UnicodeString& base = {})
{
    _di_IXMLNode simpleType = parent->AddChild(u"xs:simpleType");
    SetAttr(simpleType, u"name", type);
    _di_IXMLNode restriction = simpleType->AddChild(u"xs:restriction");
    SetAttr(restriction, u"base", base.IsEmpty() ? type : base);
    for (const UnicodeString& value : values)
        SetAttr(restriction->AddChild(u"xs:enumeration"), u"value", value);
}

} // namespace

const char* BcfExporter::FailureMessage(const std::exception_ptr& thrown)
{
    try
    {
        if (thrown) std::rethrow_exception(thrown);
    }
    catch (const pal::EXMLValueTooLong&)
    {
        return "save_value_too_long";
    }
    catch (const pal::EXMLTextTooLong&)
    {
        return "save_text_too_long";
    }
    catch (...)
    {
    }
    return "save_error";
}

const char* BcfExporter::Run(TLCommentFile& store, FileTLFWriter& writer, bool packModel)
{
    const std::vector<uint8_t> saved = m_viewer.ViewState();
    const char* failure = nullptr;
    m_leftOut.clear();
    try
    {
        WriteArchive(store, writer, packModel);
    }
    catch (...)
    {
        failure = FailureMessage(std::current_exception());
    }
    // The archive is given up: the file at the path stays as it was.
    if (failure) writer.abandon();
    m_viewer.SetViewState(saved);
    return failure;
}

void BcfExporter::WriteArchive(TLCommentFile& store, FileTLFWriter& writer, bool packModel)
{
    const FileFormat format = writer.get_file_format();
    if (format != FileFormat::Bcf_1_0 && !IsBcf2(format)) throw BcfWriteError("no BCF format");
    // No two topics or viewpoints of the archive share a GUID, and so no two entries a name.
    OwnGuids(store);
    ModelFiles files;
    files.pack = packModel;
    if (IsBcf2(format))
    {
        SaveBcfVersion(writer);
        SaveBCF_ExtensionFile(store, writer);
        SaveBcfProject(writer);
    }
    files.projects = m_viewer.ModelProjects();
    if (!files.projects.empty()) files.path = m_viewer.ModelPath();
    for (uint32_t i = 0; i < store.GetTopicCount(); ++i)
        SaveBcfTopic(store, files, writer, store.GetTopic(i), format);
    // Files the markup names go last: an entry of the archive's own keeps its name.
    if (IsBcf2(format))
        for (uint32_t i = 0; i < store.GetTopicCount(); ++i)
            if (IsGuidShape(store.GetTopic(i)->Guid)) WriteTopicFiles(writer, *store.GetTopic(i));
}

void BcfExporter::SaveBcfTopic(TLCommentFile& store, ModelFiles& files, FileTLFWriter& writer, Topic* topic,
                               FileFormat format)
{
    // Entry names come only from GUIDs.
    if (!IsGuidShape(topic->Guid))
    {
        std::fprintf(stderr, "ambrelon: topic '%s' not exported: its GUID '%s' is not a GUID\n",
                     PrintableAscii(topic->Title).c_str(), PrintableAscii(topic->Guid).c_str());
        return;
    }
    const UnicodeString folder = topic->Guid + u"/";
    const bool bcf2 = IsBcf2(format);
    TMemoryStream* snapshot = store.GetImageForTopic(topic);
    // Comment viewpoints that get entries: only those named by a GUID.
    std::vector<Viewpoint*> viewpoints;
    if (bcf2)
        for (const auto& comment : topic->Comments)
            if (Viewpoint* viewpoint = comment->GetViewpoint(); viewpoint && IsGuidShape(viewpoint->Guid))
                viewpoints.push_back(viewpoint);
    // The comment viewpoint that is the topic's own view, when one is: it goes out once, under the
    // topic's entry names.
    Viewpoint* shared = nullptr;
    if (topic->OwnViewpoint)
        for (Viewpoint* viewpoint : viewpoints)
            if (SameGuid(viewpoint->Guid, topic->OwnViewpoint->Guid)) shared = viewpoint;
    // Viewpoints an import read that no comment took travel on with the topic.
    if (bcf2)
        for (const auto& loose : topic->LooseViewpoints)
            if (IsGuidShape(loose->Guid)) viewpoints.push_back(loose.get());
    // The topic's own view, under the GUID it keeps from the first export on.
    Viewpoint* own = nullptr;
    if (bcf2 && !shared && (snapshot || topic->OwnViewpoint))
    {
        if (!topic->OwnViewpoint || !IsGuidShape(topic->OwnViewpoint->Guid))
        {
            topic->OwnViewpoint = m_viewer.NewViewpoint(CreateGuidString());
            // Nothing known of its objects: everything shown.
            topic->OwnViewpoint->DefaultVisibility = 1;
        }
        own = topic->OwnViewpoint.get();
    }
    // A picture goes out under the kind it is; one that decodes as none stays out, and the user
    // hears of its topic.
    bool leftOut = false;
    auto kindOf = [&](TMemoryStream& picture)
    {
        const PictureKind kind = store.Pictures().Kind(picture);
        leftOut = leftOut || kind == PictureKind::None;
        return kind;
    };
    TMemoryStream* topicPicture = snapshot ? snapshot : shared ? shared->Image.get() : nullptr;
    const PictureKind topicKind = topicPicture ? kindOf(*topicPicture) : PictureKind::None;
    // BCF 1.0 knows the topic's picture as a PNG by this name only: a JPEG goes in as a PNG of it.
    std::vector<uint8_t> converted;
    if (!bcf2 && topicKind == PictureKind::Jpeg)
    {
        converted = PngOfJpeg(*topicPicture);
        leftOut = leftOut || converted.empty();
    }
    const bool topicWritten =
        topicKind != PictureKind::None && (bcf2 || topicKind == PictureKind::Png || !converted.empty());
    const UnicodeString topicSnapshot = !topicWritten ? UnicodeString()
                                        : bcf2        ? SnapshotEntry(shared ? shared : own, true, topicKind)
                                                      : UnicodeString(u"snapshot.png");
    if (!converted.empty())
        WriteEntry(writer, folder + topicSnapshot, converted.data(), converted.size());
    else if (topicWritten)
        WritePicture(writer, folder + topicSnapshot, *topicPicture);

    // Each picture goes out once per topic: viewpoints that share one (as an import read them) name
    // the file of the first.
    std::map<const void*, UnicodeString> pictureFiles;
    if (topicWritten && std::as_const(*topicPicture).Memory())
        pictureFiles[std::as_const(*topicPicture).Memory()] = topicSnapshot;
    std::map<const Viewpoint*, UnicodeString> snapshots{{own, topicSnapshot}, {shared, topicSnapshot}};
    std::set<const Viewpoint*> ownPicture;
    for (Viewpoint* viewpoint : viewpoints)
    {
        if (viewpoint == shared || !viewpoint->Image) continue;
        const PictureKind kind = kindOf(*viewpoint->Image);
        if (kind == PictureKind::None) continue;
        const UnicodeString name = SnapshotEntry(viewpoint, false, kind);
        const void* bytes = std::as_const(*viewpoint->Image).Memory();
        const auto [file, first] =
            bytes ? pictureFiles.try_emplace(bytes, name) : std::pair{pictureFiles.end(), true};
        snapshots[viewpoint] = first ? name : file->second;
        if (first) ownPicture.insert(viewpoint);
    }

    if (leftOut) m_leftOut.emplace_back(topic->Title, topic->Guid);
    WriteMarkup(files, writer, topic, format, viewpoints, own, shared, snapshots);
    for (Viewpoint* viewpoint : viewpoints)
    {
        CreateBCFV_2(topic, viewpoint, writer, folder + ViewpointEntry(viewpoint, viewpoint == shared),
                     format);
        if (ownPicture.count(viewpoint))
            WritePicture(writer, folder + snapshots[viewpoint], *viewpoint->Image);
    }
    if (own)
        CreateBCFV(topic, store.GetViewerStateForTopic(topic), writer, folder + u"viewpoint.bcfv", own->Guid,
                   format);
    // BCF 1.0 has the topic's view only: its objects without colours, and the topic's objects.
    if (!bcf2 && (snapshot || topic->OwnViewpoint || !topic->Components.empty()))
        CreateBCFV(topic, store.GetViewerStateForTopic(topic), writer, folder + u"viewpoint.bcfv",
                   topic->OwnViewpoint ? topic->OwnViewpoint->Guid : UnicodeString(), format);
}

void BcfExporter::WriteMarkup(ModelFiles& files, FileTLFWriter& writer, Topic* topic, FileFormat format,
                              const std::vector<Viewpoint*>& viewpoints, Viewpoint* own, Viewpoint* shared,
                              const std::map<const Viewpoint*, UnicodeString>& snapshots)
{
    auto snapshotOf = [&](const Viewpoint* viewpoint)
    {
        const auto file = snapshots.find(viewpoint);
        return file == snapshots.end() ? UnicodeString() : file->second;
    };
    _di_IXMLDocument document = NewBcfDocument();
    _di_IXMLNode root = document->AddChild(u"Markup");
    SetAttr(root, u"xmlns:xsi", kXsiNamespace);
    SetAttr(root, u"xmlns:xsd", kXsdNamespace);
    AddBcfHeader(files, writer, root, format);
    topic->SaveToXMLNode(root->AddChild(u"Topic"), format);
    // BCF 1.0 keeps the topic's author, date and description in its first comment, which a reader
    // takes for them: it is written also without a description, so that neither they nor the first
    // real comment are lost.
    if (format == FileFormat::Bcf_1_0)
    {
        Comment description;
        description.Guid = DescriptionGuid(topic->Guid);
        description.Date = topic->CreationDate;
        description.Author = topic->CreationAuthor;
        description.CommentText = topic->Description;
        description.SaveToXMLNode(root->AddChild(u"Comment"), topic, format);
    }
    // The schemas want every Comment before the first Viewpoints.
    for (const auto& comment : topic->Comments)
        comment->SaveToXMLNode(root->AddChild(u"Comment"), topic, format);
    if (own) AddMarkupViewpoint(root, own, format, snapshotOf(own), true);
    for (Viewpoint* viewpoint : viewpoints)
        AddMarkupViewpoint(root, viewpoint, format, snapshotOf(viewpoint), viewpoint == shared);
    WriteDocument(writer, topic->Guid + u"/markup.bcf", document);
}

void BcfExporter::AddBcfHeader(ModelFiles& files, FileTLFWriter& writer, _di_IXMLNode& root,
                               FileFormat format)
{
    if (files.projects.empty())
    {
        // BCF 2.0 wants a Header with at least one File; the others may leave it out.
        if (format == FileFormat::Bcf_2_0) root->AddChild(u"Header")->AddChild(u"File");
        return;
    }
    const UnicodeString name = FileNameOf(files.path);
    _di_IXMLNode header = root->AddChild(u"Header");
    for (const UnicodeString& project : files.projects)
    {
        _di_IXMLNode file = header->AddChild(u"File");
        if (IsIfcGuidShape(project)) SetAttr(file, u"IfcProject", project);
        AddText(file, u"Filename", name);
        if (files.pack && !files.packed)
        {
            SetAttr(file, u"isExternal", u"false");
            AddText(file, u"Reference", name);
            SaveBCF_AttachLocalFile(writer, files.path, name);
            files.packed = true;
        }
    }
}

void BcfExporter::AddMarkupViewpoint(_di_IXMLNode& root, Viewpoint* viewpoint, FileFormat format,
                                     const UnicodeString& snapshot, bool topicView)
{
    // The entries are named from the viewpoint's GUID whatever names it was read with (the topic's
    // own view by the topic's names); a viewpoint without picture names no snapshot.
    viewpoint->ViewpointFile = ViewpointEntry(viewpoint, topicView);
    viewpoint->SnapshotFile = snapshot;
    viewpoint->SaveToXMLNode(root->AddChild(u"Viewpoints"), format);
}

void BcfExporter::SaveBcfVersion(FileTLFWriter& writer)
{
    const FileFormat format = writer.get_file_format();
    const UnicodeString version = format == FileFormat::Bcf_2_1   ? u"2.1"
                                  : format == FileFormat::Bcf_2_0 ? u"2.0"
                                                                  : u"1.0";
    _di_IXMLDocument document = NewBcfDocument();
    _di_IXMLNode root = document->AddChild(u"Version");
    SetAttr(root, u"VersionId", version);
    SetAttr(root, u"xsi:noNamespaceSchemaLocation", u"version.xsd");
    SetAttr(root, u"xmlns:xsi", kXsiNamespace);
    AddText(root, u"DetailedVersion", version);
    WriteDocument(writer, u"bcf.version", document);
}

void BcfExporter::SaveBCF_ExtensionFile(TLCommentFile& store, FileTLFWriter& writer)
{
    const FileFormat format = writer.get_file_format();
    _di_IXMLDocument document = NewBcfDocument();
    // A schema that redefines the markup schema's open types with the store's value lists.
    _di_IXMLNode root = document->AddChild(u"xs:schema");
    SetAttr(root, u"xmlns:xs", kXsdNamespace);
    _di_IXMLNode redefine = root->AddChild(u"xs:redefine");
    SetAttr(redefine, u"schemaLocation", u"markup.xsd");
    const std::vector<std::vector<UnicodeString>> used = UsedValues(store, format);
    for (int list = 0; list < TopicList::Count; ++list)
    {
        // The store's list, then every value the topics use that it lacks (an import may bring any).
        std::vector<UnicodeString> values = store.Lists[list];
        std::unordered_set<std::u16string> listed;
        for (const UnicodeString& value : values)
            listed.insert(value.u16());
        for (const UnicodeString& value : used[list])
            if (listed.insert(value.u16()).second) values.push_back(value);
        // Only types of the markup schema can be redefined; the others (the snippet types, and
        // the stages in BCF 2.0) are types of their own beside it.
        const bool inMarkup =
            list != TopicList::SnippetType && (list != TopicList::Stage || format != FileFormat::Bcf_2_0);
        if (inMarkup)
            SaveToXmlSimpleTypeWithEnumeration(redefine, kListTypes[list], values);
        else
            SaveToXmlSimpleTypeWithEnumeration(root, kListTypes[list], values, u"xs:string");
    }
    WriteDocument(writer, u"extensions.xsd", document);
}

std::vector<std::vector<UnicodeString>> BcfExporter::UsedValues(const TLCommentFile& store, FileFormat format)
{
    std::vector<std::vector<UnicodeString>> used(TopicList::Count);
    std::vector<std::unordered_set<std::u16string>> seen(TopicList::Count);
    auto add = [&](TopicList::Enum list, const UnicodeString& value, bool evenEmpty = false)
    {
        if (value.IsEmpty() && !evenEmpty) return;
        if (seen[list].insert(value.u16()).second) used[list].push_back(value);
    };
    for (Topic* topic : store.Topics)
    {
        add(TopicList::TopicStatus, topic->TopicStatus);
        add(TopicList::TopicType, topic->TopicType);
        add(TopicList::Priority, topic->Priority);
        add(TopicList::Stage, topic->Stage);
        for (const UnicodeString& label : topic->Labels)
            add(TopicList::Label, label);
        // The authors as the markup writes them: the creation author always.
        add(TopicList::UserIdType, topic->CreationAuthor, true);
        add(TopicList::UserIdType, topic->ModifiedAuthor, topic->ModifiedDate != 0);
        add(TopicList::UserIdType, topic->AssignedTo);
        for (const auto& comment : topic->Comments)
        {
            add(TopicList::UserIdType, comment->Author, true);
            add(TopicList::UserIdType, comment->ModifiedAuthor);
            if (format == FileFormat::Bcf_2_0) add(TopicList::TopicStatus, comment->VerbalStatus);
        }
    }
    return used;
}

void BcfExporter::SaveBcfProject(FileTLFWriter& writer)
{
    const FileFormat format = writer.get_file_format();
    _di_IXMLDocument document = NewBcfDocument();
    _di_IXMLNode root = document->AddChild(u"ProjectExtension");
    SetAttr(root, u"xmlns:xsi", kXsiNamespace);
    SetAttr(root, u"xmlns:xsd", kXsdNamespace);
    UnicodeString id;
    std::optional<UnicodeString> name;
    m_viewer.Project(id, name);
    // BCF 2.1 requires the id of a Project it names; BCF 2.0 requires the Project.
    if (!id.IsEmpty() || format == FileFormat::Bcf_2_0)
    {
        _di_IXMLNode project = root->AddChild(u"Project");
        if (!id.IsEmpty()) SetAttr(project, u"ProjectId", id);
        if (name) AddText(project, u"Name", *name);
    }
    AddText(root, u"ExtensionSchema", u"extensions.xsd");
    WriteDocument(writer, u"project.bcfp", document);
}

void BcfExporter::SaveBCF_AttachLocalFile(FileTLFWriter& writer, const UnicodeString& path,
                                          const UnicodeString& name)
{
    std::ifstream in(pal::ToUtf8(path.u16()), std::ios::binary);
    if (!in) throw BcfWriteError("model file not readable");
    if (!writer.begin_write_tlf(name.c_str())) throw BcfWriteError("entry refused");
    std::vector<char> buffer(kEntryPiece);
    while (in)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && !writer.write_tlf(buffer.data(), static_cast<uint32_t>(got)))
            throw BcfWriteError("entry not written");
    }
    if (!in.eof()) throw BcfWriteError("model file not read whole");
}

void BcfExporter::CreateBCFV_2(Topic*, Viewpoint* viewpoint, FileTLFWriter& writer, const UnicodeString& name,
                               FileFormat format)
{
    WriteVisinfo(viewpoint, viewpoint->State.get(), writer, name, format);
}

void BcfExporter::CreateBCFV(Topic* topic, std::vector<uint8_t>* state, FileTLFWriter& writer,
                             const UnicodeString& name, const UnicodeString& guid, FileFormat format)
{
    // The topic's own view has its components like a comment viewpoint (the comment's, when it is
    // one); its state is the store's.
    if (topic && topic->OwnViewpoint && topic->OwnViewpoint->Guid == guid)
    {
        Viewpoint* view = topic->OwnViewpoint.get();
        for (const auto& comment : topic->Comments)
            if (comment->Viewpoint && comment->Viewpoint->Guid == guid) view = comment->Viewpoint.get();
        return WriteVisinfo(view, state, writer, name, format, topic);
    }
    // A view nothing is known of: everything shown.
    std::unique_ptr<Viewpoint> unknown = m_viewer.NewViewpoint(guid);
    unknown->DefaultVisibility = 1;
    WriteVisinfo(unknown.get(), state, writer, name, format, topic);
}

void BcfExporter::WriteVisinfo(Viewpoint* viewpoint, const std::vector<uint8_t>* state, FileTLFWriter& writer,
                               const UnicodeString& name, FileFormat format, const Topic* topic)
{
    WriteVisinfo(writer, name, CaptureVisinfo(*viewpoint, state, format, topic));
}

VisinfoContent BcfExporter::CaptureVisinfo(const Viewpoint& viewpoint, const std::vector<uint8_t>* state,
                                           FileFormat format, const Topic* topic)
{
    // What the viewer tells is read here; the document is built and serialised on a thread of
    // the writer while the export goes on.
    VisinfoContent content;
    content.format = format;
    content.viewpoint = viewpoint.DocumentCopy();
    content.guids = viewpoint.ResolveGuids(format);
    if (format == FileFormat::Bcf_1_0 && topic)
        content.listed = ObjectIfcGuids(viewpoint.pid, topic->Components);
    content.factor = m_viewer.UnitFactor();
    if (state)
    {
        m_viewer.SetViewState(*state);
        content.fromState = true;
        content.camera = m_viewer.Camera();
        content.planes = m_viewer.ClippingPlanes();
    }
    return content;
}

void BcfExporter::WriteVisinfo(FileTLFWriter& writer, const UnicodeString& name, VisinfoContent content)
{
    if (!writer.begin_write_tlf(name.c_str()) ||
        !writer.write_tlf_made([content = std::move(content)](pal::ByteBuffer& bytes)
                               { WriteVisinfoDocument(content, bytes); }))
        throw BcfWriteError("entry not written");
}

void BcfExporter::AddComponentsNode(_di_IXMLDocument& document, Viewpoint* viewpoint, FileFormat format)
{
    AddComponentsElement(document->DocumentElement(), *viewpoint, viewpoint->ResolveGuids(format), format);
}

void BcfExporter::AddPerspectiveCameraNode(_di_IXMLDocument& document, const Viewpoint* lines)
{
    _di_IXMLNode root = document->DocumentElement();
    const double factor = m_viewer.UnitFactor();
    AddCameraElement(root, m_viewer.Camera(), factor);
    if (lines) lines->SaveLinesNode(root, factor);
    AddClippingPlanesElement(root, m_viewer.ClippingPlanes(), factor);
}

void BcfExporter::getComponentsOrSelected(Topic* topic, std::vector<unsigned long long>& ids)
{
    if (!topic->Components.empty())
    {
        ids.assign(topic->Components.begin(), topic->Components.end());
        return;
    }
    const std::vector<uint64_t> selected = m_viewer.Selected();
    if (selected.empty()) return;
    ids.assign(selected.begin(), selected.end());
}

#include "plugin/entry_storage.h"

#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/shared_entries.h"
#include "archive/shared_entry_writer.h"
#include "archive/tlf_entry.h"
#include "model/comment.h"
#include "model/comment_viewpoint_entries.h"
#include "model/document_dialect.h"
#include "model/entry_bytes.h"
#include "model/guid_owners.h"
#include "model/model_text.h"
#include "model/picture_check.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/topic_file_entries.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "platform/win32/kernel.h"
#include "platform/xml/xml_body_writer.h"
#include "platform/xml/xml_document.h"

namespace
{

// Every entry of the plugin's folder but the document, in archive order.
std::vector<UnicodeString> EntriesAfterDocument(FileTLFReader& reader)
{
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    const std::u16string_view prefix = reader.get_prefix().u16();
    const std::u16string document = reader.get_prefix().u16() + u"comments.xml";
    std::erase_if(names, [&](const UnicodeString& name)
                  { return !name.u16().starts_with(prefix) || name.u16() == document; });
    return names;
}

// Reads the pictures and view states among these entries (full names, prefix included, in archive
// order) as the store will ask for them.
void ReadPicturesAndViewStates(SharedEntries& entries, const std::vector<UnicodeString>& names, size_t prefix)
{
    for (const UnicodeString& name : names)
    {
        const std::u16string_view full = name.u16();
        if (full.ends_with(u".png"))
            entries.ReadAhead(UnicodeString(full.substr(prefix)), kMaxPictureEntry);
        else if (full.ends_with(u".vs"))
            entries.ReadAhead(UnicodeString(full.substr(prefix)), kMaxViewStateEntry);
    }
}

// Runs the work on a thread of its own; on one processor, or where no thread can be started, on
// the caller's thread when its result is asked for.
template <class Work>
auto Beside(Work work) -> std::future<decltype(work())>
{
    try
    {
        if (pal::UsableProcessorCount() > 1) return std::async(std::launch::async, work);
    }
    catch (const std::system_error&)
    {
    }
    return std::async(std::launch::deferred, std::move(work));
}

// Names the log gives of what could not be read; the rest are counted.
constexpr size_t kLostNamesLogged = 50;

// The log says which names came without their bytes, and why.
void LogLostNames(const std::vector<SharedEntries::Lost>& lost)
{
    for (size_t i = 0; i < lost.size() && i < kLostNamesLogged; ++i)
        std::fprintf(stderr, "ambrelon: the entry '%s' could not be read: %s\n", lost[i].name.c_str(),
                     SharedEntries::Reason(lost[i].loss));
    if (lost.size() > kLostNamesLogged)
        std::fprintf(stderr, "ambrelon: %zu more entries could not be read\n",
                     lost.size() - kLostNamesLogged);
}

} // namespace

EntryStorage::EntryStorage(int32_t documentVersion) : m_documentVersion(documentVersion) {}

EntryStorage::Outcome EntryStorage::ReadEntries(TLCommentFile& store, TLFReader& reader, void* pid) const
{
    Outcome outcome;
    // A file's other entries are inflated and checked ahead, in archive order (the order they are
    // read in); what was not taken goes with the load.
    struct ReadAhead
    {
        FileTLFReader* file;
        ~ReadAhead()
        {
            if (file) file->read_ahead({});
        }
    } readAhead{dynamic_cast<FileTLFReader*>(&reader)};
    std::vector<UnicodeString> others;
    if (readAhead.file)
    {
        others = EntriesAfterDocument(*readAhead.file);
        readAhead.file->read_ahead(others);
    }
    // Records that name one entry share its bytes; the index never makes the document a holder,
    // and a holder of another kind gives a picture or a view state only bytes of its kind. Every
    // picture of the load is checked through the store's check: equal bytes are decoded once.
    PictureCheck& pictures = store.Pictures();
    SharedEntries entries(reader, {u"comments.xml"},
                          [&pictures](std::string_view kind, const pal::ByteBuffer& bytes)
                          { return BytesAreOfKind(kind, bytes, &pictures); });
    try
    {
        // An index that cannot be read costs the names it would give, not the file.
        outcome.indexLost = entries.ReadIndex() == TlfEntry::Damaged;
        TMemoryStream document;
        switch (ReadTlfEntry(reader, u"comments.xml", kMaxDocumentEntry, document))
        {
        case TlfEntry::Missing:
            outcome.documentMissing = true;
            break;
        case TlfEntry::Damaged:
            throw EntryStorageError("comments.xml is damaged");
        case TlfEntry::Read:
        {
            // The document fills the store on a thread of its own while this one reads the file's
            // pictures and view states, which the store then takes from what was read.
            std::future<bool> loaded =
                others.empty()
                    ? std::async(std::launch::deferred, [&] { return LoadDocument(store, &document); })
                    : Beside([&] { return LoadDocument(store, &document); });
            if (readAhead.file)
                ReadPicturesAndViewStates(entries, others, readAhead.file->get_prefix().u16().size());
            if (!loaded.get()) outcome.failure = "invalid_version";
            break;
        }
        }
    }
    catch (...)
    {
        outcome.failure = "load_error";
    }
    if (outcome.failure) return outcome;
    try
    {
        // Entries are read under the GUIDs the document gives; those that repeat one or are no GUID
        // are renewed afterwards, taking what was read with them.
        for (Topic* topic : store.Topics)
        {
            auto picture = std::make_unique<TMemoryStream>();
            if (entries.Read(topic->Guid + u".png", kMaxPictureEntry, *picture) == TlfEntry::Read &&
                picture->Size() > 0)
                store.SetImageForTopic(topic, std::move(picture));
            if (auto state = ReadViewStateEntry(entries, topic->Guid + u".vs"))
                store.SetViewerStateForTopic(topic, std::move(state));
        }
        LoadCommentViewpointEntries(store, entries, pid);
        LoadTopicFileEntries(store, entries);
        const std::vector<SharedEntries::Lost> lost = entries.LostNames();
        LogLostNames(lost);
        outcome.lostEntries = lost.size();
        if (outcome.indexLost)
            std::fprintf(stderr, "ambrelon: the entry index '%s' could not be read\n",
                         pal::ToUtf8(SharedEntries::kIndexEntry).c_str());
        outcome.renewedGuids = !OwnGuids(store).empty();
        // A picture that does not decode is kept as it came; the user hears which topics have one.
        for (const Topic* topic : pictures.TopicsWithDamagedPictures(store))
            outcome.damagedPictures.emplace_back(topic->Title, topic->Guid);
    }
    catch (...)
    {
        outcome.failure = "load_error";
    }
    return outcome;
}

bool EntryStorage::LoadDocument(TLCommentFile& store, TMemoryStream* stream) const
{
    bool refused = false;
    stream->SetPosition(0);
    store.LoadFromXml(stream,
                      [&](const _di_IXMLNode& root) -> std::optional<DocumentDialect>
                      {
                          if (!root->HasAttribute(u"Version")) return OwnDocumentDialect(1);
                          const int version = StrToInt(UnicodeString(root->Attributes(u"Version")));
                          refused = version > m_documentVersion;
                          if (refused) return std::nullopt;
                          return OwnDocumentDialect(version);
                      });
    return !refused;
}

void EntryStorage::SaveDocument(TLCommentFile& store, TMemoryStream* stream) const
{
    // Written topic by topic: a large document is never held whole.
    pal::XmlBodyWriter document(stream, u"AMBRELON");
    document.Root().SetAttribute(u"Version", IntToStr(m_documentVersion));
    store.SaveToXml(document);
    document.Finish();
}

EntryStorage::Outcome EntryStorage::SaveEntries(TLCommentFile& store, TLFWriter& writer) const
{
    bool ok = false;
    const char* failure = "save_error";
    // Running out of memory fails the save like any other step: the previous file stays.
    try
    {
        // No two entries of one name.
        OwnGuids(store);
        TMemoryStream document;
        auto writeDocument = [&]
        {
            return WriteTlfEntry(writer, u"comments.xml", std::as_const(document).Memory(),
                                 static_cast<uint64_t>(document.Size()), EmptyEntry::Written);
        };
        // A file of our own is put in place only when whole: there the document is built on a
        // thread of its own while this one hands over the other entries (both only read the
        // store), and goes last. The viewer's project keeps what was written, so there a document
        // that cannot be made fails the save before anything is written.
        std::future<void> built;
        if (dynamic_cast<FileTLFWriter*>(&writer))
        {
            built = Beside([&] { SaveDocument(store, &document); });
            ok = true;
        }
        else
        {
            SaveDocument(store, &document);
            ok = writeDocument();
            document.Clear();
        }
        // Bytes that several records hold (one picture of a topic and its viewpoints, one document
        // of many references) are written once, except that every entry of the layout other
        // readers follow (each topic's picture and view state) is written under its own name.
        SharedEntryWriter entries(writer);
        for (Topic* topic : store.Topics)
        {
            if (!ok) break;
            // Entry names come only from GUIDs.
            if (!IsGuidShape(topic->Guid)) continue;
            if (TMemoryStream* picture = store.GetImageForTopic(topic))
                ok = entries.WriteOwn(topic->Guid + u".png", std::as_const(*picture).Memory(),
                                      static_cast<uint64_t>(picture->Size()), EmptyEntry::Written);
            std::vector<uint8_t>* state = store.GetViewerStateForTopic(topic);
            if (ok && state && !state->empty())
                ok =
                    entries.WriteOwn(topic->Guid + u".vs", state->data(), state->size(), EmptyEntry::Written);
        }
        if (ok) ok = SaveCommentViewpointEntries(store, entries);
        if (ok) ok = SaveTopicFileEntries(store, entries);
        if (ok) ok = entries.Finish();
        if (built.valid())
        {
            built.get();
            if (ok) ok = writeDocument();
        }
    }
    catch (const pal::EXMLValueTooLong&)
    {
        failure = "save_value_too_long";
        ok = false;
    }
    catch (const pal::EXMLTextTooLong&)
    {
        failure = "save_text_too_long";
        ok = false;
    }
    catch (...)
    {
        ok = false;
    }
    Outcome outcome;
    if (!ok) outcome.failure = failure;
    return outcome;
}

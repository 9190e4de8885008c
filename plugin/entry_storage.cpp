#include "plugin/entry_storage.h"

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "archive/tlf_entry.h"
#include "model/comment.h"
#include "model/comment_viewpoint_entries.h"
#include "model/document_dialect.h"
#include "model/guid_owners.h"
#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/topic_file_entries.h"
#include "platform/rtl/conversion.h"
#include "platform/xml/xml_document.h"

EntryStorage::EntryStorage(int32_t documentVersion) : m_documentVersion(documentVersion) {}

EntryStorage::Outcome EntryStorage::ReadEntries(TLCommentFile& store, TLFReader& reader, void* pid) const
{
    Outcome outcome;
    try
    {
        TMemoryStream document;
        switch (ReadTlfEntry(reader, u"comments.xml", kMaxDocumentEntry, document))
        {
        case TlfEntry::Missing:
            break;
        case TlfEntry::Damaged:
            throw EntryStorageError("comments.xml is damaged");
        case TlfEntry::Read:
            if (!LoadDocument(store, &document)) outcome.failure = "invalid_version";
            break;
        }
    }
    catch (...)
    {
        outcome.failure = "load_error";
    }
    if (outcome.failure) return outcome;
    // Entries are read under the GUIDs the document gives; those that repeat one or are no GUID
    // are renewed afterwards, taking what was read with them.
    for (Topic* topic : store.Topics)
    {
        auto picture = std::make_unique<TMemoryStream>();
        if (ReadTlfEntry(reader, topic->Guid + u".png", kMaxPictureEntry, *picture) == TlfEntry::Read &&
            picture->Size() > 0)
            store.SetImageForTopic(topic, std::move(picture));
        auto state = std::make_unique<std::vector<uint8_t>>();
        if (ReadTlfEntry(reader, topic->Guid + u".vs", kMaxViewStateEntry, *state) == TlfEntry::Read &&
            !state->empty())
            store.SetViewerStateForTopic(topic, std::move(state));
    }
    LoadCommentViewpointEntries(store, reader, pid);
    LoadTopicFileEntries(store, reader);
    outcome.renewedGuids = TellsUser(OwnGuids(store));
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
    _di_IXMLDocument document = new TXMLDocument(nullptr);
    document->SetActive(true);
    document->SetEncoding(u"UTF-8");
    document->AddChild(u"AMBRELON")->Attributes(u"Version") = m_documentVersion;
    store.SaveToXml(document);
    document->SaveToStream(stream);
}

EntryStorage::Outcome EntryStorage::SaveEntries(TLCommentFile& store, TLFWriter& writer) const
{
    // No two entries of one name.
    OwnGuids(store);
    bool ok = false;
    const char* failure = "save_error";
    try
    {
        TMemoryStream document;
        SaveDocument(store, &document);
        ok = WriteTlfEntry(writer, u"comments.xml", std::as_const(document).Memory(),
                           static_cast<uint64_t>(document.Size()), EmptyEntry::Written);
        for (Topic* topic : store.Topics)
        {
            if (!ok) break;
            // Entry names come only from GUIDs.
            if (!IsGuidShape(topic->Guid)) continue;
            if (TMemoryStream* picture = store.GetImageForTopic(topic))
                ok = WriteTlfEntry(writer, topic->Guid + u".png", std::as_const(*picture).Memory(),
                                   static_cast<uint64_t>(picture->Size()), EmptyEntry::Written);
            std::vector<uint8_t>* state = store.GetViewerStateForTopic(topic);
            if (ok && state && !state->empty())
                ok = WriteTlfEntry(writer, topic->Guid + u".vs", state->data(), state->size(),
                                   EmptyEntry::Written);
        }
        if (ok) ok = SaveCommentViewpointEntries(store, writer);
        if (ok) ok = SaveTopicFileEntries(store, writer);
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

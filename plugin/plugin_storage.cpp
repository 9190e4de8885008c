// The plugin's entries in the viewer's project file and in its own containers: "comments.xml",
// then per topic "<GUID>.png" and "<GUID>.vs", then the pictures and view states of comment
// viewpoints.

#include <set>

#include "archive/tlf_entry.h"
#include "model/comment_viewpoint_entries.h"
#include "model/model_text.h"
#include "model/plugin_tlf_reader.h"
#include "model/plugin_tlf_writer.h"
#include "model/topic.h"
#include "model/topic_file_entries.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "platform/win32/guid.h"
#include "platform/win32/message_box.h"
#include "platform/xml/xml_document.h"
#include "plugin/plugin.h"
#include "plugin/topics_window.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

namespace
{

// A project file's extension, upper case, from its last '.'.
bool IsProjectPath(const UnicodeString& path)
{
    const std::u16string& s = path.u16();
    size_t dot = s.rfind(u'.');
    return dot != std::u16string::npos && UnicodeString(s.substr(dot)).UpperCase() == u".TLF";
}

// Topic GUIDs name entries. A braced or lower-case one is read as the GUID it is; a topic with
// anything else gets a new GUID, as viewpoints do. True when a topic got a new GUID.
bool OwnTopicGuids(TLCommentFile& store)
{
    bool renewed = false;
    for (Topic* topic : store.Topics)
    {
        if (IsGuidShape(topic->Guid)) continue;
        GUID guid{};
        if (pal::GuidFromText(topic->Guid.u16(), &guid))
            topic->Guid = UnicodeString(pal::GuidToRegistryText(guid));
        else
        {
            topic->Guid = CreateGuidString();
            renewed = true;
        }
    }
    return renewed;
}

// Each viewpoint has an owner and entry names of its own: a viewpoint named like a topic or like a
// viewpoint before it (or not named by a GUID) becomes a copy under a new GUID.
void OwnViewpointGuids(TLCommentFile& store)
{
    // Entry names may be compared without regard to case.
    std::set<UnicodeString> seen;
    for (Topic* topic : store.Topics)
        seen.insert(topic->Guid.UpperCase());
    for (Topic* topic : store.Topics)
        for (const auto& comment : topic->Comments)
        {
            Viewpoint* viewpoint = comment->GetViewpoint();
            if (!viewpoint) continue;
            if (IsGuidShape(viewpoint->Guid) && seen.insert(viewpoint->Guid.UpperCase()).second) continue;
            auto named = topic->ViewpointsByGuid.find(viewpoint->Guid);
            if (named != topic->ViewpointsByGuid.end() && named->second == viewpoint)
                topic->ViewpointsByGuid.erase(named);
            viewpoint->Guid = CreateGuidString();
            viewpoint->SnapshotFile = u"snapshot_" + viewpoint->Guid + u".png";
            viewpoint->ViewpointFile = u"viewpoint_" + viewpoint->Guid + u".bcfv";
            topic->ViewpointsByGuid[viewpoint->Guid] = viewpoint;
            seen.insert(viewpoint->Guid.UpperCase());
        }
}

} // namespace

void Plugin::ShowError(const char* key)
{
    MessageBoxW(host_window, get_text(key), u"Ambrelon", MB_OK | MB_ICONERROR);
}

void Plugin::ShowError(const char* key, const char* more)
{
    const UnicodeString text = UnicodeString(get_text(key)) + u"\n\n" + get_text(more);
    MessageBoxW(host_window, text.c_str(), u"Ambrelon", MB_OK | MB_ICONERROR);
}

void Plugin::ThrowIfFalse(bool value)
{
    if (!value) throw 1;
}

void Plugin::on_model_load()
{
    PluginBaseClass::on_model_load();
    const UnicodeString path = get_loaded_ifc_path(pid);
    const bool project = !path.IsEmpty() && IsProjectPath(path);
    auto sceneObjects = [this]
    {
        return ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                        { return get_all_objects(pid, ids, count); });
    };
    if (file_was_added(pid))
    {
        // The added model's objects take part in the colours of later views.
        (m_pending ? m_pending->objects : all_object_ids) = sceneObjects();
        if (!path.IsEmpty() && !project) return;
    }
    GetViewState(default_view_state);
    if (file_was_added(pid)) return;

    // The project's entries can be read only now; while a dialog is open they wait in a store of
    // their own, which replaces the user's when the dialog closes. Later events already see it.
    auto load = std::make_unique<PendingLoad>();
    if (project)
    {
        PluginTLFReader reader(pid, TlfSubDirectory);
        load->store = ReadEntries(reader, true);
        load->unreadEntries = !load->store;
    }
    if (!load->store) load->store = NewCommentFile();
    load->project = project;
    load->objects = sceneObjects();
    m_pending = std::move(load);
    RunOrDefer(
        [this]
        {
            if (!m_pending) return;
            const std::unique_ptr<PendingLoad> load = std::move(m_pending);
            last_selection.clear();
            ReplaceCommentFile(std::move(load->store));
            active_topic = load->active;
            data_changed = load->changed;
            m_unreadEntries = load->unreadEntries;
            if (load->project) UpdateCommitedStatus();
            if (frm_topics) frm_topics->UpdateView();
            SetButtonsState(false);
            all_object_ids = std::move(load->objects);
        });
}

TLCommentFile& Plugin::CurrentStore()
{
    return m_pending ? *m_pending->store : *comment_file;
}

bool Plugin::LoadCommentsFromTLF(TLFReader* reader)
{
    std::unique_ptr<TLCommentFile> store = ReadEntries(*reader, false);
    if (!store) return false;
    ReplaceCommentFile(std::move(store));
    return true;
}

std::unique_ptr<TLCommentFile> Plugin::ReadEntries(TLFReader& reader, bool project)
{
    auto store = NewCommentFile();
    const char* failure = nullptr;
    try
    {
        TMemoryStream document;
        switch (ReadTlfEntry(reader, u"comments.xml", kMaxDocumentEntry, document))
        {
        case TlfEntry::Missing:
            break;
        case TlfEntry::Damaged:
            throw 1;
        case TlfEntry::Read:
            if (!LoadDocument(*store, &document)) failure = "invalid_version";
            break;
        }
    }
    catch (...)
    {
        failure = "load_error";
    }
    if (failure)
    {
        // The project keeps what could not be read until topics are saved over it knowingly.
        if (project)
            ShowError(failure, "project_entries_kept");
        else
            ShowError(failure);
        return nullptr;
    }
    const bool renewed = OwnTopicGuids(*store);
    for (Topic* topic : store->Topics)
    {
        auto picture = std::make_unique<TMemoryStream>();
        if (ReadTlfEntry(reader, topic->Guid + u".png", kMaxPictureEntry, *picture) == TlfEntry::Read &&
            picture->Size() > 0)
            store->SetImageForTopic(topic, picture.release());
        auto state = std::make_unique<std::vector<uint8_t>>();
        if (ReadTlfEntry(reader, topic->Guid + u".vs", kMaxViewStateEntry, *state) == TlfEntry::Read &&
            !state->empty())
            store->SetViewerStateForTopic(topic, state.release());
    }
    LoadCommentViewpointEntries(*store, reader, pid);
    LoadTopicFileEntries(*store, reader);
    OwnViewpointGuids(*store);
    if (renewed)
        MessageBoxW(host_window, get_text("topic_guid_renewed"), u"Ambrelon", MB_OK | MB_ICONWARNING);
    return store;
}

bool Plugin::LoadCommentsFile(TMemoryStream* stream)
{
    const bool read = LoadDocument(*comment_file, stream);
    if (!read) ShowError("invalid_version");
    return read;
}

bool Plugin::LoadDocument(TLCommentFile& store, TMemoryStream* stream)
{
    bool refused = false;
    stream->SetPosition(0);
    store.LoadFromXml(stream,
                      [&](const _di_IXMLNode& root) -> std::optional<DocumentDialect>
                      {
                          if (!root->HasAttribute(u"Version")) return OwnDocumentDialect(1);
                          const int version = StrToInt(UnicodeString(root->Attributes(u"Version")));
                          refused = version > document_version;
                          if (refused) return std::nullopt;
                          return OwnDocumentDialect(version);
                      });
    return !refused;
}

void Plugin::SaveCommentsFile(TMemoryStream* stream)
{
    SaveDocument(*comment_file, stream);
}

void Plugin::SaveDocument(TLCommentFile& store, TMemoryStream* stream)
{
    _di_IXMLDocument document = new TXMLDocument(nullptr);
    document->SetActive(true);
    document->SetEncoding(u"UTF-8");
    document->AddChild(u"AMBRELON")->Attributes(u"Version") = document_version;
    store.SaveToXml(document);
    document->SaveToStream(stream);
}

bool Plugin::SaveCommentsToTLF(TLFWriter* writer)
{
    return SaveEntries(*comment_file, *writer);
}

bool Plugin::SaveEntries(TLCommentFile& store, TLFWriter& writer)
{
    OwnViewpointGuids(store);
    bool ok = false;
    const char* failure = "save_error";
    try
    {
        TMemoryStream document;
        SaveDocument(store, &document);
        ok = WriteTlfEntry(writer, u"comments.xml", document.Memory(), static_cast<uint64_t>(document.Size()),
                           EmptyEntry::Written);
        for (Topic* topic : store.Topics)
        {
            if (!ok) break;
            // Entry names come only from GUIDs.
            if (!IsGuidShape(topic->Guid)) continue;
            if (TMemoryStream* picture = store.GetImageForTopic(topic))
                ok = WriteTlfEntry(writer, topic->Guid + u".png", picture->Memory(),
                                   static_cast<uint64_t>(picture->Size()), EmptyEntry::Written);
            std::vector<uint8_t>* state = store.GetViewerStateForTopic(topic);
            if (ok && state && !state->empty())
                ok = WriteTlfEntry(writer, topic->Guid + u".vs", state->data(), state->size(), EmptyEntry::Written);
        }
        if (ok) ok = SaveCommentViewpointEntries(store, writer);
        if (ok) ok = SaveTopicFileEntries(store, writer);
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
    if (!ok) ShowError(failure);
    return ok;
}

void Plugin::on_save_tlf()
{
    // Entries that could not be read stay as they are until the user saves topics over them
    // knowingly; with nothing of the user's to save, they are kept without a question.
    bool& unread = m_pending ? m_pending->unreadEntries : m_unreadEntries;
    bool& changed = m_pending ? m_pending->changed : data_changed;
    if (unread && (!changed || !AskYesNo(get_text("save_replace_unread")))) return;
    PluginTLFWriter writer(pid, TlfSubDirectory);
    if (!SaveEntries(CurrentStore(), writer)) return;
    unread = false;
    need_save_tlf(pid, false);
    changed = false;
    data_changed = false;
}

void Plugin::UpdateCommitedStatus()
{
    const bool all = user.EditAll;
    for (Topic* topic : comment_file->Topics)
    {
        topic->Committed = !all && user.Name != topic->CreationAuthor;
        bool later = false;
        for (auto comment = topic->Comments.rbegin(); comment != topic->Comments.rend(); ++comment)
        {
            (*comment)->Committed = later || (!all && user.Name != (*comment)->Author);
            later = later || (*comment)->Committed;
        }
        topic->Committed = topic->Committed || later;
    }
}

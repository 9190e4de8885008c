// The plugin's entries in the viewer's project file and in its own containers: "comments.xml",
// then per topic "<GUID>.png" and "<GUID>.vs", then the pictures and view states of comment
// viewpoints.

#include <cstdio>
#include <set>

#include "model/comment_viewpoint_entries.h"
#include "model/model_text.h"
#include "model/plugin_tlf_reader.h"
#include "model/plugin_tlf_writer.h"
#include "model/tlf_entry.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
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

// Outside text in a diagnostic line: printable ASCII only.
std::string Printable(const UnicodeString& text)
{
    std::string out;
    for (char16_t c : text.u16())
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

// Topic GUIDs name entries: a topic read with anything else is refused (and noted).
void RefuseMalformedGuids(TLCommentFile& store)
{
    std::vector<Topic*> refused;
    for (Topic* topic : store.Topics)
        if (!IsGuidShape(topic->Guid)) refused.push_back(topic);
    for (Topic* topic : refused)
    {
        std::fprintf(stderr, "ambrelon: topic '%s' refused: its GUID '%s' is not a GUID\n",
                     Printable(topic->Title).c_str(), Printable(topic->Guid).c_str());
        store.DeleteTopic(topic);
    }
}

// Each viewpoint has an owner and entry names of its own: a viewpoint named like one before it (or
// not named by a GUID) becomes a copy under a new GUID.
void OwnViewpointGuids(TLCommentFile& store)
{
    std::set<UnicodeString> seen;
    for (Topic* topic : store.Topics)
        for (const auto& comment : topic->Comments)
        {
            Viewpoint* viewpoint = comment->GetViewpoint();
            if (!viewpoint) continue;
            if (IsGuidShape(viewpoint->Guid) && seen.insert(viewpoint->Guid).second) continue;
            auto named = topic->ViewpointsByGuid.find(viewpoint->Guid);
            if (named != topic->ViewpointsByGuid.end() && named->second == viewpoint)
                topic->ViewpointsByGuid.erase(named);
            viewpoint->Guid = CreateGuidString();
            viewpoint->SnapshotFile = u"snapshot_" + viewpoint->Guid + u".png";
            viewpoint->ViewpointFile = u"viewpoint_" + viewpoint->Guid + u".bcfv";
            topic->ViewpointsByGuid[viewpoint->Guid] = viewpoint;
            seen.insert(viewpoint->Guid);
        }
}

bool WriteEntry(TLFWriter& writer, const UnicodeString& name, const void* data, int64_t size)
{
    if (size < 0 || size > UINT32_MAX) return false;
    return writer.begin_write_tlf(name.c_str()) &&
           writer.write_tlf(const_cast<void*>(data), static_cast<uint32_t>(size));
}

} // namespace

void Plugin::ShowError(const char* key)
{
    MessageBoxW(host_window, get_text(key), u"Ambrelon", MB_OK | MB_ICONERROR);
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
    if (file_was_added(pid) && !path.IsEmpty() && !project) return;
    GetViewState(default_view_state);
    if (file_was_added(pid)) return;

    // The project's entries can be read only now; while a dialog is open they wait in a store of
    // their own, which replaces the user's when the dialog closes.
    std::unique_ptr<TLCommentFile> store;
    if (project)
    {
        PluginTLFReader reader(pid, TlfSubDirectory);
        store = ReadEntries(reader);
    }
    if (!store) store = NewCommentFile();
    m_pendingStore = std::move(store);
    m_pendingProject = project;
    m_pendingObjects = ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                                { return get_all_objects(pid, ids, count); });
    RunOrDefer(
        [this]
        {
            if (!m_pendingStore) return;
            last_selection.clear();
            ReplaceCommentFile(std::move(m_pendingStore));
            data_changed = false;
            if (m_pendingProject) UpdateCommitedStatus();
            if (frm_topics) frm_topics->UpdateView();
            SetButtonsState(false);
            all_object_ids = std::move(m_pendingObjects);
            m_pendingObjects.clear();
        });
}

bool Plugin::LoadCommentsFromTLF(TLFReader* reader)
{
    std::unique_ptr<TLCommentFile> store = ReadEntries(*reader);
    if (!store) return false;
    ReplaceCommentFile(std::move(store));
    return true;
}

std::unique_ptr<TLCommentFile> Plugin::ReadEntries(TLFReader& reader)
{
    auto store = NewCommentFile();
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
            if (!LoadDocument(*store, &document)) return nullptr;
            break;
        }
    }
    catch (...)
    {
        ShowError("load_error");
        return nullptr;
    }
    RefuseMalformedGuids(*store);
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
    OwnViewpointGuids(*store);
    return store;
}

bool Plugin::LoadCommentsFile(TMemoryStream* stream)
{
    return LoadDocument(*comment_file, stream);
}

bool Plugin::LoadDocument(TLCommentFile& store, TMemoryStream* stream)
{
    bool refused = false;
    stream->SetPosition(0);
    store.LoadFromXml(stream,
                      [&](const _di_IXMLNode& root)
                      {
                          CommentFile::LoadISO8601 = CommentFile::LoadDotFloat = false;
                          if (!root->HasAttribute(u"Version")) return true;
                          const int version = StrToInt(UnicodeString(root->Attributes(u"Version")));
                          CommentFile::LoadISO8601 = CommentFile::LoadDotFloat = version >= 2;
                          refused = version > document_version;
                          return !refused;
                      });
    if (refused) ShowError("invalid_version");
    return !refused;
}

void Plugin::SaveCommentsFile(TMemoryStream* stream)
{
    _di_IXMLDocument document = new TXMLDocument(nullptr);
    document->SetActive(true);
    document->SetEncoding(u"UTF-8");
    document->AddChild(u"AMBRELON")->Attributes(u"Version") = document_version;
    comment_file->SaveToXml(document);
    document->SaveToStream(stream);
}

bool Plugin::SaveCommentsToTLF(TLFWriter* writer)
{
    OwnViewpointGuids(*comment_file);
    bool ok = false;
    try
    {
        TMemoryStream document;
        SaveCommentsFile(&document);
        ok = WriteEntry(*writer, u"comments.xml", document.Memory(), document.Size());
        for (Topic* topic : comment_file->Topics)
        {
            if (!ok) break;
            // Entry names come only from GUIDs.
            if (!IsGuidShape(topic->Guid)) continue;
            if (TMemoryStream* picture = comment_file->GetImageForTopic(topic))
                ok = WriteEntry(*writer, topic->Guid + u".png", picture->Memory(), picture->Size());
            std::vector<uint8_t>* state = comment_file->GetViewerStateForTopic(topic);
            if (ok && state && !state->empty())
                ok = WriteEntry(*writer, topic->Guid + u".vs", state->data(),
                                static_cast<int64_t>(state->size()));
        }
        if (ok) ok = SaveCommentViewpointEntries(*comment_file, *writer);
    }
    catch (...)
    {
        ok = false;
    }
    if (!ok) ShowError("save_error");
    return ok;
}

void Plugin::on_save_tlf()
{
    PluginTLFWriter writer(pid, TlfSubDirectory);
    if (!SaveCommentsToTLF(&writer)) return;
    need_save_tlf(pid, false);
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

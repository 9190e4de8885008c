// The plugin's entries in the viewer's project file and in its own containers, through the
// entry storage of the store: model loads, project saves and the committed status.

#include "model/plugin_tlf_reader.h"
#include "model/plugin_tlf_writer.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"
#include "plugin/entry_storage.h"
#include "plugin/language_text.h"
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

} // namespace

int Plugin::ShowMessage(const UnicodeString& text, UINT type)
{
    return Modal([&] { return MessageBoxW(host_window, text.c_str(), u"Ambrelon", type); });
}

void Plugin::ShowError(const char* key)
{
    ShowMessage(get_text(key), MB_OK | MB_ICONERROR);
}

void Plugin::ShowError(const char* key, const char* more)
{
    ShowMessage(UnicodeString(get_text(key)) + u"\n\n" + get_text(more), MB_OK | MB_ICONERROR);
}

void Plugin::ThrowIfFalse(bool value)
{
    if (!value) throw EntryStorageError("a step of the storage failed");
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
    GetViewState(m_view.default_view_state);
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
            m_view.last_selection.clear();
            ReplaceCommentFile(std::move(load->store));
            m_view.active_topic = load->active;
            m_session.SetChanged(load->changed);
            m_unreadEntries = load->unreadEntries;
            if (load->project) UpdateCommitedStatus();
            if (frm_topics) frm_topics->UpdateView();
            SetButtonsState(false);
            all_object_ids = std::move(load->objects);
        });
}

TLCommentFile& Plugin::CurrentStore()
{
    return m_pending ? *m_pending->store : *Store();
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
    const EntryStorage::Outcome read = m_entryStorage.ReadEntries(*store, reader, pid);
    if (read.failure)
    {
        // The project keeps what could not be read until topics are saved over it knowingly.
        if (project)
            ShowError(read.failure, "project_entries_kept");
        else
            ShowError(read.failure);
        return nullptr;
    }
    // What the entry index could not give is told once; the topics load with all the rest.
    if (read.indexLost)
        ShowMessage(get_text("entries_index_lost"), MB_OK | MB_ICONWARNING);
    else if (read.lostEntries > 0)
        ShowMessage(SubstituteNumbers(get_text("entries_lost"), {static_cast<int64_t>(read.lostEntries)}),
                    MB_OK | MB_ICONWARNING);
    if (read.renewedGuids) ShowMessage(get_text("topic_guid_renewed"), MB_OK | MB_ICONWARNING);
    return store;
}

bool Plugin::LoadCommentsFile(TMemoryStream* stream)
{
    const bool read = m_entryStorage.LoadDocument(*Store(), stream);
    if (!read) ShowError("invalid_version");
    return read;
}

void Plugin::SaveCommentsFile(TMemoryStream* stream)
{
    m_entryStorage.SaveDocument(*Store(), stream);
}

bool Plugin::SaveCommentsToTLF(TLFWriter* writer)
{
    return SaveEntries(*Store(), *writer);
}

bool Plugin::SaveEntries(TLCommentFile& store, TLFWriter& writer)
{
    const EntryStorage::Outcome saved = m_entryStorage.SaveEntries(store, writer);
    if (saved.failure) ShowError(saved.failure);
    return !saved.failure;
}

void Plugin::on_save_tlf()
{
    // Entries that could not be read stay as they are until the user saves topics over them
    // knowingly; with nothing of the user's to save, they are kept without a question.
    bool& unread = m_pending ? m_pending->unreadEntries : m_unreadEntries;
    const bool changed = m_pending ? m_pending->changed : m_session.Changed();
    if (unread && (!changed || !AskYesNo(get_text("save_replace_unread")))) return;
    PluginTLFWriter writer(pid, TlfSubDirectory);
    if (!SaveEntries(CurrentStore(), writer)) return;
    unread = false;
    if (m_pending) m_pending->changed = false;
    m_session.MarkChanged(false);
}

void Plugin::UpdateCommitedStatus()
{
    // What becomes committed here takes no more edits.
    KeepOpenEdits();
    const bool all = user.EditAll;
    for (Topic* topic : Store()->Topics)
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

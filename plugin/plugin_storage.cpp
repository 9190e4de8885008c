// The plugin's entries in the viewer's project file and in its own containers, through the
// entry storage of the store: model loads, project saves and the committed status.

#include <optional>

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

// Topics named in a message: the rest are counted.
constexpr size_t kTopicsNamed = 10;

// A title as a line of a message: control characters shown as '?', long ones cut.
std::u16string TitleLine(const UnicodeString& title)
{
    std::u16string line = title.u16().substr(0, 120);
    for (char16_t& c : line)
        if (c < 0x20 || c == 0x7F) c = u'?';
    return line;
}

} // namespace

int Plugin::ShowMessage(const UnicodeString& text, UINT type)
{
    return *CommandScope(*this).Loop([&]
                                     { return MessageBoxW(host_window, text.c_str(), u"Ambrelon", type); });
}

void Plugin::ShowError(const char* key)
{
    ShowMessage(get_text(key), MB_OK | MB_ICONERROR);
}

void Plugin::ReadReport::Add(const UnicodeString& paragraph, bool isError)
{
    if (!text.IsEmpty()) text += u"\n\n";
    text += paragraph;
    error = error || isError;
}

void Plugin::Tell(const ReadReport& report)
{
    if (report.text.IsEmpty()) return;
    ShowMessage(report.text, MB_OK | (report.error ? MB_ICONERROR : MB_ICONWARNING));
}

void Plugin::AddRenewals(ReadReport& report, bool renewed)
{
    if (renewed) report.Add(get_text("topic_guid_renewed"), false);
}

UnicodeString Plugin::TopicsParagraph(const char* key,
                                      const std::vector<std::pair<UnicodeString, UnicodeString>>& topics)
{
    std::u16string text = UnicodeString(get_text(key)).u16();
    for (size_t i = 0; i < topics.size() && i < kTopicsNamed; ++i)
        text += u"\n\"" + TitleLine(topics[i].first) + u"\" (" + topics[i].second.u16() + u")";
    if (topics.size() > kTopicsNamed) text += u"\n...";
    return UnicodeString(std::move(text));
}

void Plugin::ThrowIfFalse(bool value)
{
    if (!value) throw EntryStorageError("a step of the storage failed");
}

void Plugin::on_model_load()
{
    PluginBaseClass::on_model_load();
    ++m_modelLoads;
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
    // What the read tells comes once it is in place or waits to be: a load that comes meanwhile
    // takes its place after it.
    ReadReport report;
    auto load = std::make_unique<PendingLoad>();
    if (project)
    {
        PluginTLFReader reader(pid, TlfSubDirectory);
        load->store = ReadEntries(reader, true, report);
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
    Tell(report);
}

TLCommentFile& Plugin::CurrentStore()
{
    return m_pending ? *m_pending->store : *Store();
}

bool Plugin::LoadCommentsFromTLF(TLFReader* reader)
{
    ReadReport report;
    std::unique_ptr<TLCommentFile> store = ReadEntries(*reader, false, report);
    const bool read = store != nullptr;
    if (read) ReplaceCommentFile(std::move(store));
    Tell(report);
    return read;
}

std::unique_ptr<TLCommentFile> Plugin::ReadEntries(TLFReader& reader, bool project, ReadReport& report,
                                                   const UnicodeString& container)
{
    auto store = NewCommentFile();
    const EntryStorage::Outcome read = m_entryStorage.ReadEntries(*store, reader, pid);
    if (read.failure)
    {
        // The project keeps what could not be read until topics are saved over it knowingly.
        report.Add(get_text(read.failure), true);
        if (project) report.Add(get_text("project_entries_kept"), true);
        return nullptr;
    }
    if (read.documentMissing && !container.IsEmpty())
    {
        report.Add(SubstituteText(get_text("load_no_document"), container), true);
        return nullptr;
    }
    // What the entry index could not give is told once, beside the other messages of the load.
    if (read.indexLost)
        report.Add(get_text("entries_index_lost"), false);
    else if (read.lostEntries > 0)
        report.Add(SubstituteNumbers(get_text("entries_lost"), {static_cast<int64_t>(read.lostEntries)}),
                   false);
    if (!read.damagedPictures.empty())
        report.Add(TopicsParagraph("pictures_damaged", read.damagedPictures), false);
    AddRenewals(report, read.renewedGuids);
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
    // knowingly; with nothing of the user's to save, they are kept without a question. The
    // question is about the topics there now: when they change meanwhile, nothing is saved.
    const bool unread = m_pending ? m_pending->unreadEntries : m_unreadEntries;
    if (unread)
    {
        if (!(m_pending ? m_pending->changed : m_session.Changed())) return;
        CommandScope scope(*this, "save_changed_meanwhile");
        const std::optional<int> replace =
            scope.Loop([this] { return AskYesNo(get_text("save_replace_unread")); });
        if (!replace || !*replace) return;
    }
    PluginTLFWriter writer(pid, TlfSubDirectory);
    if (!SaveEntries(CurrentStore(), writer)) return;
    if (m_pending)
    {
        m_pending->unreadEntries = false;
        m_pending->changed = false;
    }
    else
        m_unreadEntries = false;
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

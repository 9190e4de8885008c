// The BCF import's commands: the plugin's part around the importer. The topics are replaced by the
// archive's; an archive refused on the way brings the topics that were there back. The plugin
// sends the sibling notice, marks the data, refreshes the topics window, puts the default view back
// and then reports to the user: one message box, a renewal of GUIDs told beside the rest.

#include "archive/file_tlf_reader.h"
#include "platform/win32/message_box.h"
#include "plugin/bcf_importer.h"
#include "plugin/plugin.h"
#include "plugin/topics_window.h"
#include "sdk/viewer_api.h"

void Plugin::LoadBCF(FileTLFReader* reader)
{
    if (!reader) return;
    ReadReport report;
    ImportBCF(*reader, report);
    Tell(report);
}

bool Plugin::ImportBCF(FileTLFReader& reader, ReadReport& report)
{
    std::vector<UnicodeString> entries;
    // Refusals of the whole archive come before anything changes.
    if (const char* refused = BcfImporter::Refusal(reader, entries))
    {
        report.Add(get_text(refused), true);
        return false;
    }
    DisableKorvane();
    // The topics that were there come back if the archive is refused on the way.
    std::unique_ptr<TLCommentFile> previous = m_session.Take();
    Topic* previousActive = m_view.active_topic;
    const bool previousChanged = m_session.Changed();
    RecreateCommentFile();
    BcfImporter importer(*Store(), reader, m_viewerPort, m_view.default_view_state);
    const BcfImporter::Result result = importer.Run(std::move(entries));
    missing_guids = result.missingGuids;
    if (result.refused)
    {
        ReplaceCommentFile(std::move(previous));
        m_view.active_topic = previousActive;
        DataWasChanged(previousChanged);
        report.Add(get_text(result.refused), true);
        SetViewState(m_view.default_view_state);
        invalidate(pid);
        return false;
    }
    if (result.viewsCaptured) DataWasChanged(true);
    // The window shows the new topics before the old ones go.
    if (frm_topics) frm_topics->UpdateView();
    previous.reset();

    auto withLog = [&](const char* key)
    { return UnicodeString(get_text(key)) + u" \"" + UnicodeString(importer.LogPath()) + u"\""; };
    if (result.failed)
        report.Add(get_text("load_error"), true);
    else if (result.missingGuids)
        report.Add(withLog("load_missing_elements"), true);
    else if (result.refusedParts)
        report.Add(withLog("bcf_parts_refused"), true);
    if (!result.damagedPictures.empty())
        report.Add(TopicsParagraph("pictures_damaged", result.damagedPictures), false);
    AddRenewals(report, result.renewedGuids);
    SetViewState(m_view.default_view_state);
    invalidate(pid);
    return true;
}

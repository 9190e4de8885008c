// The plugin library with a few more entry points, for the host's in-process tests: they reach
// the operations that the topics window and the commands call.

#include <memory>
#include <utility>

#include "archive/file_tlf_reader.h"
#include "model/topic.h"
#include "plugin/frm_user.h"
#include "plugin/legacy_comments.h"
#include "plugin/plugin.h"
#include "sdk/dll_entry.h"

namespace
{

Plugin* ThePlugin()
{
    return dynamic_cast<Plugin*>(plugin);
}

Topic* TopicAt(int32_t index)
{
    Plugin* p = ThePlugin();
    return p && p->Store() && index >= 0 ? p->Store()->GetTopic(static_cast<uint32_t>(index)) : nullptr;
}

Plugin::ModalScope* g_dialog = nullptr;

} // namespace

extern "C"
{
    AMBRELON_EXPORT uint32_t probe_topic_count()
    {
        Plugin* p = ThePlugin();
        return p && p->Store() ? p->Store()->GetTopicCount() : 0;
    }

    AMBRELON_EXPORT Topic* probe_topic(int32_t index)
    {
        return TopicAt(index);
    }

    AMBRELON_EXPORT Topic* probe_new_topic()
    {
        return ThePlugin()->CreateAndUpdateTopic();
    }

    // A new comment of the user on the topic, made active, with the view captured into it.
    AMBRELON_EXPORT void probe_new_comment(int32_t index)
    {
        Topic* topic = TopicAt(index);
        if (!topic) return;
        topic->ActiveComment = ThePlugin()->CreateCommentForTopic(topic);
        ThePlugin()->UpdateTopic(topic, true);
    }

    AMBRELON_EXPORT void probe_show_topic(int32_t index, bool viewpoint)
    {
        if (viewpoint)
            ThePlugin()->SetViewerFromActiveComment(TopicAt(index));
        else
            ThePlugin()->SetViewFromTopic(TopicAt(index));
    }

    AMBRELON_EXPORT void probe_begin_label(int32_t index)
    {
        ThePlugin()->BeginUpdateTooltipPos(TopicAt(index));
    }

    AMBRELON_EXPORT void probe_import_legacy(const char16_t* file)
    {
        Plugin* p = ThePlugin();
        p->RecreateCommentFile();
        load_old_comments(file, p, p->Store());
        p->UpdateTopicButtonCaption();
    }

    // The BCF archive read as the load command reads it.
    AMBRELON_EXPORT void probe_import_bcf(const char16_t* file)
    {
        FileTLFReader reader(file, u"");
        ThePlugin()->LoadBCF(&reader);
    }

    AMBRELON_EXPORT TLCommentFile* probe_store()
    {
        return ThePlugin()->Store();
    }

    AMBRELON_EXPORT bool probe_missing_guids()
    {
        return ThePlugin()->MissingGuids();
    }

    AMBRELON_EXPORT void probe_dialog(bool open)
    {
        if (open && !g_dialog)
            g_dialog = new Plugin::ModalScope(*ThePlugin());
        else if (!open && g_dialog)
        {
            const std::unique_ptr<Plugin::ModalScope> dialog(std::exchange(g_dialog, nullptr));
            dialog->End();
        }
    }

    // The user dialog, modal, as the user command shows it.
    AMBRELON_EXPORT int probe_user_dialog()
    {
        TObjectPtr<Tfrm_user> dialog(make<Tfrm_user>(ThePlugin()));
        return dialog->ShowModal();
    }

    // The BCF export into the file, in the format (1 BCF 1.0, 2 BCF 2.1, 3 BCF 2.0).
    AMBRELON_EXPORT bool probe_export_bcf(const char16_t* path, int32_t format)
    {
        return ThePlugin()->ExportBCF(path, static_cast<FileFormat>(format));
    }

    AMBRELON_EXPORT bool probe_data_changed()
    {
        return ThePlugin()->Session().Changed();
    }
}

// The BCF export's commands: the plugin's part around the exporter (the sibling notice, the
// question whether the model goes in, the error box and the redraw).

#include <exception>
#include <utility>

#include "archive/file_tlf_writer.h"
#include "platform/win32/message_box.h"
#include "plugin/bcf_exporter.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

bool Plugin::ExportBCF(const UnicodeString& path, FileFormat format)
{
    FileTLFWriter writer(path, format, u"", true);
    DisableKorvane();
    bool packModel = true;
    if (IsBcf2(format))
    {
        // Whatever runs while the question waits may load or close a model, or replace the
        // topics: the answer is about the model and topics that were there when it was asked.
        auto scene = [this]
        {
            return std::pair(
                m_viewerPort.ModelPath(),
                ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                         { return get_childs(pid, all_objects_id, ids, count); }));
        };
        const uint64_t store = m_session.Generation();
        const auto asked = scene();
        packModel = ShowMessage(get_text("save_with_ifc_projects"),
                                MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES;
        if (m_session.Generation() != store || scene() != asked)
        {
            writer.abandon();
            ShowError("save_changed_meanwhile");
            return false;
        }
    }
    const char* failure = m_exporter.Run(*Store(), writer, packModel);
    if (failure) ShowError(failure);
    invalidate(pid);
    if (failure) return false;
    if (writer.finish()) return true;
    // Viewpoint documents are made on the writer's threads: a text too long for one fails there.
    ShowError(BcfExporter::FailureMessage(writer.failure()));
    return false;
}

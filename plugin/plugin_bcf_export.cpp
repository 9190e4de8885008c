// The BCF export's commands: the plugin's part around the exporter (the sibling notice, the
// question whether the model goes in, the error box, the pictures left out and the redraw).

#include <optional>

#include "archive/file_tlf_writer.h"
#include "platform/win32/message_box.h"
#include "plugin/bcf_exporter.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"

bool Plugin::ExportBCF(const UnicodeString& path, FileFormat format)
{
    CommandScope scope(*this, "save_changed_meanwhile");
    return ExportBCF(scope, path, format);
}

bool Plugin::ExportBCF(CommandScope& scope, const UnicodeString& path, FileFormat format)
{
    DisableKorvane();
    bool packModel = true;
    if (IsBcf2(format))
    {
        const std::optional<int> answer = scope.Loop(
            [this] {
                return ShowMessage(get_text("save_with_ifc_projects"),
                                   MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2);
            });
        if (!answer) return false;
        packModel = *answer == IDYES;
    }
    // No loop follows: the archive is of the topics and the model the user saw.
    FileTLFWriter writer(path, format, u"", true);
    const char* failure = m_exporter.Run(*Store(), writer, packModel);
    if (failure) ShowError(failure);
    invalidate(pid);
    if (failure) return false;
    if (writer.finish())
    {
        // Pictures that are no pictures stay with their topics; the archive goes without them.
        if (!m_exporter.LeftOutPictures().empty())
            ShowMessage(TopicsParagraph("save_pictures_left_out", m_exporter.LeftOutPictures()),
                        MB_OK | MB_ICONWARNING);
        return true;
    }
    // Viewpoint documents are made on the writer's threads: a text too long for one fails there.
    ShowError(BcfExporter::FailureMessage(writer.failure()));
    return false;
}

// The BCF export's commands: the plugin's part around the exporter (the sibling notice, the
// question whether the model goes in, the error box and the redraw).

#include <exception>

#include "archive/file_tlf_writer.h"
#include "platform/win32/message_box.h"
#include "plugin/bcf_exporter.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"

bool Plugin::ExportBCF(const UnicodeString& path, FileFormat format)
{
    FileTLFWriter writer(path, format, u"", true);
    DisableKorvane();
    bool packModel = true;
    if (IsBcf2(format))
        packModel = MessageBoxW(host_window, get_text("save_with_ifc_projects"), u"Ambrelon",
                                MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES;
    const char* failure = m_exporter.Run(*Store(), writer, packModel);
    if (failure) ShowError(failure);
    invalidate(pid);
    if (failure) return false;
    if (writer.finish()) return true;
    // Viewpoint documents are made on the writer's threads: a text too long for one fails there.
    ShowError(BcfExporter::FailureMessage(writer.failure()));
    return false;
}

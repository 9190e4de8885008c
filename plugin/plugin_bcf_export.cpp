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
    if (!SaveBCF(&writer, 0, false)) return false;
    if (writer.finish()) return true;
    // Viewpoint documents are made on the writer's threads: a text too long for one fails there.
    ShowError(BcfExporter::FailureMessage(writer.failure()));
    return false;
}

bool Plugin::SaveBCF(FileTLFWriter* writer, int, bool)
{
    DisableKorvane();
    const FileFormat format = writer->get_file_format();
    bool packModel = true;
    if (IsBcf2(format))
        packModel = MessageBoxW(host_window, get_text("save_with_ifc_projects"), u"Ambrelon",
                                MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES;
    const char* failure = BcfExporter(*comment_file, m_viewerPort).Run(*writer, packModel);
    if (failure) ShowError(failure);
    invalidate(pid);
    return !failure;
}

void Plugin::SaveBcfVersion(FileTLFWriter* writer)
{
    BcfExporter(*comment_file, m_viewerPort).SaveBcfVersion(*writer);
}

void Plugin::SaveBCF_ExtensionFile(FileTLFWriter* writer)
{
    BcfExporter(*comment_file, m_viewerPort).SaveBCF_ExtensionFile(*writer);
}

void Plugin::SaveBcfProject(FileTLFWriter* writer)
{
    BcfExporter(*comment_file, m_viewerPort).SaveBcfProject(*writer);
}

void Plugin::SaveBCF_AttachLocalFile(FileTLFWriter* writer, const UnicodeString& path,
                                     const UnicodeString& name, Topic*)
{
    BcfExporter(*comment_file, m_viewerPort).SaveBCF_AttachLocalFile(*writer, path, name);
}

void Plugin::CreateBCFV_2(Topic* topic, Viewpoint* viewpoint, FileTLFWriter* writer,
                          const UnicodeString& name, FileFormat format)
{
    BcfExporter(*comment_file, m_viewerPort).CreateBCFV_2(topic, viewpoint, *writer, name, format);
}

void Plugin::CreateBCFV(Topic* topic, std::vector<uint8_t>* state, FileTLFWriter* writer,
                        const UnicodeString& name, const UnicodeString& guid, FileFormat format)
{
    BcfExporter(*comment_file, m_viewerPort).CreateBCFV(topic, state, *writer, name, guid, format);
}

void Plugin::AddComponentsNode(_di_IXMLDocument& document, Topic*, Viewpoint* viewpoint, FileFormat format)
{
    BcfExporter(*comment_file, m_viewerPort).AddComponentsNode(document, viewpoint, format);
}

void Plugin::AddPerspectiveCameraNode(_di_IXMLDocument& document, Topic*, const Viewpoint* lines)
{
    BcfExporter(*comment_file, m_viewerPort).AddPerspectiveCameraNode(document, lines);
}

void Plugin::getComponentsOrSelected(Topic* topic, std::vector<unsigned long long>& ids)
{
    BcfExporter(*comment_file, m_viewerPort).getComponentsOrSelected(topic, ids);
}

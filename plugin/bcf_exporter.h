#pragma once
// The BCF export: every topic of a store into one archive of BCF 1.0, 2.0 or 2.1, with the root
// documents, the markup of each topic, the viewpoint documents and the packed model file. Cameras
// and clipping planes come from the viewer, each viewpoint's view state applied in turn. One
// exporter serves any number of exports: what one export gathers lives as long as that export.

#include <cstdint>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "archive/file_format.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"

class FileTLFWriter;
class TLCommentFile;
class Topic;
class Viewpoint;
class ViewerPort;
struct VisinfoContent;

class BcfExporter
{
public:
    explicit BcfExporter(ViewerPort& viewer) : m_viewer(viewer) {}

    // The export of the store into the writer's archive, in the writer's format; `packModel`: the
    // loaded model's file goes in. The view is put back as it was. Null, or the text key of the
    // failure.
    const char* Run(TLCommentFile& store, FileTLFWriter& writer, bool packModel);
    // The text key of an export that failed with that exception (null: failed without one).
    static const char* FailureMessage(const std::exception_ptr& thrown);
    // The topics (title, GUID) of the last export whose own picture or a viewpoint's was left out
    // of the archive: it decodes neither as a PNG nor as a JPEG.
    const std::vector<std::pair<UnicodeString, UnicodeString>>& LeftOutPictures() const { return m_leftOut; }

    // The root documents: "bcf.version", "extensions.xsd" and "project.bcfp".
    void SaveBcfVersion(FileTLFWriter& writer);
    void SaveBCF_ExtensionFile(TLCommentFile& store, FileTLFWriter& writer);
    void SaveBcfProject(FileTLFWriter& writer);
    // Packs the file at the path as the entry `name`.
    void SaveBCF_AttachLocalFile(FileTLFWriter& writer, const UnicodeString& path, const UnicodeString& name);
    // A comment viewpoint's document.
    void CreateBCFV_2(Topic* topic, Viewpoint* viewpoint, FileTLFWriter& writer, const UnicodeString& name,
                      FileFormat format);
    // A topic's own "viewpoint.bcfv", with the components of its OwnViewpoint (whose GUID is
    // `guid`) and the camera and planes of its view state.
    void CreateBCFV(Topic* topic, std::vector<uint8_t>* state, FileTLFWriter& writer,
                    const UnicodeString& name, const UnicodeString& guid, FileFormat format);
    void AddComponentsNode(_di_IXMLDocument& document, Viewpoint* viewpoint, FileFormat format);
    // The viewer's camera and clipping planes, in metres, with the viewpoint's lines between them
    // when one is given.
    void AddPerspectiveCameraNode(_di_IXMLDocument& document, const Viewpoint* lines = nullptr);
    // The topic's components, else the viewer's selection.
    void getComponentsOrSelected(Topic* topic, std::vector<unsigned long long>& ids);

private:
    // What the markup Header of every topic is made from: the loaded models' projects and the
    // model file, asked once per export, and whether the file went in.
    struct ModelFiles
    {
        std::vector<UnicodeString> projects; // IFC GUID per model, empty when the viewer gives none
        UnicodeString path;
        bool pack = false;
        bool packed = false;
    };

    void WriteArchive(TLCommentFile& store, FileTLFWriter& writer, bool packModel);
    void SaveBcfTopic(TLCommentFile& store, ModelFiles& files, FileTLFWriter& writer, Topic* topic,
                      FileFormat format);
    // The topic's "markup.bcf": its own view `own` and the viewpoints, of which `shared` is the
    // topic's view; `snapshots`: the picture file each names, if any.
    void WriteMarkup(ModelFiles& files, FileTLFWriter& writer, Topic* topic, FileFormat format,
                     const std::vector<Viewpoint*>& viewpoints, Viewpoint* own, Viewpoint* shared,
                     const std::map<const Viewpoint*, UnicodeString>& snapshots);
    void AddBcfHeader(ModelFiles& files, FileTLFWriter& writer, _di_IXMLNode& root, FileFormat format);
    // A markup Viewpoints element naming the picture file `snapshot` (none when empty); `topicView`:
    // it is the topic's own view, named "viewpoint.bcfv".
    void AddMarkupViewpoint(_di_IXMLNode& root, Viewpoint* viewpoint, FileFormat format,
                            const UnicodeString& snapshot, bool topicView);
    // A visualization-info document: the viewpoint's components and lines, the camera and planes of
    // the state when there is one; in BCF 1.0 the objects of the `topic` too.
    void WriteVisinfo(Viewpoint* viewpoint, const std::vector<uint8_t>* state, FileTLFWriter& writer,
                      const UnicodeString& name, FileFormat format, const Topic* topic = nullptr);
    // What a viewpoint document needs of the viewer, read now; and the document made from it on a
    // thread of the writer, in that entry.
    VisinfoContent CaptureVisinfo(const Viewpoint& viewpoint, const std::vector<uint8_t>* state,
                                  FileFormat format, const Topic* topic = nullptr);
    static void WriteVisinfo(FileTLFWriter& writer, const UnicodeString& name, VisinfoContent content);
    // Per value list, the values the topics use as the markup writes them.
    static std::vector<std::vector<UnicodeString>> UsedValues(const TLCommentFile& store, FileFormat format);

    ViewerPort& m_viewer;
    std::vector<std::pair<UnicodeString, UnicodeString>> m_leftOut;
};

// The BCF export's documents on the fake viewer: the root documents, the viewpoint documents with
// their camera and clipping planes in metres, and the failures that must leave the target alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tests/test_files.h"
#include "model/model_text.h"
#include "platform/rtl/dateutils.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/xml/xml_document.h"
#include "plugin/bcf_exporter.h"
#include "plugin/plugin_viewer_port.h"
#include "plugin/tests/archive_entries.h"
#include "plugin/tests/plugin_fixture.h"

namespace
{

// An exporter over the plugin's viewer port, as the plugin holds one.
struct Exporter
{
    // port is declared before exporter, so it is constructed first and exporter receives a
    // finished port. Swapping the two declarations would hand the exporter a reference to an
    // object not yet built.
    explicit Exporter(Plugin& plugin) : port(plugin), exporter(port) {}
    PluginViewerPort port;
    BcfExporter exporter;
};

// What the viewer shows besides what the fake keeps: the camera and the loaded models.
struct Scene
{
    // What the camera hook copies out whenever hasCamera is set.
    viewer::DirectionCamera camera{};
    // When false, the hook leaves the caller's camera untouched, as a viewer without a camera
    // would.
    bool hasCamera = true;
    // The ids the child-listing hook reports, which the export takes as the loaded models.
    std::vector<uint64_t> models;
    std::map<uint64_t, std::u16string> names;
    // The project id per object. An id missing here yields 0, because operator[] inserts a default
    // entry.
    std::map<uint64_t, uint64_t> projectOf;
};
// Lets the hooks below, which capture nothing, reach the running test's scene. SetUp sets it and
// TearDown clears it.
Scene* g_scene = nullptr;

std::map<std::string, std::string> Entries(const std::string& path, std::vector<std::string>* order = nullptr)
{
    return ArchiveEntries(path, order);
}

// The document serialized as UTF-8, for the substring checks.
std::string Xml(const _di_IXMLDocument& document)
{
    return pal::ToUtf8(document->XML().u16());
}

// Wraps test bytes in a stream of the kind the store takes for pictures.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return stream;
}

// A null or empty stream gives an empty string, so the comparisons also work when a picture is
// missing.
std::string BytesOf(TMemoryStream* stream)
{
    if (!stream || stream->Size() <= 0) return {};
    const char* data = static_cast<const char*>(std::as_const(*stream).Memory());
    return std::string(data, data + stream->Size());
}

class BcfExportTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // Installed after the base setup, so from here on these four hooks answer from m_scene.
        g_scene = &m_scene;
        viewer::p_get_direction_camera = [](void*, viewer::DirectionCamera* camera)
        {
            if (g_scene->hasCamera) *camera = g_scene->camera;
        };
        // Answers the child query from m_scene.models through the fake's list helper.
        viewer::p_get_childs = [](void*, uint64_t, uint64_t* buffer, uint32_t count)
        { return FakeViewer::List(g_scene->models, buffer, count); };
        viewer::p_get_project = [](void*, uint64_t id) { return g_scene->projectOf[id]; };
        viewer::p_get_object_info = [](void*, const uint64_t* ids, viewer::ObjectInfo* infos, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                // Each record is zeroed first and only its name is set. An id not in names gets a
                // null name.
                infos[i] = {};
                auto it = g_scene->names.find(ids[i]);
                infos[i].name = it == g_scene->names.end() ? nullptr : it->second.c_str();
            }
        };
        // The default camera is the perspective one, with fov 60, so tests that never set a camera
        // export a perspective view.
        m_scene.camera.view_point = {1000, -2000, 500};
        m_scene.camera.direction = {0, 1, 0};
        m_scene.camera.up = {0, 0, 1};
        m_scene.camera.zoom = 1;
        m_scene.camera.fov = 60;
    }
    void TearDown() override
    {
        // g_scene is cleared only after the base teardown, so it never points at a scene whose
        // test has ended.
        PluginTest::TearDown();
        g_scene = nullptr;
    }
    _di_IXMLDocument Document()
    {
        // A bare VisualizationInfo root, the element the camera and clipping planes are added
        // under.
        _di_IXMLDocument document = new TXMLDocument(nullptr);
        document->SetActive(true);
        document->AddChild(u"VisualizationInfo");
        return document;
    }
    std::string Path(const std::string& name) { return m_folder.Path() + "/" + name; }

    Scene m_scene;
};

TEST_F(BcfExportTest, CameraAndPlanesInMetres)
{
    // Millimetres: each coordinate goes out a thousandth as large, so {1000, -2000, 500} is
    // expected as 1.0, -2.0 and 0.5.
    m_viewer.unitFactor = 0.001;
    // Direction {0, 0, 1} at location {100, 200, 3000}. The expected plane keeps the location
    // scaled to 0.1, 0.2, 3.0 and has every sign of the direction flipped.
    m_viewer.planes = {viewer::CuttingPlane{{0, 0, 1}, {100, 200, 3000}}};
    // The cases expect a field of view of 120 to come out as 60 and 10 as 45. Orthogonal zoom 0.5
    // gives a scale of 0.002, equal to 0.001 / 0.5, and zoom 0 writes no camera element at all.
    struct Case
    {
        const char* name;
        int32_t fov;
        double zoom;
        const char* expected; // the camera element, "" for none
    } cases[] = {
        {"perspective", 60, 1.0,
         "<PerspectiveCamera><CameraViewPoint><X>1.000000</X><Y>-2.000000</Y><Z>0.500000</Z>"
         "</CameraViewPoint><CameraDirection><X>0.000000</X><Y>1.000000</Y><Z>0.000000</Z>"
         "</CameraDirection><CameraUpVector><X>0.000000</X><Y>0.000000</Y><Z>1.000000</Z>"
         "</CameraUpVector><FieldOfView>60</FieldOfView></PerspectiveCamera>"},
        {"wide", 120, 1.0, "<FieldOfView>60</FieldOfView>"},
        {"narrow", 10, 1.0, "<FieldOfView>45</FieldOfView>"},
        {"orthogonal", 0, 0.5, "<ViewToWorldScale>0.002000</ViewToWorldScale></OrthogonalCamera>"},
        {"orthogonal without scale", 0, 0.0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_scene.camera.fov = c.fov;
        m_scene.camera.zoom = c.zoom;
        _di_IXMLDocument document = Document();
        // A fresh exporter per case. It reads the scene's camera when the node is added.
        Exporter(*m_plugin).exporter.AddPerspectiveCameraNode(document);
        const std::string xml = Xml(document);
        // An empty expected string means no camera element at all, checked by the absence of
        // "Camera" anywhere in the document.
        if (*c.expected)
            EXPECT_NE(xml.find(c.expected), std::string::npos) << xml;
        else
            EXPECT_EQ(xml.find("Camera"), std::string::npos) << xml;
        // The clipping planes are written in every case, including the one without a camera.
        EXPECT_NE(
            xml.find("<ClippingPlanes><ClippingPlane><Location><X>0.100000</X><Y>0.200000</Y><Z>3.000000</Z>"
                     "</Location><Direction><X>-0.000000</X><Y>-0.000000</Y><Z>-1.000000</Z></Direction>"
                     "</ClippingPlane></ClippingPlanes>"),
            std::string::npos)
            << xml;
    }
}

TEST_F(BcfExportTest, AViewerWithoutCameraOrPlanesGivesNeither)
{
    // With no camera and none of the fake's planes set, only the empty root is serialized.
    m_scene.hasCamera = false;
    m_scene.camera = {};
    _di_IXMLDocument document = Document();
    Exporter(*m_plugin).exporter.AddPerspectiveCameraNode(document);
    EXPECT_EQ(Xml(document), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VisualizationInfo/>\n");
}

TEST_F(BcfExportTest, ViewpointDocumentsByVersion)
{
    // The user's view before the export, so the viewpoint's state can be told apart from a
    // restored one.
    const std::vector<uint8_t> userView{9, 9};
    m_viewer.viewState = userView;
    // A DefaultVisibility of 1 is written as "true".
    Viewpoint viewpoint(nullptr);
    viewpoint.DefaultVisibility = 1;
    viewpoint.State = std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    const std::string path = Path("views.bcf");
    {
        FileTLFWriter writer(pal::FromUtf8(path), FileFormat::Bcf_2_1, u"", true);
        Exporter(*m_plugin).exporter.CreateBCFV_2(nullptr, &viewpoint, writer, u"a/v21.bcfv",
                                                  FileFormat::Bcf_2_1);
        // CreateBCFV_2 leaves the viewpoint's {1, 2, 3} on show when it returns. Putting the
        // user's view back is the caller's job, which this test does by hand further down.
        EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{1, 2, 3})) << "the viewpoint's view is shown";
        Exporter(*m_plugin).exporter.CreateBCFV_2(nullptr, &viewpoint, writer, u"a/v20.bcfv",
                                                  FileFormat::Bcf_2_0);
        m_viewer.viewState = userView;
        std::vector<uint8_t> empty;
        // An empty state vector: the viewer keeps the user's view, and the document lists no
        // components.
        Exporter(*m_plugin).exporter.CreateBCFV(nullptr, &empty, writer, u"a/empty.bcfv", u"G",
                                                FileFormat::Bcf_2_0);
        EXPECT_EQ(m_viewer.viewState, userView) << "an empty state changes nothing";
        // No state at all but an explicit GUID: the document carries that GUID and the default
        // visibility, and no camera.
        Exporter(*m_plugin).exporter.CreateBCFV(nullptr, nullptr, writer, u"a/none.bcfv",
                                                u"0A6B7C8D-0000-4000-8000-000000000001", FileFormat::Bcf_2_1);
        ASSERT_TRUE(writer.finish());
    }
    auto entries = Entries(path);
    const std::string& v21 = entries["a/v21.bcfv"];
    // A 2.1 viewpoint names its GUID on the root element.
    EXPECT_NE(v21.find("<VisualizationInfo Guid=\"" + pal::ToUtf8(viewpoint.Guid.u16()) + "\""),
              std::string::npos)
        << v21;
    EXPECT_NE(
        v21.find("<Components>\n    <ViewSetupHints SpacesVisible=\"false\" SpaceBoundariesVisible=\"false\" "
                 "OpeningsVisible=\"false\"/>"),
        std::string::npos)
        << v21;
    EXPECT_NE(v21.find("<Visibility DefaultVisibility=\"true\""), std::string::npos) << "always in 2.1";
    // In 2.1 the Components element comes before the camera.
    EXPECT_LT(v21.find("</Components>"), v21.find("<PerspectiveCamera>"));
    const std::string& v20 = entries["a/v20.bcfv"];
    // The same viewpoint written as 2.0 has neither a GUID nor view setup hints, yet still gets
    // its camera.
    EXPECT_EQ(v20.find("Guid="), std::string::npos) << "BCF 2.0 viewpoints carry no GUID";
    EXPECT_EQ(v20.find("ViewSetupHints"), std::string::npos);
    EXPECT_NE(v20.find("<PerspectiveCamera>"), std::string::npos);
    // A topic's view nothing is known of shows everything: BCF 2.0 lists no component.
    const std::string& empty = entries["a/empty.bcfv"];
    EXPECT_EQ(empty.find("<Components"), std::string::npos) << empty;
    // With no components, the camera follows directly after the root's opening tag.
    EXPECT_NE(empty.find("\">\n  <PerspectiveCamera>"), std::string::npos) << empty;
    const std::string& none = entries["a/none.bcfv"];
    EXPECT_NE(none.find("<VisualizationInfo Guid=\"0A6B7C8D-0000-4000-8000-000000000001\""),
              std::string::npos)
        << none;
    EXPECT_NE(none.find("<Visibility DefaultVisibility=\"true\"/>"), std::string::npos) << none;
    EXPECT_EQ(none.find("Camera"), std::string::npos) << "no state, no camera: " << none;
}

// Values an import brought that the lists lack are listed too, so that the archive passes its own
// extension schema.
TEST_F(BcfExportTest, TheExtensionSchemaListsEveryValueTheTopicsUse)
{
    // The lists hold only these two values. Every other value the topic uses below is missing from
    // them.
    Store().Lists[TopicList::TopicType] = {u"Issue"};
    Store().Lists[TopicList::UserIdType] = {u"anna"};
    Topic* topic = NewTopic(u"T", u"piotr@example.com");
    topic->TopicType = u"Clash";
    topic->TopicStatus = u"Reopened";
    topic->Priority = u"Urgent";
    topic->Stage = u"Tender";
    topic->Labels = {u"Fire"};
    topic->AssignedTo = u"ola";
    Comment* comment = Store().CreateComment(topic);
    // An empty author must still be listed, which shows up as the empty enumeration value in the
    // loop below.
    comment->Author = u"";
    comment->ModifiedAuthor = u"jan";
    const std::string path = Path("used.bcf");
    {
        FileTLFWriter writer(pal::FromUtf8(path), FileFormat::Bcf_2_1, u"", true);
        Exporter(*m_plugin).exporter.SaveBCF_ExtensionFile(Store(), writer);
        ASSERT_TRUE(writer.finish());
    }
    const std::string xsd = Entries(path)["extensions.xsd"];
    for (const char* value : {"Issue", "Clash", "Reopened", "Urgent", "Tender", "Fire", "anna",
                              "piotr@example.com", "ola", "jan", ""})
        EXPECT_NE(xsd.find("<xs:enumeration value=\"" + std::string(value) + "\"/>"), std::string::npos)
            << value << "\n"
            << xsd;
}

TEST_F(BcfExportTest, RootDocumentsWithAndWithoutProject)
{
    // One model object whose project is 0x100000000. That project's IFC id and a name with
    // non-ASCII letters come from the fake's maps.
    AddModel({0x100000001ull});
    m_scene.projectOf[0x100000001ull] = 0x100000000ull;
    m_viewer.guids[0x100000000ull] = u"2O2Fr$t4X7Zf8NOew3FLOH";
    m_scene.names[0x100000000ull] = u"Projekt \u0141\u00f3d\u017a \u4e2d";
    Store().Lists[TopicList::UserIdType] = {u"anna@example.com"};
    // No stages are listed, yet the Stage type is still written, as the checks below require.
    Store().Lists[TopicList::Stage].clear();
    struct Case
    {
        const char* name;
        bool project;
        FileFormat format;
        const char* expected;
    } cases[] = {
        {"2.1", true, FileFormat::Bcf_2_1,
         "<Project ProjectId=\"2O2Fr$t4X7Zf8NOew3FLOH\">\n    <Name>Projekt \xC5\x81\xC3\xB3"
         "d\xC5\xBA \xE4\xB8\xAD</Name>"},
        {"2.1 without project", false, FileFormat::Bcf_2_1,
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <ExtensionSchema>"},
        {"2.0 without project", false, FileFormat::Bcf_2_0, "<Project/>\n  <ExtensionSchema>extensions.xsd"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the cases without a project call AddModel with no ids before writing. The first
        // case, which has a project, runs first and still has the model set up above.
        if (!c.project) AddModel({});
        const std::string path = Path("root.bcf");
        {
            FileTLFWriter writer(pal::FromUtf8(path), c.format, u"", true);
            // A fresh exporter for each step. The three calls write the root entries in the order
            // asserted below.
            Exporter(*m_plugin).exporter.SaveBcfVersion(writer);
            Exporter(*m_plugin).exporter.SaveBCF_ExtensionFile(Store(), writer);
            Exporter(*m_plugin).exporter.SaveBcfProject(writer);
            ASSERT_TRUE(writer.finish());
        }
        std::vector<std::string> order;
        auto entries = Entries(path, &order);
        EXPECT_EQ(order, (std::vector<std::string>{"bcf.version", "extensions.xsd", "project.bcfp"}));
        // The two versions differ only in the version string. The rest of bcf.version is byte for
        // byte the same.
        const std::string version = c.format == FileFormat::Bcf_2_1 ? "2.1" : "2.0";
        EXPECT_EQ(entries["bcf.version"],
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Version VersionId=\"" + version +
                      "\" xsi:noNamespaceSchemaLocation=\"version.xsd\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <DetailedVersion>" +
                      version + "</DetailedVersion>\n</Version>\n");
        EXPECT_NE(entries["project.bcfp"].find(c.expected), std::string::npos) << entries["project.bcfp"];
        const std::string& xsd = entries["extensions.xsd"];
        EXPECT_NE(xsd.find("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n  <xs:redefine "
                           "schemaLocation=\"markup.xsd\">\n    <xs:simpleType name=\"TopicStatus\">\n      "
                           "<xs:restriction base=\"TopicStatus\">\n        <xs:enumeration value=\"Open\"/>"),
                  std::string::npos)
            << xsd;
        // Types the markup schema lacks stand beside the redefinition.
        EXPECT_NE(xsd.find(c.format == FileFormat::Bcf_2_1
                               ? "<xs:simpleType name=\"Stage\">\n      <xs:restriction base=\"Stage\"/>"
                               : "</xs:redefine>\n  <xs:simpleType name=\"Stage\">\n    <xs:restriction "
                                 "base=\"xs:string\"/>"),
                  std::string::npos)
            << xsd;
        // SnippetType is written at the top level of the schema, outside the redefine block, in
        // both versions.
        EXPECT_NE(xsd.find("  <xs:simpleType name=\"SnippetType\">\n    <xs:restriction base=\"xs:string\">"),
                  std::string::npos);
        // The one listed user id becomes the first enumeration value of the redefined UserIdType.
        EXPECT_NE(xsd.find("<xs:simpleType name=\"UserIdType\">\n      <xs:restriction base=\"UserIdType\">\n"
                           "        <xs:enumeration value=\"anna@example.com\"/>"),
                  std::string::npos);
    }
}

TEST_F(BcfExportTest, FailuresAreReportedAndKeepTheTarget)
{
    struct Case
    {
        const char* name;
        std::string path;
        FileFormat format;
    } cases[] = {
        {"no such folder", Path("missing/out.bcf"), FileFormat::Bcf_2_1},
        {"not a BCF format", Path("own.bcf"), FileFormat::OwnDocument},
        {"BCF 1.0 without archive", Path("missing/out.bcfzip"), FileFormat::Bcf_1_0},
    };
    // File writes the previous bytes and returns the path. None of the failing exports may change
    // that file.
    const std::string previous = File("own.bcf", "previous bytes");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pal::ClearShownMessageBoxes();
        // The export asks whether to pack the model. The queued answer, no, settles that question
        // without a dialog.
        pal::PushMessageBoxAnswer(IDNO);
        // calls is cleared for each case, so the counts below belong to one export.
        m_viewer.calls.clear();
        // The OwnDocument case targets the existing file, so that case also shows whether a failed
        // export touches the target.
        EXPECT_FALSE(m_plugin->ExportBCF(pal::FromUtf8(c.path), c.format));
        pal::ClearMessageBoxAnswers();
        ASSERT_FALSE(pal::ShownMessageBoxes().empty());
        EXPECT_EQ(pal::ShownMessageBoxes().back().text, u"save_error");
        // Each failure sends the viewer exactly one message call and one invalidate.
        EXPECT_EQ(m_viewer.Count("message korvane.dll"), 1u);
        EXPECT_EQ(m_viewer.Count("invalidate"), 1u);
    }
    std::ifstream in(previous);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous bytes");
    // A missing folder is not created on the way to failing.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));

    // A text or value too long for a document. A viewpoint document (made on the writer's threads)
    // holds none: an IfcGuid that long is no IFC GUID and is left out. A title in the markup and a
    // priority in the extension schema fail the export with a message naming the limit that
    // applies, and the previous file stays.
    const std::u16string tooLong(400000, u'g');
    Topic* topic = NewTopic(u"long");
    Comment* comment = Store().CreateComment(topic);
    comment->Author = u"anna";
    comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    // The first id must appear in the viewpoint document. The 400,000-character one is dropped
    // without failing the export.
    comment->Viewpoint->UnresolvedSelection = {u"0aBcDeFgHiJkLmNoPqRsTu", UnicodeString(tooLong)};
    const std::string other = Path("other.bcf");
    pal::PushMessageBoxAnswer(IDNO);
    EXPECT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(other), FileFormat::Bcf_2_1));
    pal::ClearMessageBoxAnswers();
    // The viewpoint document is named from the topic GUID and the viewpoint GUID.
    const std::string written = Entries(other)[pal::ToUtf8(topic->Guid.u16()) + "/viewpoint_" +
                                               pal::ToUtf8(comment->Viewpoint->Guid.u16()) + ".bcfv"];
    EXPECT_NE(written.find("0aBcDeFgHiJkLmNoPqRsTu"), std::string::npos);
    // No run of the long id's letter appears, so none of it was written.
    EXPECT_EQ(written.find("gggg"), std::string::npos);
    // Each entry pairs a message key with a setter that makes one value over-long or puts the
    // plain value back, so the cases do not affect each other.
    const struct
    {
        const char* where;
        std::function<void(bool)> set;
        const char16_t* message;
    } longOnes[] = {
        {"the title in the markup",
         [&](bool on)
         { topic->Title = on ? UnicodeString(std::u16string(10'000'001, u'g')) : UnicodeString(u"long"); },
         u"save_text_too_long"},
        {"a priority in the extension schema",
         [&](bool on)
         { topic->Priority = on ? UnicodeString(std::u16string(312501, u'g')) : UnicodeString(); },
         u"save_value_too_long"},
    };
    for (const auto& c : longOnes)
    {
        SCOPED_TRACE(c.where);
        c.set(true);
        pal::ClearShownMessageBoxes();
        pal::PushMessageBoxAnswer(IDNO);
        // Exported onto the previous file, which must keep its bytes.
        EXPECT_FALSE(m_plugin->ExportBCF(pal::FromUtf8(previous), FileFormat::Bcf_2_1));
        pal::ClearMessageBoxAnswers();
        ASSERT_FALSE(pal::ShownMessageBoxes().empty());
        EXPECT_EQ(pal::ShownMessageBoxes().back().text, c.message);
        std::ifstream kept(previous);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous bytes");
        // Puts the value back. Left long, the next case would fail for this case's reason instead
        // of its own.
        c.set(false);
    }
}

TEST_F(BcfExportTest, ComponentsOrSelection)
{
    Topic* topic = NewTopic(u"t");
    std::vector<unsigned long long> ids{7};
    // ids is both input and output. With no components and no selection it is left as {7}.
    Exporter(*m_plugin).exporter.getComponentsOrSelected(topic, ids);
    EXPECT_EQ(ids, std::vector<unsigned long long>{7}) << "nothing attached, nothing selected";
    m_viewer.selected = {5, 6};
    Exporter(*m_plugin).exporter.getComponentsOrSelected(topic, ids);
    EXPECT_EQ(ids, (std::vector<unsigned long long>{5, 6}));
    // Attached components take precedence over the selection {5, 6}.
    topic->Components = {9};
    Exporter(*m_plugin).exporter.getComponentsOrSelected(topic, ids);
    EXPECT_EQ(ids, std::vector<unsigned long long>{9});
}

TEST_F(BcfExportTest, TopicEntriesAndTheirMarkup)
{
    // A loaded model path. The scene still reports no models, which is why the 2.1 markup below
    // has no Header.
    m_viewer.loadedPath = u"/models/Haus.ifc";
    // A topic with a snapshot, two comments with viewpoints (one read with other names and no
    // picture), one without; a topic with a view state but no snapshot; one not named by a GUID,
    // which gets one.
    const std::string snapshot = testkit::NoisePng(4, 3, 1), picture = testkit::NoisePng(5, 2, 2);
    Topic* first = NewTopic(u"first");
    Store().SetImageForTopic(first, StreamOf(snapshot));
    // Comment 0 gets a viewpoint with a picture, comment 1 no viewpoint, and comment 2 a viewpoint
    // with foreign file names and no picture.
    for (int i = 0; i < 3; ++i)
    {
        Comment* comment = Store().CreateComment(first);
        comment->Author = u"anna";
        comment->CommentText = UnicodeString(u"c") + UnicodeString(std::to_string(i).c_str());
        if (i == 1) continue;
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        if (i == 0)
            comment->SetViewpointImage(StreamOf(picture));
        else
        {
            comment->Viewpoint->ViewpointFile = u"../elsewhere.bcfv";
            comment->Viewpoint->SnapshotFile = u"Snapshot_01.png";
        }
    }
    Topic* second = NewTopic(u"second");
    Store().SetViewerStateForTopic(second,
                                   std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{4, 5}));
    Topic* odd = NewTopic(u"odd");
    // Not a GUID. The export gives the topic a new one, which is checked below with IsGuidShape.
    odd->Guid = u"../../escape";
    const std::string path = Path("topics.bcf");
    pal::PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), FileFormat::Bcf_2_1));
    pal::ClearMessageBoxAnswers();

    std::vector<std::string> order;
    auto entries = Entries(path, &order);
    const std::string a = pal::ToUtf8(first->Guid.u16()) + "/";
    const std::string b = pal::ToUtf8(second->Guid.u16()) + "/";
    const std::string v0 = pal::ToUtf8(first->Comments[0]->Viewpoint->Guid.u16());
    const std::string v2 = pal::ToUtf8(first->Comments[2]->Viewpoint->Guid.u16());
    EXPECT_TRUE(IsGuidShape(odd->Guid));
    const std::string c = pal::ToUtf8(odd->Guid.u16()) + "/";
    // The root entries come first, then each topic's folder: its snapshot, its markup, the comment
    // viewpoints each followed by its snapshot, and the topic's own viewpoint last. Comment 2 has
    // no snapshot entry. The second topic, which has a state but no snapshot, gets only its
    // markup.
    EXPECT_EQ(order,
              (std::vector<std::string>{"bcf.version", "extensions.xsd", "project.bcfp", a + "snapshot.png",
                                        a + "markup.bcf", a + "viewpoint_" + v0 + ".bcfv",
                                        a + "snapshot_" + v0 + ".png", a + "viewpoint_" + v2 + ".bcfv",
                                        a + "viewpoint.bcfv", b + "markup.bcf", c + "markup.bcf"}));
    EXPECT_EQ(entries[a + "snapshot.png"], snapshot);
    EXPECT_EQ(entries[a + "snapshot_" + v0 + ".png"], picture);

    const std::string& markup = entries[a + "markup.bcf"];
    EXPECT_EQ(markup.find("<Header"), std::string::npos) << "no model, no header in 2.1";
    // Every comment comes before the first Viewpoints element, and none comes after it.
    const size_t lastComment = markup.rfind("<Comment Guid=");
    const size_t firstViewpoints = markup.find("<Viewpoints ");
    EXPECT_LT(lastComment, firstViewpoints);
    EXPECT_EQ(markup.find("<Comment Guid=", firstViewpoints), std::string::npos);
    // The topic's own viewpoint first, named by the GUID its document carries.
    std::smatch own;
    // The own viewpoint is referenced in the markup under a 36-character upper-case GUID. The same
    // GUID must stand on the root of viewpoint.bcfv.
    ASSERT_TRUE(
        std::regex_search(markup, own,
                          std::regex("<Viewpoints Guid=\"([0-9A-F-]{36})\">\\s*<Viewpoint>viewpoint.bcfv"
                                     "</Viewpoint>\\s*<Snapshot>snapshot.png</Snapshot>")))
        << markup;
    // The first Viewpoints element in the markup is the topic's own.
    EXPECT_EQ(own.position(0), firstViewpoints);
    EXPECT_NE(entries[a + "viewpoint.bcfv"].find("<VisualizationInfo Guid=\"" + own[1].str() + "\""),
              std::string::npos);
    EXPECT_NE(markup.find("<Viewpoint>viewpoint_" + v2 + ".bcfv</Viewpoint>"), std::string::npos)
        << "entries are named from the GUID";
    // The foreign viewpoint and snapshot names are not reused. The entry is named from the
    // viewpoint's GUID instead.
    EXPECT_EQ(markup.find("elsewhere"), std::string::npos);
    EXPECT_EQ(markup.find("Snapshot_01"), std::string::npos) << "no picture, no snapshot named";
    EXPECT_EQ(std::regex_search(markup, std::regex("<Snapshot\\s*/>|<Snapshot></Snapshot>")), false)
        << "not even an empty one";
    const std::string written21 = Path("written21.bcf");
    // A copy taken before the 2.0 export below overwrites path. It is used to read the 2.1 archive
    // back at the end.
    std::filesystem::copy_file(path, written21);
    const UnicodeString firstGuid = first->Guid;
    std::smatch date;
    ASSERT_TRUE(std::regex_search(markup, date, std::regex("<CreationDate>([^<]*)</CreationDate>")));
    // The creation date is written with a trailing Z.
    EXPECT_TRUE(date[1].str().ends_with("Z")) << date[1];

    EXPECT_EQ(entries[b + "markup.bcf"].find("<Viewpoints"), std::string::npos)
        << "no snapshot, no viewpoint";
    // No entry name contains any part of the odd GUID, so no "../" ever becomes part of a path
    // inside the archive.
    for (const std::string& name : order)
        EXPECT_EQ(name.find("escape"), std::string::npos) << "a GUID that is none names nothing";

    // BCF 2.0 requires a Header with a File; its viewpoints carry no GUID.
    pal::PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), FileFormat::Bcf_2_0));
    pal::ClearMessageBoxAnswers();
    entries = Entries(path);
    // Even without a model, 2.0 markup gets a Header holding an empty File element.
    EXPECT_NE(entries[b + "markup.bcf"].find("<Header>\n    <File/>\n  </Header>\n  <Topic"),
              std::string::npos)
        << entries[b + "markup.bcf"];
    EXPECT_EQ(entries[a + "viewpoint.bcfv"].find("Guid"), std::string::npos);
    EXPECT_EQ(entries[a + "viewpoint_" + v0 + ".bcfv"].find("<VisualizationInfo Guid"), std::string::npos);

    // What was written reads back whole: both comment viewpoints, the one without picture too.
    pal::ClearShownMessageBoxes();
    // Reads the 2.1 copy back into the store.
    FileTLFReader reader(pal::FromUtf8(written21), u"");
    m_plugin->LoadBCF(&reader);
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
    Topic* back = Store().FindTopic(firstGuid);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Comments.size(), 3u);
    ASSERT_TRUE(back->Comments[0]->Viewpoint);
    EXPECT_TRUE(back->Comments[0]->Viewpoint->Image);
    // Comment 1 had no viewpoint and gets none back. Comment 2 returns with its GUID and still
    // without a picture.
    EXPECT_FALSE(back->Comments[1]->Viewpoint);
    ASSERT_TRUE(back->Comments[2]->Viewpoint);
    EXPECT_EQ(pal::ToUtf8(back->Comments[2]->Viewpoint->Guid.u16()), v2);
    EXPECT_FALSE(back->Comments[2]->Viewpoint->Image);
}

// A large packed model and large pictures (each above a piece of the archive's writer), after a
// stored snapshot and among small entries: every export writes the archive whole, and so do an
// export and an own container of what was read back.
TEST_F(BcfExportTest, ALargePackedModelAndLargeSnapshotsAreWrittenWholeEveryTime)
{
    // A 10 MiB model: 10u << 20 is 10 × 1,048,576 bytes.
    const std::string model = ModelText(10u << 20, 1);
    m_viewer.loadedPath = pal::FromUtf8(File("Large.ifc", model));
    m_scene.models = {0x100000000ull};
    const std::string snapshot = testkit::NoisePng(1500, 1100, 5);
    const std::string picture = testkit::NoisePng(1400, 1100, 6);
    // The comment's picture must be larger than kEntryPiece, so the writer has to handle it in
    // more than one piece.
    ASSERT_GT(picture.size(), kEntryPiece);
    Topic* topic = NewTopic(u"large");
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(snapshot.data(), static_cast<int>(snapshot.size()));
    Store().SetImageForTopic(topic, std::move(stream));
    Comment* comment = Store().CreateComment(topic);
    comment->Author = u"anna";
    comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    auto viewpointPicture = std::make_unique<TMemoryStream>();
    viewpointPicture->Write(picture.data(), static_cast<int>(picture.size()));
    comment->SetViewpointImage(std::move(viewpointPicture));
    const std::string topicGuid = pal::ToUtf8(topic->Guid.u16());
    const std::string viewpointGuid = pal::ToUtf8(comment->Viewpoint->Guid.u16());
    const std::string folder = topicGuid + "/";
    const std::string named = folder + "snapshot_" + viewpointGuid + ".png";
    // Exports, packing the model or not, and checks the pictures.
    auto exportWhole = [&](const std::string& path, bool pack)
    {
        // IDYES answers the export's question by packing the model into the archive. IDNO leaves
        // the model out.
        pal::PushMessageBoxAnswer(pack ? IDYES : IDNO);
        EXPECT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), FileFormat::Bcf_2_1));
        pal::ClearMessageBoxAnswers();
        auto entries = Entries(path);
        // Plain == inside EXPECT_TRUE keeps megabytes of bytes out of the failure message.
        EXPECT_TRUE(entries[folder + "snapshot.png"] == snapshot);
        EXPECT_TRUE(entries[named] == picture);
        return entries;
    };
    const std::string path = Path("large.bcf");
    // Four rounds to the same path, each overwriting the archive before it, so a leftover piece
    // from an earlier round would show.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        // The packed model entry must match the 10 MiB model byte for byte.
        EXPECT_TRUE(exportWhole(path, true)["Large.ifc"] == model);
    }

    // Read back, then exported and kept in an own container again.
    FileTLFReader reader(pal::FromUtf8(path), u"");
    // After the load the store holds one topic, not two.
    m_plugin->LoadBCF(&reader);
    ASSERT_EQ(Store().GetTopicCount(), 1u);
    const std::string again = Path("again.bcf");
    const std::string own = Path("again.comments2");
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // Exports without packing; the lambda still checks both pictures.
        exportWhole(again, false);
        {
            // The plugin's own container format, written under Plugin::TlfSubDirectory. The checks
            // below find the pictures there under their GUIDs.
            FileTLFWriter writer(pal::FromUtf8(own), Plugin::TlfSubDirectory, true);
            ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&writer));
            ASSERT_TRUE(writer.finish());
        }
        auto entries = Entries(own);
        EXPECT_TRUE(entries["ambrelon/" + topicGuid + ".png"] == snapshot);
        EXPECT_TRUE(entries["ambrelon/" + viewpointGuid + ".png"] == picture);
    }
}

// A viewer call that fails while the export asks for IFC GUIDs (a view that hides everything but
// one object, the models' projects) fails the export with its message: the previous file stays,
// the view is put back, and no archive says something else than the view did.
TEST_F(BcfExportTest, AFailedViewerCallFailsTheExport)
{
    // The fake's IFC GUIDs for the two objects the cases refer to.
    m_viewer.guids = {{0x100000001, u"0cSRUx$EX1NRjqiKcYQ$a0"}, {0x100000002, u"1jQQiGIAnFzxOUzrdmJYDS"}};
    const std::vector<uint8_t> userView{9, 9};
    struct Case
    {
        const char* name;
        FileFormat format;
        std::function<void(Topic*)> make;
    };
    // Each case makes the export ask for IFC GUIDs a different way: a viewpoint hiding all but one
    // object, a topic view's selection, topic components under 1.0, and the models' projects.
    const Case cases[] = {
        {"comment viewpoint, 2.1", FileFormat::Bcf_2_1,
         [this](Topic* topic)
         {
             Comment* comment = Store().CreateComment(topic);
             comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
             comment->Viewpoint->DefaultVisibility = 0;
             comment->Viewpoint->Exceptions = {0x100000001};
         }},
        {"topic view, 2.0", FileFormat::Bcf_2_0,
         [](Topic* topic)
         {
             topic->OwnViewpoint =
                 std::make_unique<Viewpoint>(u"0A6B7C8D-0000-4000-8000-000000000001", nullptr);
             topic->OwnViewpoint->Selection = {0x100000002};
         }},
        {"topic objects, 1.0", FileFormat::Bcf_1_0, [](Topic* topic) { topic->Components = {1}; }},
        {"models' projects, 2.1", FileFormat::Bcf_2_1,
         [this](Topic*)
         {
             m_scene.models = {0x100000001};
             m_viewer.loadedPath = u"/models/Haus.ifc";
         }},
    };
    const std::string previous = File("previous.bcf", "previous bytes");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, and models are cleared again because the last case adds
        // one.
        m_plugin->RecreateCommentFile();
        m_scene.models.clear();
        c.make(NewTopic(u"t"));
        m_viewer.viewState = userView;
        // The viewer answers: the export goes through.
        const std::string fine = Path("fine.bcf");
        // A working export first, so the failure below can only come from the changed hook.
        pal::PushMessageBoxAnswer(IDNO);
        EXPECT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(fine), c.format));
        pal::ClearMessageBoxAnswers();

        // It leaves every record as it was.
        const auto answering = viewer::p_get_object_info2;
        // A hook that fills nothing leaves every record as it was. The export must treat that as a
        // failure.
        viewer::p_get_object_info2 = [](void*, const uint64_t*, viewer::ObjectInfo2*, uint32_t) {};
        pal::ClearShownMessageBoxes();
        pal::PushMessageBoxAnswer(IDNO);
        EXPECT_FALSE(m_plugin->ExportBCF(pal::FromUtf8(previous), c.format));
        pal::ClearMessageBoxAnswers();
        // Restored before any ASSERT can return from the test, so the following cases get a
        // working hook.
        viewer::p_get_object_info2 = answering;
        ASSERT_FALSE(pal::ShownMessageBoxes().empty());
        EXPECT_EQ(pal::ShownMessageBoxes().back().text, u"save_error");
        std::ifstream kept(previous);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous bytes");
        // After the failed export the viewer shows the user's view again.
        EXPECT_EQ(m_viewer.viewState, userView);
    }
}

// A JPEG snapshot (as other tools write them) goes out under a JPEG name in BCF 2.x; BCF 1.0
// knows the topic's picture as "snapshot.png" only, and gets a PNG of its pixels. The topic keeps
// its JPEG.
TEST_F(BcfExportTest, AJpegSnapshotKeepsItsTypeOrBecomesAPng)
{
    const int width = 64, height = 48;
    const std::string jpeg = testkit::GradientJpeg(width, height);
    Topic* topic = NewTopic(u"t");
    Store().SetImageForTopic(topic, StreamOf(jpeg));
    Comment* comment = Store().CreateComment(topic);
    comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    comment->SetViewpointImage(StreamOf(jpeg));
    const std::string folder = pal::ToUtf8(topic->Guid.u16()) + "/";
    const std::string viewpoint = pal::ToUtf8(comment->Viewpoint->Guid.u16());
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0, FileFormat::Bcf_1_0})
    {
        SCOPED_TRACE(format);
        const std::string path = Path("jpeg.bcf");
        pal::PushMessageBoxAnswer(IDNO);
        pal::ClearShownMessageBoxes();
        ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), format));
        pal::ClearMessageBoxAnswers();
        // BCF 2.x asks one question, answered no, and shows nothing else. BCF 1.0 asks none.
        EXPECT_EQ(pal::ShownMessageBoxes().size(), format == FileFormat::Bcf_1_0 ? 0u : 1u) << "nothing told";
        auto entries = Entries(path);
        // The store keeps the JPEG bytes whatever the archive received.
        EXPECT_TRUE(BytesOf(Store().GetImageForTopic(topic)) == jpeg);
        if (format == FileFormat::Bcf_1_0)
        {
            const std::string& png = entries[folder + "snapshot.png"];
            // The entry starts with the eight-byte PNG signature.
            ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
            const std::optional<testkit::DecodedPng> decoded = testkit::DecodePng(png);
            ASSERT_TRUE(decoded) << "libpng decodes it";
            EXPECT_EQ(decoded->width, unsigned{width});
            EXPECT_EQ(decoded->height, unsigned{height});
            // The gradient the JPEG was made of, within what JPEG loses.
            for (unsigned y = 0; y < decoded->height; y += 8)
                for (unsigned x = 0; x < decoded->width; x += 8)
                {
                    // In the gradient, red grows with x, green grows with y, and blue stays at 90.
                    // For example, at x = 32, y = 24 the expected values are 32·255/64 = 127 and
                    // 24·255/48 = 127.
                    const std::vector<int> expected{static_cast<int>(x * 255 / width),
                                                    static_cast<int>(y * 255 / height), 90};
                    const std::vector<int> got = decoded->At(x, y);
                    // A tolerance of 16 per channel absorbs what JPEG loses.
                    for (int i = 0; i < 3; ++i)
                        EXPECT_NEAR(got[i], expected[i], 16) << x << "," << y;
                }
            // 1.0 writes no JPEG entry beside the PNG.
            EXPECT_EQ(entries.count(folder + "snapshot.jpg"), 0u);
            continue;
        }
        // 2.x keeps the JPEG bytes under .jpg names, and the markup refers to those names.
        EXPECT_EQ(entries.count(folder + "snapshot.png"), 0u);
        EXPECT_EQ(entries[folder + "snapshot.jpg"], jpeg);
        EXPECT_EQ(entries[folder + "snapshot_" + viewpoint + ".jpg"], jpeg);
        const std::string& markup = entries[folder + "markup.bcf"];
        EXPECT_NE(markup.find("<Snapshot>snapshot.jpg</Snapshot>"), std::string::npos) << markup;
        EXPECT_NE(markup.find("<Snapshot>snapshot_" + viewpoint + ".jpg</Snapshot>"), std::string::npos)
            << markup;
    }
}

// A picture that decodes as no PNG and no JPEG (cut short, empty, of no known kind) goes into no
// archive under any name, in every flavour: its topic and viewpoint are written without it, whole
// pictures beside it still go out, the user hears which topic lost one, and the store keeps it
// as it came.
TEST_F(BcfExportTest, APictureThatDoesNotDecodeIsLeftOutAndTold)
{
    const std::string whole = testkit::NoisePng(6, 6, 4);
    // Each damaged kind, put on either the topic's picture or a viewpoint's, in each of the three
    // versions.
    for (const testkit::DamagedPicture& c : testkit::DamagedPictures(3))
        for (const bool ofTopic : {true, false})
            for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0, FileFormat::Bcf_1_0})
            {
                SCOPED_TRACE(std::string(c.what) + (ofTopic ? ", the topic's" : ", a viewpoint's") +
                             " picture, " + std::to_string(static_cast<int>(format)));
                // A fresh store each run, so the message lists only this run's topic.
                m_plugin->RecreateCommentFile();
                Topic* topic = NewTopic(u"damaged");
                Store().SetImageForTopic(topic, StreamOf(ofTopic ? c.bytes : whole));
                Comment* comment = Store().CreateComment(topic);
                comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
                comment->SetViewpointImage(StreamOf(ofTopic ? whole : c.bytes));
                // A second topic without pictures. The exact message below shows that only the
                // damaged topic is named.
                NewTopic(u"other");
                const std::string folder = pal::ToUtf8(topic->Guid.u16()) + "/";
                const std::string viewpoint = pal::ToUtf8(comment->Viewpoint->Guid.u16());
                const std::string path = Path("damaged.bcf");
                pal::PushMessageBoxAnswer(IDNO);
                pal::ClearShownMessageBoxes();
                ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), format));
                pal::ClearMessageBoxAnswers();
                auto entries = Entries(path);
                const bool bcf1 = format == FileFormat::Bcf_1_0;
                // What BCF 1.0 does not carry (a comment's viewpoint) cannot be lost there.
                const bool lost = ofTopic || !bcf1;
                if (lost)
                {
                    // The message is the key followed by the topic's quoted title and its GUID in
                    // parentheses.
                    ASSERT_FALSE(pal::ShownMessageBoxes().empty());
                    EXPECT_EQ(pal::ShownMessageBoxes().back().text,
                              u"save_pictures_left_out\n\"damaged\" (" + topic->Guid.u16() + u")");
                }
                else
                    EXPECT_TRUE(pal::ShownMessageBoxes().size() == (bcf1 ? 0u : 1u));
                // No entry of the topic holds the damaged bytes, under any name; the whole one is
                // there.
                for (const auto& [name, bytes] : entries)
                    if (name.starts_with(folder) && !name.ends_with(".bcf") && !name.ends_with(".bcfv"))
                    {
                        // Only picture entries are checked, since names ending in .bcf or .bcfv
                        // are documents.
                        EXPECT_NE(bytes, c.bytes) << name;
                        EXPECT_EQ(bytes, whole) << name;
                    }
                const std::string topicEntry = folder + "snapshot.png";
                const std::string viewpointEntry = folder + "snapshot_" + viewpoint + ".png";
                // The topic's PNG is present only when it was whole. The viewpoint's PNG is
                // present only when it was whole and the version is not 1.0.
                EXPECT_EQ(entries.count(topicEntry), ofTopic ? 0u : 1u);
                EXPECT_EQ(entries.count(viewpointEntry), ofTopic && !bcf1 ? 1u : 0u);
                // The markup names only what is there.
                const std::string& markup = entries[folder + "markup.bcf"];
                // The 1.0 markup names no snapshot, even though snapshot.png is present.
                EXPECT_EQ(markup.find("<Snapshot>snapshot.png</Snapshot>") != std::string::npos,
                          !ofTopic && !bcf1)
                    << markup;
                EXPECT_EQ(markup.find("snapshot_" + viewpoint) != std::string::npos, ofTopic && !bcf1)
                    << markup;
                // Kept as it came.
                EXPECT_TRUE(BytesOf(Store().GetImageForTopic(topic)) == (ofTopic ? c.bytes : whole));
                // The damaged bytes stay in the store unchanged.
                EXPECT_TRUE(BytesOf(comment->Viewpoint->Image.get()) == (ofTopic ? whole : c.bytes));
            }
}

// Comments of an earlier version's import that are not named by a GUID get new GUIDs, their
// answers with them; an answer to something that is no GUID is not written.
TEST_F(BcfExportTest, CommentsGoOutNamedByGuids)
{
    Topic* topic = NewTopic(u"t");
    Comment* odd = Store().CreateComment(topic);
    // Not a GUID. The reply below refers to the comment by this text.
    odd->Guid = u"../../evil";
    Comment* answer = Store().CreateComment(topic);
    answer->ReplyToComment = u"../../evil";
    Comment* lost = Store().CreateComment(topic);
    // A reply to a text no comment carries. It is left out of the markup.
    lost->ReplyToComment = u"nothing";
    const std::string path = Path("comments.bcf");
    pal::PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), FileFormat::Bcf_2_0));
    pal::ClearMessageBoxAnswers();
    EXPECT_TRUE(IsGuidShape(odd->Guid));
    // In the store the reply follows the comment's new GUID.
    EXPECT_EQ(answer->ReplyToComment, odd->Guid);
    const std::string markup = Entries(path)[pal::ToUtf8(topic->Guid.u16()) + "/markup.bcf"];
    EXPECT_EQ(markup.find("evil"), std::string::npos) << markup;
    EXPECT_EQ(markup.find("nothing"), std::string::npos) << markup;
    // The reply is written with the new GUID.
    EXPECT_NE(markup.find("<ReplyToComment Guid=\"" + pal::ToUtf8(odd->Guid.u16()) + "\"/>"),
              std::string::npos)
        << markup;
}

// Texts of white space alone go out and come back as they are, in every version.
TEST_F(BcfExportTest, BlankTextsComeBackAsTheyWere)
{
    const UnicodeString blank = u"   ";
    const UnicodeString tabbed = u" \t\n ";
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0, FileFormat::Bcf_1_0})
    {
        SCOPED_TRACE(format);
        // A fresh store each round, so FindTopic can only find the topic that was read back.
        m_plugin->RecreateCommentFile();
        Topic* topic = NewTopic(blank);
        topic->Description = tabbed;
        Comment* comment = Store().CreateComment(topic);
        comment->Author = u"anna";
        comment->CommentText = blank;
        const UnicodeString guid = topic->Guid;
        const std::string path = Path("blank.bcf");
        pal::PushMessageBoxAnswer(IDNO);
        ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), format));
        pal::ClearMessageBoxAnswers();
        pal::ClearShownMessageBoxes();
        FileTLFReader reader(pal::FromUtf8(path), u"");
        m_plugin->LoadBCF(&reader);
        // No message box: the blank texts read back without complaint.
        EXPECT_TRUE(pal::ShownMessageBoxes().empty());
        Topic* read = Store().FindTopic(guid);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Title, blank);
        EXPECT_EQ(read->Description, tabbed);
        ASSERT_EQ(read->Comments.size(), 1u);
        EXPECT_EQ(read->Comments[0]->CommentText, blank);
    }
}

// BCF 1.0 keeps a topic's author, date and description in its first comment: a topic without
// description comes back with its author, date and every comment.
TEST_F(BcfExportTest, Bcf1KeepsTheCommentsOfATopicWithoutDescription)
{
    Topic* topic = NewTopic(u"t", u"piotr");
    // A fixed date, compared with SameDateTime after the read.
    topic->CreationDate = EncodeDateTime(2021, 3, 4, 5, 6, 7, 0);
    for (const char16_t* text : {u"first", u"second"})
    {
        Comment* comment = Store().CreateComment(topic);
        comment->Author = u"anna";
        comment->CommentText = text;
    }
    const UnicodeString guid = topic->Guid;
    const std::string path = Path("plain.bcfzip");
    // No answer is queued, because the BCF 1.0 export asks no question.
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), FileFormat::Bcf_1_0));
    FileTLFReader reader(pal::FromUtf8(path), u"");
    m_plugin->LoadBCF(&reader);
    Topic* read = Store().FindTopic(guid);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CreationAuthor, u"piotr");
    EXPECT_TRUE(SameDateTime(read->CreationDate, EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)));
    // The empty description stays empty, and both comments come back in their order.
    EXPECT_TRUE(read->Description.IsEmpty());
    ASSERT_EQ(read->Comments.size(), 2u);
    EXPECT_EQ(read->Comments[0]->CommentText, u"first");
    EXPECT_EQ(read->Comments[1]->CommentText, u"second");
}

} // namespace

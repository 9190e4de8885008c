// The BCF export's documents on the fake viewer: the root documents, the viewpoint documents with
// their camera and clipping planes in metres, and the failures that must leave the target alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "model/file_tlf_reader.h"
#include "model/file_tlf_writer.h"
#include "platform/xml/xml_document.h"
#include "plugin/tests/plugin_fixture.h"

namespace
{

// What the viewer shows besides what the fake keeps: the camera and the loaded models.
struct Scene
{
    viewer::DirectionCamera camera{};
    bool hasCamera = true;
    std::vector<uint64_t> models;
    std::map<uint64_t, std::u16string> names;
    std::map<uint64_t, uint64_t> projectOf;
};
Scene* g_scene = nullptr;

std::map<std::string, std::string> Entries(const std::string& path, std::vector<std::string>* order = nullptr)
{
    std::map<std::string, std::string> entries;
    FileTLFReader reader(pal::FromUtf8(path), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    for (const UnicodeString& name : names)
    {
        EXPECT_TRUE(reader.begin_read_tlf(name.c_str()));
        std::string bytes(reader.get_tlf_size(), '\0');
        if (!bytes.empty()) reader.read_tlf(bytes.data(), static_cast<uint32_t>(bytes.size()));
        entries[pal::ToUtf8(name.u16())] = bytes;
        if (order) order->push_back(pal::ToUtf8(name.u16()));
    }
    return entries;
}

std::string Xml(const _di_IXMLDocument& document)
{
    return pal::ToUtf8(document->XML().u16());
}

class BcfExportTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        g_scene = &m_scene;
        viewer::p_get_direction_camera = [](void*, viewer::DirectionCamera* camera)
        {
            if (g_scene->hasCamera) *camera = g_scene->camera;
        };
        viewer::p_get_childs = [](void*, uint64_t, uint64_t* buffer, uint32_t count)
        { return FakeViewer::List(g_scene->models, buffer, count); };
        viewer::p_get_project = [](void*, uint64_t id) { return g_scene->projectOf[id]; };
        viewer::p_get_object_info = [](void*, const uint64_t* ids, viewer::ObjectInfo* infos, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                infos[i] = {};
                auto it = g_scene->names.find(ids[i]);
                infos[i].name = it == g_scene->names.end() ? nullptr : it->second.c_str();
            }
        };
        m_scene.camera.view_point = {1000, -2000, 500};
        m_scene.camera.direction = {0, 1, 0};
        m_scene.camera.up = {0, 0, 1};
        m_scene.camera.zoom = 1;
        m_scene.camera.fov = 60;
    }
    void TearDown() override
    {
        PluginTest::TearDown();
        g_scene = nullptr;
    }
    _di_IXMLDocument Document()
    {
        _di_IXMLDocument document = new TXMLDocument(nullptr);
        document->SetActive(true);
        document->AddChild(u"VisualizationInfo");
        return document;
    }
    std::string Path(const std::string& name) { return m_folder.Path() + "/" + name; }

    Scene m_scene;
};

} // namespace

TEST_F(BcfExportTest, CameraAndPlanesInMetres)
{
    m_viewer.unitFactor = 0.001;
    m_viewer.planes = {viewer::CuttingPlane{{0, 0, 1}, {100, 200, 3000}}};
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
        m_plugin->AddPerspectiveCameraNode(document, nullptr);
        const std::string xml = Xml(document);
        if (*c.expected)
            EXPECT_NE(xml.find(c.expected), std::string::npos) << xml;
        else
            EXPECT_EQ(xml.find("Camera"), std::string::npos) << xml;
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
    m_scene.hasCamera = false;
    m_scene.camera = {};
    _di_IXMLDocument document = Document();
    m_plugin->AddPerspectiveCameraNode(document, nullptr);
    EXPECT_EQ(Xml(document), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VisualizationInfo/>\n");
}

TEST_F(BcfExportTest, ViewpointDocumentsByVersion)
{
    const std::vector<uint8_t> userView{9, 9};
    m_viewer.viewState = userView;
    Viewpoint viewpoint(nullptr);
    viewpoint.DefaultVisibility = 1;
    viewpoint.State = std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    const std::string path = Path("views.bcf");
    {
        FileTLFWriter writer(pal::FromUtf8(path), FileFormat::Bcf_2_1, u"", true);
        m_plugin->CreateBCFV_2(nullptr, &viewpoint, &writer, u"a/v21.bcfv", FileFormat::Bcf_2_1);
        EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{1, 2, 3})) << "the viewpoint's view is shown";
        m_plugin->CreateBCFV_2(nullptr, &viewpoint, &writer, u"a/v20.bcfv", FileFormat::Bcf_2_0);
        m_viewer.viewState = userView;
        std::vector<uint8_t> empty;
        m_plugin->CreateBCFV(nullptr, &empty, &writer, u"a/empty.bcfv", u"G", FileFormat::Bcf_2_0);
        EXPECT_EQ(m_viewer.viewState, userView) << "an empty state changes nothing";
        m_plugin->CreateBCFV(nullptr, nullptr, &writer, u"a/none.bcfv",
                             u"0A6B7C8D-0000-4000-8000-000000000001", FileFormat::Bcf_2_1);
        ASSERT_TRUE(writer.finish());
    }
    auto entries = Entries(path);
    const std::string& v21 = entries["a/v21.bcfv"];
    EXPECT_NE(v21.find("<VisualizationInfo Guid=\"" + pal::ToUtf8(viewpoint.Guid.u16()) + "\""),
              std::string::npos)
        << v21;
    EXPECT_NE(
        v21.find("<Components>\n    <ViewSetupHints SpacesVisible=\"false\" SpaceBoundariesVisible=\"false\" "
                 "OpeningsVisible=\"false\"/>"),
        std::string::npos)
        << v21;
    EXPECT_NE(v21.find("<Visibility DefaultVisibility=\"true\""), std::string::npos) << "always in 2.1";
    EXPECT_LT(v21.find("</Components>"), v21.find("<PerspectiveCamera>"));
    const std::string& v20 = entries["a/v20.bcfv"];
    EXPECT_EQ(v20.find("Guid="), std::string::npos) << "BCF 2.0 viewpoints carry no GUID";
    EXPECT_EQ(v20.find("ViewSetupHints"), std::string::npos);
    EXPECT_NE(v20.find("<PerspectiveCamera>"), std::string::npos);
    EXPECT_NE(entries["a/empty.bcfv"].find("<VisualizationInfo>\n  <PerspectiveCamera>"), std::string::npos);
    EXPECT_EQ(entries["a/none.bcfv"], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<VisualizationInfo Guid=\"0A6B7C8D-0000-4000-8000-000000000001\"/>\n");
}

TEST_F(BcfExportTest, RootDocumentsWithAndWithoutProject)
{
    m_plugin->all_object_ids = {0x100000001ull};
    m_scene.projectOf[0x100000001ull] = 0x100000000ull;
    m_viewer.guids[0x100000000ull] = u"2O2Fr$t4X7Zf8NOew3FLOH";
    m_scene.names[0x100000000ull] = u"Projekt \u0141\u00f3d\u017a \u4e2d";
    Store().Lists[TopicList::UserIdType] = {u"anna@example.com"};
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
        if (!c.project) m_plugin->all_object_ids.clear();
        const std::string path = Path("root.bcf");
        {
            FileTLFWriter writer(pal::FromUtf8(path), c.format, u"", true);
            m_plugin->SaveBcfVersion(&writer);
            m_plugin->SaveBCF_ExtensionFile(&writer);
            m_plugin->SaveBcfProject(&writer);
            ASSERT_TRUE(writer.finish());
        }
        std::vector<std::string> order;
        auto entries = Entries(path, &order);
        EXPECT_EQ(order, (std::vector<std::string>{"bcf.version", "extensions.xsd", "project.bcfp"}));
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
        EXPECT_NE(xsd.find("<xs:simpleType name=\"Stage\">\n      <xs:restriction base=\"Stage\"/>"),
                  std::string::npos);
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
    const std::string previous = File("own.bcf", "previous bytes");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pal::ClearShownMessageBoxes();
        pal::PushMessageBoxAnswer(IDNO);
        m_viewer.calls.clear();
        EXPECT_FALSE(m_plugin->ExportBCF(pal::FromUtf8(c.path), c.format));
        pal::ClearMessageBoxAnswers();
        ASSERT_FALSE(pal::ShownMessageBoxes().empty());
        EXPECT_EQ(pal::ShownMessageBoxes().back().text, u"save_error");
        EXPECT_EQ(m_viewer.Count("message korvane.dll"), 1u);
        EXPECT_EQ(m_viewer.Count("invalidate"), 1u);
    }
    std::ifstream in(previous);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous bytes");
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(BcfExportTest, ComponentsOrSelection)
{
    Topic* topic = NewTopic(u"t");
    std::vector<unsigned long long> ids{7};
    m_plugin->getComponentsOrSelected(topic, ids);
    EXPECT_EQ(ids, std::vector<unsigned long long>{7}) << "nothing attached, nothing selected";
    m_viewer.selected = {5, 6};
    m_plugin->getComponentsOrSelected(topic, ids);
    EXPECT_EQ(ids, (std::vector<unsigned long long>{5, 6}));
    topic->Components = {9};
    m_plugin->getComponentsOrSelected(topic, ids);
    EXPECT_EQ(ids, std::vector<unsigned long long>{9});
}

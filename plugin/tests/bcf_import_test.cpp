// The BCF import on the fake viewer: versions, project data and value lists, topic folders,
// viewpoint files applied to the view (camera, clipping, visibility, selection, missing objects),
// the log, and archives refused whole with the topics left as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tests/raw_zip.h"
#include "model/model_text.h"
#include "model/related_topic.h"
#include "platform/testkit/picture_fixture.h"
#include "plugin/bcf_importer.h"
#include "plugin/log_file.h"
#include "plugin/plugin_viewer_port.h"
#include "plugin/tests/archive_entries.h"
#include "plugin/tests/plugin_fixture.h"
#include "plugin/topics_window.h"

namespace
{

// Tests the BCF import by building small zip archives in memory, loading them through the plugin's
// LoadBCF against a fake viewer, and checking the topic store, the recorded viewer calls, the
// message boxes shown and the log file written beside the model. XML builders (Version, Point,
// Visinfo, Perspective, Orthogonal, Markup, CommentOn, ViewpointsOf) produce entry texts. Archive
// writes the entries to the test folder, and Import opens them with a FileTLFReader. SetUp points
// captureless viewer hooks at a Recorded instance through a static pointer, then stores a default
// view before moving the view on, so each test can see the import return to that default view.
// Table tests loop over cases and clear what they inspect before each import.
const std::string kTopic = "0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
// A second well-formed topic GUID, used for a second topic folder and as the GUID a markup names
// in place of its folder's.
const std::string kOther = "11111111-2222-4333-8444-555555555555";
// The viewpoint GUID that markup Viewpoints elements and comments name; it is compared by text, so
// changing it changes the expected log lines too.
const std::string kViewpoint = "8dc86298-9737-40b4-a448-98a9e953293a";
// A whole picture, as archives carry them.
const std::string kPng = testkit::NoisePng(4, 3, 7);

// Builds a bcf.version document whose VersionId attribute and DetailedVersion text both carry the
// id unchanged, so a case such as "2.1 " keeps its trailing space in the attribute.
std::string Version(const std::string& id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"" + id + "\"><DetailedVersion>" +
           id + "</DetailedVersion></Version>";
}

// Formats one XML point element named `name` with X, Y and Z children; %.9g writes 1.5 as "1.5"
// and 1e308 as "1e+308", so the values round-trip through the parser closely enough for
// EXPECT_DOUBLE_EQ on the scaled results.
std::string Point(const char* name, double x, double y, double z)
{
    // The element name appears twice and each number takes at most about 15 characters, so the
    // short names used here fit; snprintf cuts the text at the buffer's end instead of writing
    // past it.
    char text[256];
    std::snprintf(text, sizeof text, "<%s><X>%.9g</X><Y>%.9g</Y><Z>%.9g</Z></%s>", name, x, y, z, name);
    return text;
}

// A viewpoint file with the given components and camera; planes at the end.
std::string Visinfo(const std::string& components, const std::string& camera, const std::string& planes = "")
{
    // The pieces are joined in argument order: components, then camera, then the trailing part,
    // which tests also use for a Lines element.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VisualizationInfo>" + components + camera + planes +
           "</VisualizationInfo>";
}

// A perspective camera looking along +Y with +Z up; the field of view is text, so cases can pass
// "nan", "wide" or "1e300" that a double argument could not express.
std::string Perspective(double x, double y, double z, const std::string& fov)
{
    return "<PerspectiveCamera>" + Point("CameraViewPoint", x, y, z) + Point("CameraDirection", 0, 1, 0) +
           Point("CameraUpVector", 0, 0, 1) + "<FieldOfView>" + fov + "</FieldOfView></PerspectiveCamera>";
}

// An orthogonal camera looking along +X with +Z up; the scale is text, so an empty
// ViewToWorldScale can be tested.
std::string Orthogonal(double x, double y, double z, const std::string& scale)
{
    return "<OrthogonalCamera>" + Point("CameraViewPoint", x, y, z) + Point("CameraDirection", 1, 0, 0) +
           Point("CameraUpVector", 0, 0, 1) + "<ViewToWorldScale>" + scale +
           "</ViewToWorldScale></OrthogonalCamera>";
}

// Collects what the hooked viewer entry points received, in call order, so tests can check the
// last camera, plane set or visibility call.
struct Recorded
{
    // One copy of each camera passed to the viewer's set-direction-camera hook.
    std::vector<viewer::DirectionCamera> cameras;
    // One vector per cutting-plane call, holding all planes of that call.
    std::vector<std::vector<viewer::CuttingPlane>> planes;
    // Single-object visibility calls as (object id, visible flag).
    std::vector<std::pair<uint64_t, int32_t>> visible;
    // Many-object visibility calls as (id list, visible flag).
    std::vector<std::pair<std::vector<uint64_t>, int32_t>> visibleMany;
    // The hooks are captureless lambdas stored as plain function pointers, so they cannot reach
    // the fixture directly; they go through this static slot, which SetUp fills and TearDown
    // clears.
    static Recorded*& Current()
    {
        static Recorded* current = nullptr;
        return current;
    }
};

class BcfImportTest : public PluginTest
{
protected:
    // Order matters: the base SetUp creates the plugin and viewer, and the hooks and the default
    // view are installed only after that.
    void SetUp() override
    {
        PluginTest::SetUp();
        Recorded::Current() = &m_recorded;
        // The void* context argument is ignored; each hook copies what it was given, because the
        // pointers it receives are not guaranteed to outlive the call.
        viewer::p_set_direction_camera = [](void*, const viewer::DirectionCamera* camera)
        { Recorded::Current()->cameras.push_back(*camera); };
        viewer::p_set_cutting_planes = [](void*, const viewer::CuttingPlane* planes, uint32_t count)
        { Recorded::Current()->planes.emplace_back(planes, planes + count); };
        viewer::p_set_visible = [](void*, uint64_t id, int32_t visible)
        { Recorded::Current()->visible.emplace_back(id, visible); };
        // Besides recording the ids, this hook adds a named entry to the fake viewer's call log,
        // so tests that read that log see the call.
        viewer::p_set_visible_many_objects = [](void*, const uint64_t* ids, uint32_t count, int32_t visible)
        {
            Recorded::Current()->visibleMany.emplace_back(std::vector<uint64_t>(ids, ids + count), visible);
            FakeViewer::V().Log("set_visible_many_objects");
        };
        // The fake viewer resolves exactly these three IFC GUIDs to the ids 0x100000001 to
        // 0x100000003; any other GUID in a viewpoint counts as an object missing from the model.
        m_viewer.guids = {{0x100000001, u"0cSRUx$EX1NRjqiKcYQ$a0"},
                          {0x100000002, u"1jQQiGIAnFzxOUzrdmJYDS"},
                          {0x100000003, u"3DvyPxGIn8qR0KDwbL_9r1"}};
        // The model's path determines where the tests look for the log: House_LOG_BCF.txt in the
        // same folder.
        m_viewer.loadedPath = pal::FromUtf8(m_folder.Path() + "/House.ifc");
        // The default view replaced by its command before the view moved on.
        m_viewer.viewState = {9, 9};
        // Clicking button 13, once it is bound to the replace-default-state command, captures {9,
        // 9} as the default view; the view then moves to {1, 2, 3}, so a view of {9, 9} after an
        // import shows that the import went back to the default.
        m_plugin->buttons.btn_replace_default_state = 13;
        m_plugin->on_button_click(13);
        m_viewer.viewState = {1, 2, 3};
    }
    // The static pointer is cleared before the base tear-down, so no hook called during tear-down
    // writes into this fixture's member.
    void TearDown() override
    {
        Recorded::Current() = nullptr;
        PluginTest::TearDown();
    }

    // The zip bytes are written to the test folder under `name`, and the UTF-8 path is returned as
    // UTF-16. Tests that need two archives at once pass a second name, because the default name is
    // overwritten by each call.
    std::u16string Archive(const std::vector<RawZipEntry>& entries, const std::string& name = "topics.bcf")
    {
        return pal::FromUtf8(File(name, BuildRawZip(entries)));
    }
    // Message boxes are cleared first, so Messages() afterwards shows only what this import
    // reported; the reader is opened with an empty password.
    void Import(const std::u16string& path)
    {
        pal::ClearShownMessageBoxes();
        FileTLFReader reader(path, u"");
        m_plugin->LoadBCF(&reader);
    }
    // Only the texts of the boxes are kept; tests compare them as whole strings, with two boxes'
    // worth of text joined by blank lines where the import combined them.
    std::vector<std::u16string> Messages() const
    {
        std::vector<std::u16string> texts;
        for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    // The log is read in binary mode so its "\r\n" line ends stay as written; a missing file gives
    // an empty string.
    std::string Log() const
    {
        std::ifstream in(m_folder.Path() + "/House_LOG_BCF.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // EXPECT rather than ASSERT: a wrong topic count is recorded as a failure and the first topic
    // is still returned to the caller.
    Topic* Only()
    {
        EXPECT_EQ(Store().GetTopicCount(), 1u);
        return Store().GetTopic(0);
    }

    Recorded m_recorded;
};

// Only a bcf.version at the top level counts; one inside a topic folder, a missing one, an
// unparsable one and unknown ids all give 1, and the cases expect 2 for "2.1" and 3 for "2.0".
TEST_F(BcfImportTest, VersionIsTheLastTopLevelVersionFile)
{
    // One archive's entries and the value GetBcfVersion is expected to return for it.
    struct Case
    {
        std::vector<RawZipEntry> entries;
        int32_t version;
    } cases[] = {
        {{Entry("bcf.version", Version("2.1"))}, 2},
        {{Entry("bcf.version", Version("2.0"))}, 3},
        {{Entry("bcf.version", Version("2.1 "))}, 1},
        {{Entry("bcf.version", Version("1.0"))}, 1},
        {{Entry("bcf.version", "<Version/>")}, 1},
        {{Entry("bcf.version", "not xml")}, 1},
        {{Entry(kTopic + "/markup.bcf", "<Markup/>")}, 1},
        {{Entry(kTopic + "/bcf.version", Version("2.1"))}, 1},
        // Of names differing only in letter case, the later decides.
        {{Entry("bcf.version", Version("2.0")), Entry("BCF.Version", Version("2.1"))}, 2},
        {{Entry("BCF.VERSION", Version("2.1")), Entry("bcf.version", Version("2.0"))}, 3},
    };
    // Each case builds its own archive under the default name, overwriting the previous case's
    // file before it is read.
    for (const Case& c : cases)
    {
        FileTLFReader reader(Archive(c.entries), u"");
        std::vector<UnicodeString> entries;
        reader.get_file_list(entries);
        // GetBcfVersion takes the reader and the entry list the reader produced, so the names it
        // compares are those stored in the zip; the first entry's data is printed to identify a
        // failing case.
        EXPECT_EQ(BcfImporter::GetBcfVersion(&reader, entries), c.version) << c.entries[0].data;
    }
}

TEST_F(BcfImportTest, ProjectDataAndValueListsOfBcf2)
{
    // The project name holds non-ASCII letters, so the comparison below also checks that UTF-8
    // text is decoded into UTF-16 unchanged.
    const std::string project =
        "<ProjectExtension><Project ProjectId=\"F338B6F0-A93E-40FF-A4D6-6117CD21EC2A\"><Name>Budowa "
        "Łódź</Name>"
        "</Project><ExtensionSchema>extensions.xsd</ExtensionSchema></ProjectExtension>";
    // The schema mixes cases: a comment inside a restriction, an empty restriction for
    // TopicStatus, duplicate and empty values for TopicLabel, an unknown type name inside the
    // redefinition, and a SnippetType outside it.
    const std::string schema =
        "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\"><redefine schemaLocation=\"markup.xsd\">"
        "<simpleType name=\"TopicType\"><restriction base=\"TopicType\"><!-- ours -->"
        "<enumeration value=\"Architecture\"/><enumeration value=\"Structural\"/></restriction></simpleType>"
        "<simpleType name=\"TopicStatus\"><restriction base=\"TopicStatus\"/></simpleType>"
        "<simpleType name=\"TopicLabel\"><restriction base=\"TopicLabel\"><enumeration value=\"A\"/>"
        "<enumeration value=\"A\"/><enumeration value=\"\"/></restriction></simpleType>"
        "<simpleType name=\"Unknown\"><restriction base=\"x\"><enumeration value=\"Q\"/></restriction>"
        "</simpleType></redefine>"
        "<simpleType name=\"SnippetType\"><restriction base=\"string\"><enumeration value=\"JSON\"/>"
        "</restriction></simpleType></schema>";
    // Copies are taken before the import, because the import may replace the store's lists in
    // place.
    const std::vector<UnicodeString> defaultStatuses = Store().Lists[TopicList::TopicStatus];
    const UnicodeString defaultStatus = Store().DefaultValues[TopicList::TopicStatus];
    // The snapshot gives the archive a topic folder, so a topic exists whose fields can be checked
    // for defaults.
    Import(Archive({Entry("bcf.version", Version("2.1")), Entry("project.bcfp", project),
                    Entry("extensions.xsd", schema), Entry(kTopic + "/snapshot.png", kPng)}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Store().ProjectId, u"F338B6F0-A93E-40FF-A4D6-6117CD21EC2A");
    EXPECT_EQ(Store().ProjectName, u"Budowa Łódź");
    EXPECT_EQ(Store().ExtensionSchema, u"extensions.xsd");
    EXPECT_EQ(Store().Lists[TopicList::TopicType],
              (std::vector<UnicodeString>{u"Architecture", u"Structural"}));
    // An enumeration without values keeps the user's list, and with it the user's default.
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus], defaultStatuses);
    EXPECT_EQ(Store().DefaultValues[TopicList::TopicStatus], defaultStatus);
    // Label values are taken as listed, including the repeated "A" and the empty value, in archive
    // order.
    EXPECT_EQ(Store().Lists[TopicList::Label], (std::vector<UnicodeString>{u"A", u"A", u""}));
    // A type of its own beside the redefinition.
    EXPECT_EQ(Store().Lists[TopicList::SnippetType], (std::vector<UnicodeString>{u"JSON"}));
    // A default the archive's list does not offer is dropped.
    EXPECT_TRUE(Store().DefaultValues[TopicList::TopicType].IsEmpty());
    // A BCF 2 topic takes no defaults it was not given.
    EXPECT_TRUE(Only()->TopicStatus.IsEmpty());
    EXPECT_TRUE(Only()->TopicType.IsEmpty());
}

TEST_F(BcfImportTest, ProjectWithoutNameOrSchema)
{
    // A Project element with only a ProjectId, under version 2.0.
    Import(
        Archive({Entry("bcf.version", Version("2.0")),
                 Entry("project.bcfp", "<ProjectExtension><Project ProjectId=\"P\"/></ProjectExtension>")}));
    EXPECT_EQ(Store().ProjectId, u"P");
    EXPECT_TRUE(Store().ProjectName.IsEmpty());
    EXPECT_TRUE(Store().ExtensionSchema.IsEmpty());
    // The second archive has a distinct name, so the first archive's file is not overwritten while
    // it may still be in use.
    FileTLFReader none(Archive({Entry("bcf.version", Version("2.0"))}, "none.bcf"), u"");
    std::vector<UnicodeString> entries;
    none.get_file_list(entries);
    // The importer is built directly over the store, reader, a viewer port and an empty default
    // view to call LoadProjectData on its own; with no project.bcfp among the entries it returns
    // false.
    PluginViewerPort port(*m_plugin);
    const std::vector<uint8_t> defaultView;
    EXPECT_FALSE(BcfImporter(Store(), none, port, defaultView).LoadProjectData(entries));
}

TEST_F(BcfImportTest, AFolderWithOnlyASnapshotMakesATopic)
{
    // A directory entry with an empty body precedes the snapshot, so a topic is made from a folder
    // whose only file is its picture.
    Import(Archive({Entry(kTopic + "/", ""), Entry(kTopic + "/snapshot.png", kPng, false)}));
    Topic* topic = Only();
    EXPECT_EQ(topic->Guid, UnicodeString(pal::FromUtf8(kTopic)));
    // A folder with no markup gives a topic whose author is "unknown" and whose creation date is
    // the import time.
    EXPECT_EQ(topic->CreationAuthor, u"unknown");
    // The tolerance 1.0/24/60 is 1/1440 of the unit of Val.
    EXPECT_NEAR(topic->CreationDate.Val, Now().Val, 1.0 / 24 / 60);
    TMemoryStream* picture = Store().GetImageForTopic(topic);
    ASSERT_NE(picture, nullptr);
    // The stored picture must be byte for byte the entry's data, with nothing re-encoded.
    EXPECT_EQ(std::string(static_cast<const char*>(picture->Memory()), static_cast<size_t>(picture->Size())),
              kPng);
    EXPECT_TRUE(Messages().empty());
    // The import ends on the default view, redrawn, after the notice to the sibling.
    EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(m_viewer.calls.back(), "invalidate");
    EXPECT_EQ(m_viewer.Count("message korvane.dll"), 1u);
    // An import with nothing to report writes no log file at all.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "/House_LOG_BCF.txt"));
}

TEST_F(BcfImportTest, FoldersThatAreNoGuidsAreRefusedAndLogged)
{
    // Folder names must be GUIDs exactly as written: a name with a space, one with "?", and a
    // braced GUID are each refused, and only the plain GUID folder becomes a topic.
    Import(Archive({Entry("My Topic/snapshot.png", kPng), Entry("x?y/a.png", kPng),
                    Entry(kTopic + "/snapshot.png", kPng), Entry("{" + kOther + "}/snapshot.png", kPng)}));
    EXPECT_EQ(Only()->Guid, UnicodeString(pal::FromUtf8(kTopic)));
    ASSERT_EQ(Messages().size(), 1u);
    const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
    // Refused parts give a single box that names the log file's path in quotes.
    EXPECT_EQ(Messages()[0], u"bcf_parts_refused \"" + logPath + u"\"");
    const std::string log = Log();
    EXPECT_NE(log.find("bcf_folder_refused \"My Topic\""), std::string::npos) << log;
    EXPECT_NE(log.find("bcf_folder_refused \"x?y\""), std::string::npos) << log;
    EXPECT_NE(log.find("bcf_folder_refused \"{" + kOther + "}\""), std::string::npos) << log;
    // The block is closed.
    EXPECT_EQ(log.substr(log.size() - 250), std::string(123, '_') + "\r\n" + std::string(123, '_') + "\r\n");
}

TEST_F(BcfImportTest, ABcf1ViewpointFileListsObjectsAndSetsTheCamera)
{
    // With a factor of 0.001, each coordinate in the file is divided by it: 1.5 becomes 1500 and
    // -2 becomes -2000.
    m_viewer.unitFactor = 0.001; // a model in millimetres
    // The comment, the processing instruction and the Component without IfcGuid are skipped; the
    // first GUID appears twice and is kept twice.
    const std::string components = "<Components><Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/><!-- note -->"
                                   "<?pi data?><Component/><Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\"/>"
                                   "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/></Components>";
    // The plane's direction is (0, 0, 1) in the file, and the viewer is expected to receive z =
    // -1, the opposite sign.
    const std::string planes = "<ClippingPlanes><ClippingPlane>" + Point("Location", 1.5, -2, 0.25) +
                               Point("Direction", 0, 0, 1) + "</ClippingPlane><!-- c --></ClippingPlanes>";
    Import(Archive(
        {Entry(kTopic + "/viewpoint.bcfv", Visinfo(components, Perspective(1.5, 2, 3.25, "59.9"), planes))}));
    Topic* topic = Only();
    // Duplicates are kept in file order: id 1, id 2, id 1.
    EXPECT_EQ(topic->Components, (std::vector<uint64_t>{0x100000001, 0x100000002, 0x100000001}));
    EXPECT_EQ(m_viewer.selected, topic->Components);
    ASSERT_EQ(m_recorded.cameras.size(), 1u);
    const viewer::DirectionCamera& camera = m_recorded.cameras[0];
    EXPECT_DOUBLE_EQ(camera.view_point.x, 1500);
    EXPECT_DOUBLE_EQ(camera.view_point.y, 2000);
    EXPECT_DOUBLE_EQ(camera.view_point.z, 3250);
    EXPECT_DOUBLE_EQ(camera.direction.y, 1);
    EXPECT_DOUBLE_EQ(camera.up.z, 1);
    // A field of view of 59.9 reaches the viewer as 59, cut toward zero rather than rounded.
    EXPECT_EQ(camera.fov, 59);
    // A perspective camera always carries a zoom of 1 in these cases.
    EXPECT_DOUBLE_EQ(camera.zoom, 1.0);
    ASSERT_EQ(m_recorded.planes.size(), 1u);
    ASSERT_EQ(m_recorded.planes[0].size(), 1u);
    EXPECT_DOUBLE_EQ(m_recorded.planes[0][0].location.x, 1500);
    EXPECT_DOUBLE_EQ(m_recorded.planes[0][0].location.y, -2000);
    EXPECT_DOUBLE_EQ(m_recorded.planes[0][0].location.z, 250);
    EXPECT_DOUBLE_EQ(m_recorded.planes[0][0].direction.z, -1);
    // The view after the viewpoint was captured into the topic; the default view comes back.
    ASSERT_NE(Store().GetViewerStateForTopic(topic), nullptr);
    EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{9, 9}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(topic->ModifiedDate.Val, 0) << "capturing a view is no edit";
}

TEST_F(BcfImportTest, CameraNumbersAreCheckedBeforeTheyReachTheViewer)
{
    // The camera XML, the field of view the viewer must receive (0 for orthogonal cameras) and the
    // zoom it must receive.
    struct Case
    {
        std::string camera;
        int32_t fov;
        double zoom;
    } cases[] = {
        {Perspective(0, 0, 0, "60"), 60, 1.0},   {Perspective(0, 0, 0, "1e300"), 179, 1.0},
        {Perspective(0, 0, 0, "-5"), 1, 1.0},    {Perspective(0, 0, 0, "nan"), 60, 1.0},
        {Perspective(0, 0, 0, "wide"), 1, 1.0},  {Orthogonal(0, 0, 0, "0.5"), 0, 2.0},
        {Orthogonal(0, 0, 0, "0"), 0, 0.0},      {Orthogonal(0, 0, 0, ""), 0, 0.0},
        {Orthogonal(0, 0, 0, "1e-320"), 0, 0.0},
    };
    for (const Case& c : cases)
    {
        // Cameras are cleared per case, so the size check sees only this import's call.
        m_recorded.cameras.clear();
        Import(Archive({Entry(kTopic + "/viewpoint.bcfv", Visinfo("", c.camera))}));
        ASSERT_EQ(m_recorded.cameras.size(), 1u) << c.camera;
        EXPECT_EQ(m_recorded.cameras[0].fov, c.fov) << c.camera;
        EXPECT_DOUBLE_EQ(m_recorded.cameras[0].zoom, c.zoom) << c.camera;
        EXPECT_TRUE(Messages().empty()) << c.camera;
    }
}

TEST_F(BcfImportTest, AViewpointFileWithAMissingCoordinateFails)
{
    // CameraViewPoint lacks its Z element; the other parts of the camera are complete.
    const std::string camera = "<PerspectiveCamera><CameraViewPoint><X>1</X><Y>2</Y></CameraViewPoint>" +
                               Point("CameraDirection", 0, 1, 0) + Point("CameraUpVector", 0, 0, 1) +
                               "<FieldOfView>60</FieldOfView></PerspectiveCamera>";
    Import(Archive(
        {Entry(kTopic + "/viewpoint.bcfv", Visinfo("", camera)), Entry(kTopic + "/snapshot.png", kPng)}));
    // The whole viewpoint file fails with a single load_error box, and no camera reaches the
    // viewer.
    EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"load_error"}));
    // What was read stays.
    EXPECT_NE(Store().GetImageForTopic(Only()), nullptr);
    EXPECT_TRUE(m_recorded.cameras.empty());
}

TEST_F(BcfImportTest, MissingObjectsAreLoggedPerViewpoint)
{
    // One GUID the fake viewer knows and one it does not.
    const std::string known = "<Components><Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/></Components>";
    const std::string unknown = "<Components><Component IfcGuid=\"2222222222222222222222\"/></Components>";
    Import(Archive({Entry(kTopic + "/viewpoint.bcfv", Visinfo(unknown, "")),
                    Entry(kOther + "/viewpoint.bcfv", Visinfo(known, ""))}));
    const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
    // Missing objects give one box naming the log, not one per viewpoint.
    EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"load_missing_elements \"" + logPath + u"\""}));
    const std::string log = Log();
    // The log names the model file and the viewpoint entry whose objects were not found, followed
    // by a blank line.
    const std::string line =
        "project \"House.ifc\" not_contain_guids: \"" + kTopic + "/viewpoint.bcfv\"\r\n\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The second viewpoint lacks nothing and is not logged.
    EXPECT_EQ(log.find(kOther), std::string::npos) << log;
    // The plugin keeps a flag that the last import met objects absent from the model.
    EXPECT_TRUE(m_plugin->MissingGuids());
}

TEST_F(BcfImportTest, Bcf21VisibilityAndSelection)
{
    // ViewSetupHints is ignored here; in Selection the comment, the Component without a GUID and
    // the processing instruction are skipped, leaving one object; Exceptions holds the third
    // object.
    const std::string components =
        "<Components><ViewSetupHints SpacesVisible=\"true\"/><Selection><!-- s --><Component "
        "IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\"/><Component/><?x y?></Selection>"
        "<Visibility><Exceptions><Component IfcGuid=\"3DvyPxGIn8qR0KDwbL_9r1\"/><!-- e --></Exceptions>"
        "</Visibility></Components>";
    Import(Archive(
        {Entry("bcf.version", Version("2.1")), Entry(kTopic + "/viewpoint.bcfv", Visinfo(components, ""))}));
    Topic* topic = Only();
    // The topic's own file, which no markup names, is the topic's view under a GUID of its own.
    Viewpoint* viewpoint = topic->OwnViewpoint.get();
    ASSERT_TRUE(viewpoint);
    EXPECT_TRUE(IsGuidShape(viewpoint->Guid)) << pal::ToUtf8(viewpoint->Guid.u16());
    EXPECT_TRUE(topic->LooseViewpoints.empty());
    EXPECT_EQ(viewpoint->Selection, (std::vector<uint64_t>{0x100000002}));
    EXPECT_EQ(viewpoint->Exceptions, (std::vector<uint64_t>{0x100000003}));
    // No DefaultVisibility: the schema's default, hidden.
    EXPECT_EQ(viewpoint->DefaultVisibility, 0);
    // Shown before the view is captured: all hidden, the exception shown.
    EXPECT_EQ(m_recorded.visible.back(), (std::pair<uint64_t, int32_t>{m_plugin->all_objects_id, 0}));
    EXPECT_EQ(m_recorded.visibleMany.back().first, (std::vector<uint64_t>{0x100000003}));
    EXPECT_EQ(m_recorded.visibleMany.back().second, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BcfImportTest, Bcf21VisibilityWithoutExceptionsIsHonoured)
{
    // Each pass clears the single-object calls and re-imports, overwriting the previous archive.
    for (const char* shown : {"true", "false"})
    {
        m_recorded.visible.clear();
        const std::string components =
            std::string("<Components><Visibility DefaultVisibility=\"") + shown + "\"/></Components>";
        Import(Archive({Entry("bcf.version", Version("2.1")),
                        Entry(kTopic + "/viewpoint.bcfv", Visinfo(components, ""))}));
        Viewpoint* viewpoint = Only()->OwnViewpoint.get();
        ASSERT_NE(viewpoint, nullptr);
        EXPECT_TRUE(viewpoint->Exceptions.empty());
        // "true" maps to 1 and "false" to 0, and the last hide-all or show-all call carries that
        // same flag.
        EXPECT_EQ(viewpoint->DefaultVisibility, std::string(shown) == "true" ? 1 : 0);
        ASSERT_FALSE(m_recorded.visible.empty());
        EXPECT_EQ(m_recorded.visible.back().second, viewpoint->DefaultVisibility);
    }
}

TEST_F(BcfImportTest, RelatedTopicsMatchWithoutRegardToCase)
{
    // Topic a is given an upper-case GUID; b refers to it in lower case and also to a GUID no
    // topic has.
    Topic* a = NewTopic(u"Wall");
    a->Guid = u"AAAAAAAA-2222-4333-8444-555555555555";
    Topic* b = NewTopic(u"Roof");
    b->RelatedTopics = {u"aaaaaaaa-2222-4333-8444-555555555555", u"bbbbbbbb-2222-4333-8444-555555555555"};
    // The test expects a reference that matches a topic to be rewritten as "title (GUID)" in that
    // topic's spelling, and an unmatched one to stay as given.
    RestoreRelatedTopics(Store(), 0);
    EXPECT_EQ(b->RelatedTopics, (std::vector<UnicodeString>{u"Wall (AAAAAAAA-2222-4333-8444-555555555555)",
                                                            u"bbbbbbbb-2222-4333-8444-555555555555"}));
}

TEST_F(BcfImportTest, RefusedArchivesChangeNothing)
{
    // 4 MiB of zero bytes, which compress to very little.
    const std::string bomb(4u << 20, '\0');
    // A viewpoint whose component GUID is an entity that expands other entities; any DOCTYPE with
    // entities is expected to refuse the archive.
    const std::string entity = "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY a \"aaaaaaaa\"><!ENTITY b "
                               "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><VisualizationInfo><Components><Component "
                               "IfcGuid=\"&b;\"/></Components></VisualizationInfo>";
    // A valid viewpoint used where only the zip metadata (size, CRC) is damaged.
    const std::string visinfo = Visinfo("", Perspective(0, 0, 0, "60"));
    // The same declaration in UTF-16, where no byte search finds it, also with entities that fail
    // the parse.
    auto utf16 = [](const std::string& text, bool bigEndian)
    {
        std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : text)
            wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return wide;
    };
    // And in UTF-32 of either byte order.
    auto utf32 = [](const std::string& text, bool bigEndian)
    {
        std::string wide = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
        for (char c : text)
            wide += bigEndian ? std::string{'\0', '\0', '\0', c} : std::string{c, '\0', '\0', '\0'};
        return wide;
    };
    const std::string wide =
        utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE v [<!ENTITY a \"x\">]>"
              "<VisualizationInfo>&a;</VisualizationInfo>",
              false);
    // Entity a refers to itself, so expanding it can never finish.
    const std::string failingMarkup = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE m [<!ENTITY a "
                                      "\"&a;\">]><Markup><Topic Guid=\"" +
                                      kTopic + "\"><Title>&a;</Title></Topic></Markup>";
    // Entity v refers to an undeclared entity w, so the parse fails.
    const std::string failingVersion = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE v [<!ENTITY v "
                                       "\"&w;\">]><Version VersionId=\"&v;\"/>";
    // Declared far larger than its data: inflating more than 200 times, above the floor.
    RawZipEntry declaredBomb = Entry(kTopic + "/viewpoint.bcfv", bomb);
    declaredBomb.uncompressedSize = 100u << 20;
    // A case's label, the entries of its archive and the single box it must produce.
    struct Case
    {
        const char* what;
        std::vector<RawZipEntry> entries;
        std::u16string message;
    } cases[] = {
        {"traversal",
         {Entry(kTopic + "/snapshot.png", kPng), Entry("../" + kTopic + "/markup.bcf", "<Markup/>")},
         u"bcf_damaged_archive"},
        {"absolute name",
         {Entry("/" + kTopic + "/snapshot.png", kPng), Entry(kTopic + "/snapshot.png", kPng)},
         u"bcf_damaged_archive"},
        {"control character",
         {Entry(kTopic + "\x01/snapshot.png", kPng), Entry(kTopic + "/snapshot.png", kPng)},
         u"bcf_damaged_archive"},
        {"backslash",
         {Entry(kTopic + "\\..\\x.png", kPng), Entry(kTopic + "/snapshot.png", kPng)},
         u"bcf_damaged_archive"},
        {"bomb", {declaredBomb}, u"bcf_damaged_archive"},
        {"size larger than the data",
         {Entry(kTopic + "/viewpoint.bcfv", visinfo, false, std::nullopt, std::nullopt, 4000)},
         u"bcf_damaged_archive"},
        {"size smaller than the data",
         {Entry(kTopic + "/viewpoint.bcfv", visinfo, true, std::nullopt, std::nullopt, 20)},
         u"bcf_damaged_archive"},
        {"wrong CRC",
         {Entry(kTopic + "/viewpoint.bcfv", visinfo, true, 0x12345678u)},
         u"bcf_damaged_archive"},
        {"entities",
         {Entry(kTopic + "/snapshot.png", kPng), Entry(kTopic + "/viewpoint.bcfv", entity)},
         u"bcf_damaged_archive"},
        {"entities in UTF-16", {Entry(kTopic + "/viewpoint.bcfv", wide)}, u"bcf_damaged_archive"},
        {"failing entities in a UTF-16 markup",
         {Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", utf16(failingMarkup, false))},
         u"bcf_damaged_archive"},
        {"failing entities in a UTF-16 markup, big-endian",
         {Entry(kTopic + "/markup.bcf", utf16(failingMarkup, true))},
         u"bcf_damaged_archive"},
        {"failing entities in a UTF-32 markup",
         {Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", utf32(failingMarkup, false))},
         u"bcf_damaged_archive"},
        {"failing entities in a UTF-32 markup, big-endian",
         {Entry(kTopic + "/markup.bcf", utf32(failingMarkup, true))},
         u"bcf_damaged_archive"},
        {"failing entities in a UTF-16 version",
         {Entry("bcf.version", utf16(failingVersion, false)), Entry(kTopic + "/markup.bcf", "<Markup/>")},
         u"bcf_damaged_archive"},
        {"declaration after a comment",
         {Entry(kTopic + "/viewpoint.bcfv", "<?xml version=\"1.0\"?><!-- note --><?pi x?>\n"
                                            "<!DOCTYPE v [<!ENTITY a \"x\">]><VisualizationInfo/>")},
         u"bcf_damaged_archive"},
        {"entities in the version",
         {Entry("bcf.version", "<!DOCTYPE Version [<!ENTITY v \"2.1\">]><Version VersionId=\"&v;\"/>")},
         u"bcf_damaged_archive"},
        {"BCF 3.0",
         {Entry("bcf.version", Version("3.0")), Entry(kTopic + "/markup.bcf", "<Markup/>")},
         u"bcf_unsupported_version"},
        {"wrapper folder",
         {Entry("export/bcf.version", Version("2.1")),
          Entry("export/" + kTopic + "/markup.bcf", "<Markup/>")},
         u"bcf_wrapped_archive"},
        {"no archive", {}, u"load_error"},
    };
    // Each case starts from one kept topic that is shown in the view and marked unchanged;
    // afterwards the topic, the view, the changed flags and the camera log must all be as they
    // were.
    for (const Case& c : cases)
    {
        Topic* kept = NewTopic(u"kept");
        m_plugin->SetViewFromTopic(kept);
        m_plugin->DataWasChanged(false);
        m_recorded.cameras.clear();
        // With no entries, the file holds plain text rather than a zip.
        const std::u16string path =
            c.entries.empty() ? pal::FromUtf8(File("empty.bcf", "no zip at all")) : Archive(c.entries);
        Import(path);
        EXPECT_EQ(Messages(), (std::vector<std::u16string>{c.message})) << c.what;
        ASSERT_EQ(Store().GetTopicCount(), 1u) << c.what;
        EXPECT_EQ(Store().GetTopic(0), kept) << c.what;
        EXPECT_EQ(m_plugin->View().active_topic, kept) << c.what;
        // Neither the session nor the viewer's save flag may be set by a refused import.
        EXPECT_FALSE(m_plugin->Session().Changed()) << c.what;
        EXPECT_FALSE(m_viewer.needSave) << c.what;
        EXPECT_TRUE(m_recorded.cameras.empty()) << c.what;
        // The kept topic is deleted and the view cleared, so the next case starts from an empty
        // store.
        Store().DeleteTopic(kept);
        m_plugin->SetViewFromTopic(nullptr);
    }
}

// A BCF 2 markup with a fixed topic title, creation date and author; `body` follows the Topic
// element, where comments and Viewpoints elements go.
std::string Markup(const std::string& guid, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + guid +
           "\"><Title>T</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate><CreationAuthor>ewa"
           "</CreationAuthor></Topic>" +
           body + "</Markup>";
}

// A comment with a date, author and text; the Viewpoint reference is added only when a GUID is
// given.
std::string CommentOn(const std::string& guid, const std::string& viewpoint)
{
    return "<Comment Guid=\"" + guid +
           "\"><Date>2021-03-04T05:06:07Z</Date><Author>jan</Author><Comment>text</Comment>" +
           (viewpoint.empty() ? "" : "<Viewpoint Guid=\"" + viewpoint + "\"/>") + "</Comment>";
}

// A markup Viewpoints element naming its file and snapshot, with an Index only when one is given.
std::string ViewpointsOf(const std::string& guid, const std::string& file, const std::string& snapshot,
                         const std::string& index = "")
{
    return "<Viewpoints Guid=\"" + guid + "\"><Viewpoint>" + file + "</Viewpoint><Snapshot>" + snapshot +
           "</Snapshot>" + (index.empty() ? "" : "<Index>" + index + "</Index>") + "</Viewpoints>";
}

// A second viewpoint GUID for tests that need two different viewpoints.
const std::string kSecondViewpoint = "21dd4807-e9af-439e-a980-04d913a6b1ce";

TEST_F(BcfImportTest, Bcf2MarkupGivesCommentsTheirViewpoints)
{
    // Comments 1 and 3 both name kViewpoint, comment 2 names none, and the second Viewpoints
    // element is named by no comment.
    const std::string markup =
        Markup(kTopic, CommentOn("c0000000-0000-4000-8000-000000000001", kViewpoint) +
                           CommentOn("c0000000-0000-4000-8000-000000000002", "") +
                           CommentOn("c0000000-0000-4000-8000-000000000003", kViewpoint) +
                           ViewpointsOf(kViewpoint, "viewpoint.bcfv", "snapshot.png", "3") +
                           ViewpointsOf(kSecondViewpoint, "Viewpoint_2.bcfv", "Snapshot_2.png", "5"));
    const std::string selection = "<Components><Selection><Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\"/>"
                                  "</Selection></Components>";
    // No Snapshot_2.png is stored, so the second viewpoint is expected without a picture.
    Import(Archive({Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", markup),
                    Entry(kTopic + "/viewpoint.bcfv", Visinfo(selection, Perspective(1, 2, 3, "50"))),
                    Entry(kTopic + "/snapshot.png", kPng),
                    Entry(kTopic + "/Viewpoint_2.bcfv", Visinfo("", Orthogonal(0, 0, 0, "2")))}));
    EXPECT_TRUE(Messages().empty());
    Topic* topic = Only();
    ASSERT_EQ(topic->Comments.size(), 3u);
    ASSERT_TRUE(topic->Comments[0]->Viewpoint);
    Viewpoint& viewpoint = *topic->Comments[0]->Viewpoint;
    EXPECT_EQ(viewpoint.Guid, UnicodeString(pal::FromUtf8(kViewpoint)));
    EXPECT_EQ(viewpoint.Selection, (std::vector<uint64_t>{0x100000002}));
    EXPECT_EQ(viewpoint.Index, 3);
    EXPECT_EQ(viewpoint.ViewpointFile, u"viewpoint.bcfv");
    ASSERT_TRUE(viewpoint.Image);
    EXPECT_EQ(viewpoint.SnapshotFile, u"snapshot.png");
    ASSERT_TRUE(viewpoint.State);
    // A viewpoint goes to the first comment that names it; the third comment, which names it
    // again, gets nothing.
    EXPECT_FALSE(topic->Comments[1]->Viewpoint);
    // A viewpoint has one owner.
    EXPECT_FALSE(topic->Comments[2]->Viewpoint);
    EXPECT_EQ(topic->CommentsByGuid.size(), 3u);
    // The viewpoint no comment names stays with the topic, with its own Index and no picture.
    ASSERT_EQ(topic->LooseViewpoints.size(), 1u);
    EXPECT_EQ(topic->LooseViewpoints[0]->Index, 5);
    EXPECT_FALSE(topic->LooseViewpoints[0]->Image);
    // The topic's own "viewpoint.bcfv", named by the markup, is applied once.
    EXPECT_EQ(m_recorded.cameras.size(), 2u);
    // No viewpoint is registered under the key "0".
    EXPECT_EQ(topic->ViewpointsByGuid.count(u"0"), 0u);
    EXPECT_NE(Store().GetImageForTopic(topic), nullptr);
}

// Snapshots of a small archive that inflate to far more than it allows (1 MiB of zeros each):
// those beyond what it allows are not read into memory but logged, and their topics come without.
TEST_F(BcfImportTest, SnapshotsStayWithinWhatTheArchiveAllows)
{
    // The version file is first, so the 40 snapshots follow it in archive order.
    std::vector<RawZipEntry> entries{Entry("bcf.version", Version("2.1"))};
    // Whole pictures of 1 MiB, zeros after their end.
    std::string picture = kPng;
    // The PNG bytes are padded with zeros to 1 MiB, which compresses to little, so the archive is
    // small while its pictures inflate to 40 MiB.
    picture.resize(1u << 20, '\0');
    for (int i = 0; i < 40; ++i)
    {
        char folder[40];
        // The last two hex digits come from i: i = 0 gives ...4c00 and i = 39 gives ...4c27, so
        // the folders are 40 distinct GUIDs.
        std::snprintf(folder, sizeof folder, "0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c%02x", i);
        entries.push_back(Entry(std::string(folder) + "/snapshot.png", picture));
    }
    Import(Archive(entries));
    const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
    // Pictures left out give the refused-parts box, while all 40 topics are kept.
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"bcf_parts_refused \"" + logPath + u"\""});
    ASSERT_EQ(Store().GetTopicCount(), 40u);
    int pictures = 0;
    for (Topic* topic : Store().Topics)
        pictures += Store().GetImageForTopic(topic) != nullptr;
    // PictureFloor is in bytes, so shifting it right by 20 gives the number of whole 1 MiB
    // pictures read; the last folder, ...4c27, is logged as left out.
    EXPECT_EQ(pictures, static_cast<int>(Zip_File::PictureFloor >> 20));
    EXPECT_NE(Log().find("bcf_picture_damaged \"0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c27/snapshot.png\""),
              std::string::npos);
}

// Entries the import does not use are never read, whatever they declare (a packed model beyond
// every cap); zip64 layouts (that of streaming writers, sizes only in the central directory) read
// as any other; an empty Snapshot element, which earlier exports wrote for a viewpoint without
// picture, names none.
TEST_F(BcfImportTest, WhatTheImportReadsAndWhatItLeaves)
{
    // The model entry declares almost 4 GiB but is never read, so its declared size must not cause
    // a refusal.
    RawZipEntry model = Entry("House.ifc", "ISO-10303-21;", false);
    model.uncompressedSize = 0xFFFFFFF0u;
    RawZipEntry markup = Entry(kTopic + "/markup.bcf",
                               Markup(kTopic, CommentOn("c0000000-0000-4000-8000-000000000001", kViewpoint) +
                                                  "<Viewpoints Guid=\"" + kViewpoint +
                                                  "\"><Viewpoint>Viewpoint_1.bcfv</Viewpoint><Snapshot/>"
                                                  "</Viewpoints>"));
    // The markup uses the layout of streaming writers, and the snapshot has its sizes only in the
    // central directory.
    markup.zip64 = Zip64Layout::Streaming;
    RawZipEntry snapshot = Entry(kTopic + "/snapshot.png", kPng, false);
    snapshot.zip64 = Zip64Layout::CentralOnly;
    Import(Archive({Entry("bcf.version", Version("2.1")), model, markup, snapshot,
                    Entry(kTopic + "/Viewpoint_1.bcfv", Visinfo("", Perspective(1, 2, 3, "50")))}));
    EXPECT_TRUE(Messages().empty());
    Topic* topic = Only();
    EXPECT_EQ(topic->Title, u"T");
    ASSERT_NE(Store().GetImageForTopic(topic), nullptr);
    EXPECT_EQ(Store().GetImageForTopic(topic)->Size(), static_cast<int64_t>(kPng.size()));
    ASSERT_EQ(topic->Comments.size(), 1u);
    ASSERT_TRUE(topic->Comments[0]->Viewpoint);
    // The empty Snapshot element names no file, so the comment's viewpoint has no picture and no
    // error is shown.
    EXPECT_FALSE(topic->Comments[0]->Viewpoint->Image);
    EXPECT_EQ(m_recorded.cameras.size(), 1u);
}

TEST_F(BcfImportTest, Bcf1MarkupTakesTheFirstCommentForTheTopic)
{
    // A markup without a version file is read as BCF 1.0: the first comment supplies the topic's
    // author and description, and Priority is not taken.
    const std::string markup =
        "<Markup><Topic Guid=\"" + kTopic +
        "\"><Title>Wall</Title><Priority>High</Priority>"
        "</Topic><Comment Guid=\"c1\"><Date>2020-01-02T03:04:05Z</Date><Author>ewa</Author>"
        "<Comment>The wall is too thin</Comment><Topic Guid=\"" +
        kTopic + "\"/></Comment>" + ViewpointsOf(kViewpoint, "viewpoint.bcfv", "snapshot.png") + "</Markup>";
    Import(Archive({Entry(kTopic + "/markup.bcf", markup)}));
    Topic* topic = Only();
    EXPECT_EQ(topic->Title, u"Wall");
    EXPECT_TRUE(topic->Priority != u"High");
    EXPECT_EQ(topic->CreationAuthor, u"ewa");
    EXPECT_EQ(topic->Description, u"The wall is too thin");
    // The comment that became the description is not also kept as a comment.
    EXPECT_TRUE(topic->Comments.empty());
    EXPECT_TRUE(topic->CommentsByGuid.empty());
    // BCF 1.0 has no markup viewpoints.
    EXPECT_TRUE(topic->ViewpointsByGuid.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BcfImportTest, MarkupFailuresKeepWhatWasRead)
{
    struct Case
    {
        // The case's label, the markup that fails, and how many comments were read before the
        // failure.
        const char* what;
        std::string markup;
        size_t comments;
    } cases[] = {
        {"malformed", "<Markup><Topic Guid=\"" + kTopic + "\">", 0},
        // The comment that failed leaves nothing behind.
        {"comment without date",
         Markup(kTopic, CommentOn("c1", "") +
                            "<Comment Guid=\"c2\"><Author>ewa</Author><Comment>x"
                            "</Comment></Comment>" +
                            CommentOn("c3", "")),
         1},
        {"viewpoints without Guid",
         Markup(kTopic, CommentOn("c1", "") +
                            "<Viewpoints><Viewpoint>v.bcfv</Viewpoint>"
                            "</Viewpoints>" +
                            CommentOn("c2", "")),
         1},
        {"empty Viewpoint", Markup(kTopic, ViewpointsOf(kViewpoint, "", "s.png")), 0},
        {"Index no integer", Markup(kTopic, ViewpointsOf(kViewpoint, "v.bcfv", "s.png", "two")), 0},
    };
    for (const Case& c : cases)
    {
        // A second, intact topic shows that a failing markup does not stop the other folders from
        // being read.
        Import(Archive({Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", c.markup),
                        Entry(kOther + "/markup.bcf", Markup(kOther, CommentOn("c9", "")))}));
        // The comments' names ("c1", "c9") are no GUIDs: their new ones are told in the same box.
        EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"load_error\n\ntopic_guid_renewed"})) << c.what;
        ASSERT_EQ(Store().GetTopicCount(), 2u) << c.what;
        // Topics are looked up by GUID, because the store's order is not what this test checks.
        Topic* topic = Store().FindTopic(UnicodeString(pal::FromUtf8(kTopic)));
        ASSERT_TRUE(topic) << c.what;
        EXPECT_EQ(topic->Comments.size(), c.comments) << c.what;
        EXPECT_EQ(Store().FindTopic(UnicodeString(pal::FromUtf8(kOther)))->Comments.size(), 1u) << c.what;
    }
}

// Only a real document type declaration is refused: the same letters in a text are data.
TEST_F(BcfImportTest, DoctypeLettersInATextAreRead)
{
    // The CDATA section holds the letters of a DOCTYPE; the archive must import, and the text must
    // come through as written.
    Import(Archive(
        {Entry("bcf.version", Version("2.1")),
         Entry(kTopic + "/markup.bcf",
               Markup(kTopic, "<Comment Guid=\"c1\"><Date>2021-03-04T05:06:07Z</Date><Author>ewa</Author>"
                              "<Comment><![CDATA[<!DOCTYPE html> is no declaration]]></Comment>"
                              "</Comment>"))}));
    // "c1" is no GUID: the comment gets one, and the user is told.
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"topic_guid_renewed"});
    ASSERT_EQ(Only()->Comments.size(), 1u);
    EXPECT_EQ(Only()->Comments[0]->CommentText, u"<!DOCTYPE html> is no declaration");
}

// An extension schema kept in a folder of its own is read with the project and not reported as a
// refused folder.
TEST_F(BcfImportTest, AnExtensionSchemaInAFolderIsReadAndNotRefused)
{
    // The schema uses an xs: prefix, and the project names it by a path in a subfolder.
    const std::string schema =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:redefine schemaLocation=\"markup.xsd\">"
        "<xs:simpleType name=\"TopicType\"><xs:restriction base=\"TopicType\">"
        "<xs:enumeration value=\"Clash\"/></xs:restriction></xs:simpleType></xs:redefine></xs:schema>";
    Import(Archive({Entry("bcf.version", Version("2.1")),
                    Entry("project.bcfp", "<ProjectExtension><ExtensionSchema>schemas/ext.xsd"
                                          "</ExtensionSchema></ProjectExtension>"),
                    Entry("schemas/ext.xsd", schema), Entry(kTopic + "/markup.bcf", Markup(kTopic, ""))}));
    // The first box's text is printed to show which message was shown unexpectedly.
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
    EXPECT_EQ(Store().Lists[TopicList::TopicType], std::vector<UnicodeString>{u"Clash"});
    EXPECT_EQ(Log().find("bcf_folder_refused"), std::string::npos) << Log();
}

// Archives of other tools (the standard's samples among them) leave out a comment's text or
// author: the comment is read with an empty one and noted in the log, and reading goes on.
TEST_F(BcfImportTest, CommentsWithoutTextOrAuthorAreReadAndLogged)
{
    // c1 has no text and c2 no author; c3 is complete and names a viewpoint whose file has neither
    // components nor camera.
    Import(Archive(
        {Entry("bcf.version", Version("2.1")),
         Entry(kTopic + "/markup.bcf",
               Markup(kTopic, "<Comment Guid=\"c1\"><Date>2021-03-04T05:06:07Z</Date>"
                              "<Author>ewa</Author></Comment>"
                              "<Comment Guid=\"c2\"><Date>2021-03-04T05:06:07Z</Date>"
                              "<Comment>no author</Comment></Comment>" +
                                  CommentOn("c3", kViewpoint) + ViewpointsOf(kViewpoint, "v.bcfv", "s.png"))),
         Entry(kTopic + "/v.bcfv", Visinfo("", ""))}));
    // Only the new GUIDs of "c1" to "c3" are told.
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"topic_guid_renewed"});
    Topic* topic = Only();
    ASSERT_EQ(topic->Comments.size(), 3u);
    EXPECT_EQ(topic->Comments[0]->Author, u"ewa");
    EXPECT_TRUE(topic->Comments[0]->CommentText.IsEmpty());
    EXPECT_TRUE(topic->Comments[1]->Author.IsEmpty());
    EXPECT_EQ(topic->Comments[1]->CommentText, u"no author");
    ASSERT_TRUE(topic->Comments[2]->Viewpoint) << "the comments after them are read";
    const std::string log = Log();
    EXPECT_NE(log.find("bcf_comment_incomplete \"c1\""), std::string::npos) << log;
    EXPECT_NE(log.find("bcf_comment_incomplete \"c2\""), std::string::npos) << log;
    // Only the incomplete comments are logged; the complete c3 is not.
    EXPECT_EQ(log.find("bcf_comment_incomplete \"c3\""), std::string::npos) << log;
}

TEST_F(BcfImportTest, MarkupTopicGuidsAndViewpointGuidsMustBeGuids)
{
    // The first markup names a path in place of its topic GUID; the second has a Viewpoints
    // element with a path as its GUID and one with a proper GUID.
    Import(Archive(
        {Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", Markup("../../evil", "")),
         Entry(kOther + "/markup.bcf", Markup(kOther, ViewpointsOf("../x", "v.bcfv", "s.png") +
                                                          ViewpointsOf(kViewpoint, "v.bcfv", "s.png"))),
         Entry(kOther + "/v.bcfv", Visinfo("", ""))}));
    // A markup's Topic Guid that is no GUID leaves the topic under its folder's.
    ASSERT_EQ(Store().GetTopicCount(), 2u);
    EXPECT_TRUE(Store().FindTopic(UnicodeString(pal::FromUtf8(kTopic))));
    Topic* topic = Store().FindTopic(UnicodeString(pal::FromUtf8(kOther)));
    ASSERT_TRUE(topic);
    // Only the viewpoint with a well-formed GUID is registered.
    EXPECT_EQ(topic->ViewpointsByGuid.size(), 1u);
    const std::string log = Log();
    // The renewal line shows the old text, the GUID taken and the reason.
    EXPECT_NE(log.find("guid_of_topic \"../../evil\" -> \"" + kTopic + "\": guid_not_a_guid"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("bcf_viewpoint_refused \"../x\""), std::string::npos) << log;
    const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
    // The topic's new GUID is told beside the refused parts.
    EXPECT_EQ(Messages(),
              (std::vector<std::u16string>{u"bcf_parts_refused \"" + logPath + u"\"\n\ntopic_guid_renewed"}));
}

// Every entry of a folder is the topic's that its markup names, whatever GUID that is and in
// whatever order the entries come; a GUID another topic has is not taken twice.
TEST_F(BcfImportTest, AFoldersEntriesGoToTheTopicItsMarkupNames)
{
    // "between" sorts after the upper-case folder and before the lower-case one, which sets the
    // topics' order in the first folder-name case.
    const std::string third = "22222222-3333-4444-8555-666666666666";
    const std::string between = "0B000000-0000-4000-8000-000000000000";
    // Upper-cases ASCII letters through unsigned char, because std::toupper requires a value an
    // unsigned char can hold.
    auto upper = [](std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    // Appending a tag to the PNG bytes makes each folder's picture distinguishable, so the test
    // can tell which topic received which snapshot.
    auto png = [](const char* tag) { return std::string(kPng) + tag; };
    // Version 2.0, so the markups are read as BCF 2.
    const RawZipEntry version = Entry("bcf.version", Version("2.0"));
    struct Case
    {
        const char* name;
        std::vector<RawZipEntry> entries;
        // Per topic in the order of its folder's name its GUID ("": one of its own) and its snapshot
        // ("": none).
        std::vector<std::pair<std::string, std::string>> topics;
        // The log's line of the renewal (the new GUID "" when it is one of the topic's own), or none.
        std::string renewal;
    } cases[] = {
        {"a markup naming another GUID",
         {version, Entry(kTopic + "/markup.bcf", Markup(kOther, "")),
          Entry(kTopic + "/snapshot.png", png("a"))},
         {{kOther, png("a")}},
         ""},
        {"a snapshot before the markup, which names the folder in capitals",
         {version, Entry(kTopic + "/Snapshot.png", png("a")),
          Entry(kTopic + "/markup.bcf", Markup(upper(kTopic), ""))},
         {{upper(kTopic), png("a")}},
         ""},
        // Folders are named exactly: the folder in capitals is a topic of its own, and its GUID
        // is the other's.
        {"one GUID in two folders' names",
         {version, Entry(upper(kTopic) + "/snapshot.png", png("a")),
          Entry(between + "/snapshot.png", png("b")), Entry(kTopic + "/markup.bcf", Markup(kTopic, ""))},
         {{"", png("a")}, {between, png("b")}, {kTopic, ""}},
         "guid_of_topic \"" + upper(kTopic) + "\" -> \"\": guid_repeated"},
        {"two folders, one markup GUID",
         {version, Entry(kTopic + "/markup.bcf", Markup(kOther, "")),
          Entry(kTopic + "/snapshot.png", png("a")), Entry(third + "/markup.bcf", Markup(kOther, "")),
          Entry(third + "/snapshot.png", png("b"))},
         {{kOther, png("a")}, {third, png("b")}},
         "guid_of_topic \"" + kOther + "\" -> \"" + third + "\": guid_repeated"},
        // The folder that agrees with its markup keeps the GUID, whichever comes first.
        {"another folder named by a GUID a markup gives",
         {version, Entry(kTopic + "/markup.bcf", Markup(kOther, "")),
          Entry(kTopic + "/snapshot.png", png("a")), Entry(kOther + "/markup.bcf", Markup(kOther, "")),
          Entry(kOther + "/snapshot.png", png("b"))},
         {{kTopic, png("a")}, {kOther, png("b")}},
         "guid_of_topic \"" + kOther + "\" -> \"" + kTopic + "\": guid_repeated"},
        // Markups whose Topic Guid is no GUID keep their topic: under the GUID a braced or spaced one
        // spells, else under the folder's.
        {"a braced markup GUID",
         {version, Entry(kTopic + "/markup.bcf", Markup("{" + kOther + "}", "")),
          Entry(kTopic + "/snapshot.png", png("a"))},
         {{kOther, png("a")}},
         "guid_of_topic \"{" + kOther + "}\" -> \"" + kOther + "\": guid_spelled"},
        {"a spaced markup GUID",
         {version, Entry(kTopic + "/markup.bcf", Markup(" " + kTopic + " ", "")),
          Entry(kTopic + "/snapshot.png", png("a"))},
         {{kTopic, png("a")}},
         "guid_of_topic \" " + kTopic + " \" -> \"" + kTopic + "\": guid_spelled"},
        {"a markup GUID without hyphens",
         {version, Entry(kTopic + "/markup.bcf", Markup("0a1b2c3d4e5f4a6b8c7d0e1f2a3b4c5d", "")),
          Entry(kTopic + "/snapshot.png", png("a"))},
         {{kTopic, png("a")}},
         "guid_of_topic \"0a1b2c3d4e5f4a6b8c7d0e1f2a3b4c5d\" -> \"" + kTopic + "\": guid_not_a_guid"},
        {"an empty markup GUID",
         {version, Entry(kTopic + "/markup.bcf", Markup("", "")), Entry(kTopic + "/snapshot.png", png("a"))},
         {{kTopic, png("a")}},
         "guid_of_topic \"\" -> \"" + kTopic + "\": guid_not_a_guid"},
        {"a markup GUID that is no GUID, and its folder's taken",
         {version, Entry(kTopic + "/markup.bcf", Markup("topic one", "")),
          Entry(kTopic + "/snapshot.png", png("a")), Entry(kOther + "/markup.bcf", Markup(kTopic, ""))},
         {{"", png("a")}, {kTopic, ""}},
         "guid_of_topic \"topic one\" -> \"\": guid_not_a_guid"},
    };
    // Each case runs with the entries in order and again reversed; the result must not depend on
    // which entry of a folder comes first.
    for (const Case& c : cases)
        for (bool reversed : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", entries reversed" : ""));
            // The log is removed before each run, so the single-line check below sees only this
            // run's renewals.
            std::filesystem::remove(m_folder.Path() + "/House_LOG_BCF.txt");
            std::vector<RawZipEntry> entries = c.entries;
            if (reversed) std::reverse(entries.begin(), entries.end());
            Import(Archive(entries));
            // Topics are compared by store position, which the cases list in folder-name order.
            ASSERT_EQ(Store().GetTopicCount(), c.topics.size());
            std::string renewed;
            for (size_t i = 0; i < c.topics.size(); ++i)
            {
                Topic* topic = Store().GetTopic(static_cast<uint32_t>(i));
                const std::string guid = pal::ToUtf8(topic->Guid.u16());
                // An empty expected GUID means a fresh one: it must be well formed, must differ
                // from every expected GUID regardless of case, and is kept to fill the log line.
                if (c.topics[i].first.empty())
                {
                    EXPECT_TRUE(IsGuidShape(topic->Guid)) << guid;
                    // Upper-casing both sides makes the comparison ignore letter case.
                    for (const auto& [other, picture] : c.topics)
                        EXPECT_NE(upper(guid), upper(other));
                    renewed = guid;
                }
                else
                    EXPECT_EQ(guid, c.topics[i].first);
                TMemoryStream* picture = Store().GetImageForTopic(topic);
                EXPECT_EQ(picture ? std::string(static_cast<const char*>(picture->Memory()),
                                                static_cast<size_t>(picture->Size()))
                                  : std::string(),
                          c.topics[i].second)
                    << i;
            }
            if (c.renewal.empty())
            {
                EXPECT_TRUE(Messages().empty());
                EXPECT_EQ(Log().find("guid_of_"), std::string::npos) << Log();
                continue;
            }
            // The placeholder `"":` in the expected line receives the fresh GUID after its first
            // quote: `-> "": guid_repeated` becomes `-> "<new>": guid_repeated`.
            std::string line = c.renewal;
            if (const size_t blank = line.find("\"\":"); blank != std::string::npos)
                line.insert(blank + 1, renewed);
            EXPECT_EQ(Messages(), std::vector<std::u16string>{u"topic_guid_renewed"});
            const std::string log = Log();
            EXPECT_NE(log.find(line), std::string::npos) << log;
            // The first and last positions of "guid_of_" match only if the log holds exactly one
            // renewal line.
            EXPECT_EQ(log.find("guid_of_"), log.rfind("guid_of_")) << "one line: " << log;
        }
}

// Elements that name each other are matched by key, in time in proportion to the markup: 100,000
// viewpoints, each named by a comment in other letters, would take hours if each look-up scanned
// those before it. A fixture of its own: the test is about time, not threads, and stays out of the
// ThreadSanitizer run, where it takes minutes.
class BcfImportAtScaleTest : public BcfImportTest
{
};

TEST_F(BcfImportAtScaleTest, ManyViewpointsAreFoundByTheirGuidsWithoutCase)
{
    // 100,000 comments and 100,000 viewpoints in one markup.
    constexpr int kCount = 100000;
    // The kind goes into the first group and i into the last twelve hex digits: guid(1, 5) is
    // "abcdef01-0000-4000-8000-000000000005".
    auto guid = [](unsigned kind, int i)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", 0xabcdef00u + kind, i);
        return std::string(text);
    };
    std::string comments, viewpoints;
    for (int i = 0; i < kCount; ++i)
    {
        // Each comment names its viewpoint in upper case, while the Viewpoints element has it in
        // lower case, so every match has to ignore case.
        std::string named = guid(1, i);
        for (char& c : named)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        comments += CommentOn(guid(2, i), named);
        // Viewpoints with only an Index, and no file or snapshot to read.
        viewpoints +=
            "<Viewpoints Guid=\"" + guid(1, i) + "\"><Index>" + std::to_string(i) + "</Index></Viewpoints>";
    }
    // All comments come before all viewpoints, so each reference names an element not yet read
    // when its comment is parsed.
    Import(Archive({Entry("bcf.version", Version("2.1")),
                    Entry(kTopic + "/markup.bcf", Markup(kTopic, comments + viewpoints))}));
    EXPECT_TRUE(Messages().empty());
    Topic* topic = Only();
    ASSERT_EQ(topic->Comments.size(), static_cast<size_t>(kCount));
    EXPECT_TRUE(topic->LooseViewpoints.empty());
    EXPECT_EQ(topic->CommentsByGuid.size(), static_cast<size_t>(kCount));
    // Ten samples, every 10,000th comment, are checked for the right viewpoint and Index.
    for (int i = 0; i < kCount; i += kCount / 10)
    {
        const Comment& comment = *topic->Comments[i];
        ASSERT_TRUE(comment.Viewpoint) << i;
        EXPECT_EQ(pal::ToUtf8(comment.Viewpoint->Guid.u16()), guid(1, i));
        EXPECT_EQ(comment.Viewpoint->Index, i);
    }
}

// The topics window as the import sees it: it records the store it was last shown.
struct RecordingWindow : TopicsWindow
{
    // The plugin whose store UpdateView reads; it must be set before the window is used.
    Plugin* plugin = nullptr;
    std::vector<std::pair<const TLCommentFile*, unsigned>> shown;
    // Each refresh records the store pointer and its topic count at that moment.
    void UpdateView() override { shown.emplace_back(plugin->Store(), plugin->Store()->GetTopicCount()); }
    void SelectTopic(Topic*) override {}
    void update_gui_colors() override {}
    TForm* Form() override { return nullptr; }
    void Destroy() override {}
};

TEST_F(BcfImportTest, TheOpenWindowShowsTheNewTopicsBeforeTheMessage)
{
    // The window is installed for this test only and removed before the checks, so later code does
    // not reach the local object.
    RecordingWindow window;
    window.plugin = m_plugin.get();
    m_plugin->frm_topics = &window;
    NewTopic(u"old");
    // A component the fake viewer does not know, so the import ends with a box about missing
    // objects.
    Import(Archive({Entry(kTopic + "/viewpoint.bcfv",
                          Visinfo("<Components><Component IfcGuid=\"nope\"/></Components>", ""))}));
    m_plugin->frm_topics = nullptr;
    // One refresh, showing the same store with one topic: the imported topic has replaced the old
    // one.
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].first, &Store());
    EXPECT_EQ(window.shown[0].second, 1u);
    EXPECT_EQ(Messages().size(), 1u);
}

// Internal documents and snippets are read from the names their references give from the topic's
// folder; names that would reach outside the archive, or read as paths of a system, are not read.
TEST_F(BcfImportTest, FilesTheMarkupNamesAreReadOnlyUnderSafeNames)
{
    struct Case
    {
        // A reference as written in the markup, resolved from the topic's folder.
        const char* reference;
        const char* expected; // the file's bytes; null: nothing read
    };
    // "./" and "sub/.." are resolved; "../" may climb to the archive's root but not above it; a
    // leading slash, backslashes, a drive prefix, an empty path segment and a missing file are not
    // read.
    const Case cases[] = {
        {"beside.pdf", "beside"},        {"./sub/../beside.pdf", "beside"}, {"../shared/plan.pdf", "plan"},
        {"../../plan.pdf", nullptr},     {"/shared/plan.pdf", nullptr},     {"..\\shared\\plan.pdf", nullptr},
        {"C:/shared/plan.pdf", nullptr}, {"sub//beside.pdf", nullptr},      {"missing.pdf", nullptr},
    };
    // References are appended in case order, so DocumentReferences[i] matches cases[i]; the
    // external one comes last.
    std::string references;
    for (const Case& c : cases)
        references += std::string("<DocumentReference isExternal=\"false\"><ReferencedDocument>") +
                      c.reference + "</ReferencedDocument></DocumentReference>";
    // An external reference names nothing in the archive, even when the name is there.
    references += "<DocumentReference isExternal=\"true\"><ReferencedDocument>beside.pdf</ReferencedDocument>"
                  "</DocumentReference>";
    const std::string markup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + kTopic +
        "\"><Title>T</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate><CreationAuthor>ewa"
        "</CreationAuthor><BimSnippet "
        "SnippetType=\"IFC2X3\"><Reference>part.ifc</Reference><ReferenceSchema>s"
        "</ReferenceSchema></BimSnippet>" +
        references + "</Topic></Markup>";
    // plan.pdf at the root holds "root", so a path that wrongly resolved to the root would read
    // "root" and fail its check.
    Import(Archive({Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", markup),
                    Entry(kTopic + "/beside.pdf", "beside"), Entry(kTopic + "/part.ifc", "part"),
                    Entry("shared/plan.pdf", "plan"), Entry("plan.pdf", "root")}));
    Topic* topic = Only();
    ASSERT_TRUE(topic->BimSnippet);
    ASSERT_TRUE(topic->BimSnippet->Content);
    EXPECT_EQ(std::string(topic->BimSnippet->Content->begin(), topic->BimSnippet->Content->end()), "part");
    // Every reference is kept, even those whose file is not read.
    ASSERT_EQ(topic->DocumentReferences.size(), std::size(cases) + 1);
    const std::string log = Log();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].reference);
        const DocumentReference& reference = *topic->DocumentReferences[i];
        EXPECT_EQ(reference.ReferencedDocument, UnicodeString(pal::FromUtf8(cases[i].reference)));
        if (cases[i].expected)
        {
            ASSERT_TRUE(reference.Content);
            EXPECT_EQ(std::string(reference.Content->begin(), reference.Content->end()), cases[i].expected);
        }
        else
            EXPECT_FALSE(reference.Content);
    }
    EXPECT_FALSE(topic->DocumentReferences.back()->Content);
    // The reference that reaches outside the archive and the one with a drive prefix are logged; a
    // missing file is only left unread, without a log line.
    EXPECT_NE(log.find("bcf_file_refused \"../../plan.pdf\""), std::string::npos) << log;
    EXPECT_NE(log.find("bcf_file_refused \"C:/shared/plan.pdf\""), std::string::npos) << log;
    EXPECT_EQ(log.find("bcf_file_refused \"missing.pdf\""), std::string::npos) << log;
    // A folder that holds only files a topic names is no refused part.
    EXPECT_EQ(log.find("bcf_folder_refused"), std::string::npos) << log;
}

// A damaged picture (a wrong CRC, fewer bytes than declared) fails alone: it is logged, its topic
// or viewpoint comes without it, and the rest of the archive is imported.
TEST_F(BcfImportTest, ADamagedPictureFailsAlone)
{
    // Each case damages both the topic's snapshot and a viewpoint's picture in the same way.
    const struct
    {
        const char* what;
        RawZipEntry picture;
    } cases[] = {
        {"wrong CRC", Entry(kTopic + "/snapshot.png", kPng, false, 0x12345678u)},
        {"larger than the data",
         Entry(kTopic + "/snapshot.png", kPng, false, std::nullopt, std::nullopt, 4000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy under another name, with the same damage, serves as the first viewpoint's
        // picture.
        RawZipEntry viewpointPicture = c.picture;
        viewpointPicture.name = kTopic + "/other.png";
        const std::string markup =
            Markup(kTopic, CommentOn("c0000000-0000-4000-8000-000000000001", kViewpoint) +
                               ViewpointsOf(kViewpoint, "first.bcfv", "other.png") +
                               ViewpointsOf(kSecondViewpoint, "second.bcfv", "good.png"));
        // The second viewpoint's good.png and the other topic's snapshot are intact and must still
        // be read.
        Import(Archive({Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", markup),
                        c.picture, viewpointPicture, Entry(kTopic + "/good.png", kPng, false),
                        Entry(kTopic + "/first.bcfv", Visinfo("", Perspective(1, 2, 3, "50"))),
                        Entry(kTopic + "/second.bcfv", Visinfo("", Perspective(1, 2, 3, "50"))),
                        Entry(kOther + "/markup.bcf", Markup(kOther, "")),
                        Entry(kOther + "/snapshot.png", kPng, false)}));
        const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
        EXPECT_EQ(Messages(), std::vector<std::u16string>{u"bcf_parts_refused \"" + logPath + u"\""});
        ASSERT_EQ(Store().GetTopicCount(), 2u);
        Topic* topic = Store().FindTopic(UnicodeString(pal::FromUtf8(kTopic)));
        ASSERT_NE(topic, nullptr);
        // The damaged snapshot leaves the topic without a picture.
        EXPECT_EQ(Store().GetImageForTopic(topic), nullptr);
        ASSERT_EQ(topic->Comments.size(), 1u);
        ASSERT_TRUE(topic->Comments[0]->Viewpoint);
        EXPECT_FALSE(topic->Comments[0]->Viewpoint->Image);
        // The intact second viewpoint is found by its GUID and keeps its picture.
        Viewpoint* good = topic->ViewpointsByGuid[UnicodeString(pal::FromUtf8(kSecondViewpoint))];
        ASSERT_NE(good, nullptr);
        EXPECT_TRUE(good->Image);
        EXPECT_NE(Store().GetImageForTopic(Store().FindTopic(UnicodeString(pal::FromUtf8(kOther)))), nullptr);
        const std::string log = Log();
        EXPECT_NE(log.find("bcf_picture_damaged \"" + kTopic + "/snapshot.png\""), std::string::npos) << log;
        EXPECT_NE(log.find("bcf_picture_damaged \"" + kTopic + "/other.png\""), std::string::npos) << log;
        // The log is removed so the next case's checks see only their own lines.
        std::filesystem::remove(m_folder.Path() + "/House_LOG_BCF.txt");
    }
}

// What we write must read: comments not named by a GUID get new ones (their answers follow),
// objects not named by an IFC GUID and lines that are no finite lines in the model are left out,
// each with a log line.
TEST_F(BcfImportTest, WhatCouldNotBeWrittenBackIsRenamedOrLeftOut)
{
    // Coordinates are divided by 0.001, so 1e308 overflows to infinity and makes the first line
    // unusable, while 6 becomes 6000.
    m_viewer.unitFactor = 0.001;
    // 300 letters; the log shows only the first 120.
    const std::string tooLong(300, 'a');
    const std::string lines = "<Lines><Line>" + Point("StartPoint", 0, 0, 0) +
                              Point("EndPoint", 1e308, 0, 0) + "</Line><Line>" +
                              Point("StartPoint", 1, 2, 3) + Point("EndPoint", 4, 5, 6) + "</Line></Lines>";
    for (const char* version : {"2.1", "2.0"})
    {
        SCOPED_TRACE(version);
        const bool v21 = std::string(version) == "2.1";
        // In each version, one selected and one coloured object are named "1e308" and one hidden
        // object "../x"; neither is shaped like an IFC GUID, so both are refused, and the known
        // objects stay.
        const std::string components =
            v21 ? "<Components><Selection><Component IfcGuid=\"1e308\"/>"
                  "<Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\"/></Selection>"
                  "<Visibility DefaultVisibility=\"true\"><Exceptions><Component IfcGuid=\"../x\"/>"
                  "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/></Exceptions></Visibility>"
                  "<Coloring><Color Color=\"FF0000\"><Component "
                  "IfcGuid=\"1e308\"/></Color></Coloring></Components>"
                : "<Components><Component IfcGuid=\"1e308\" Selected=\"true\" Color=\"FF0000\"/>"
                  "<Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\" Selected=\"true\"/>"
                  "<Component IfcGuid=\"../x\" Visible=\"false\"/>"
                  "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\" Visible=\"false\"/></Components>";
        // A comment with Status, a Topic reference and an optional ReplyToComment.
        auto comment = [&](const std::string& guid, const std::string& reply)
        {
            return "<Comment Guid=\"" + guid +
                   "\"><Status>Info</Status><Date>2021-03-04T05:06:07Z</Date>"
                   "<Author>jan</Author><Comment>text</Comment><Topic Guid=\"" +
                   kTopic + "\"/>" + (reply.empty() ? "" : "<ReplyToComment Guid=\"" + reply + "\"/>") +
                   "</Comment>";
        };
        // The first comment answers "../../evil", which comes after it; then come comments whose
        // GUIDs are "../../evil", empty and 300 letters, and finally one with a viewpoint.
        const std::string markup =
            Markup(kTopic, comment("c0000000-0000-4000-8000-000000000001", "../../evil") +
                               comment("../../evil", "") + comment("", "") + comment(tooLong, "") +
                               CommentOn("c0000000-0000-4000-8000-000000000002", kViewpoint) +
                               ViewpointsOf(kViewpoint, "v.bcfv", "s.png"));
        Import(Archive({Entry("bcf.version", Version(version)), Entry(kTopic + "/markup.bcf", markup),
                        Entry(kTopic + "/v.bcfv", Visinfo(components, "", lines))}));
        const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
        EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"bcf_parts_refused \"" + logPath +
                                                           u"\"\n\ntopic_guid_renewed"}));
        Topic* topic = Only();
        ASSERT_EQ(topic->Comments.size(), 5u);
        std::set<UnicodeString> guids;
        for (const auto& read : topic->Comments)
        {
            EXPECT_TRUE(IsGuidShape(read->Guid)) << pal::ToUtf8(read->Guid.u16());
            guids.insert(read->Guid);
        }
        // All five GUIDs are well formed and distinct, and the look-up map holds each one.
        EXPECT_EQ(guids.size(), 5u);
        EXPECT_EQ(topic->CommentsByGuid.size(), 5u);
        EXPECT_EQ(topic->CommentsByGuid.at(topic->Comments[1]->Guid), topic->Comments[1].get());
        // BCF 2.0 answers: the answer to the renamed comment, written before it, follows it.
        if (!v21)
        {
            // In 2.0, the answer that was read before the renamed comment now carries that
            // comment's new GUID.
            EXPECT_EQ(topic->Comments[0]->ReplyToComment, topic->Comments[1]->Guid);
        }
        ASSERT_TRUE(topic->Comments[4]->Viewpoint);
        const Viewpoint& viewpoint = *topic->Comments[4]->Viewpoint;
        EXPECT_EQ(viewpoint.Selection, (std::vector<uint64_t>{0x100000002}));
        // The refused object drops out of each list, leaving only the known object.
        EXPECT_EQ(viewpoint.Exceptions, (std::vector<uint64_t>{0x100000001}));
        EXPECT_EQ(viewpoint.DefaultVisibility, 1);
        // No refused object remains waiting to be resolved.
        EXPECT_FALSE(viewpoint.HasUnresolved());
        ASSERT_EQ(viewpoint.Lines.size(), 1u);
        EXPECT_DOUBLE_EQ(viewpoint.Lines[0].end.z, 6000);
        const std::string log = Log();
        // Each renamed comment has its own line; the 300-letter GUID appears cut to 120 letters.
        for (const std::string& line :
             std::vector<std::string>{"guid_of_comment \"../../evil\" -> \"" +
                                          pal::ToUtf8(topic->Comments[1]->Guid.u16()) + "\": guid_not_a_guid",
                                      "guid_of_comment \"\" -> \"" +
                                          pal::ToUtf8(topic->Comments[2]->Guid.u16()) + "\": guid_not_a_guid",
                                      "guid_of_comment \"" + tooLong.substr(0, 120) + "\" -> \"" +
                                          pal::ToUtf8(topic->Comments[3]->Guid.u16()) + "\": guid_not_a_guid",
                                      "bcf_component_refused \"1e308\"", "bcf_component_refused \"../x\"",
                                      "bcf_line_refused \"" + kViewpoint + "\""})
            EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
        // The log is removed so the 2.0 pass does not find the 2.1 pass's lines.
        std::filesystem::remove(m_folder.Path() + "/House_LOG_BCF.txt");
    }
}

// What many records name is read once and shared: a picture shown by many viewpoints, the topic's
// snapshot shown by one of them too, a document many references name, a snippet many topics name.
TEST_F(BcfImportTest, AnEntryManyRecordsNameIsReadOnce)
{
    std::string viewpoints;
    std::vector<std::string> guids;
    // The first viewpoint shows the topic's snapshot; the other 59 show shared.png.
    for (int i = 0; i < 60; ++i)
    {
        char guid[40];
        // %012d pads 100 + i to twelve digits: i = 0 gives ...000000000100.
        std::snprintf(guid, sizeof guid, "0a1b2c3d-0000-4000-8000-%012d", 100 + i);
        guids.push_back(guid);
        viewpoints += "<Viewpoints Guid=\"" + guids.back() + "\"><Snapshot>" +
                      (i ? "shared.png" : "snapshot.png") + "</Snapshot></Viewpoints>";
    }
    std::string references;
    // 40 references to the same file in the common folder, one level above the topic's folder.
    for (int i = 0; i < 40; ++i)
        references += "<DocumentReference isExternal=\"false\"><ReferencedDocument>../common/plan.pdf"
                      "</ReferencedDocument></DocumentReference>";
    // Both topics get the same 40 references and the same snippet path.
    auto topicMarkup = [&](const std::string& guid, const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + guid +
               "\"><Title>T</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate><CreationAuthor>ewa"
               "</CreationAuthor><BimSnippet SnippetType=\"IFC2X3\"><Reference>../common/part.ifc</Reference>"
               "<ReferenceSchema>s</ReferenceSchema></BimSnippet>" +
               references + "</Topic>" + body + "</Markup>";
    };
    // A larger picture for shared.png, so its size distinguishes it from the snapshot.
    const std::string picture = testkit::NoisePng(300, 220, 9);
    Import(Archive({Entry("bcf.version", Version("2.1")),
                    Entry(kTopic + "/markup.bcf", topicMarkup(kTopic, viewpoints)),
                    Entry(kTopic + "/snapshot.png", kPng, false), Entry(kTopic + "/shared.png", picture),
                    Entry(kOther + "/markup.bcf", topicMarkup(kOther, "")), Entry("common/plan.pdf", "plan"),
                    Entry("common/part.ifc", "part")}));
    EXPECT_TRUE(Messages().empty());
    Topic* topic = Store().FindTopic(UnicodeString(pal::FromUtf8(kTopic)));
    Topic* other = Store().FindTopic(UnicodeString(pal::FromUtf8(kOther)));
    ASSERT_TRUE(topic && other);
    TMemoryStream* snapshot = Store().GetImageForTopic(topic);
    ASSERT_NE(snapshot, nullptr);
    const Viewpoint* first = topic->ViewpointsByGuid[UnicodeString(pal::FromUtf8(guids[0]))];
    const Viewpoint* second = topic->ViewpointsByGuid[UnicodeString(pal::FromUtf8(guids[1]))];
    ASSERT_TRUE(first && first->Image && second && second->Image);
    // The same buffer, compared by address: the first viewpoint shares the topic's snapshot
    // instead of holding a second copy.
    EXPECT_EQ(std::as_const(*first->Image).Memory(), std::as_const(*snapshot).Memory())
        << "the topic's snapshot";
    for (int i = 1; i < 60; ++i)
    {
        const Viewpoint* viewpoint = topic->ViewpointsByGuid[UnicodeString(pal::FromUtf8(guids[i]))];
        ASSERT_TRUE(viewpoint && viewpoint->Image) << i;
        EXPECT_EQ(std::as_const(*viewpoint->Image).Memory(), std::as_const(*second->Image).Memory()) << i;
    }
    EXPECT_EQ(second->Image->Size(), static_cast<int64_t>(picture.size()));
    for (Topic* t : {topic, other})
    {
        ASSERT_EQ(t->DocumentReferences.size(), 40u);
        for (const auto& reference : t->DocumentReferences)
            EXPECT_EQ(reference->Content, topic->DocumentReferences[0]->Content);
        ASSERT_TRUE(t->BimSnippet && t->BimSnippet->Content);
        EXPECT_EQ(t->BimSnippet->Content, topic->BimSnippet->Content);
    }
    ASSERT_TRUE(topic->DocumentReferences[0]->Content);
    EXPECT_EQ(std::string(topic->DocumentReferences[0]->Content->begin(),
                          topic->DocumentReferences[0]->Content->end()),
              "plan");

    // Exported, each picture goes once per topic, and the viewpoints name it.
    const std::string exported = m_folder.Path() + "/exported.bcf";
    // The queued answer IDNO is taken by the question the export asks.
    pal::PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(exported), FileFormat::Bcf_2_1));
    pal::ClearMessageBoxAnswers();
    std::vector<std::string> order;
    auto entries = ArchiveEntries(exported, &order);
    size_t pictures = 0;
    // Two pictures in the topic's folder: the snapshot and one file for the shared picture.
    for (const std::string& name : order)
        pictures += name.starts_with(kTopic + "/") && name.ends_with(".png");
    EXPECT_EQ(pictures, 2u);
    const std::string& markup = entries[kTopic + "/markup.bcf"];
    // The shared picture is exported under a name built from the second viewpoint's GUID, and all
    // 59 viewpoints that show it name that file.
    const std::string named = "<Snapshot>snapshot_" + guids[1] + ".png</Snapshot>";
    size_t naming = 0;
    for (size_t at = markup.find(named); at != std::string::npos; at = markup.find(named, at + 1))
        ++naming;
    EXPECT_EQ(naming, 59u);
    EXPECT_TRUE(entries[kTopic + "/snapshot_" + guids[1] + ".png"] == picture);
}

// A viewpoint document that many viewpoints name makes a copy of what it holds for each: each use
// after the first is charged to what the archive may make its reader hold, and an archive whose
// uses go beyond that is refused as a whole.
TEST_F(BcfImportTest, AViewpointDocumentNamedManyTimesIsChargedForEachUse)
{
    // 1 MiB that packs small: the archive allows little more than its floor.
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VisualizationInfo>" +
                                 Perspective(1, 2, 3, "50") + "<!--" + std::string(1u << 20, 'x') +
                                 "--></VisualizationInfo>";
    // Ten uses fit within what the archive allows; 100 copies of 1 MiB go beyond it.
    for (const int uses : {10, 100})
    {
        SCOPED_TRACE(uses);
        std::string viewpoints;
        for (int i = 0; i < uses; ++i)
        {
            char guid[40];
            std::snprintf(guid, sizeof guid, "0a1b2c3d-0000-4000-8000-%012d", 100 + i);
            // Each viewpoint names the same document and has an empty snapshot.
            viewpoints += ViewpointsOf(guid, "shared.bcfv", "");
        }
        // The kept topic shows whether a refused import left the store as it was.
        Topic* kept = NewTopic(u"kept");
        Import(Archive({Entry("bcf.version", Version("2.1")),
                        Entry(kTopic + "/markup.bcf", Markup(kTopic, viewpoints)),
                        Entry(kTopic + "/shared.bcfv", document)}));
        if (uses == 10)
        {
            EXPECT_TRUE(Messages().empty());
            // All ten uses became viewpoints, whether as the topic's own or as loose ones.
            EXPECT_EQ(Only()->LooseViewpoints.size() + (Only()->OwnViewpoint ? 1u : 0u), 10u);
            // The imported topic, which replaced the kept one, is removed so the next pass starts
            // from an empty store.
            Store().DeleteTopic(Only());
            continue;
        }
        EXPECT_EQ(Messages(), std::vector<std::u16string>{u"bcf_damaged_archive"});
        ASSERT_EQ(Store().GetTopicCount(), 1u);
        EXPECT_EQ(Store().GetTopic(0), kept);
    }
}

// A value the saves write as an attribute holds less than a text: one read longer is shortened to
// what an attribute holds (logged), so that what was imported can be saved and exported.
TEST_F(BcfImportTest, ValuesLongerThanAnAttributeHoldsAreShortened)
{
    // 400 KiB, that is 409,600 ASCII letters, longer than an attribute may hold.
    const std::string status(400u << 10, 's');
    std::string letters;
    // 200,000 two-byte letters make 400,000 bytes.
    for (int i = 0; i < 200000; ++i)
        letters += "\xC5\x82"; // ł: 400,000 bytes
    const std::string markup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + kTopic +
                               "\" TopicStatus=\"" + status + "\"><Title>T</Title><Priority>" + letters +
                               "</Priority><CreationDate>2021-03-04T05:06:07Z</CreationDate>"
                               "<CreationAuthor>ewa</CreationAuthor><AssignedTo>" +
                               status + "</AssignedTo><Description>" + status +
                               "</Description></Topic></Markup>";
    Import(Archive({Entry("bcf.version", Version("2.1")), Entry(kTopic + "/markup.bcf", markup)}));
    const std::u16string logPath = pal::FromUtf8(m_folder.Path() + "/House_LOG_BCF.txt");
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"bcf_parts_refused \"" + logPath + u"\""});
    Topic* topic = Only();
    // The cap is counted in UTF-8 bytes: 312,500 single-byte letters, or 156,250 two-byte letters,
    // without splitting a letter.
    EXPECT_EQ(topic->TopicStatus.Length(), 312500);
    EXPECT_EQ(topic->AssignedTo.Length(), 312500);
    EXPECT_EQ(topic->Priority.Length(), 312500 / 2) << "whole two-byte letters";
    // Description is written as element text, so it keeps all 409,600 letters.
    EXPECT_EQ(topic->Description.Length(), static_cast<int>(status.size())) << "a text keeps its length";
    const std::string log = Log();
    for (const char* field : {"TopicStatus", "Priority", "AssignedTo"})
        EXPECT_NE(log.find(std::string("bcf_value_shortened ") + field + " \"" + kTopic + "\""),
                  std::string::npos)
            << field;
    // Saved and exported.
    pal::ClearShownMessageBoxes();
    {
        // Saving and exporting the shortened values must succeed; the writer is scoped so it
        // finishes and closes before the export.
        FileTLFWriter writer(pal::FromUtf8(m_folder.Path() + "/saved.comments2"), Plugin::TlfSubDirectory,
                             true);
        EXPECT_TRUE(m_plugin->SaveCommentsToTLF(&writer));
        EXPECT_TRUE(writer.finish());
    }
    pal::PushMessageBoxAnswer(IDNO);
    EXPECT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(m_folder.Path() + "/exported.bcf"), FileFormat::Bcf_2_1));
    pal::ClearMessageBoxAnswers();
    // The export's question is the only box, so neither save reported a value too long.
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"save_with_ifc_projects"}) << "the question alone";
}

// An archive without entries (our own BCF 1.0 export of no topics) holds no topics: the import
// replaces the topics with none and reports nothing. A file that is no archive is refused.
TEST_F(BcfImportTest, AnArchiveWithoutEntriesHoldsNoTopics)
{
    // The fixture's store is empty at this point, so the BCF 1.0 export writes an archive with no
    // entries.
    const std::string empty = m_folder.Path() + "/empty.bcfzip";
    pal::PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(empty), FileFormat::Bcf_1_0));
    pal::ClearMessageBoxAnswers();
    // The old topic must be replaced by none, with no message.
    NewTopic(u"old");
    Import(pal::FromUtf8(empty));
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
    EXPECT_EQ(Store().GetTopicCount(), 0u);

    NewTopic(u"kept");
    // An empty file is no archive: load_error, and the kept topic stays.
    Import(pal::FromUtf8(File("nothing.bcf", "")));
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"load_error"});
    EXPECT_EQ(Store().GetTopicCount(), 1u);
}

// A viewpoint that two markup Viewpoints elements name is read twice: it shows what its file
// says, once.
TEST_F(BcfImportTest, AViewpointNamedTwiceShowsItsFileOnce)
{
    // One line, which both passes must show exactly once.
    const std::string lines =
        "<Lines><Line>" + Point("StartPoint", 1, 2, 3) + Point("EndPoint", 4, 5, 6) + "</Line></Lines>";
    for (const char* version : {"2.1", "2.0"})
    {
        SCOPED_TRACE(version);
        const std::string components =
            std::string(version) == "2.1"
                ? "<Components><Selection><Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\"/></Selection>"
                  "<Visibility DefaultVisibility=\"true\"/><Coloring><Color Color=\"FF0000\">"
                  "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/></Color></Coloring></Components>"
                : "<Components><Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\" Selected=\"true\"/>"
                  "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\" Color=\"FF0000\"/></Components>";
        // Two identical Viewpoints elements name the same file and picture; the comment names
        // their GUID.
        Import(Archive({Entry("bcf.version", Version(version)),
                        Entry(kTopic + "/markup.bcf",
                              Markup(kTopic, CommentOn("c0000000-0000-4000-8000-000000000001", kViewpoint) +
                                                 ViewpointsOf(kViewpoint, "v.bcfv", "s.png") +
                                                 ViewpointsOf(kViewpoint, "v.bcfv", "s.png"))),
                        Entry(kTopic + "/v.bcfv", Visinfo(components, "", lines)),
                        Entry(kTopic + "/s.png", kPng)}));
        EXPECT_TRUE(Messages().empty());
        ASSERT_TRUE(Only()->Comments[0]->Viewpoint);
        const Viewpoint& viewpoint = *Only()->Comments[0]->Viewpoint;
        EXPECT_EQ(viewpoint.Selection, (std::vector<uint64_t>{0x100000002}));
        // The colour is keyed by the value the test expects from "FF0000", with the second
        // object's id; a doubled reading would list the object twice.
        EXPECT_EQ(viewpoint.Coloring,
                  (std::map<uint32_t, std::vector<uint64_t>>{{0xFF0000FFu, {0x100000001}}}));
        EXPECT_EQ(viewpoint.Lines.size(), 1u);
    }
}

// BCF 1.0 components keep their flags: the topic's view holds the selected and the hidden objects
// beside the topic's objects, and our own BCF 1.0 export lists them as they came.
TEST_F(BcfImportTest, Bcf1ComponentsKeepTheirFlags)
{
    // One selected object, one hidden and one with no flags, in that order.
    const std::string components =
        "<Components><Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\" Selected=\"true\"/>"
        "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\" Visible=\"false\"/>"
        "<Component IfcGuid=\"3DvyPxGIn8qR0KDwbL_9r1\"/></Components>";
    Import(Archive({Entry(kTopic + "/markup.bcf", Markup(kTopic, "")),
                    Entry(kTopic + "/viewpoint.bcfv", Visinfo(components, Perspective(1, 2, 3, "50")))}));
    EXPECT_TRUE(Messages().empty());
    Topic* topic = Only();
    // The topic's objects keep the file's order, whatever their flags.
    EXPECT_EQ(topic->Components, (std::vector<uint64_t>{0x100000002, 0x100000001, 0x100000003}));
    ASSERT_TRUE(topic->OwnViewpoint);
    EXPECT_EQ(topic->OwnViewpoint->Selection, (std::vector<uint64_t>{0x100000002}));
    // A BCF 1.0 hidden flag gives default visibility 1 with the hidden object as its exception.
    EXPECT_EQ(topic->OwnViewpoint->DefaultVisibility, 1);
    EXPECT_EQ(topic->OwnViewpoint->Exceptions, (std::vector<uint64_t>{0x100000001}));

    const std::string path = m_folder.Path() + "/again.bcfzip";
    // No box answer is queued here, and none is checked.
    ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(path), FileFormat::Bcf_1_0));
    const std::string visinfo = ArchiveEntries(path)[kTopic + "/viewpoint.bcfv"];
    // The export writes each component with the flag it came with.
    for (const char* component : {"<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\" Visible=\"false\"/>",
                                  "<Component IfcGuid=\"1jQQiGIAnFzxOUzrdmJYDS\" Selected=\"true\"/>",
                                  "<Component IfcGuid=\"3DvyPxGIn8qR0KDwbL_9r1\"/>"})
        EXPECT_NE(visinfo.find(component), std::string::npos) << component << " in\n" << visinfo;
}

// Two Viewpoints elements of one GUID in a topic that name files of their own are two viewpoints:
// the comment naming the GUID keeps the first with its picture, the second gets a GUID of its own,
// shown and logged. The same element named twice stays one viewpoint.
TEST_F(BcfImportTest, TwoViewpointsOfOneGuidInATopicAreKeptApart)
{
    // Distinct bytes, so each viewpoint's picture can be identified.
    const std::string first = std::string(kPng) + "first", second = std::string(kPng) + "second";
    Import(Archive({Entry("bcf.version", Version("2.1")),
                    Entry(kTopic + "/markup.bcf",
                          Markup(kTopic, CommentOn("c0000000-0000-4000-8000-000000000001", kViewpoint) +
                                             ViewpointsOf(kViewpoint, "a.bcfv", "a.png") +
                                             ViewpointsOf(kViewpoint, "a.bcfv", "a.png") +
                                             ViewpointsOf(kViewpoint, "b.bcfv", "b.png"))),
                    Entry(kTopic + "/a.bcfv", Visinfo("", Perspective(1, 2, 3, "60"))),
                    Entry(kTopic + "/b.bcfv", Visinfo("", Perspective(4, 5, 6, "60"))),
                    Entry(kTopic + "/a.png", first, false), Entry(kTopic + "/b.png", second, false)}));
    Topic* topic = Only();
    ASSERT_EQ(topic->Comments.size(), 1u);
    const Viewpoint* named = topic->Comments[0]->Viewpoint.get();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Guid, UnicodeString(pal::FromUtf8(kViewpoint)));
    ASSERT_TRUE(named->Image);
    EXPECT_EQ(std::string(static_cast<const char*>(named->Image->Memory()),
                          static_cast<size_t>(named->Image->Size())),
              first);
    // The second, identical Viewpoints element adds nothing; only the one naming b.bcfv becomes a
    // second viewpoint.
    ASSERT_EQ(topic->LooseViewpoints.size(), 1u) << "the element named twice is one viewpoint";
    const Viewpoint& other = *topic->LooseViewpoints[0];
    EXPECT_TRUE(IsGuidShape(other.Guid));
    // The second viewpoint gets a new, well-formed GUID that differs from the first's regardless
    // of case.
    EXPECT_FALSE(SameGuid(other.Guid, named->Guid));
    ASSERT_TRUE(other.Image);
    EXPECT_EQ(std::string(static_cast<const char*>(other.Image->Memory()),
                          static_cast<size_t>(other.Image->Size())),
              second);
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"topic_guid_renewed"});
    EXPECT_NE(Log().find("guid_of_viewpoint \"" + kViewpoint + "\" -> \"" + pal::ToUtf8(other.Guid.u16()) +
                         "\": guid_repeated"),
              std::string::npos)
        << Log();
}

// A picture of the archive that is cut short (a PNG or a JPEG, the topic's or a viewpoint's) is
// read as it came and kept; the user hears which topic has it. No export writes it under any name:
// the topic goes out without it, and the user hears of that too.
TEST_F(BcfImportTest, ACutPictureIsToldKeptAndNeverExported)
{
    const std::string whole = testkit::NoisePng(6, 4, 22);
    // Gives the stream's bytes, or an empty string when there is no stream or no buffer.
    auto bytesOf = [](const TMemoryStream* stream)
    {
        if (!stream || !std::as_const(*stream).Memory()) return std::string();
        // Size() is not called through a const pointer here, hence the cast after the const
        // checks.
        auto* s = const_cast<TMemoryStream*>(stream);
        return std::string(static_cast<const char*>(std::as_const(*s).Memory()),
                           static_cast<size_t>(s->Size()));
    };
    // Each cut picture is tried once as the topic's snapshot and once as the viewpoint's picture.
    for (const testkit::DamagedPicture& cut : testkit::CutPictures(21))
        for (const bool ofTopic : {true, false})
        {
            SCOPED_TRACE(std::string(cut.what) + (ofTopic ? ", the topic's snapshot" : ", a viewpoint's"));
            Import(
                Archive({Entry("bcf.version", Version("2.1")),
                         Entry(kTopic + "/markup.bcf",
                               Markup(kTopic, CommentOn("c0000000-0000-4000-8000-000000000001", kViewpoint) +
                                                  ViewpointsOf(kViewpoint, "v.bcfv", "v.png"))),
                         Entry(kTopic + "/v.bcfv", Visinfo("", Perspective(1, 2, 3, "60"))),
                         Entry(kTopic + "/snapshot.png", ofTopic ? cut.bytes : whole),
                         Entry(kTopic + "/v.png", ofTopic ? whole : cut.bytes)}));
            Topic* topic = Only();
            ASSERT_TRUE(topic);
            EXPECT_EQ(Messages(),
                      std::vector<std::u16string>{u"pictures_damaged\n\"T\" (" + topic->Guid.u16() + u")"});
            ASSERT_EQ(topic->Comments.size(), 1u);
            ASSERT_TRUE(topic->Comments[0]->Viewpoint);
            // The cut bytes are kept exactly as read, and the whole picture stays whole.
            EXPECT_TRUE(bytesOf(Store().GetImageForTopic(topic)) == (ofTopic ? cut.bytes : whole)) << "kept";
            EXPECT_TRUE(bytesOf(topic->Comments[0]->Viewpoint->Image.get()) == (ofTopic ? whole : cut.bytes))
                << "kept";
            for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0, FileFormat::Bcf_1_0})
            {
                SCOPED_TRACE(static_cast<int>(format));
                // Each format is exported in turn, and the helper checks that the cut bytes appear
                // in no entry.
                ASSERT_NO_FATAL_FAILURE(ExportWithout(m_folder.Path() + "/exported.bcf", format, cut.bytes));
                // BCF 1.0 carries no viewpoint of a comment: it loses none.
                const bool lost = ofTopic || format != FileFormat::Bcf_1_0;
                EXPECT_EQ(LastMessageBoxIs(u"save_pictures_left_out\n\"T\" (" + topic->Guid.u16() + u")"),
                          lost);
            }
        }
}

} // namespace

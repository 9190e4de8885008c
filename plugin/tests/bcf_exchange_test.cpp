// The BCF exporter and importer on a viewer port of the test's own, without the plugin object: a
// topic's view written out and read back reaches the viewer as it was, in the model's unit.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "model/comment.h"
#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/testkit/temp_folder.h"
#include "plugin/bcf_exporter.h"
#include "plugin/bcf_importer.h"
#include "plugin/viewer_port.h"

namespace
{

// A viewer that keeps what the exchange gives it and answers what it asks; the camera and the
// planes stand beside the view state here.
struct PortDouble : ViewerPort
{
    // The scale the exchange converts with. The cases set 0.001 for millimetres and 1.0 for
    // metres.
    double unit = 1.0;
    std::vector<uint8_t> state;
    viewer::DirectionCamera camera{};
    std::vector<viewer::CuttingPlane> planes;
    // Every camera and every non-empty state the exchange set, in call order. This lets a test
    // tell a state that was applied apart from one that was only put back.
    std::vector<viewer::DirectionCamera> cameras;
    std::vector<std::vector<uint8_t>> states;

    UnicodeString Text(const char* key) override { return UnicodeString(key); }
    UnicodeString ModelPath() override { return UnicodeString(); }
    double UnitFactor() override { return unit; }
    std::vector<uint8_t> ViewState() override { return state; }
    void SetViewState(const std::vector<uint8_t>& next) override
    {
        // An empty state is ignored and not recorded, so putting back an empty view leaves both
        // state and states as they were.
        if (next.empty()) return;
        state = next;
        states.push_back(next);
    }
    viewer::DirectionCamera Camera() override { return camera; }
    void SetCamera(const viewer::DirectionCamera& next) override
    {
        camera = next;
        cameras.push_back(next);
    }
    std::vector<viewer::CuttingPlane> ClippingPlanes() override { return planes; }
    void SetClippingPlanes(const std::vector<viewer::CuttingPlane>& next) override
    {
        // Only non-empty plane lists replace planes, so the planes the import set survive an empty
        // list that comes after them.
        if (!next.empty()) planes = next;
    }
    std::vector<uint64_t> Selected() override { return {}; }
    void ClearSelection() override {}
    void Select(const std::vector<uint64_t>&) override {}
    void ShowAll(int32_t) override {}
    bool ShowObjects(const std::vector<uint64_t>&, int32_t) override { return true; }
    std::vector<UnicodeString> ModelProjects() override { return {}; }
    void Project(UnicodeString& id, std::optional<UnicodeString>& name) override
    {
        id = UnicodeString();
        name.reset();
    }
    // Each viewpoint gets the caller's GUID. The tests use this to build both topic and comment
    // viewpoints on the port.
    std::unique_ptr<Viewpoint> NewViewpoint(const UnicodeString& guid) override
    {
        return std::make_unique<Viewpoint>(guid, nullptr);
    }
};

// Compares each coordinate within 1e-9 and labels a failure with the case name.
void ExpectNear(const viewer::Vector3d& a, const viewer::Vector3d& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

} // namespace

TEST(BcfExchange, ATopicsViewGoesOutAndComesBackAsItWas)
{
    struct Case
    {
        const char* name;
        double unit;
        int32_t fov;
        double zoom;
    };
    // Two units crossed with two camera kinds. The orthogonal cases have fov 0 and vary the zoom:
    // 0.5 and 4.0 check that the scale survives the round trip in both directions.
    const Case cases[] = {
        {"perspective, millimetres", 0.001, 50, 1.0},
        {"perspective, metres", 1.0, 45, 1.0},
        {"orthogonal, millimetres", 0.001, 0, 0.5},
        {"orthogonal, metres", 1.0, 0, 4.0},
    };
    for (const Case& c : cases)
    {
        // A fresh folder per case, so every export writes a new archive.
        TempDirectory folder("ambrelon-bcf-exchange");
        const std::u16string path = pal::FromUtf8(folder.Path() + "/topics.bcf");
        PortDouble port;
        port.unit = c.unit;
        // The viewer's current view, {7, 7}. The export must put it back after showing the topic's
        // own state {4, 5}.
        port.state = {7, 7};
        port.camera.view_point = {1000, -2000, 3000};
        port.camera.direction = {0, 1, 0};
        port.camera.up = {0, 0, 1};
        port.camera.fov = c.fov;
        port.camera.zoom = c.zoom;
        viewer::CuttingPlane plane{};
        plane.location = {10, 20, 30};
        plane.direction = {0, 0, 1};
        port.planes = {plane};
        // Copies taken before the export, because the port's camera and planes are reset before
        // the import.
        const viewer::DirectionCamera shown = port.camera;
        const std::vector<viewer::CuttingPlane> cut = port.planes;

        TLCommentFile out;
        Topic* topic = out.CreateTopic();
        topic->Title = u"view";
        topic->OwnViewpoint = port.NewViewpoint(CreateGuidString());
        // The topic's stored view state. The exporter shows it on the port before reading the
        // camera, which is why states.front() is {4, 5} below.
        out.SetViewerStateForTopic(topic, std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{4, 5}));
        FileTLFWriter writer(path, FileFormat::Bcf_2_1, u"", true);
        // A null result means the exporter refused nothing.
        EXPECT_EQ(BcfExporter(port).Run(out, writer, false), nullptr) << c.name;
        ASSERT_TRUE(writer.finish()) << c.name;
        EXPECT_EQ(port.states.front(), (std::vector<uint8_t>{4, 5}))
            << c.name << ": the topic's view is shown";
        EXPECT_EQ(port.state, (std::vector<uint8_t>{7, 7})) << c.name << ": the view is put back";

        // Reset so that whatever the import applies can only have come from the archive. cameras
        // is not cleared, so asserting exactly one camera below also shows that the export itself
        // set no camera.
        port.camera = {};
        port.planes.clear();
        port.states.clear();
        // The view the importer applies before a topic's camera. In millimetres the camera at
        // {1000, -2000, 3000} is stored scaled, and it must come back as the original numbers
        // within 1e-9.
        const std::vector<uint8_t> defaultView{9};
        FileTLFReader reader(path, u"");
        std::vector<UnicodeString> entries;
        // Refusal fills entries with the archive's listing before the import runs, and Run works
        // from that list.
        ASSERT_EQ(BcfImporter::Refusal(reader, entries), nullptr) << c.name;
        TLCommentFile in;
        BcfImporter importer(in, reader, port, defaultView);
        const BcfImporter::Result result = importer.Run(entries);
        EXPECT_EQ(result.refused, nullptr) << c.name;
        EXPECT_FALSE(result.failed) << c.name;
        EXPECT_TRUE(result.viewsCaptured) << c.name;
        ASSERT_EQ(port.cameras.size(), 1u) << c.name;
        const viewer::DirectionCamera& back = port.cameras[0];
        ExpectNear(back.view_point, shown.view_point, c.name);
        ExpectNear(back.direction, shown.direction, c.name);
        ExpectNear(back.up, shown.up, c.name);
        EXPECT_EQ(back.fov, shown.fov) << c.name;
        EXPECT_NEAR(back.zoom, shown.zoom, 1e-9) << c.name;
        ASSERT_EQ(port.planes.size(), 1u) << c.name;
        ExpectNear(port.planes[0].location, cut[0].location, c.name);
        ExpectNear(port.planes[0].direction, cut[0].direction, c.name);
        // During the import the only state set is the default view, applied once.
        EXPECT_EQ(port.states, std::vector<std::vector<uint8_t>>{defaultView})
            << c.name << ": applied over the default view";
        ASSERT_EQ(in.GetTopicCount(), 1u) << c.name;
        Topic* read = in.GetTopic(0);
        EXPECT_EQ(read->Guid, topic->Guid) << c.name;
        // The captured state is the default view, not the exported {4, 5}, because the capture is
        // taken after the default was applied.
        std::vector<uint8_t>* captured = in.GetViewerStateForTopic(read);
        ASSERT_NE(captured, nullptr) << c.name;
        EXPECT_EQ(*captured, defaultView) << c.name << ": the view captured is the one applied";
    }
}

// Topics of one GUID and viewpoints of one GUID, however the store came to hold them, go out each
// under a GUID of its own: no entry name twice, and every topic comes back.
TEST(BcfExchange, TopicsAndViewpointsSharingAGuidGoOutEachUnderItsOwn)
{
    // Sixty topics, so each of the three GUID spellings below occurs twenty times.
    constexpr int kTopics = 60;
    const UnicodeString topicGuid = u"0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    const UnicodeString viewpointGuid = u"8dc86298-9737-40b4-a448-98a9e953293a";
    const std::string topicPicture = testkit::NoisePng(3, 2, 1),
                      viewpointPicture = testkit::NoisePng(2, 2, 2);
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0, FileFormat::Bcf_1_0})
    {
        SCOPED_TRACE(static_cast<int>(format));
        TempDirectory folder("ambrelon-bcf-exchange");
        const std::u16string path = pal::FromUtf8(folder.Path() + "/topics.bcf");
        PortDouble port;
        TLCommentFile out;
        for (int i = 0; i < kTopics; ++i)
        {
            Topic* topic = out.CreateTopic();
            topic->Title = UnicodeString(std::to_string(i).c_str());
            // Every third topic spells the same GUID plainly, in upper case, or in braces. All
            // three spellings must still go out under different entry names.
            topic->Guid = i % 3 == 0   ? topicGuid
                          : i % 3 == 1 ? topicGuid.UpperCase()
                                       : u"{" + topicGuid + u"}";
            auto picture = std::make_unique<TMemoryStream>();
            picture->WriteBuffer(topicPicture.data(), static_cast<int>(topicPicture.size()));
            out.SetImageForTopic(topic, std::move(picture));
            Comment* comment = out.CreateComment(topic);
            comment->Author = u"ewa";
            // All comment viewpoints share one GUID and are filed under it in their topic's map,
            // so the export must rename them as well.
            comment->Viewpoint = port.NewViewpoint(viewpointGuid);
            comment->Viewpoint->Image = std::make_unique<TMemoryStream>();
            comment->Viewpoint->Image->WriteBuffer(viewpointPicture.data(),
                                                   static_cast<int>(viewpointPicture.size()));
            topic->ViewpointsByGuid[viewpointGuid] = comment->Viewpoint.get();
        }
        FileTLFWriter writer(path, format, u"", true);
        EXPECT_EQ(BcfExporter(port).Run(out, writer, false), nullptr);
        ASSERT_TRUE(writer.finish());

        FileTLFReader reader(path, u"");
        std::vector<UnicodeString> entries;
        reader.get_file_list(entries);
        std::set<std::u16string> names;
        size_t markups = 0;
        for (const UnicodeString& entry : entries)
        {
            // Names are compared upper-cased, so two entries that differ only by case would still
            // count as a clash.
            EXPECT_TRUE(names.insert(entry.UpperCase().u16()).second) << pal::ToUtf8(entry.u16());
            // One markup per topic. Sixty markups means no topic was merged into another.
            markups += entry.u16().ends_with(u"/markup.bcf");
        }
        EXPECT_EQ(markups, static_cast<size_t>(kTopics));
        ASSERT_EQ(BcfImporter::Refusal(reader, entries), nullptr);
        TLCommentFile in;
        const BcfImporter::Result result = BcfImporter(in, reader, port, {}).Run(entries);
        EXPECT_FALSE(result.failed);
        // The export's GUIDs are distinct, so the importer has no GUID to renew.
        EXPECT_FALSE(result.renewedGuids) << "what we write needs no renewal";
        ASSERT_EQ(in.GetTopicCount(), static_cast<uint32_t>(kTopics));
        std::set<std::u16string> guids;
        for (Topic* topic : in.Topics)
        {
            EXPECT_TRUE(guids.insert(GuidKey(topic->Guid)).second);
            EXPECT_TRUE(in.GetImageForTopic(topic));
            // BCF 1.0 writes no comment viewpoints, so only topic GUIDs are checked there. In 2.x
            // the viewpoint GUIDs go into the same set, so a viewpoint may not reuse a topic's
            // GUID either.
            if (format == FileFormat::Bcf_1_0) continue;
            ASSERT_EQ(topic->Comments.size(), 1u);
            ASSERT_TRUE(topic->Comments[0]->Viewpoint);
            EXPECT_TRUE(guids.insert(GuidKey(topic->Comments[0]->Viewpoint->Guid)).second);
        }
    }
}

// The plugin's BCF import in the host, in this process: the archives of other tools read field by
// field with their components resolved against the models they were made on, hand-made BCF 1.0
// archives, round trips through our export, a model in millimetres, objects the model lacks with
// the log beside the model, and refused archives that leave the topics as they were.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/tests/raw_zip.h"
#include "archive/tests/test_files.h"
#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/dateutils.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/testkit/utf8_texts.h"
#include "platform/win32/message_box.h"

using talmora::Talmora;
namespace fs = std::filesystem;

namespace
{

// Converts each text with the single-text U8 overload, in order, so lists compare as std::string
// vectors with readable failures.
std::vector<std::string> U8(const std::vector<UnicodeString>& texts)
{
    std::vector<std::string> out;
    for (const UnicodeString& text : texts)
        out.push_back(U8(text));
    return out;
}

// A UTC clock time as the local date-time the plugin holds.
TDateTime Utc(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    // timegm reads the fields as UTC and localtime_r turns that instant into local fields: at
    // UTC+2, Utc(2015, 6, 21, 12, 0, 0) becomes 14:00 the same day.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const std::time_t when = timegm(&t);
    std::tm local{};
    localtime_r(&when, &local);
    // Milliseconds bypass the conversion, as time_t holds whole seconds, and go to EncodeDateTime
    // unchanged.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, msec);
}

// Each test opens a model copied into its own folder, imports archives through the probe plugin
// and reads the result from the plugin's topic store.
class BcfImportHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the shared archives and models the tests are skipped, not failed.
        if (!fs::exists(kSharedBcf + "2.1/MaximumInformation.bcf") ||
            !fs::exists(kSharedIfc + "IfcPile_01.ifc"))
            GTEST_SKIP() << "shared BCF archives or models not found under " << kShared;
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        m_host.AddFakePlugin("korvane.dll");
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(AMBRELON_PROBE_PATH);
        // Each entry point is found by name in the probe; a missing one gives null and stops the
        // test at the assertion below.
        auto find = [&](const char* name) { return dlsym(probe.handle, name); };
        m_import = reinterpret_cast<void (*)(const char16_t*)>(find("probe_import_bcf"));
        m_export = reinterpret_cast<bool (*)(const char16_t*, int32_t)>(find("probe_export_bcf"));
        m_store = reinterpret_cast<TLCommentFile* (*)()>(find("probe_store"));
        m_newTopic = reinterpret_cast<Topic* (*)()>(find("probe_new_topic"));
        m_newComment = reinterpret_cast<void (*)(int32_t)>(find("probe_new_comment"));
        m_show = reinterpret_cast<void (*)(int32_t, bool)>(find("probe_show_topic"));
        ASSERT_TRUE(m_import && m_export && m_store && m_newTopic && m_newComment && m_show);
    }
    void TearDown() override
    {
        pal::ClearMessageBoxAnswers();
        m_host.UnloadPlugins();
    }
    void Run(const std::string& script) { m_runner.RunText(script, CaseFolder().string(), "session.tls"); }
    // The model, copied into the test's folder so that the import's log may go beside it.
    void Open(const std::string& model)
    {
        // The copy is made once per test folder and reused by later calls for the same model; the
        // import's log goes beside this copy, not beside the shared model.
        const fs::path copy = CaseFolder() / model;
        if (!fs::exists(copy)) fs::copy_file(kSharedIfc + model, copy);
        Run("open " + copy.string() + "\n");
    }
    void Import(const fs::path& archive)
    {
        pal::ClearShownMessageBoxes();
        m_import(pal::FromUtf8(archive.string()).c_str());
    }
    bool Export(const fs::path& path, int32_t format)
    {
        pal::ClearShownMessageBoxes();
        // Only formats other than 1 ask about packing, and IDNO means the model is never packed
        // here.
        if (format != 1) pal::PushMessageBoxAnswer(IDNO);
        const bool ok = m_export(pal::FromUtf8(path.string()).c_str(), format);
        pal::ClearMessageBoxAnswers();
        // The export's boxes are cleared, so Messages() after a following Import holds only the
        // import's.
        pal::ClearShownMessageBoxes();
        return ok;
    }
    std::vector<std::u16string> Messages() const
    {
        std::vector<std::u16string> texts;
        for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    TLCommentFile& Store() { return *m_store(); }
    Topic* TopicOf(const char16_t* guid)
    {
        // A missing topic is recorded with its GUID, but null is returned, so callers still assert
        // before using it.
        Topic* topic = Store().FindTopic(guid);
        EXPECT_NE(topic, nullptr) << pal::ToUtf8(guid);
        return topic;
    }
    // Maps an IFC GUID to the host's object id; Ids keeps the given order, so vector comparisons
    // check order as well as content.
    uint64_t Id(const char* guid) const { return m_host.ObjectIdOfGuid(guid); }
    std::vector<uint64_t> Ids(std::initializer_list<const char*> guids) const
    {
        std::vector<uint64_t> ids;
        for (const char* guid : guids)
            ids.push_back(Id(guid));
        return ids;
    }

    // Members are built in declaration order: the stream before the host and runner that take it,
    // the host before the runner.
    std::ostringstream m_out;
    Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
    void (*m_import)(const char16_t*) = nullptr;
    bool (*m_export)(const char16_t*, int32_t) = nullptr;
    TLCommentFile* (*m_store)() = nullptr;
    Topic* (*m_newTopic)() = nullptr;
    void (*m_newComment)(int32_t) = nullptr;
    void (*m_show)(int32_t, bool) = nullptr;
};

TEST_F(BcfImportHostTest, MaximumInformationReadsEveryField)
{
    Open("IfcPile_01.ifc");
    Import(kSharedBcf + "2.1/MaximumInformation.bcf");
    // The message shows the first box's text only when there is one, so Messages()[0] is never
    // read on an empty list.
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
    EXPECT_EQ(U8(Store().ProjectId), "F338B6F0-A93E-40FF-A4D6-6117CD21EC2A");
    EXPECT_EQ(U8(Store().ProjectName), "BCF API Implementation");
    EXPECT_EQ(U8(Store().ExtensionSchema), "extensions.xsd");
    // The project's lists come from the archive's extensions schema, in its order.
    EXPECT_EQ(U8(Store().Lists[TopicList::TopicType]),
              (std::vector<std::string>{"Architecture", "Hidden Type", "Structural"}));
    EXPECT_EQ(U8(Store().Lists[TopicList::TopicStatus]),
              (std::vector<std::string>{"Finished status", "Open", "Closed"}));
    EXPECT_EQ(U8(Store().Lists[TopicList::Label]),
              (std::vector<std::string>{"Architecture", "IT Development", "Management", "Mechanical",
                                        "Structural"}));
    EXPECT_EQ(U8(Store().Lists[TopicList::SnippetType]), (std::vector<std::string>{"IFC2X3", "PDF", "XLSX"}));
    EXPECT_EQ(U8(Store().Lists[TopicList::Priority]), (std::vector<std::string>{"Low", "High", "Medium"}));
    EXPECT_EQ(U8(Store().Lists[TopicList::UserIdType]),
              (std::vector<std::string>{"dangl@iabi.eu", "linhard@iabi.eu"}));
    // The archive's Stage enumeration is empty, and an empty enumeration leaves the existing list
    // in place.
    EXPECT_FALSE(Store().Lists[TopicList::Stage].empty()) << "an empty enumeration keeps the user's list";
    ASSERT_EQ(Store().GetTopicCount(), 2u);

    Topic* topic = TopicOf(u"63E78882-7C6A-4BF7-8982-FC478AFB9C97");
    ASSERT_TRUE(topic);
    EXPECT_EQ(U8(topic->TopicType), "Structural");
    EXPECT_EQ(U8(topic->TopicStatus), "Open");
    EXPECT_EQ(U8(topic->ReferenceLink), "https://bim--it.net");
    EXPECT_EQ(U8(topic->Title), "Maximum Content");
    EXPECT_EQ(U8(topic->Priority), "High");
    EXPECT_EQ(topic->Index, 0);
    EXPECT_EQ(U8(topic->Labels), (std::vector<std::string>{"Structural", "IT Development"}));
    // A tolerance of 1e-8 day is under a millisecond, as TDateTime counts days.
    EXPECT_NEAR(topic->CreationDate.Val, Utc(2015, 6, 21, 12, 0, 0).Val, 1e-8);
    EXPECT_EQ(U8(topic->CreationAuthor), "dangl@iabi.eu");
    EXPECT_NEAR(topic->ModifiedDate.Val, Utc(2015, 6, 21, 14, 22, 47).Val, 1e-8);
    EXPECT_EQ(U8(topic->ModifiedAuthor), "dangl@iabi.eu");
    EXPECT_EQ(U8(topic->AssignedTo), "linhard@iabi.eu");
    EXPECT_EQ(U8(topic->Description), "This is a topic with all informations present.");
    ASSERT_TRUE(topic->BimSnippet);
    EXPECT_EQ(U8(topic->BimSnippet->SnippetType), "JSON");
    EXPECT_FALSE(topic->BimSnippet->isExternal);
    EXPECT_EQ(U8(topic->BimSnippet->Reference), "JsonElement.json");
    EXPECT_EQ(U8(topic->BimSnippet->ReferenceSchema), "http://json-schema.org");
    ASSERT_EQ(topic->DocumentReferences.size(), 2u);
    EXPECT_TRUE(topic->DocumentReferences[0]->isExternal);
    EXPECT_EQ(U8(topic->DocumentReferences[0]->ReferencedDocument),
              "https://github.com/BuildingSMART/BCF-XML");
    // The archive's own words for the BCF repository: "GitHub BCF" and one more word of 13 letters.
    const std::string description = U8(topic->DocumentReferences[0]->Description);
    EXPECT_EQ(description.substr(0, 11), "GitHub BCF ");
    EXPECT_EQ(description.size(), 24u);
    EXPECT_FALSE(topic->DocumentReferences[1]->isExternal);
    EXPECT_EQ(U8(topic->DocumentReferences[1]->ReferencedDocument), "../markup.xsd");
    Topic* related = TopicOf(u"5019D939-62A4-45D9-B205-FAB602C98FE8");
    ASSERT_TRUE(related);
    // A related topic is held as that topic's title followed by its GUID in parentheses.
    EXPECT_EQ(U8(topic->RelatedTopics),
              (std::vector<std::string>{U8(related->Title) + " (5019D939-62A4-45D9-B205-FAB602C98FE8)"}));

    ASSERT_EQ(topic->Comments.size(), 4u);
    const Comment& first = *topic->Comments[0];
    EXPECT_EQ(U8(first.Guid), "780FAE52-C432-42BE-ADEA-FF3E7A8CD8E1");
    EXPECT_NEAR(first.Date.Val, Utc(2015, 8, 31, 12, 40, 17).Val, 1e-8);
    EXPECT_EQ(U8(first.Author), "dangl@iabi.eu");
    EXPECT_EQ(U8(first.CommentText).substr(0, 33), "This is an unmodified topic at th");
    EXPECT_FALSE(first.Viewpoint);
    const Comment& fourth = *topic->Comments[3];
    EXPECT_NEAR(fourth.ModifiedDate.Val, Utc(2015, 8, 31, 16, 7, 11).Val, 1e-8);
    EXPECT_EQ(U8(fourth.ModifiedAuthor), "dangl@iabi.eu");

    // The third comment's viewpoint, resolved against the model it was made on.
    const Comment& third = *topic->Comments[2];
    ASSERT_TRUE(third.Viewpoint);
    const Viewpoint& viewpoint = *third.Viewpoint;
    EXPECT_EQ(U8(viewpoint.Guid), "8dc86298-9737-40b4-a448-98a9e953293a");
    // Selection and exceptions are mapped to model ids in the archive's order; none is zero, so
    // every selected GUID exists in this model.
    EXPECT_EQ(viewpoint.Selection,
              Ids({"0cSRUx$EX1NRjqiKcYQ$a0", "1jQQiGIAnFzxOUzrdmJYDS", "0fdpeZZEX3FwJ7x0ox5kzF",
                   "23Zwlpd71EyvHlH6OZ77nK", "1OpjQ1Nlv4sQuTxfUC_8zS"}));
    EXPECT_EQ(viewpoint.Exceptions,
              Ids({"0Gl71cVurFn8bxAOox6M4X", "23Zwlpd71EyvHlH6OZ77nK", "3DvyPxGIn8qR0KDwbL_9r1",
                   "0fdpeZZEX3FwJ7x0ox5kzF", "1OpjQ1Nlv4sQuTxfUC_8zS"}));
    for (uint64_t id : viewpoint.Selection)
        EXPECT_NE(id, 0u);
    EXPECT_EQ(viewpoint.DefaultVisibility, 1);
    ASSERT_EQ(viewpoint.Coloring.size(), 1u);
    // Colouring is keyed by colour value and maps to the objects in the archive's order.
    EXPECT_EQ(viewpoint.Coloring.begin()->first, 0xFFDB9834u);
    EXPECT_EQ(viewpoint.Coloring.begin()->second, Ids({"0fdpeZZEX3FwJ7x0ox5kzF", "23Zwlpd71EyvHlH6OZ77nK",
                                                       "1OpjQ1Nlv4sQuTxfUC_8zS", "0cSRUx$EX1NRjqiKcYQ$a0"}));
    ASSERT_EQ(viewpoint.Lines.size(), 3u);
    // Lines in the model's millimetres, as the camera.
    EXPECT_DOUBLE_EQ(viewpoint.Lines[2].end.x, 1000.0);
    ASSERT_TRUE(viewpoint.Image);
    // The snapshot is kept whole, 43748 bytes, under the archive's file name.
    EXPECT_EQ(viewpoint.Image->Size(), 43748);
    EXPECT_EQ(U8(viewpoint.SnapshotFile), "Snapshot_8dc86298-9737-40b4-a448-98a9e953293a.png");
    ASSERT_TRUE(viewpoint.State);
    // The captured view holds the viewpoint's camera (metres, the model's millimetres) and planes.
    ASSERT_DOUBLE_EQ(m_host.UnitFactor(), 0.001);
    // The captured view is serialized bytes; parsing them gives the camera in millimetres and the
    // clipping planes.
    auto state = talmora::ViewState::Parse(viewpoint.State->data(), viewpoint.State->size());
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->camera.view_point.x, 12208.8897788292, 1e-6);
    EXPECT_EQ(state->camera.fov, 60);
    ASSERT_EQ(state->planes.size(), 2u);
    EXPECT_DOUBLE_EQ(state->planes[0].direction.z, -1.0);

    // Viewpoints no comment names stay with the topic.
    ASSERT_EQ(topic->LooseViewpoints.size(), 2u);
    EXPECT_EQ(topic->ViewpointsByGuid.size(), 3u);
    EXPECT_TRUE(topic->LooseViewpoints[0]->Image);
    // Capturing views during the import leaves ModifiedDate at the archive's value.
    EXPECT_NEAR(topic->ModifiedDate.Val, Utc(2015, 6, 21, 14, 22, 47).Val, 1e-8)
        << "capturing a view is no edit";
}

TEST_F(BcfImportHostTest, SmallArchivesOfOtherTools)
{
    Open("Architectural.ifc");
    Import(kSharedBcf + "2.1/DocumentReferenceExternal.bcf");
    Topic* topic = TopicOf(u"1b66b5cb-18b4-4edd-a700-d02c3a673710");
    ASSERT_TRUE(topic);
    EXPECT_EQ(U8(topic->Title), "Document Reference External");
    ASSERT_EQ(topic->DocumentReferences.size(), 1u);
    EXPECT_TRUE(topic->DocumentReferences[0]->isExternal);
    EXPECT_EQ(U8(topic->DocumentReferences[0]->Description), "BCFv1 Markup Schema");

    Import(kSharedBcf + "2.1/ExternalBIMSnippet.bcf");
    // Each import replaces the topics, so the previous archive's topic is gone.
    EXPECT_EQ(Store().GetTopicCount(), 1u) << "an import replaces the topics";
    topic = TopicOf(u"c26df753-b8af-42f2-b7cf-81a70b49f362");
    ASSERT_TRUE(topic && topic->BimSnippet);
    EXPECT_TRUE(topic->BimSnippet->isExternal);
    EXPECT_EQ(U8(topic->BimSnippet->Reference), "http://bimfiles.example.com/JsonElement.json");

    Import(kSharedBcf + "2.1/MinimumInformation.bcf");
    topic = TopicOf(u"9898DE65-C0CE-414B-857E-1DF97FFAED8D");
    ASSERT_TRUE(topic);
    EXPECT_EQ(U8(topic->CreationAuthor), "Developer@example.com");
    // An archive without Index gives -1, and an absent status stays empty.
    EXPECT_EQ(topic->Index, -1);
    EXPECT_TRUE(topic->TopicStatus.IsEmpty());
    // Messages holds only the last import's boxes, as Import clears them first.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BcfImportHostTest, ComponentSelectionResolvesAgainstItsModel)
{
    Open("Estructura.ifc");
    Import(kSharedBcf + "2.1/ComponentSelection.bcf");
    EXPECT_TRUE(Messages().empty());
    Topic* topic = TopicOf(u"42929e02-f00f-4db8-918e-0fbbc64a45d3");
    ASSERT_TRUE(topic);
    // No comment names the viewpoint: the topic keeps it.
    ASSERT_EQ(topic->LooseViewpoints.size(), 1u);
    const Viewpoint& viewpoint = *topic->LooseViewpoints[0];
    EXPECT_EQ(viewpoint.Selection,
              Ids({"1GU8BMEqHBQxVAbwRD$4Jj", "0AQJSsoeDDvwVqSNcwjy55", "3DOu_tSXP6evQgY8Ml4CtC"}));
    // No id is zero, so every component GUID was found in this model.
    EXPECT_EQ(std::count(viewpoint.Selection.begin(), viewpoint.Selection.end(), 0u), 0);
    EXPECT_EQ(viewpoint.DefaultVisibility, 1);
    EXPECT_TRUE(viewpoint.Exceptions.empty());
    EXPECT_EQ(viewpoint.Image->Size(), 74138);
}

TEST_F(BcfImportHostTest, Bcf20ArchivesOfOtherTools)
{
    Open("Architectural.ifc");
    Import(kSharedBcf + "2.0/MultipleTopics.bcfzip");
    ASSERT_EQ(Store().GetTopicCount(), 3u);
    EXPECT_EQ(U8(Store().ProjectId), "multiple_topics");
    EXPECT_EQ(U8(Store().ProjectName), "Multiple Topics");
    Topic* three = TopicOf(u"33b0e849-72f1-434c-88e1-b7b3b8c27f38");
    ASSERT_TRUE(three);
    EXPECT_EQ(U8(three->TopicType), "Request");
    EXPECT_EQ(U8(three->ReferenceLink), "http://www.referencethree.com");
    EXPECT_EQ(three->Index, 2);
    // 10:38:46.5967804+03:00 is 07:38:46 UTC.
    EXPECT_NEAR(three->CreationDate.Val, Utc(2015, 6, 9, 7, 38, 46, 596).Val, 2e-8);
    ASSERT_EQ(three->Comments.size(), 1u);
    EXPECT_EQ(U8(three->Comments[0]->VerbalStatus), "Open");
    EXPECT_EQ(U8(three->Comments[0]->Status), "Request");
    ASSERT_TRUE(three->Comments[0]->Viewpoint);
    EXPECT_EQ(U8(three->Comments[0]->Viewpoint->ViewpointFile), "viewpoint.bcfv");
    ASSERT_TRUE(three->Comments[0]->Viewpoint->Image);
    EXPECT_EQ(three->Comments[0]->Viewpoint->Image->Size(), 212613);
    // The store finds an image for the topic.
    EXPECT_NE(Store().GetImageForTopic(three), nullptr);
    // A comment naming a viewpoint GUID that no Viewpoints element has keeps none.
    Topic* two = TopicOf(u"402d5148-88ef-4510-8b9d-e632602541c6");
    ASSERT_TRUE(two && two->Comments.size() == 1u);
    // The topic itself is still read, only the comment's viewpoint is dropped.
    EXPECT_FALSE(two->Comments[0]->Viewpoint);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));

    Import(kSharedBcf + "2.0/CommentsWithoutViewpoints.bcfzip");
    Topic* topic = TopicOf(u"8ac78763-2e73-4b88-8549-a5bfb45f7133");
    ASSERT_TRUE(topic);
    ASSERT_EQ(topic->Comments.size(), 3u);
    EXPECT_TRUE(topic->Comments[0]->Viewpoint);
    EXPECT_FALSE(topic->Comments[1]->Viewpoint);
    EXPECT_EQ(U8(topic->Comments[2]->Status), "Error");
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
}

TEST_F(BcfImportHostTest, HandMadeBcf10Archive)
{
    Open("Estructura.ifc");
    const std::string topic = "5a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    // As in 1.0, the comments sit beside the topic and name it by Topic Guid; the header names one
    // IFC project.
    const std::string markup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Header><File "
        "IfcProject=\"3LIQL2UvjC6xkGKOQxhhVW\"/>"
        "</Header><Topic Guid=\"" +
        topic +
        "\"><ReferenceLink>not read in 1.0</ReferenceLink><Title>Stütze prüfen</Title></Topic>"
        "<Comment Guid=\"c0000000-0000-4000-8000-000000000001\"><Status>Unknown</Status>"
        "<Date>2014-03-04T05:06:07Z</Date><Author>ewa</Author><Comment>The description</Comment>"
        "<Topic Guid=\"" +
        topic +
        "\"/></Comment><Comment "
        "Guid=\"c0000000-0000-4000-8000-000000000002\"><VerbalStatus>Open</VerbalStatus>"
        "<Status>Error</Status><Date>2014-03-05T05:06:07Z</Date><Author>jan</Author><Comment>A "
        "reply</Comment>"
        "<Topic Guid=\"" +
        topic + "\"/></Comment></Markup>";
    // An orthogonal camera with a scale of 20 and two components, one with child elements and one
    // empty.
    const std::string visinfo =
        "<?xml version=\"1.0\"?><VisualizationInfo><Components>"
        "<Component IfcGuid=\"1GU8BMEqHBQxVAbwRD$4Jj\"><OriginatingSystem>x</OriginatingSystem>"
        "</Component><Component IfcGuid=\"0AQJSsoeDDvwVqSNcwjy55\"/></Components>"
        "<OrthogonalCamera><CameraViewPoint><X>1</X><Y>2</Y><Z>3</Z></CameraViewPoint>"
        "<CameraDirection><X>0</X><Y>0</Y><Z>-1</Z></CameraDirection><CameraUpVector><X>0</X>"
        "<Y>1</Y><Z>0</Z></CameraUpVector><ViewToWorldScale>20</ViewToWorldScale>"
        "</OrthogonalCamera></VisualizationInfo>";
    const fs::path archive = CaseFolder() / "v10.bcfzip";
    std::ofstream(archive, std::ios::binary)
        << BuildRawZip({Entry(topic + "/markup.bcf", markup), Entry(topic + "/viewpoint.bcfv", visinfo),
                        Entry(topic + "/snapshot.png", testkit::NoisePng(4, 3, 1), false)});
    Import(archive);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
    ASSERT_EQ(Store().GetTopicCount(), 1u);
    Topic* read = Store().GetTopic(0);
    EXPECT_EQ(U8(read->Title), "Stütze prüfen");
    // ReferenceLink is not read from a 1.0 archive.
    EXPECT_TRUE(read->ReferenceLink.IsEmpty());
    // The first comment gives the topic its author, date and description.
    EXPECT_EQ(U8(read->CreationAuthor), "ewa");
    EXPECT_NEAR(read->CreationDate.Val, Utc(2014, 3, 4, 5, 6, 7).Val, 1e-8);
    EXPECT_EQ(U8(read->Description), "The description");
    ASSERT_EQ(read->Comments.size(), 1u);
    EXPECT_EQ(U8(read->Comments[0]->Author), "jan");
    EXPECT_EQ(U8(read->Comments[0]->VerbalStatus), "Open");
    EXPECT_EQ(U8(read->Comments[0]->Status), "Error");
    // The topic's components come from the viewpoint file, in its order.
    EXPECT_EQ(read->Components, Ids({"1GU8BMEqHBQxVAbwRD$4Jj", "0AQJSsoeDDvwVqSNcwjy55"}));
    ASSERT_NE(Store().GetImageForTopic(read), nullptr);
    // The topic's view: its objects selected, the camera of the file.
    std::vector<uint8_t>* captured = Store().GetViewerStateForTopic(read);
    ASSERT_TRUE(captured);
    auto state = talmora::ViewState::Parse(captured->data(), captured->size());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->selected, read->Components);
    // A field of view of 0 marks the orthogonal camera.
    EXPECT_EQ(state->camera.fov, 0);
    // Zoom is the unit factor over the scale: 0.001 / 20 = 0.00005.
    EXPECT_NEAR(state->camera.zoom, 1.0 / (20.0 / m_host.UnitFactor()), 1e-12);
    // 2 metres in the file become 2 / 0.001 = 2000 millimetres.
    EXPECT_NEAR(state->camera.view_point.y, 2.0 / m_host.UnitFactor(), 1e-9);

    // Our own BCF 1.0 export reads back the same.
    const fs::path again = CaseFolder() / "again10.bcfzip";
    // Exported as BCF 1.0 and imported again, the first comment must again turn into the
    // description.
    ASSERT_TRUE(Export(again, 1));
    Import(again);
    ASSERT_EQ(Store().GetTopicCount(), 1u);
    read = Store().GetTopic(0);
    EXPECT_EQ(U8(read->Title), "Stütze prüfen");
    EXPECT_EQ(U8(read->Description), "The description");
    EXPECT_EQ(U8(read->CreationAuthor), "ewa");
    ASSERT_EQ(read->Comments.size(), 1u);
    EXPECT_EQ(U8(read->Comments[0]->CommentText), "A reply");
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
}

TEST_F(BcfImportHostTest, RoundTripsThroughOurExportLoseNothing)
{
    struct Case
    {
        const char* archive;
        const char* model;
        int32_t format;
    } cases[] = {{"2.1/MaximumInformation.bcf", "IfcPile_01.ifc", 2},
                 {"2.0/MultipleTopics.bcfzip", "Architectural.ifc", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archive);
        Open(c.model);
        Import(kSharedBcf + c.archive);
        // Each topic as text, with its comments and viewpoints.
        auto describe = [&]()
        {
            std::vector<std::string> topics;
            for (Topic* topic : Store().Topics)
            {
                std::string text = U8(topic->Guid) + "|" + U8(topic->Title) + "|" + U8(topic->TopicStatus) +
                                   "|" + U8(topic->TopicType) + "|" + U8(topic->Priority) + "|" +
                                   std::to_string(topic->Index) + "|" + U8(topic->ReferenceLink) + "|" +
                                   U8(topic->AssignedTo) + "|" + U8(topic->Description) + "|" +
                                   std::to_string(std::llround(topic->CreationDate.Val * 86400)) + "|" +
                                   std::to_string(topic->DocumentReferences.size()) + "|" +
                                   std::to_string(topic->RelatedTopics.size()) + "|loose " +
                                   std::to_string(topic->LooseViewpoints.size());
                for (const UnicodeString& label : topic->Labels)
                    text += "|L:" + U8(label);
                for (const auto& comment : topic->Comments)
                {
                    text += "|C:" + U8(comment->Guid) + ":" + U8(comment->Author) + ":" +
                            U8(comment->CommentText);
                    if (const Viewpoint* v = comment->Viewpoint.get())
                        text += ":V" + std::to_string(v->Selection.size()) + "/" +
                                std::to_string(v->Exceptions.size()) + "/" +
                                std::to_string(v->DefaultVisibility) + "/" +
                                std::to_string(v->Coloring.size()) + "/" +
                                std::to_string(v->Image ? v->Image->Size() : -1);
                }
                topics.push_back(text);
            }
            // Sorted so the comparison does not depend on the order the store keeps topics in.
            std::sort(topics.begin(), topics.end());
            return topics;
        };
        const std::vector<std::string> before = describe();
        ASSERT_FALSE(before.empty());
        // One archive name per format, so the 2.1 and 2.0 round trips write separate files.
        const fs::path ours = CaseFolder() / (std::string("ours") + std::to_string(c.format) + ".bcf");
        ASSERT_TRUE(Export(ours, c.format));
        Import(ours);
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pal::ToUtf8(Messages()[0]));
        // After exporting and importing again, every topic must read the same as before.
        EXPECT_EQ(describe(), before);
    }
}

TEST_F(BcfImportHostTest, AModelInMillimetresGetsItsCameraBack)
{
    Open("Architectural.ifc");
    ASSERT_DOUBLE_EQ(m_host.UnitFactor(), 0.001);
    // The camera and plane are set in millimetres and taken by the new topic and its comment.
    viewer::DirectionCamera camera{};
    camera.view_point = {12500.25, -3400.5, 8000};
    camera.direction = {0, 0.6, -0.8};
    camera.up = {0, 0.8, 0.6};
    camera.zoom = 1.0;
    camera.fov = 50;
    m_host.View().camera = camera;
    m_host.View().planes = {viewer::CuttingPlane{{0, 0, -1}, {100, 200, 2500}}};
    m_newTopic();
    m_newComment(0);
    const fs::path archive = CaseFolder() / "mm.bcf";
    // Exported as 2.1, in metres.
    ASSERT_TRUE(Export(archive, 2));
    // The view is cleared so the camera seen after showing the topic must come from the imported
    // archive.
    m_host.View().camera = viewer::DirectionCamera{};
    m_host.View().planes.clear();
    Import(archive);
    ASSERT_EQ(Store().GetTopicCount(), 1u);
    m_show(0, false);
    const viewer::DirectionCamera& back = m_host.View().camera;
    // Six decimals of a metre are thousandths of a millimetre, so 12500.25 written as 12.500250
    // comes back within 1e-3.
    EXPECT_NEAR(back.view_point.x, 12500.25, 1e-3);
    EXPECT_NEAR(back.view_point.y, -3400.5, 1e-3);
    EXPECT_NEAR(back.view_point.z, 8000, 1e-3);
    EXPECT_NEAR(back.direction.y, 0.6, 1e-6);
    EXPECT_EQ(back.fov, 50);
    ASSERT_EQ(m_host.View().planes.size(), 1u);
    EXPECT_NEAR(m_host.View().planes[0].location.z, 2500, 1e-3);
    EXPECT_NEAR(m_host.View().planes[0].direction.z, -1, 1e-9);
}

TEST_F(BcfImportHostTest, ObjectsTheModelLacksAreLoggedBesideTheModel)
{
    Open("Architectural.ifc");
    Import(kSharedBcf + "2.1/MaximumInformation.bcf");
    // The log is named after the model with _LOG_BCF.txt and written beside the copied model.
    const fs::path log = CaseFolder() / "Architectural_LOG_BCF.txt";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(pal::ToUtf8(Messages()[0]),
              "Some objects of the imported viewpoints are not in the model. See the log: \"" + log.string() +
                  "\"");
    const std::string text = ReadFileBytes(log);
    const std::string bar(123, '_');
    // The log starts with two lines of 123 underscores each, ended by CRLF.
    ASSERT_EQ(text.rfind(bar + "\r\n" + bar + "\r\n", 0), 0u) << text;
    // Those two lines are 2 × (123 + 2) = 250 characters, which must also end the log.
    EXPECT_EQ(text.substr(text.size() - 250), bar + "\r\n" + bar + "\r\n");
    // One entry per viewpoint that lacks objects: three viewpoint files of one topic.
    size_t entries = 0;
    // Each entry starts with a line of 122 dashes, so counting those lines counts the entries.
    for (size_t at = text.find(std::string(122, '-') + "\r\n"); at != std::string::npos;
         at = text.find(std::string(122, '-') + "\r\n", at + 1))
        ++entries;
    EXPECT_EQ(entries, 3u) << text;
    // The entry names the model's file and the viewpoint's GUID.
    EXPECT_NE(text.find("Project \"Architectural.ifc\" does not contain the objects of viewpoint: "
                        "\"8dc86298-9737-40b4-a448-98a9e953293a\"\r\n\r\n"),
              std::string::npos)
        << text;
    // The topics were read all the same.
    EXPECT_EQ(Store().GetTopicCount(), 2u);
}

TEST_F(BcfImportHostTest, RefusedArchivesLeaveTheTopicsAsTheyWere)
{
    Open("Estructura.ifc");
    Import(kSharedBcf + "2.1/ComponentSelection.bcf");
    ASSERT_EQ(Store().GetTopicCount(), 1u);
    // The kept pointer lets the loop check that the same topic object survives each refused
    // import.
    Topic* kept = Store().GetTopic(0);
    const std::string guid = "42929e02-f00f-4db8-918e-0fbbc64a45d3";
    // Three archives to refuse: version 3.0, every file inside an extra folder, and an entry that
    // climbs out with "../".
    const fs::path v3 = CaseFolder() / "v3.bcf";
    std::ofstream(v3, std::ios::binary) << BuildRawZip(
        {Entry("bcf.version", "<Version VersionId=\"3.0\"/>"), Entry(guid + "/markup.bcf", "<Markup/>")});
    const fs::path wrapped = CaseFolder() / "wrapped.bcf";
    std::ofstream(wrapped, std::ios::binary)
        << BuildRawZip({Entry("out/bcf.version", "<Version VersionId=\"2.1\"/>"),
                        Entry("out/" + guid + "/markup.bcf", "<Markup/>")});
    const fs::path traversal = CaseFolder() / "traversal.bcf";
    std::ofstream(traversal, std::ios::binary) << BuildRawZip(
        {Entry("bcf.version", "<Version VersionId=\"2.1\"/>"), Entry("../../x/markup.bcf", "<Markup/>")});
    for (const fs::path& archive : {v3, wrapped, traversal})
    {
        Import(archive);
        // Each refusal is reported in exactly one message box.
        EXPECT_EQ(Messages().size(), 1u) << archive;
        ASSERT_EQ(Store().GetTopicCount(), 1u) << archive;
        EXPECT_EQ(Store().GetTopic(0), kept) << archive;
    }
    // Nothing was written outside the test's folder by the climbing entry.
    EXPECT_FALSE(fs::exists(CaseFolder() / "x"));
}

// A related topic named by a braced or spaced GUID names the topic of the GUID it spells, as a
// topic's own braced GUID does: it shows with that topic's title and is exported again.
TEST_F(BcfImportHostTest, ARelatedTopicOfABracedGuidNamesTheTopicItSpells)
{
    Open("Estructura.ifc");
    const std::string first = "5a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    const std::string second = "6b1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    auto markup = [](const std::string& guid, const std::string& title, const std::string& related)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + guid + "\"><Title>" +
               title + "</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate>" +
               "<CreationAuthor>ewa</CreationAuthor>" + related + "</Topic></Markup>";
    };
    const std::string expected = "Stair (" + second + ")";
    // The related GUID spelled in braces, in braces and upper case, and with spaces around it;
    // each must name the second topic as written in lower case.
    const std::string spellings[] = {"{" + second + "}", "{6B1B2C3D-4E5F-4A6B-8C7D-0E1F2A3B4C5D}",
                                     " " + second + " "};
    for (const std::string& spelled : spellings)
    {
        SCOPED_TRACE(spelled);
        const fs::path archive = CaseFolder() / "related.bcf";
        std::ofstream(archive, std::ios::binary) << BuildRawZip(
            {Entry("bcf.version", "<Version VersionId=\"2.1\"/>"),
             Entry(first + "/markup.bcf", markup(first, "Door", "<RelatedTopic Guid=\"" + spelled + "\"/>")),
             Entry(second + "/markup.bcf", markup(second, "Stair", ""))});
        Import(archive);
        ASSERT_EQ(Store().GetTopicCount(), 2u);
        // The related topic shows with its title and the GUID in the form the topic has.
        EXPECT_EQ(U8(TopicOf(u"5a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d")->RelatedTopics),
                  std::vector<std::string>{expected});
        const fs::path again = CaseFolder() / "again.bcf";
        // Exported again and imported, the relation must read the same, so the export writes a
        // GUID that finds the topic.
        ASSERT_TRUE(Export(again, 2));
        Import(again);
        ASSERT_EQ(Store().GetTopicCount(), 2u);
        EXPECT_EQ(U8(TopicOf(u"5a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d")->RelatedTopics),
                  std::vector<std::string>{expected})
            << "exported again";
    }
}

} // namespace

// The plugin's files in a process running in a locale with a decimal comma (as the viewer runs in
// the user's locale): saved, exported and imported byte for byte as in the "C" locale.

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "archive/file_tlf_writer.h"
#include "platform/testkit/locale_scope.h"
#include "plugin/tests/archive_entries.h"
#include "plugin/tests/plugin_fixture.h"

namespace
{

using testkit::SameInPolishLocale;

// The camera the import last gave the viewer, as bytes.
std::string g_appliedCamera;

class LocaleFilesTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        viewer::p_get_direction_camera = [](void*, viewer::DirectionCamera* camera)
        {
            *camera = {};
            camera->view_point = {0.018634, -2.5, 1e-5};
            camera->direction = {0.6, 0.8, 0};
            camera->up = {0, 0, 1};
            camera->zoom = 1;
            camera->fov = 60;
        };
        viewer::p_set_direction_camera = [](void*, const viewer::DirectionCamera* camera)
        { g_appliedCamera.assign(reinterpret_cast<const char*>(camera), sizeof *camera); };
        m_viewer.planes = {viewer::CuttingPlane{{0, 0.6, 0.8}, {12.75, -0.125, 3}}};
        m_viewer.loadedPath = pal::FromUtf8(m_folder.Path() + "/House.ifc");
        // A topic with a label and a comment with a viewpoint, numbers with fractions in both.
        Topic* topic = NewTopic(u"wall");
        topic->Tooltip = std::make_unique<Tooltip>();
        topic->Tooltip->X = 0.018634;
        topic->Tooltip->Y = -1234.5;
        topic->Tooltip->Z = 1e-5;
        topic->Tooltip->IfcGuid = u"3woirKUVTF1wlWXy6aBfQJ";
        Comment* comment = m_plugin->CreateCommentForTopic(topic);
        comment->CommentText = u"see the view";
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        auto picture = std::make_unique<TMemoryStream>();
        picture->Write("png", 3);
        comment->SetViewpointImage(std::move(picture));
        // With a view state, the viewpoint takes the viewer's camera and planes.
        comment->SetViewpointState(std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{7, 7}));
    }

    std::string Path(const char* name) const { return m_folder.Path() + "/" + name; }

    std::map<std::string, std::string> SaveOwn(const char* name)
    {
        {
            FileTLFWriter writer(pal::FromUtf8(Path(name)), Plugin::TlfSubDirectory, true);
            EXPECT_TRUE(m_plugin->SaveCommentsToTLF(&writer));
            EXPECT_TRUE(writer.finish());
        }
        return ArchiveEntries(Path(name));
    }

    std::map<std::string, std::string> Export(FileFormat format)
    {
        pal::PushMessageBoxAnswer(IDNO);
        EXPECT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(Path("topics.bcf")), format));
        pal::ClearMessageBoxAnswers();
        return ArchiveEntries(Path("topics.bcf"));
    }
};

TEST_F(LocaleFilesTest, SavedAndExportedFilesAreThoseOfTheCLocale)
{
    const auto own = SameInPolishLocale([&] { return SaveOwn("topics.comments2"); });
    EXPECT_NE(own.at("ambrelon/comments.xml").find("X=\"0.018634\" Y=\"-1234.500000\" Z=\"0.000010\""),
              std::string::npos)
        << own.at("ambrelon/comments.xml");

    const std::regex comma("<[A-Za-z]+>-?[0-9]+,[0-9]");
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0, FileFormat::Bcf_1_0})
    {
        SCOPED_TRACE(format);
        const auto entries = SameInPolishLocale([&] { return Export(format); });
        bool camera = false;
        for (const auto& [name, bytes] : entries)
        {
            EXPECT_FALSE(std::regex_search(bytes, comma)) << name << ":\n" << bytes;
            camera = camera || bytes.find("<X>0.018634</X>") != std::string::npos;
        }
        // BCF 1.0 keeps only the topic's own viewpoint, which has no view state here.
        EXPECT_EQ(camera, format != FileFormat::Bcf_1_0) << "the camera is in the comment's viewpoint";
    }
}

TEST_F(LocaleFilesTest, ImportedTopicsAreThoseOfTheCLocale)
{
    Export(FileFormat::Bcf_2_1);
    const auto own = SameInPolishLocale(
        [&]
        {
            m_plugin->RecreateCommentFile();
            FileTLFReader reader(pal::FromUtf8(Path("topics.bcf")), u"");
            m_plugin->LoadBCF(&reader);
            EXPECT_EQ(Store().GetTopicCount(), 1u);
            return SaveOwn("imported.comments2").at("ambrelon/comments.xml") + g_appliedCamera;
        });
    EXPECT_NE(own.find("see the view"), std::string::npos) << own;
    viewer::DirectionCamera camera;
    ASSERT_EQ(g_appliedCamera.size(), sizeof camera);
    std::memcpy(&camera, g_appliedCamera.data(), sizeof camera);
    EXPECT_EQ(camera.view_point.x, 0.018634);
    EXPECT_EQ(camera.view_point.z, 1e-5);
}

} // namespace

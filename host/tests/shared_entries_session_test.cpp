// One picture that many viewpoints of a BCF archive show, and one document that many references
// name, through the stand-in viewer as a user takes them: imported, saved in the project, saved as
// an own container and exported again. Each file holds the picture and the document once; the
// project and the container opened again give every viewpoint its picture and every reference its
// document. (The full sizes, with the peak memory of each save, are a line of bench_bcf_exchange.)

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archive/tests/test_files.h"
#include "host/tests/probe_session.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/win32/message_box.h"
#include "plugin/tests/shared_picture_bcf.h"

namespace fs = std::filesystem;

namespace
{

// Bytes that do not compress, so that a file's size shows each copy it holds.
std::string Noise(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

class SharedEntriesSessionTest : public ProbeSession
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kArchitectural)) GTEST_SKIP() << "shared models not found under " << kShared;
        StartOn(kArchitectural, "korvane.dll");
    }

    // Every viewpoint shows the picture and every reference holds the document, one copy of each.
    void ExpectEveryRecordHoldsItsBytes(int viewpoints, int references, const std::string& picture,
                                        const std::string& document)
    {
        TLCommentFile& store = *m_store();
        ASSERT_EQ(store.GetTopicCount(), 1u);
        const Topic& topic = *store.GetTopic(0);
        ASSERT_EQ(topic.LooseViewpoints.size(), static_cast<size_t>(viewpoints));
        const void* first = nullptr;
        for (const auto& viewpoint : topic.LooseViewpoints)
        {
            ASSERT_TRUE(viewpoint->Image);
            ASSERT_EQ(viewpoint->Image->Size(), static_cast<int64_t>(picture.size()));
            const TMemoryStream& image = std::as_const(*viewpoint->Image);
            if (!first)
                EXPECT_EQ(std::memcmp(image.Memory(), picture.data(), picture.size()), 0);
            else
                EXPECT_EQ(image.Memory(), first) << "one copy in memory";
            first = image.Memory();
        }
        ASSERT_EQ(topic.DocumentReferences.size(), static_cast<size_t>(references));
        for (const auto& reference : topic.DocumentReferences)
        {
            ASSERT_TRUE(reference->Content);
            EXPECT_EQ(reference->Content, topic.DocumentReferences[0]->Content);
        }
        const pal::ByteBuffer& held = *topic.DocumentReferences[0]->Content;
        EXPECT_TRUE(std::string(held.begin(), held.end()) == document);
    }
};

TEST_F(SharedEntriesSessionTest, APictureOfManyViewpointsIsSavedOnceEverywhere)
{
    struct Case
    {
        int viewpoints;
        // The picture's width and height: a PNG of noise of about three bytes a pixel.
        int side;
    };
    for (const Case& c : {Case{60, 450}, Case{300, 370}})
    {
        SCOPED_TRACE(std::to_string(c.viewpoints) + " viewpoints");
        const int references = 40;
        const std::string picture = testkit::NoisePng(c.side, c.side, 7);
        const std::string document = Noise(50000, 8);
        const std::string stem = (CaseFolder() / ("shared" + std::to_string(c.viewpoints))).string();
        WriteFileBytes(stem + ".bcf", SharedPictureBcf(c.viewpoints, references, picture, document, false));
        fs::remove(stem + ".tlf");
        fs::remove(stem + ".comments2");
        fs::remove(stem + "-exported.bcf");
        Run("open " + m_model.string() + "\nanswer_file " + stem + ".bcf\nclick btn_load\npump\n");
        ExpectEveryRecordHoldsItsBytes(c.viewpoints, references, picture, document);

        Run("save_project " + stem + ".tlf\n");
        Run("answer_file filter 4 " + stem + "\nclick btn_save\n");
        Run("answer_file filter 1 " + stem + "-exported\nanswer_box no\nclick btn_save\n");
        pal::ClearShownMessageBoxes();
        // One picture and one document each, beside the documents and names: a second copy of the
        // picture would pass the bound.
        const uintmax_t once = picture.size() + document.size();
        for (const char* file : {".tlf", ".comments2", "-exported.bcf"})
        {
            ASSERT_TRUE(fs::exists(stem + file)) << file;
            EXPECT_GT(fs::file_size(stem + file), once) << file;
            EXPECT_LT(fs::file_size(stem + file), once + picture.size() / 2) << file;
        }

        Run("close\nopen " + stem + ".tlf\n");
        ExpectEveryRecordHoldsItsBytes(c.viewpoints, references, picture, document);
        Run("close\nopen " + m_model.string() + "\nanswer_file " + stem +
            ".comments2\nclick btn_load\npump\n");
        ExpectEveryRecordHoldsItsBytes(c.viewpoints, references, picture, document);
        EXPECT_TRUE(pal::ShownMessageBoxes().empty());
        Run("close\n");
    }
}

} // namespace

// What a picture's bytes are, asked wherever pictures come in or go out, and the topics whose
// pictures are none.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/comment.h"
#include "model/picture_check.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/testkit/picture_fixture.h"

namespace
{

std::unique_ptr<TMemoryStream> PictureStream(const std::string& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return stream;
}

TEST(PictureCheck, APictureIsOfItsKindOrNone)
{
    const std::string png = testkit::NoisePng(12, 9, 1);
    const std::string jpeg = testkit::GradientJpeg(24, 16);
    const struct
    {
        const char* what;
        std::string bytes;
        PictureKind kind;
    } cases[] = {
        {"a PNG", png, PictureKind::Png},
        {"a JPEG", jpeg, PictureKind::Jpeg},
        {"a progressive JPEG", testkit::GradientJpeg(24, 16, true), PictureKind::Jpeg},
        {"a grey JPEG", testkit::GradientJpeg(24, 16, false, JCS_GRAYSCALE), PictureKind::Jpeg},
        {"a JPEG's start before a PNG", "\xFF\xD8\xFF" + png, PictureKind::None},
        {"text", "not a picture", PictureKind::None},
    };
    PictureCheck check;
    for (const auto& c : cases)
    {
        EXPECT_EQ(PictureCheck::KindOf(c.bytes.data(), c.bytes.size()), c.kind) << c.what;
        EXPECT_EQ(check.Kind(c.bytes.data(), c.bytes.size()), c.kind) << c.what;
    }
    for (const testkit::DamagedPicture& c : testkit::DamagedPictures(1))
    {
        EXPECT_EQ(PictureCheck::KindOf(c.bytes.data(), c.bytes.size()), PictureKind::None) << c.what;
        EXPECT_EQ(check.Kind(c.bytes.data(), c.bytes.size()), PictureKind::None) << c.what;
    }
}

// Over every cut of a PNG and of a JPEG made here, and over copies with bytes changed at random:
// no cut before the end of a picture's coded data is a picture, the whole one is; and a check that
// keeps verdicts answers as a fresh decode does, for the bytes it saw and for equal bytes
// elsewhere after those are gone.
TEST(PictureCheck, CutAndChangedPicturesAreFoundOut)
{
    const std::string png = testkit::NoisePng(10, 6, 2);
    const std::string jpeg = testkit::GradientJpeg(16, 16);
    // A PNG ends with its last IDAT's CRC and the 12 bytes of IEND.
    const size_t pngCoded = png.size() - 12 - 4;
    std::vector<std::string> inputs;
    for (size_t n = 0; n <= png.size(); ++n)
        inputs.push_back(png.substr(0, n));
    for (size_t n = 0; n <= jpeg.size(); ++n)
        inputs.push_back(jpeg.substr(0, n));
    std::mt19937 random(82);
    for (int i = 0; i < 400; ++i)
    {
        std::string changed = i % 2 ? png : jpeg;
        for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
            changed[random() % changed.size()] = static_cast<char>(random());
        inputs.push_back(changed);
    }
    PictureCheck check;
    for (size_t n = 0; n <= png.size(); ++n)
    {
        const std::string& cut = inputs[n];
        const PictureKind kind = check.Kind(cut.data(), cut.size());
        if (n < pngCoded)
        {
            EXPECT_EQ(kind, PictureKind::None) << "PNG cut at " << n;
        }
        else if (n == png.size())
        {
            EXPECT_EQ(kind, PictureKind::Png) << "PNG cut at " << n;
        }
    }
    for (size_t n = 0; n <= jpeg.size(); ++n)
    {
        const std::string& cut = inputs[png.size() + 1 + n];
        EXPECT_EQ(check.Kind(cut.data(), cut.size()),
                  n == jpeg.size() ? PictureKind::Jpeg : PictureKind::None)
            << "JPEG cut at " << n;
    }
    // Decoded ahead on threads of their own, they are found as one by one.
    PictureCheck ahead;
    std::vector<std::pair<const void*, size_t>> all;
    for (const std::string& bytes : inputs)
        all.emplace_back(bytes.data(), bytes.size());
    ahead.CheckAhead(all);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const PictureKind fresh = PictureCheck::KindOf(inputs[i].data(), inputs[i].size());
        EXPECT_EQ(ahead.Kind(inputs[i].data(), inputs[i].size()), fresh) << "decoded ahead, " << i;
        {
            const std::string asked = inputs[i];
            EXPECT_EQ(check.Kind(asked.data(), asked.size()), fresh) << i;
        }
        const std::string copy = inputs[i];
        EXPECT_EQ(check.Kind(copy.data(), copy.size()), fresh) << "equal bytes elsewhere, " << i;
    }
}

// Every picture a topic holds counts: its own, its comments' viewpoints', and those of viewpoints
// no comment took.
TEST(PictureCheck, TheTopicsWithDamagedPicturesAreFound)
{
    const std::string whole = testkit::NoisePng(8, 8, 3);
    const std::string cut = whole.substr(0, whole.size() - 40);
    TLCommentFile store;
    auto topic = [&](const char16_t* title)
    {
        Topic* t = store.CreateTopic();
        t->Title = title;
        return t;
    };
    auto viewpointOf = [&](Topic* t, const std::string& picture)
    {
        Comment* comment = store.CreateComment(t);
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        comment->Viewpoint->Image = PictureStream(picture);
    };
    Topic* wholeAll = topic(u"whole");
    store.SetImageForTopic(wholeAll, PictureStream(whole));
    viewpointOf(wholeAll, whole);
    Topic* ownCut = topic(u"own cut");
    store.SetImageForTopic(ownCut, PictureStream(cut));
    topic(u"none");
    Topic* commentCut = topic(u"comment cut");
    store.SetImageForTopic(commentCut, PictureStream(whole));
    viewpointOf(commentCut, whole);
    viewpointOf(commentCut, cut);
    Topic* looseCut = topic(u"loose cut");
    looseCut->LooseViewpoints.push_back(std::make_unique<Viewpoint>(nullptr));
    looseCut->LooseViewpoints.back()->Image = PictureStream(cut);
    Topic* empty = topic(u"empty");
    store.SetImageForTopic(empty, PictureStream(""));

    PictureCheck check;
    EXPECT_EQ(check.TopicsWithDamagedPictures(store),
              (std::vector<Topic*>{ownCut, commentCut, looseCut, empty}));
}

} // namespace

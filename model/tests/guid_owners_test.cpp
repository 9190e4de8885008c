// One GUID, one owner: topics and viewpoints that repeat a GUID of the store, or have none, get one
// of their own; what the store keeps for a topic goes with it, and a topic's own view stays the
// comment viewpoint it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/comment.h"
#include "model/guid_owners.h"
#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"

namespace
{

// kA and kB are uppercase GUIDs that differ only in their last digit, and kV is a lowercase one;
// the cases spell them with UpperCase, LowerCase or braces, so the store holds repeats that differ
// only in spelling.
const UnicodeString kA = u"0A1B2C3D-0000-4000-8000-00000000000A";
const UnicodeString kB = u"0A1B2C3D-0000-4000-8000-00000000000B";
const UnicodeString kV = u"8dc86298-9737-40b4-a448-98a9e953293a";

// A one-byte picture lets a check tell, by that byte alone, which topic's picture a topic ends up
// with after its GUID changed.
std::unique_ptr<TMemoryStream> Picture(char byte)
{
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(&byte, 1);
    return stream;
}

// Yields the first byte of the topic's picture, or 0 when the store holds none, so 0 reads as "no
// picture" and no case uses it as a picture byte.
char PictureOf(TLCommentFile& store, Topic* topic)
{
    TMemoryStream* picture = store.GetImageForTopic(topic);
    return picture ? *static_cast<const char*>(picture->Memory()) : 0;
}

// With a picture byte, both the image and a one-byte viewer state equal to it are filed under the
// topic, so a case can check that both follow the topic when its GUID is renewed; a byte of 0
// files neither.
Topic* NewTopic(TLCommentFile& store, const UnicodeString& guid, char picture = 0)
{
    Topic* topic = store.CreateTopic();
    topic->Guid = guid;
    if (picture)
    {
        store.SetImageForTopic(topic, Picture(picture));
        store.SetViewerStateForTopic(
            topic, std::make_unique<std::vector<uint8_t>>(1, static_cast<uint8_t>(picture)));
    }
    return topic;
}

// Keeps in step the three links that ExpectOneOwnerEach checks: the comment's Viewpoint, its
// ViewpointGuid and the topic's map entry. operator[] overwrites, so a second comment viewpoint of
// the same GUID takes over the map entry.
Viewpoint* CommentViewpoint(Topic* topic, const UnicodeString& guid)
{
    auto comment = std::make_unique<Comment>();
    comment->Viewpoint = std::make_unique<Viewpoint>(guid, nullptr);
    comment->ViewpointGuid = guid;
    Viewpoint* viewpoint = comment->Viewpoint.get();
    topic->ViewpointsByGuid[guid] = viewpoint;
    topic->Comments.push_back(std::move(comment));
    return viewpoint;
}

Viewpoint* LooseViewpoint(Topic* topic, const UnicodeString& guid)
{
    // Unlike CommentViewpoint, emplace leaves any existing map entry under that GUID in place.
    topic->LooseViewpoints.push_back(std::make_unique<Viewpoint>(guid, nullptr));
    topic->ViewpointsByGuid.emplace(guid, topic->LooseViewpoints.back().get());
    return topic->LooseViewpoints.back().get();
}

void OwnView(Topic* topic, const UnicodeString& guid)
{
    // The own view is a separate object, tied to no comment and no map entry; only an equal GUID
    // links it to a comment's viewpoint.
    topic->OwnViewpoint = std::make_unique<Viewpoint>(guid, nullptr);
}

// Every topic and viewpoint GUID of the store has the shape of one and is held once; a topic's own
// view that is a comment's viewpoint counts once.
void ExpectOneOwnerEach(TLCommentFile& store)
{
    // Keys go through GuidKey, so spellings it folds to one key collide, and insert(...).second is
    // false for a second owner. One set serves topics, viewpoints and comments, so a GUID must
    // also be unique across kinds.
    std::set<std::u16string> seen;
    auto take = [&](const UnicodeString& guid, const char* what)
    {
        EXPECT_TRUE(IsGuidShape(guid)) << what << " " << pal::ToUtf8(guid.u16());
        EXPECT_TRUE(seen.insert(GuidKey(guid)).second) << what << " " << pal::ToUtf8(guid.u16());
    };
    for (Topic* topic : store.Topics)
        take(topic->Guid, "topic");
    for (Topic* topic : store.Topics)
    {
        bool ownIsComments = false;
        for (const auto& comment : topic->Comments)
            if (comment->Viewpoint)
            {
                take(comment->Viewpoint->Guid, "comment viewpoint");
                EXPECT_EQ(comment->ViewpointGuid, comment->Viewpoint->Guid);
                // at() throws when the map lacks the GUID, which fails the test rather than
                // letting it pass.
                EXPECT_EQ(topic->ViewpointsByGuid.at(comment->Viewpoint->Guid), comment->Viewpoint.get());
                // The match uses ==, so an own view counts as a comment's view only when spelled
                // exactly like it; otherwise its GUID is taken as one of its own after the topic's
                // loose viewpoints.
                ownIsComments = ownIsComments || (topic->OwnViewpoint &&
                                                  topic->OwnViewpoint->Guid == comment->Viewpoint->Guid);
            }
        for (const auto& loose : topic->LooseViewpoints)
            take(loose->Guid, "loose viewpoint");
        if (topic->OwnViewpoint && !ownIsComments) take(topic->OwnViewpoint->Guid, "own view");
    }
    // Comments are gathered after every topic and viewpoint, so a comment that repeats a topic
    // GUID is reported here, not at the topic.
    for (Topic* topic : store.Topics)
        for (const auto& comment : topic->Comments)
        {
            take(comment->Guid, "comment");
            EXPECT_EQ(topic->CommentsByGuid.at(comment->Guid), comment.get());
        }
}

// Whether a topic got a new GUID (not only its braces dropped).
bool TopicRenewed(const std::vector<GuidRenewal>& renewals)
{
    for (const GuidRenewal& renewal : renewals)
        if (renewal.of == GuidRenewal::Of::Topic && renewal.why != GuidRenewal::Why::Spelled) return true;
    return false;
}

Comment* NewComment(Topic* topic, const UnicodeString& guid, const UnicodeString& answers = {})
{
    topic->Comments.push_back(std::make_unique<Comment>());
    Comment* comment = topic->Comments.back().get();
    comment->Guid = guid;
    comment->ReplyToComment = answers;
    // emplace keeps the first comment in CommentsByGuid when a GUID repeats exactly; answers goes
    // into ReplyToComment as given.
    topic->CommentsByGuid.emplace(guid, comment);
    return comment;
}

} // namespace

TEST(GuidOwners, RepeatsAndOddGuidsGetGuidsOfTheirOwn)
{
    struct Case
    {
        const char* name;
        std::function<void(TLCommentFile&)> make;
        // Answered by OwnGuids: a topic got a new GUID.
        bool renewed;
        std::function<void(TLCommentFile&)> check;
    } cases[] = {
        {"two topics' loose viewpoints of one GUID",
         [](TLCommentFile& store)
         {
             LooseViewpoint(NewTopic(store, kA), kV);
             // The second topic's loose viewpoint repeats kV in uppercase. The first keeps kV; the
             // second gets a new GUID, and its file names are rebuilt from it, e.g. "viewpoint_" +
             // new GUID + ".bcfv".
             LooseViewpoint(NewTopic(store, kB), kV.UpperCase());
         },
         false,
         [](TLCommentFile& store)
         {
             EXPECT_EQ(store.Topics[0]->LooseViewpoints[0]->Guid, kV) << "the first keeps it";
             const Viewpoint& second = *store.Topics[1]->LooseViewpoints[0];
             EXPECT_EQ(second.ViewpointFile, u"viewpoint_" + second.Guid + u".bcfv");
             EXPECT_EQ(second.SnapshotFile, u"snapshot_" + second.Guid + u".png");
         }},
        {"a copied topic: its own view is its comment's viewpoint",
         [](TLCommentFile& store)
         {
             // Both topics carry kV as comment viewpoint and as own view, as a copied topic would.
             // Only the copy's viewpoint is renewed, and its own view must take that same new GUID
             // rather than a third one.
             for (const UnicodeString& guid : {kA, kB})
             {
                 Topic* topic = NewTopic(store, guid);
                 CommentViewpoint(topic, kV);
                 OwnView(topic, kV);
             }
         },
         false,
         [](TLCommentFile& store)
         {
             Topic* copy = store.Topics[1];
             EXPECT_NE(copy->Comments[0]->Viewpoint->Guid, kV);
             EXPECT_EQ(copy->OwnViewpoint->Guid, copy->Comments[0]->Viewpoint->Guid)
                 << "still the topic's view";
             EXPECT_EQ(store.Topics[0]->OwnViewpoint->Guid, kV);
         }},
        {"a viewpoint named like its topic, the topic's own view",
         [](TLCommentFile& store)
         {
             Topic* topic = NewTopic(store, kA);
             // The comment's viewpoint repeats the topic's GUID in lowercase, while the own view
             // spells it as kA. The topic keeps kA and renewed is false; whatever GUID the
             // viewpoint ends with, the own view must carry the same one.
             CommentViewpoint(topic, kA.LowerCase());
             OwnView(topic, kA);
         },
         false,
         [](TLCommentFile& store)
         {
             Topic* topic = store.Topics[0];
             EXPECT_EQ(topic->Guid, kA);
             EXPECT_EQ(topic->OwnViewpoint->Guid, topic->Comments[0]->Viewpoint->Guid) << "one view, not two";
         }},
        {"an own view named like a viewpoint no comment took",
         [](TLCommentFile& store)
         {
             Topic* topic = NewTopic(store, kA);
             LooseViewpoint(topic, kV);
             // No comment viewpoint matches this own view, so ExpectOneOwnerEach takes its GUID
             // separately; since the loose viewpoint keeps kV, the own view must end under another
             // GUID.
             OwnView(topic, kV);
         },
         false, [](TLCommentFile& store) { EXPECT_EQ(store.Topics[0]->LooseViewpoints[0]->Guid, kV); }},
        {"two comments' viewpoints of one GUID",
         [](TLCommentFile& store)
         {
             Topic* topic = NewTopic(store, kA);
             Viewpoint* first = CommentViewpoint(topic, kV);
             CommentViewpoint(topic, kV);
             // CommentViewpoint left the map on the second viewpoint; this points it back at the
             // first, the one that is to keep kV.
             topic->ViewpointsByGuid[kV] = first;
         },
         false,
         [](TLCommentFile& store)
         { EXPECT_EQ(store.Topics[0]->Comments[0]->Viewpoint->Guid, kV) << "the first keeps it"; }},
        {"topics of one GUID in three spellings",
         [](TLCommentFile& store)
         {
             NewTopic(store, kA, 'a');
             // The braced lowercase spelling and the bare lowercase one both name kA, so at least
             // one topic gets a new GUID and not only a new spelling, and renewed is true.
             NewTopic(store, u"{" + kA.LowerCase() + u"}", 'b');
             NewTopic(store, kA.LowerCase(), 'c');
         },
         true,
         [](TLCommentFile& store)
         {
             EXPECT_EQ(store.Topics[0]->Guid, kA);
             // Each keeps what the store had for it.
             const char pictures[] = {'a', 'b', 'c'};
             for (size_t i = 0; i < 3; ++i)
             {
                 EXPECT_EQ(PictureOf(store, store.Topics[i]), pictures[i]) << i;
                 ASSERT_TRUE(store.GetViewerStateForTopic(store.Topics[i])) << i;
                 EXPECT_EQ(store.GetViewerStateForTopic(store.Topics[i])->at(0), pictures[i]) << i;
             }
         }},
        {"topics of one GUID with one picture under it",
         [](TLCommentFile& store)
         {
             NewTopic(store, kA, 'a');
             // The second topic has no picture of its own; after renewal, the check expects the
             // store still to give it the picture 'a' that was filed under the shared GUID.
             NewTopic(store, kA);
         },
         true,
         [](TLCommentFile& store)
         {
             EXPECT_EQ(store.Topics[0]->Guid, kA);
             EXPECT_EQ(PictureOf(store, store.Topics[0]), 'a');
             EXPECT_EQ(PictureOf(store, store.Topics[1]), 'a') << "the picture both were read with";
         }},
        {"a braced topic GUID",
         [](TLCommentFile& store) { NewTopic(store, u"{" + kA.LowerCase() + u"}", 'a'); }, false,
         [](TLCommentFile& store)
         {
             // A single braced topic is only respelled, so renewed stays false and its GUID reads
             // as kA. Images still holds one entry, so the picture was moved, not copied.
             EXPECT_EQ(store.Topics[0]->Guid, kA);
             EXPECT_EQ(PictureOf(store, store.Topics[0]), 'a');
             EXPECT_EQ(store.Images.size(), 1u);
         }},
        {"topic and viewpoint GUIDs that are no GUIDs",
         [](TLCommentFile& store)
         {
             // A topic GUID shaped like a relative path, an empty comment viewpoint GUID and "x"
             // all lack a GUID's shape and are replaced; the picture is still found under the
             // topic's new GUID, as the store's only image.
             Topic* topic = NewTopic(store, u"../../evil", 'a');
             CommentViewpoint(topic, u"");
             LooseViewpoint(topic, u"x");
         },
         true,
         [](TLCommentFile& store)
         {
             EXPECT_EQ(PictureOf(store, store.Topics[0]), 'a');
             EXPECT_EQ(store.Images.size(), 1u);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TLCommentFile store;
        // Each case starts from a fresh store, and check runs only after OwnGuids and the
        // ownership sweep, so it sees the renewed GUIDs.
        c.make(store);
        EXPECT_EQ(TopicRenewed(OwnGuids(store)), c.renewed);
        ExpectOneOwnerEach(store);
        c.check(store);
        // Once owned, nothing changes.
        std::vector<std::u16string> before;
        for (Topic* topic : store.Topics)
            before.push_back(topic->Guid.u16());
        // A second OwnGuids must report nothing and leave every topic GUID as the first run left
        // it.
        EXPECT_TRUE(OwnGuids(store).empty());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(store.Topics[i]->Guid.u16(), before[i]);
    }
}

// Comments repeat GUIDs in archives other tools write, or have none: each gets one of its own, once;
// answers stay with the first comment of a GUID and follow one renewed for its shape. Each renewal is
// answered with its old and new GUID and why.
TEST(GuidOwners, CommentsGetGuidsOfTheirOwnAndAnswersKeepTheirComment)
{
    // first uses kC; repeat, elsewhere and the answer's reference spell this same GUID.
    const UnicodeString kC = u"11111111-2222-4333-8444-555555555555";
    TLCommentFile store;
    Topic* topic = NewTopic(store, kA);
    Comment* first = NewComment(topic, kC);
    Comment* repeat = NewComment(topic, kC.UpperCase());
    Comment* odd = NewComment(topic, u"not a guid");
    Comment* braced = NewComment(topic, u" {" + kB.LowerCase() + u"} ");
    // Comment GUIDs share one namespace with topic GUIDs, so kA here repeats the first topic's own
    // GUID.
    Comment* namedLikeTopic = NewComment(topic, kA);
    // This answer names the uppercase spelling of kC, which first and repeat share; it must stay
    // with first, so its text is left as it was.
    Comment* answer = NewComment(topic, CreateGuidString(), kC.UpperCase());
    // The answers to odd and to namedLikeTopic each have only one comment of that GUID to follow,
    // so they take that comment's new GUID.
    Comment* answerToOdd = NewComment(topic, CreateGuidString(), u"not a guid");
    Comment* answerToTopicLike = NewComment(topic, CreateGuidString(), kA);
    // An empty GUID is renewed as NotAGuid; first's empty ReplyToComment must not then be read as
    // an answer to the renewed comment.
    Comment* empty = NewComment(topic, u"");
    // A comment of another topic repeats a GUID too.
    Comment* elsewhere = NewComment(NewTopic(store, kB.LowerCase()), kC);

    // The answers have fresh GUIDs from CreateGuidString, so none of them appears among the
    // renewals.
    const std::vector<GuidRenewal> renewals = OwnGuids(store);
    ExpectOneOwnerEach(store);
    EXPECT_EQ(first->Guid, kC) << "the first keeps it";
    EXPECT_EQ(answer->ReplyToComment, kC.UpperCase()) << "an answer stays with the first";
    EXPECT_EQ(answerToOdd->ReplyToComment, odd->Guid) << "and follows a comment renewed for its shape";
    EXPECT_EQ(answerToTopicLike->ReplyToComment, namedLikeTopic->Guid);
    EXPECT_TRUE(first->ReplyToComment.IsEmpty()) << "no answer is an answer to the comment of no GUID";
    // braced spells kB, which the second topic owns, so it is renewed as Repeated and not merely
    // respelled.
    EXPECT_FALSE(SameGuid(braced->Guid, kB)) << "the GUID it spells is the other topic's";

    using Of = GuidRenewal::Of;
    using Why = GuidRenewal::Why;
    struct Expected
    {
        Of of;
        Why why;
        UnicodeString from;
        const Comment* comment;
    };
    // Renewals come in comment order within a topic, and topics in store order: repeat, odd,
    // braced, namedLikeTopic, empty, then elsewhere of the second topic. first keeps kC and is
    // absent.
    const std::vector<Expected> expected = {
        {Of::Comment, Why::Repeated, kC.UpperCase(), repeat},
        {Of::Comment, Why::NotAGuid, u"not a guid", odd},
        {Of::Comment, Why::Repeated, u" {" + kB.LowerCase() + u"} ", braced},
        {Of::Comment, Why::Repeated, kA, namedLikeTopic},
        {Of::Comment, Why::NotAGuid, u"", empty},
        {Of::Comment, Why::Repeated, kC, elsewhere},
    };
    ASSERT_EQ(renewals.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(renewals[i].of, expected[i].of);
        EXPECT_EQ(renewals[i].why, expected[i].why);
        EXPECT_EQ(renewals[i].from, expected[i].from);
        if (expected[i].comment)
        {
            // to is compared with the comment's current GUID, so each renewal must name the GUID
            // its comment was left with.
            EXPECT_EQ(renewals[i].to, expected[i].comment->Guid);
        }
    }
    // Renewed once: a second run finds nothing to do.
    EXPECT_TRUE(OwnGuids(store).empty());
}

TEST(GuidOwners, ABracedOrSpacedCommentGuidBecomesTheGuidItSpells)
{
    TLCommentFile store;
    Topic* topic = NewTopic(store, kA);
    Comment* braced = NewComment(topic, u"{" + kV + u"}");
    // Braces, a leading blank and a trailing tab are dropped, and each comment takes the GUID it
    // spells; SameGuid is used, so the resulting case is not pinned.
    Comment* spaced = NewComment(topic, u" " + kB + u"\t");
    // The answer names the braced spelling and must end naming exactly the braced comment's new
    // GUID; that rewrite is not itself a renewal, so only two renewals come back.
    Comment* answer = NewComment(topic, CreateGuidString(), u"{" + kV + u"}");
    const std::vector<GuidRenewal> renewals = OwnGuids(store);
    ExpectOneOwnerEach(store);
    EXPECT_TRUE(SameGuid(braced->Guid, kV));
    EXPECT_TRUE(SameGuid(spaced->Guid, kB));
    EXPECT_EQ(answer->ReplyToComment, braced->Guid);
    ASSERT_EQ(renewals.size(), 2u);
    for (const GuidRenewal& renewal : renewals)
        EXPECT_EQ(renewal.why, GuidRenewal::Why::Spelled);
}

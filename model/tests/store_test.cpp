/*
 * Checks TLCommentFile as the owner of topics: creating them with the store's default values,
 * finding them by GUID, deleting them together with their snapshots and view states, sorting them,
 * and refusing a second owner for a held topic. Snapshots and viewer states live in store maps
 * keyed by topic GUID, and a topic's thumbnail is cached on the topic until its snapshot changes.
 * The later tests use the edit methods, which stamp the edited topic with the store's current
 * author and time and call the change callback once. StoreTest gives each test a fresh store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/comment.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_stream.h"
#include "platform/testkit/png_fixture.h"

namespace
{

// Empty text gives an empty stream without a write, so a zero-byte snapshot can be stored.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return stream;
}

// Accepts GUID text that is 36 characters long, has no braces and has no lower-case letter. New
// topic and comment GUIDs must pass this check.
bool IsUpperGuid(const UnicodeString& text)
{
    if (text.Length() != 36 || text.Pos(u"{") || text.Pos(u"}")) return false;
    return text.UpperCase() == text;
}

class StoreTest : public ::testing::Test
{
protected:
    TLCommentFile m_store;

    // Returns the titles in the store's current list order, which is what the sort and delete
    // tests compare.
    std::vector<UnicodeString> Titles()
    {
        std::vector<UnicodeString> titles;
        for (Topic* topic : m_store.Topics)
            titles.push_back(topic->Title);
        return titles;
    }
    Topic* NewTopic(const UnicodeString& title, const UnicodeString& guid)
    {
        Topic* topic = m_store.CreateTopic();
        topic->Title = title;
        topic->Guid = guid;
        return topic;
    }
};

// A new store starts with no topics and with empty lists and defaults for each TopicList kind.
// GetTopic past the end gives null.
TEST_F(StoreTest, NewStoreIsEmpty)
{
    TLCommentFile store;
    EXPECT_EQ(store.GetTopicCount(), 0u);
    EXPECT_EQ(store.GetTopic(0), nullptr);
    for (int kind = 0; kind < TopicList::Count; ++kind)
    {
        EXPECT_TRUE(store.Lists[kind].empty());
        EXPECT_TRUE(store.DefaultValues[kind].IsEmpty());
    }
    EXPECT_TRUE(store.ProjectId.IsEmpty());
    EXPECT_TRUE(store.ExtensionSchema.IsEmpty());
}

// CreateTopic copies the default status, type, stage and priority but not the default label. It
// stamps the creation date, leaves the title empty and appends the topic, so index 1 is the second
// topic made.
TEST_F(StoreTest, CreateTopicTakesTheDefaultsAndComesLast)
{
    m_store.DefaultValues[TopicList::TopicStatus] = u"Open";
    m_store.DefaultValues[TopicList::TopicType] = u"Issue";
    m_store.DefaultValues[TopicList::Stage] = u"Stage A";
    m_store.DefaultValues[TopicList::Priority] = u"High";
    m_store.DefaultValues[TopicList::Label] = u"Structure";
    const TDateTime before = Now();
    Topic* first = m_store.CreateTopic();
    Topic* topic = m_store.CreateTopic();
    EXPECT_TRUE(IsUpperGuid(topic->Guid));
    EXPECT_NE(topic->Guid, first->Guid);
    EXPECT_EQ(topic->TopicStatus, u"Open");
    EXPECT_EQ(topic->TopicType, u"Issue");
    EXPECT_EQ(topic->Stage, u"Stage A");
    EXPECT_EQ(topic->Priority, u"High");
    EXPECT_TRUE(topic->Labels.empty());
    EXPECT_GE(topic->CreationDate.Val, before.Val - 1e-6);
    EXPECT_TRUE(topic->Title.IsEmpty());
    EXPECT_EQ(m_store.GetTopicCount(), 2u);
    EXPECT_EQ(m_store.GetTopic(1), topic);
    EXPECT_EQ(m_store.GetTopic(2), nullptr);
    EXPECT_TRUE(m_store.HasTopic(topic));
    Topic stranger;
    EXPECT_FALSE(m_store.HasTopic(&stranger));
}

// Lookup compares text exactly, so the lower-case form of a GUID finds nothing. After a topic's
// Guid field is changed directly, FindTopic finds the topic under the new text and not under the
// old one.
TEST_F(StoreTest, FindTopicComparesExactlyAndFollowsGuidChanges)
{
    Topic* a = m_store.CreateTopic();
    Topic* b = m_store.CreateTopic();
    EXPECT_EQ(m_store.FindTopic(a->Guid), a);
    EXPECT_EQ(m_store.FindTopic(a->Guid.LowerCase()), nullptr);
    EXPECT_EQ(m_store.FindTopic(u""), nullptr);
    const UnicodeString old = b->Guid;
    b->Guid = u"folder-guid";
    EXPECT_EQ(m_store.FindTopic(u"folder-guid"), b);
    EXPECT_EQ(m_store.FindTopic(old), nullptr);
    // Two topics with one GUID: the first in list order, also after sorting.
    a->Guid = u"folder-guid";
    a->Title = u"b";
    b->Title = u"a";
    EXPECT_EQ(m_store.FindTopic(u"folder-guid"), a);
    // Ascending by title puts b, whose title is "a", first, so FindTopic now answers b.
    m_store.SortTopics(SortColumn::Title, SortType::Ascending);
    EXPECT_EQ(m_store.FindTopic(u"folder-guid"), b);
    // A topic appended from outside is found too, and leaves the index when deleted.
    auto owned = std::make_unique<Topic>();
    Topic* read = owned.get();
    read->Guid = u"read-guid";
    // This topic is pushed into Topics directly instead of through CreateTopic.
    m_store.Topics.push_back(std::move(owned));
    EXPECT_EQ(m_store.FindTopic(u"read-guid"), read);
    m_store.DeleteTopic(read);
    EXPECT_EQ(m_store.FindTopic(u"read-guid"), nullptr);
    EXPECT_EQ(m_store.GetTopicCount(), 2u);
}

// Deleting the middle topic removes its Images and ViewerStates entries. The GUID is copied first
// because the deleted topic can no longer be read.
TEST_F(StoreTest, DeleteTopicDropsItsSnapshotAndKeepsTheOthersInOrder)
{
    for (const char16_t* title : {u"1", u"2", u"3"})
        m_store.CreateTopic()->Title = title;
    Topic* middle = m_store.GetTopic(1);
    const UnicodeString guid = middle->Guid;
    m_store.SetImageForTopic(middle, StreamOf("png"));
    m_store.SetViewerStateForTopic(middle, std::make_unique<std::vector<uint8_t>>(1, 1));
    m_store.DeleteTopic(middle);
    EXPECT_EQ(Titles(), (std::vector<UnicodeString>{u"1", u"3"}));
    EXPECT_EQ(m_store.Images.count(guid), 0u);
    EXPECT_EQ(m_store.ViewerStates.count(guid), 0u);
}

// DeleteComment ignores a comment the topic does not hold and also ignores a null topic.
TEST_F(StoreTest, ForeignTopicsAndCommentsAreLeftAlone)
{
    Topic* topic = m_store.CreateTopic();
    Comment* comment = m_store.CreateComment(topic);
    Topic stranger;
    m_store.DeleteTopic(&stranger); // not the store's: neither deleted nor counted
    m_store.DeleteTopic(nullptr);
    EXPECT_EQ(m_store.GetTopicCount(), 1u);
    Comment other;
    m_store.DeleteComment(topic, &other);
    m_store.DeleteComment(nullptr, comment);
    EXPECT_EQ(topic->GetComment(0), comment);
    EXPECT_EQ(topic->Comments.size(), 1u);
}

// Tag 99 matches no topic, so nothing is removed. Tag 7 removes the three topics that carry it
// wherever they stand, and topics 0 and 3 remain in order.
TEST_F(StoreTest, DeleteTopicsWithPluginTag)
{
    const int64_t tags[] = {0, 7, 7, 0, 7};
    for (int i = 0; i < 5; ++i)
    {
        Topic* t = m_store.CreateTopic();
        t->Title = UnicodeString(std::to_string(i).c_str());
        t->PluginTag = tags[i];
    }
    m_store.DeleteTopicsWithPluginTag(99);
    EXPECT_EQ(m_store.GetTopicCount(), 5u);
    m_store.DeleteTopicsWithPluginTag(7);
    EXPECT_EQ(Titles(), (std::vector<UnicodeString>{u"0", u"3"}));
}

// CreateComment gives an upper-case GUID and a nonzero date, appends the comment to the topic and
// leaves the active comment unset.
TEST_F(StoreTest, CommentsAreAppendedAndDeletingClearsTheActiveOneAndTheMaps)
{
    Topic* topic = m_store.CreateTopic();
    Comment* first = m_store.CreateComment(topic);
    Comment* second = m_store.CreateComment(topic);
    EXPECT_TRUE(IsUpperGuid(first->Guid));
    EXPECT_NE(first->Date.Val, 0);
    EXPECT_EQ(topic->GetComment(1), second);
    EXPECT_EQ(topic->ActiveComment, nullptr);

    // The maps are filled by hand here. DeleteComment must remove the entries of the comment it
    // deletes, under both its GUID and its viewpoint's GUID, and leave the other entries.
    second->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    topic->ViewpointsByGuid[second->Viewpoint->Guid] = second->Viewpoint.get();
    topic->CommentsByGuid[second->Guid] = second;
    topic->CommentsByGuid[first->Guid] = first;
    topic->ActiveComment = first;
    m_store.DeleteComment(topic, second); // not the active one: still cleared
    EXPECT_EQ(topic->ActiveComment, nullptr);
    ASSERT_EQ(topic->Comments.size(), 1u);
    EXPECT_EQ(topic->GetComment(0), first);
    // No entry points at the freed comment or its viewpoint.
    EXPECT_TRUE(topic->ViewpointsByGuid.empty());
    EXPECT_EQ(topic->CommentsByGuid.size(), 1u);
    EXPECT_EQ(topic->CommentsByGuid.begin()->second, first);
}

// Setting a null image removes the stored one, and without an image there is no thumbnail. Null
// topics and comments give null, and storing for a null topic stores nothing.
TEST_F(StoreTest, SnapshotsAndViewStatesByTopicGuid)
{
    Topic* topic = m_store.CreateTopic();
    EXPECT_EQ(m_store.GetImageForTopic(topic), nullptr);
    EXPECT_EQ(m_store.GetImageForTopic(nullptr), nullptr);
    std::unique_ptr<TMemoryStream> image = StreamOf("one");
    const TMemoryStream* kept = image.get();
    m_store.SetImageForTopic(topic, std::move(image));
    EXPECT_EQ(m_store.GetImageForTopic(topic), kept);
    image = StreamOf("two");
    const TMemoryStream* replaced = image.get();
    m_store.SetImageForTopic(topic, std::move(image));
    EXPECT_EQ(m_store.GetImageForTopic(topic), replaced);
    m_store.SetImageForTopic(topic, nullptr);
    EXPECT_EQ(m_store.GetImageForTopic(topic), nullptr);
    EXPECT_EQ(m_store.GetThumbnailForTopic(topic, 100), nullptr);
    m_store.SetImageForTopic(nullptr, StreamOf("x")); // nothing stored
    EXPECT_TRUE(m_store.Images.empty());

    // A second state replaces the first, which is checked by reading it back by value, and setting
    // null removes it.
    auto state = std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2});
    const std::vector<uint8_t>* keptState = state.get();
    m_store.SetViewerStateForTopic(topic, std::move(state));
    EXPECT_EQ(m_store.GetViewerStateForTopic(topic), keptState);
    m_store.SetViewerStateForTopic(topic, std::make_unique<std::vector<uint8_t>>(1, 3));
    EXPECT_EQ(*m_store.GetViewerStateForTopic(topic), std::vector<uint8_t>{3});
    m_store.SetViewerStateForTopic(topic, nullptr);
    EXPECT_EQ(m_store.GetViewerStateForTopic(topic), nullptr);

    Comment* comment = m_store.CreateComment(topic);
    EXPECT_EQ(m_store.GetImageForComment(comment), nullptr);
    EXPECT_EQ(m_store.GetImageForComment(nullptr), nullptr);
    // Deleting the image of an unknown GUID raises no error.
    m_store.DeleteImage(u"no such guid");
}

// The thumbnail keeps the snapshot's aspect at the requested height: 333 x 200 at height 100 gives
// 333 * 100 / 200 = 166.5, taken as 166. The thumbnail is cached on the topic, and the cached one
// is returned even when another height, here 50, is asked for.
TEST_F(StoreTest, ThumbnailsAreScaledToTheHeightAndCached)
{
    Topic* topic = m_store.CreateTopic();
    m_store.SetImageForTopic(topic, StreamOf(testkit::RedBluePng(333, 200)));
    TdxPNGImage* thumbnail = m_store.GetThumbnailForTopic(topic, 100);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), 166);
    EXPECT_EQ(thumbnail->Height(), 100);
    EXPECT_EQ(topic->Thumbnail.get(), thumbnail);
    EXPECT_EQ(m_store.GetThumbnailForTopic(topic, 50), thumbnail);
    // The picture really is the snapshot: red left, blue right, opaque.
    const auto* left = static_cast<const uint32_t*>(thumbnail->Bitmap()->ScanLine(50));
    EXPECT_GE(left[10] >> 24, 250u);
    EXPECT_GT((left[10] >> 16) & 0xFF, 200u);
    EXPECT_GT(left[150] & 0xFF, 200u);
    // For a person to look at.
    std::filesystem::create_directories(AMBRELON_TEST_OUTPUT "/model");
    TFileStream out(u"" AMBRELON_TEST_OUTPUT "/model/thumbnail_166x100.png", fmCreate);
    thumbnail->SaveToStream(&out);
    EXPECT_EQ(m_store.GetThumbnailForTopic(nullptr, 100), nullptr);

    // A new snapshot (or none) drops the cached thumbnail; the next one is made from it.
    m_store.SetImageForTopic(topic, StreamOf(testkit::RedBluePng(50, 100)));
    EXPECT_EQ(topic->Thumbnail, nullptr);
    ASSERT_NE(m_store.GetThumbnailForTopic(topic, 100), nullptr);
    EXPECT_EQ(topic->Thumbnail->Width(), 50);
    // Deleting the image by the topic's GUID also drops the cached thumbnail.
    m_store.DeleteImage(topic->Guid);
    EXPECT_EQ(topic->Thumbnail, nullptr);
    EXPECT_EQ(m_store.GetThumbnailForTopic(topic, 100), nullptr);
}

// Each bad snapshot gives null and leaves no cached thumbnail, and a good snapshot set afterwards
// still gives one, so a failure is not remembered. A 1 x 400 picture at height 100 would be 1 *
// 100 / 400 = 0.25 pixels wide, which is less than one pixel.
TEST_F(StoreTest, DamagedOrAbsurdSnapshotsGiveNoThumbnail)
{
    const std::string good = testkit::RedBluePng(40, 20);
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a png", "hello"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"header of 100000 x 100000 without pixels", testkit::PngHeaderOnly(100000, 100000)},
        {"header of 8 x 8 without pixels", testkit::PngHeaderOnly(8, 8)},
        {"too tall for a pixel of width", testkit::RedBluePng(1, 400)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Topic* topic = m_store.CreateTopic();
        m_store.SetImageForTopic(topic, StreamOf(c.bytes));
        EXPECT_EQ(m_store.GetThumbnailForTopic(topic, 100), nullptr);
        EXPECT_EQ(topic->Thumbnail, nullptr);
        // A good snapshot later still makes one.
        m_store.SetImageForTopic(topic, StreamOf(good));
        EXPECT_NE(m_store.GetThumbnailForTopic(topic, 100), nullptr);
    }
    Topic* topic = m_store.CreateTopic();
    m_store.SetImageForTopic(topic, StreamOf(good));
    // Heights of zero or below give no thumbnail.
    EXPECT_EQ(m_store.GetThumbnailForTopic(topic, 0), nullptr);
    EXPECT_EQ(m_store.GetThumbnailForTopic(topic, -5), nullptr);
}

// Texts sort without regard to case and with digits by value, so "Topic 2" comes before "topic 10"
// and the empty title comes first. Direction 0 is ascending, while 1 and 7 both sort descending.
// Author sorts by CreationAuthor, Date by CreationDate and Status by TopicStatus.
TEST_F(StoreTest, SortOrders)
{
    struct Row
    {
        const char16_t* title;
        const char16_t* author;
        double date;
        const char16_t* status;
    } rows[] = {
        {u"topic 10", u"bob", 3, u"Open"},
        {u"Topic 2", u"Alice", 1, u""},
        {u"", u"carol", 2, u"closed"},
        {u"item 9", u"alice 2", 4, u"Open 10"},
    };
    for (const Row& r : rows)
    {
        Topic* t = m_store.CreateTopic();
        t->Title = r.title;
        t->CreationAuthor = r.author;
        t->CreationDate = r.date;
        t->TopicStatus = r.status;
        t->Description = r.title;
    }
    struct Case
    {
        SortColumn column;
        int direction;
        std::vector<UnicodeString> titles;
    } cases[] = {
        {SortColumn::Title, 0, {u"", u"item 9", u"Topic 2", u"topic 10"}},
        {SortColumn::Title, 1, {u"topic 10", u"Topic 2", u"item 9", u""}},
        {SortColumn::Title, 7, {u"topic 10", u"Topic 2", u"item 9", u""}},
        {SortColumn::Description, 0, {u"", u"item 9", u"Topic 2", u"topic 10"}},
        {SortColumn::Author, 0, {u"Topic 2", u"item 9", u"topic 10", u""}},
        {SortColumn::Date, 0, {u"Topic 2", u"", u"topic 10", u"item 9"}},
        {SortColumn::Date, 1, {u"item 9", u"topic 10", u"", u"Topic 2"}},
        {SortColumn::Status, 0, {u"Topic 2", u"", u"topic 10", u"item 9"}},
    };
    for (const Case& c : cases)
    {
        // The trace is the column times 10 plus the direction, which tells the cases apart.
        SCOPED_TRACE(static_cast<int>(c.column) * 10 + c.direction);
        m_store.SortTopics(c.column, static_cast<SortType>(c.direction));
        EXPECT_EQ(Titles(), c.titles);
    }
    // Not a key: the order stays.
    const auto before = Titles();
    // Column values 0 and 42 name no sort key, so the order from the last sort stays.
    m_store.SortTopics(static_cast<SortColumn>(0), SortType::Ascending);
    m_store.SortTopics(static_cast<SortColumn>(42), SortType::Ascending);
    EXPECT_EQ(Titles(), before);
}

// Sorting a store with no topics or with one topic is allowed and leaves the single topic at index
// 0.
TEST_F(StoreTest, SortingAnEmptyOrSingleStoreChangesNothing)
{
    m_store.SortTopics(SortColumn::Title, SortType::Ascending);
    Topic* only = m_store.CreateTopic();
    m_store.SortTopics(SortColumn::Stage, SortType::Descending);
    EXPECT_EQ(m_store.GetTopic(0), only);
}

TEST_F(StoreTest, EqualKeysCompareFalseBothWays)
{
    // Many equal keys would break a sort whose comparison is not strict.
    for (int i = 0; i < 200; ++i)
        m_store.CreateTopic()->Title = (i % 2) ? u"Same" : u"same";
    m_store.SortTopics(SortColumn::Title, SortType::Ascending);
    m_store.SortTopics(SortColumn::Title, SortType::Descending);
    EXPECT_EQ(m_store.GetTopicCount(), 200u);
}

// Topics throws EListError for a topic it already holds and for null. After the refusal the topic
// is still held and keeps its title. Once extract takes ownership out, the same topic can be added
// back, and the count shows it is held once.
TEST_F(StoreTest, ATopicIsHeldOnceAndAddingItAgainIsRefused)
{
    Topic* topic = m_store.CreateTopic();
    topic->Title = u"kept";
    // A second owner of a held topic is refused, and the topic stays the store's.
    EXPECT_THROW(m_store.Topics.push_back(std::unique_ptr<Topic>(topic)), EListError);
    EXPECT_THROW(m_store.Topics.insert(m_store.Topics.begin(), std::unique_ptr<Topic>(topic)), EListError);
    EXPECT_THROW(m_store.Topics.push_back(nullptr), EListError);
    EXPECT_EQ(m_store.GetTopicCount(), 1u);
    EXPECT_EQ(m_store.FindTopic(topic->Guid), topic);
    EXPECT_EQ(topic->Title, u"kept");
    // Taken out, it can be added again, once.
    std::unique_ptr<Topic> out = m_store.Topics.extract(m_store.Topics.begin());
    EXPECT_FALSE(m_store.HasTopic(topic));
    m_store.Topics.push_back(std::move(out));
    EXPECT_TRUE(m_store.HasTopic(topic));
    EXPECT_EQ(m_store.GetTopicCount(), 1u);
}

TEST_F(StoreTest, TextsSortInTheCollationOfTheUsersLocale)
{
    // Polish unless the regional settings say otherwise: letters with marks among their base
    // letters, not after "Z"; digits by value; case ignored.
    for (const char16_t* title :
         {u"Zebra", u"\u0141\u00F3d\u017A", u"topic 10", u"Lublin", u"apple", u"Topic 2", u"\u0105b", u"ac"})
        m_store.CreateTopic()->Title = title;
    // In the expected order, the word starting with ą comes after the plain "a" words and Łódź
    // comes after Lublin, yet both come before Zebra.
    m_store.SortTopics(SortColumn::Title, SortType::Ascending);
    EXPECT_EQ(Titles(),
              (std::vector<UnicodeString>{u"ac", u"apple", u"\u0105b", u"Lublin", u"\u0141\u00F3d\u017A",
                                          u"Topic 2", u"topic 10", u"Zebra"}));
}

// ---- The user's edits ----

TEST_F(StoreTest, EachEditStampsItsTopicAndTellsTheOwnerOnce)
{
    // Each kind of edit must call the OnChanged callback exactly once. It must stamp only the
    // topic it edits, with the author set by SetAuthor and a time no earlier than the start of the
    // edit. List edits and topic removal stamp no topic.
    Topic* topic = m_store.CreateTopic();
    Topic* other = m_store.CreateTopic();
    Comment* comment = m_store.CreateComment(topic);
    int told = 0;
    m_store.SetOnChanged([&] { ++told; });
    m_store.SetAuthor(u"Eva");
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        Topic* edited;
    } cases[] = {
        {"rename", [&] { m_store.RenameTopic(topic, u"New"); }, topic},
        {"field", [&] { m_store.EditTopic(topic, [](Topic& t) { t.Stage = u"Design"; }); }, topic},
        {"comment text", [&] { m_store.EditComment(topic, comment, u"Text", u"Eva"); }, topic},
        {"own change", [&] { m_store.TopicChanged(other); }, other},
        {"list", [&] { m_store.ReplaceList(TopicList::Stage, {u"Design"}, u"Design"); }, nullptr},
        {"remove comment", [&] { m_store.RemoveComment(topic, comment); }, topic},
        {"remove topic", [&] { m_store.RemoveTopic(other); }, nullptr},
    };
    for (const Case& c : cases)
    {
        // Stamps are cleared before each case, so a stamp left by an earlier case cannot make this
        // case pass.
        for (Topic* t : {topic, other})
        {
            t->ModifiedDate = LocalDateTime();
            t->ModifiedAuthor = UnicodeString();
        }
        told = 0;
        const double before = LocalDateTime::Now().Val;
        c.edit();
        EXPECT_EQ(told, 1) << c.name;
        if (c.edited)
        {
            EXPECT_EQ(c.edited->ModifiedAuthor, u"Eva") << c.name;
            EXPECT_GE(c.edited->ModifiedDate.Val, before) << c.name;
        }
        // For edits of another topic, or of no topic, topic must stay unstamped.
        if (c.edited != topic)
        {
            EXPECT_TRUE(topic->ModifiedAuthor.IsEmpty()) << c.name;
        }
    }
    // The cases run in order, so their effects add up: ReplaceList also set the default stage, and
    // the last case removed other, leaving one topic.
    EXPECT_EQ(topic->Title, u"New");
    EXPECT_EQ(topic->Stage, u"Design");
    EXPECT_EQ(m_store.Lists[TopicList::Stage], (std::vector<UnicodeString>{u"Design"}));
    EXPECT_EQ(m_store.DefaultValues[TopicList::Stage], u"Design");
    EXPECT_TRUE(topic->Comments.empty());
    EXPECT_EQ(m_store.GetTopicCount(), 1u);
}

// Editing a comment to its current text returns false, calls no callback and leaves the topic's
// date at zero. New text is stored with the given author and a nonzero date.
TEST_F(StoreTest, ACommentTextEditIsStampedAndTheSameTextIsNoEdit)
{
    Topic* topic = m_store.CreateTopic();
    Comment* comment = m_store.CreateComment(topic);
    comment->CommentText = u"Same";
    int told = 0;
    m_store.SetOnChanged([&] { ++told; });
    EXPECT_FALSE(m_store.EditComment(topic, comment, u"Same", u"Eva"));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(topic->ModifiedDate.Val, 0);
    EXPECT_TRUE(m_store.EditComment(topic, comment, u"Other", u"Eva"));
    EXPECT_EQ(comment->CommentText, u"Other");
    EXPECT_EQ(comment->ModifiedAuthor, u"Eva");
    EXPECT_GT(comment->ModifiedDate.Val, 0);
}

// A new topic has no modified author. SetAuthor only changes who stamps later edits and stamps
// nothing by itself.
TEST_F(StoreTest, AnEditIsStampedWithTheAuthorOfItsTime)
{
    Topic* topic = m_store.CreateTopic();
    EXPECT_TRUE(topic->ModifiedAuthor.IsEmpty()) << "a new topic is no edit";
    m_store.SetAuthor(u"Eva");
    m_store.TopicChanged(topic);
    EXPECT_EQ(topic->ModifiedAuthor, u"Eva");
    const double first = topic->ModifiedDate.Val;
    EXPECT_GT(first, 0);
    m_store.SetAuthor(u"Adam");
    EXPECT_EQ(topic->ModifiedAuthor, u"Eva") << "a new author stamps nothing by itself";
    m_store.RenameTopic(topic, u"Roof");
    EXPECT_EQ(topic->ModifiedAuthor, u"Adam");
    EXPECT_GE(topic->ModifiedDate.Val, first);
}

// Renaming Wall rewrites the entries that name its GUID, whether bare or in "Title (GUID)" form
// and in either case, to "Wall (west) (GUID)" with the topic's own GUID. This includes Wall's own
// list, while entries naming other GUIDs stay as written.
TEST_F(StoreTest, ARenameRewritesTheReferencesToTheTopicOnly)
{
    Topic* wall = NewTopic(u"Wall", u"AAAAAAAA-2222-4333-8444-555555555555");
    Topic* roof = NewTopic(u"Roof", u"BBBBBBBB-2222-4333-8444-555555555555");
    roof->RelatedTopics = {u"Old (a) (aaaaaaaa-2222-4333-8444-555555555555)",
                           u"Roof (BBBBBBBB-2222-4333-8444-555555555555)",
                           u"aaaaaaaa-2222-4333-8444-555555555555", u"cccccccc-2222-4333-8444-555555555555"};
    wall->RelatedTopics = {u"AAAAAAAA-2222-4333-8444-555555555555"};
    m_store.RenameTopic(wall, u"Wall (west)");
    const UnicodeString reference = u"Wall (west) (AAAAAAAA-2222-4333-8444-555555555555)";
    EXPECT_EQ(roof->RelatedTopics,
              (std::vector<UnicodeString>{reference, u"Roof (BBBBBBBB-2222-4333-8444-555555555555)",
                                          reference, u"cccccccc-2222-4333-8444-555555555555"}));
    EXPECT_EQ(wall->RelatedTopics, (std::vector<UnicodeString>{reference}));
}

// RelatedTopicChoices lists the other topics as "Title (GUID)". Asking for them also renews the
// topic's entries that name a held topic, while an entry naming a GUID that no topic has stays as
// written.
TEST_F(StoreTest, RelatedTopicChoicesAreTheOtherTopicsAndRenewTheReferences)
{
    NewTopic(u"Wall", u"AAAAAAAA-2222-4333-8444-555555555555");
    Topic* roof = NewTopic(u"Roof", u"BBBBBBBB-2222-4333-8444-555555555555");
    roof->RelatedTopics = {u"Old (aaaaaaaa-2222-4333-8444-555555555555)",
                           u"Gone (CCCCCCCC-2222-4333-8444-555555555555)"};
    EXPECT_EQ(m_store.RelatedTopicChoices(roof),
              (std::vector<UnicodeString>{u"Wall (AAAAAAAA-2222-4333-8444-555555555555)"}));
    EXPECT_EQ(roof->RelatedTopics,
              (std::vector<UnicodeString>{u"Wall (AAAAAAAA-2222-4333-8444-555555555555)",
                                          u"Gone (CCCCCCCC-2222-4333-8444-555555555555)"}));
}

} // namespace

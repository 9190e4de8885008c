/*
 * Checks the model's small records (Topic, Tooltip, BimSnippet, User, DocumentReference, Comment
 * and Viewpoint) for their starting values. It also checks the helpers that turn GUIDs, reals and
 * dates into text and back. Most tests build a record on the stack and compare its fields, while
 * the comment-GUID test builds a three-comment topic whose middle comment gets a new GUID and
 * whose last comment answers it. The date tests call CommentFile's converters with two document
 * dialects: version 2 reads ISO texts, and version 1 reads texts in the user's locale. Tests that
 * change the global FormatSettings put the saved settings back before they end.
 */
#include <gtest/gtest.h>

#include "model/comment_file.h"
#include "model/document_reference.h"
#include "model/model_text.h"
#include "model/topic.h"
#include "model/user.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/format_settings.h"

namespace
{

// Accepts only 36 characters with '-' at positions 9, 14, 19 and 24 and upper-case hex digits
// everywhere else. Lower-case hex fails, so a pass also shows that generated GUIDs come out in
// upper case.
bool IsGuidText(const UnicodeString& text)
{
    if (text.Length() != 36) return false;
    // UnicodeString indexes from 1, so the loop runs from 1 to 36 and the dash positions are
    // counted from 1.
    for (int i = 1; i <= 36; ++i)
    {
        const char16_t c = text[i];
        if (i == 9 || i == 14 || i == 19 || i == 24)
        {
            if (c != u'-') return false;
        }
        else if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// A default Topic has index -1, zero dates, empty texts and lists, and no snippet, tooltip,
// thumbnail or active comment. GetComment(0) on a topic without comments gives null instead of
// failing.
TEST(RecordsTest, NewTopicIsEmpty)
{
    Topic topic;
    EXPECT_EQ(topic.Index, -1);
    EXPECT_EQ(topic.ModifiedDate.Val, 0);
    EXPECT_EQ(topic.DueDate.Val, 0);
    EXPECT_EQ(topic.CreationDate.Val, 0);
    EXPECT_TRUE(topic.Guid.IsEmpty());
    EXPECT_TRUE(topic.Title.IsEmpty());
    EXPECT_TRUE(topic.Comments.empty());
    EXPECT_TRUE(topic.Labels.empty());
    EXPECT_EQ(topic.BimSnippet, nullptr);
    EXPECT_EQ(topic.Tooltip, nullptr);
    EXPECT_EQ(topic.Thumbnail, nullptr);
    EXPECT_EQ(topic.PluginTag, 0);
    EXPECT_EQ(topic.GetActiveComment(), nullptr);
    EXPECT_EQ(topic.GetActiveCommentImage(), nullptr);
    EXPECT_FALSE(topic.Committed);
    EXPECT_EQ(topic.GetComment(0), nullptr);
}

// The default User is named "unknown", not an empty name. The three-argument DocumentReference
// constructor makes a fresh GUID, while the default constructor leaves the GUID empty.
TEST(RecordsTest, SmallRecordsDefaults)
{
    Tooltip tooltip;
    EXPECT_EQ(tooltip.X, 0);
    EXPECT_EQ(tooltip.Z, 0);
    EXPECT_FALSE(tooltip.Bottom);
    EXPECT_TRUE(tooltip.IfcGuid.IsEmpty());
    BimSnippet snippet;
    EXPECT_FALSE(snippet.isExternal);
    EXPECT_TRUE(snippet.SnippetType.IsEmpty());
    User user;
    EXPECT_EQ(user.Name, u"unknown");
    EXPECT_FALSE(user.EditAll);
    DocumentReference empty;
    EXPECT_TRUE(empty.Guid.IsEmpty());
    DocumentReference added(u"plan.pdf", u"New description", true);
    EXPECT_TRUE(IsGuidText(added.Guid));
    EXPECT_EQ(added.ReferencedDocument, u"plan.pdf");
    EXPECT_EQ(added.Description, u"New description");
    EXPECT_TRUE(added.isExternal);
}

TEST(RecordsTest, CommentsViewpointsAndTheirPictures)
{
    // The time is read before the comment is built. The 1e-6 day margin, under a tenth of a
    // second, allows for clock rounding when the constructor stamps the current time.
    const TDateTime before = Now();
    Comment comment;
    EXPECT_GE(comment.ModifiedDate.Val, before.Val - 1e-6);
    EXPECT_TRUE(comment.ModifiedAuthor.IsEmpty());
    EXPECT_EQ(comment.Date.Val, 0);
    EXPECT_EQ(comment.GetViewpoint(), nullptr);
    EXPECT_EQ(comment.GetViewpointImage(), nullptr);
    comment.SetViewpointImage(std::make_unique<TMemoryStream>()); // no viewpoint: freed, nothing else
    // A state set without a viewpoint is dropped too, and no viewpoint is created to hold it.
    comment.SetViewpointState(std::make_unique<std::vector<uint8_t>>(1));
    EXPECT_EQ(comment.GetViewpoint(), nullptr);

    // Once a viewpoint exists, each image that is set replaces the one before. This is checked by
    // the address of the stream handed in.
    comment.Viewpoint = std::make_unique<Viewpoint>(nullptr);
    auto first = std::make_unique<TMemoryStream>();
    TMemoryStream* firstStream = first.get();
    comment.SetViewpointImage(std::move(first));
    EXPECT_EQ(comment.GetViewpointImage(), firstStream);
    auto second = std::make_unique<TMemoryStream>();
    TMemoryStream* secondStream = second.get();
    comment.SetViewpointImage(std::move(second));
    EXPECT_EQ(comment.GetViewpointImage(), secondStream);
    comment.SetViewpointState(std::make_unique<std::vector<uint8_t>>(2));
    EXPECT_EQ(comment.Viewpoint->State->size(), 2u);

    // The stream given to the two-argument Viewpoint constructor becomes the image that
    // Topic::GetActiveCommentImage finds through the active comment.
    Topic topic;
    topic.Comments.push_back(std::make_unique<Comment>());
    topic.Comments.back()->Viewpoint =
        std::make_unique<Viewpoint>(std::make_unique<TMemoryStream>(), nullptr);
    topic.ActiveComment = topic.Comments.back().get();
    EXPECT_NE(topic.GetActiveCommentImage(), nullptr);
    EXPECT_EQ(topic.GetComment(0), topic.ActiveComment);
    EXPECT_EQ(topic.GetComment(1), nullptr);
}

// The answer follows only when the old GUID was not empty and no other comment shares it when case
// is ignored. In the third case "c-1" and "C-1" count as one GUID, so the reply keeps the old
// text.
TEST(RecordsTest, AnswersFollowARenewedCommentGuidOnlyWhenItNamedThatCommentAlone)
{
    const struct
    {
        const char* name;
        std::u16string renewed;
        // Another comment's GUID, and whether the answer follows.
        std::u16string other;
        bool follows;
    } cases[] = {
        {"its own", u"c-1", u"c-2", true},
        {"none", u"", u"c-2", false},
        {"shared, without case", u"c-1", u"C-1", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Topic topic;
        // The comments are, in order, the other comment, the renewed one, and an answer at index 2
        // whose reply names the renewed comment's old GUID.
        for (const std::u16string& guid : {c.other, c.renewed, std::u16string(u"c-3")})
        {
            topic.Comments.push_back(std::make_unique<Comment>());
            topic.Comments.back()->Guid = guid;
        }
        Comment& renewed = *topic.Comments[1];
        Comment& answer = *topic.Comments[2];
        answer.ReplyToComment = c.renewed;
        // The renewed comment is registered under its old GUID, so the test can see its entry move
        // to the new GUID.
        topic.CommentsByGuid[c.renewed] = &renewed;
        topic.RenewCommentGuid(renewed);
        EXPECT_TRUE(IsGuidShape(renewed.Guid));
        EXPECT_EQ(answer.ReplyToComment, c.follows ? renewed.Guid : UnicodeString(c.renewed));
        // There is exactly one entry under the new GUID, and the other comment keeps its GUID even
        // when it differs from the old GUID only in case.
        EXPECT_EQ(topic.CommentsByGuid.count(renewed.Guid), 1u);
        EXPECT_EQ(topic.Comments[0]->Guid, c.other);
    }
}

// The one-argument constructor makes a GUID and derives both file names from it: a GUID G gives
// snapshot_G.png and viewpoint_G.bcfv. The constructor that takes a GUID text leaves both names
// empty, and two made viewpoints get different GUIDs.
TEST(RecordsTest, ViewpointConstructors)
{
    Viewpoint made(nullptr);
    EXPECT_TRUE(IsGuidText(made.Guid));
    EXPECT_EQ(made.SnapshotFile, u"snapshot_" + made.Guid + u".png");
    EXPECT_EQ(made.ViewpointFile, u"viewpoint_" + made.Guid + u".bcfv");
    EXPECT_EQ(made.Image, nullptr);
    EXPECT_EQ(made.State, nullptr);
    EXPECT_FALSE(made.ColorsWithAlpha);
    EXPECT_EQ(made.DefaultVisibility, 0);
    Viewpoint read(UnicodeString(u"1b2c"), nullptr);
    EXPECT_EQ(read.Guid, u"1b2c");
    EXPECT_TRUE(read.SnapshotFile.IsEmpty());
    EXPECT_TRUE(read.ViewpointFile.IsEmpty());
    EXPECT_EQ(read.Image, nullptr);
    EXPECT_EQ(read.State, nullptr);
    EXPECT_NE(Viewpoint(nullptr).Guid, made.Guid);
}

// Each label is written as a bullet (U+2022), a space and the label, with two spaces between
// entries. A topic with no labels gives empty text.
TEST(RecordsTest, LabelsAsOneText)
{
    Topic topic;
    EXPECT_EQ(topic.GetLabelsString(), u"");
    topic.Labels = {u"A"};
    EXPECT_EQ(topic.GetLabelsString(), u"\u2022 A");
    topic.Labels = {u"Wall", u"Roof"};
    EXPECT_EQ(topic.GetLabelsString(), u"\u2022 Wall  \u2022 Roof");
}

// ToStr writes a double with six decimals and an integer with none. FromStr skips leading spaces,
// reads the longest leading number and gives 0 when there is none. For example, "  -3.25e2xyz"
// reads as -325, and "1,5" stops at the comma and reads as 1.
TEST(RecordsTest, GuidAndRealTexts)
{
    const UnicodeString guid = CreateGuidString();
    EXPECT_TRUE(IsGuidText(guid)) << guid.utf8();
    EXPECT_NE(CreateGuidString(), guid);
    EXPECT_EQ(ToStr(1.5), u"1.500000");
    EXPECT_EQ(ToStr(0.1234567), u"0.123457");
    EXPECT_EQ(ToStr(-2.0), u"-2.000000");
    EXPECT_EQ(ToStr(42), u"42");
    struct Case
    {
        const char16_t* text;
        double value;
    } cases[] = {{u"2.5", 2.5}, {u"", 0},    {u"abc", 0}, {u"  -3.25e2xyz", -325},
                 {u"+7", 7},    {u"1,5", 1}, {u".5", 0.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FromStr(c.text), c.value) << UnicodeString(c.text).utf8();
    // The user's decimal comma changes nothing.
    TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(ToStr(2.5), u"2.500000");
    EXPECT_DOUBLE_EQ(FromStr(u"2.5"), 2.5);
    // The separator is restored so the changed value does not reach later tests.
    FormatSettings = saved;
}

// ConvertToTDateTime reads by the dialect it is given, so each test passes the dialect whose rule
// it checks.
class DateTextTest : public ::testing::Test
{
protected:
    // Of the documents of version 2 and of the first ones.
    const DocumentDialect m_iso = OwnDocumentDialect(2);
    const DocumentDialect m_locale = OwnDocumentDialect(1);
};

TEST_F(DateTextTest, WritesTheValuesOwnFieldsWithZ)
{
    // Time 0 is midnight on 1899-12-30. A value is written from its own fields with milliseconds
    // and a trailing Z, with no zone shift, and reads back to the same value.
    EXPECT_EQ(CommentFile::ConvertFromTDateTime(0), u"1899-12-30T00:00:00.000Z");
    const TDateTime value = EncodeDateTime(2021, 3, 4, 5, 6, 7, 89);
    EXPECT_EQ(CommentFile::ConvertFromTDateTime(value), u"2021-03-04T05:06:07.089Z");
    EXPECT_DOUBLE_EQ(CommentFile::ConvertToTDateTime(u"2021-03-04T05:06:07.089Z", m_iso).Val, value.Val);
}

// Zone offsets are applied to reach the Z time: 07:06:07+02:00 gives 05:06:07, and 03:36:07-01:30
// also gives 05:06:07. A date alone gives midnight.
TEST_F(DateTextTest, IsoTextsWithZonesAndTheDotRetry)
{
    struct Case
    {
        const char16_t* text;
        TDateTime expected;
    } cases[] = {
        {u"2021-03-04T05:06:07Z", EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)},
        {u"2021-03-04T07:06:07+02:00", EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)},
        {u"2021-03-04T03:36:07-01:30", EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)},
        {u"2021-03-04", EncodeDateTime(2021, 3, 4, 0, 0, 0, 0)},
        // Refused as a whole, retried with the part before the first '.' plus "Z".
        {u"2021-03-04T05:06:07.1234567+02:00x", EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)},
        {u"2021-03-04T05:06:07.abc", EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CommentFile::ConvertToTDateTime(c.text, m_iso).Val, c.expected.Val, 1e-8)
            << UnicodeString(c.text).utf8();
    // No '.', refused: the current time.
    const TDateTime now = Now();
    // The values are compared within one minute, because the fallback reads the clock itself.
    EXPECT_NEAR(CommentFile::ConvertToTDateTime(u"yesterday", m_iso).Val, now.Val, 1.0 / 24 / 60);
    EXPECT_NEAR(CommentFile::ConvertToTDateTime(u"", m_iso).Val, now.Val, 1.0 / 24 / 60);
    // A '.' whose first part is no date either: the parser's failure passes on.
    EXPECT_THROW(CommentFile::ConvertToTDateTime(u"not.a date", m_iso), EConvertError);
}

// Version 1 parses with the global short date format and separators, set here to dd.mm.yyyy with
// '.' and ':'. An ISO text then fails to parse and gives the current time instead of throwing.
TEST_F(DateTextTest, VersionOneDatesUseTheUsersLocale)
{
    TFormatSettings saved = FormatSettings;
    FormatSettings.ShortDateFormat = u"dd.mm.yyyy";
    FormatSettings.DateSeparator = u'.';
    FormatSettings.TimeSeparator = u':';
    EXPECT_NEAR(CommentFile::ConvertToTDateTime(u"04.03.2021 05:06:07", m_locale).Val,
                EncodeDateTime(2021, 3, 4, 5, 6, 7, 0).Val, 1e-8);
    const TDateTime now = Now();
    EXPECT_NEAR(CommentFile::ConvertToTDateTime(u"2021-03-04T05:06:07.089Z", m_locale).Val, now.Val,
                1.0 / 24 / 60);
    FormatSettings = saved;
}

} // namespace

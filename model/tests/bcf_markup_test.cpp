/*
 * Checks how topics and comments become BCF markup XML and are read back, for the 1.0, 2.0 and 2.1
 * formats: which elements each version writes and in what order, what each reader takes or leaves
 * alone, and which input makes loading throw. Every test runs under the BcfMarkup fixture, whose
 * zone member pins local time to Prague so the expected UTC texts are fixed. The helpers put a
 * fresh element under a Markup root, serialise it to UTF-8 for exact comparison, and parse UTF-8
 * text into the element a loader takes. The last test validates a whole markup document against
 * the schemas when xmllint is available.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "archive/tests/test_files.h"
#include "model/bcf_text.h"
#include "model/comment.h"
#include "model/comment_file.h"
#include "model/tests/sample_date.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/format_settings.h"
#include "platform/testkit/utf8_texts.h"
#include "platform/testkit/zone_scope.h"
#include "platform/xml/xml_document.h"

namespace
{

// Runs each test in Prague (UTC+1, +2 in summer) and puts the previous zone back.
class BcfMarkup : public ::testing::Test
{
private:
    // Built before each test body and destroyed after it, which makes every expected UTC text
    // predictable: March4() is written as 2021-03-04T04:06:07.089Z, one hour behind Prague's
    // winter clock, and a July local noon as 10:00Z.
    testkit::ScopedZone m_zone{"Europe/Prague"};
};

// A Markup root holding one new element of that name.
_di_IXMLNode NewElement(const char16_t* name)
{
    // The Markup root gives the new element a parent, as it has in a real markup document; XML()
    // on the returned node then yields that element alone.
    _di_IXMLDocument doc = NewXMLDocument();
    return doc->AddChild(u"Markup")->AddChild(name);
}

// Writes the topic into a fresh Topic element for the given format and returns that element's text
// as UTF-8, so assertions compare whole strings, attribute order and escaping included.
std::string TopicXml(Topic& topic, FileFormat format)
{
    _di_IXMLNode node = NewElement(u"Topic");
    topic.SaveToXMLNode(node, format);
    return U8(node->XML());
}

// Loaders take the root element rather than the document, so this returns DocumentElement() of the
// parsed UTF-8 text.
_di_IXMLNode Parse(const std::string& xml)
{
    return LoadXMLData(UnicodeString(pal::FromUtf8(xml)))->DocumentElement();
}

// A topic with every field the markup carries.
void Fill(Topic& topic)
{
    topic.Guid = u"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10";
    topic.TopicStatus = u"Open";
    topic.TopicType = u"Issue";
    topic.ReferenceLink = u"http://example.com/1";
    // The title's non-ASCII letters check that the text survives the UTF-8 conversion on both the
    // writing and the reading path.
    topic.Title = u"Crack in the wall \u017Elut\u00FD";
    topic.Priority = u"High";
    topic.Index = 7;
    topic.Labels = {u"Wall", u"Roof"};
    topic.CreationDate = March4();
    topic.CreationAuthor = u"jana@example.com";
    // Summer dates: 1 July 12:00 local is UTC+2 and is written 10:00:00.000Z, and 1 August 00:30
    // local falls back across midnight to 2021-07-31T22:30:00.000Z.
    topic.ModifiedDate = EncodeDateTime(2021, 7, 1, 12, 0, 0, 0);
    topic.ModifiedAuthor = u"petr@example.com";
    topic.DueDate = EncodeDateTime(2021, 8, 1, 0, 30, 0, 0);
    topic.AssignedTo = u"karel@example.com";
    topic.Stage = u"Design";
    topic.Description = u"Two\nlines";
    topic.BimSnippet = std::make_unique<BimSnippet>();
    topic.BimSnippet->SnippetType = u"IFC2X3";
    topic.BimSnippet->Reference = u"snippet.ifc";
    // One reference, whose GUID is set afterwards so the written Guid attribute is known.
    topic.DocumentReferences.push_back(std::make_unique<DocumentReference>(u"plan.pdf", u"Plan", false));
    topic.DocumentReferences.back()->Guid = u"11111111-2222-3333-4444-555555555555";
    // Mixed forms: a title with the GUID in parentheses, an empty entry, a bare lower-case GUID, a
    // title with two parenthesised parts, and text without a GUID. The expected output keeps the
    // three GUIDs only, the last parenthesis for the pipe, and drops the empty and GUID-less
    // entries.
    topic.RelatedTopics = {u"Other topic (AAAAAAAA-0000-0000-0000-000000000002)", u"",
                           u"Pipe (left) (BBBBBBBB-0000-0000-0000-000000000003)",
                           u"cccccccc-0000-0000-0000-000000000004", u"no guid here"};
}

TEST_F(BcfMarkup, Bcf10TopicHoldsOnlyGuidAndTitle)
{
    Topic topic;
    Fill(topic);
    // Although Fill set every field, 1.0 writes just the Guid attribute and the Title element.
    EXPECT_EQ(TopicXml(topic, FileFormat::Bcf_1_0),
              "<Topic Guid=\"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10\">"
              "<Title>Crack in the wall \u017Elut\u00FD</Title></Topic>");

    // Values set beforehand that the 1.0 reader must leave alone: the document has a TopicStatus
    // attribute and an Index, yet neither is taken. The unparseable CreationDate and Index raise
    // nothing, while under 2.1 such input throws (see TopicReadFailures), because 1.0 reads only
    // Guid and Title.
    Topic read;
    read.TopicStatus = u"Kept";
    read.Index = 3;
    read.LoadFromXMLNode(Parse("<Topic Guid=\"g-1\" TopicStatus=\"Closed\"><Title>T</Title>"
                               "<CreationDate>bad</CreationDate><Index>x</Index></Topic>"),
                         FileFormat::Bcf_1_0);
    EXPECT_EQ(U8(read.Guid), "g-1");
    EXPECT_EQ(U8(read.Title), "T");
    EXPECT_EQ(U8(read.TopicStatus), "Kept");
    EXPECT_EQ(read.Index, 3);
}

TEST_F(BcfMarkup, TopicElementOfBothVersions)
{
    Topic topic;
    Fill(topic);
    // Elements both versions write identically and in this order; CreationDate is March4() in UTC,
    // ModifiedDate Fill's July noon shifted by the summer offset.
    const std::string common = "<ReferenceLink>http://example.com/1</ReferenceLink>"
                               "<Title>Crack in the wall \u017Elut\u00FD</Title>"
                               "<Priority>High</Priority><Index>7</Index>"
                               "<Labels>Wall</Labels><Labels>Roof</Labels>"
                               "<CreationDate>2021-03-04T04:06:07.089Z</CreationDate>"
                               "<CreationAuthor>jana@example.com</CreationAuthor>"
                               "<ModifiedDate>2021-07-01T10:00:00.000Z</ModifiedDate>"
                               "<ModifiedAuthor>petr@example.com</ModifiedAuthor>";
    // The snippet always carries isExternal and an empty ReferenceSchema, although Fill sets
    // neither.
    const std::string snippet =
        "<BimSnippet SnippetType=\"IFC2X3\" isExternal=\"false\">"
        "<Reference>snippet.ifc</Reference><ReferenceSchema></ReferenceSchema></BimSnippet>";
    // Attributes and children shared by a document reference in both versions; only the element's
    // name differs.
    const std::string reference =
        " Guid=\"11111111-2222-3333-4444-555555555555\" isExternal=\"false\">"
        "<ReferencedDocument>plan.pdf</ReferencedDocument><Description>Plan</Description>";
    // 2.1 inserts DueDate after ModifiedAuthor and Stage after AssignedTo, names each reference
    // DocumentReference and each related topic RelatedTopic, the latter carrying only its GUID as
    // an attribute.
    EXPECT_EQ(
        TopicXml(topic, FileFormat::Bcf_2_1),
        "<Topic Guid=\"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10\" TopicStatus=\"Open\" TopicType=\"Issue\">" +
            common +
            "<DueDate>2021-07-31T22:30:00.000Z</DueDate>"
            "<AssignedTo>karel@example.com</AssignedTo><Stage>Design</Stage>"
            "<Description>Two\nlines</Description>" +
            snippet + "<DocumentReference" + reference + "</DocumentReference>" +
            "<RelatedTopic Guid=\"AAAAAAAA-0000-0000-0000-000000000002\"/>"
            "<RelatedTopic Guid=\"BBBBBBBB-0000-0000-0000-000000000003\"/>"
            "<RelatedTopic Guid=\"cccccccc-0000-0000-0000-000000000004\"/></Topic>");
    // BCF 2.0: its own element names, no DueDate and no Stage; TopicStatus as its schema allows.
    EXPECT_EQ(
        TopicXml(topic, FileFormat::Bcf_2_0),
        "<Topic Guid=\"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10\" TopicStatus=\"Open\" TopicType=\"Issue\">" +
            common +
            "<AssignedTo>karel@example.com</AssignedTo>"
            "<Description>Two\nlines</Description>" +
            snippet + "<DocumentReferences" + reference + "</DocumentReferences>" +
            "<RelatedTopics Guid=\"AAAAAAAA-0000-0000-0000-000000000002\"/>"
            "<RelatedTopics Guid=\"BBBBBBBB-0000-0000-0000-000000000003\"/>"
            "<RelatedTopics Guid=\"cccccccc-0000-0000-0000-000000000004\"/></Topic>");
}

TEST_F(BcfMarkup, UnsetFieldsWriteNothing)
{
    // Only Guid and CreationDate are set. Title, CreationDate and CreationAuthor are written in
    // both versions, the two unset ones as empty elements; every other unset field, and a snippet
    // without a reference, writes nothing.
    Topic topic;
    topic.Guid = u"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10";
    topic.CreationDate = March4();
    topic.BimSnippet = std::make_unique<BimSnippet>(); // attached by the window, never filled
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0})
        EXPECT_EQ(TopicXml(topic, format),
                  "<Topic Guid=\"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10\"><Title></Title>"
                  "<CreationDate>2021-03-04T04:06:07.089Z</CreationDate>"
                  "<CreationAuthor></CreationAuthor></Topic>");
    // A snippet with a reference but no type still gets the type its schema requires.
    topic.BimSnippet->Reference = u"a.ifc";
    // Searching for a substring keeps this check to the snippet element, whatever the rest of the
    // topic writes.
    EXPECT_NE(
        TopicXml(topic, FileFormat::Bcf_2_1)
            .find("<BimSnippet SnippetType=\"Unknown\" isExternal=\"false\"><Reference>a.ifc</Reference>"
                  "<ReferenceSchema></ReferenceSchema></BimSnippet>"),
        std::string::npos);
}

TEST_F(BcfMarkup, TopicRoundTripInBothVersions)
{
    // Writes Fill's topic in each version and reads it into a fresh topic. Dates are compared with
    // SameDateTime rather than ==, having passed through UTC text with millisecond precision and
    // the zone conversion.
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0})
    {
        SCOPED_TRACE(format);
        Topic topic;
        Fill(topic);
        Topic read;
        read.LoadFromXMLNode(Parse(TopicXml(topic, format)), format);
        EXPECT_EQ(read.Guid, topic.Guid);
        EXPECT_EQ(read.TopicStatus, topic.TopicStatus);
        EXPECT_EQ(read.TopicType, topic.TopicType);
        EXPECT_EQ(read.ReferenceLink, topic.ReferenceLink);
        EXPECT_EQ(read.Title, topic.Title);
        EXPECT_EQ(read.Priority, topic.Priority);
        EXPECT_EQ(read.Index, 7);
        EXPECT_EQ(read.Labels, topic.Labels);
        EXPECT_TRUE(SameDateTime(read.CreationDate, topic.CreationDate));
        EXPECT_EQ(read.CreationAuthor, topic.CreationAuthor);
        EXPECT_TRUE(SameDateTime(read.ModifiedDate, topic.ModifiedDate));
        EXPECT_EQ(read.ModifiedAuthor, topic.ModifiedAuthor);
        EXPECT_EQ(read.AssignedTo, topic.AssignedTo);
        EXPECT_EQ(read.Description, topic.Description);
        const bool v21 = format == FileFormat::Bcf_2_1;
        // 2.0 writes neither DueDate nor Stage, so the fresh topic keeps DueDate 0 and an empty
        // Stage.
        EXPECT_TRUE(v21 ? SameDateTime(read.DueDate, topic.DueDate) : read.DueDate == 0);
        EXPECT_EQ(U8(read.Stage), v21 ? "Design" : "");
        // ASSERT ends this pass before the snippet is dereferenced if the reader created none.
        ASSERT_TRUE(read.BimSnippet);
        EXPECT_EQ(U8(read.BimSnippet->SnippetType), "IFC2X3");
        EXPECT_EQ(U8(read.BimSnippet->Reference), "snippet.ifc");
        ASSERT_EQ(read.DocumentReferences.size(), 1u);
        EXPECT_EQ(U8(read.DocumentReferences[0]->Guid), "11111111-2222-3333-4444-555555555555");
        EXPECT_EQ(U8(read.DocumentReferences[0]->ReferencedDocument), "plan.pdf");
        EXPECT_EQ(U8(read.DocumentReferences[0]->Description), "Plan");
        // Lower case until the import gives them their titles back.
        std::vector<UnicodeString> related = {u"aaaaaaaa-0000-0000-0000-000000000002",
                                              u"bbbbbbbb-0000-0000-0000-000000000003",
                                              u"cccccccc-0000-0000-0000-000000000004"};
        EXPECT_EQ(read.RelatedTopics, related);
    }
}

TEST_F(BcfMarkup, ReadersTakeBothSpellingsAndAppend)
{
    // The document mixes DocumentReference with DocumentReferences and RelatedTopic with
    // RelatedTopics; both formats read all four, so the spelling a reader accepts is not tied to
    // the format it is given.
    const std::string xml =
        "<Topic Guid=\"g\"><Title>T</Title><Labels>A</Labels>"
        "<CreationDate>2021-03-04T05:06:07Z</CreationDate>"
        "<DocumentReference><ReferencedDocument>a</ReferencedDocument></DocumentReference>"
        "<DocumentReferences><ReferencedDocument>b</ReferencedDocument></DocumentReferences>"
        "<RelatedTopic Guid=\"AB-1\"/><RelatedTopics Guid=\"CD-2\"/></Topic>";
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0})
    {
        Topic topic;
        // A label present before loading stays first: the reader appends, giving Old then A.
        topic.Labels = {u"Old"};
        topic.LoadFromXMLNode(Parse(xml), format);
        EXPECT_EQ(topic.Labels, (std::vector<UnicodeString>{u"Old", u"A"}));
        ASSERT_EQ(topic.DocumentReferences.size(), 2u);
        EXPECT_EQ(U8(topic.DocumentReferences[1]->ReferencedDocument), "b");
        // Related GUIDs are lower-cased on reading, AB-1 becoming ab-1. The document has no
        // CreationAuthor, which reads as empty rather than throwing.
        EXPECT_EQ(topic.RelatedTopics, (std::vector<UnicodeString>{u"ab-1", u"cd-2"}));
        EXPECT_EQ(topic.CreationAuthor, UnicodeString());
    }
}

// A label, which BCF does not define, holds its reals with a '.' whatever the user's number format.
TEST_F(BcfMarkup, ALabelIsReadWithADotWhateverTheUsersNumberFormat)
{
    // Saves the global format settings and switches to a decimal comma, so reading 1.5 from X
    // proves the parser uses '.' independently of them.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    Topic topic;
    topic.LoadFromXMLNode(
        Parse("<Topic Guid=\"g\"><Title>T</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate>"
              "<Tooltip IfcGuid=\"x\" X=\"1.5\" Y=\"-2.25\" Z=\"3\" Bottom=\"true\"/></Topic>"),
        FileFormat::Bcf_2_1);
    // Restored before any assertion, because a failing ASSERT_TRUE returns from the test and would
    // otherwise leave the comma for the tests that follow.
    FormatSettings = saved;
    ASSERT_TRUE(topic.Tooltip);
    // Exact comparison of doubles holds here: 1.5, -2.25 and 3 are all exactly representable in
    // binary.
    EXPECT_EQ(topic.Tooltip->X, 1.5);
    EXPECT_EQ(topic.Tooltip->Y, -2.25);
    EXPECT_EQ(topic.Tooltip->Z, 3);
    EXPECT_TRUE(topic.Tooltip->Bottom);
}

TEST_F(BcfMarkup, TopicReadFailures)
{
    // Each case lacks or garbles one thing the 2.1 reader requires: the Guid attribute, a
    // CreationDate that is present, non-empty and parseable, an integer Index, and a Guid on every
    // RelatedTopic. SCOPED_TRACE names the case in any failure message.
    struct Case
    {
        const char* name;
        const char* xml;
    } cases[] = {
        {"no Guid", "<Topic><Title/><CreationDate>2021-03-04T05:06:07Z</CreationDate></Topic>"},
        {"no CreationDate", "<Topic Guid=\"g\"><Title/></Topic>"},
        {"empty CreationDate", "<Topic Guid=\"g\"><CreationDate/></Topic>"},
        {"Index no integer",
         "<Topic Guid=\"g\"><CreationDate>2021-03-04Z</CreationDate><Index>x</Index></Topic>"},
        {"related topic without Guid",
         "<Topic Guid=\"g\"><CreationDate>2021-03-04</CreationDate><RelatedTopic/></Topic>"},
        {"date whose retry fails", "<Topic Guid=\"g\"><CreationDate>not.a date</CreationDate></Topic>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Topic topic;
        EXPECT_ANY_THROW(topic.LoadFromXMLNode(Parse(c.xml), FileFormat::Bcf_2_1));
    }
    Topic topic;
    // A FileFormat made from 9, outside the named values, makes loading throw as well.
    EXPECT_ANY_THROW(topic.LoadFromXMLNode(Parse("<Topic Guid=\"g\"/>"), static_cast<FileFormat>(9)));
}

TEST_F(BcfMarkup, DatesAreUtcOnWritingAndLocalOnReading)
{
    // Winter (UTC+1) and summer (UTC+2) local times.
    EXPECT_EQ(U8(BcfDateText(EncodeDateTime(2021, 1, 10, 0, 30, 0, 0))), "2021-01-09T23:30:00.000Z");
    // July is UTC+2, so local 12:00:00.005 becomes 10:00:00.005Z; the 5 ms show the fraction
    // padded to three digits.
    EXPECT_EQ(U8(BcfDateText(EncodeDateTime(2021, 7, 10, 12, 0, 0, 5))), "2021-07-10T10:00:00.005Z");
    // Worked: 10:00+05:00 is 05:00 UTC and 06:00 in Prague's winter; 10:00-04:00 in July is 14:00
    // UTC and 16:00 in summer; the October +02:00 text matches Prague's offset then, so its clock
    // time stays, and its seven fraction digits come to 619 ms.
    struct Case
    {
        const char* text;
        TDateTime local;
    } cases[] = {
        {"2021-01-10T10:00:00Z", EncodeDateTime(2021, 1, 10, 11, 0, 0, 0)},
        {"2021-01-10T10:00:00.250+05:00", EncodeDateTime(2021, 1, 10, 6, 0, 0, 250)},
        {"2021-07-10T10:00:00-04:00", EncodeDateTime(2021, 7, 10, 16, 0, 0, 0)},
        {"2014-10-16T14:35:29.6197768+02:00", EncodeDateTime(2014, 10, 16, 14, 35, 29, 619)},
        // No zone: the clock time as written.
        {"2021-01-10T10:00:00", EncodeDateTime(2021, 1, 10, 10, 0, 0, 0)},
        {"2021-01-10", EncodeDateTime(2021, 1, 10, 0, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TDateTime read = BcfDateTime(UnicodeString(pal::FromUtf8(c.text)));
        // One millisecond of tolerance absorbs rounding of the floating TDateTime; on failure the
        // ISO text shows what was read.
        EXPECT_LE(MilliSecondsBetween(read, c.local), 1) << U8(DateToISO8601(read, false));
    }
    // Written and read back: the same local moment.
    const TDateTime local = EncodeDateTime(2021, 10, 31, 1, 15, 0, 0);
    EXPECT_TRUE(SameDateTime(BcfDateTime(BcfDateText(local)), local));
}

TEST_F(BcfMarkup, CommentElementOfEachVersion)
{
    Topic topic;
    topic.Guid = u"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10";
    Comment comment;
    comment.Guid = u"99999999-0000-0000-0000-000000000001";
    // The expected Topic child carries the passed topic's Guid, not this TopicGuid, so the writer
    // takes the GUID from the topic argument.
    comment.TopicGuid = u"not the topic's";
    comment.Date = March4();
    comment.Author = u"jana";
    comment.CommentText = u"Fix <it>";
    comment.Status = u"Error";
    comment.ReplyToComment = u"99999999-0000-0000-0000-000000000000";
    comment.Viewpoint = std::make_unique<Viewpoint>(u"88888888-0000-0000-0000-000000000001", nullptr);
    comment.ModifiedDate = March4();
    comment.ModifiedAuthor = u"petr";
    // Writes the comment into a fresh Comment element for the given format, with the fixture topic
    // as its topic, and returns the element's UTF-8 text.
    auto xml = [&](FileFormat format)
    {
        _di_IXMLNode node = NewElement(u"Comment");
        comment.SaveToXMLNode(node, &topic, format);
        return U8(node->XML());
    };
    const std::string head = "<Comment Guid=\"99999999-0000-0000-0000-000000000001\">";
    // The angle brackets of the comment text come out escaped as &lt; and &gt;.
    const std::string body = "<Date>2021-03-04T04:06:07.089Z</Date><Author>jana</Author>"
                             "<Comment>Fix &lt;it&gt;</Comment>";
    const std::string topicChild = "<Topic Guid=\"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10\"/>";
    const std::string viewpoint = "<Viewpoint Guid=\"88888888-0000-0000-0000-000000000001\"/>";
    const std::string modified =
        "<ModifiedDate>2021-03-04T04:06:07.089Z</ModifiedDate><ModifiedAuthor>petr</ModifiedAuthor>";
    // 1.0 puts Status before Date and adds a Topic child, but no Viewpoint, ReplyToComment or
    // modification; 2.1 drops Status, Topic and ReplyToComment; 2.0 writes them all,
    // ReplyToComment between Viewpoint and the modification.
    EXPECT_EQ(xml(FileFormat::Bcf_1_0), head + "<Status>Error</Status>" + body + topicChild + "</Comment>");
    EXPECT_EQ(xml(FileFormat::Bcf_2_1), head + body + viewpoint + modified + "</Comment>");
    EXPECT_EQ(xml(FileFormat::Bcf_2_0),
              head + "<Status>Error</Status>" + body + topicChild + viewpoint +
                  "<ReplyToComment Guid=\"99999999-0000-0000-0000-000000000000\"/>" + modified +
                  "</Comment>");

    // No viewpoint GUID, no modification author: neither is written.
    comment.Viewpoint->Guid = UnicodeString();
    comment.ModifiedAuthor = UnicodeString();
    // ModifiedDate is still March4(), yet it is left out together with the empty author.
    EXPECT_EQ(xml(FileFormat::Bcf_2_1), head + body + "</Comment>");
}

TEST_F(BcfMarkup, CommentReading)
{
    // One document holding every element a comment may carry, read in each format.
    const std::string xml =
        "<Comment Guid=\"c-1\"><VerbalStatus>Open</VerbalStatus>"
        "<Date>2021-03-04T04:06:07Z</Date><Author>jana</Author><Comment>text</Comment>"
        "<Topic Guid=\"t-1\"/><Viewpoint Guid=\"v-1\"/><ReplyToComment Guid=\"c-0\"/></Comment>";
    // Expected per format: 1.0 and 2.0 read the absent Status as Unknown and take VerbalStatus;
    // 2.1 leaves both as set before; only 2.0 reads the Topic and ReplyToComment GUIDs, and 1.0
    // reads no viewpoint.
    struct Case
    {
        FileFormat format;
        const char* status;
        const char* verbal;
        const char* topicGuid;
        const char* viewpoint;
        const char* reply;
    } cases[] = {
        {FileFormat::Bcf_1_0, "Unknown", "Open", "", "", ""},
        {FileFormat::Bcf_2_1, "Kept", "Kept too", "", "v-1", ""},
        {FileFormat::Bcf_2_0, "Unknown", "Open", "t-1", "v-1", "c-0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        Comment comment;
        comment.Status = u"Kept";
        comment.VerbalStatus = u"Kept too";
        // Taken before loading, as the reference for the modification time a comment keeps when
        // the document has none.
        const TDateTime made = comment.ModifiedDate;
        comment.LoadFromXMLNode(Parse(xml), c.format);
        EXPECT_EQ(U8(comment.Guid), "c-1");
        EXPECT_EQ(U8(comment.Status), c.status);
        EXPECT_EQ(U8(comment.VerbalStatus), c.verbal);
        EXPECT_EQ(U8(comment.TopicGuid), c.topicGuid);
        EXPECT_EQ(U8(comment.ViewpointGuid), c.viewpoint);
        EXPECT_EQ(U8(comment.ReplyToComment), c.reply);
        // 04:06:07Z read under Prague's winter offset is 05:06:07 local.
        EXPECT_TRUE(SameDateTime(comment.Date, EncodeDateTime(2021, 3, 4, 5, 6, 7, 0)));
        EXPECT_EQ(U8(comment.Author), "jana");
        EXPECT_EQ(U8(comment.CommentText), "text");
        // Without ModifiedDate the comment keeps the time it was made.
        EXPECT_TRUE(SameDateTime(comment.ModifiedDate, made));
        EXPECT_TRUE(comment.ModifiedAuthor.IsEmpty());
        // Reading records only the viewpoint's GUID; no Viewpoint object is created.
        EXPECT_FALSE(comment.Viewpoint);
    }
}

TEST_F(BcfMarkup, CommentReadFailures)
{
    // Each must throw in 2.0: no Guid attribute, no Date, an empty Date, and a Topic child without
    // its Guid.
    const char* cases[] = {
        "<Comment><Date>2021-03-04Z</Date><Author>a</Author><Comment>c</Comment></Comment>",
        "<Comment Guid=\"c\"><Author>a</Author><Comment>c</Comment></Comment>",
        "<Comment Guid=\"c\"><Date></Date><Author>a</Author><Comment>c</Comment></Comment>",
        "<Comment "
        "Guid=\"c\"><Date>2021-03-04Z</Date><Author>a</Author><Comment>c</Comment><Topic/></Comment>",
    };
    for (const char* xml : cases)
    {
        SCOPED_TRACE(xml);
        Comment comment;
        EXPECT_ANY_THROW(comment.LoadFromXMLNode(Parse(xml), FileFormat::Bcf_2_0));
    }
    // An empty Viewpoint element, as tools write it for a comment without one, names none.
    Comment comment;
    comment.LoadFromXMLNode(Parse("<Comment "
                                  "Guid=\"c\"><Date>2021-03-04Z</Date><Author>a</Author><Comment>c</"
                                  "Comment><Viewpoint/></Comment>"),
                            FileFormat::Bcf_2_0);
    EXPECT_TRUE(comment.ViewpointGuid.IsEmpty());
    // Archives of other tools leave out the author or the text: read as empty, not as a failure.
    for (const char* xml : {"<Comment Guid=\"c\"><Date>2021-03-04Z</Date><Comment>c</Comment></Comment>",
                            "<Comment Guid=\"c\"><Date>2021-03-04Z</Date><Author>a</Author></Comment>"})
    {
        SCOPED_TRACE(xml);
        Comment partial;
        // Fields set before loading show that an absent element empties its field rather than
        // leaving the old value.
        partial.Author = u"before";
        partial.CommentText = u"before";
        partial.LoadFromXMLNode(Parse(xml), FileFormat::Bcf_2_1);
        // Each field is empty exactly when its element is absent from that document.
        EXPECT_EQ(partial.Author.IsEmpty(), std::string(xml).find("<Author>") == std::string::npos);
        EXPECT_EQ(partial.CommentText.IsEmpty(), std::string(xml).find("<Comment>c") == std::string::npos);
    }
}

// The elements written into a whole markup document pass the official schema of their version.
TEST_F(BcfMarkup, MarkupValidatesAgainstTheSchemas)
{
    const std::filesystem::path schemas = std::filesystem::path(AMBRELON_SHARED_DIR) / "bcf-schemas";
    // Without the schema folder or an xmllint program the test is skipped, not failed.
    if (!std::filesystem::exists(schemas)) GTEST_SKIP() << "no BCF schemas under " << AMBRELON_SHARED_DIR;
    if (!HaveProgram("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder folder;
    for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_2_0})
    {
        SCOPED_TRACE(format);
        Topic topic;
        Fill(topic);
        // A comment with a reply and a viewpoint with an Index, so the schema also sees these
        // optional parts; Index is written in 2.1 only.
        auto comment = std::make_unique<Comment>();
        comment->Guid = u"99999999-0000-0000-0000-000000000001";
        comment->Date = March4();
        comment->Author = u"jana";
        comment->CommentText = u"text";
        comment->ReplyToComment = u"99999999-0000-0000-0000-000000000000";
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        comment->Viewpoint->Index = 2;
        comment->ModifiedAuthor = u"petr";
        topic.Comments.push_back(std::move(comment));

        _di_IXMLDocument doc = NewXMLDocument();
        doc->SetEncoding(u"UTF-8");
        _di_IXMLNode root = doc->AddChild(u"Markup");
        // Header, Topic, Comment and Viewpoints are added in that order, the order in which the
        // document must validate.
        root->AddChild(u"Header")->AddChild(u"File")->AddChild(u"Filename")->SetText(u"model.ifc");
        topic.SaveToXMLNode(root->AddChild(u"Topic"), format);
        // Comments and their viewpoints go through the same writers the tests above check, each
        // into its own child of the root.
        for (const auto& c : topic.Comments)
            c->SaveToXMLNode(root->AddChild(u"Comment"), &topic, format);
        for (const auto& c : topic.Comments)
            c->Viewpoint->SaveToXMLNode(root->AddChild(u"Viewpoints"), format);
        // The document is saved into the scratch folder so that xmllint can read it from disk.
        const std::string file = folder / "markup.bcf";
        doc->SaveToFile(UnicodeString(pal::FromUtf8(file)));
        const std::string version = format == FileFormat::Bcf_2_1 ? "2.1" : "2.0";
        // xmllint exits 0 only when the schema accepts the document; its messages are discarded,
        // and on failure the saved bytes are printed instead.
        EXPECT_EQ(RunCommand("xmllint --noout --schema '" + (schemas / version / "markup.xsd").string() +
                             "' '" + file + "' 2>/dev/null"),
                  0)
            << ReadFileBytes(file);
    }
}

} // namespace

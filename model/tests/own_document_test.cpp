/*
 * Tests the store's own XML document, with root AMBRELON and a Version attribute. Helpers write it
 * three ways: indented, whole on one line, or through a streaming body writer. They read it either
 * whole in a version's dialect or streamed with a version check on the root. FillEveryField and
 * FillEveryPart build stores that touch every field, comment part and viewpoint part; the tests
 * compare the written bytes exactly, round-trip them through both readers and read hand-written
 * documents. Other tests pin which missing parts throw, that a refused or failing streamed load
 * leaves the store as it was, how dates and numbers are written, and that characters XML does not
 * allow are dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/bcf_text.h"
#include "model/comment.h"
#include "model/model_text.h"
#include "model/own_document.h"
#include "model/tests/sample_date.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/stream_bytes.h"
#include "platform/testkit/utf8_texts.h"
#include "platform/testkit/zone_scope.h"
#include "platform/xml/xml_document.h"

namespace
{

// The document as the storage writes it: UTF-8, root AMBRELON Version 2, indented.
_di_IXMLDocument NewOwnDocument()
{
    // doNodeAutoIndent gives the two-space indented form, one element per line, that the expected
    // texts of EmptyStoreWritesTheSevenListsOnly and TopicLayoutOfTheDocumentsExamples spell out;
    // SaveToXml then adds its children under this root.
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->SetEncoding(u"UTF-8");
    doc->SetOptions(doc->Options() << doNodeAutoIndent);
    doc->AddChild(u"AMBRELON")->Attributes(u"Version") = 2;
    return doc;
}

std::string Save(TLCommentFile& store)
{
    // Returns the saved bytes as a std::string, so tests can compare them with literal UTF-8 text
    // and search them with find.
    _di_IXMLDocument doc = NewOwnDocument();
    store.SaveToXml(doc);
    TMemoryStream out;
    doc->SaveToStream(&out);
    return testkit::StreamBytes(out);
}

// In the dialect the storage reads a document of that version in.
void Load(TLCommentFile& store, const std::string& xml, bool version2 = true)
{
    // The text is turned from UTF-8 into a UnicodeString and parsed whole before the store reads
    // it. version2 false picks dialect 1, which VersionOneReadsLabelsInTheUsersNumberFormat uses
    // for dates and numbers in the user's format.
    store.LoadFromXml(LoadXMLData(UnicodeString(pal::FromUtf8(xml))), OwnDocumentDialect(version2 ? 2 : 1));
}

// As the storage reads an entry: while parsing, in the dialect of the root's Version; a version
// above 2 is refused (the body is not read).
bool LoadStream(TLCommentFile& store, const std::string& xml)
{
    TMemoryStream stream;
    testkit::FillStream(stream, xml);
    // The callback sees the root before the body. A missing Version reads as 1; one above 2
    // returns nullopt, so LoadFromXml returns false without reading the body. A Version that is no
    // number throws from the conversion, as AStreamedLoadThatFailsOrIsRefusedLeavesTheStoreAsItWas
    // expects.
    return store.LoadFromXml(&stream,
                             [](const _di_IXMLNode& root) -> std::optional<DocumentDialect>
                             {
                                 const int version =
                                     root->HasAttribute(u"Version") ? int(root->Attributes(u"Version")) : 1;
                                 if (version > 2) return std::nullopt;
                                 return OwnDocumentDialect(version);
                             });
}

// The document as the storage writes it: UTF-8, on one line, topic by topic.
std::string SaveAsStored(TLCommentFile& store)
{
    TMemoryStream out;
    pal::XmlBodyWriter body(&out, u"AMBRELON");
    // The body writer emits the root itself, so its Version attribute is set on Root() before
    // SaveToXml writes any child.
    body.Root().SetAttribute(u"Version", u"2");
    store.SaveToXml(body);
    // Finish closes the root; the bytes are taken after it, so they hold the whole document.
    body.Finish();
    return testkit::StreamBytes(out);
}

// The same document held whole, then saved.
std::string SaveWhole(TLCommentFile& store)
{
    // Like NewOwnDocument but without doNodeAutoIndent, so the whole document comes out on one
    // line and must equal what SaveAsStored streams.
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->SetEncoding(u"UTF-8");
    doc->AddChild(u"AMBRELON")->Attributes(u"Version") = 2;
    store.SaveToXml(doc);
    TMemoryStream out;
    doc->SaveToStream(&out);
    return testkit::StreamBytes(out);
}

// Two topics: one with a title alone, and one with every field, comment part and viewpoint part
// the document holds.
struct EveryField
{
    // Pointers returned by CreateTopic and CreateComment, handed back so that FillEveryPart and
    // the round-trip test can edit and compare the same objects.
    Topic* other;
    Topic* topic;
    Comment* plain;
    Comment* full;
};

EveryField FillEveryField(TLCommentFile& store)
{
    // The label list and its default are set before the topic's labels, which use the same two
    // values.
    store.Lists[TopicList::Label] = {u"Wall", u"Roof"};
    store.DefaultValues[TopicList::Label] = u"Roof";
    Topic* other = store.CreateTopic();
    other->Title = u"Other (with brackets)";
    other->CreationDate = March4();
    // other is created first, so on reading it is GetTopic(0) and t is GetTopic(1).
    Topic* t = store.CreateTopic();
    t->Title = u"Ž <title> & \"quotes\"";
    t->TopicStatus = u"Open";
    t->TopicType = u"Issue";
    t->Stage = u"Design";
    t->Priority = u"High";
    // Index is written as an Index element after Components and ReferenceLink, as the stored bytes
    // show.
    t->Index = 12;
    t->Labels = {u"Wall", u"Roof"};
    t->ReferenceLink = u"http://x/y?a=1&b=2";
    t->CreationDate = March4();
    t->CreationAuthor = u"Jana";
    t->ModifiedDate = EncodeDateTime(2022, 1, 2, 3, 4, 5, 6);
    t->ModifiedAuthor = u"Petr";
    t->DueDate = EncodeDateTime(2023, 12, 31, 23, 59, 59, 999);
    t->AssignedTo = u"Karel";
    t->Description = u"line 1\nline 2";
    t->Tooltip = std::make_unique<Tooltip>();
    *t->Tooltip = Tooltip();
    t->Tooltip->X = 1.25;
    t->Tooltip->Y = -7.5;
    t->Tooltip->Z = 1e6;
    t->Tooltip->IfcGuid = u"2O2Fr$t4X7Zf8NOew3FLOH";
    t->Tooltip->Text = u"text";
    // Bottom true is written as Bottom="true"; left unset, as in
    // TopicLayoutOfTheDocumentsExamples, it is written as "false".
    t->Tooltip->Bottom = true;
    t->BimSnippet = std::make_unique<BimSnippet>();
    t->BimSnippet->SnippetType = u"IFC";
    t->BimSnippet->isExternal = true;
    t->BimSnippet->Reference = u"r.ifc";
    t->BimSnippet->ReferenceSchema = u"s.xsd";
    // Built from referenced document, description and isExternal, as the written DocumentReference
    // element shows.
    t->DocumentReferences.push_back(std::make_unique<DocumentReference>(u"plan.pdf", u"Plan", false));
    // Related topics are held in a title form: title, then the GUID in brackets. The document
    // writes only RelatedTopic Guid, and reading restores the form from the store's topic of that
    // GUID; a GUID of no topic stays bare.
    t->RelatedTopics = {other->Title + u" (" + other->Guid + u")", u"ffffffff-0000-0000-0000-000000000009"};
    // Component ids are 64-bit and written as signed decimals: 0x100000001 as 4294967297, and all
    // ones as -1.
    t->Components = {1, 0x100000001ull, 0xFFFFFFFFFFFFFFFFull};
    Comment* plain = store.CreateComment(t);
    plain->Author = u"Jana";
    plain->CommentText = u"first";
    Comment* full = store.CreateComment(t);
    full->Author = u"Petr";
    full->CommentText = u"second";
    full->ModifiedDate = EncodeDateTime(2022, 5, 6, 7, 8, 9, 10);
    full->ModifiedAuthor = u"Karel";
    full->VerbalStatus = u"Resolved";
    full->Status = u"Info";
    // The answer is written as a ReplyToComment element with a Guid attribute, after Status.
    full->ReplyToComment = plain->Guid;
    full->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    Viewpoint& vp = *full->Viewpoint;
    vp.DefaultVisibility = 1;
    vp.Exceptions = {5, 6};
    // Colours are keys of Coloring and are written as eight hex digits in key order: 8000FF00,
    // then FF0000FF, then FF123456 added below. ColorsWithAlpha becomes WithAlpha="true".
    vp.Coloring[0xFF0000FFu] = {7, 8};
    vp.Coloring[0x8000FF00u] = {9};
    vp.ColorsWithAlpha = true;
    // 0x200000000 is written as 8589934592.
    vp.Selection = {10, 0x200000000ull};
    // The first braces are the direction and the second the location, as the round-trip checks
    // read them; the document writes Location before Direction.
    vp.ClippingPlanes.push_back({{0, 0, -1}, {1.5, 2.5, 3.5}});
    viewer::Line line{};
    // A point's first member is reserved, then X, Y and Z: start writes Reserved="1" with X 0.5,
    // and end writes Reserved="2" with X -1.
    line.start = {1, 0.5, 1.5, 2.5};
    line.end = {2, -1, -2, -3};
    line.color = 0x11223344;
    line.flag1 = 1;
    line.flag2 = -2;
    line.flag3 = 3;
    // The line is copied into vp here and into the loose viewpoint below, so FillEveryPart's later
    // change to vp's end.reserved leaves the loose copy at 2.
    vp.Lines.push_back(line);
    vp.Index = 5;
    // Unresolved ids are written as IfcGuid children after the Component children of the same
    // element; Edit() gives the map to change.
    vp.UnresolvedSelection = {u"3woirKUVTF1wlWXy6aBfQJ"};
    vp.UnresolvedColoring.Edit()[0x8000FF00u] = {u"0aaaaaaaaaaaaaaaaaaaaa"};
    vp.UnresolvedColoring.Edit()[0xFF123456u] = {u"1bbbbbbbbbbbbbbbbbbbbb"};
    // The topic's own view (everything hidden) and a viewpoint no comment names.
    t->OwnViewpoint = std::make_unique<Viewpoint>(u"0e1f2a3b-0000-4000-8000-000000000001", nullptr);
    t->OwnViewpoint->DefaultVisibility = 0;
    t->OwnViewpoint->Selection = {11};
    // An Index of 0 is still written (Index="0") and read back as 0. The loose viewpoint below has
    // no Index, and none is written for it.
    t->OwnViewpoint->Index = 0;
    t->LooseViewpoints.push_back(
        std::make_unique<Viewpoint>(u"0e1f2a3b-0000-4000-8000-000000000002", nullptr));
    Viewpoint& loose = *t->LooseViewpoints.back();
    loose.DefaultVisibility = 1;
    // The loose view shows everything and holds only an unresolved exception, written as a single
    // IfcGuid inside Visibility.
    loose.UnresolvedExceptions = {u"2ccccccccccccccccccccc"};
    loose.Lines.push_back(line);
    return {other, t, plain, full};
}

// The store of FillEveryField with its GUIDs and dates fixed, and texts that need escaping, blanks
// only, characters beyond ASCII and characters XML does not allow, a moment beside the hour that
// repeats (its dates are local times of Europe/Warsaw), a comment without viewpoint parts and a
// topic of empty fields.
void FillEveryPart(TLCommentFile& store)
{
    // Builds on FillEveryField, then overwrites GUIDs, dates and texts so that every written byte
    // is fixed.
    const EveryField every = FillEveryField(store);
    // U+0001, U+FFFE and a lone high surrogate are not allowed in XML text; the expected bytes
    // show the title ending after the emoji, so all three are dropped on writing.
    const std::u16string notAllowed = std::u16string(u"\u0001\uFFFE") + char16_t(0xD800);
    store.Lists[TopicList::TopicStatus] = {u"Open", u"In \"review\" <&>"};
    store.DefaultValues[TopicList::TopicStatus] = u"Open";
    // A value of one blank is written in CDATA under xml:space="preserve", so a reader keeps it.
    store.Lists[TopicList::TopicType] = {u" ", u"Zg\u0142oszenie"};
    // Inside an attribute, tab, newline and carriage return are written as &#9;, &#10; and &#13;,
    // and quotes and angle brackets as entities, while the apostrophe stays as it is.
    store.DefaultValues[TopicList::TopicType] = u"a\tb\nc\rd \"e\" <f> & 'g'";
    // An empty value is still written, as <Value></Value>.
    store.Lists[TopicList::Label].push_back(u"");
    store.DefaultValues[TopicList::UserIdType] = u"email";

    Topic* other = every.other;
    other->Guid = u"0a1b2c3d-0000-4000-8000-000000000002";
    // An empty status, type, priority and stage are left out of the written topic, while the empty
    // Title and CreationAuthor are still written as empty elements.
    other->TopicStatus = other->TopicType = other->Priority = other->Stage = u"";
    other->Title = other->CreationAuthor = u"";
    // A local time outside any repeated hour is written as its clock text alone:
    // 1999-12-31T23:59:59.000Z.
    other->CreationDate = EncodeDateTime(1999, 12, 31, 23, 59, 59, 0);

    Topic* t = every.topic;
    t->Guid = u"0A1B2C3D-0000-4000-8000-000000000001";
    t->TopicStatus = u"In \"review\" <&>";
    t->TopicType = u"Zg\u0142oszenie \U0001F600";
    t->Title = UnicodeString(u"\u017D <title> & \"quotes\" 'a' > \r\n\ttab \U0001F600" + notAllowed);
    // Blanks only: written in CDATA under xml:space="preserve".
    t->CreationAuthor = u"  ";
    // The carriage return is written as &#13;, so the parser's line-end handling keeps it; the
    // bare newlines stay as they are.
    t->Description = u"line 1\r\nline 2\n";
    t->Tooltip->Text = u"tip <&>";
    t->Components.push_back(0);
    t->Labels.push_back(u" \t");
    t->Labels.push_back(u"\u0141\u00F3d\u017A");
    // The hour repeated when clocks went back, its first pass: the moment goes beside it.
    t->ModifiedDate = BcfDateTime(u"2021-10-31T00:30:00Z");
    t->DocumentReferences.back()->Guid = u"0A1B2C3D-0000-4000-8000-0000000000D1";
    t->DocumentReferences.back()->Description = u"Plan & \"B\"";
    t->DocumentReferences.push_back(std::make_unique<DocumentReference>());
    t->DocumentReferences.back()->isExternal = true;
    t->DocumentReferences.back()->ReferencedDocument = u"http://x/d.pdf";
    // The title of other was emptied above, yet the related topic is held as "Other (" + GUID +
    // ")"; only the GUID is written.
    t->RelatedTopics[0] = u"Other (" + other->Guid + u")";

    Comment* plain = every.plain;
    plain->Guid = u"0A1B2C3D-0000-4000-8000-0000000000C1";
    plain->Date = EncodeDateTime(2021, 3, 5, 6, 7, 8, 9);
    plain->CommentText = u"first & <last>";
    Comment* full = every.full;
    full->Guid = u"0A1B2C3D-0000-4000-8000-0000000000C2";
    // Likewise, 00:15Z shows 02:15 in Warsaw and gets a Utc attribute beside its clock text.
    full->Date = BcfDateTime(u"2021-10-31T00:15:00Z");
    full->Author = u"\u0141ucja";
    // A newline and a blank only: written in CDATA under xml:space="preserve".
    full->CommentText = u"\n ";
    full->ReplyToComment = plain->Guid;
    Viewpoint& vp = *full->Viewpoint;
    vp.Guid = u"0A1B2C3D-0000-4000-8000-0000000000E1";
    vp.UnresolvedExceptions = {u"2ccccccccccccccccccccc"};
    // Coordinates are written with six decimals: 1/3 as 0.333333, 2e-7 as 0.000000 and 123456.789
    // as 123456.789000.
    vp.ClippingPlanes.push_back({{0.1, 1.0 / 3, 2e-7}, {-1e9, 123456.789, 0}});
    // All 64 bits set is written as Reserved="-1".
    vp.Lines[0].end.reserved = 0xFFFFFFFFFFFFFFFFull;
    // Written as InFile, SpacesVisible and OpeningsVisible attributes; the unset third member adds
    // no attribute.
    vp.ViewSetupHints = Viewpoint::SetupHints{true, true, std::nullopt, false};
    // A comment with no Author and no text still writes empty Author and Comment elements, and its
    // default SetupHints writes InFile="false" only.
    Comment* unviewed = store.CreateComment(t);
    unviewed->Guid = u"0A1B2C3D-0000-4000-8000-0000000000C3";
    unviewed->Date = EncodeDateTime(2021, 3, 6, 0, 0, 0, 0);
    unviewed->ModifiedAuthor = u"\u00E9";
    unviewed->ModifiedDate = EncodeDateTime(2021, 3, 7, 0, 0, 0, 0);
    unviewed->Viewpoint = std::make_unique<Viewpoint>(u"0A1B2C3D-0000-4000-8000-0000000000E2", nullptr);
    unviewed->Viewpoint->DefaultVisibility = 0;
    unviewed->Viewpoint->ViewSetupHints = Viewpoint::SetupHints{};
    t->LooseViewpoints.push_back(
        std::make_unique<Viewpoint>(u"0e1f2a3b-0000-4000-8000-000000000003", nullptr));
    // This loose viewpoint copies vp's lines after the change above, so it writes Reserved="-1"
    // where the first loose one writes 2.
    t->LooseViewpoints.back()->Lines = vp.Lines;
}

} // namespace

// The seven lists are written in a fixed order (TopicStatus, TopicType, Stage, Priority, Label,
// SnippetType, UserIdType), each one even when empty. Default appears only where a non-empty
// default is set, and Label's empty value is still written.
TEST(OwnDocument, EmptyStoreWritesTheSevenListsOnly)
{
    TLCommentFile store;
    store.Lists[TopicList::TopicStatus] = {u"Open", u"Closed"};
    store.DefaultValues[TopicList::TopicStatus] = u"Open";
    store.Lists[TopicList::Label] = {u"Wall", u""};
    store.DefaultValues[TopicList::UserIdType] = u"email";
    EXPECT_EQ(Save(store), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<AMBRELON Version=\"2\">\n"
                           "  <TopicStatus Default=\"Open\">\n"
                           "    <Value>Open</Value>\n"
                           "    <Value>Closed</Value>\n"
                           "  </TopicStatus>\n"
                           "  <TopicType/>\n"
                           "  <Stage/>\n"
                           "  <Priority/>\n"
                           "  <Label>\n"
                           "    <Value>Wall</Value>\n"
                           "    <Value></Value>\n"
                           "  </Label>\n"
                           "  <SnippetType/>\n"
                           "  <UserIdType Default=\"email\"/>\n"
                           "</AMBRELON>\n");
}

// A status that is set goes into an attribute, while an empty type, priority and stage are left
// out; the empty Title is still written.
TEST(OwnDocument, TopicLayoutOfTheDocumentsExamples)
{
    TLCommentFile store;
    Topic* topic = store.CreateTopic();
    topic->Guid = u"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10";
    topic->TopicStatus = u"Open";
    topic->TopicType = UnicodeString();
    topic->Priority = UnicodeString();
    topic->Stage = UnicodeString();
    topic->CreationDate = March4();
    topic->CreationAuthor = u"Jana";
    topic->Index = 7;
    // An unset Z is written as 0.000000 and Bottom as false; X and Y are also written with six
    // decimals.
    topic->Tooltip = std::make_unique<Tooltip>();
    topic->Tooltip->X = 1.5;
    topic->Tooltip->Y = -2;
    topic->Tooltip->IfcGuid = u"2O2Fr$t4X7Zf8NOew3FLOH";
    Comment* comment = store.CreateComment(topic);
    // "C1" has no GUID shape, yet it is written as it stands: saving does not renew GUIDs.
    comment->Guid = u"C1";
    comment->Date = March4();
    comment->Author = u"Petr";
    comment->CommentText = u"Crack <here> & there";
    // Labels are assigned after the comment but still come after Comment and Index in the output,
    // so element order follows the writer, not the order of assignment.
    topic->Labels = {u"Wall", u"Roof"};
    // An empty BimSnippet writes SnippetType="" and isExternal="false", with no children.
    topic->BimSnippet = std::make_unique<BimSnippet>();
    topic->DocumentReferences.push_back(std::make_unique<DocumentReference>());
    topic->DocumentReferences.back()->ReferencedDocument = u"plan.pdf";
    topic->DocumentReferences.back()->isExternal = true;
    std::string xml = Save(store);
    // Only the text from the first topic on is compared, so the list elements before it are
    // outside this check.
    std::string body = xml.substr(xml.find("  <Topic "));
    EXPECT_EQ(body,
              "  <Topic Guid=\"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10\" TopicStatus=\"Open\">\n"
              "    <Title></Title>\n"
              "    <CreationDate>2021-03-04T05:06:07.089Z</CreationDate>\n"
              "    <CreationAuthor>Jana</CreationAuthor>\n"
              "    <Tooltip IfcGuid=\"2O2Fr$t4X7Zf8NOew3FLOH\" X=\"1.500000\" Y=\"-2.000000\" Z=\"0.000000\" "
              "Bottom=\"false\"/>\n"
              "    <Comment Guid=\"C1\">\n"
              "      <Date>2021-03-04T05:06:07.089Z</Date>\n"
              "      <Author>Petr</Author>\n"
              "      <Comment>Crack &lt;here&gt; &amp; there</Comment>\n"
              "    </Comment>\n"
              "    <Index>7</Index>\n"
              "    <Labels>Wall</Labels>\n"
              "    <Labels>Roof</Labels>\n"
              "    <BimSnippet SnippetType=\"\" isExternal=\"false\"/>\n"
              "    <DocumentReference isExternal=\"true\">\n"
              "      <ReferencedDocument>plan.pdf</ReferencedDocument>\n"
              "    </DocumentReference>\n"
              "  </Topic>\n"
              "</AMBRELON>\n");
}

// A document written by hand from the document's tables, with the children a reader must skip.
const char* const HandWritten = R"(<?xml version="1.0" encoding="UTF-8"?>
<AMBRELON Version="2">
  <TopicStatus Default="Open"><Value>Open</Value><Value></Value><Value>Closed</Value></TopicStatus>
  <TopicType><Value>Issue</Value></TopicType>
  <Stage Default="Design"/>
  <Unknown><Value>ignored</Value></Unknown>
  <Topic Guid="aaaaaaaa-0000-0000-0000-000000000001" TopicStatus="Closed" TopicType="Issue">
    <Title>First</Title>
    <Priority>High</Priority>
    <CreationDate>2021-03-04T05:06:07.089Z</CreationDate>
    <CreationAuthor>Jana</CreationAuthor>
    <Stage>Design</Stage>
    <Description>Two
lines</Description>
    <Tooltip IfcGuid="" X="1,5" Y="2.25" Z="-3" Bottom="true"><Text>Label text</Text></Tooltip>
    <Comment Guid="c-1"><Date>2021-03-04T05:06:07.089Z</Date><Author>Petr</Author><Comment>one</Comment></Comment>
    <Future>skipped</Future>
    <Comment Guid="c-2"><Date>2021-03-05T00:00:00.000Z</Date><Author>Jana</Author><Comment/></Comment>
    <Components><Component>42</Component><Component>0</Component><Component>abc</Component><Component>-5</Component></Components>
    <ReferenceLink>http://example.com/1</ReferenceLink>
    <Index>3</Index>
    <Labels>Wall</Labels>
    <Labels>Roof</Labels>
    <ModifiedDate>2021-03-06T10:00:00.000Z</ModifiedDate>
    <ModifiedAuthor></ModifiedAuthor>
    <DueDate>2021-04-01T00:00:00.000Z</DueDate>
    <AssignedTo>Karel</AssignedTo>
    <BimSnippet SnippetType="IFC" isExternal="true"><Reference>a.ifc</Reference><ReferenceSchema>s.xsd</ReferenceSchema></BimSnippet>
    <DocumentReference Guid="d-1" isExternal="false"><ReferencedDocument>plan.pdf</ReferencedDocument><Description>Plan</Description></DocumentReference>
    <DocumentReference isExternal="true"/>
    <RelatedTopic Guid="AAAAAAAA-0000-0000-0000-000000000002"/>
    <RelatedTopic Guid="FFFFFFFF-0000-0000-0000-000000000009"/>
  </Topic>
  <Topic Guid="AAAAAAAA-0000-0000-0000-000000000002">
    <Title/>
    <CreationDate>2021-03-04T05:06:07.089Z</CreationDate>
  </Topic>
</AMBRELON>
)";

TEST(OwnDocument, ReadsADocumentWrittenByTheTables)
{
    // The store holds lists and defaults before reading. A list in the document replaces the held
    // one, a list absent from it stays, and a list element without a Default attribute empties
    // that default.
    TLCommentFile store;
    store.Lists[TopicList::Stage] = {u"Design", u"Build"};
    store.Lists[TopicList::Priority] = {u"Low"};
    store.DefaultValues[TopicList::Priority] = u"Low";
    store.DefaultValues[TopicList::TopicType] = u"Kept";
    Load(store, HandWritten);

    // The document's empty Value between Open and Closed is not read into the list.
    EXPECT_EQ(store.Lists[TopicList::TopicStatus], (std::vector<UnicodeString>{u"Open", u"Closed"}));
    EXPECT_EQ(store.DefaultValues[TopicList::TopicStatus], u"Open");
    EXPECT_EQ(store.Lists[TopicList::TopicType], std::vector<UnicodeString>{u"Issue"});
    EXPECT_EQ(store.DefaultValues[TopicList::TopicType], u"")
        << "no Default: the default was empty when written";
    EXPECT_TRUE(store.Lists[TopicList::Stage].empty()) << "no Value empties the list";
    EXPECT_EQ(store.DefaultValues[TopicList::Stage], u"Design");
    EXPECT_EQ(store.Lists[TopicList::Priority], std::vector<UnicodeString>{u"Low"}) << "absent list stays";
    EXPECT_EQ(store.DefaultValues[TopicList::Priority], u"Low");

    ASSERT_EQ(store.GetTopicCount(), 2u);
    Topic* t = store.GetTopic(0);
    EXPECT_EQ(U8(t->Guid), "aaaaaaaa-0000-0000-0000-000000000001") << "GUIDs keep their case";
    EXPECT_EQ(t->TopicStatus, u"Closed");
    EXPECT_EQ(t->TopicType, u"Issue");
    EXPECT_EQ(t->Title, u"First");
    EXPECT_EQ(t->Priority, u"High");
    EXPECT_EQ(t->CreationDate.Val, March4().Val);
    EXPECT_EQ(t->CreationAuthor, u"Jana");
    EXPECT_EQ(t->Stage, u"Design");
    EXPECT_EQ(t->Description, u"Two\nlines");
    ASSERT_TRUE(t->Tooltip);
    EXPECT_EQ(t->Tooltip->X, 1) << "version 2 scans \"1,5\" up to the comma";
    EXPECT_EQ(t->Tooltip->Y, 2.25);
    EXPECT_EQ(t->Tooltip->Z, -3);
    EXPECT_TRUE(t->Tooltip->Bottom);
    EXPECT_EQ(t->Tooltip->Text, u"Label text");
    ASSERT_EQ(t->Comments.size(), 2u);
    EXPECT_EQ(t->Comments[0]->Guid, u"c-1");
    EXPECT_EQ(t->Comments[0]->Author, u"Petr");
    EXPECT_EQ(t->Comments[0]->CommentText, u"one");
    EXPECT_TRUE(t->Comments[0]->ModifiedAuthor.IsEmpty());
    // A comment without ModifiedDate gets the time of reading, checked to within an hour (1/24 of
    // a day).
    EXPECT_NEAR(t->Comments[0]->ModifiedDate.Val, Now().Val, 1.0 / 24) << "read time, by nobody";
    EXPECT_FALSE(t->Comments[0]->Viewpoint);
    EXPECT_TRUE(t->Comments[1]->CommentText.IsEmpty());
    // "-5" reads as 2^64 - 5, the same bits as the signed value.
    EXPECT_EQ(t->Components, (std::vector<uint64_t>{42, 0, static_cast<uint64_t>(-5)}))
        << "0 is an id as written; what is no integer is skipped";
    EXPECT_EQ(t->ReferenceLink, u"http://example.com/1");
    EXPECT_EQ(t->Index, 3);
    EXPECT_EQ(t->Labels, (std::vector<UnicodeString>{u"Wall", u"Roof"}));
    EXPECT_EQ(t->ModifiedDate.Val, EncodeDateTime(2021, 3, 6, 10, 0, 0, 0).Val);
    EXPECT_TRUE(t->ModifiedAuthor.IsEmpty());
    EXPECT_EQ(t->DueDate.Val, EncodeDateTime(2021, 4, 1, 0, 0, 0, 0).Val);
    EXPECT_EQ(t->AssignedTo, u"Karel");
    ASSERT_TRUE(t->BimSnippet);
    EXPECT_EQ(t->BimSnippet->SnippetType, u"IFC");
    EXPECT_TRUE(t->BimSnippet->isExternal);
    EXPECT_EQ(t->BimSnippet->Reference, u"a.ifc");
    EXPECT_EQ(t->BimSnippet->ReferenceSchema, u"s.xsd");
    ASSERT_EQ(t->DocumentReferences.size(), 2u);
    EXPECT_EQ(t->DocumentReferences[0]->Guid, u"d-1");
    EXPECT_EQ(t->DocumentReferences[0]->Description, u"Plan");
    EXPECT_TRUE(t->DocumentReferences[1]->Guid.IsEmpty()) << "no GUID is made";
    EXPECT_TRUE(t->DocumentReferences[1]->isExternal);
    // The related topic of the document gets its title form back; the unknown one stays bare.
    EXPECT_EQ(t->RelatedTopics, (std::vector<UnicodeString>{u" (AAAAAAAA-0000-0000-0000-000000000002)",
                                                            u"ffffffff-0000-0000-0000-000000000009"}));
    // Committed and PluginTag are not in the document; reading leaves them false and 0.
    EXPECT_FALSE(t->Committed);
    EXPECT_EQ(t->PluginTag, 0);

    Topic* second = store.GetTopic(1);
    EXPECT_TRUE(second->Title.IsEmpty());
    // A topic without an Index reads -1.
    EXPECT_EQ(second->Index, -1);
    EXPECT_FALSE(second->Tooltip);
    EXPECT_FALSE(second->BimSnippet);
}

TEST(OwnDocument, VersionOneReadsLabelsInTheUsersNumberFormat)
{
    TFormatSettings saved = FormatSettings;
    // The decimal separator is a comma for every case. Version 1 reads the local date form and
    // "1,5" as 1.5, and when any coordinate is missing or not a number, all three stay 0. Version
    // 2 reads each coordinate on its own: "abc" gives 0 beside 2.5 and 3.
    FormatSettings.DecimalSeparator = u',';
    struct Case
    {
        bool version2;
        const char* date;
        const char* coordinates;
        double x, y, z;
    } cases[] = {
        {false, "4.3.2021 5:06:07", R"(X="1,5" Y="2" Z="3")", 1.5, 2, 3},
        {false, "4.3.2021 5:06:07", R"(X="1,5" Y="zwei" Z="3")", 0, 0, 0},
        {false, "4.3.2021 5:06:07", R"(X="1,5" Z="3")", 0, 0, 0},
        {true, "2021-03-04T05:06:07.000Z", R"(X="1,5" Y="2" Z="3")", 1, 2, 3},
        {true, "2021-03-04T05:06:07.000Z", R"(X="abc" Y="2.5" Z="3")", 0, 2.5, 3},
    };
    for (const Case& c : cases)
    {
        std::string xml = std::string("<AMBRELON><Topic Guid=\"G\"><CreationDate>") + c.date +
                          "</CreationDate><Tooltip IfcGuid=\"x\" " + c.coordinates + "/></Topic></AMBRELON>";
        TLCommentFile store;
        Load(store, xml, c.version2);
        ASSERT_EQ(store.GetTopicCount(), 1u) << xml;
        const Tooltip& label = *store.GetTopic(0)->Tooltip;
        EXPECT_EQ(label.X, c.x) << xml;
        EXPECT_EQ(label.Y, c.y) << xml;
        EXPECT_EQ(label.Z, c.z) << xml;
    }
    FormatSettings = saved;
}

TEST(OwnDocument, MissingRequiredPartsStopTheReading)
{
    const std::string good =
        R"(<Topic Guid="ok"><CreationDate>2021-03-04T05:06:07.089Z</CreationDate></Topic>)";
    const std::string date = "<CreationDate>2021-03-04T05:06:07.089Z</CreationDate>";
    const std::string comment = "<Date>2021-03-04T05:06:07.089Z</Date><Author>a</Author><Comment>t</Comment>";
    const char* cases[][2] = {
        {"topic without Guid", "<Topic>%D</Topic>"},
        {"topic without CreationDate", "<Topic Guid=\"g\"/>"},
        {"empty CreationDate", "<Topic Guid=\"g\"><CreationDate/></Topic>"},
        {"Index no integer", "<Topic Guid=\"g\">%D<Index>abc</Index></Topic>"},
        {"comment without Guid", "<Topic Guid=\"g\">%D<Comment>%C</Comment></Topic>"},
        {"comment without Date",
         "<Topic Guid=\"g\">%D<Comment Guid=\"c\"><Author>a</Author><Comment>t</Comment></Comment></Topic>"},
        {"comment without Author",
         "<Topic Guid=\"g\">%D<Comment Guid=\"c\"><Date>2021-03-04T05:06:07.089Z</Date>"
         "<Comment>t</Comment></Comment></Topic>"},
        {"comment without text",
         "<Topic Guid=\"g\">%D<Comment Guid=\"c\"><Date>2021-03-04T05:06:07.089Z</Date>"
         "<Author>a</Author></Comment></Topic>"},
        {"label without IfcGuid", "<Topic Guid=\"g\">%D<Tooltip X=\"1\" Y=\"2\" Z=\"3\"/></Topic>"},
        {"label without Z", "<Topic Guid=\"g\">%D<Tooltip IfcGuid=\"\" X=\"1\" Y=\"2\"/></Topic>"},
        {"Bottom no boolean",
         "<Topic Guid=\"g\">%D<Tooltip IfcGuid=\"\" X=\"1\" Y=\"2\" Z=\"3\" Bottom=\"maybe\"/>"
         "</Topic>"},
        {"isExternal no boolean", "<Topic Guid=\"g\">%D<BimSnippet isExternal=\"x\"/></Topic>"},
        {"RelatedTopic without Guid", "<Topic Guid=\"g\">%D<RelatedTopic/></Topic>"},
        {"viewpoint without Guid",
         "<Topic Guid=\"g\">%D<Comment Guid=\"c\">%C<Viewpoint/></Comment></Topic>"},
        {"colour no number",
         "<Topic Guid=\"g\">%D<Comment Guid=\"c\">%C<Viewpoint Guid=\"v\"><Coloring><Color Value=\"red\"/>"
         "</Coloring></Viewpoint></Comment></Topic>"},
    };
    for (auto& c : cases)
    {
        std::string topic = c[1];
        // %D stands for a CreationDate element and %C for a comment's Date, Author and Comment;
        // every occurrence of each two-character mark is replaced.
        for (auto [mark, text] : {std::pair{"%D", date}, std::pair{"%C", comment}})
            for (size_t at; (at = topic.find(mark)) != std::string::npos;)
                topic.replace(at, 2, text);
        TLCommentFile store;
        // Each bad topic sits between two good ones. The load throws at it, the good topic before
        // it stays and the one after it is never read, hence a count of 1. Load's default reads in
        // dialect 2 though the root has no Version.
        EXPECT_ANY_THROW(Load(store, "<AMBRELON>" + good + topic + good + "</AMBRELON>")) << c[0];
        EXPECT_EQ(store.GetTopicCount(), 1u) << c[0] << ": the topics before stay";
    }
}

TEST(OwnDocument, EveryFieldRoundTrips)
{
    TLCommentFile store;
    const EveryField every = FillEveryField(store);
    Topic* t = every.topic;
    Comment* plain = every.plain;
    Comment* full = every.full;
    const Viewpoint& vp = *full->Viewpoint;
    const Viewpoint& loose = *t->LooseViewpoints.back();

    // The indented bytes are read both streamed and whole, and each store must save back to the
    // same bytes, so nothing is lost or reordered.
    const std::string xml = Save(store);
    TLCommentFile streamed;
    EXPECT_TRUE(LoadStream(streamed, xml));
    EXPECT_EQ(Save(streamed), xml) << "read while parsed, it writes the same document";
    TLCommentFile back;
    Load(back, xml);
    EXPECT_EQ(Save(back), xml) << "what is read writes the same document";

    EXPECT_EQ(back.Lists[TopicList::Label], store.Lists[TopicList::Label]);
    EXPECT_EQ(back.DefaultValues[TopicList::Label], u"Roof");
    ASSERT_EQ(back.GetTopicCount(), 2u);
    // FillEveryField created other first, so the full topic is the second one read.
    Topic* r = back.GetTopic(1);
    EXPECT_EQ(r->Guid, t->Guid);
    EXPECT_EQ(r->Title, t->Title);
    EXPECT_EQ(r->Index, 12);
    EXPECT_EQ(r->Labels, t->Labels);
    EXPECT_EQ(r->Components, t->Components);
    EXPECT_EQ(r->ModifiedDate.Val, t->ModifiedDate.Val);
    EXPECT_EQ(r->DueDate.Val, t->DueDate.Val);
    EXPECT_EQ(r->Description, t->Description);
    EXPECT_EQ(r->Tooltip->Z, 1e6);
    EXPECT_TRUE(r->Tooltip->Bottom);
    EXPECT_EQ(r->DocumentReferences[0]->Guid, t->DocumentReferences[0]->Guid);
    EXPECT_EQ(r->RelatedTopics, t->RelatedTopics) << "the title form comes back";

    ASSERT_EQ(r->Comments.size(), 2u);
    Comment* rp = r->Comments[0].get();
    EXPECT_EQ(rp->Guid, plain->Guid);
    EXPECT_TRUE(rp->ModifiedAuthor.IsEmpty());
    Comment* rf = r->Comments[1].get();
    EXPECT_EQ(rf->Date.Val, full->Date.Val);
    EXPECT_EQ(rf->ModifiedDate.Val, full->ModifiedDate.Val);
    EXPECT_EQ(rf->ModifiedAuthor, u"Karel");
    EXPECT_EQ(rf->VerbalStatus, u"Resolved");
    EXPECT_EQ(rf->Status, u"Info");
    EXPECT_EQ(rf->ReplyToComment, plain->Guid);
    ASSERT_TRUE(rf->Viewpoint);
    const Viewpoint& rv = *rf->Viewpoint;
    EXPECT_EQ(rv.Guid, vp.Guid);
    // The comment's ViewpointGuid and the topic's map entry are rebuilt on reading and point to
    // the viewpoint that was read.
    EXPECT_EQ(rf->ViewpointGuid, vp.Guid);
    EXPECT_EQ(r->ViewpointsByGuid.at(vp.Guid), &rv);
    EXPECT_EQ(rv.ViewpointFile, vp.ViewpointFile);
    EXPECT_EQ(rv.SnapshotFile, vp.SnapshotFile);
    EXPECT_EQ(rv.DefaultVisibility, 1);
    EXPECT_EQ(rv.Exceptions, vp.Exceptions);
    EXPECT_EQ(rv.Coloring, vp.Coloring);
    EXPECT_TRUE(rv.ColorsWithAlpha);
    EXPECT_EQ(rv.Selection, vp.Selection);
    ASSERT_EQ(rv.ClippingPlanes.size(), 1u);
    EXPECT_EQ(rv.ClippingPlanes[0].direction.z, -1);
    EXPECT_EQ(rv.ClippingPlanes[0].location.y, 2.5);
    ASSERT_EQ(rv.Lines.size(), 1u);
    EXPECT_EQ(rv.Lines[0].start.reserved, 1u);
    EXPECT_EQ(rv.Lines[0].end.z, -3);
    EXPECT_EQ(rv.Lines[0].color, 0x11223344u);
    EXPECT_EQ(rv.Lines[0].flag2, -2);
    EXPECT_EQ(rv.Index, 5);
    EXPECT_EQ(*rv.UnresolvedSelection, *vp.UnresolvedSelection);
    EXPECT_EQ(*rv.UnresolvedColoring, *vp.UnresolvedColoring);
    // FillEveryField gave vp no unresolved exceptions; they read back as an empty list.
    EXPECT_TRUE(rv.UnresolvedExceptions->empty());
    ASSERT_TRUE(r->OwnViewpoint);
    EXPECT_EQ(r->OwnViewpoint->Guid, t->OwnViewpoint->Guid);
    EXPECT_EQ(r->OwnViewpoint->DefaultVisibility, 0) << "everything hidden stays so";
    EXPECT_TRUE(r->OwnViewpoint->Exceptions.empty());
    EXPECT_EQ(r->OwnViewpoint->Selection, (std::vector<uint64_t>{11}));
    EXPECT_EQ(r->OwnViewpoint->Index, 0) << "an Index of 0 is an Index";
    ASSERT_EQ(r->LooseViewpoints.size(), 1u);
    const Viewpoint& rl = *r->LooseViewpoints[0];
    EXPECT_EQ(rl.Guid, loose.Guid);
    EXPECT_EQ(r->ViewpointsByGuid.at(loose.Guid), &rl);
    EXPECT_EQ(rl.DefaultVisibility, 1);
    EXPECT_FALSE(rl.Index) << "no Index, none read";
    EXPECT_EQ(*rl.UnresolvedExceptions, *loose.UnresolvedExceptions);
    ASSERT_EQ(rl.Lines.size(), 1u);
    EXPECT_EQ(rl.Lines[0].end.z, -3);

    // The Comment element keeps its first form: a reader of the tables finds Date, Author and
    // Comment first; the added elements follow.
    size_t at = xml.find("<Comment Guid=\"" + U8(full->Guid) + "\">");
    ASSERT_NE(at, std::string::npos);
    std::string element = xml.substr(at, xml.find("</Comment>\n    </Comment>", at) - at);
    // Date, Author and the Comment text come before any added element, such as ModifiedDate.
    EXPECT_LT(element.find("<Date>"), element.find("<Author>"));
    EXPECT_LT(element.find("<Author>"), element.find("<Comment>second</Comment>"));
    EXPECT_LT(element.find("<Comment>second</Comment>"), element.find("<ModifiedDate>"));
    EXPECT_NE(xml.find("<AMBRELON Version=\"2\">"), std::string::npos);
}

// The bytes of the document the storage writes stay those that readers of the document took
// (escaping, encoding, number shapes, order), whatever the locale.
TEST(OwnDocument, TheStoredDocumentKeepsItsBytes)
{
    // FillEveryPart's Utc attributes depend on the zone: in Europe/Warsaw its two BcfDateTime
    // dates fall in the repeated hour.
    testkit::ScopedZone zone("Europe/Warsaw");
    TLCommentFile store;
    FillEveryPart(store);
    // The bytes are taken through testkit's SameInPolishLocale, and the streamed form must equal
    // the whole-document form byte for byte.
    const std::string xml = testkit::SameInPolishLocale([&] { return SaveAsStored(store); });
    EXPECT_EQ(SaveWhole(store), xml);
    EXPECT_EQ(
        xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AMBRELON Version=\"2\"><TopicStatus Default=\"Open\">"
        "<Value>Open</Value><Value>In \"review\" &lt;&amp;&gt;</Value></TopicStatus>"
        "<TopicType Default=\"a&#9;b&#10;c&#13;d &quot;e&quot; &lt;f&gt; &amp; 'g'\">"
        "<Value xml:space=\"preserve\"><![CDATA[ ]]></Value><Value>Zgłoszenie</Value></TopicType>"
        "<Stage/><Priority/><Label Default=\"Roof\"><Value>Wall</Value><Value>Roof</Value><Value>"
        "</Value></Label><SnippetType/><UserIdType Default=\"email\"/>"
        "<Topic Guid=\"0a1b2c3d-0000-4000-8000-000000000002\"><Title></Title>"
        "<CreationDate>1999-12-31T23:59:59.000Z</CreationDate><CreationAuthor></CreationAuthor>"
        "</Topic>"
        "<Topic Guid=\"0A1B2C3D-0000-4000-8000-000000000001\" TopicStatus=\"In &quot;review&quot; "
        "&lt;&amp;&gt;\" TopicType=\"Zgłoszenie 😀\">"
        "<Title>Ž &lt;title&gt; &amp; \"quotes\" 'a' &gt; &#13;\n\ttab 😀</Title>"
        "<Priority>High</Priority><CreationDate>2021-03-04T05:06:07.089Z</CreationDate>"
        "<CreationAuthor xml:space=\"preserve\"><![CDATA[  ]]></CreationAuthor><Stage>Design</Stage>"
        "<Description>line 1&#13;\nline 2\n</Description>"
        "<Tooltip IfcGuid=\"2O2Fr$t4X7Zf8NOew3FLOH\" X=\"1.250000\" Y=\"-7.500000\" Z=\"1000000.000000\" "
        "Bottom=\"true\">"
        "<Text>tip &lt;&amp;&gt;</Text></Tooltip>"
        "<Comment Guid=\"0A1B2C3D-0000-4000-8000-0000000000C1\"><Date>2021-03-05T06:07:08.009Z</Date>"
        "<Author>Jana</Author><Comment>first &amp; &lt;last&gt;</Comment></Comment>"
        "<Comment Guid=\"0A1B2C3D-0000-4000-8000-0000000000C2\">"
        "<Date Utc=\"2021-10-31T00:15:00.000Z\">2021-10-31T02:15:00.000Z</Date><Author>Łucja</Author>"
        "<Comment xml:space=\"preserve\"><![CDATA[\n ]]></Comment>"
        "<ModifiedDate>2022-05-06T07:08:09.010Z</ModifiedDate>"
        "<ModifiedAuthor>Karel</ModifiedAuthor><VerbalStatus>Resolved</VerbalStatus>"
        "<Status>Info</Status><ReplyToComment Guid=\"0A1B2C3D-0000-4000-8000-0000000000C1\"/>"
        "<Viewpoint Guid=\"0A1B2C3D-0000-4000-8000-0000000000E1\" Index=\"5\">"
        "<Visibility Default=\"true\"><Component>5</Component><Component>6</Component>"
        "<IfcGuid>2ccccccccccccccccccccc</IfcGuid></Visibility><Coloring WithAlpha=\"true\">"
        "<Color Value=\"8000FF00\"><Component>9</Component><IfcGuid>0aaaaaaaaaaaaaaaaaaaaa</IfcGuid>"
        "</Color><Color Value=\"FF0000FF\"><Component>7</Component><Component>8</Component></Color>"
        "<Color Value=\"FF123456\"><IfcGuid>1bbbbbbbbbbbbbbbbbbbbb</IfcGuid></Color></Coloring>"
        "<Selection><Component>10</Component><Component>8589934592</Component>"
        "<IfcGuid>3woirKUVTF1wlWXy6aBfQJ</IfcGuid></Selection><ClippingPlanes><ClippingPlane>"
        "<Location X=\"1.500000\" Y=\"2.500000\" Z=\"3.500000\"/>"
        "<Direction X=\"0.000000\" Y=\"0.000000\" Z=\"-1.000000\"/></ClippingPlane><ClippingPlane>"
        "<Location X=\"-1000000000.000000\" Y=\"123456.789000\" Z=\"0.000000\"/>"
        "<Direction X=\"0.100000\" Y=\"0.333333\" Z=\"0.000000\"/></ClippingPlane></ClippingPlanes>"
        "<Lines><Line Color=\"11223344\" Flag1=\"1\" Flag2=\"-2\" Flag3=\"3\">"
        "<Start X=\"0.500000\" Y=\"1.500000\" Z=\"2.500000\" Reserved=\"1\"/>"
        "<End X=\"-1.000000\" Y=\"-2.000000\" Z=\"-3.000000\" Reserved=\"-1\"/></Line></Lines>"
        "<ViewSetupHints InFile=\"true\" SpacesVisible=\"true\" OpeningsVisible=\"false\"/></Viewpoint>"
        "</Comment><Comment Guid=\"0A1B2C3D-0000-4000-8000-0000000000C3\">"
        "<Date>2021-03-06T00:00:00.000Z</Date><Author></Author><Comment></Comment>"
        "<ModifiedDate>2021-03-07T00:00:00.000Z</ModifiedDate><ModifiedAuthor>é</ModifiedAuthor>"
        "<Viewpoint Guid=\"0A1B2C3D-0000-4000-8000-0000000000E2\"><Visibility Default=\"false\"/>"
        "<ViewSetupHints InFile=\"false\"/></Viewpoint></Comment><Components><Component>1</Component>"
        "<Component>4294967297</Component><Component>-1</Component><Component>0</Component>"
        "</Components><ReferenceLink>http://x/y?a=1&amp;b=2</ReferenceLink><Index>12</Index>"
        "<Labels>Wall</Labels><Labels>Roof</Labels><Labels xml:space=\"preserve\"><![CDATA[ \t]]>"
        "</Labels><Labels>Łódź</Labels>"
        "<ModifiedDate Utc=\"2021-10-31T00:30:00.000Z\">2021-10-31T02:30:00.000Z</ModifiedDate>"
        "<ModifiedAuthor>Petr</ModifiedAuthor><DueDate>2023-12-31T23:59:59.999Z</DueDate>"
        "<AssignedTo>Karel</AssignedTo><BimSnippet SnippetType=\"IFC\" isExternal=\"true\">"
        "<Reference>r.ifc</Reference><ReferenceSchema>s.xsd</ReferenceSchema></BimSnippet>"
        "<DocumentReference Guid=\"0A1B2C3D-0000-4000-8000-0000000000D1\" isExternal=\"false\">"
        "<ReferencedDocument>plan.pdf</ReferencedDocument><Description>Plan &amp; \"B\"</Description>"
        "</DocumentReference><DocumentReference isExternal=\"true\">"
        "<ReferencedDocument>http://x/d.pdf</ReferencedDocument></DocumentReference>"
        "<RelatedTopic Guid=\"0a1b2c3d-0000-4000-8000-000000000002\"/>"
        "<RelatedTopic Guid=\"ffffffff-0000-0000-0000-000000000009\"/>"
        "<Viewpoint Guid=\"0e1f2a3b-0000-4000-8000-000000000001\" Index=\"0\">"
        "<Visibility Default=\"false\"/><Selection><Component>11</Component></Selection></Viewpoint>"
        "<LooseViewpoint Guid=\"0e1f2a3b-0000-4000-8000-000000000002\"><Visibility Default=\"true\">"
        "<IfcGuid>2ccccccccccccccccccccc</IfcGuid></Visibility><Lines>"
        "<Line Color=\"11223344\" Flag1=\"1\" Flag2=\"-2\" Flag3=\"3\">"
        "<Start X=\"0.500000\" Y=\"1.500000\" Z=\"2.500000\" Reserved=\"1\"/>"
        "<End X=\"-1.000000\" Y=\"-2.000000\" Z=\"-3.000000\" Reserved=\"2\"/></Line></Lines>"
        "</LooseViewpoint><LooseViewpoint Guid=\"0e1f2a3b-0000-4000-8000-000000000003\">"
        "<Visibility Default=\"false\"/><Lines><Line Color=\"11223344\" Flag1=\"1\" Flag2=\"-2\" Flag3=\"3\">"
        "<Start X=\"0.500000\" Y=\"1.500000\" Z=\"2.500000\" Reserved=\"1\"/>"
        "<End X=\"-1.000000\" Y=\"-2.000000\" Z=\"-3.000000\" Reserved=\"-1\"/></Line></Lines>"
        "</LooseViewpoint></Topic></AMBRELON>\n");
}

// A topic of more children than an element's list keeps in place reads every one, in order.
TEST(OwnDocument, ATopicOfManyChildrenReadsThemAll)
{
    TLCommentFile store;
    Topic* t = store.CreateTopic();
    for (int i = 0; i < 40; ++i)
        t->Labels.push_back(UnicodeString(("label " + std::to_string(i)).c_str()));
    for (int i = 0; i < 30; ++i)
        store.CreateComment(t)->CommentText = UnicodeString(("comment " + std::to_string(i)).c_str());
    const std::string xml = Save(store);
    TLCommentFile streamed, back;
    ASSERT_TRUE(LoadStream(streamed, xml));
    Load(back, xml);
    // Both the streamed reader and the whole reader are checked: labels in order, and comments by
    // their text.
    for (TLCommentFile* read : {&streamed, &back})
    {
        ASSERT_EQ(read->GetTopicCount(), 1u);
        const Topic& r = *read->GetTopic(0);
        EXPECT_EQ(r.Labels, t->Labels);
        ASSERT_EQ(r.Comments.size(), t->Comments.size());
        for (size_t i = 0; i < r.Comments.size(); ++i)
            EXPECT_EQ(r.Comments[i]->CommentText, t->Comments[i]->CommentText) << i;
    }
}

// What was saved comes back as it was when reopened, and saves the same again: texts of blanks
// only, an empty default among the user's defaults, objects the viewer did not know (id 0).
TEST(OwnDocument, SaveReopenSaveIsStable)
{
    TLCommentFile store;
    store.Lists[TopicList::TopicStatus] = {u"Active", u"Closed"};
    // An empty status default is written as none; reading it over reopened's default "Open" must
    // set it back to empty.
    store.DefaultValues[TopicList::TopicStatus] = u"";
    Topic* t = store.CreateTopic();
    t->Title = u"   ";
    t->Description = u" \t ";
    // A component id of 0 is kept, both times, and in its place.
    t->Components = {0, 7, 0};
    store.CreateComment(t)->CommentText = u"  ";
    const std::string xml = Save(store);

    // A store is reopened over the user's defaults.
    TLCommentFile reopened;
    reopened.Lists[TopicList::TopicStatus] = {u"Open"};
    reopened.DefaultValues[TopicList::TopicStatus] = u"Open";
    Load(reopened, xml);
    // The reopened store must write the same bytes, so blanks-only texts and the empty default
    // survive both reading and writing.
    EXPECT_EQ(Save(reopened), xml);
    EXPECT_EQ(reopened.Lists[TopicList::TopicStatus], store.Lists[TopicList::TopicStatus]);
    EXPECT_EQ(reopened.DefaultValues[TopicList::TopicStatus], u"");
    ASSERT_EQ(reopened.GetTopicCount(), 1u);
    Topic* r = reopened.GetTopic(0);
    EXPECT_EQ(r->Title, u"   ");
    EXPECT_EQ(r->Description, u" \t ");
    EXPECT_EQ(r->Components, (std::vector<uint64_t>{0, 7, 0}));
    ASSERT_EQ(r->Comments.size(), 1u);
    EXPECT_EQ(r->Comments[0]->CommentText, u"  ");
}

// Documents that kept only exceptions wrote no Visibility for a view without them: everything shown.
TEST(OwnDocument, AViewpointWithoutVisibilityShowsEverything)
{
    TLCommentFile store;
    Load(store,
         "<AMBRELON Version=\"2\"><Topic Guid=\"g\"><CreationDate>2021-03-04T05:06:07.089Z</CreationDate>"
         "<Comment Guid=\"c\"><Date>2021-03-04T05:06:07.089Z</Date><Author>a</Author><Comment>t</Comment>"
         "<Viewpoint Guid=\"v\"/></Comment></Topic></AMBRELON>");
    ASSERT_EQ(store.GetTopicCount(), 1u);
    ASSERT_TRUE(store.GetTopic(0)->Comments.at(0)->Viewpoint);
    EXPECT_EQ(store.GetTopic(0)->Comments[0]->Viewpoint->DefaultVisibility, 1);
    // The Viewpoint inside a Comment belongs to that comment; it does not become the topic's own
    // view.
    EXPECT_FALSE(store.GetTopic(0)->OwnViewpoint);
}

TEST(OwnDocument, AStreamedLoadThatFailsOrIsRefusedLeavesTheStoreAsItWas)
{
    const std::string topic =
        R"(<Topic Guid="t"><CreationDate>2021-03-04T05:06:07.089Z</CreationDate></Topic>)";
    const std::string lists = "<Label Default=\"B\"><Value>A</Value><Value>B</Value></Label>";
    struct Case
    {
        const char* name;
        std::string xml;
        bool throws;
    };
    // Version 3 is refused before the body: false, no throw. The other cases throw on a topic
    // without CreationDate, on a missing '>' at the end and on a Version of "two"; most put a
    // Label list and a topic before that point.
    const Case cases[] = {
        {"a newer version", "<AMBRELON Version=\"3\">" + lists + topic + "</AMBRELON>", false},
        {"a topic without its date",
         "<AMBRELON Version=\"2\">" + lists + topic + "<Topic Guid=\"x\"/></AMBRELON>", true},
        {"malformed after the body", "<AMBRELON Version=\"2\">" + lists + topic + "</AMBRELON", true},
        {"a version that is no number", "<AMBRELON Version=\"two\">" + topic + "</AMBRELON>", true},
    };
    for (const Case& c : cases)
    {
        TLCommentFile store;
        // Each case starts with a held topic and a Label list of "Mine", so the checks show that
        // nothing read before a refusal or failure reaches the store.
        store.Lists[TopicList::Label] = {u"Mine"};
        Topic* held = store.CreateTopic();
        bool read = false;
        if (c.throws)
            EXPECT_ANY_THROW(read = LoadStream(store, c.xml)) << c.name;
        else
            EXPECT_FALSE(read = LoadStream(store, c.xml)) << c.name;
        ASSERT_EQ(store.GetTopicCount(), 1u) << c.name;
        // The same pointer, so the held topic was neither replaced nor copied.
        EXPECT_EQ(store.GetTopic(0), held) << c.name;
        EXPECT_EQ(store.Lists[TopicList::Label], std::vector<UnicodeString>{u"Mine"}) << c.name;
    }

    // Read, the topics follow those held; a root without children is an empty body.
    TLCommentFile store;
    // After a good load, the topic read follows the held one at index 1, and the Label list and
    // its default come from the document.
    store.CreateTopic();
    EXPECT_TRUE(LoadStream(store, "<AMBRELON Version=\"2\">" + lists + topic + "</AMBRELON>"));
    ASSERT_EQ(store.GetTopicCount(), 2u);
    EXPECT_EQ(store.GetTopic(1)->Guid, u"t");
    EXPECT_EQ(store.Lists[TopicList::Label], (std::vector<UnicodeString>{u"A", u"B"}));
    EXPECT_EQ(store.DefaultValues[TopicList::Label], u"B");
    // A root with no children reads as success and adds no topic.
    EXPECT_TRUE(LoadStream(store, "<AMBRELON Version=\"2\"/>"));
    EXPECT_EQ(store.GetTopicCount(), 2u);
}

TEST(OwnDocument, DateTextsAreThePlatformsFormatting)
{
    // The document's date writer fills the fields itself; it must match the formatting pattern.
    for (double value : {0.0, -1.25, 1.0 / 86400000 * 999, 44259.2118876, 44259.99999999, 2958465.999988426,
                         -657434.0, 36525.5 + 0.0005 / 86400, 12345.678901})
        EXPECT_EQ(CommentFile::ConvertFromTDateTime(value),
                  FormatDateTime(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'", value))
            << value;
}

TEST(OwnDocument, TextsWithCharactersXmlDoesNotAllowSurviveTheRoundTrip)
{
    // Typed or pasted control characters, non-characters and broken surrogate pairs are dropped
    // when written; the document stays readable and every text keeps the rest.
    const std::u16string bad = std::u16string(u"\u0001\u001F\uFFFE\uFFFF") + char16_t(0xD800);
    // typed appends the disallowed characters and "!" to a name; kept is what must come back, the
    // name and "!", which shows that the text after the dropped characters survives.
    auto typed = [&bad](const char16_t* text) { return UnicodeString(text + bad + u"!"); };
    auto kept = [](const char16_t* text) { return UnicodeString(std::u16string(text) + u"!"); };

    // Every text of a topic and its parts, reached in a store of one topic with one of each part.
    auto topic = [](TLCommentFile& store) -> Topic& { return *store.GetTopic(0); };
    auto comment = [&topic](TLCommentFile& store) -> Comment& { return *topic(store).Comments[0]; };
    using Text = std::function<UnicodeString&(TLCommentFile&)>;
    // Each entry pairs a name with an accessor to one text. The accessors return references, so
    // the same list sets the texts in store and reads them in each store read back.
    const std::vector<std::pair<const char16_t*, Text>> texts = {
        {u"status", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).TopicStatus; }},
        {u"type", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).TopicType; }},
        {u"title", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Title; }},
        {u"priority", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Priority; }},
        {u"stage", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Stage; }},
        {u"author", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).CreationAuthor; }},
        {u"description", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Description; }},
        {u"link", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).ReferenceLink; }},
        {u"label", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Labels.at(0); }},
        {u"modifier", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).ModifiedAuthor; }},
        {u"assignee", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).AssignedTo; }},
        {u"related", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).RelatedTopics.at(0); }},
        {u"ifc", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Tooltip->IfcGuid; }},
        {u"tip", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).Tooltip->Text; }},
        {u"snippet", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).BimSnippet->SnippetType; }},
        {u"reference", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).BimSnippet->Reference; }},
        {u"schema", [&](TLCommentFile& s) -> UnicodeString& { return topic(s).BimSnippet->ReferenceSchema; }},
        {u"doc",
         [&](TLCommentFile& s) -> UnicodeString&
         { return topic(s).DocumentReferences.at(0)->ReferencedDocument; }},
        {u"about",
         [&](TLCommentFile& s) -> UnicodeString& { return topic(s).DocumentReferences.at(0)->Description; }},
        {u"docguid",
         [&](TLCommentFile& s) -> UnicodeString& { return topic(s).DocumentReferences.at(0)->Guid; }},
        {u"cguid", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).Guid; }},
        {u"cauthor", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).Author; }},
        {u"text", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).CommentText; }},
        {u"cmodifier", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).ModifiedAuthor; }},
        {u"verbal", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).VerbalStatus; }},
        {u"cstatus", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).Status; }},
        {u"reply", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).ReplyToComment; }},
        {u"vguid", [&](TLCommentFile& s) -> UnicodeString& { return comment(s).Viewpoint->Guid; }},
    };

    TLCommentFile store;
    // Every list kind gets a disallowed value and a disallowed default.
    for (int kind = 0; kind < TopicList::Count; ++kind)
    {
        store.Lists[kind] = {typed(u"value")};
        store.DefaultValues[kind] = typed(u"default");
    }
    Topic* t = store.CreateTopic();
    // The topic's GUID also carries disallowed characters.
    t->Guid = typed(u"guid");
    t->ModifiedDate = March4();
    // resize(1) creates the one label and the one related topic that the accessors write through.
    t->Labels.resize(1);
    t->RelatedTopics.resize(1);
    t->Tooltip = std::make_unique<Tooltip>();
    t->BimSnippet = std::make_unique<BimSnippet>();
    t->DocumentReferences.push_back(std::make_unique<DocumentReference>());
    // The comment gets a viewpoint so that the vguid accessor has one to reach.
    store.CreateComment(t)->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    for (const auto& [name, text] : texts)
        text(store) = typed(name);

    const std::string xml = Save(store);
    TLCommentFile streamed;
    ASSERT_TRUE(LoadStream(streamed, xml));
    TLCommentFile back;
    // Whole reading must accept the written document without throwing.
    ASSERT_NO_THROW(Load(back, xml));
    for (TLCommentFile* read : {&streamed, &back})
    {
        for (int kind = 0; kind < TopicList::Count; ++kind)
        {
            EXPECT_EQ(read->Lists[kind], std::vector<UnicodeString>{kept(u"value")}) << kind;
            EXPECT_EQ(read->DefaultValues[kind], kept(u"default")) << kind;
        }
        ASSERT_EQ(read->GetTopicCount(), 1u);
        const Topic& r = *read->GetTopic(0);
        EXPECT_EQ(UnicodeString(r.Guid), kept(u"guid"));
        // Every part must have been read back before the accessors run, since they dereference
        // these parts and call at() on them.
        ASSERT_TRUE(r.Tooltip && r.BimSnippet && r.DocumentReferences.size() == 1 && r.Labels.size() == 1 &&
                    r.RelatedTopics.size() == 1 && r.Comments.size() == 1 && r.Comments[0]->Viewpoint);
        for (const auto& [name, text] : texts)
            EXPECT_EQ(text(*read), kept(name)) << pal::ToUtf8(name);
    }
}

TEST(OwnDocument, DatesStayWithinTheFourDigitYears)
{
    const UnicodeString last = u"9999-12-31T23:59:59.999Z";
    const UnicodeString first = u"0001-01-01T00:00:00.000Z";
    // Written: a value that rounds up into year 10000, or lies beyond either end.
    const struct
    {
        double value;
        const UnicodeString& text;
    } written[] = {
        {2958465.9999999999, last}, {2958466.0, last}, {1e7, last}, {-693594.5, first}, {-1e7, first}};
    for (const auto& w : written)
        EXPECT_EQ(CommentFile::ConvertFromTDateTime(w.value), w.text) << w.value;
    // The first instant and the last millisecond are written exactly.
    EXPECT_EQ(CommentFile::ConvertFromTDateTime(-693593.0), first);
    EXPECT_EQ(CommentFile::ConvertFromTDateTime(2958465.0 + 86399999.0 / 86400000.0), last);

    // Read: a zone offset that carries the moment past either end.
    const DocumentDialect iso = OwnDocumentDialect(2);
    // 23:30 at -01:00 is 00:30 UTC of year 10000, so it is clamped to last; 00:30 at +01:00 falls
    // before year 1 and is clamped to first.
    EXPECT_EQ(
        CommentFile::ConvertFromTDateTime(CommentFile::ConvertToTDateTime(u"9999-12-31T23:30:00-01:00", iso)),
        last);
    EXPECT_EQ(
        CommentFile::ConvertFromTDateTime(CommentFile::ConvertToTDateTime(u"0001-01-01T00:30:00+01:00", iso)),
        first);

    // A topic whose date rounded up is written and read back rather than refused.
    TLCommentFile store;
    Topic* topic = store.CreateTopic();
    topic->CreationDate = 2958465.9999999999;
    // A DueDate of 3e6 is also written as last, and the streamed reader accepts the document.
    topic->DueDate = 3e6;
    const std::string xml = Save(store);
    EXPECT_NE(xml.find("<CreationDate>9999-12-31T23:59:59.999Z</CreationDate>"), std::string::npos);
    TLCommentFile back;
    ASSERT_TRUE(LoadStream(back, xml));
    ASSERT_EQ(back.GetTopicCount(), 1u);
    EXPECT_EQ(CommentFile::ConvertFromTDateTime(back.GetTopic(0)->DueDate), last);
}

TEST(OwnDocument, AMissingRequiredAttributeNamesItAndItsElement)
{
    const std::string date = "<CreationDate>2021-03-04T05:06:07.089Z</CreationDate>";
    const std::string comment = "<Date>2021-03-04T05:06:07.089Z</Date><Author>a</Author><Comment>t</Comment>";
    const struct
    {
        std::string topic;
        const char* attribute;
        const char* element;
    } cases[] = {
        {"<Topic>" + date + "</Topic>", "Guid", "Topic"},
        {"<Topic Guid=\"g\">" + date + "<Comment>" + comment + "</Comment></Topic>", "Guid", "Comment"},
        {"<Topic Guid=\"g\">" + date + "<Tooltip X=\"1\" Y=\"2\" Z=\"3\"/></Topic>", "IfcGuid", "Tooltip"},
        {"<Topic Guid=\"g\">" + date + "<Tooltip IfcGuid=\"\" X=\"1\" Y=\"2\"/></Topic>", "Z", "Tooltip"},
        {"<Topic Guid=\"g\">" + date + "<RelatedTopic/></Topic>", "Guid", "RelatedTopic"},
        {"<Topic Guid=\"g\">" + date + "<Comment Guid=\"c\">" + comment + "<Viewpoint/></Comment></Topic>",
         "Guid", "Viewpoint"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.topic);
        TLCommentFile store;
        // The error must name both the attribute and its element, each in double quotes; an
        // exception other than EXMLDocError escapes the try and fails the test.
        try
        {
            Load(store, "<AMBRELON>" + c.topic + "</AMBRELON>");
            ADD_FAILURE() << "read without the attribute";
        }
        catch (const EXMLDocError& e)
        {
            const std::string message = U8(e.Message());
            EXPECT_NE(message.find(std::string("\"") + c.attribute + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + c.element + "\""), std::string::npos) << message;
        }
    }
}

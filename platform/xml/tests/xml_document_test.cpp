/*
 * Exercises TXMLDocument and its node, list and attribute views over libxml2. Each document is
 * either built through views or read from bytes with Parse. It is then saved through a stream or
 * XML() and compared byte for byte, or read back again. The cases cover encodings, dropping of
 * blank text, length limits, refused document type declarations, and libxml2's process-wide
 * handlers and loader. They also cover streaming loads through TXMLDocument::BodyReader and views
 * that outlive their document.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/stream_bytes.h"
#include "platform/testkit/temp_folder.h"
#include "platform/xml/xmldoc.h"

namespace
{

using testkit::StreamBytes;

// Any parse failure raises from LoadFromStream, so callers wrap Parse itself in EXPECT_THROW.
_di_IXMLDocument Parse(const std::string& bytes)
{
    TMemoryStream stream;
    testkit::FillStream(stream, bytes);
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->LoadFromStream(&stream);
    return doc;
}

// The way the plugin's writers make a document.
_di_IXMLDocument NewIndentedDocument()
{
    // The document is made active before anything else is set or added on it.
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->SetEncoding(u"UTF-8");
    // << adds a set member and >> removes one. Auto-indent gives the two spaces per depth seen in
    // the first test.
    doc->SetOptions(doc->Options() << doNodeAutoIndent);
    return doc;
}

TEST(XmlDocumentTest, WritesDeclarationIndentedElementsAttributesAndEscapedText)
{
    _di_IXMLDocument doc = NewIndentedDocument();
    _di_IXMLNode root = doc->AddChild(u"AMBRELON");
    // An int assigned through Attributes is written as "2", and the boolean below as "true".
    root->Attributes(u"Version") = 2;
    _di_IXMLNode topic = root->AddChild(u"Topic");
    topic->Attributes(u"Guid") = u"A&B";
    topic->SetAttribute(u"isExternal", true);
    topic->AddChild(u"Title")->SetText(u"<Wall> \"x\" & \u0105");
    topic->AddChild(u"Empty");
    TMemoryStream out;
    doc->SaveToStream(&out);
    // '&' and '<', '>' are escaped in text while double quotes are not, an empty element closes
    // itself, and the non-ASCII letter comes out as UTF-8.
    EXPECT_EQ(StreamBytes(out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<AMBRELON Version=\"2\">\n"
                                "  <Topic Guid=\"A&amp;B\" isExternal=\"true\">\n"
                                "    <Title>&lt;Wall&gt; \"x\" &amp; \xC4\x85</Title>\n"
                                "    <Empty/>\n"
                                "  </Topic>\n"
                                "</AMBRELON>\n");
    // XML() starts with the declaration too, which is exactly 38 characters long.
    EXPECT_EQ(doc->XML().u16().substr(0, 38), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

TEST(XmlDocumentTest, WithoutAutoIndentWritesOneLine)
{
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->AddChild(u"a")->AddChild(u"b")->SetText(u"t");
    TMemoryStream out;
    doc->SaveToStream(&out);
    // Even with no SetEncoding, the declaration names UTF-8.
    EXPECT_EQ(StreamBytes(out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>t</b></a>\n");
}

TEST(XmlDocumentTest, WritesInTheChosenEncoding)
{
    _di_IXMLDocument doc = NewXMLDocument();
    doc->SetEncoding(u"windows-1250");
    doc->AddChild(u"r")->SetText(u"\u0105\u0107");
    TMemoryStream out;
    doc->SaveToStream(&out);
    // Each of the two letters becomes one byte of the chosen code page.
    EXPECT_EQ(StreamBytes(out), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<r>\xB9\xE6</r>\n");
    // An unknown encoding name is only refused when the document is saved.
    doc->SetEncoding(u"no-such-encoding");
    TMemoryStream failed;
    EXPECT_THROW(doc->SaveToStream(&failed), EXMLDocError);
}

// The BOM, then the declaration, decide the encoding, and UTF-8 is used when neither is present.
// The UTF-16LE case gives its length because of its zero bytes: 2 BOM bytes plus 9 characters at 2
// bytes each make 20.
TEST(XmlDocumentTest, ReadsTheEncodingFromDeclarationBomOrDefaultsToUtf8)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"declared 1250", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><r>\xB9\xE6</r>"},
        {"utf-8 default", "<r>\xC4\x85\xC4\x87</r>"},
        {"utf-8 bom", "\xEF\xBB\xBF<r>\xC4\x85\xC4\x87</r>"},
        {"utf-16le bom", std::string("\xFF\xFE<\0r\0>\0\x05\x01\x07\x01<\0/\0r\0>\0", 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        _di_IXMLDocument doc = Parse(c.bytes);
        EXPECT_EQ(doc->DocumentElement()->Text(), u"\u0105\u0107");
    }
}

// The blank runs between elements go while the comment stays, so the root has 4 children: a, the
// comment, b and a.
TEST(XmlDocumentTest, DropsWhiteSpaceOnlyTextNodesAndFindsChildren)
{
    _di_IXMLDocument doc = Parse("<r>\n  <a x=\"1\"> </a>\n  <!-- c -->\n  <b> keep </b>\n  <a>2</a>\n</r>");
    _di_IXMLNode root = doc->DocumentElement();
    _di_IXMLNodeList children = root->ChildNodes();
    ASSERT_EQ(children->Count(), 4);
    EXPECT_EQ(children->Get(0)->NodeName(), u"a");
    // The single space inside the first a is dropped as well, so a has no children and its Text is
    // empty.
    EXPECT_FALSE(children->Get(0)->HasChildNodes());
    EXPECT_EQ(children->Get(0)->Text(), u"");
    EXPECT_EQ(children->Get(1)->NodeType(), ntComment);
    EXPECT_EQ(children->FindNode(u"b")->Text(), u" keep ");
    EXPECT_EQ(children->FindNode(u"a")->Attributes(u"x").Value().ToText(), u"1");
    // IndexOf finds the first of the two a elements.
    EXPECT_EQ(children->IndexOf(u"a"), 0);
    EXPECT_EQ(children->FindNode(u"missing"), nullptr);
    // Get raises on both sides of the range 0..Count-1.
    EXPECT_THROW(children->Get(4), EXMLDocError);
    EXPECT_THROW(children->Get(-1), EXMLDocError);
    // The same node gives the same view.
    EXPECT_EQ(children->Get(2), root->ChildNodes()->FindNode(u"b"));
}

// With doNodeAutoCreate, which is in effect by default here, Nodes(name) appends a missing child
// instead of failing.
TEST(XmlDocumentTest, NodesByNameCreatesOnlyWithAutoCreate)
{
    _di_IXMLDocument doc = Parse("<r><a/></r>");
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->Nodes(u"a")->NodeName(), u"a");
    _di_IXMLNode made = doc->DocumentElement()->ChildNodes()->Nodes(u"new");
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->Count(), 2);
    // Once the option is removed, a missing name raises.
    doc->SetOptions(doc->Options() >> doNodeAutoCreate);
    EXPECT_THROW(doc->DocumentElement()->ChildNodes()->Nodes(u"other"), EXMLDocError);
}

TEST(XmlDocumentTest, ReplacingTheDocumentElementKeepsViewsOfTheOldOne)
{
    _di_IXMLDocument doc = Parse("<old><child>c</child><keep>k</keep></old>");
    _di_IXMLNode oldChild = doc->DocumentElement()->ChildNodes()->Get(0);
    _di_IXMLNode keep = doc->DocumentElement()->ChildNodes()->Get(1);
    // A descendant becomes the document element. The views taken under the old root still read
    // their nodes.
    doc->SetDocumentElement(keep);
    EXPECT_EQ(doc->DocumentElement()->NodeName(), u"keep");
    EXPECT_EQ(oldChild->Text(), u"c");
    // Pos gives 0 when the text is absent, so the old root is no longer written.
    EXPECT_EQ(doc->XML().Pos(u"<old>"), 0);
    _di_IXMLDocument other = Parse("<x/>");
    // A node of another document cannot become the document element.
    EXPECT_THROW(doc->SetDocumentElement(other->DocumentElement()), EXMLDocError);
}

TEST(XmlDocumentTest, ListSeesChildrenAddedAfterItWasMade)
{
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    _di_IXMLNodeList list = root->ChildNodes();
    EXPECT_EQ(list->Count(), 0);
    root->AddChild(u"a");
    root->AddChild(u"c");
    // Insertion at index 1 gives the order a, b, c, and the list made earlier sees all three.
    root->AddChild(u"b", 1);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(1)->NodeName(), u"b");
    EXPECT_EQ(list->Last()->NodeName(), u"c");
}

// Builds e0 to e9 and reads them backwards, by jumps and forwards, then again after insertions, so
// each step must see the current children.
TEST(XmlDocumentTest, ListReachesChildrenInAnyOrderAndAfterChanges)
{
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    for (int i = 0; i < 10; ++i)
        root->AddChild(UnicodeString(u"e") + UnicodeString(std::to_string(i).c_str()));
    _di_IXMLNodeList list = root->ChildNodes();
    auto name = [&](int i) { return list->Get(i)->NodeName(); };
    // Backwards, then by jumps either way, then forwards again.
    for (int i = 9; i >= 0; --i)
        EXPECT_EQ(name(i), UnicodeString(u"e") + UnicodeString(std::to_string(i).c_str()));
    const int jumps[] = {7, 2, 9, 0, 5, 4, 8, 1, 6, 3};
    for (int i : jumps)
        EXPECT_EQ(name(i), UnicodeString(u"e") + UnicodeString(std::to_string(i).c_str()));
    EXPECT_EQ(list->IndexOf(u"e6"), 6);
    EXPECT_EQ(name(7), u"e7");
    // Changes between two steps are seen.
    root->AddChild(u"first", 0);
    // The insertion at 0 shifts every later index by one, so index 7 now holds e6.
    EXPECT_EQ(list->Count(), 11);
    EXPECT_EQ(name(7), u"e6");
    EXPECT_EQ(name(0), u"first");
    root->AddChild(u"last");
    EXPECT_EQ(name(11), u"last");
    EXPECT_EQ(list->Last()->NodeName(), u"last");
    // After the append the count is 12, so index 12 is just past the end.
    EXPECT_THROW(list->Get(12), EXMLDocError);
}

TEST(XmlDocumentTest, WhiteSpaceTextIsDroppedAtEveryDepthAndOtherTextKeptWhole)
{
    _di_IXMLDocument doc = Parse("<r> <a> <b> <c>  </c> </b> <!-- x --> </a>\n<d>  &amp; </d>"
                                 "<e><![CDATA[  ]]></e><f> x <g/> </f></r>");
    // Blank text goes at every depth, so c closes itself and the space after g is dropped. Text
    // with an entity, a CDATA of blanks and " x " are kept whole.
    EXPECT_EQ(doc->XML().utf8(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<r><a><b><c/></b><!-- x --></a><d>  &amp; </d>"
                                 "<e><![CDATA[  ]]></e><f> x <g/></f></r>\n");
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->FindNode(u"d")->Text(), u"  & ");
}

// A 33-character text gets one non-ASCII letter at positions around the 8 and 16 character
// boundaries. It is then round-tripped in an element name, an attribute name and value, and a
// text.
TEST(XmlDocumentTest, NamesAndTextsBeyondAsciiAndManyNames)
{
    // Non-ASCII characters at every place of the blocks that are copied together.
    for (size_t at : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 30u})
    {
        std::u16string text(33, u'a');
        text[at] = u'\u0159';
        SCOPED_TRACE(at);
        _di_IXMLDocument doc = NewXMLDocument();
        _di_IXMLNode root = doc->AddChild(u"k\u00f6r");
        root->Attributes(u"z\u00e1znam") = UnicodeString(text);
        root->AddChild(u"t")->SetText(UnicodeString(text));
        _di_IXMLDocument back = LoadXMLData(doc->XML());
        _di_IXMLNode r = back->DocumentElement();
        EXPECT_EQ(r->NodeName(), u"k\u00f6r");
        EXPECT_EQ(static_cast<UnicodeString>(r->Attributes(u"z\u00e1znam")).u16(), text);
        // A name that differs only in its last letter is not found.
        EXPECT_FALSE(r->HasAttribute(u"z\u00e1znax"));
        EXPECT_EQ(r->ChildNodes()->FindNode(u"t")->Text().u16(), text);
    }
    // More names than are remembered, some alike at their ends: each element keeps its own.
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    std::string expected = "<r>";
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i)
        {
            // Names such as n12x5 repeat in the second round, and 600 elements are added in all.
            const std::string name = "n" + std::to_string(i) + "x" + std::to_string(i % 7);
            root->AddChild(UnicodeString(name.c_str()))->Attributes(UnicodeString(("a" + name).c_str())) = i;
            expected += "<" + name + " a" + name + "=\"" + std::to_string(i) + "\"/>";
        }
    EXPECT_TRUE(doc->XML().utf8() == "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + expected + "</r>\n");
    // A name starting with a digit and the empty name are both refused.
    EXPECT_THROW(root->AddChild(u"1n"), EXMLDocError);
    EXPECT_THROW(root->AddChild(u""), EXMLDocError);
}

TEST(XmlDocumentTest, VariantHandsOverItsTextOnlyWhenItGoes)
{
    OleVariant text(UnicodeString(u"a text longer than the short form"));
    // Converting an lvalue copies the text, so ToText still sees it afterwards.
    const UnicodeString copy = text;
    EXPECT_EQ(copy, u"a text longer than the short form");
    EXPECT_EQ(text.ToText(), copy);
    EXPECT_EQ(static_cast<UnicodeString>(std::move(text)), copy);
    EXPECT_EQ(static_cast<UnicodeString>(OleVariant(42)), u"42");
    EXPECT_EQ(static_cast<UnicodeString>(OleVariant(true)), u"true");
    // A null variant raises instead of giving the empty text.
    EXPECT_THROW((void)static_cast<UnicodeString>(OleVariant()), EXMLDocError);
}

TEST(XmlDocumentTest, AttributeValuesConvertFromTextIntegersAndBooleans)
{
    _di_IXMLDocument doc =
        Parse("<r n=\" 42 \" neg=\"-7\" t=\"true\" f=\"False\" one=\"1\" x=\"abc\" d=\"2.5\"/>");
    _di_IXMLNode r = doc->DocumentElement();
    // " 42 " is trimmed before it is parsed.
    EXPECT_EQ(static_cast<int>(r->Attributes(u"n")), 42);
    EXPECT_EQ(static_cast<int64_t>(r->Attributes(u"neg")), -7);
    EXPECT_TRUE(static_cast<bool>(r->Attributes(u"t")));
    EXPECT_FALSE(static_cast<bool>(r->Attributes(u"f")));
    // "1" counts as true through the integer path of the boolean conversion.
    EXPECT_TRUE(static_cast<bool>(r->Attributes(u"one")));
    EXPECT_DOUBLE_EQ(static_cast<double>(r->Attributes(u"d")), 2.5);
    EXPECT_THROW((void)static_cast<int>(r->Attributes(u"x")), EConvertError);
    EXPECT_THROW((void)static_cast<bool>(r->Attributes(u"x")), EConvertError);
    EXPECT_TRUE(r->HasAttribute(u"x"));
    EXPECT_FALSE(r->HasAttribute(u"missing"));
    // A missing attribute reads as a null variant, and a conversion of it raises EXMLDocError.
    EXPECT_TRUE(r->GetAttribute(u"missing").IsNull());
    // A missing required value raises the XML exception.
    EXPECT_THROW((void)static_cast<UnicodeString>(r->Attributes(u"missing")), EXMLDocError);
    EXPECT_THROW((void)static_cast<int>(r->Attributes(u"missing")), EXMLDocError);
    EXPECT_EQ(r->AttributeCount(), 7);
    // Attributes keep the order of the markup, and t is the third.
    EXPECT_EQ(r->AttributeName(2), u"t");
    // Setting keeps the order of first setting; null removes.
    r->Attributes(u"n") = u"5";
    // Assigning an existing attribute keeps its place.
    EXPECT_EQ(r->AttributeName(0), u"n");
    // Setting a null variant removes the attribute.
    r->SetAttribute(u"x", OleVariant());
    EXPECT_FALSE(r->HasAttribute(u"x"));
    EXPECT_THROW(r->SetAttribute(u"bad name", 1), EXMLDocError);
}

TEST(XmlDocumentTest, TextOfElementsWithOtherContentRaises)
{
    _di_IXMLDocument doc =
        Parse("<r><a>x<b/></a><c><![CDATA[<raw>]]></c><bcf:T xmlns:bcf=\"urn:x\">v</bcf:T></r>");
    _di_IXMLNodeList list = doc->DocumentElement()->ChildNodes();
    _di_IXMLNode a = list->Get(0);
    // An element holding text and an element together is no text element, so Text, SetText and
    // NodeValue refuse it.
    EXPECT_FALSE(a->IsTextElement());
    EXPECT_THROW(a->Text(), EXMLDocError);
    EXPECT_THROW(a->SetText(u"y"), EXMLDocError);
    EXPECT_TRUE(a->NodeValue().IsNull());
    EXPECT_TRUE(list->Get(1)->IsTextElement());
    // A CDATA section counts as text, and Text gives its raw content.
    EXPECT_EQ(list->Get(1)->Text(), u"<raw>");
    EXPECT_EQ(static_cast<UnicodeString>(list->Get(1)->NodeValue()), u"<raw>");
    EXPECT_EQ(list->Get(2)->NodeName(), u"bcf:T");
    // NodeName keeps the prefix while LocalName drops it, and FindNode matches the prefixed name.
    EXPECT_EQ(list->Get(2)->LocalName(), u"T");
    EXPECT_EQ(list->FindNode(u"bcf:T")->Text(), u"v");
    EXPECT_EQ(a->ChildNodes()->Get(0)->NodeType(), ntText);
    EXPECT_EQ(a->ChildNodes()->Get(0)->Text(), u"x");
    // The text node itself can be changed through SetNodeValue.
    a->ChildNodes()->Get(0)->SetNodeValue(u"z");
    EXPECT_EQ(a->ChildNodes()->Get(0)->Text(), u"z");
    _di_IXMLNode c = list->Get(1);
    c->SetText(u"new");
    EXPECT_EQ(c->Text(), u"new");
}

TEST(XmlDocumentTest, MalformedOrHostileMarkupRaisesTheXmlException)
{
    const char* cases[] = {
        "",
        "<r>",
        "<r></s>",
        "<r a=\"1\" a=\"2\"/>",
        "<?xml version=\"1.0\"?><r/><r2/>",
        "\xEF\xBB\xBF<r>\xC3</r>",
        // An external entity is never read; the reference stays unresolved.
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
    };
    // A case may either fail in Parse, carrying a non-empty message, or parse. If it parses, no
    // outside content may show in the text, and the root's Text must raise.
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        try
        {
            _di_IXMLDocument doc = Parse(text);
            // Parsed without reading the entity: nothing of the file shows in the text.
            EXPECT_EQ(doc->XML().Pos(u"root:"), 0);
            EXPECT_THROW(doc->DocumentElement()->Text(), EXMLDocError);
        }
        catch (const EXMLDocError& e)
        {
            EXPECT_FALSE(e.Message().IsEmpty());
        }
    }
}

// A handler another library installed for the process's libxml2 errors sees none of a parse's:
// each parse keeps its errors, those of the encoding converters included, and the handlers are
// as they were afterwards.
int g_reported = 0;
// Both counters count any call, so one error a parse leaks to them makes the test fail.
void CountStructured(void*, xmlErrorPtr)
{
    ++g_reported;
}
void CountGeneric(void*, const char*, ...)
{
    ++g_reported;
}

// Installs process-wide handlers with a context, then checks that three failing parses reach
// neither of them. It also checks that both handlers and their contexts are unchanged afterwards.
TEST(XmlDocumentTest, ParseErrorsStayWithTheParse)
{
    g_reported = 0;
    const xmlStructuredErrorFunc structured = CountStructured;
    const xmlGenericErrorFunc generic = CountGeneric;
    int context = 0;
    xmlSetStructuredErrorFunc(&context, structured);
    xmlSetGenericErrorFunc(&context, generic);
    // A UTF-16LE document holding a lone surrogate: 2 BOM bytes plus 8 characters at 2 bytes each
    // make 18.
    const std::string loneSurrogate("\xFF\xFE<\0r\0>\0\x00\xD8<\0/\0r\0>\0", 18);
    // UTF-16 is declared, but the bytes are single-byte text, so the converter fails.
    const std::string declaredLatin("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\xC3</r>");
    for (const std::string& bytes : {loneSurrogate, declaredLatin, std::string("<r></s>")})
        EXPECT_THROW(Parse(bytes), EXMLDocError);
    EXPECT_EQ(g_reported, 0);
    EXPECT_EQ(xmlStructuredError, structured);
    EXPECT_EQ(xmlStructuredErrorContext, &context);
    EXPECT_EQ(xmlGenericError, generic);
    EXPECT_EQ(xmlGenericErrorContext, &context);
    // Clears the handlers so that later tests start from libxml2's defaults.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
}

// White space between elements goes; blank text marked with xml:space="preserve" stays.
TEST(XmlDocumentTest, BlankTextIsKeptWhereXmlSpaceSaysSo)
{
    // xml:space="preserve" keeps the blanks of a, and d inherits it from c. The blank text of b
    // and the runs between elements are dropped.
    _di_IXMLDocument doc = Parse("<r>\n  <a xml:space=\"preserve\">  </a>\n  <b>  </b>\n  <c "
                                 "xml:space=\"preserve\"><d> \t</d></c></r>");
    _di_IXMLNode root = doc->DocumentElement();
    EXPECT_EQ(root->ChildNodes()->Count(), 3);
    EXPECT_EQ(root->ChildNodes()->FindNode(u"a")->Text(), u"  ");
    EXPECT_EQ(root->ChildNodes()->FindNode(u"b")->Text(), u"");
    EXPECT_EQ(root->ChildNodes()->FindNode(u"c")->ChildNodes()->FindNode(u"d")->Text(), u" \t");
}

// What is written reads back: a text of white space alone, which a reader drops between elements,
// is written as a CDATA section; setting another text makes it a text node again.
TEST(XmlDocumentTest, BlankTextIsWrittenSoThatItReadsBack)
{
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    _di_IXMLNode blank = root->AddChild(u"blank");
    // A text made only of blanks is written as a CDATA section, because a reader would drop it as
    // plain text.
    blank->SetText(u" \t\n ");
    _di_IXMLNode changed = root->AddChild(u"changed");
    changed->SetText(u"   ");
    changed->SetText(u"word");
    _di_IXMLNode again = root->AddChild(u"again");
    again->SetText(u"word");
    // Going from a word back to blanks turns the text into CDATA again.
    again->SetText(u"  ");
    EXPECT_EQ(doc->XML().utf8(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><blank><![CDATA[ \t\n ]]></blank><changed>word"
              "</changed><again><![CDATA[  ]]></again></r>\n");
    // Each text survives the round trip.
    _di_IXMLNode back = LoadXMLData(doc->XML())->DocumentElement();
    EXPECT_EQ(back->ChildNodes()->FindNode(u"blank")->Text(), u" \t\n ");
    EXPECT_EQ(back->ChildNodes()->FindNode(u"changed")->Text(), u"word");
    EXPECT_EQ(back->ChildNodes()->FindNode(u"again")->Text(), u"  ");
    // The view the text was set through still reads it.
    EXPECT_EQ(blank->Text(), u" \t\n ");
}

// Nesting 5000 elements deep is refused, while 20000 siblings at shallow depth, with blank runs
// around each one, read normally.
TEST(XmlDocumentTest, AbsurdNestingIsRefusedWithinTheLimits)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    for (int i = 0; i < 5000; ++i)
        deep += "</a>";
    EXPECT_THROW(Parse(deep), EXMLDocError);
    // A document of ordinary depth with long runs of blank text in many places reads fine.
    std::string wide = "<r>";
    for (int i = 0; i < 20000; ++i)
        wide += "\n   <t i=\"" + std::to_string(i) + "\">\n     <v>x</v>\n   </t>";
    wide += "\n</r>";
    _di_IXMLDocument doc = Parse(wide);
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->Count(), 20000);
    // The blanks inside each t are dropped, leaving v as its only child.
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->Get(19999)->ChildNodes()->Count(), 1);
}

TEST(XmlDocumentTest, WhatIsReadCanBeWrittenBack)
{
    // libxml2 would write these namespace names unescaped: refused when read.
    EXPECT_THROW(Parse("<a xmlns:x=\"urn:a&lt;b\"><b/></a>"), EXMLDocError);
    EXPECT_THROW(Parse("<a><b xmlns=\"urn:a&amp;b\"/></a>"), EXMLDocError);
    // A ']]>' that is escaped in text, an empty CDATA and tab and newline character references in
    // an attribute must all write out so that a second read gives the same XML.
    const char* good[] = {
        "<a xmlns:x=\"urn:a\" x:k=\"&lt;&amp;&quot;\">&lt;t&gt;<![CDATA[]]>]]&gt;</a>",
        "<a b=\"tab&#9;nl&#10;\">\n\t<c/> x </a>",
    };
    for (const char* text : good)
    {
        SCOPED_TRACE(text);
        _di_IXMLDocument doc = Parse(text);
        _di_IXMLDocument again = LoadXMLData(doc->XML());
        EXPECT_EQ(again->XML().utf8(), doc->XML().utf8());
    }
}

// Limits are counted in UTF-8 bytes. 5,000,000 letters of two bytes each make exactly 10,000,000
// bytes, which is accepted. 4,999,999 of them plus "abc" make 10,000,001 bytes, which is refused.
TEST(XmlDocumentTest, TextsAreWrittenUpToWhatTheReaderTakes)
{
    // A text up to libxml2's limit on one text; an attribute value up to a thirty-second of its
    // look-ahead, so that a start tag of four such values stays readable even when all of it is
    // escaped.
    const size_t text = 10'000'000;
    // 10,000,000 / 32 = 312,500. Each quote escapes to the six bytes of &quot;, so one value
    // writes 1,875,000 bytes and four values write 7,500,000.
    const size_t value = 10'000'000 / 32;
    const struct
    {
        const char* name;
        bool attribute;
        std::u16string text;
        bool written;
    } cases[] = {
        {"a text of two-byte letters to the limit", false, std::u16string(text / 2, u'\u0142'), true},
        {"a text a letter longer", false, std::u16string(text + 1, u'a'), false},
        {"a text a byte longer", false, std::u16string(text / 2 - 1, u'\u0142') + u"abc", false},
        {"four values of quotes to the limit", true, std::u16string(value, u'"'), true},
        {"a value a letter longer", true, std::u16string(value + 1, u'a'), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        _di_IXMLDocument doc = NewIndentedDocument();
        _di_IXMLNode node = doc->AddChild(u"a");
        const UnicodeString names[] = {u"v", u"w", u"x", u"y"};
        auto set = [&]
        {
            if (!c.attribute)
                node->SetText(c.text);
            else
                for (const UnicodeString& name : names)
                    node->Attributes(name) = UnicodeString(c.text);
        };
        if (!c.written)
        {
            // The test expects EXMLTextTooLong for attribute values too.
            EXPECT_THROW(set(), pal::EXMLTextTooLong);
            // A refused set leaves the node unchanged: the first attribute is absent and the text
            // is still empty.
            EXPECT_FALSE(node->HasAttribute(u"v"));
            EXPECT_TRUE(node->Text().IsEmpty());
            continue;
        }
        set();
        TMemoryStream out;
        // Only a document that was accepted is saved and read back, so the reader must take every
        // size the writer allowed.
        doc->SaveToStream(&out);
        _di_IXMLDocument back = Parse(StreamBytes(out));
        if (c.attribute)
            for (const UnicodeString& name : names)
                EXPECT_TRUE(UnicodeString(back->DocumentElement()->Attributes(name)).u16() == c.text);
        else
            EXPECT_TRUE(back->DocumentElement()->Text().u16() == c.text);
    }
}

// Entity a holds a run of letters, and each of b to k holds ten references to the entity before
// it, so &k; stands for 10^10 copies of a's text. Two outcomes pass: the parse raises
// EXMLDocError, or the result stays under 100,000 characters.
TEST(XmlDocumentTest, EntityExpansionBombFailsCleanly)
{
    std::string bomb = "<!DOCTYPE r [<!ENTITY a "
                       "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    char prev = 'a';
    for (char c = 'b'; c <= 'k'; ++c)
    {
        bomb += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += std::string("&") + prev + ";";
        bomb += "\">";
        prev = c;
    }
    // A single reference in the body is enough to set off the full expansion.
    bomb += "]><r>&k;</r>";
    try
    {
        _di_IXMLDocument doc = Parse(bomb);
        EXPECT_LT(doc->XML().Length(), 100000);
    }
    catch (const EXMLDocError&)
    {
    }
}

TEST(XmlDocumentTest, DocumentTypeDeclarationsAreRefused)
{
    // Entities that an attribute's reading would expand over and over.
    std::string quadratic = "<!DOCTYPE r [<!ENTITY e \"" + std::string(10000, 'x') + "\">]><r a=\"";
    // 10,000 references to a 10,000-character entity would make an attribute of 10^8 characters.
    for (int i = 0; i < 10000; ++i)
        quadratic += "&e;";
    quadratic += "\"/>";
    // Repeats a declaration in UTF-16LE, each ASCII byte followed by a zero, so the refusal does
    // not depend on the encoding. The loop copies std::string's characters, which leave out the
    // terminating zero.
    std::string utf16 = "\xFF\xFE";
    for (char c :
         std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"))
        utf16 += std::string{c, '\0'};
    const std::string cases[] = {
        "<!DOCTYPE r><r/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"r.dtd\"><r/>",
        "<!DOCTYPE r PUBLIC \"-//x//y\" \"http://localhost/r.dtd\"><r/>",
        "<!DOCTYPE r [<!ENTITY % p \"\">]><r/>",
        quadratic,
        utf16,
    };
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text.substr(0, 60));
        try
        {
            Parse(text);
            ADD_FAILURE() << "read";
        }
        catch (const EXMLDocError& e)
        {
            // Every form is refused with this one message: a bare declaration, SYSTEM, PUBLIC, a
            // parameter entity, the quadratic case and the UTF-16 case.
            EXPECT_EQ(e.Message(), u"A document type declaration is not accepted");
        }
    }
    // Without a declaration no entity but the predefined ones exists.
    EXPECT_THROW(Parse("<r a=\"&e;\"/>"), EXMLDocError);
    // The predefined &lt; and the character reference &#65; still resolve, giving "<A".
    EXPECT_EQ(UnicodeString(Parse("<r a=\"&lt;&#65;\"/>")->DocumentElement()->Attributes(u"a")), u"<A");
}

TEST(XmlDocumentTest, RoundTripThroughStreamAndLoadFromXml)
{
    _di_IXMLDocument doc = NewIndentedDocument();
    _di_IXMLNode root = doc->AddChild(u"Markup");
    for (int i = 0; i < 3; ++i)
    {
        _di_IXMLNode c = root->AddChild(u"Comment");
        c->Attributes(u"Guid") = UnicodeString(u"G") + UnicodeString(std::to_string(i).c_str());
        c->AddChild(u"Comment")->SetText(u"line one\nline two");
    }
    const UnicodeString text = doc->XML();
    // LoadXMLData reads the text XML() produced, and the line breaks inside the texts come back
    // unchanged.
    _di_IXMLDocument back = LoadXMLData(text);
    _di_IXMLNodeList comments = back->DocumentElement()->ChildNodes();
    ASSERT_EQ(comments->Count(), 3);
    EXPECT_EQ(static_cast<UnicodeString>(comments->Get(2)->Attributes(u"Guid")), u"G2");
    EXPECT_EQ(comments->Get(1)->ChildNodes()->FindNode(u"Comment")->Text(), u"line one\nline two");
    // The encoding is taken from the declaration that was read.
    EXPECT_EQ(back->Encoding(), u"UTF-8");
    back->SetOptions(back->Options() << doNodeAutoIndent);
    // Indentation that was dropped on reading is written again identically once auto-indent is
    // back on.
    EXPECT_EQ(back->XML().utf8(), text.utf8());
}

// The views hold their nodes, so a node and its parent stay readable after the document goes, and
// OwnerDocument gives null.
TEST(XmlDocumentTest, NodesOutliveTheirDocumentAndAnInactiveDocumentRefuses)
{
    _di_IXMLNode node;
    {
        _di_IXMLDocument doc = Parse("<r><a>keep</a></r>");
        node = doc->DocumentElement()->ChildNodes()->Get(0);
    }
    EXPECT_EQ(node->Text(), u"keep");
    EXPECT_EQ(node->OwnerDocument(), nullptr);
    EXPECT_EQ(node->ParentNode()->NodeName(), u"r");

    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    EXPECT_FALSE(doc->Active());
    // A document that is not active refuses access.
    EXPECT_THROW(doc->DocumentElement(), EXMLDocError);
    doc->SetActive(true);
    EXPECT_TRUE(doc->IsEmptyDoc());
    // An active document with no root gives a null DocumentElement instead of raising.
    EXPECT_EQ(doc->DocumentElement(), nullptr);
    doc->AddChild(u"r");
    // A document takes a single root element.
    EXPECT_THROW(doc->AddChild(u"second"), EXMLDocError);
    _di_IXMLNode null;
    // A null DelphiInterface raises EInvalidPointer when used instead of faulting.
    EXPECT_THROW(null->Text(), EInvalidPointer);
}

// A load handing the body over while it is parsed, as a large document's reader uses it.
struct BodyLoad
{
    // A fresh, inactive document that each Load fills.
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    // Callbacks: root receives the root element once its start tag is read, and child receives
    // each complete child of the root.
    TXMLDocument::BodyReader reader;

    void Load(const std::string& bytes)
    {
        TMemoryStream stream;
        testkit::FillStream(stream, bytes);
        // The overload that takes a reader is reached only through the class, not the interface.
        static_cast<TXMLDocument*>(doc.get())->LoadFromStream(&stream, reader);
    }
};

TEST(XmlDocumentTest, BodyIsHandedOverWhileParsedAndDroppedChildrenLeaveTheTree)
{
    BodyLoad load;
    std::vector<std::string> seen;
    _di_IXMLNode kept;
    // The root arrives with its attributes but before any child is read.
    load.reader.root = [&](const _di_IXMLNode& root)
    {
        seen.push_back("root " + static_cast<UnicodeString>(root->Attributes(u"Version")).utf8());
        EXPECT_FALSE(root->HasChildNodes()) << "handed over before its children are read";
    };
    // Each child arrives after its end tag, so its content can be read. Returning true drops the
    // child from the tree.
    load.reader.child = [&](const _di_IXMLNode& child)
    {
        // Each child comes whole, with what it holds.
        _di_IXMLNodeList inner = child->ChildNodes();
        seen.push_back(child->NodeName().utf8() + " " + (inner->Count() ? inner->Get(0)->Text().utf8() : ""));
        if (child->NodeName() == u"View") kept = inner->Get(0);
        // Every child except Keep is dropped.
        return child->NodeName() != u"Keep";
    };
    load.Load("<r Version=\"2\">\n  <T><a>1</a></T>\n  <Keep><b>2</b></Keep>\n  <View><c>3</c></View>\n</r>");
    // Callbacks run in document order, with the root first.
    EXPECT_EQ(seen, (std::vector<std::string>{"root 2", "T 1", "Keep 2", "View 3"}));
    // Only what the reader kept is left; a view taken of a dropped child stays usable.
    _di_IXMLNodeList left = load.doc->DocumentElement()->ChildNodes();
    ASSERT_EQ(left->Count(), 1);
    EXPECT_EQ(left->Get(0)->NodeName(), u"Keep");
    // A view taken of a dropped child still reads its text and its parent.
    EXPECT_EQ(kept->Text(), u"3");
    EXPECT_EQ(kept->ParentNode()->NodeName(), u"View");
    EXPECT_EQ(load.doc->XML().utf8(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r Version=\"2\"><Keep><b>2</b></Keep></r>\n");
}

TEST(XmlDocumentTest, TextsAroundDroppedChildrenJoinSafely)
{
    // libxml2 appends arriving text to the last child; once an element between two texts is
    // gone, the earlier text is the last child and must be extended by its real length.
    for (const std::string& text : {std::string("ab"), std::string(300, 'x')})
    {
        BodyLoad load;
        // Every child is dropped, leaving only the texts around them.
        load.reader.child = [](const _di_IXMLNode&) { return true; };
        load.Load("<r>" + text + "<c/>cd<e>in</e>" + text + "<f/></r>");
        // For "ab" the root must end up holding "abcdab". The 300-character case makes the earlier
        // text longer than what precedes the join.
        EXPECT_EQ(load.doc->DocumentElement()->Text().utf8(), text + "cd" + text);
    }
}

TEST(XmlDocumentTest, BodyReaderFailuresStopTheLoadAndLeaveNoDocument)
{
    struct Case
    {
        const char* name;
        std::string markup;
        bool throwInReader;
        int childrenBefore;
    };
    // childrenBefore counts the children handed over before each failure, a and b in every case.
    const Case cases[] = {
        {"the reader throws", "<r><a/><b/><c/></r>", true, 2},
        {"malformed after children", "<r><a/><b/><c></r>", false, 2},
        {"unwritable namespace after children", "<r><a/><b xmlns:x=\"urn:a&lt;b\"/></r>", false, 2},
    };
    for (const Case& c : cases)
    {
        BodyLoad load;
        int children = 0;
        load.reader.child = [&](const _di_IXMLNode& child)
        {
            // The reader throws on b after a has already been handed over.
            if (c.throwInReader && child->NodeName() == u"b") throw EConvertError(u"bad b");
            ++children;
            return true;
        };
        try
        {
            load.Load(c.markup);
            ADD_FAILURE() << c.name << ": loaded";
        }
        catch (const EConvertError& e)
        {
            EXPECT_TRUE(c.throwInReader) << c.name;
            EXPECT_EQ(e.Message(), u"bad b");
            // b counts here because it reached the reader before the reader threw.
            ++children;
        }
        catch (const EXMLDocError&)
        {
            EXPECT_FALSE(c.throwInReader) << c.name;
        }
        // No child after the failure reaches the reader.
        EXPECT_EQ(children, c.childrenBefore) << c.name << ": nothing is handed over after the failure";
        // Any failure leaves the document inactive rather than half loaded.
        EXPECT_FALSE(load.doc->Active()) << c.name;
    }

    // Loading another document into the one being read is refused.
    BodyLoad load;
    // Reloading the document from inside its own reader callback must raise.
    load.reader.child = [&](const _di_IXMLNode&)
    {
        load.doc->LoadFromXML(u"<x/>");
        return true;
    };
    // The nested load is refused, and the outer load fails with it.
    EXPECT_THROW(load.Load("<r><a/></r>"), EXMLDocError);
    EXPECT_FALSE(load.doc->Active());
}

TEST(XmlDocumentTest, NameViewsAreTheNodeNames)
{
    _di_IXMLDocument doc = Parse("<r><a/>t<bcf:T xmlns:bcf=\"urn:x\"/><!--c--><a/></r>");
    _di_IXMLNodeList list = doc->DocumentElement()->ChildNodes();
    for (int i = 0; i < list->Count(); ++i)
        EXPECT_EQ(UnicodeString(list->Get(i)->NodeNameView()), list->Get(i)->NodeName());
    EXPECT_EQ(list->Get(2)->NodeNameView(), u"bcf:T");
    // Equal names share one stored string, so the two views of a point at the same data.
    EXPECT_EQ(list->Get(0)->NodeNameView().data(), list->Get(4)->NodeNameView().data()) << "made once";
}

class XmlFileTest : public TempFolder
{
};

TEST_F(XmlFileTest, SavesAndLoadsFiles)
{
    // Converts the fixture's UTF-8 path for a file name to a UnicodeString.
    auto W = [this](const char* name) { return UnicodeString(pal::FromUtf8(L(name))); };
    _di_IXMLDocument doc = NewIndentedDocument();
    doc->AddChild(u"r")->AddChild(u"v")->SetText(u"\u017C\u00F3\u0142w");
    doc->SaveToFile(W("doc.xml"));
    _di_IXMLDocument back = LoadXMLDocument(W("doc.xml"));
    EXPECT_EQ(back->DocumentElement()->ChildNodes()->Get(0)->Text(), u"\u017C\u00F3\u0142w");
    // A missing file raises EFOpenError, not an XML error.
    EXPECT_THROW(LoadXMLDocument(W("missing.xml")), EFOpenError);
}

} // namespace

namespace
{

int g_otherLoads = 0;

// Counts each call and returns null, so the test sees whether the library asked this loader for
// anything.
xmlParserInputPtr OtherLoader(const char*, const char*, xmlParserCtxtPtr)
{
    ++g_otherLoads;
    return nullptr;
}

int g_otherErrors = 0;

void OtherErrorHandler(void*, xmlErrorPtr)
{
    ++g_otherErrors;
}

} // namespace

// Installs another external entity loader and another error handler. It then checks that failed
// parses and documents naming outside resources use neither, and that the loader is still
// installed afterwards.
TEST(XmlDocumentTest, LeavesTheSettingsOfOtherLibxml2UsersAlone)
{
    // Another plugin of the process set its own entity loader and error handler.
    xmlExternalEntityLoader previous = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(OtherLoader);
    xmlSetStructuredErrorFunc(nullptr, OtherErrorHandler);
    g_otherErrors = 0;
    g_otherLoads = 0;
    // The malformed document must report its error only through the exception.
    EXPECT_THROW(Parse("<r><unclosed></r>"), EXMLDocError);
    // Nothing outside the document is asked for: the options refuse it, not a loader.
    for (const char* outside : {"<!DOCTYPE r SYSTEM \"missing.dtd\"><r>&undeclared;</r>",
                                "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>&e;</r>"})
    {
        try
        {
            Parse(outside);
        }
        catch (const EXMLDocError&)
        {
        }
    }
    EXPECT_NO_THROW(Parse("<r>fine</r>"));
    // The loader set before the parses is still the one installed.
    EXPECT_EQ(xmlGetExternalEntityLoader(), &OtherLoader);
    EXPECT_EQ(g_otherLoads, 0);
    EXPECT_EQ(g_otherErrors, 0);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // Restores the loader that was in place before the test.
    xmlSetExternalEntityLoader(previous);
}

// Characters XML does not allow are dropped wherever text is written: in a new text, a replaced
// text, a new attribute value and a replaced value. Tab, newline, carriage return and valid
// surrogate pairs are kept.
TEST(XmlDocumentTest, CharactersXmlDoesNotAllowAreNeverWritten)
{
    struct Case
    {
        std::u16string typed;
        std::u16string kept;
    } cases[] = {
        {u"a\u0001b\u001Fc", u"abc"},
        {u"tab\tline\nreturn\rend", u"tab\tline\nreturn\rend"},
        {u"x\uFFFEy\uFFFFz", u"xyz"},
        {std::u16string(u"lone ") + char16_t(0xD800) + u" high", u"lone  high"},
        {std::u16string(u"lone ") + char16_t(0xDC00) + u" low", u"lone  low"},
        {u"pair \U0001F600 \u0105", u"pair \U0001F600 \u0105"},
        {u"\u0008\u000B\u000C", u""},
        {u"0123456789abcdef\u0002long enough for a block", u"0123456789abcdeflong enough for a block"},
    };
    // The last case puts the invalid character just past the first 16 characters.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(pal::ToUtf8(c.kept));
        _di_IXMLDocument doc = NewIndentedDocument();
        _di_IXMLNode root = doc->AddChild(u"r");
        root->AddChild(u"t")->SetText(c.typed);
        root->Attributes(u"a") = UnicodeString(c.typed);
        root->Attributes(u"b") = u"old";
        // Replaces a value that already exists, so the filtering also runs on a change.
        root->Attributes(u"b") = UnicodeString(c.typed);
        _di_IXMLNode text = root->AddChild(u"u");
        text->SetText(u"first");
        // Replaces a text that already exists, the other changing path.
        text->SetText(c.typed);
        TMemoryStream out;
        doc->SaveToStream(&out);
        _di_IXMLDocument back = Parse(StreamBytes(out));
        _di_IXMLNode r = back->DocumentElement();
        // Every path keeps the same characters.
        EXPECT_EQ(r->ChildNodes()->FindNode(u"t")->Text().u16(), c.kept);
        EXPECT_EQ(r->ChildNodes()->FindNode(u"u")->Text().u16(), c.kept);
        EXPECT_EQ(static_cast<UnicodeString>(r->Attributes(u"a")).u16(), c.kept);
        EXPECT_EQ(static_cast<UnicodeString>(r->Attributes(u"b")).u16(), c.kept);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Built only with AddressSanitizer: the memory of a view that went stays poisoned until the next
// view reuses it.
TEST(XmlDocumentTest, KeptViewMemoryServesTheNextViewAndIsPoisonedMeanwhile)
{
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    const IXMLNode* first = nullptr;
    {
        _di_IXMLNode child = root->AddChild(u"a");
        first = child.get();
    }
    // Once the last reference goes, the view's memory is poisoned, so a use through the dangling
    // pointer is reported.
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "a view that went is caught when used";
    _di_IXMLNode again = root->AddChild(u"b");
    // The next view is given the same memory, and it is unpoisoned for that view.
    EXPECT_EQ(again.get(), first) << "the kept memory serves the next view";
    EXPECT_FALSE(__asan_address_is_poisoned(again.get()));
}
#endif

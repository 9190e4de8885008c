#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/memory_stream.h"
#include "platform/testkit/temp_folder.h"
#include "platform/xml/xmldoc.h"

namespace
{

std::string Bytes(TMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

_di_IXMLDocument Parse(const std::string& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->LoadFromStream(&stream);
    return doc;
}

// The way the plugin's writers make a document.
_di_IXMLDocument NewIndentedDocument()
{
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->SetEncoding(u"UTF-8");
    doc->SetOptions(doc->Options() << doNodeAutoIndent);
    return doc;
}

TEST(XmlDocumentTest, WritesDeclarationIndentedElementsAttributesAndEscapedText)
{
    _di_IXMLDocument doc = NewIndentedDocument();
    _di_IXMLNode root = doc->AddChild(u"AMBRELON");
    root->Attributes(u"Version") = 2;
    _di_IXMLNode topic = root->AddChild(u"Topic");
    topic->Attributes(u"Guid") = u"A&B";
    topic->SetAttribute(u"isExternal", true);
    topic->AddChild(u"Title")->SetText(u"<Wall> \"x\" & \u0105");
    topic->AddChild(u"Empty");
    TMemoryStream out;
    doc->SaveToStream(&out);
    EXPECT_EQ(Bytes(out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<AMBRELON Version=\"2\">\n"
                          "  <Topic Guid=\"A&amp;B\" isExternal=\"true\">\n"
                          "    <Title>&lt;Wall&gt; \"x\" &amp; \xC4\x85</Title>\n"
                          "    <Empty/>\n"
                          "  </Topic>\n"
                          "</AMBRELON>\n");
    EXPECT_EQ(doc->XML().u16().substr(0, 38), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

TEST(XmlDocumentTest, WithoutAutoIndentWritesOneLine)
{
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->AddChild(u"a")->AddChild(u"b")->SetText(u"t");
    TMemoryStream out;
    doc->SaveToStream(&out);
    EXPECT_EQ(Bytes(out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>t</b></a>\n");
}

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

TEST(XmlDocumentTest, DropsWhiteSpaceOnlyTextNodesAndFindsChildren)
{
    _di_IXMLDocument doc = Parse("<r>\n  <a x=\"1\"> </a>\n  <!-- c -->\n  <b> keep </b>\n  <a>2</a>\n</r>");
    _di_IXMLNode root = doc->DocumentElement();
    _di_IXMLNodeList children = root->ChildNodes();
    ASSERT_EQ(children->Count(), 4);
    EXPECT_EQ(children->Get(0)->NodeName(), u"a");
    EXPECT_FALSE(children->Get(0)->HasChildNodes());
    EXPECT_EQ(children->Get(0)->Text(), u"");
    EXPECT_EQ(children->Get(1)->NodeType(), ntComment);
    EXPECT_EQ(children->FindNode(u"b")->Text(), u" keep ");
    EXPECT_EQ(children->FindNode(u"a")->Attributes(u"x").Value().ToText(), u"1");
    EXPECT_EQ(children->IndexOf(u"a"), 0);
    EXPECT_EQ(children->FindNode(u"missing"), nullptr);
    EXPECT_THROW(children->Get(4), EXMLDocError);
    EXPECT_THROW(children->Get(-1), EXMLDocError);
    // The same node gives the same view.
    EXPECT_EQ(children->Get(2), root->ChildNodes()->FindNode(u"b"));
}

TEST(XmlDocumentTest, NodesByNameCreatesOnlyWithAutoCreate)
{
    _di_IXMLDocument doc = Parse("<r><a/></r>");
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->Nodes(u"a")->NodeName(), u"a");
    _di_IXMLNode made = doc->DocumentElement()->ChildNodes()->Nodes(u"new");
    EXPECT_EQ(doc->DocumentElement()->ChildNodes()->Count(), 2);
    doc->SetOptions(doc->Options() >> doNodeAutoCreate);
    EXPECT_THROW(doc->DocumentElement()->ChildNodes()->Nodes(u"other"), EXMLDocError);
}

TEST(XmlDocumentTest, ListSeesChildrenAddedAfterItWasMade)
{
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    _di_IXMLNodeList list = root->ChildNodes();
    EXPECT_EQ(list->Count(), 0);
    root->AddChild(u"a");
    root->AddChild(u"c");
    root->AddChild(u"b", 1);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(1)->NodeName(), u"b");
    EXPECT_EQ(list->Last()->NodeName(), u"c");
}

TEST(XmlDocumentTest, AttributeValuesConvertFromTextIntegersAndBooleans)
{
    _di_IXMLDocument doc =
        Parse("<r n=\" 42 \" neg=\"-7\" t=\"true\" f=\"False\" one=\"1\" x=\"abc\" d=\"2.5\"/>");
    _di_IXMLNode r = doc->DocumentElement();
    EXPECT_EQ(static_cast<int>(r->Attributes(u"n")), 42);
    EXPECT_EQ(static_cast<int64_t>(r->Attributes(u"neg")), -7);
    EXPECT_TRUE(static_cast<bool>(r->Attributes(u"t")));
    EXPECT_FALSE(static_cast<bool>(r->Attributes(u"f")));
    EXPECT_TRUE(static_cast<bool>(r->Attributes(u"one")));
    EXPECT_DOUBLE_EQ(static_cast<double>(r->Attributes(u"d")), 2.5);
    EXPECT_THROW((void)static_cast<int>(r->Attributes(u"x")), EConvertError);
    EXPECT_THROW((void)static_cast<bool>(r->Attributes(u"x")), EConvertError);
    EXPECT_TRUE(r->HasAttribute(u"x"));
    EXPECT_FALSE(r->HasAttribute(u"missing"));
    EXPECT_TRUE(r->GetAttribute(u"missing").IsNull());
    // A missing required value raises the XML exception.
    EXPECT_THROW((void)static_cast<UnicodeString>(r->Attributes(u"missing")), EXMLDocError);
    EXPECT_THROW((void)static_cast<int>(r->Attributes(u"missing")), EXMLDocError);
    EXPECT_EQ(r->AttributeCount(), 7);
    EXPECT_EQ(r->AttributeName(2), u"t");
    // Setting keeps the order of first setting; null removes.
    r->Attributes(u"n") = u"5";
    EXPECT_EQ(r->AttributeName(0), u"n");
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
    EXPECT_FALSE(a->IsTextElement());
    EXPECT_THROW(a->Text(), EXMLDocError);
    EXPECT_THROW(a->SetText(u"y"), EXMLDocError);
    EXPECT_TRUE(a->NodeValue().IsNull());
    EXPECT_TRUE(list->Get(1)->IsTextElement());
    EXPECT_EQ(list->Get(1)->Text(), u"<raw>");
    EXPECT_EQ(static_cast<UnicodeString>(list->Get(1)->NodeValue()), u"<raw>");
    EXPECT_EQ(list->Get(2)->NodeName(), u"bcf:T");
    EXPECT_EQ(list->Get(2)->LocalName(), u"T");
    EXPECT_EQ(list->FindNode(u"bcf:T")->Text(), u"v");
    EXPECT_EQ(a->ChildNodes()->Get(0)->NodeType(), ntText);
    EXPECT_EQ(a->ChildNodes()->Get(0)->Text(), u"x");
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
    _di_IXMLDocument back = LoadXMLData(text);
    _di_IXMLNodeList comments = back->DocumentElement()->ChildNodes();
    ASSERT_EQ(comments->Count(), 3);
    EXPECT_EQ(static_cast<UnicodeString>(comments->Get(2)->Attributes(u"Guid")), u"G2");
    EXPECT_EQ(comments->Get(1)->ChildNodes()->FindNode(u"Comment")->Text(), u"line one\nline two");
    EXPECT_EQ(back->Encoding(), u"UTF-8");
    back->SetOptions(back->Options() << doNodeAutoIndent);
    EXPECT_EQ(back->XML().utf8(), text.utf8());
}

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
    EXPECT_THROW(doc->DocumentElement(), EXMLDocError);
    doc->SetActive(true);
    EXPECT_TRUE(doc->IsEmptyDoc());
    EXPECT_EQ(doc->DocumentElement(), nullptr);
    doc->AddChild(u"r");
    EXPECT_THROW(doc->AddChild(u"second"), EXMLDocError);
    _di_IXMLNode null;
    EXPECT_THROW(null->Text(), EInvalidPointer);
}

class XmlFileTest : public TempFolder
{
};

TEST_F(XmlFileTest, SavesAndLoadsFiles)
{
    _di_IXMLDocument doc = NewIndentedDocument();
    doc->AddChild(u"r")->AddChild(u"v")->SetText(u"\u017C\u00F3\u0142w");
    doc->SaveToFile(W("doc.xml"));
    _di_IXMLDocument back = LoadXMLDocument(W("doc.xml"));
    EXPECT_EQ(back->DocumentElement()->ChildNodes()->Get(0)->Text(), u"\u017C\u00F3\u0142w");
    EXPECT_THROW(LoadXMLDocument(W("missing.xml")), EFOpenError);
}

} // namespace

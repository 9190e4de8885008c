/*
 * Checks that pal::XmlElementReader reports the same name, text, attributes and child elements as
 * the IXMLNode view of each element of one loaded document. Compare walks both trees in step,
 * recursing into each element child. The markup covers entities, comments, blank and preserved
 * white space, CDATA, mixed content and prefixed names.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_element_reader.h"

namespace
{

// What a view tells of an element, or what it raises.
std::optional<UnicodeString> TextOf(const _di_IXMLNode& node)
{
    // Text raising EXMLDocError becomes nullopt, so two views that both raise still compare equal.
    try
    {
        return node->Text();
    }
    catch (const EXMLDocError&)
    {
        return std::nullopt;
    }
}

std::optional<UnicodeString> TextOf(const pal::XmlElementReader& element)
{
    try
    {
        return element.Text();
    }
    catch (const EXMLDocError&)
    {
        return std::nullopt;
    }
}

// Every element below `node` read both ways.
void Compare(const _di_IXMLNode& node, const pal::XmlElementReader& element)
{
    const std::string name = pal::ToUtf8(node->NodeNameView());
    SCOPED_TRACE(name);
    EXPECT_TRUE(element.Name() == node->NodeNameView());
    EXPECT_EQ(TextOf(element), TextOf(node));
    // Plain, empty, prefixed with a bound namespace, xml:space, an unbound prefix and an absent
    // name.
    for (const char16_t* attribute : {u"a", u"b", u"p:a", u"xml:space", u"q:a", u"none"})
    {
        UnicodeString value;
        const bool found = element.Attribute(attribute, value);
        EXPECT_EQ(found, node->HasAttribute(attribute)) << pal::ToUtf8(attribute);
        EXPECT_EQ(element.HasAttribute(attribute), found);
        if (found)
        {
            EXPECT_EQ(value, UnicodeString(node->GetAttribute(attribute)));
        }
    }
    // The reader must hand back the same view the document gives for that node.
    EXPECT_EQ(element.View(), node);
    pal::XmlElementReader child = element.FirstChild();
    _di_IXMLNodeList children = node->ChildNodes();
    for (int i = 0; i < children->Count(); ++i)
    {
        // Text and comment children are skipped here because the reader steps from element to
        // element only.
        if (children->Get(i)->NodeType() != ntElement) continue;
        ASSERT_TRUE(child);
        Compare(children->Get(i), child);
        child = child.NextSibling();
    }
    // After the last element child the reader's sibling step must come back empty.
    EXPECT_FALSE(child) << "no more child elements";
}

} // namespace

TEST(XmlElementReaderTest, TellsWhatTheViewsTell)
{
    const char* markup = R"(<r xmlns:p="urn:p" a="1">
  <t a="x &amp; &lt;y&gt; &#38; &#x20AC;" b="" p:a="prefixed" q:a="unbound">text &amp; more &#x142;</t>
  <!-- a comment -->
  <e/>
  <blank>   </blank>
  <kept xml:space="preserve">  </kept>
  <cdata><![CDATA[<raw> & ]]></cdata>
  <mixed>a<b/>c</mixed>
  <commented>a<!-- c -->b</commented>
  <joined>a<![CDATA[b]]></joined>
  <p:n><deep><deeper b="2">d</deeper></deep>tail</p:n>
</r>)";
    _di_IXMLDocument doc = LoadXMLData(UnicodeString(pal::FromUtf8(markup)));
    const pal::XmlElementReader root = pal::XmlElementReader::Of(doc->DocumentElement());
    Compare(doc->DocumentElement(), root);

    const pal::XmlElementReader t = root.FirstChild();
    UnicodeString value;
    ASSERT_TRUE(t.Attribute(u"a", value));
    EXPECT_EQ(value, u"x & <y> & \u20AC");
    EXPECT_EQ(t.Text(), u"text & more \u0142");
    // The comment between t and e is skipped, so two steps from t reach blank.
    const pal::XmlElementReader blank = t.NextSibling().NextSibling();
    EXPECT_EQ(blank.Name(), u"blank");
    EXPECT_EQ(blank.Text(), u"") << "white space alone is dropped";
    EXPECT_EQ(blank.NextSibling().Text(), u"  ") << "unless xml:space keeps it";
    // Three steps after blank pass kept and cdata to mixed, whose text and child element raise.
    EXPECT_THROW(blank.NextSibling().NextSibling().NextSibling().Text(), EXMLDocError) << "mixed content";
}

TEST(XmlElementReaderTest, OnlyElementsOfDocumentsAreRead)
{
    _di_IXMLDocument doc = LoadXMLData(u"<r>t<e/></r>");
    EXPECT_THROW(pal::XmlElementReader::Of(nullptr), EInvalidPointer);
    // Child 0 of r is the text node "t", not an element.
    EXPECT_THROW(pal::XmlElementReader::Of(doc->DocumentElement()->ChildNodes()->Get(0)), EXMLDocError);
    EXPECT_EQ(pal::XmlElementReader::Of(doc->DocumentElement()).FirstChild().Name(), u"e");
}

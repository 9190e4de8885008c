/*
 * Checks that pal::XmlBodyWriter, which writes a root and then its children one at a time into a
 * stream, gives exactly the bytes a whole TXMLDocument saves for the same tree. An Element
 * describes the tree. BuildWithViews replays it through IXMLNode views and BuildWithBuilder
 * through pal::XmlElementBuilder, both in the same order. Further tests check that builders refuse
 * what views refuse, and that a failing stream's error reaches the caller.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/memory_stream.h"
#include "platform/testkit/stream_bytes.h"
#include "platform/xml/xml_body_writer.h"
#include "platform/xml/xml_document.h"

namespace
{

using testkit::StreamBytes;

// An element to build: attributes in order, then a text or children.
struct Element
{
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::optional<std::u16string> text;
    std::vector<Element> children;
};

// Attributes go first, then the text, then the children depth first, the same order
// BuildWithBuilder uses, so both outputs can be compared byte for byte.
void BuildWithViews(const _di_IXMLNode& node, const Element& element)
{
    for (const auto& [name, value] : element.attributes)
        node->Attributes(name) = UnicodeString(value);
    if (element.text) node->SetText(*element.text);
    for (const Element& child : element.children)
        BuildWithViews(node->AddChild(child.name), child);
}

void BuildWithBuilder(const pal::XmlElementBuilder& node, const Element& element)
{
    for (const auto& [name, value] : element.attributes)
        node.SetAttribute(name, value);
    if (element.text) node.SetText(*element.text);
    for (const Element& child : element.children)
        BuildWithBuilder(node.AddChild(child.name), child);
}

// As the storage writes a document: UTF-8, not indented, through views of its nodes.
std::string SavedWhole(const Element& root)
{
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    // No doNodeAutoIndent is set, so the save stays on one line, the form the body writer
    // produces.
    doc->SetEncoding(u"UTF-8");
    BuildWithViews(doc->AddChild(root.name), root);
    TMemoryStream out;
    doc->SaveToStream(&out);
    return StreamBytes(out);
}

std::string WrittenChildByChild(const Element& root)
{
    TMemoryStream out;
    pal::XmlBodyWriter writer(&out, root.name);
    // The root is built without its children, which follow through writer.AddChild, each one whole
    // before the next.
    BuildWithBuilder(writer.Root(), Element{root.name, root.attributes, root.text, {}});
    for (const Element& child : root.children)
        BuildWithBuilder(writer.AddChild(child.name), child);
    writer.Finish();
    return StreamBytes(out);
}

// A stream that takes `room` bytes and fails at the next write.
class FullStream : public TMemoryStream
{
public:
    explicit FullStream(int room) : m_room(room) {}
    int Write(const void* buffer, int count) override
    {
        // A write bigger than the bytes left fails whole, so a room of 0 fails the first write
        // that has any bytes.
        if (count > m_room) throw EWriteError(u"The disk is full");
        m_room -= count;
        return TMemoryStream::Write(buffer, count);
    }

private:
    int m_room;
};

// Each topic covers the escaping of '&', quotes, '<', tab, newline and carriage return in
// attribute values. It also covers a character outside the BMP, blank text under xml:space, empty
// text against absent text, characters XML does not allow, and a nested child.
Element Topic(int i)
{
    const std::u16string n = UnicodeString(std::to_string(i).c_str()).u16();
    return {u"Topic",
            {{u"Guid", u"A&B \"" + n + u"\""}, {u"Status", u"Zg\u0142oszenie <" + n + u">\t\n\r"}},
            std::nullopt,
            {{u"Title", {}, u"\u017D <x> & \"y\" 'z' \r\n\U0001F600 " + n, {}},
             {u"Author", {{u"xml:space", u"preserve"}}, u" \t", {}},
             {u"Empty", {}, u"", {}},
             {u"None", {}, std::nullopt, {}},
             {u"Bad", {}, std::u16string(u"a\u0001b\uFFFE") + char16_t(0xD800) + u"c", {}},
             {u"Nested", {{u"Value", u"\u00E9"}}, std::nullopt, {{u"Component", {}, n, {}}}}}};
}

} // namespace

TEST(XmlBodyWriterTest, WritesTheBytesOfTheWholeDocumentSaved)
{
    Element none{u"AMBRELON", {{u"Version", u"2"}}, std::nullopt, {}};
    Element one = none;
    one.children.push_back(Topic(1));
    // More than the stream gets at a time.
    Element many = none;
    // 600 topics push the save past 2^17 bytes, as the last check asserts.
    for (int i = 0; i < 600; ++i)
        many.children.push_back(Topic(i));
    // No attributes anywhere, and one child without text beside one with text.
    Element bare{u"r", {}, std::nullopt, {{u"a", {}, std::nullopt, {}}, {u"b", {}, u"t", {}}}};
    const std::pair<const char*, const Element*> cases[] = {
        {"no child", &none}, {"one child", &one}, {"many children", &many}, {"no attributes", &bare}};
    for (const auto& [name, root] : cases)
    {
        SCOPED_TRACE(name);
        const std::string whole = SavedWhole(*root);
        EXPECT_EQ(WrittenChildByChild(*root), whole);
    }
    // An element holding nothing closes itself, and the output ends with a newline.
    EXPECT_EQ(SavedWhole(none), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AMBRELON Version=\"2\"/>\n");
    EXPECT_GT(SavedWhole(many).size(), size_t(1) << 17);
}

TEST(XmlBodyWriterTest, BuildersKeepTheRulesOfTheViews)
{
    TMemoryStream out;
    pal::XmlBodyWriter writer(&out, u"r");
    const pal::XmlElementBuilder child = writer.AddChild(u"c");
    EXPECT_THROW(child.AddChild(u"1x"), EXMLDocError);
    EXPECT_THROW(child.SetAttribute(u"a b", u"v"), EXMLDocError);
    // One character over pal::MaxXmlText or pal::MaxXmlAttributeValue is refused, each limit with
    // its own exception.
    EXPECT_THROW(child.SetText(std::u16string(pal::MaxXmlText + 1, u'a')), pal::EXMLTextTooLong);
    EXPECT_THROW(child.SetAttribute(u"v", std::u16string(pal::MaxXmlAttributeValue + 1, u'a')),
                 pal::EXMLValueTooLong);
    child.AddChild(u"d");
    EXPECT_THROW(child.SetText(u"t"), EXMLDocError) << "an element with children holds no text";
    writer.Finish();
    // The refused calls left no trace, so c holds only d.
    EXPECT_EQ(StreamBytes(out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><c><d/></c></r>\n");

    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"r");
    root->SetText(u"t");
    // Child 0 of r is the text node that SetText made, and Of takes only elements.
    EXPECT_THROW(pal::XmlElementBuilder::Of(root->ChildNodes()->Get(0)), EXMLDocError) << "a text";
    // Of also wraps an element of an ordinary document, and SetText through it replaces the text
    // there.
    pal::XmlElementBuilder::Of(root).SetText(u"u");
    EXPECT_EQ(root->Text(), u"u");
}

TEST(XmlBodyWriterTest, AStreamThatFailsFailsTheWriting)
{
    // A room of 0 fails at the first write. The two larger rooms fail at later points inside the
    // output of 600 topics.
    for (int room : {0, 1 << 16, 1 << 17})
    {
        SCOPED_TRACE(room);
        FullStream out(room);
        pal::XmlBodyWriter writer(&out, u"r");
        auto write = [&]
        {
            for (int i = 0; i < 600; ++i)
                BuildWithBuilder(writer.AddChild(u"Topic"), Topic(i));
            writer.Finish();
        };
        // The failure may come from an AddChild or from Finish; either way it must reach the
        // caller as EWriteError.
        EXPECT_THROW(write(), EWriteError);
    }
}

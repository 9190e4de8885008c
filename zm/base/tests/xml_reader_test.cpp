/*
 * Exercises the XML reader against in-memory documents, files and compressed containers, along
 * with the tree node, tree and character reader it builds on. Parse wraps
 * read_xml_tree_from_buffer: it copies the text into a buffer, captures everything logged to
 * standard output during the call, pictures the resulting root with Dump and checks the tree's
 * node count against that picture. Most tests compare the picture and the log text, so failed
 * parses are judged by their partial tree as well. Tests that change the global writer encoding
 * with set_encoding_type put it back to ENCD_NONE, because node texts stored outside a parse
 * follow that setting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "zm/base/character_reader.h"
#include "zm/base/xml_exception.h"
#include "zm/base/xml_reader.h"
#include "zm/base/xml_tree.h"
#include "zm/base/xml_tree_node.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_log.h"

namespace
{

// A compact picture of a tree: name, attributes in brackets, value after a colon, children in
// braces. Names of the table are followed by their id; CDATA nodes are "#cdata".
std::string Dump(Xml_Tree_Node* node)
{
    std::string out;
    if (node->get_tag_id() == XML_CDATA_TAG_ID)
        out = "#cdata";
    else
    {
        // Nodes without a name, such as comments or the root of an empty document, show as "?".
        out = node->get_tag() ? node->get_tag() : "?";
        // A non-negative id means the name was found in the tree's names table.
        if (node->get_tag_id() >= 0) out += "#" + std::to_string(node->get_tag_id());
    }
    if (node->get_attrib_count() > 0)
    {
        out += "[";
        for (int i = 0; i < node->get_attrib_count(); ++i)
        {
            XML_ATTRIB* a = node->get_attrib(i);
            if (i) out += " ";
            // Attributes whose names are in the table keep only name_id and have a null name, so
            // they are pictured by id.
            out += a->name ? a->name.get() : "#" + std::to_string(a->name_id);
            out += "=";
            out += a->value ? a->value.get() : "";
        }
        out += "]";
    }
    if (node->get_value()) out += std::string(":") + node->get_value();
    if (node->m_first_child)
    {
        out += "{";
        // Children form a singly linked list of Smp_Node. The cast to Xml_Tree_Node relies on the
        // tree building only that node type.
        for (Smp_Node* c = node->m_first_child; c; c = c->m_next)
        {
            if (c != node->m_first_child) out += ",";
            out += Dump(static_cast<Xml_Tree_Node*>(c));
        }
        out += "}";
    }
    return out;
}

struct ParseResult
{
    bool ok = false;
    std::string tree;
    std::string log;
    ENCD_type encoding = ENCD_NONE;
};

ParseResult Parse(const std::string& document, std::vector<const char*> names = {},
                  std::vector<int> stops = {})
{
    // An empty names list is passed as a null table with count 0.
    Xml_Tree tree(names.empty() ? nullptr : names.data(), static_cast<int>(names.size()), true);
    std::vector<char> bytes(document.begin(), document.end());
    // The third argument is switched on only around the capture, so parse errors reach stdout and
    // end up in result.log. The later call switches it back off.
    log_level_set(1, true, true);
    testing::internal::CaptureStdout();
    ParseResult result;
    result.ok =
        read_xml_tree_from_buffer(&tree, bytes.data(), static_cast<int>(bytes.size()),
                                  stops.empty() ? nullptr : stops.data(), static_cast<int>(stops.size()));
    result.log = testing::internal::GetCapturedStdout();
    log_level_set(1, true, false);
    result.encoding = tree.get_encoding();
    if (tree.get_root()) result.tree = Dump(tree.get_root());
    // Each '{' opens a first child, each ',' adds a sibling, and the root adds one more. For
    // "a{b{c:x,d[k=1]},e}" that gives 2 + 2 + 1 = 5 nodes: a, b, c, d and e.
    EXPECT_EQ(tree.get_count(), std::count(result.tree.begin(), result.tree.end(), '{') +
                                    std::count(result.tree.begin(), result.tree.end(), ',') +
                                    (tree.get_root() ? 1u : 0u))
        << "node count of " << document;
    return result;
}

struct ReaderCase
{
    const char* label;
    std::string document;
    bool ok;
    const char* tree; // expected picture of the first root (also after a failure)
    const char* log;  // a part of the logged message, for failures
};

TEST(XmlReader, DocumentsAsTable)
{
    // Line and column in messages count from zero. A character reference keeps its low 8 bits: 321
    // - 256 = 65, giving 'A'. &#0; and &#; add nothing. Leading blanks of a value are dropped and
    // trailing ones kept. A line feed is stored as "\r\n" and a carriage return in the input is
    // skipped. Close tags match regardless of case but not with a trailing blank. Failed parses
    // still leave their partial tree.
    const ReaderCase cases[] = {
        {"plain", "<a>v</a>", true, "a:v", ""},
        {"entities", "<a>x&amp;y&#65;</a>", true, "a:x&yA", ""},
        {"all predefined", "<a>&lt;&GT;&quot;&apos;&Amp;</a>", true, "a:<>\"'&", ""},
        {"reference low 8 bits", "<a>&#321;&#0;&#;</a>", true, "a:A", ""},
        {"unknown entity", "<a>x&foo;</a>", false, "a", "Unknown entity: foo; near line 0, column 9"},
        {"empty child then tail", "<a><b/>tail</a>", true, "a{b}", ""},
        {"text before child", "<a>1<b/>2</a>", true, "a:1{b}", ""},
        {"leading blanks dropped", "<a>  lead</a>", true, "a:lead", ""},
        {"trailing blanks kept", "<a>x  </a>", true, "a:x  ", ""},
        {"line break", "<a>x\ny</a>", true, "a:x\r\ny", ""},
        {"carriage returns skipped", "<a>x\r\ny</a>", true, "a:x\r\ny", ""},
        {"close tag ignores case", "<a>x</A>", true, "a:x", ""},
        {"blank in close tag", "<a>x</a >", false, "a:x", "Mismatched close tag near line 0, column 9"},
        {"wrong close tag", "<a>\n</b>", false, "a", "Mismatched close tag near line 1, column 4"},
        {"two quote kinds", "<a k='1' m=\"2\"/>", true, "a[k=1 m=2]", ""},
        {"quotes inside other quotes", "<a k='say \"x\"'/>", true, "a[k=say \"x\"]", ""},
        {"entity in attribute", "<a k=\"&lt;&amp;\"/>", true, "a[k=<&]", ""},
        {"white space in attribute", "<a k=\"x\ty\nz\"/>", true, "a[k=x y\r\nz]", ""},
        {"blanks around equal sign", "<a k = \"1\" ></a>", true, "a[k=1]", ""},
        {"unquoted attribute", "<a k=1/>", false, "a", "Error in attribute processing near line 0, column 6"},
        {"attribute without value", "<a k x=\"1\"/>", false, "a", "Error in attribute processing"},
        {"ends inside root", "<a><b>text", false, "a{b}", "Missing end tag near line 0, column 10"},
        {"empty input", "", false, "?", "Missing end tag near line 0, column 0"},
        {"only blanks", "  \n ", false, "?", "Missing end tag"},
        {"ends inside attribute", "<a k=\"x", false, "a", "Missing end tag"},
        {"ends inside comment", "<a><!-- x", false, "a{?}", "Missing end tag"},
        {"cdata child", "<a><![CDATA[x<&>]]></a>", true, "a{#cdata:x<&>}", ""},
        {"cdata with brackets", "<a><![CDATA[]x]]]></a>", true, "a{#cdata:]x]}", ""},
        {"comment before root", "<!-- c --><a/>", true, "a", ""},
        {"comment before child", "<a><!-- c --><b/></a>", true, "a{b}", ""},
        {"comment before end tag", "<a><b/><!-- c --></a>", false, "a{b,?}", "Mismatched close tag"},
        {"doctype before root", "<!DOCTYPE a><a/>", false, "?",
         "Document type declarations are not accepted"},
        {"doctype with entities", "<!DOCTYPE a [<!ENTITY e \"x\">]><a k=\"&e;\"/>", false, "?",
         "Document type declarations are not accepted near line 0, column 9"},
        {"declaration", "<?xml version=\"1.0\"?>\n<a>v</a>", true, "a:v", ""},
        {"bad single tag", "<a/x>", false, "a", "Expected > for tag <a/> near line 0, column 4"},
        {"nested", "<a><b><c>x</c><d k=\"1\"/></b><e/></a>", true, "a{b{c:x,d[k=1]},e}", ""},
        {"text after root ignored", "<a/>rest < & >", true, "a", ""},
        {"unnamed child", "<a>< b/></a>", true, "a{ b}", ""},
    };
    // Each case gets a fresh tree. A success must log nothing, and a failure must log a message
    // containing the expected part.
    for (const ReaderCase& c : cases)
    {
        const ParseResult r = Parse(c.document);
        EXPECT_EQ(r.ok, c.ok) << c.label;
        EXPECT_EQ(r.tree, c.tree) << c.label;
        if (c.ok)
            EXPECT_EQ(r.log, "") << c.label;
        else
            EXPECT_THAT(r.log, testing::HasSubstr(c.log)) << c.label;
    }
}

// Without a declaration the input is taken as UTF-8 and converted to single bytes. "none" keeps
// the raw bytes. "after" is the encoding the tree reports once parsing ends. The extra blank
// before encoding shows that the declaration tolerates it.
TEST(XmlReader, EncodingFollowsTheDeclaration)
{
    const struct
    {
        std::string document;
        const char* value;
        ENCD_type after;
    } cases[] = {
        {"<a>\xC4\x85\xC5\x9B</a>", "\xB9\x9C", ENCD_UTF_8},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC4\x85</a>", "\xB9", ENCD_UTF_8},
        {"<?xml version=\"1.0\"  encoding=\"none\"?>\n<a>\xC4\x85\xA1</a>", "\xC4\x85\xA1", ENCD_NONE},
        {"<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a>\xA1\xB1</a>", "\xA5\xB9", ENCD_ISO_8859_2},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC4\x85</a>", "\xB9", ENCD_UTF_8},
        {"<?xml version='1.0' encoding='none'?><a k=\"\xC4\x85\">x</a>", "x", ENCD_NONE},
    };
    for (const auto& c : cases)
    {
        const ParseResult r = Parse(c.document);
        EXPECT_TRUE(r.ok) << c.document;
        // Only the case with an attribute expects one, and because that document declares "none"
        // the attribute keeps its raw bytes.
        EXPECT_EQ(r.tree, std::string(c.document.find(" k=") != std::string::npos ? "a[k=\xC4\x85]:" : "a:") +
                              c.value)
            << c.document;
        EXPECT_EQ(r.encoding, c.after) << c.document;
    }
}

TEST(XmlReader, NamesTableGivesIds)
{
    // The table is listed in sorted order, and ids are indexes into it: Name is 0, Object 1,
    // Property 2 and Type 3. Other and Misc are not listed, so they keep their text and get no id.
    const ParseResult r =
        Parse("<Object Name=\"x\"><Property Type=\"2\" Other=\"y\">5</Property><Misc/></Object>",
              {"Name", "Object", "Property", "Type"});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.tree, "Object#1[#0=x]{Property#2[#3=2 Other=y]:5,Misc}");
}

TEST(XmlReader, StopIdEndsTheParseAfterItsStartTag)
{
    // Stop id 3 is "b", so parsing ends once <b> is read. The child c is never added, yet the
    // parse still reports success.
    const ParseResult r = Parse("<a><b><c/></b></a>", {"x0", "x1", "x2", "b"}, {3});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.tree, "a{b#3}");
    // A start tag with attributes is not tested against the stop ids.
    const ParseResult withAttribute = Parse("<a><b k=\"1\"><c/></b></a>", {"x0", "x1", "x2", "b"}, {3});
    EXPECT_TRUE(withAttribute.ok);
    EXPECT_EQ(withAttribute.tree, "a{b#3[k=1]{c}}");
    // Nothing after the stop tag is read: a document cut right behind it still parses.
    const ParseResult cut = Parse("<a><b>", {"x0", "x1", "x2", "b"}, {3});
    EXPECT_TRUE(cut.ok) << cut.log;
    EXPECT_EQ(cut.tree, "a{b#3}");
}

TEST(XmlReader, DeepNestingFailsWithoutCrash)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // 5000 levels exceed XML_MAX_DEPTH, and the parse must fail with a logged message instead of
    // crashing.
    const ParseResult r = Parse(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.log, testing::HasSubstr("nested too deep"));

    std::string fits;
    for (int i = 0; i < XML_MAX_DEPTH; ++i)
        fits += "<a>";
    for (int i = 0; i < XML_MAX_DEPTH; ++i)
        fits += "</a>";
    // Exactly XML_MAX_DEPTH levels are accepted. Each level is one node, so the count equals the
    // depth.
    Xml_Tree tree(nullptr, 0, false);
    EXPECT_TRUE(read_xml_tree_from_buffer(&tree, fits.data(), static_cast<int>(fits.size()), nullptr, 0));
    EXPECT_EQ(tree.get_count(), static_cast<uint32_t>(XML_MAX_DEPTH));
}

TEST(XmlReader, DamagedInputNeverCrashes)
{
    const std::string sample =
        "<?xml version=\"1.0\"?><a k=\"v&amp;\"><b>t&#65;</b><![CDATA[c]]><!-- x --><c/></a>";
    // Every truncation and a few byte substitutions of a valid document.
    for (size_t n = 0; n < sample.size(); ++n)
    {
        // Results are ignored here; only finishing without a crash matters.
        Xml_Tree tree(nullptr, 0, false);
        std::string cut = sample.substr(0, n);
        read_xml_tree_from_buffer(&tree, cut.data(), static_cast<int>(cut.size()), nullptr, 0);
        for (char bad : {'<', '>', '&', '"', '/', '\0', '\xFF'})
        {
            Xml_Tree other(nullptr, 0, false);
            std::string damaged = sample;
            // Position n is overwritten, including with a zero byte and a byte above 0x7F.
            damaged[n] = bad;
            read_xml_tree_from_buffer(&other, damaged.data(), static_cast<int>(damaged.size()), nullptr, 0);
        }
    }
    Xml_Tree tree(nullptr, 0, false);
    // A null buffer, a negative length and a null tree are each rejected.
    EXPECT_FALSE(read_xml_tree_from_buffer(&tree, nullptr, 10, nullptr, 0));
    EXPECT_FALSE(read_xml_tree_from_buffer(&tree, const_cast<char*>("<a/>"), -1, nullptr, 0));
    EXPECT_FALSE(read_xml_tree_from_buffer(nullptr, const_cast<char*>("<a/>"), 4, nullptr, 0));
}

// A document's declared encoding belongs to its parse: the writer's setting stays, and the next
// parse starts from the default again.
TEST(XmlReader, EncodingStaysWithItsParse)
{
    // set_encoding_type is the writer's global setting. The parse below must leave it unchanged.
    set_encoding_type(ENCD_NONE);
    std::string iso = "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a>\xA1</a>";
    Xml_Tree first(nullptr, 0, false);
    ASSERT_TRUE(read_xml_tree_from_buffer(&first, iso.data(), static_cast<int>(iso.size()), nullptr, 0));
    // The declared ISO-8859-2 text is converted on reading, so the stored byte differs from the
    // input byte.
    EXPECT_STREQ(first.get_root()->get_value(), "\xA5");
    EXPECT_EQ(first.get_encoding(), ENCD_ISO_8859_2);
    EXPECT_EQ(get_encoding_type(), ENCD_NONE);

    std::string plain = "<a>\xC4\x85</a>"; // no declaration: UTF-8
    Xml_Tree second(nullptr, 0, false);
    ASSERT_TRUE(read_xml_tree_from_buffer(&second, plain.data(), static_cast<int>(plain.size()), nullptr, 0));
    EXPECT_STREQ(second.get_root()->get_value(), "\xB9");
    EXPECT_EQ(second.get_encoding(), ENCD_UTF_8);

    // Texts stored outside a parse still follow the writer's setting.
    Xml_Tree_Node loose;
    loose.set_value("\xA1");
    EXPECT_STREQ(loose.get_value(), "\xA1");
    EXPECT_EQ(get_encoding_type(), ENCD_NONE);
}

TEST(XmlReader, ReadsFiles)
{
    // The files live in a fresh temporary folder, and paths are passed as UTF-16 strings.
    TempDirectory temp("zm3_xml_reader");
    const std::filesystem::path folder = temp.Path();
    const auto good = folder / "good.xml";
    const auto bad = folder / "bad.xml";
    std::ofstream(good, std::ios::binary) << "<?xml version=\"1.0\"  encoding=\"none\"?>\n<a k=\"1\">v</a>";
    std::ofstream(bad, std::ios::binary) << "<a><b></a>";

    Xml_Tree tree(nullptr, 0, false);
    EXPECT_TRUE(read_xml_tree(&tree, good.u16string().c_str(), nullptr, 0));
    ASSERT_NE(tree.get_root(), nullptr);
    EXPECT_EQ(Dump(tree.get_root()), "a[k=1]:v");

    Xml_Tree failed(nullptr, 0, false);
    EXPECT_FALSE(read_xml_tree(&failed, bad.u16string().c_str(), nullptr, 0));
    // The keep_file form returns an int, and -1 marks a file that cannot be opened.
    EXPECT_EQ(read_xml_tree_keep_file(&failed, (folder / "missing.xml").u16string().c_str(), nullptr, 0), -1);
}

TEST(XmlReader, ContainerRoundTrip)
{
    TempDirectory temp("zm3_xml_container");
    const std::filesystem::path folder = temp.Path();
    const auto path = folder / "doc.zmx";
    const char* names[] = {"a", "b"};
    // The writer's encoding is set before opening and reset after closing. The tree read back
    // still reports ISO-8859-2, so the encoding travels inside the container.
    set_encoding_type(ENCD_ISO_8859_2);
    ASSERT_TRUE(
        xml_open_file_for_zmzip_save(path.u16string().c_str(), 7, names, 2, "XMLTEST", "first line", 3));
    // Elements are written by index into names: 0 is the "a" root and 1 is each "b" child with its
    // text.
    elem_start(0);
    for (int i = 0; i < 50; ++i)
        elem_start_stop_txt(1, "value \xB9");
    elem_stop(0);
    xml_close_file();
    set_encoding_type(ENCD_NONE);

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), ZM_HEADER_SIZE);
    EXPECT_EQ(bytes.substr(0, 2), "ZM");
    // Byte 2 of the header holds the 7 passed to xml_open_file_for_zmzip_save.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 7);
    EXPECT_EQ(bytes.find("<b>"), std::string::npos); // the body is compressed
    ZMFL_HDR_STRING description = {};
    // The description is read back from the header alone, without unpacking the body.
    EXPECT_TRUE(zmfl_get_zm_header_desc(path.u16string().c_str(), description));
    EXPECT_STREQ(description, "first line");

    Xml_Tree tree(names, 2, true);
    ASSERT_TRUE(xml_read_tree_from_zmzip(&tree, path.u16string().c_str(), nullptr, 0));
    EXPECT_EQ(tree.get_encoding(), ENCD_ISO_8859_2);
    ASSERT_NE(tree.get_root(), nullptr);
    EXPECT_EQ(tree.get_root()->get_children_count(), 50u);
    EXPECT_STREQ(static_cast<Xml_Tree_Node*>(tree.get_root()->m_first_child)->get_value(), "value \xB9");

    // A plain document is no container, and a missing file does not open.
    const auto plain = folder / "plain.xml";
    std::ofstream(plain, std::ios::binary) << "<a/>";
    Xml_Tree other(names, 2, true);
    EXPECT_FALSE(xml_read_tree_from_zmzip(&other, plain.u16string().c_str(), nullptr, 0));
    EXPECT_FALSE(xml_read_tree_from_zmzip(&other, (folder / "missing").u16string().c_str(), nullptr, 0));
    // Opening for save fails when the folder does not exist.
    EXPECT_FALSE(xml_open_file_for_zmzip_save((folder / "no" / "such.zmx").u16string().c_str(), 7, names, 2,
                                              "X", nullptr, 1));
}

TEST(XmlTreeNode, NamesValuesAndAttributes)
{
    const char* names[] = {"Name", "Type"};
    // The tree takes ownership of a node added with add_root, so the node allocated below is not
    // deleted by the test.
    Xml_Tree tree(names, 2, true);
    auto* loose = new Xml_Tree_Node;
    loose->set_tag("Type"); // no tree yet: kept as text
    EXPECT_EQ(loose->get_tag_id(), -1);
    EXPECT_STREQ(loose->get_tag(), "Type");
    tree.add_root(loose);
    // Once the node is in the tree, names are looked up in its table regardless of case, and
    // get_tag returns the table's spelling. An id outside the table gives a null tag.
    loose->set_tag("TYPE");
    EXPECT_EQ(loose->get_tag_id(), 1);
    EXPECT_STREQ(loose->get_tag(), "Type");
    loose->set_tag_id(0);
    EXPECT_STREQ(loose->get_tag(), "Name");
    loose->set_tag_id(7);
    EXPECT_EQ(loose->get_tag(), nullptr);

    set_encoding_type(ENCD_NONE);
    loose->add_attrib("NAME", "upper"); // found in the table ignoring case, kept by id
    loose->add_attrib("kind", "k");
    loose->add_attrib("other", nullptr);
    EXPECT_EQ(loose->get_attrib_count(), 3);
    // An attribute found in the table is stored by id with a null name.
    EXPECT_EQ(loose->get_attrib(0)->name, nullptr);
    EXPECT_EQ(loose->get_attrib(0)->name_id, 0);
    // Lookup by text is exact: it matches the table's spelling or the stored name, so "NAME" and
    // "Kind" find nothing.
    EXPECT_STREQ(loose->get_attrib_value("Name"), "upper");
    EXPECT_EQ(loose->get_attrib_value("NAME"), nullptr);
    EXPECT_STREQ(loose->get_attrib_value("kind"), "k");
    EXPECT_EQ(loose->get_attrib_value("Kind"), nullptr);
    EXPECT_STREQ(loose->get_attrib_value(0), "upper");
    // Lookup by id -1 returns the first attribute without an id, which is "kind"; "other" also has
    // no id but comes later. Id 1 (Type) was never added.
    EXPECT_STREQ(loose->get_attrib_value(-1), "k");
    EXPECT_EQ(loose->get_attrib_value(1), nullptr);
    EXPECT_EQ(loose->get_attrib(3), nullptr);
    EXPECT_EQ(loose->get_attrib(-1), nullptr);

    set_encoding_type(ENCD_ISO_8859_2);
    // Outside a parse, set_value converts according to the writer's encoding.
    loose->set_value("\xA1");
    EXPECT_STREQ(loose->get_value(), "\xA5");
    set_encoding_type(ENCD_NONE);
    loose->print_data();

    // reset clears the tag, the value and the attributes but keeps the names table of the tree.
    loose->reset();
    EXPECT_EQ(loose->get_tag_id(), -1);
    EXPECT_EQ(loose->get_tag(), nullptr);
    EXPECT_EQ(loose->get_value(), nullptr);
    EXPECT_EQ(loose->get_attrib_count(), 0);
    EXPECT_EQ(loose->get_names(), tree.get_names());
    EXPECT_EQ(loose->get_names_count(), 2);
}

TEST(XmlTree, CallbackFillsAllButTheLastName)
{
    const char* names[] = {nullptr, nullptr, "last"};
    // The callback fills the null entries for ids 0 and 1, while "last" keeps its text. get_flag
    // reports true for a tree built this way.
    Xml_Tree tree(names, 3, [](int id) -> const char* { return id == 0 ? "zero" : "one"; });
    EXPECT_TRUE(tree.get_flag());
    EXPECT_STREQ(names[0], "zero");
    EXPECT_STREQ(names[1], "one");
    // The search ignores case, so "LAST" finds index 2.
    EXPECT_EQ(xml_bsearch_i("LAST", tree.get_names(), tree.get_names_count()), 2);
    Xml_Tree empty(nullptr, 0, false);
    EXPECT_EQ(empty.get_names(), nullptr);
    EXPECT_EQ(empty.get_root(), nullptr);
}

TEST(CharacterReader, PushbackAndPositions)
{
    const char text[] = "a\r\nb";
    // The end pointer excludes the terminating zero, so exactly four characters are read.
    Character_Reader input(text, text + 4);
    EXPECT_EQ(input.read(), 'a');
    EXPECT_EQ(input.column(), 1u);
    // Pushed characters come back last in, first out, so 'x' is read before the 0.
    input.push_back(0);
    input.push_back('x');
    EXPECT_EQ(input.read(), 'x');
    EXPECT_EQ(input.read(), '\n'); // the pushed 0 counts as none, the carriage return is skipped
    EXPECT_EQ(input.line(), 1u);
    // After the line feed the line becomes 1 and the column resets to 0.
    EXPECT_EQ(input.column(), 0u);
    EXPECT_EQ(input.read(), 'b');
    // Reading past the end throws instead of returning a marker character.
    EXPECT_THROW(input.read(), Xml_Exception);
}

} // namespace
